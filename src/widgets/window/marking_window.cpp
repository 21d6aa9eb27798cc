// The end of an exercise on the exercise window: the grade shown, the mark recorded for the
// learner and, for a completed block, its riddle in the results window.
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "platform/numbers.h"
#include "session/exercise_session.h"
#include "users/marking.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"

namespace quental {

void ExerciseWindow::ShowResult() {
    ExerciseState& st = St();
    ExerciseControls& c = Controls();

    Edit1->SetVisible(false);
    Edit2->SetVisible(false);
    if (st.ExerciseType == 4) {
        for (int i = MinSubField; i <= st.SubCount && i <= MaxSubField; ++i) {
            if (c.SubEdit[i]) {
                c.SubEdit[i]->SetVisible(false);
            }
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Memo1, Label4, HintButton, NoLabel, ExtraInfo,
                                                      CheckButton, NestPanel}) {
        w->hide();
    }

    const Grade grade = session_->Finish();
    MarkLabel->SetCaption(grade.caption);
    if (grade.redo) {
        MarkButton->SetVisible(true);
        Button1->SetVisible(false);
    }
    if (grade.caption == DoItYourselfCaption) {
        MarkLabel->SetTop(MarkButton->Top() - MarkLabel->Height());
    }

    MarkLabel->SetVisible(true);
    MarkLabel->SetLeft(Round((W() - MarkLabel->Width()) / 2.0));
    MarkLabel->raise();
    // The keys go to the button the learner presses next.
    NextButton()->setFocus(Qt::OtherFocusReason);

    RecordMark(grade.mark);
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
