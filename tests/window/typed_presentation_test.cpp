// SPDX-License-Identifier: GPL-3.0-or-later
// Items laid out one below the other in the exercise window: the record rows push LayoutY
// down, a "~" item moves the heading, a long answer drops to the next record line.
#include "typed_window.h"

#include "platform/numbers.h"

namespace quental::test {
namespace {

using TypedLayout = TypedWindow;

TEST_F(TypedLayout, EachRecordRowPushesTheNextItemDown) {
    Open(2);
    const int start = State().LayoutY;
    EXPECT_EQ(F().promptBox->Text(), "go");
    EXPECT_EQ(F().promptBox->Top(), start + Round(F().promptBox->Height() / 2.0));
    EXPECT_EQ(F().focusWidget(), F().answerBox);

    Answer("went");
    const Label* number1 = Controls().numberLabel[1];
    const Label* answer1 = Controls().answerLabel[1];
    ASSERT_NE(answer1, nullptr);
    EXPECT_EQ(number1->Top(), start);
    EXPECT_EQ(number1->Left(), Round(F().W() / 50.0));
    EXPECT_EQ(Controls().promptLabel[1]->Left(), number1->Right());
    EXPECT_EQ(answer1->Left(), Controls().promptLabel[1]->Right());
    EXPECT_EQ(answer1->FontSize(), program_.BaseFontSize - 1);
    const int afterFirst = answer1->Bottom();
    EXPECT_GT(afterFirst, start);

    // Item 2 carries "~": the heading moves 12 pixels below the first row and shows the
    // marker's text, and the item follows below it.
    EXPECT_EQ(F().titleLabel->Caption(), "Irregular verbs, part two");
    EXPECT_EQ(F().titleLabel->Top(), afterFirst + 12);
    EXPECT_EQ(F().titleLabel->Left(), Round(F().W() / 40.0));
    EXPECT_EQ(State().LayoutY, F().titleLabel->Bottom());
    EXPECT_EQ(F().promptBox->Text(), "see");
    EXPECT_EQ(F().promptBox->Top(),
              F().titleLabel->Bottom() + Round(F().promptBox->Height() / 2.0));

    Answer("saw");
    EXPECT_EQ(Controls().numberLabel[2]->Top(), F().titleLabel->Bottom());
    EXPECT_EQ(State().LayoutY, Controls().answerLabel[2]->Bottom());
    EXPECT_GT(State().LayoutY, F().titleLabel->Bottom());
    EXPECT_EQ(F().promptBox->Text(), "take");
    EXPECT_EQ(F().promptBox->Top(), State().LayoutY + Round(F().promptBox->Height() / 2.0));
}

TEST_F(TypedLayout, LongAnswerDropsToTheNextRecordLineAndWraps) {
    Open(3);
    // The long prompt leaves no room on one row: the answer box goes below the prompt box.
    EXPECT_EQ(F().answerBox->Top(), F().promptBox->Bottom());
    EXPECT_LE(F().hintButton->Right(), F().W());
    ClickHint();
    Enter(F().answerBox);
    ASSERT_EQ(State().CurrentItem, 2);
    const Label* prompt = Controls().promptLabel[1];
    const Label* answer = Controls().answerLabel[1];
    EXPECT_EQ(answer->Top(), prompt->Top() + answer->fontMetrics().height());
    EXPECT_EQ(answer->Left(), 2 * F().arrowLabel->Width());
    EXPECT_EQ(answer->Width(), F().W() - answer->Left() - 25);
    EXPECT_GE(answer->Height(), 2 * answer->fontMetrics().height()); // wrapped
    EXPECT_EQ(answer->FontColour(), HintColour);
    EXPECT_EQ(State().LayoutY, answer->Bottom());
}

// Markers without their closing character, an answer without stars, an empty prompt and a
// prompt that fills the whole line.
TEST_F(TypedLayout, OddItemsAreShownAndCheckedWithoutHarm) {
    Open(9);
    EXPECT_EQ(F().promptBox->Text(), "");
    EXPECT_EQ(F().answerBox->Text(), "half");
    Answer("Answer without stars!");
    ASSERT_EQ(State().CurrentItem, 2);
    EXPECT_EQ(Controls().answerLabel[1]->Caption(), "answer without stars");
    EXPECT_EQ(Controls().promptLabel[1]->Caption(), " --> ");

    // The long prompt: the answer box goes below the prompt box, both inside the window.
    EXPECT_EQ(F().promptBox->Text().size(), 230u);
    EXPECT_EQ(F().answerBox->Top(), F().promptBox->Bottom());
    EXPECT_LE(F().promptBox->Right(), F().W());
    EXPECT_LE(F().answerBox->Right(), F().W());
    EXPECT_TRUE(F().noteLabel->Visible());
    EXPECT_EQ(F().noteLabel->Caption(), "note");
    // The note and HINT follow the answer box inside the window; the box gave up the room.
    EXPECT_EQ(F().noteLabel->Left(), F().answerBox->Right() + 3);
    EXPECT_EQ(F().hintButton->Left(), F().noteLabel->Right() + 4);
    EXPECT_LE(F().hintButton->Right(), Round(F().W() / 40.0 * 39));
    ClickHint();
    EXPECT_EQ(F().answerBox->Text(), "ok");
}

} // namespace
} // namespace quental::test
