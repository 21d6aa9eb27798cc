// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: start-up sequence, the emergency panel for missing files, and the
// block and exercise chooser.
#include "app/program_state.h"
#include "exercise/course_counts.h"
#include "exercise/exercise_state.h"
#include "platform/background_job.h"
#include "platform/controls.h"
#include "platform/window_platform.h"
#include "results/results_window.h"
#include "users/users_dialog.h"
#include "platform/help_window.h"
#include "window/exercise_window.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

namespace quental {

// Base font size in points for a main window of the given width.
int BaseFontSizeForWidth(int width);

// The list of missing required files as the emergency panel shows it ("" when none).
std::string MissingFiles(const std::string& dataDir, const std::string& first,
                         const std::string& second);

class MainWindow : public QWidget {
public:
    // Program: the run's program state, which the main window decides the data directory and
    // the font size of and lends to the windows it makes; it outlives the window.
    explicit MainWindow(ProgramState& program);
    ~MainWindow() override;

    const ProgramState& Program() const { return program_; }
    // The "BLOCK RESULTS" window this window stands under.
    BlockResults& Results() { return results_; }
    // What the window system lets the program do with its windows: read from the platform the
    // program runs on; a test gives that of another platform.
    void SetWindowSystem(const WindowSystem& system) {
        windowSystem_ = system;
        results_.SetWindowSystem(system);
    }

    // The exercise window, made when the first exercise opens; it lives as long as this window.
    ExerciseWindow& EnsureExerciseWindow();
    // The exercise window made so far, or null.
    ExerciseWindow* ExistingExerciseWindow() const { return exerciseWindow_; }
    // Opens exercises in Window instead (not owned; tests).
    void UseExerciseWindow(ExerciseWindow* window) { exerciseWindow_ = window; }

    // The users dialog of the start while it is open; null before and after.
    UsersDialog* ShownUsersDialog() const { return usersDialog_.data(); }

    // F1 in any of the program's windows: the help for the window From, a dependant of it.
    void ShowHelp(QWidget* from);
    // The help window while it is open, or null.
    HelpWindow* ShownHelp() const { return help_.data(); }

    // Start-up sequence; runs on the first showing only: the users dialog as soon as the
    // window is on screen, then the chooser once the dialog has closed and the window has its
    // granted size.
    void OnActivate();
    void ShowChooser();
    // The size the window is laid out for: the granted size, or while the window manager has
    // still to grant the maximized size, the screen's available size it will get.
    QSize LayoutSize() const;
    void OnExit();
    void LayoutMainWindow();
    void CheckRequiredFiles(const std::string& first, const std::string& second);
    void ShowEmergencyPanel(const std::string& missing);

    // Chooser.
    void StartChooser();
    // Places the boxes with their labels and sets the marks report's place, for the window's
    // size now.
    void PlaceChooserBoxes();
    // Lays the shown chooser out again for the window's size now, the keys left where they
    // are: a window maximized only after the chooser was laid out (a window manager slower
    // than the wait for it) gets the layout and font of its final size.
    void ScheduleRelayout();
    void RelayoutChooser();
    // Places a spin box with its number label N and caption C; the first stands left.
    void PlaceSpinBox(SpinBox* s, Label* n, Label* c, bool first);
    // Counts the course's blocks and the exercises of each away from the window's thread: the
    // boxes are disabled and the cursor over the window busy until the counts are shown. The
    // window meanwhile draws itself, and EXIT and CHOSEN work.
    void CountCourse();
    // Whether the course is being counted.
    bool Counting() const { return countJob_.Running(); }
    // The exercises of the current block, from the counts of the file as it was last read; a
    // file changed since is counted again first.
    void CountExercises();
    void ShowExerciseCount(int count);
    void OnBlockChange();
    void OnExerciseChange();
    void OnChosen();

    int W() const { return width(); }
    int H() const { return height(); }

    Label* titleLabel;
    Label* blockNumberSign;
    Label* exerciseNumberSign;
    Label* blockLabel;
    Label* exerciseLabel;
    Panel* emergencyPanel;
    Label* missingTitleLabel;
    Label* missingFilesLabel;
    Label* pressExitLabel;
    Label* missingFolderLabel; // "in" and the folder looked in
    // Made when the chooser is first laid out (or when the sequence fails before it).
    Button* exitButton = nullptr;
    Button* chosenButton = nullptr;
    SpinBox* blockBox = nullptr;
    SpinBox* exerciseBox = nullptr;

    int blockCount = 0;
    int exerciseCount = 0;
    // The exercise chosen, handed to the exercise window when it opens.
    ExerciseChoice chosen;
    bool Activated() const { return activated_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // F1, wherever the keys are in the program.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ProgramState& program_;
    WindowSystem windowSystem_ = CurrentWindowSystem();
    BlockResults results_{this};
    // The course's counts, read once for each state of the file.
    ChooserCounts counts_;
    BackgroundJob countJob_;
    // Shows the counts of a course just counted.
    void ShowCounts(CountedCourse& counted);
    // Ends the wait for the maximized size (or Anyway): fits the users dialog to it, and
    // lays the chooser out when the dialog has closed.
    void StartWhenSized(bool anyway);
    // Runs the start-up sequence's first part once, in the event-loop turn after the showing.
    void StartUsersDialog();
    // EXIT, CHOSEN and the two spin boxes, hidden; once.
    void CreateChooserControls();
    // The window's font at the pixel size of BaseFontSize points.
    void SetFontForBase(int baseFontSize);
    bool activated_ = false;
    bool waitingForSize_ = false;
    QPointer<HelpWindow> help_;
    bool usersStarted_ = false;
    bool usersDone_ = false; // the users dialog of the start has closed
    bool chooserShown_ = false;
    QSize laidOutSize_; // the size the chooser was laid out for
    bool relayoutPending_ = false;
    QSize expectedSize_;
    QPointer<UsersDialog> usersDialog_; // made for its one showing at start-up
    std::unique_ptr<ExerciseWindow> ownExerciseWindow_;
    ExerciseWindow* exerciseWindow_ = nullptr;
};

} // namespace quental
