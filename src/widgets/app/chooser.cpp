// SPDX-License-Identifier: GPL-3.0-or-later
// The block and exercise chooser of the main window.
#include "app/main_window.h"
#include "app/program_state.h"
#include "exercise/course_buffer.h"
#include "results/results_window.h"
#include "exercise/course_counts.h"
#include "exercise/exercise_state.h"
#include "platform/files.h"
#include "platform/application.h"
#include "platform/numbers.h"
#include "session/exercise_session.h"
#include "window/exercise_window.h"

#include <QScreen>

namespace quental {

void MainWindow::StartChooser() {
    chosen.CurrentBlock = 1;
    chosen.CurrentExercise = 1;
    chosen.ExerciseFileName = program_.ExerciseFile();
    PlaceChooserBoxes();
    CountCourse();
    results_.WriteMarksReport(program_, 1);
}

void MainWindow::PlaceChooserBoxes() {
    PlaceSpinBox(blockBox, blockNumberSign, blockLabel, true);
    PlaceSpinBox(exerciseBox, exerciseNumberSign, exerciseLabel, false);
    const int width = Round(W() / 3.0);
    const int height = exitButton->Top() - blockBox->Top() - blockBox->Height() - 1;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    results_.SetPlace(origin.x() + Round((W() - width) / 2.0),
                          origin.y() + blockBox->Top() + 2 * blockBox->Height() + 1, width,
                          height);
    // The marks report leaves CHOSEN, and if it can the boxes and EXIT, in sight.
    results_.KeepClear({chosenButton, blockBox, exerciseBox, exitButton});
    laidOutSize_ = size();
}

void MainWindow::PlaceSpinBox(SpinBox* s, Label* n, Label* c, bool first) {
    c->SetVisible(true);
    n->SetVisible(true);
    s->SetVisible(true);
    const int base = program_.BaseFontSize;
    s->SetFontSize(3 * base);
    s->SetFontColour({255, 0, 128});
    // Twice its design width, or what the largest block or exercise number needs in the style.
    s->SetWidth(std::max(2 * s->Width(), s->WidthForDigits(static_cast<int>(IntToStr(MaxCourseNumber).size()))));
    n->CopyFontOf(*s);
    n->AdjustToCaption();
    if (first) {
        s->SetLeft(Round(W() / 2.0 - (n->Width() + 1.5 * s->Width())));
    } else {
        s->SetLeft(Round(n->Width() + 0.5 * s->Width() + W() / 2.0));
    }
    s->SetTop(Round(H() / 10.0 * 2 + titleLabel->Height()));
    n->SetTop(s->Top());
    n->SetLeft(s->Left() - n->Width() - 3);
    c->SetFontColour(s->FontColour());
    c->SetTop(s->Top() - c->Height() - 1);
    c->SetLeft(Round(s->Left() + (s->Width() - c->Width()) / 2.0));
}

void MainWindow::CountCourse() {
    blockBox->SetEnabled(false);
    exerciseBox->SetEnabled(false);
    setCursor(Qt::BusyCursor);
    const std::string path = chosen.ExerciseFileName;
    countJob_.Start<CountedCourse>(
        [path](const std::stop_token& stop) { return ChooserCounts::Count(path, stop); },
        [this](CountedCourse& counted) { ShowCounts(counted); }, [this] { unsetCursor(); });
}

void MainWindow::ShowCounts(CountedCourse& counted) {
    counts_.Accept(std::move(counted));
    blockCount = counts_.Blocks();
    blockBox->SetMaxValue(blockCount);
    // With one block, minimum and maximum are equal and nothing would bound a step past it.
    blockBox->SetEnabled(blockCount != 1);
    chosen.CurrentBlock = blockBox->Value();
    CountExercises();
}

void MainWindow::CountExercises() {
    if (countJob_.Running()) {
        return; // the count under way shows them
    }
    if (!counts_.Current(chosen.ExerciseFileName)) {
        CountCourse();
        return;
    }
    ShowExerciseCount(counts_.Exercises(chosen.ExerciseFileName, chosen.CurrentBlock));
}

void MainWindow::ShowExerciseCount(int count) {
    exerciseCount = count;
    exerciseBox->SetMaxValue(exerciseCount);
    exerciseBox->SetEnabled(exerciseCount != 1);
    // Coming from a block without exercises (maximum 0), the box bounded 1 down to 0; now
    // that the new block's maximum is set, the exercise goes back to 1 as it should.
    if (exerciseBox->Value() != 1 && exerciseCount >= 1) {
        exerciseBox->SetValue(1);
    }
}

void MainWindow::OnBlockChange() {
    chosen.CurrentBlock = blockBox->Value();
    exerciseBox->SetValue(1);
    CountExercises();
    results_.WriteMarksReport(program_, chosen.CurrentBlock);
}

void MainWindow::OnExerciseChange() {
    chosen.CurrentExercise = exerciseBox->Value();
}

void MainWindow::OnChosen() {
    // With a required file missing there is no exercise to open: the emergency panel stays.
    if (emergencyPanel->Visible()) {
        return;
    }
    results_.Close();
    ExerciseWindow* exerciseWindow = &EnsureExerciseWindow();
    exerciseWindow->Session().Choose(chosen);
    // The main window steps aside while the exercise is worked and comes back when its window
    // closes; BACK takes the height of the main window's buttons. Where a minimized window may
    // stay in sight (a Wayland compositor need not minimize), it is hidden meanwhile.
    exerciseWindow->OnOpening = [this] {
        if (windowSystem_.minimizes) {
            showMinimized();
        } else {
            hide();
        }
    };
    // A riddle shown above the exercise window stands for the main window before that goes.
    exerciseWindow->OnClosed = [this] {
        showMaximized();
        results_.StandForMainWindow();
    };
    // A riddle leaves the button the learner presses next in sight (the redo button or BACK).
    exerciseWindow->OnResultsLine = [this, exerciseWindow](const std::string& line) {
        results_.KeepClear({exerciseWindow->NextButton()});
        results_.WriteLine(line);
    };
    exerciseWindow->backHeight = exitButton->Height();
    // The exercise window is shown maximized; it is given the size of the screen beforehand so
    // that its activation lays the exercise out for that size. The handler goes on when the
    // window closes.
    if (const QScreen* screen = this->screen()) {
        exerciseWindow->setGeometry(screen->availableGeometry());
    }
    exerciseWindow->setWindowState(exerciseWindow->windowState() | Qt::WindowMaximized);
    exerciseWindow->exec();
    // A riddle written at the end of the block stays in front of the restored main window.
    results_.KeepClear({chosenButton, blockBox, exerciseBox, exitButton});
    results_.KeepInFront();
}

} // namespace quental
