// SPDX-License-Identifier: GPL-3.0-or-later
// Type 6 on the exercise window: one section of text in the memo, to be rewritten.
#include "checking/answer_rules.h"
#include "exercise/course_format.h"
#include "exercise/exercise_state.h"
#include "exercise/presentation_layout.h"
#include "session/exercise_session.h"
#include "platform/announcer.h"
#include "platform/qt_text.h"
#include "window/exercise_window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quental {

namespace {

// Room kept below the memo when the window scrolls it into view.
constexpr int MemoScrollMargin = 10;

} // namespace

void ExerciseWindow::PresentSubExercise() {
    const ExerciseState& st = St();

    SubExerciseInput in;
    in.windowWidth = W();
    in.windowHeight = H();
    in.layoutY = st.LayoutY;
    in.memoLineHeight = memo->fontMetrics().lineSpacing();
    in.hintButton = {hintButton->Width(), hintButton->Height()};
    in.checkButton = {checkButton->Width(), checkButton->Height()};
    in.wrongLabelHeight = wrongLabel->Height();
    const SubExerciseLayout out = PresentSubExerciseLayout(in);

    memo->setGeometry(out.memo.left, out.memo.top, out.memo.width, out.memo.height);
    memo->SetFontColour(WindowText);
    memo->clear();

    // The prompts are filled in unwrapped; a continuation ("+") joins the line before it
    // without a space. A continuation with no line before it starts a line of its own.
    memo->SetWordWrap(false);
    memo->SetText(JoinMemoLines(session_->PresentSection()));
    memo->SetWordWrap(true);
    memo->SetVisible(true);
    Describe(memo, ToUnicode(titleLabel->Caption()));

    hintButton->setGeometry(out.hintButton.left, out.hintButton.top, out.hintButton.width,
                            out.hintButton.height);
    hintButton->SetVisible(true);
    checkButton->setGeometry(out.checkButton.left, out.checkButton.top, out.checkButton.width,
                             out.checkButton.height);
    checkButton->SetVisible(true);

    wrongLabel->SetVisible(false);
    wrongLabel->SetLeft(out.wrongLabelLeft);
    wrongLabel->SetTop(out.wrongLabelTop);
    PlaceEndRow(out.bottom);

    // Later sections stand below the record rows; the window scrolls so that the whole memo
    // and its buttons are in view.
    const int bottom = std::max(memo->Bottom(), checkButton->Bottom());
    ScrollTo(std::max(0, bottom + MemoScrollMargin - H()));
    memo->setFocus();
}

} // namespace quental
