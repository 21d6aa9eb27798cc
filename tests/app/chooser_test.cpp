// SPDX-License-Identifier: GPL-3.0-or-later
// The block and exercise chooser on a started main window, driven with real clicks and keys.
#include "app/main_window.h"
#include "app/program_state.h"
#include "results/results_window.h"
#include "exercise/exercise_state.h"
#include "platform/numbers.h"
#include "test_support.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quental {
namespace {

using test::ClickArrow;

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(QUENTAL_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A main window started in a data directory holding Course (and Users as qu_users.txt when
// given), with the exercise window created beside it. The users dialog of the start is closed
// as soon as it shows, after choosing User as the learner.
class Chooser {
  public:
    explicit Chooser(const std::string& course, const std::string& users = {},
                     const std::string& user = {}, QSize size = {1024, 700})
        : oldDir_(std::filesystem::current_path()) {
        dir_.WriteRaw("quental.txt", Fixture(course));
        dir_.Write("bivbx11.dll", {});
        if (!users.empty()) {
            dir_.WriteRaw("qu_users.txt", Fixture(users));
        }
        std::filesystem::current_path(dir_.Path());
        test::RecordedErrors().clear();
        mainWindow = new MainWindow(program_);
        exerciseWindow = new ExerciseWindow(program_);
        mainWindow->UseExerciseWindow(exerciseWindow);
        mainWindow->resize(size);
        test::WhenModalShown([this, user](QWidget* w) {
            program_.UserName = user;
            static_cast<QDialog*>(w)->reject();
        });
        mainWindow->show();
        EXPECT_TRUE(test::WaitFor([this] {
            // The course is counted away from the window's thread: waited for too.
            return mainWindow->exerciseBox != nullptr && mainWindow->exerciseBox->Visible() &&
                   !mainWindow->Counting();
        }));
        mainWindow->activateWindow();
        EXPECT_TRUE(test::WaitFor([this] { return QApplication::activeWindow() == mainWindow; }));
    }
    ~Chooser() {
        delete exerciseWindow;
        delete mainWindow;
        std::filesystem::current_path(oldDir_);
    }
    MainWindow* operator->() const { return mainWindow; }
    // The main window's results window, or null.
    ResultsWindow* Results() const { return mainWindow->Results().Window(); }

    MainWindow* mainWindow;
    ExerciseWindow* exerciseWindow;

  private:
    ProgramState program_;
    test::TempDir dir_;
    std::filesystem::path oldDir_;
};

// The spin box's number field, where double clicks land.
QLineEdit* NumberField(SpinBox* s) {
    return s->findChild<QLineEdit*>();
}

// Presses a key in the spin box the way the learner does: it takes the focus by a click on
// its number first.
void PressKey(SpinBox* s, Qt::Key key) {
    QTest::mouseClick(NumberField(s), Qt::LeftButton);
    if (!s->Enabled()) {
        QTest::keyClick(s, key); // a disabled box takes no key at all
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == s || focus == NumberField(s));
    QTest::keyClick(focus, key);
}

std::string ShownReport(const Chooser& c) {
    return c.Results() != nullptr ? c.Results()->ShownText() : std::string("<none>");
}

TEST(Chooser, StartsOnBlockOneWithTheRangesOfTheCourse) {
    Chooser c("chooser_course.txt");
    // Blocks "1", "2" (also written "block*2*"), "3" and the empty name of "*BLOCK*".
    EXPECT_EQ(c->blockBox->MaxValue(), 4);
    EXPECT_TRUE(c->blockBox->Enabled());
    EXPECT_EQ(c->blockBox->Value(), 1);
    // Block 1 has one exercise.
    EXPECT_EQ(c->exerciseBox->MaxValue(), 1);
    EXPECT_FALSE(c->exerciseBox->Enabled());
    EXPECT_EQ(c->chosen.CurrentBlock, 1);
    EXPECT_EQ(c->chosen.CurrentExercise, 1);
    EXPECT_EQ(c->chosen.ExerciseFileName, c->Program().DataDir + "quental.txt");
}

TEST(Chooser, OneBlockDisablesTheBlockBoxWhichWouldOtherwiseStepPastIt) {
    Chooser c("chooser_one_block.txt");
    EXPECT_EQ(c->blockBox->MaxValue(), 1);
    EXPECT_FALSE(c->blockBox->Enabled());
    EXPECT_TRUE(c->exerciseBox->Enabled());
    EXPECT_EQ(c->exerciseBox->MaxValue(), 3);
    ClickArrow(c->blockBox, true);
    PressKey(c->blockBox, Qt::Key_Up);
    EXPECT_EQ(c->blockBox->Value(), 1);
    EXPECT_EQ(c->chosen.CurrentBlock, 1);
    // With minimum = maximum nothing bounds the value: that is why the box is disabled.
    c->blockBox->SetEnabled(true);
    ClickArrow(c->blockBox, true);
    EXPECT_EQ(c->blockBox->Value(), 2);
}

TEST(Chooser, SpinBoxesStepByOneWithinTheirRangeAndCannotBeTyped) {
    Chooser c("chooser_course.txt");
    ClickArrow(c->blockBox, true);
    EXPECT_EQ(c->blockBox->Value(), 2);
    EXPECT_EQ(c->chosen.CurrentBlock, 2);
    // Block 2 has three exercises: the exercise box is enabled again with maximum 3.
    EXPECT_TRUE(c->exerciseBox->Enabled());
    EXPECT_EQ(c->exerciseBox->MaxValue(), 3);

    PressKey(c->exerciseBox, Qt::Key_Up);
    EXPECT_EQ(c->exerciseBox->Value(), 2);
    EXPECT_EQ(c->chosen.CurrentExercise, 2);
    ClickArrow(c->exerciseBox, true);
    ClickArrow(c->exerciseBox, true);
    EXPECT_EQ(c->exerciseBox->Value(), 3); // bounded by the maximum
    EXPECT_EQ(c->chosen.CurrentExercise, 3);
    PressKey(c->exerciseBox, Qt::Key_Down);
    EXPECT_EQ(c->chosen.CurrentExercise, 2);
    ClickArrow(c->exerciseBox, false);
    ClickArrow(c->exerciseBox, false);
    EXPECT_EQ(c->exerciseBox->Value(), 1); // bounded by the minimum

    QTest::mouseClick(NumberField(c->exerciseBox), Qt::LeftButton);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(c->exerciseBox->Value(), 1);
    EXPECT_EQ(NumberField(c->exerciseBox)->text().toStdString(), "1");
    EXPECT_EQ(c->chosen.CurrentExercise, 1);

    // End and Home go to the last and the first number, as the description says.
    PressKey(c->exerciseBox, Qt::Key_End);
    EXPECT_EQ(c->chosen.CurrentExercise, 3);
    PressKey(c->blockBox, Qt::Key_End);
    EXPECT_EQ(c->chosen.CurrentBlock, c->blockBox->MaxValue());
    EXPECT_EQ(c->chosen.CurrentExercise, 1) << "a new block starts at its first exercise";
    PressKey(c->blockBox, Qt::Key_Home);
    EXPECT_EQ(c->chosen.CurrentBlock, 1);
    for (SpinBox* box : {c->blockBox, c->exerciseBox}) {
        EXPECT_TRUE(box->accessibleDescription().contains(QStringLiteral("Home and End")));
        EXPECT_FALSE(box->accessibleDescription().contains(QStringLiteral("Click")));
    }
}

TEST(Chooser, ChangingTheBlockSetsTheExerciseBackToOne) {
    Chooser c("chooser_course.txt");
    ClickArrow(c->blockBox, true);
    PressKey(c->exerciseBox, Qt::Key_Up);
    PressKey(c->exerciseBox, Qt::Key_Up);
    ASSERT_EQ(c->chosen.CurrentExercise, 3);

    PressKey(c->blockBox, Qt::Key_Up); // block 3: one exercise
    EXPECT_EQ(c->chosen.CurrentBlock, 3);
    EXPECT_EQ(c->exerciseBox->Value(), 1);
    EXPECT_EQ(c->chosen.CurrentExercise, 1);
    EXPECT_FALSE(c->exerciseBox->Enabled());

    // The block named by "*BLOCK*" has no exercise: maximum 0.
    PressKey(c->blockBox, Qt::Key_Up);
    EXPECT_EQ(c->chosen.CurrentBlock, 4);
    EXPECT_EQ(c->exerciseBox->MaxValue(), 0);
    EXPECT_EQ(c->chosen.CurrentExercise, 1);
    PressKey(c->blockBox, Qt::Key_Up); // no fifth block
    EXPECT_EQ(c->blockBox->Value(), 4);

    // Back to a block with exercises: the exercise is 1 again, not the 0 that the box's
    // maximum of 0 bounds 1 to.
    for (int block : {3, 2}) {
        ClickArrow(c->blockBox, false);
        EXPECT_EQ(c->chosen.CurrentBlock, block);
        EXPECT_EQ(c->exerciseBox->Value(), 1) << block;
        EXPECT_EQ(c->chosen.CurrentExercise, 1) << block;
    }
}

TEST(Chooser, ChangingTheBlockReplacesTheReportByTheNewBlocks) {
    Chooser c("chooser_course.txt", "chooser_users.txt", "Ann");
    ASSERT_NE(c.Results(), nullptr);
    EXPECT_EQ(c.Results()->windowTitle().toStdString(), "BLOCK RESULTS");
    EXPECT_EQ(ShownReport(c), "YOUR PREVIOUS MARKS (Block 1)\nexercise 1: 4");

    // The window shows the whole grid and leaves CHOSEN in sight.
    const QRect chosen(c->chosenButton->mapToGlobal(QPoint(0, 0)), c->chosenButton->size());
    EXPECT_EQ(c.Results()->size(), ResultsWindow::GridSize(c.Results()->GridFontPixels()));
    EXPECT_FALSE(c.Results()->frameGeometry().intersects(chosen));
    const QRect expected = c.Results()->geometry();

    // The report of block 2 takes the place of block 1's in the same window, and the keys
    // stay with the block box.
    const QPointer<ResultsWindow> first = c.Results();
    c->blockBox->setFocus();
    ClickArrow(c->blockBox, true);
    EXPECT_EQ(c.Results(), first.data());
    EXPECT_EQ(ShownReport(c), "YOUR PREVIOUS MARKS (Block 2)\nexercise 1: 5\nexercise 3: 2");
    EXPECT_EQ(c.Results()->geometry(), expected);
    EXPECT_EQ(QApplication::activeWindow(), c.mainWindow);
    EXPECT_EQ(QApplication::focusWidget(), c->blockBox);

    // Ann has no line for block 3: no report, no window.
    ClickArrow(c->blockBox, true);
    EXPECT_EQ(c.Results(), nullptr);
    EXPECT_TRUE(test::RecordedErrors().empty());
}

// Stepped by keys onto a block without a report and on to one with a report, the window comes
// back with the new block's report alone, where the report stood. (Offscreen every window
// shown is made active, so that the keys staying in the chooser is checked on an X server,
// by the keyboard journey.)
TEST(Chooser, AReportComingBackAfterABlockWithoutOneShowsTheNewBlockAloneInItsPlace) {
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        Chooser c("chooser_course.txt", "chooser_users.txt", "Ann", size);
        c->blockBox->setFocus();
        const auto key = [](Qt::Key k) {
            QTest::keyClick(QApplication::focusWidget(), k);
            test::HandlePending();
        };
        key(Qt::Key_Up);
        ASSERT_EQ(ShownReport(c), "YOUR PREVIOUS MARKS (Block 2)\nexercise 1: 5\nexercise 3: 2");
        const QRect place = c.Results()->geometry();
        key(Qt::Key_End); // block 4: Ann has no line for it
        ASSERT_EQ(c->blockBox->Value(), 4);
        ASSERT_EQ(c.Results(), nullptr);
        key(Qt::Key_Home);
        ASSERT_EQ(c->blockBox->Value(), 1);
        EXPECT_EQ(ShownReport(c), "YOUR PREVIOUS MARKS (Block 1)\nexercise 1: 4");
        ASSERT_NE(c.Results(), nullptr);
        EXPECT_EQ(c.Results()->geometry(), place);
    }
}

TEST(Chooser, NoReportWithoutAChosenLearner) {
    Chooser c("chooser_course.txt", "chooser_users.txt");
    EXPECT_EQ(c.Results(), nullptr);
    ClickArrow(c->blockBox, true);
    EXPECT_EQ(c.Results(), nullptr);
}

// The course is counted away from the window's thread. Until the counts come, both boxes
// are disabled and the cursor over the window is busy; a course changed since its count is
// counted again when the learner steps the block.
TEST(Chooser, TheBoxesWaitForTheCountsOfTheCourseAsItIsNow) {
    Chooser c("chooser_course.txt");
    c->CountCourse(); // as the chooser's start does
    ASSERT_TRUE(c->Counting());
    EXPECT_FALSE(c->blockBox->Enabled());
    EXPECT_FALSE(c->exerciseBox->Enabled());
    EXPECT_EQ(c->cursor().shape(), Qt::BusyCursor);
    ClickArrow(c->blockBox, true);
    EXPECT_EQ(c->blockBox->Value(), 1) << "a box waiting for its count does not step";
    ASSERT_TRUE(test::WaitFor([&c] { return !c->Counting(); }));
    EXPECT_TRUE(c->blockBox->Enabled());
    EXPECT_EQ(c->blockBox->MaxValue(), 4);
    EXPECT_EQ(c->exerciseBox->MaxValue(), 1);
    EXPECT_EQ(c->cursor().shape(), Qt::ArrowCursor);

    // A fifth block is written into the course; its time of change moves on.
    const std::string path = c->chosen.ExerciseFileName;
    std::ofstream(path, std::ios::app) << "BLOCK*5* NUMBER*1* type#1# (1)\r\n";
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    ClickArrow(c->blockBox, true);
    EXPECT_EQ(c->chosen.CurrentBlock, 2);
    ASSERT_TRUE(c->Counting()) << "the changed course is counted again";
    ASSERT_TRUE(test::WaitFor([&c] { return !c->Counting(); }));
    EXPECT_EQ(c->blockBox->MaxValue(), 5);
    EXPECT_TRUE(c->exerciseBox->Enabled());
    EXPECT_EQ(c->exerciseBox->MaxValue(), 3);
    EXPECT_EQ(c->exerciseBox->Value(), 1);
    EXPECT_TRUE(test::RecordedErrors().empty());
}

TEST(Chooser, PlacesEachSpinBoxWithItsNumberAndCaptionLabels) {
    Chooser c("chooser_course.txt");
    const int w = 1024;
    const int h = 700;
    ASSERT_EQ(c->Program().BaseFontSize, 16);
    struct Case {
        SpinBox* box;
        Label* number;
        Label* caption;
        std::string captionText;
        bool left;
    };
    for (const Case& k :
         {Case{c->blockBox, c->blockNumberSign, c->blockLabel, "BLOCK", true},
          Case{c->exerciseBox, c->exerciseNumberSign, c->exerciseLabel, "EXERCISE", false}}) {
        SCOPED_TRACE(k.captionText);
        EXPECT_TRUE(k.box->Visible());
        EXPECT_TRUE(k.number->Visible());
        EXPECT_TRUE(k.caption->Visible());
        EXPECT_EQ(k.caption->Caption(), k.captionText);
        EXPECT_EQ(k.box->FontSize(), 48);
        EXPECT_EQ(k.box->FontColour(), (Rgb{255, 0, 128}));
        EXPECT_EQ(k.box->FontColour().Value(), 8388863);
        // The "#" is as large and as coloured as the number.
        EXPECT_EQ(k.number->FontSize(), 48);
        EXPECT_EQ(k.number->font().pixelSize(), k.box->font().pixelSize());
        EXPECT_EQ(k.number->FontColour(), (Rgb{255, 0, 128}));
        EXPECT_EQ(k.caption->FontColour(), (Rgb{255, 0, 128}));

        const int expectedLeft = k.left
                                     ? Round(w / 2.0 - (k.number->Width() + 1.5 * k.box->Width()))
                                     : Round(k.number->Width() + 0.5 * k.box->Width() + w / 2.0);
        EXPECT_EQ(k.box->Left(), expectedLeft);
        EXPECT_EQ(k.box->Top(), Round(h / 10.0 * 2 + c->titleLabel->Height()));
        EXPECT_EQ(k.number->Top(), k.box->Top());
        EXPECT_EQ(k.number->Left(), k.box->Left() - k.number->Width() - 3);
        EXPECT_EQ(k.caption->Top(), k.box->Top() - k.caption->Height() - 1);
        EXPECT_EQ(k.caption->Left(),
                  Round(k.box->Left() + (k.box->Width() - k.caption->Width()) / 2.0));
    }
    // Block box left of the middle, exercise box right of it.
    EXPECT_LT(c->blockBox->Right(), w / 2);
    EXPECT_GT(c->exerciseNumberSign->Left(), w / 2);
}

// The largest block and exercise number the course format allows is shown whole beside the
// arrows, in the large font the boxes take at each window size.
TEST(Chooser, TheLargestNumberIsShownWhole) {
    for (const QSize size : {QSize(800, 600), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        Chooser c("chooser_course.txt", {}, {}, size);
        for (SpinBox* box : {c->blockBox, c->exerciseBox}) {
            box->SetMaxValue(MaxCourseNumber);
            box->SetValue(MaxCourseNumber);
            auto* edit = box->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            ASSERT_EQ(edit->text(), QString::number(MaxCourseNumber));
            const QMargins margins = edit->textMargins();
            const int room = edit->contentsRect().width() - margins.left() - margins.right();
            EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(edit->text()))
                << box->objectName().toStdString();
            EXPECT_LE(box->Right(), size.width());
            EXPECT_GE(box->Left(), 0);
        }
        EXPECT_LT(c->blockBox->Right(), c->exerciseNumberSign->Left());
    }
}

// A window manager slower than the program's wait for the maximized size: the chooser, laid
// out for the size the window had, is laid out again for the size that comes, and the keys
// stay where they were.
TEST(Chooser, IsLaidOutAgainForASizeThatComesLate) {
    Chooser c("chooser_course.txt", {}, {}, QSize(640, 480));
    ASSERT_EQ(c->Program().BaseFontSize, 9);
    c->blockBox->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), c->blockBox);
    c->resize(1920, 1080);
    ASSERT_TRUE(test::WaitFor([&] { return c->Program().BaseFontSize == 20; }));
    EXPECT_EQ(c->blockBox->FontSize(), 60);
    EXPECT_EQ(c->exitButton->Left(), Round(1920 / 8.0 * 6.5));
    EXPECT_EQ(c->blockBox->Top(), Round(1080 / 10.0 * 2 + c->titleLabel->Height()));
    EXPECT_LT(c->blockBox->Right(), 1920 / 2);
    EXPECT_EQ(QApplication::focusWidget(), c->blockBox);
}

// A window manager that gives the window its normal size on the way to minimized, and its
// full size back while it is still minimized: the change of state that shows it again, with no
// resize of its own, lays the chooser out for the size the window has.
TEST(Chooser, IsLaidOutAgainWhenShownAgainWithoutAResize) {
    Chooser c("chooser_course.txt");
    const QSize full = c->size();
    c->resize(400, 300);
    ASSERT_TRUE(test::WaitFor([&] { return c->exitButton->Left() == Round(400 / 8.0 * 6.5); }));
    c->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(test::WaitFor([&] { return c->isMinimized(); }));
    c->resize(full);
    test::HandlePending();
    ASSERT_EQ(c->exitButton->Left(), Round(400 / 8.0 * 6.5)) << "no layout while minimized";
    c->setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(test::WaitFor([&] { return !c->isMinimized(); }));
    ASSERT_EQ(c->size(), full);
    EXPECT_TRUE(test::WaitFor(
        [&] { return c->exitButton->Left() == Round(full.width() / 8.0 * 6.5); }));
    EXPECT_EQ(c->exitButton->Top(), Round(full.height() / 8.0 * 6.5));
}

// Every way of starting shows the exercise window modally for the chosen exercise, with the
// main window minimized meanwhile and maximized again afterwards; the results window is
// closed on the way and stays closed.
TEST(Chooser, DoubleClickChosenAndEnterAllOpenTheChosenExercise) {
    Chooser c("chooser_course.txt", "chooser_users.txt", "Ann");
    ClickArrow(c->blockBox, true); // block 2
    ClickArrow(c->exerciseBox, true);
    ClickArrow(c->exerciseBox, true); // exercise 3
    ASSERT_NE(c.Results(), nullptr);

    struct Way {
        std::string name;
        std::function<void()> start;
    };
    const std::vector<Way> ways = {
        {"double click on the block box",
         [&] { QTest::mouseDClick(NumberField(c->blockBox), Qt::LeftButton); }},
        {"double click on the exercise box",
         [&] { QTest::mouseDClick(NumberField(c->exerciseBox), Qt::LeftButton); }},
        {"CHOSEN", [&] { QTest::mouseClick(c->chosenButton, Qt::LeftButton); }},
        {"Enter in a spin box", [&] { PressKey(c->exerciseBox, Qt::Key_Return); }},
        {"Enter on the main window", [&] { QTest::keyClick(c.mainWindow, Qt::Key_Return); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        c->activateWindow();
        ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == c.mainWindow; }));
        bool shown = false;
        bool minimized = false;
        bool resultsClosed = false;
        std::string heading;
        bool exerciseWindowMaximized = false;
        int exerciseWindowWidth = 0;
        int backRight = 0;
        test::WhenModalShown([&](QWidget* w) {
            shown = w == c.exerciseWindow;
            // The activation runs once the window is exposed; the heading of the opening
            // before stands until then, so the main window's stepping aside is waited for too.
            EXPECT_TRUE(test::WaitFor([&] {
                return c->isMinimized() &&
                       c.exerciseWindow->titleLabel->Caption() == "Block two, third exercise";
            }));
            heading = c.exerciseWindow->titleLabel->Caption();
            exerciseWindowMaximized = c.exerciseWindow->isMaximized();
            exerciseWindowWidth = c.exerciseWindow->W();
            backRight = c.exerciseWindow->backButton->Right();
            minimized = c->isMinimized();
            resultsClosed = c.Results() == nullptr;
            QTest::mouseClick(c.exerciseWindow->backButton, Qt::LeftButton);
        });
        way.start();
        EXPECT_TRUE(shown);
        EXPECT_EQ(heading, "Block two, third exercise");
        // Shown maximized, and laid out for that size rather than a dialog's first size.
        EXPECT_TRUE(exerciseWindowMaximized);
        EXPECT_GE(backRight, 0.75 * c.mainWindow->screen()->availableGeometry().width());
        EXPECT_LE(backRight, exerciseWindowWidth);
        EXPECT_TRUE(minimized);
        EXPECT_TRUE(resultsClosed);
        // Back in the chooser: the window is closed, the main window maximized, the choice kept.
        EXPECT_FALSE(c.exerciseWindow->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(c->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(c->blockBox->Value(), 2);
        EXPECT_EQ(c->exerciseBox->Value(), 3);
        EXPECT_EQ(c->chosen.CurrentBlock, 2);
        EXPECT_EQ(c->chosen.CurrentExercise, 3);
        EXPECT_EQ(c.exerciseWindow->St().CurrentBlock, 2)
            << "the exercise window worked that choice";
        EXPECT_EQ(c.exerciseWindow->St().CurrentExercise, 3);
        test::HandlePending();
        EXPECT_EQ(c.Results(), nullptr);
    }
    // The report comes back when the block changes.
    ClickArrow(c->blockBox, false);
    EXPECT_EQ(ShownReport(c), "YOUR PREVIOUS MARKS (Block 1)\nexercise 1: 4");
    EXPECT_TRUE(test::RecordedErrors().empty());
}

} // namespace
} // namespace quental

namespace quental {
namespace {

// The box's number is never typed, so it is never shown selected: not when Tab brings the keys
// to it, nor when they come back to it with the main window (after an exercise, or from
// another window); and the box with the keys shows the focus frame.
// F1 opens the help of the window the keys are in, with the data folder in use; Escape closes
// it and the keys go back. In the modal exercise window the help is its dependant, so it
// takes the keys there too.
TEST(ChooserKeys, F1OpensTheHelpOfTheWindowWithTheDataFolder) {
    Chooser c("chooser_course.txt");
    ASSERT_TRUE(test::WaitFor([&] { return c->chosenButton->hasFocus(); }));
    QTest::keyClick(c->chosenButton, Qt::Key_F1);
    ASSERT_NE(c->ShownHelp(), nullptr);
    HelpWindow* help = c->ShownHelp();
    EXPECT_EQ(help->windowTitle(), "QUENTAL help");
    const QString text = help->Text();
    EXPECT_TRUE(text.contains(QString::fromStdString(c->Program().DataDir))) << text.toStdString();
    EXPECT_TRUE(text.contains("KEYS IN THE CHOOSER"));
    EXPECT_TRUE(text.contains("GPL-3.0-or-later"));
    EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == help; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(test::WaitFor([&] { return c->ShownHelp() == nullptr; }));
    EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == c.mainWindow; }));

    QString exerciseHelp;
    bool helpOfTheExercise = false;
    test::WhenModalShown([&](QWidget* w) {
        EXPECT_TRUE(test::WaitFor([&] { return c.exerciseWindow->ExerciseOnScreen(); }));
        QTest::keyClick(w->focusWidget() != nullptr ? w->focusWidget() : w, Qt::Key_F1);
        if (HelpWindow* h = c->ShownHelp()) {
            exerciseHelp = h->Text();
            helpOfTheExercise = h->parentWidget() == w;
            EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == h; }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(test::WaitFor([&] { return c->ShownHelp() == nullptr; }));
        }
        EXPECT_TRUE(w->isVisible()) << "Escape closed the help, not the exercise";
        static_cast<QDialog*>(w)->reject();
    });
    QTest::keyClick(c->chosenButton, Qt::Key_Return);
    EXPECT_TRUE(exerciseHelp.contains("KEYS IN AN EXERCISE")) << exerciseHelp.toStdString();
    EXPECT_TRUE(helpOfTheExercise);
}

TEST(ChooserKeys, TheSpinBoxNumberIsNeverSelectedAndItsFocusIsSeen) {
    Chooser c("chooser_course.txt");
    SpinBox* box = c->blockBox;
    ASSERT_TRUE(box->isEnabled());
    ASSERT_TRUE(test::WaitFor([&] { return c->chosenButton->hasFocus(); }));
    const QImage unfocused = box->grab().toImage();
    // Shift+Tab from CHOSEN goes to the exercise box, a second one to the block box.
    QTest::keyClick(c->chosenButton, Qt::Key_Backtab, Qt::ShiftModifier);
    if (c->exerciseBox->hasFocus()) {
        QTest::keyClick(c->exerciseBox, Qt::Key_Backtab, Qt::ShiftModifier);
    }
    ASSERT_TRUE(box->hasFocus());
    EXPECT_FALSE(box->findChild<QLineEdit*>()->hasSelectedText());
    const QImage focused = box->grab().toImage();
    EXPECT_LT(qGray(focused.pixel(1, focused.height() / 2)), 60);
    EXPECT_GT(qGray(unfocused.pixel(1, unfocused.height() / 2)), 100);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == &other; }));
    c->activateWindow();
    ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == c.operator->(); }));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_FALSE(box->findChild<QLineEdit*>()->hasSelectedText());
}

} // namespace
} // namespace quental
