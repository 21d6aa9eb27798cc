// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the whole program in the test process: a data directory with a fixture course made the
// current directory, the three windows created as at start, the main window shown, and the
// modal windows (users dialog, exercise window) answered with real keys, clicks and drags.
#include "app/main_window.h"
#include "app/program_state.h"
#include "results/results_window.h"
#include "exercise/exercise_state.h"
#include "platform/files.h"
#include "test_support.h"
#include "users/users_dialog.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quental::test {

// The lines of a fixture file of tests/data, whole.
inline std::vector<std::string> Fixture(const std::string& name) {
    return ReadAllLines(std::string(QUENTAL_TEST_DATA) + "/" + name, false);
}

// Bytes of Lines as the program writes a text file: every line ended by CR LF.
inline std::string FileBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) {
        bytes += l + "\r\n";
    }
    return bytes;
}

// Replaces the text of a box as the learner does: select all, delete, type.
inline void Retype(QWidget* box, const std::string& text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QString::fromStdString(text));
}

inline void PressEnter(QWidget* box) {
    QTest::keyClick(box, Qt::Key_Return);
}

// Types Text over the answer box and gives it with Enter.
inline void Answer(ExerciseWindow& f, const std::string& text) {
    Retype(f.answerBox, text);
    PressEnter(f.answerBox);
}

inline void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}

// Presses on the panel, moves the mouse to Point of Target and releases it there; the moves and
// the release go to the panel, which holds the mouse while the button is down.
inline void DragPanel(Panel* panel, QWidget* target, QPoint point) {
    const QPoint global = target->mapToGlobal(point);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(panel, panel->mapFromGlobal(global - QPoint(20, 10)));
    QTest::mouseMove(panel, panel->mapFromGlobal(global));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->mapFromGlobal(global));
}

// The word panel showing Caption, or null.
inline Panel* PanelCaptioned(const std::string& caption) {
    for (int i = 1; i <= MaxWordPanels; ++i) {
        if (Controls().wordPanel[i] && Controls().wordPanel[i]->Caption() == caption) {
            return Controls().wordPanel[i];
        }
    }
    return nullptr;
}

// Record labels on the exercise window: how many items have a record line.
inline int RecordLines() {
    int n = 0;
    for (int i = 1; i <= MaxItems; ++i) {
        n += Controls().numberLabel[i] ? 1 : 0;
    }
    return n;
}

// One run of the program in a fresh data directory. The directory gets the course, the library
// file and (when given) the users file before Start(); everything is undone on destruction.
class ProgramRun {
  public:
    ProgramRun() : oldDir_(std::filesystem::current_path()) {
        RecordedErrors().clear();
        SetFileFaultHook({});
    }
    ~ProgramRun() {
        SetFileFaultHook({});
        delete main_; // and the windows it made
        std::filesystem::current_path(oldDir_);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const TempDir& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_.Path() + name; }

    // The data directory: the course (a fixture of tests/data), the library file unless told
    // otherwise, and the users file when given.
    void Prepare(const std::string& courseFixture, bool withLibrary = true,
                 std::optional<std::vector<std::string>> users = std::nullopt) {
        dir_.WriteRaw("quental.txt", FileBytes(Fixture(courseFixture)));
        if (withLibrary) {
            dir_.WriteRaw("bivbx11.dll", "");
        }
        if (users) {
            dir_.WriteRaw("qu_users.txt", FileBytes(*users));
        }
    }

    std::string UsersBytes() const { return dir_.ReadRaw("qu_users.txt"); }
    std::vector<std::string> UsersLines() const { return dir_.ReadLines("qu_users.txt"); }

    // Starts the program as at start-up: the windows created, the main window shown at Size
    // (1024 x 700 unless told); Answer runs on the users dialog as soon as it has listed the
    // users. Gives when the start-up sequence has ended (EXIT shown).
    void Start(const std::function<void(UsersDialog&)>& answer, QSize size = {1024, 700}) {
        std::filesystem::current_path(dir_.Path());
        main_ = new MainWindow(program_);
        if (windowSystem_) {
            main_->SetWindowSystem(*windowSystem_);
        }
        WhenModalShown([answer](QWidget* w) {
            auto* dialog = dynamic_cast<UsersDialog*>(w);
            ASSERT_NE(dialog, nullptr) << w->objectName().toStdString();
            // The rows are listed by the dialog's activation, just after it shows.
            ASSERT_TRUE(WaitFor([dialog] { return dialog->UsersListed(); }));
            answer(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the users dialog is still open";
                dialog->reject();
            }
        });
        Main().resize(size);
        Main().show();
        // The chooser's counts come from another thread: waited for too.
        ASSERT_TRUE(WaitFor([this] {
            return Main().exitButton != nullptr && Main().exitButton->Visible() &&
                   !Main().Counting();
        }));
    }

    // The rules of another window system than the one the tests run on, from the start on.
    void UseWindowSystem(const WindowSystem& system) { windowSystem_ = system; }

    MainWindow& Main() const { return *main_; }
    ExerciseWindow& Exercise() const { return main_->EnsureExerciseWindow(); }

    // Presses CHOSEN (or does Press); Work runs on the exercise window once it has laid its
    // exercise out (or its message for an invalid choice) and must close it. Gives when the
    // window has closed.
    void Choose(const std::function<void(ExerciseWindow&)>& work,
                const std::function<void()>& press = {}) {
        bool ran = false;
        WhenModalShown([this, work, &ran](QWidget* w) {
            ran = true;
            if (w != Main().ExistingExerciseWindow()) {
                ADD_FAILURE() << "a window other than the exercise window came up: "
                              << w->objectName().toStdString();
                w->close(); // the handler that opened it goes on
                return;
            }
            ExerciseWindow& f = Exercise();
            // Mouse gestures map points through the screen: the window stands at its maximized
            // place (the screen's available area) before the first one, so that press and
            // release see the same window position; the exercise is laid out for it.
            if (!WaitFor([&f] {
                    return f.ExerciseOnScreen() && f.isMaximized() && f.screen() != nullptr &&
                           f.frameGeometry() == f.screen()->availableGeometry();
                })) {
                ADD_FAILURE() << "the exercise was not laid out in the maximized window";
                f.close();
                return;
            }
            work(f);
            if (f.isVisible()) {
                ADD_FAILURE() << "the exercise window is still open";
                f.close();
            }
        });
        if (press) {
            press();
        } else {
            Click(Main().chosenButton);
        }
        EXPECT_TRUE(ran);
    }

    // Types a new learner's name in the users dialog and starts exercising.
    static void NewLearner(UsersDialog& d, const std::string& name) {
        QTest::keyClicks(d.nameBox, QString::fromStdString(name));
        PressEnter(d.nameBox);
        EXPECT_TRUE(d.startButton->Visible());
        Click(d.startButton);
    }

    // Presses "That's me!" on the row of Name; Name must be listed.
    static Button* RowButton(UsersDialog& d, const std::string& name, bool thatsMe) {
        for (int i = 1; i <= d.userCount && i <= MaxUserRows; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (d.userPanels[k] != nullptr && d.userPanels[k]->Caption() == name) {
                return thatsMe ? d.thatsMeButtons[k] : d.eraseButtons[k];
            }
        }
        ADD_FAILURE() << name << " is not listed";
        return nullptr;
    }

    // The main window's results window, or null.
    ResultsWindow* ShownResults() const { return main_->Results().Window(); }
    // The text the results window shows, or "" when there is none.
    std::string ResultsText() const {
        return ShownResults() != nullptr ? ShownResults()->ShownText() : std::string();
    }

  private:
    ProgramState program_; // the run's program state, which the main window is lent
    TempDir dir_;
    std::filesystem::path oldDir_;
    MainWindow* main_ = nullptr; // the program's main window, made by Start
    std::optional<WindowSystem> windowSystem_;
};

} // namespace quental::test
