// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/numbers.h"
#include "users/users_dialog.h"
#include "test_support.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QScreen>
#include <QWindow>
#include <filesystem>
#include <sys/stat.h>

namespace quental {
namespace {

TEST(BaseFontSize, FollowsTheWindowWidthThresholds) {
    struct Case {
        int width;
        int size;
    };
    for (const Case c : {Case{640, 9}, {799, 9}, {800, 12}, {999, 12}, {1000, 16}, {1249, 16},
                         {1250, 20}, {1920, 20}}) {
        EXPECT_EQ(BaseFontSizeForWidth(c.width), c.size) << c.width;
    }
}

TEST(RequiredFiles, ListsTheMissingNamesExerciseFileFirst) {
    struct Case {
        bool course;
        bool dll;
        std::string missing;
    };
    for (const Case& c : {Case{true, true, ""}, Case{true, false, "bivbx11.dll"},
                          Case{false, true, "quental.txt"},
                          Case{false, false, "quental.txt, bivbx11.dll"}}) {
        test::TempDir dir;
        if (c.course) {
            dir.Write("quental.txt", {"x"});
        }
        if (c.dll) {
            dir.Write("bivbx11.dll", {});
        }
        EXPECT_EQ(MissingFiles(dir.Path(), "quental.txt", "bivbx11.dll"), c.missing);
        EXPECT_EQ(MissingFiles(dir.Path(), "quental.txt", ""), c.course ? "" : "quental.txt");
    }
}

// Starts a main window in Dir (as current directory) at a fixed size, closing the users
// dialog as soon as it shows, and waits for the start-up sequence to end.
class StartedMainWindow {
public:
    // A width of 0 shows the window maximized, as the program does.
    explicit StartedMainWindow(const test::TempDir& dir, int width = 1024, int height = 700)
        : oldDir_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.Path());
        form_ = new MainWindow(program_);
        test::WhenModalShown([this](QWidget* w) {
            usersDialogShown_ = w->objectName() == "UsersDialog";
            if (auto* dialog = dynamic_cast<UsersDialog*>(w)) {
                // What the learner meets: the dialog over the main window that is on screen,
                // and, once the dialog has been activated, the name field with the keyboard.
                mainExposed_ =
                    form_->windowHandle() != nullptr && form_->windowHandle()->isExposed();
                standsForMain_ = dialog->windowHandle() != nullptr &&
                                 dialog->windowHandle()->transientParent() == form_->windowHandle();
                EXPECT_TRUE(test::WaitFor([dialog] { return dialog->nameBox != nullptr; }));
                nameFieldFocused_ =
                    dialog->nameBox != nullptr && dialog->focusWidget() == dialog->nameBox;
                dialogSize_ = dialog->size();
                mainSizeThen_ = form_->size();
            }
            static_cast<QDialog*>(w)->reject();
        });
        if (width == 0) {
            form_->showMaximized();
        } else {
            form_->resize(width, height);
            form_->show();
        }
        // The start-up sequence has ended once the chooser has counted the course (or the
        // emergency panel stands in its place).
        EXPECT_TRUE(test::WaitFor([this] {
            return form_->exitButton != nullptr && form_->exitButton->Visible() &&
                   !form_->Counting();
        }));
    }
    ~StartedMainWindow() {
        delete form_;
        std::filesystem::current_path(oldDir_);
    }
    MainWindow* operator->() const { return form_; }
    MainWindow* form_;
    bool usersDialogShown_ = false;
    bool mainExposed_ = false;
    bool standsForMain_ = false;
    bool nameFieldFocused_ = false;
    QSize dialogSize_;
    QSize mainSizeThen_;

private:
    ProgramState program_;
    std::filesystem::path oldDir_;
};

TEST(StartUp, ShowsTheEmergencyPanelWhenTheLibraryFileIsMissing) {
    test::TempDir dir;
    dir.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#1# (1)", "1*Title", "a-->*b*"});
    StartedMainWindow form(dir);
    EXPECT_TRUE(form.usersDialogShown_);
    EXPECT_EQ(form->Program().BaseFontSize, 16);
    EXPECT_EQ(form->Program().DataDir, dir.Path());
    EXPECT_TRUE(form->emergencyPanel->Visible());
    EXPECT_EQ(form->missingTitleLabel->Caption(), "CAN'T FIND A FILE:");
    EXPECT_EQ(form->missingFilesLabel->Caption(), "bivbx11.dll");
    EXPECT_EQ(form->pressExitLabel->Caption(), "press EXIT");
    // What stays on screen: the "#", both captions at their design places, the greyed
    // title, EXIT and CHOSEN; the spin boxes are hidden.
    EXPECT_FALSE(form->blockBox->Visible());
    EXPECT_FALSE(form->exerciseBox->Visible());
    EXPECT_TRUE(form->blockNumberSign->Visible());
    EXPECT_TRUE(form->blockLabel->Visible());
    EXPECT_EQ(form->blockLabel->Left(), 80);
    EXPECT_EQ(form->exerciseLabel->Top(), 104);
    EXPECT_TRUE(form->titleLabel->Visible());
    EXPECT_FALSE(form->titleLabel->Enabled());
    EXPECT_TRUE(form->exitButton->Visible());
    EXPECT_TRUE(form->chosenButton->Visible());
    EXPECT_TRUE(form->chosenButton->Enabled());
    // The panel is twice as wide as its widest label and centred.
    EXPECT_EQ(form->emergencyPanel->Width(), 2 * form->missingTitleLabel->Width());
    EXPECT_EQ(form->emergencyPanel->Top(), 700 / 3);
    EXPECT_EQ(form->emergencyPanel->Height(), 10 * form->missingTitleLabel->Height());
}

TEST(StartUp, BothFilesMissingAreListedAndExitCloses) {
    test::TempDir dir;
    StartedMainWindow form(dir, 900, 600);
    EXPECT_EQ(form->Program().BaseFontSize, 12);
    // Neither the current folder nor /drilling/ holds a course, and no course is installed
    // beside the test program: the learner's own folder is taken, and the panel names it.
    EXPECT_EQ(form->Program().DataDir, std::string(qgetenv("XDG_DATA_HOME").constData()) + "quental/");
    EXPECT_EQ(form->missingFilesLabel->Caption(), "quental.txt, bivbx11.dll");
    EXPECT_EQ(form->missingFolderLabel->Caption(), "in " + form->Program().DataDir);
    EXPECT_EQ(form->missingFolderLabel->Top(), 5 * form->missingTitleLabel->Height());
    EXPECT_EQ(form->emergencyPanel->Width(),
              std::max(2 * form->missingFilesLabel->Width(),
                       form->missingFolderLabel->Width() + 2 * form->missingTitleLabel->Height()));
    // EXIT: placed by the layout formulas, and it closes the main window.
    EXPECT_EQ(form->exitButton->Left(), 731); // 900 / 8 * 6.5 = 731.25
    EXPECT_EQ(form->exitButton->Top(), 488);  // 600 / 8 * 6.5 = 487.5, to the even 488
    EXPECT_EQ(form->chosenButton->Left(), 56);  // 900 / 8 * 0.5 = 56.25
    QTest::mouseClick(form->exitButton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST(StartUp, AMaximizedMainWindowIsLaidOutForItsMaximizedSize) {
    test::TempDir dir;
    dir.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#1# (1)", "1*Title", "a-->*b*"});
    dir.Write("bivbx11.dll", {});
    StartedMainWindow form(dir, 0);
    EXPECT_TRUE(form.usersDialogShown_);
    ASSERT_TRUE(form->isMaximized());
    const int screenWidth = form->screen()->availableGeometry().width();
    EXPECT_GE(form->W(), screenWidth * 9 / 10);
    EXPECT_EQ(form->Program().BaseFontSize, BaseFontSizeForWidth(form->W()));
    EXPECT_EQ(form->titleLabel->Left(), Round((form->W() - form->titleLabel->Width()) / 2.0));
    EXPECT_EQ(form->exitButton->Left(), Round(form->W() / 8.0 * 6.5));
    EXPECT_TRUE(form->blockBox->Visible());
}

TEST(StartUp, TheUsersDialogComesOverTheShownMainWindowWithTheNameFieldFocused) {
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        test::TempDir dir;
        dir.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#1# (1)", "1*Title", "a-->*b*"});
        dir.Write("bivbx11.dll", {});
        StartedMainWindow form(dir, size.width(), size.height());
        ASSERT_TRUE(form.usersDialogShown_);
        EXPECT_TRUE(form.mainExposed_);
        EXPECT_TRUE(form.standsForMain_);
        EXPECT_TRUE(form.nameFieldFocused_);
        EXPECT_EQ(form.dialogSize_, QSize(Round(0.75 * form.mainSizeThen_.width()),
                                          Round(0.75 * form.mainSizeThen_.height())));
        // After the dialog: the chooser, laid out in the font of the window's width.
        EXPECT_EQ(form->Program().BaseFontSize, BaseFontSizeForWidth(size.width()));
        EXPECT_EQ(form->font().pixelSize(), PointsToPixels(form->Program().BaseFontSize));
        EXPECT_TRUE(form->blockBox->Visible());
        EXPECT_EQ(form->focusWidget(), form->chosenButton);
        EXPECT_EQ(form->ShownUsersDialog(), nullptr);
    }
}

TEST(StartUp, ALaterActivationRepeatsNothing) {
    test::TempDir dir;
    StartedMainWindow form(dir);
    form.usersDialogShown_ = false;
    form->showMinimized();
    form->showNormal();
    test::HandlePending();
    EXPECT_FALSE(form.usersDialogShown_);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(StartUp, AFifoInPlaceOfTheUsersFileNeverBlocks) {
    test::TempDir dir;
    dir.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#1# (1)", "1*Title", "a-->*b*"});
    dir.WriteRaw("bivbx11.dll", "");
    const std::string users = dir.Path() + "qu_users.txt";
    ASSERT_EQ(::mkfifo(users.c_str(), 0644), 0);
    test::RecordedErrors().clear();
    StartedMainWindow form(dir);
    EXPECT_TRUE(form->exitButton->Visible());
    ASSERT_FALSE(test::RecordedErrors().empty());
    for (const std::string& error : test::RecordedErrors()) {
        EXPECT_EQ(error, "Not a regular file: " + users);
    }
}

} // namespace
} // namespace quental
