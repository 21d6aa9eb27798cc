// SPDX-License-Identifier: GPL-3.0-or-later
// The sectioned rewriting exercise worked through the exercise window: text typed into the
// memo, HINT and "check" clicked, and what the learner sees afterwards.
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "platform/text.h"
#include "test_support.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <QTextCursor>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quental {
namespace {

// Exercises of memo_course.txt, block 1.
constexpr int HereAndThere = 1; // one section: SHE IS HERE / HE IS THERE
// Each number is the exercise number in block 1 that Open is given.
constexpr int TwoSections = 2;  // section 1 with a continuation, section 2 of one item
constexpr int TenSections = 3;  // ten sections of one item each: ONE ... TEN
constexpr int LongSentence = 4; // one item whose model answer has 210 characters
constexpr int LeadingPlus = 5;  // a section whose first item is marked as a continuation
constexpr int NoChangeSpan = 6; // an item whose extra text has no change span

// Binary mode keeps the fixture's line endings for the loader.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(QUENTAL_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test opens its own window through Open; TearDown closes it and fails the test if any error
// was recorded on the way.
class MemoWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.WriteRaw("quental.txt", ReadFixture("memo_course.txt"));
        program_.DataDir = dir_.Path();
        // A small base font keeps the text narrow enough that the typed lines of the test cases
        // fit the memo unwrapped.
        program_.BaseFontSize = 10;
        test::RecordedErrors().clear();
    }

    // Closing before reset lets the window's close handling run before it is destroyed; the first
    // recorded error, if any, is printed in the failure.
    void TearDown() override {
        if (form_) {
            form_->close();
        }
        form_.reset();
        EXPECT_TRUE(test::RecordedErrors().empty())
            << (test::RecordedErrors().empty() ? "" : test::RecordedErrors().front());
    }

    // Opens exercise Number of block 1 with the sections in file order.
    void Open(int number, int height = 700) {
        // A window already held is destroyed by this assignment without being closed; the test
        // that opens several windows closes and resets each one itself first.
        form_ = std::make_unique<ExerciseWindow>(program_);
        State().ExerciseFileName = dir_.Path() + "quental.txt";
        State().CurrentBlock = 1;
        State().CurrentExercise = number;
        // The size is set before show() because the layout is computed on activation;
        // SectionTenIsNeverTakenForSectionOne passes 400 for a low window.
        form_->resize(1024, height);
        // A local: it lives until Open returns, which is after the wait, so the whole opening read
        // happens under the pinned order.
        const test::PinnedRandom inFileOrder(std::vector<int>{});
        form_->show();
        // Waits for the exercise to be on screen rather than for a caption, since the memo and its
        // buttons are what the tests use next.
        ASSERT_TRUE(test::WaitFor([this] { return form_->ExerciseOnScreen(); }));
    }

    Memo* TheMemo() const { return form_->memo; }

    // Empties the memo and types Lines into it, Enter between them, as the learner would.
    void TypeLines(const std::vector<std::string>& lines) {
        // Ctrl+A then Delete empties the memo through the keyboard, so the memo's own key handling
        // runs just as it does for a learner.
        QTest::keyClick(TheMemo(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(TheMemo(), Qt::Key_Delete);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                // Return goes only between lines, so no empty line is left at the end; an empty
                // vector leaves the memo empty.
                QTest::keyClick(TheMemo(), Qt::Key_Return);
            }
            QTest::keyClicks(TheMemo(), QString::fromStdString(lines[i]));
        }
    }

    void ClickCheck() { QTest::mouseClick(form_->checkButton, Qt::LeftButton); }
    void ClickHint() { QTest::mouseClick(form_->hintButton, Qt::LeftButton); }

    // The line of the memo's text cursor.
    int CursorLine() const { return TheMemo()->textCursor().blockNumber(); }

    // The exercise state of the window's session.
    ExerciseState& State() { return form_->St(); }
    // The controls the window made at run time.
    ExerciseControls& Controls() { return form_->Controls(); }

    test::TempDir dir_;
    ProgramState program_; // what the window is given
    std::unique_ptr<ExerciseWindow> form_;
};

TEST_F(MemoWindow, ShowsTheSectionsPromptsBesideItsButtons) {
    Open(TwoSections);
    const ExerciseState& st = State();
    // Section 1's two prompts stand on one memo line: the continuation is appended to the line
    // before it.
    EXPECT_EQ(TheMemo()->Lines(), (std::vector<std::string>{"Ann was at home. She was tired."}))
        << "the continuation joins the line before it without a space";
    EXPECT_EQ(st.ItemCount, 2);
    // No item is recorded before the first section has been checked.
    EXPECT_EQ(st.CurrentItem, 0);
    EXPECT_TRUE(TheMemo()->WordWrap());
    EXPECT_EQ(form_->focusWidget(), TheMemo()) << "the learner types into the memo at once";
    EXPECT_EQ(TheMemo()->FontColour(), WindowText);
    EXPECT_TRUE(form_->hintButton->Visible());
    EXPECT_TRUE(form_->checkButton->Visible());
    EXPECT_FALSE(form_->wrongLabel->Visible());
    // HINT stands 2 px right of the memo at its top, CHECK 1 px below HINT, and the wrong label at
    // the memo's bottom.
    EXPECT_EQ(form_->hintButton->Left(), TheMemo()->Right() + 2);
    EXPECT_EQ(form_->hintButton->Top(), TheMemo()->Top());
    EXPECT_EQ(form_->checkButton->Top(), form_->hintButton->Bottom() + 1);
    EXPECT_EQ(form_->wrongLabel->Top(), TheMemo()->Bottom());
    EXPECT_GT(TheMemo()->Height(), 0);
}

// The model answer here is SHE IS HERE / HE IS THERE; the cases expect a check to pass whatever
// the case, full stops or line breaks, and to fail on any word added or left out or on a blank
// line.
TEST_F(MemoWindow, LineBreaksMayFallAnywhereButNothingMayBeAddedOrLeftOut) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool right;
        // Indexes the typed lines, so the selection can be compared with the very line typed.
        int failingLine; // the line selected when wrong, -1 when nothing is selected
    };
    const Case cases[] = {
        {"two lines", {"She is here.", "He is there."}, true, -1},
        {"one line", {"She is here. He is there."}, true, -1},
        {"split mid-sentence", {"SHE IS", "HERE HE IS THERE"}, true, -1},
        {"a word appended", {"SHE IS HERE", "HE IS THERE TOO"}, false, 1},
        {"a word appended to the first line", {"SHE IS HERE TOO", "HE IS THERE"}, false, 0},
        {"empty memo", {}, false, -1},
        {"blank line between", {"She is here.", "", "He is there."}, false, 1},
        {"the second sentence missing", {"She is here."}, false, 0},
        {"the text three times on a line before the last",
         {"she is here he is there she is here he is there she is here he is there", "too"},
         false,
         0},
    };
    // A fresh window for each case, so the attempt count starts at 0 and the first wrong check
    // makes it 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(HereAndThere);
        TypeLines(c.lines);
        // Each typed line must take one shown row; if one wrapped, failingLine would no longer
        // index the rows the check looks at.
        ASSERT_EQ(TheMemo()->ShownLines().size(), c.lines.size()) << "each typed line on one row";
        ClickCheck();
        const ExerciseState& st = State();
        if (c.right) {
            EXPECT_FALSE(TheMemo()->Visible());
            EXPECT_FALSE(form_->checkButton->Visible());
            EXPECT_FALSE(form_->hintButton->Visible());
            EXPECT_FALSE(form_->wrongLabel->Visible());
            // Right: both items of the only section are recorded, and the sub-exercise moves past
            // the last section.
            EXPECT_EQ(st.CurrentItem, 2);
            EXPECT_EQ(st.CurrentSubExercise, 2);
            EXPECT_EQ(st.ItemCount, st.SubItemTotal) << "the whole exercise goes to the marking";
        } else {
            EXPECT_TRUE(TheMemo()->Visible());
            EXPECT_TRUE(form_->wrongLabel->Visible());
            // Wrong: the memo turns red, one attempt is counted, and nothing is recorded.
            EXPECT_EQ(TheMemo()->FontColour(), Red);
            EXPECT_EQ(st.AttemptCount, 1);
            EXPECT_EQ(st.CurrentItem, 0);
            EXPECT_EQ(st.CurrentSubExercise, 1);
            if (c.failingLine >= 0) {
                EXPECT_EQ(CursorLine(), c.failingLine);
                EXPECT_EQ(TheMemo()->SelectedText(),
                          c.lines[static_cast<std::size_t>(c.failingLine)]);
            } else {
                EXPECT_EQ(TheMemo()->SelectedText(), "");
            }
        }
        form_->close();
        form_.reset();
    }
}

TEST_F(MemoWindow, AWrappedLineIsCheckedAsTheLinesItIsShownIn) {
    Open(HereAndThere);
    // A narrow memo shows the one typed line as several lines.
    TheMemo()->SetWidth(120);
    TypeLines({"She is here. He is there."});
    ASSERT_GT(TheMemo()->ShownLines().size(), 1u);
    ClickCheck();
    EXPECT_FALSE(form_->wrongLabel->Visible());
    EXPECT_EQ(State().CurrentSubExercise, 2);
}

TEST_F(MemoWindow, TheFailingWrappedLineIsSelected) {
    Open(HereAndThere);
    TheMemo()->SetWidth(120);
    TypeLines({"She is here. He is not there."});
    // The shown rows are taken before the check, so the selection can be matched against one whole
    // row.
    const auto shown = TheMemo()->ShownLines();
    ASSERT_GT(shown.size(), 1u);
    ClickCheck();
    ASSERT_TRUE(form_->wrongLabel->Visible());
    // The selection holds one whole shown line, the one holding NOT.
    const std::string selected = TheMemo()->SelectedText();
    EXPECT_NE(selected.find("not"), std::string::npos) << selected;
    EXPECT_NE(std::find(shown.begin(), shown.end(), selected), shown.end()) << selected;
}

TEST_F(MemoWindow, AnyKeyInTheMemoTakesTheRedAwayAndHidesNo) {
    Open(HereAndThere);
    // The memo still holds the prompts as loaded, which is a wrong answer.
    ClickCheck(); // the prompts unchanged: wrong
    ASSERT_EQ(TheMemo()->FontColour(), Red);
    ASSERT_TRUE(form_->wrongLabel->Visible());
    // Down moves the cursor and changes no text, yet it still takes the red away and hides the
    // wrong label.
    QTest::keyClick(TheMemo(), Qt::Key_Down);
    EXPECT_EQ(TheMemo()->FontColour(), WindowText);
    EXPECT_FALSE(form_->wrongLabel->Visible());
}

TEST_F(MemoWindow, HintFillsTheModelAnswersAndCheckingThemAtOnceIsRight) {
    Open(TwoSections);
    ExerciseState& st = State();
    ClickHint();
    // The hint writes the section's model answers in the memo's place, continuation joined as
    // before.
    EXPECT_EQ(TheMemo()->Lines(), (std::vector<std::string>{"Ann is at home. She is tired."}));
    EXPECT_EQ(TheMemo()->FontColour(), HintColour);
    EXPECT_TRUE(TheMemo()->WordWrap());
    EXPECT_TRUE(st.HintUsed);
    // Asking for the hint counts as an attempt.
    EXPECT_EQ(st.AttemptCount, 1);

    ClickCheck();
    // Every item of the section is recorded as hinted and counted once.
    const ExerciseControls& c = Controls();
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(c.answerLabel[i]);
        EXPECT_EQ(c.answerLabel[i]->FontColour(), HintColour);
        EXPECT_EQ(c.promptLabel[i]->FontColour(), Red);
        EXPECT_EQ(c.tailLabel[i]->FontColour(), Red);
    }
    // The answer label holds the changed word only, is for was, not the whole sentence.
    EXPECT_EQ(c.answerLabel[1]->Caption(), "is");
    EXPECT_EQ(c.numberLabel[1]->FontColour(), Red);
    // Item 2 continues item 1's line, so its number label is hidden.
    EXPECT_FALSE(c.numberLabel[2]->Visible()) << "a continuation shows no number";
    // One mistake for each hinted item, counted once: 2 for the two items.
    EXPECT_EQ(st.MistakeCount, 2);
    // The second section takes the memo's place, unhinted.
    EXPECT_EQ(st.CurrentItem, 2);
    EXPECT_EQ(st.CurrentSubExercise, 2);
    EXPECT_EQ(st.ItemCount, 1);
    EXPECT_FALSE(st.HintUsed);
    EXPECT_EQ(st.AttemptCount, 0);
    EXPECT_TRUE(TheMemo()->Visible());
    EXPECT_EQ(TheMemo()->Lines(), (std::vector<std::string>{"Tom was out."}));
    EXPECT_EQ(TheMemo()->FontColour(), WindowText);
    EXPECT_TRUE(form_->checkButton->Visible());
    EXPECT_TRUE(form_->hintButton->Visible());
    // The memo moves down below the record rows written for section 1.
    EXPECT_GE(TheMemo()->Top(), st.LayoutY) << "the memo stands below the record";

    TypeLines({"Tom is out."});
    ClickCheck();
    ASSERT_TRUE(c.answerLabel[3]);
    EXPECT_EQ(c.answerLabel[3]->FontColour(), Green);
    EXPECT_EQ(c.promptLabel[3]->FontColour(), WindowText);
    // The number shown is the section's, 2, though the item is the third.
    EXPECT_EQ(c.numberLabel[3]->Caption(), "2. ");
    // A right first check adds no mistake, so the count stays 2.
    EXPECT_EQ(st.MistakeCount, 2);
    // The hinted first record line forces a redo.
    EXPECT_EQ(form_->resultLabel->Caption(), "DIY! (do it yourself!)");
    EXPECT_TRUE(form_->redoButton->Visible());
}

// The hint is asked for only in section 2: item 1 stays green and item 3 takes the hint colour.
TEST_F(MemoWindow, AHintInALaterSectionLeavesTheFirstRecordLineUnhinted) {
    Open(TwoSections);
    TypeLines({"Ann is at home. She is tired."});
    ClickCheck();
    ASSERT_EQ(State().CurrentSubExercise, 2);
    ClickHint();
    ClickCheck();
    const ExerciseControls& c = Controls();
    ASSERT_TRUE(c.answerLabel[1]);
    EXPECT_EQ(c.answerLabel[1]->FontColour(), Green);
    EXPECT_EQ(c.answerLabel[3]->FontColour(), HintColour);
    // Only the one hinted item counts as a mistake, and the result is shown without the DIY
    // message.
    EXPECT_EQ(State().MistakeCount, 1);
    EXPECT_NE(form_->resultLabel->Caption(), "DIY! (do it yourself!)");
    EXPECT_TRUE(form_->resultLabel->Visible());
}

TEST_F(MemoWindow, AKeyAfterTheHintTakesItsColourAway) {
    Open(TwoSections);
    ClickHint();
    // Any key after the hint, End here, restores the normal colour.
    QTest::keyClick(TheMemo(), Qt::Key_End);
    EXPECT_EQ(TheMemo()->FontColour(), WindowText);
    EXPECT_TRUE(State().HintUsed) << "the hint was shown all the same";
}

TEST_F(MemoWindow, TwoWrongChecksThenARightOne) {
    Open(TwoSections);
    ExerciseState& st = State();
    // The memo as loaded is wrong: first attempt.
    ClickCheck();
    EXPECT_EQ(st.AttemptCount, 1);
    TypeLines({"Ann is at home."});
    ClickCheck();
    EXPECT_EQ(st.AttemptCount, 2);
    EXPECT_TRUE(form_->wrongLabel->Visible());
    // Only this third check, with both sentences, is right.
    TypeLines({"Ann is at home.", "She is tired."});
    ClickCheck();
    EXPECT_FALSE(form_->wrongLabel->Visible());
    EXPECT_EQ(st.CurrentSubExercise, 2);
    EXPECT_EQ(TheMemo()->Lines(), (std::vector<std::string>{"Tom was out."}));
    // The attempt count is reset when the next section comes in.
    EXPECT_EQ(st.AttemptCount, 0) << "each section starts afresh";
    // Both items of the section are recorded as needing more than one try, each once.
    const ExerciseControls& c = Controls();
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(c.answerLabel[i]);
        EXPECT_EQ(c.promptLabel[i]->FontColour(), Red);
        EXPECT_EQ(c.tailLabel[i]->FontColour(), Red);
        EXPECT_EQ(c.answerLabel[i]->FontColour(), Green);
    }
    // Two failed checks over two items make two mistakes, not four: each item is counted once
    // however many checks failed.
    EXPECT_EQ(st.MistakeCount, 2);

    TypeLines({"Tom is out."});
    ClickCheck();
    EXPECT_FALSE(TheMemo()->Visible());
    // After the last section all three items are recorded and the memo is hidden.
    EXPECT_EQ(st.CurrentItem, 3);
    EXPECT_EQ(st.ItemCount, 3);
}

TEST_F(MemoWindow, SectionTenIsNeverTakenForSectionOne) {
    // A low window: the record rows soon pass a third of its height, where the memo would
    // have no height left; it keeps four lines and is scrolled into view.
    Open(TenSections, 400);
    // Four rows of the memo's font; the memo must stay taller than this wherever the record has
    // pushed it.
    const int fourLines = 4 * TheMemo()->fontMetrics().lineSpacing();
    ExerciseState& st = State();
    ASSERT_EQ(st.SubExerciseCount, 10);
    const char* words[] = {"one", "two",   "three", "four", "five",
                           "six", "seven", "eight", "nine", "ten"};
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(st.CurrentSubExercise, k);
        EXPECT_EQ(st.ItemCount, 1);
        EXPECT_EQ(TheMemo()->Lines(), (std::vector<std::string>{words[k - 1]}));
        EXPECT_GT(TheMemo()->Height(), fourLines);
        EXPECT_GT(TheMemo()->Top(), State().LayoutY);
        // Scrolled so that both the memo's top and CHECK's bottom are inside the visible height.
        EXPECT_LE(form_->checkButton->Bottom() - form_->ScrollPosition(), form_->H());
        EXPECT_GE(TheMemo()->Top() - form_->ScrollPosition(), 0);
        TypeLines({words[k - 1]});
        ClickCheck();
        ASSERT_FALSE(form_->wrongLabel->Visible());
        EXPECT_EQ(st.CurrentItem, k);
        ASSERT_TRUE(Controls().numberLabel[k]);
        EXPECT_EQ(Controls().numberLabel[k]->Caption(), std::to_string(k) + ". ");
        // The answer label holds the first letter of the uppercased word, e.g. one gives O.
        EXPECT_EQ(Controls().answerLabel[k]->Caption(),
                  std::string(1, UpperAscii(words[k - 1])[0]));
    }
    EXPECT_EQ(st.MistakeCount, 0);
    EXPECT_FALSE(TheMemo()->Visible());
    EXPECT_EQ(st.ItemCount, 10);
    // Ten sections right at the first check, no mistake: VERY WELL.
    EXPECT_EQ(form_->resultLabel->Caption(), "VERY WELL");
}

TEST_F(MemoWindow, ASectionWithAVeryLongModelAnswerCanBePassed) {
    Open(LongSentence);
    // The hint writes the 210-character model answer, which must wrap.
    ClickHint();
    ASSERT_GT(TheMemo()->ShownLines().size(), 1u) << "the long answer wraps";
    ClickCheck();
    EXPECT_FALSE(form_->wrongLabel->Visible());
    EXPECT_FALSE(TheMemo()->Visible());
    EXPECT_EQ(State().CurrentSubExercise, 2);
}

TEST_F(MemoWindow, AContinuationWithNoLineBeforeItStartsALineOfItsOwn) {
    Open(LeadingPlus);
    // The leading continuation has no line before it, so it forms a line of its own, starting with
    // its space.
    EXPECT_EQ(TheMemo()->Lines(), (std::vector<std::string>{" and so it was.", "It was good."}));
    ClickHint();
    EXPECT_EQ(TheMemo()->Lines(), (std::vector<std::string>{" and so it is.", "It is good."}));
    ClickCheck();
    EXPECT_FALSE(form_->wrongLabel->Visible());
    EXPECT_EQ(State().CurrentSubExercise, 2);
}

TEST_F(MemoWindow, ARecordThatCannotBeWrittenEndsTheCheckWithItsError) {
    Open(NoChangeSpan);
    TypeLines({"It is late."});
    // The check fails while writing the record, and that error is recorded rather than thrown.
    ClickCheck();
    ASSERT_EQ(test::RecordedErrors().size(), 1u);
    EXPECT_NE(test::RecordedErrors().front().find("is not a valid integer value"),
              std::string::npos);
    EXPECT_EQ(State().CurrentSubExercise, 1) << "the section is not left";
    // Cleared so the error this test expects does not fail it in TearDown.
    test::RecordedErrors().clear();
}

} // namespace
} // namespace quental
