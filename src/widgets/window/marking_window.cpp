// SPDX-License-Identifier: GPL-3.0-or-later
// The end of an exercise on the exercise window: the grade shown, the mark recorded for the
// learner and, for a completed block, its riddle in the results window.
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "exercise/presentation_layout.h"
#include "platform/numbers.h"
#include "session/exercise_session.h"
#include "users/marking.h"
#include "window/exercise_controls.h"
#include "platform/announcer.h"
#include "platform/qt_text.h"
#include "window/exercise_window.h"

#include <algorithm>

namespace quental {

void ExerciseWindow::ShowResult() {
    ExerciseState& st = St();
    ExerciseControls& c = Controls();

    promptBox->SetVisible(false);
    answerBox->SetVisible(false);
    if (st.ExerciseType == 4) {
        for (int i = MinSubField; i <= st.SubCount && i <= MaxSubField; ++i) {
            if (c.fieldBox[i]) {
                c.fieldBox[i]->SetVisible(false);
            }
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{memo, arrowLabel, hintButton, wrongLabel,
                                                      noteLabel, checkButton, nest}) {
        w->hide();
    }

    const Grade grade = session_->Finish();
    resultLabel->SetCaption(grade.caption);
    if (grade.redo) {
        redoButton->SetVisible(true);
        backButton->SetVisible(false);
    }
    // The result and the button to press next stand where the screen was set up, or below the
    // last record line when the record reaches down to them. The result stands above the
    // redo button, leaving the whole of it to the pointer.
    int resultTop = resultDesignTop_;
    if (grade.redo) {
        resultTop = redoDesignTop_ - resultLabel->Height();
    }
    const int buttonTop = grade.redo ? redoDesignTop_ : backDesignTop_;
    const int shift = EndRowShift(std::min(resultTop, buttonTop), st.LayoutY);
    backButton->SetTop(backDesignTop_ + shift);
    redoButton->SetTop(redoDesignTop_ + shift);
    resultLabel->SetTop(resultTop + shift);

    resultLabel->SetVisible(true);
    resultLabel->SetLeft(Round((W() - resultLabel->Width()) / 2.0));
    resultLabel->raise();
    if (shift > 0) {
        // Below the view: the view moves down to them.
        const int bottom = std::max(resultLabel->Bottom(), NextButton()->y() + NextButton()->height());
        ScrollTo(std::max(0, bottom + EndRowGap - ViewHeight()));
    }
    // The keys go to the button the learner presses next, which tells a screen reader the
    // grade and the mark.
    Describe(NextButton(), ToUnicode(grade.caption) + QStringLiteral(", your mark ") +
                               QChar::fromLatin1(grade.mark));
    NextButton()->setFocus(Qt::OtherFocusReason);

    RecordMark(grade.mark);
}

void ExerciseWindow::PlaceEndRow(int contentBottom) {
    backButton->SetTop(backDesignTop_ + EndRowShift(backDesignTop_, contentBottom));
}

void ExerciseWindow::RecordMark(char mark) {
    // The users file is written before any riddle is shown: a failure raises its error here
    // and the file keeps every mark it held.
    const ProgramState& program = program_;
    for (const std::string& line :
         session_->RecordResult(program.UsersPlace(), program.UserHeader, mark)) {
        if (OnResultsLine) {
            OnResultsLine(line);
        }
    }
}

} // namespace quental
