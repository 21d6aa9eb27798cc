// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and "BLOCK RESULTS" as a learner meets them at several screen sizes: the
// riddle and the report come in front as the active window, closing the main window leaves
// no window behind, Enter presses the focused button, the spin boxes step by one, and CHOSEN
// opens nothing while a required file is missing.
#include "program_driver.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>
#include <QWindow>

namespace quental {
namespace {

using test::Click;
using test::ClickArrow;
using test::PressEnter;
using test::ProgramRun;
using test::Retype;

const QSize Sizes[] = {{800, 600}, {1366, 768}, {1920, 1080}};

std::string SizeName(QSize s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

void ChooseAnn(UsersDialog& d) {
    Click(ProgramRun::RowButton(d, "Ann", true));
    Click(d.startButton);
}

// The results window exists, is shown, stands for the window Owner (it is kept above it) and
// is the active window.
void ExpectResultsInFrontOf(const ProgramRun& run, QWidget* owner) {
    ResultsWindow* r = run.ShownResults();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isVisible());
    ASSERT_NE(r->windowHandle(), nullptr);
    EXPECT_EQ(r->windowHandle()->transientParent(), owner->windowHandle());
    EXPECT_TRUE(test::WaitFor([r] { return QApplication::activeWindow() == r; }))
        << "active: " << (QApplication::activeWindow() != nullptr
                              ? QApplication::activeWindow()->objectName().toStdString()
                              : "none");
}

TEST(ResultsWindowInFront, TheReportAndTheRiddleAreActiveAndStayInFrontAfterBack) {
    for (const QSize size : Sizes) {
        SCOPED_TRACE(SizeName(size));
        test::PinnedRandom pin(std::vector<int>{});
        ProgramRun run;
        run.Prepare("e2e_course.txt", true, test::Fixture("e2e_users.txt"));
        run.Start(ChooseAnn, size);
        // The report of block 1 in the chooser.
        ExpectResultsInFrontOf(run, &run.Main());

        ClickArrow(run.Main().exerciseBox, true);
        ClickArrow(run.Main().exerciseBox, true);
        run.Choose([&run](ExerciseWindow& f) {
            Retype(f.answerBox, "am");
            PressEnter(f.answerBox);
            EXPECT_EQ(run.ShownResults(), nullptr);
            Retype(f.answerBox, "are");
            PressEnter(f.answerBox);
            // The block is complete: the riddle comes in front of the exercise window.
            ExpectResultsInFrontOf(run, &run.Exercise());
            EXPECT_TRUE(f.isVisible());
            Click(f.backButton); // BACK
        });
        ExpectResultsInFrontOf(run, &run.Main());
        EXPECT_TRUE(run.Main().isVisible());
        EXPECT_EQ(run.ResultsText().substr(0, 27), "CLEVER QUESTION:...........");
        EXPECT_EQ(run.UsersLines(),
                  (std::vector<std::string>{"**Bob*", "BL1##ex1#3#", "**Ann*", "bl1##^5^"}));
        EXPECT_TRUE(test::RecordedErrors().empty());
    }
}

// Under a window system that places and minimizes windows itself (a Wayland compositor): the
// main window is hidden while the exercise is worked; the riddle is sized so that, centred on
// the exercise window as the window system puts a window that stands for another, it stays
// clear of BACK; after BACK it stands for the main window, in front, with the size it had.
TEST(ResultsWindowInFront, WhereTheWindowSystemPlacesWindowsTheCentredRiddleLeavesBackClear) {
    for (const QSize size : Sizes) {
        SCOPED_TRACE(SizeName(size));
        test::PinnedRandom pin(std::vector<int>{});
        ProgramRun run;
        run.UseWindowSystem({.placesWindows = false, .minimizes = false});
        run.Prepare("e2e_course.txt", true, test::Fixture("e2e_users.txt"));
        run.Start(ChooseAnn, size);
        ClickArrow(run.Main().exerciseBox, true);
        ClickArrow(run.Main().exerciseBox, true);
        QSize riddleSize;
        run.Choose([&](ExerciseWindow& f) {
            EXPECT_FALSE(run.Main().isVisible());
            EXPECT_FALSE(run.Main().isMinimized());
            Retype(f.answerBox, "am");
            PressEnter(f.answerBox);
            Retype(f.answerBox, "are");
            PressEnter(f.answerBox);
            ExpectResultsInFrontOf(run, &run.Exercise());
            ResultsWindow* r = run.ShownResults();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->size(), ResultsWindow::GridSize(r->GridFontPixels()));
            // Centred on the exercise window in a frame of a title bar and borders.
            const QSize outer = r->size() + QSize(8, 44);
            const QRect centred(f.geometry().center() - QPoint(outer.width() / 2, outer.height() / 2),
                                outer);
            const QRect back(f.backButton->mapToGlobal(QPoint(0, 0)), f.backButton->size());
            EXPECT_FALSE(centred.intersects(back));
            riddleSize = r->size();
            Click(f.backButton);
        });
        ExpectResultsInFrontOf(run, &run.Main());
        EXPECT_TRUE(run.Main().isVisible());
        EXPECT_TRUE(run.Main().isMaximized());
        ASSERT_NE(run.ShownResults(), nullptr);
        EXPECT_EQ(run.ShownResults()->size(), riddleSize);
        EXPECT_TRUE(test::RecordedErrors().empty());
    }
}

// A Wayland compositor may give a new window the keys though it asks for none (sway does when
// no window has them as it maps it): the marks report hands them back to the chooser, once;
// the learner who then goes to the report keeps it.
TEST(ResultsWindowInFront, WhereTheWindowSystemGivesTheReportTheKeysTheyGoBackToTheChooser) {
    ProgramRun run;
    run.UseWindowSystem({.placesWindows = false, .minimizes = false});
    run.Prepare("e2e_course.txt", true, test::Fixture("e2e_users.txt"));
    run.Start(ChooseAnn, Sizes[1]);
    ResultsWindow* r = run.ShownResults();
    ASSERT_NE(r, nullptr);
    // As the window system gives it the keys.
    r->activateWindow();
    EXPECT_TRUE(test::WaitFor([&] {
        return QApplication::activeWindow() == &run.Main() &&
               run.Main().focusWidget() == run.Main().chosenButton;
    }));
    EXPECT_TRUE(r->isVisible());
    r->activateWindow();
    EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == r; }));
    test::HandlePending();
    EXPECT_EQ(QApplication::activeWindow(), r);
}

TEST(MainWindow, ClosingItLeavesNoWindowThatKeepsTheProgramRunning) {
    struct Way {
        const char* name;
        std::function<void(MainWindow&)> close;
    };
    const Way ways[] = {
        {"EXIT", [](MainWindow& m) { Click(m.exitButton); }},
        {"title bar", [](MainWindow& m) { m.close(); }},
    };
    for (const QSize size : {Sizes[0], Sizes[2]}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(SizeName(size) + " " + way.name);
            ProgramRun run;
            run.Prepare("e2e_course.txt", true, test::Fixture("e2e_users.txt"));
            run.Start(ChooseAnn, size);
            ASSERT_NE(run.ShownResults(), nullptr);
            way.close(run.Main());
            EXPECT_FALSE(run.Main().isVisible());
            EXPECT_EQ(run.ShownResults(), nullptr);
            // No shown window is left that would keep the program running (the journey under
            // a real window system sees the process end).
            for (QWidget* w : QApplication::topLevelWidgets()) {
                EXPECT_FALSE(w->isVisible() && w->testAttribute(Qt::WA_QuitOnClose))
                    << w->objectName().toStdString();
            }
        }
    }
}

// Tab moves the focus to the next control that takes it, as the learner does.
void TabTo(MainWindow& m, QWidget* target) {
    m.activateWindow();
    for (int i = 0; i < 10 && m.focusWidget() != target; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &m,
                        Qt::Key_Tab);
    }
    ASSERT_EQ(m.focusWidget(), target);
}

TEST(MainWindow, EnterPressesTheFocusedButtonAndElsewhereChosen) {
    for (const QSize size : {Sizes[0], Sizes[1]}) {
        SCOPED_TRACE(SizeName(size));
        ProgramRun run;
        run.Prepare("e2e_course.txt");
        run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Kate"); }, size);
        MainWindow& m = run.Main();
        auto back = [](ExerciseWindow& f) { Click(f.backButton); };
        // A key goes where the focus is, as in the running program.
        auto press = [&m](Qt::Key key) {
            QTest::keyClick(m.focusWidget() != nullptr ? m.focusWidget() : &m, key);
        };

        // Right after start-up Enter opens the chosen exercise; back from it, again.
        run.Choose(back, [&press] { press(Qt::Key_Return); });
        run.Choose(back, [&press] { press(Qt::Key_Return); });
        // CHOSEN focused by Tab: Enter opens the exercise.
        TabTo(m, m.chosenButton);
        run.Choose(back, [&press] { press(Qt::Key_Return); });
        // The spin box focused by a click, or no control focused: Enter is CHOSEN.
        ClickArrow(m.exerciseBox, true);
        ASSERT_EQ(m.focusWidget(), m.exerciseBox);
        run.Choose(back, [&press] { press(Qt::Key_Enter); });
        EXPECT_EQ(m.chosen.CurrentExercise, 2);
        m.setFocus();
        run.Choose(back, [&m] { QTest::keyClick(&m, Qt::Key_Return); });

        // EXIT focused: Enter ends the program and opens nothing.
        TabTo(m, m.exitButton);
        press(Qt::Key_Return);
        test::HandlePending();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(run.Exercise().isVisible());
        EXPECT_FALSE(m.isVisible());
        EXPECT_TRUE(test::RecordedErrors().empty());
    }
}

void Wheel(QWidget* w, int angle, Qt::KeyboardModifiers modifiers) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

TEST(MainWindow, SpinBoxesStepByOneOnEveryKeyAndWheelStep) {
    for (const QSize size : {Sizes[0], Sizes[2]}) {
        SCOPED_TRACE(SizeName(size));
        ProgramRun run;
        run.Prepare("e2e_course.txt");
        run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Kate"); }, size);
        SpinBox* block = run.Main().blockBox;
        ASSERT_EQ(block->MaxValue(), 4);
        struct Step {
            const char* what;
            std::function<void()> act;
            int expected;
        };
        const Step steps[] = {
            {"PageUp", [block] { QTest::keyClick(block, Qt::Key_PageUp); }, 2},
            {"Ctrl+wheel up", [block] { Wheel(block, 120, Qt::ControlModifier); }, 3},
            {"wheel up", [block] { Wheel(block, 120, Qt::NoModifier); }, 4},
            {"PageDown", [block] { QTest::keyClick(block, Qt::Key_PageDown); }, 3},
            {"half a notch", [block] { Wheel(block, -60, Qt::ControlModifier); }, 3},
            {"the other half", [block] { Wheel(block, -60, Qt::ControlModifier); }, 2},
            {"Ctrl+PageDown", [block] { QTest::keyClick(block, Qt::Key_PageDown, Qt::ControlModifier); }, 1},
            {"PageDown at the minimum", [block] { QTest::keyClick(block, Qt::Key_PageDown); }, 1},
        };
        Click(block);
        for (const Step& s : steps) {
            s.act();
            EXPECT_EQ(block->Value(), s.expected) << s.what;
            EXPECT_EQ(run.Main().chosen.CurrentBlock, s.expected) << s.what;
        }
    }
}

// The control that has the keyboard focus: a spin box's own number field counts as the box.
QWidget* FocusedControl(MainWindow& m) {
    QWidget* w = m.focusWidget();
    if (w != nullptr && qobject_cast<QLineEdit*>(w) != nullptr &&
        dynamic_cast<SpinBox*>(w->parentWidget()) != nullptr) {
        return w->parentWidget();
    }
    return w;
}

// What assistive technology reads of a spin box: its role, its name and its value.
struct SpinBoxReading {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString value;
    int current = -1;
};

SpinBoxReading ReadSpinBox(SpinBox* s) {
    SpinBoxReading r;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(s);
    if (a == nullptr) {
        return r;
    }
    r.role = a->role();
    r.name = a->text(QAccessible::Name);
    r.value = a->text(QAccessible::Value);
    if (QAccessibleValueInterface* v = a->valueInterface()) {
        r.current = v->currentValue().toInt();
    }
    return r;
}

TEST(MainWindow, TheChooserIsWorkedByKeysAlone) {
    for (const QSize size : {Sizes[0], Sizes[2]}) {
        SCOPED_TRACE(SizeName(size));
        ProgramRun run;
        run.Prepare("e2e_course.txt");
        run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Kate"); }, size);
        MainWindow& m = run.Main();
        SpinBox* block = m.blockBox;
        SpinBox* exercise = m.exerciseBox;
        // Every key goes where the focus is, as in the running program.
        auto press = [&m](int key, Qt::KeyboardModifiers modifiers = {}) {
            QWidget* w = m.focusWidget() != nullptr ? m.focusWidget() : &m;
            QTest::keyClick(w, static_cast<Qt::Key>(key), modifiers);
        };
        ASSERT_EQ(FocusedControl(m), m.chosenButton) << "CHOSEN holds the keyboard at start";

        // Tab goes CHOSEN, EXIT, the block box, the exercise box and round again; Shift+Tab
        // back the same way.
        const std::vector<QWidget*> order{m.exitButton, block, exercise, m.chosenButton};
        for (QWidget* next : order) {
            press(Qt::Key_Tab);
            EXPECT_EQ(FocusedControl(m), next) << next->objectName().toStdString();
        }
        for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(FocusedControl(m), *it) << (*it)->objectName().toStdString();
        }
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(FocusedControl(m), m.chosenButton);

        // The block box: Up and Down step as for a learner who clicked it; a typed digit
        // changes nothing, as after a click.
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(FocusedControl(m), block);
        EXPECT_EQ(ReadSpinBox(block).role, QAccessible::SpinBox);
        EXPECT_EQ(ReadSpinBox(block).name, "block");
        EXPECT_EQ(ReadSpinBox(block).value, "1");
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        EXPECT_EQ(block->Value(), 3);
        press(Qt::Key_Down);
        EXPECT_EQ(m.chosen.CurrentBlock, 2);
        press(Qt::Key_3);
        EXPECT_EQ(m.chosen.CurrentBlock, 2);
        EXPECT_EQ(ReadSpinBox(block).value, "2");
        EXPECT_EQ(ReadSpinBox(block).current, 2);
        press(Qt::Key_Down);

        // The exercise box of block 1, then Enter: exercise 2 of block 1 opens.
        press(Qt::Key_Tab);
        ASSERT_EQ(FocusedControl(m), exercise);
        press(Qt::Key_Up);
        EXPECT_EQ(m.chosen.CurrentExercise, 2);
        const SpinBoxReading read = ReadSpinBox(exercise);
        EXPECT_EQ(read.role, QAccessible::SpinBox);
        EXPECT_EQ(read.name, "exercise");
        EXPECT_EQ(read.value, "2");
        EXPECT_EQ(read.current, 2);
        int type = 0;
        run.Choose(
            [&type](ExerciseWindow& f) {
                type = f.St().ExerciseType;
                QTest::keyClick(f.focusWidget() != nullptr ? f.focusWidget() : &f, Qt::Key_Escape);
            },
            [&press] { press(Qt::Key_Return); });
        EXPECT_EQ(type, 5);
        EXPECT_EQ(m.chosen.CurrentBlock, 1);
        EXPECT_EQ(m.chosen.CurrentExercise, 2);
        EXPECT_TRUE(test::RecordedErrors().empty());
    }
}

TEST(MainWindow, ChosenWithARequiredFileMissingOpensNothing) {
    for (const QSize size : {Sizes[0], Sizes[1], Sizes[2]}) {
        SCOPED_TRACE(SizeName(size));
        ProgramRun run;
        run.Prepare("e2e_course.txt", false);
        run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Eve"); }, size);
        MainWindow& m = run.Main();
        ASSERT_TRUE(m.emergencyPanel->Visible());
        Click(m.chosenButton);
        QTest::keyClick(&m, Qt::Key_Return);
        test::HandlePending();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(run.Exercise().isVisible());
        EXPECT_TRUE(m.emergencyPanel->Visible());
        EXPECT_EQ(m.missingFilesLabel->Caption(), "bivbx11.dll");
        EXPECT_TRUE(test::RecordedErrors().empty());
    }
}

} // namespace
} // namespace quental
