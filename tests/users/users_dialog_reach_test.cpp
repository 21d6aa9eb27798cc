// SPDX-License-Identifier: GPL-3.0-or-later
// The users dialog at the sizes a learner's screen gives it, and with a users file that cannot
// be read: every row and the name field stay reachable and usable.
#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/scrolled_client.h"
#include "test_support.h"
#include "users/users_dialog.h"
#include "users_fixture.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace quental {
namespace {

class UsersDialogReachTest : public test::UsersFileTest {
  protected:
    void SetUp() override {
        UsersFileTest::SetUp();
        test::RecordedErrors().clear();
    }
    void TearDown() override {
        form_.reset();
        main_.reset();
        UsersFileTest::TearDown();
    }

    // Opens the dialog over a main window of the given size, as the start-up sequence does.
    UsersDialog& Open(int width, int height) {
        main_ = std::make_unique<MainWindow>(program_);
        main_->resize(width, height);
        program_.BaseFontSize = BaseFontSizeForWidth(width);
        main_->setFont(ProgramFont(program_.BaseFontSize, true));
        form_ = std::make_unique<UsersDialog>(program_);
        form_->SetOwnerLook(main_->size(), main_->font());
        form_->open();
        EXPECT_TRUE(test::WaitFor([this] { return form_->nameBox != nullptr; }));
        QApplication::processEvents();
        return *form_;
    }

    // Whether W can be brought wholly into the visible area by moving the scroll bars, as a
    // learner drags them; W is left in view when it can.
    bool Reachable(QWidget* w) const {
        QScrollArea* area = form_->Client()->Area();
        if (area == nullptr) {
            // Everything fits: the dialog has no scroll area, and W must lie inside it.
            const QRect shown(w->mapTo(form_.get(), QPoint(0, 0)), w->size());
            return form_->rect().contains(shown);
        }
        QScrollBar* down = area->verticalScrollBar();
        QScrollBar* across = area->horizontalScrollBar();
        for (int v = 0; v <= down->maximum() + 9; v += 10) {
            for (int h = 0; h <= across->maximum() + 9; h += 10) {
                down->setValue(std::min(v, down->maximum()));
                across->setValue(std::min(h, across->maximum()));
                const QRect shown(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
                if (area->viewport()->rect().contains(shown)) {
                    return true;
                }
            }
        }
        return false;
    }

    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<UsersDialog> form_;
};

std::vector<std::string> Learners(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
        lines.push_back("**User " + IntToStr(i) + "*");
    }
    return lines;
}

TEST_F(UsersDialogReachTest, EveryRowAndTheNameFieldCanBeReachedAtEverySize) {
    const std::pair<int, int> screens[] = {{800, 600}, {1366, 768}, {1920, 1080}};
    for (const auto& [width, height] : screens) {
        for (const int users : {MaxUserRows, TooManyUsersLimit}) {
            SCOPED_TRACE(IntToStr(width) + " wide, " + IntToStr(users) + " users");
            WriteUsers(Learners(users));
            UsersDialog& f = Open(width, height);
            ASSERT_EQ(f.userCount, users);
            for (int i = 1; i <= users; ++i) {
                const auto k = static_cast<std::size_t>(i);
                EXPECT_TRUE(Reachable(f.userPanels[k])) << "row " << i;
                EXPECT_TRUE(Reachable(f.thatsMeButtons[k])) << "row " << i;
                EXPECT_TRUE(Reachable(f.eraseButtons[k])) << "row " << i;
            }
            EXPECT_TRUE(Reachable(f.nameBox));
            if (users == TooManyUsersLimit) {
                // Typed into and entered, the name field adds the learner.
                QTest::keyClicks(f.nameBox, "Zoe");
                QTest::keyClick(f.nameBox, Qt::Key_Return);
                EXPECT_EQ(program_.UserName, "Zoe");
            } else {
                // The last row, brought into view, chooses its learner on a click.
                ASSERT_TRUE(Reachable(f.thatsMeButtons[MaxUserRows]));
                QTest::mouseClick(f.thatsMeButtons[MaxUserRows], Qt::LeftButton);
                EXPECT_EQ(program_.UserName, "User 10");
                EXPECT_TRUE(Reachable(f.startButton));
            }
            EXPECT_TRUE(test::RecordedErrors().empty());
            program_.UserName.clear();
            form_.reset();
        }
    }
}

// The name panels show the names whole ("p" of "Lopez", "g" and "y" below the line) inside
// their bevels, and the name field is read by its purpose, at every size.
TEST_F(UsersDialogReachTest, NamePanelsHoldTheirNamesWholeAndTheFieldHasAName) {
    const std::pair<int, int> screens[] = {{800, 600}, {1366, 768}, {1920, 1080}};
    for (const auto& [width, height] : screens) {
        SCOPED_TRACE(IntToStr(width) + " wide");
        WriteUsers({"**Maria Lopez*", "**Gary Young*"});
        UsersDialog& f = Open(width, height);
        ASSERT_EQ(f.userCount, 2);
        for (int i = 1; i <= 2; ++i) {
            Panel* panel = f.userPanels[static_cast<std::size_t>(i)];
            const QFontMetrics fm(panel->font());
            SCOPED_TRACE(panel->Caption());
            EXPECT_GE(panel->Height(), fm.ascent() + fm.descent() + 2 * panel->BevelsWidth());
            // Dark pixels of the descenders in the rows of the font's descent, above the bevel.
            const QImage image = panel->grab().toImage();
            const int textWidth = fm.horizontalAdvance(QString::fromStdString(panel->Caption()));
            const int left = (panel->Width() - textWidth) / 2;
            const int baseline = (panel->Height() - fm.ascent() - fm.descent()) / 2 + fm.ascent();
            int below = 0;
            for (int y = baseline + 1; y < panel->Height() - panel->BevelsWidth(); ++y) {
                for (int x = left; x < left + textWidth; ++x) {
                    below += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
                }
            }
            EXPECT_GT(below, 0);
        }
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(f.nameBox);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(QAccessible::Name).toStdString(), "your name");
        form_.reset();
    }
}

// Where the dialog's controls stand and how large they are.
std::vector<QRect> Layout(UsersDialog& f) {
    std::vector<QRect> places{QRect(QPoint(), f.size()), f.titleLabel->geometry(),
                              f.remarkLabel->geometry(), f.nameBox->geometry()};
    for (int i = 1; i <= f.userCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        places.push_back(f.userPanels[k]->geometry());
        places.push_back(f.thatsMeButtons[k]->geometry());
        places.push_back(f.eraseButtons[k]->geometry());
    }
    return places;
}

// The dialog is laid out for the size the main window is expected to get; when the window
// manager grants another, the dialog is fitted to it and stands exactly as a dialog opened over
// a window of that size, keeping what the learner has typed. Once the learner has been
// greeted, nothing moves.
TEST_F(UsersDialogReachTest, AGrantedSizeOtherThanTheExpectedOneLaysTheDialogOutAgain) {
    struct Case {
        QSize expected;
        QSize granted;
        int users;
    };
    for (const Case& c : {Case{{1366, 768}, {1366, 741}, 2}, Case{{1920, 1080}, {1920, 1030}, 7},
                          Case{{800, 600}, {820, 560}, 3}}) {
        SCOPED_TRACE(IntToStr(c.granted.width()) + "x" + IntToStr(c.granted.height()));
        WriteUsers(Learners(c.users));
        Open(c.granted.width(), c.granted.height());
        const std::vector<QRect> fresh = Layout(*form_);
        form_.reset();

        UsersDialog& f = Open(c.expected.width(), c.expected.height());
        ASSERT_EQ(f.size(),
                  QSize(Round(0.75 * c.expected.width()), Round(0.75 * c.expected.height())));
        const bool typing = f.nameBox->isEnabled();
        if (typing) {
            QTest::keyClicks(f.nameBox, "Jo");
        }
        f.FitToMainWindow(c.granted);
        EXPECT_EQ(Layout(f), fresh);
        if (typing) {
            EXPECT_EQ(f.nameBox->Text(), "Jo");
            EXPECT_FALSE(f.nameBox->hasSelectedText());
        }
        form_.reset();
    }
    // Greeted: the dialog keeps its size and places.
    WriteUsers(Learners(1));
    UsersDialog& f = Open(1366, 768);
    QTest::mouseClick(f.thatsMeButtons[1], Qt::LeftButton);
    ASSERT_TRUE(f.startButton->Visible());
    const QSize size = f.size();
    const QRect start = f.startButton->geometry();
    f.FitToMainWindow(QSize(1000, 600));
    EXPECT_EQ(f.size(), size);
    EXPECT_EQ(f.startButton->geometry(), start);
    EXPECT_TRUE(test::RecordedErrors().empty());
}

// A dialog whose rows and name field fit has no scroll area; when a smaller granted size
// leaves them no room, one is made around them, and the name field keeps the keyboard and
// what the learner has typed, every row still within reach.
TEST_F(UsersDialogReachTest, TheScrollAreaComesOnlyWhenTheControlsNoLongerFit) {
    WriteUsers(Learners(3));
    UsersDialog& f = Open(1920, 1080);
    f.activateWindow();
    ASSERT_TRUE(test::WaitFor([&f] { return f.nameBox->hasFocus(); }));
    EXPECT_EQ(f.Client()->Area(), nullptr);
    const QColor background = f.grab().toImage().pixelColor(f.width() - 2, f.height() - 2);
    EXPECT_EQ(background, QColor(255, 176, 176));
    QTest::keyClicks(f.nameBox, "Jo");

    f.FitToMainWindow(QSize(400, 300));
    QApplication::processEvents();
    ASSERT_NE(f.Client()->Area(), nullptr);
    EXPECT_TRUE(f.Client()->Area()->isVisible());
    EXPECT_TRUE(f.nameBox->hasFocus());
    EXPECT_EQ(f.nameBox->Text(), "Jo");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(Reachable(f.thatsMeButtons[static_cast<std::size_t>(i)])) << "row " << i;
    }
    EXPECT_TRUE(Reachable(f.nameBox));
    EXPECT_TRUE(test::RecordedErrors().empty());
}

// A learner who types the name already listed instead of pressing its row is that learner:
// chosen as by the row (the section moved to the end, the last mark taken), greeted, and no
// second header is written. A name that differs in case is another learner.
TEST_F(UsersDialogReachTest, TypingAListedNameChoosesThatLearner) {
    const std::pair<int, int> screens[] = {{800, 600}, {1366, 768}, {1920, 1080}};
    for (const auto& [width, height] : screens) {
        SCOPED_TRACE(width);
        WriteUsers({"**Student A*", "BL1##ex2#4#ex1#5#", "bl2##^3^", "**Kate*", "BL1##ex1#2#"});
        program_.UserName.clear();
        program_.UserHeader.clear();
        program_.LastMark.clear();
        UsersDialog& f = Open(width, height);
        f.activateWindow();
        ASSERT_TRUE(test::WaitFor([&f] { return f.nameBox->hasFocus(); }));
        QTest::keyClicks(f.nameBox, "Student A");
        QTest::keyClick(f.nameBox, Qt::Key_Return);
        EXPECT_EQ(UsersOnDisk(), (std::vector<std::string>{"**Kate*", "BL1##ex1#2#",
                                                           "**Student A*", "BL1##ex2#4#ex1#5#",
                                                           "bl2##^3^"}));
        EXPECT_EQ(program_.UserHeader, "**Student A*");
        EXPECT_EQ(program_.UserName, "Student A");
        EXPECT_EQ(program_.LastMark, "3"); // of bl2##^3^, as its row would take it
        EXPECT_EQ(f.titleLabel->Caption(), "GOOD DAY, Student A!");
        EXPECT_FALSE(f.thatsMeButtons[1]->isVisible());
        EXPECT_TRUE(f.startButton->isVisible());
        form_.reset();

        Open(width, height);
        form_->activateWindow();
        ASSERT_TRUE(test::WaitFor([this] { return form_->nameBox->hasFocus(); }));
        QTest::keyClicks(form_->nameBox, "kate");
        QTest::keyClick(form_->nameBox, Qt::Key_Return);
        EXPECT_EQ(UsersOnDisk().back(), "**kate*");
        EXPECT_EQ(program_.UserHeader, "**kate*");
        EXPECT_EQ(form_->titleLabel->Caption(), "GOOD DAY, kate!");
        EXPECT_TRUE(test::RecordedErrors().empty());
        form_.reset();
    }
}

TEST_F(UsersDialogReachTest, AFailedFirstReadLeavesThePromptReadyToBeTypedOver) {
    const std::string users = program_.UsersFile();
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"over-long line",
         [this] { dir_.WriteRaw("qu_users.txt", "**Ann*\r\n" + std::string(MaxOwnLineLength + 1, 'x')); }},
        {"FIFO", [users] { ASSERT_EQ(::mkfifo(users.c_str(), 0644), 0); }},
    };
    for (const auto& [what, makeFailure] : failures) {
        SCOPED_TRACE(what);
        std::filesystem::remove(users);
        makeFailure();
        test::RecordedErrors().clear();
        UsersDialog& f = Open(1366, 768);
        ASSERT_TRUE(test::WaitFor([] { return !test::RecordedErrors().empty(); }));
        EXPECT_TRUE(test::RecordedErrors()[0].ends_with(users)) << test::RecordedErrors()[0];
        EXPECT_EQ(f.userCount, 0);
        EXPECT_EQ(f.nameBox->Text(), NewUserPrompt);
        EXPECT_EQ(f.nameBox->selectedText().toStdString(), NewUserPrompt);
        QTest::keyClicks(f.nameBox, "D");
        EXPECT_EQ(f.nameBox->Text(), "D");
        form_.reset();
    }
}

} // namespace
} // namespace quental
