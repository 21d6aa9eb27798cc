// SPDX-License-Identifier: GPL-3.0-or-later
// The end of an exercise on the real exercise window: the grade the learner sees, the mark
// in qu_users.txt and the riddle of a completed block in the results window.
#include "app/program_state.h"
#include "results/results_window.h"
#include "exercise/exercise_state.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "users/marking.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "test_support.h"
#include "users_fixture.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quental {
namespace {

using Lines = std::vector<std::string>;

// Block 1 has two exercises of two items each; the items of exercise 2 share their answer.
// clang-format off
const Lines Course = {
    "BLOCK*1* NUMBER*1* type#2# (2)",
    "1*Write the word.",
    "one-->*one*",
    "two-->*two*",
    "BLOCK*1* NUMBER*2* type#2# (2)",
    "2*Write the number as a sentence.",
    "three-->*The number.*",
    "four-->*The number.*",
};
// clang-format on

const std::string Hyphens(39, '-');

std::string RiddleOfBlock1(const std::string& answerLine) {
    return "CLEVER QUESTION:............\n"
           "You see it about in field\n"
           "   and town,\n"
           "It doesn\x92t get up,\n"
           "But often  falls down.\n"
           "\n\n\n" +
           Hyphens + "\n" + answerLine + "\n" + Hyphens;
}

class MarkingWindowTest : public test::UsersFileTest {
  protected:
    void SetUp() override {
        UsersFileTest::SetUp();
        program_.BaseFontSize = 12;
        dir_.Write("quental.txt", Course);
        test::RecordedErrors().clear();
    }
    void TearDown() override {
        if (form_) {
            form_->close();
        }
        form_.reset();
        results_.Close();
        UsersFileTest::TearDown();
    }

    // Shows the exercise window on exercise Exercise of block 1 and waits for its activation.
    ExerciseWindow& Open(int exercise) {
        form_.reset();
        form_ = std::make_unique<ExerciseWindow>(program_);
        form_->OnResultsLine = [this](const std::string& line) { results_.WriteLine(line); };
        State().ExerciseFileName = dir_.Path() + "quental.txt";
        State().CurrentBlock = 1;
        State().CurrentExercise = exercise;
        form_->resize(1024, 700);
        form_->show();
        EXPECT_TRUE(test::WaitFor([this] { return State().ItemCount == 2; }));
        EXPECT_TRUE(form_->backButton->Visible());
        return *form_;
    }

    // Ends the exercise as a checker does after its last item, with N items and F counted
    // against the learner; an error goes where the application puts it.
    void Finish(int itemCount, int mistakeCount) {
        State().ItemCount = itemCount;
        State().MistakeCount = mistakeCount;
        RunHandler([this] { form_->ShowResult(); });
    }

    // The exercise state of the window's session.
    ExerciseState& State() { return form_->St(); }
    // The controls the window made at run time.
    ExerciseControls& Controls() { return form_->Controls(); }

    std::unique_ptr<ExerciseWindow> form_;
    BlockResults results_; // the results window the exercise window writes to
};

TEST_F(MarkingWindowTest, TheGradeRowsShowTheirCaptionAndRecordTheirMark) {
    struct Case {
        int type;
        int itemCount;
        int mistakes;
        bool firstAnswerHinted; // type 6: the first record line's answer shown as a hint
        bool hintUsed;          // type 8
        int wordPanels;         // type 8
        std::string caption;
        bool redo;
        char mark;
    };
    const Case cases[] = {
        {2, 12, 2, false, false, 0, "VERY WELL", false, '5'},
        {2, 12, 3, false, false, 0, "WELL, WELL...", false, '4'},
        {2, 12, 4, false, false, 0, "I KNOW, YOU CAN DO BETTER...", false, '3'},
        {2, 10, 4, false, false, 0, "BAD !", false, '2'},
        {2, 12, 6, false, false, 0, "TERRIBLE !", true, '1'},
        // No item counted and no mistake: nothing went wrong.
        {2, 0, 0, false, false, 0, "VERY WELL", false, '5'},
        {8, 99, 0, false, false, 1, "VERY WELL", false, '5'},
        {6, 12, 0, true, false, 0, "DIY! (do it yourself!)", true, '1'},
        {6, 12, 0, false, false, 0, "VERY WELL", false, '5'},
        // Seven pairs count as four items: one failed check is below a fifth.
        {8, 99, 1, false, false, 7, "WELL, WELL...", false, '4'},
        {8, 99, 0, false, true, 10, "DIY! (do it yourself!)", true, '1'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption + " type " + IntToStr(c.type) + " N=" + IntToStr(c.itemCount) +
                     " F=" + IntToStr(c.mistakes));
        WriteUsers({"**Bob*", "**Ann*"});
        program_.ChooseLearner("**Ann*");
        ExerciseWindow& f = Open(1);
        ExerciseState& st = State();
        st.ExerciseType = c.type;
        st.HintUsed = c.hintUsed;
        st.WordPanelCount = c.wordPanels;
        if (c.type == 6) {
            auto* answer = new Label(f.Client(), "Answer1");
            answer->SetFontColour(c.firstAnswerHinted ? HintColour : WindowText);
            Controls().answerLabel[1] = answer;
            st.FirstAnswerHinted = c.firstAnswerHinted;
        }
        auto* wordPanel = new Panel(f.Client(), "wordPanel1");
        wordPanel->SetVisible(true);
        if (c.type == 8) {
            Controls().wordPanel[1] = wordPanel;
        }
        // What an exercise may leave on screen.
        for (QWidget* w : std::initializer_list<QWidget*>{f.promptBox, f.answerBox, f.memo,
                                                          f.arrowLabel, f.hintButton, f.wrongLabel,
                                                          f.noteLabel, f.checkButton, f.nest}) {
            w->show();
        }
        const int designedTop = f.resultLabel->Top();

        Finish(c.itemCount, c.mistakes);

        EXPECT_TRUE(test::RecordedErrors().empty());
        EXPECT_EQ(f.resultLabel->Caption(), c.caption);
        EXPECT_TRUE(f.resultLabel->isVisible());
        EXPECT_EQ(f.resultLabel->FontColour(), (Rgb{255, 0, 128}));
        EXPECT_EQ(f.resultLabel->Left(), Round((1024 - f.resultLabel->Width()) / 2.0));
        EXPECT_EQ(f.redoButton->isVisible(), c.redo);
        EXPECT_EQ(f.backButton->isVisible(), !c.redo);
        if (c.redo) {
            // Above the redo button, on none of it.
            EXPECT_EQ(f.resultLabel->Bottom(), f.redoButton->Top());
        } else {
            EXPECT_EQ(f.resultLabel->Top(), designedTop);
        }
        for (QWidget* w : {static_cast<QWidget*>(f.promptBox), static_cast<QWidget*>(f.answerBox),
                           static_cast<QWidget*>(f.memo), static_cast<QWidget*>(f.arrowLabel),
                           static_cast<QWidget*>(f.hintButton), static_cast<QWidget*>(f.wrongLabel),
                           static_cast<QWidget*>(f.noteLabel), static_cast<QWidget*>(f.checkButton),
                           static_cast<QWidget*>(f.nest)}) {
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        }
        EXPECT_TRUE(wordPanel->isVisible());
        if (c.type == 8) {
            // Half the panels of the first line, halves to even: 7 → 4, 10 → 5, 1 → 0.
            EXPECT_EQ(st.ItemCount, c.wordPanels == 7 ? 4 : c.wordPanels == 10 ? 5 : 0);
        }
        EXPECT_EQ(UsersOnDisk(),
                  (Lines{"**Bob*", "**Ann*", std::string("BL1##ex1#") + c.mark + "#"}));
        EXPECT_EQ(results_.Window(), nullptr);
    }
}

TEST_F(MarkingWindowTest, TypeFourHidesItsExtraAnswerFields) {
    program_.ChooseLearner("");
    ExerciseWindow& f = Open(1);
    State().ExerciseType = 4;
    State().SubCount = 3;
    for (int i = 2; i <= 3; ++i) {
        auto* e = new LineEdit(f.Client(), "fieldBox" + IntToStr(i));
        e->SetVisible(true);
        Controls().fieldBox[i] = e;
    }
    Finish(2, 0);
    EXPECT_FALSE(Controls().fieldBox[2]->isVisible());
    EXPECT_FALSE(Controls().fieldBox[3]->isVisible());
    EXPECT_EQ(f.resultLabel->Caption(), "VERY WELL");
}

TEST_F(MarkingWindowTest, NobodyChosenSeesTheGradeAndNothingIsStored) {
    WriteUsers({"**Ann*", "BL1##ex1#5#"});
    const std::string before = UsersBytes();
    program_.ChooseLearner("");
    ExerciseWindow& f = Open(2);
    Finish(12, 3);
    EXPECT_EQ(f.resultLabel->Caption(), "WELL, WELL...");
    EXPECT_TRUE(f.resultLabel->isVisible());
    EXPECT_EQ(UsersBytes(), before);
    EXPECT_EQ(results_.Window(), nullptr);
}

TEST_F(MarkingWindowTest, TheLastExerciseOfABlockEarnsItsRiddle) {
    struct Case {
        std::string blockLine; // Ann's line of block 1 before exercise 2 is finished
        int mistakes;          // of 12 items
        std::string after;     // the line afterwards
        std::string answer;    // the answer line of the riddle; empty: no riddle
    };
    const Case cases[] = {
        {"BL1##ex1#5#", 0, "bl1##^5^", "SILLY ANSWER: RAIN"},
        {"BL1##ex1#4#", 0, "bl1##^4^", "SILLY ANSWER: RAIN"},
        {"BL1##ex1#3#", 3, "bl1##^3^", "--- YOUR RESULTS ARE BAD! NO ANSWER!"},
        {"BL1##ex2#2#ex1#3#", 5, "bl1##^2^", "--- YOUR RESULTS ARE BAD! NO ANSWER!"},
        // Completed with a mark of 1: the riddle is asked, the entries stay.
        {"BL1##ex1#3#", 6, "BL1##ex1#3#ex2#1#", "--- YOUR RESULTS ARE BAD! NO ANSWER!"},
        // A marked block taken up again: the block mark goes, the new entry follows.
        {"bl1##^4^", 0, "bl1##ex2#5#", ""},
        {"BL1##ex3#5#", 0, "BL1##ex3#5#ex2#5#", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockLine + " F=" + IntToStr(c.mistakes));
        results_.Close();
        WriteUsers({"**Ann*", "BL1##ex1#1#", "**Bob*", "bl1##^3^", "**Ann B*", c.blockLine,
                    "BL2##ex1#4#"});
        program_.ChooseLearner("**Ann B*");
        Open(2);
        Finish(12, c.mistakes);
        EXPECT_TRUE(test::RecordedErrors().empty());
        EXPECT_EQ(UsersOnDisk(), (Lines{"**Ann*", "BL1##ex1#1#", "**Bob*", "bl1##^3^", "**Ann B*",
                                        c.after, "BL2##ex1#4#"}));
        EXPECT_FALSE(FileExists(program_.TempFile()));
        if (c.answer.empty()) {
            EXPECT_EQ(results_.Window(), nullptr);
        } else {
            ASSERT_NE(results_.Window(), nullptr);
            EXPECT_TRUE(results_.Window()->isVisible());
            EXPECT_EQ(results_.Window()->ShownText(), RiddleOfBlock1(c.answer));
        }
    }
}

TEST_F(MarkingWindowTest, AFailureKeepsEveryStoredMarkAndIsReported) {
    struct Case {
        std::string what;
        std::string blockLine;
        std::function<void(FileStep, const std::string&)> fault;
        std::string error;
    };
    const auto failAt = [](FileStep failing, const std::string& message) {
        return [failing, message](FileStep step, const std::string&) {
            if (step == failing) {
                throw IoError(message);
            }
        };
    };
    const Case cases[] = {
        {"rename fails", "BL1##ex1#5#", failAt(FileStep::Rename, "File access denied"),
         "File access denied"},
        {"write fails", "BL1##ex1#5#", failAt(FileStep::Write, "Disk full"), "Disk full"},
        {"append fails", "BL2##ex1#5#", failAt(FileStep::Open, "Path not found"), "Path not found"},
        {"mark not a digit", "BL1##ex1#x#", {}, "'x' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordedErrors().clear();
        results_.Close();
        WriteUsers({"**Bob*", "BL1##ex1#3#", "**Ann*", c.blockLine});
        const std::string before = UsersBytes();
        program_.ChooseLearner("**Ann*");
        ExerciseWindow& f = Open(2);
        SetFileFaultHook(c.fault);
        Finish(12, 0);
        SetFileFaultHook({});
        EXPECT_EQ(test::RecordedErrors(), Lines{c.error});
        EXPECT_EQ(UsersBytes(), before);
        EXPECT_EQ(results_.Window(), nullptr);
        // The grade stays on screen with BACK to leave by.
        EXPECT_EQ(f.resultLabel->Caption(), "VERY WELL");
        EXPECT_TRUE(f.resultLabel->isVisible());
        EXPECT_TRUE(f.backButton->isVisible());
        EXPECT_TRUE(f.backButton->isEnabled());
    }
}

// Another copy erased the learner while the exercise was worked: the mark has nowhere to go,
// and the learner is told so; nothing else changes.
TEST_F(MarkingWindowTest, AMarkThatCannotBeRecordedIsReported) {
    WriteUsers({"**Bob*", "BL1##ex1#3#"});
    const std::string before = UsersBytes();
    program_.ChooseLearner("**Ann*");
    ExerciseWindow& f = Open(2);
    Finish(12, 0);
    EXPECT_EQ(test::RecordedErrors(),
              Lines{std::string(MarkNotRecordedMessage) + ": " + program_.UsersFile()});
    EXPECT_EQ(UsersBytes(), before);
    EXPECT_EQ(f.resultLabel->Caption(), "VERY WELL");
    EXPECT_TRUE(f.backButton->isVisible());
}

TEST_F(MarkingWindowTest, FinishingTheLastExerciseByTypingStoresTheBlockMark) {
    WriteUsers({"**Bob*", "**Ann*", "BL1##ex1#4#"});
    program_.ChooseLearner("**Ann*");
    ExerciseWindow& f = Open(2);
    // Both items of exercise 2 take the same answer, so their order does not matter.
    for (int item = 1; item <= 2; ++item) {
        ASSERT_TRUE(f.answerBox->isVisible()) << item;
        QTest::keyClick(f.answerBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.answerBox, Qt::Key_Backspace);
        QTest::keyClicks(f.answerBox, "The number.");
        QTest::keyClick(f.answerBox, Qt::Key_Return);
    }
    EXPECT_TRUE(test::RecordedErrors().empty());
    EXPECT_EQ(f.resultLabel->Caption(), "VERY WELL");
    EXPECT_TRUE(f.resultLabel->isVisible());
    EXPECT_FALSE(f.answerBox->isVisible());
    EXPECT_EQ(UsersOnDisk(), (Lines{"**Bob*", "**Ann*", "bl1##^4^"}));
    ASSERT_NE(results_.Window(), nullptr);
    EXPECT_EQ(results_.Window()->ShownText(), RiddleOfBlock1("SILLY ANSWER: RAIN"));
}

} // namespace
} // namespace quental
