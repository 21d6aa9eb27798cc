// SPDX-License-Identifier: GPL-3.0-or-later
// Typed answers in the exercise window: alternatives, hints, wrong tries, the answer fields of
// type 4, the word order of type 5, struck list lines, change spans and the end of an exercise.
#include "typed_window.h"

#include "platform/application.h"

#include <QApplication>

#include <algorithm>

namespace quental::test {
namespace {

using Typed = TypedWindow;

TEST_F(Typed, AlternativesOfTheAnswerListAreTriedInOrder) {
    struct Case {
        const char* typed;
        bool right;
    };
    const Case cases[] = {{"many.", true}, {"a lot of", true}, {"much", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open(1);
        Answer(c.typed);
        EXPECT_EQ(State().CurrentItem, c.right ? 2 : 1);
        EXPECT_EQ(F().wrongLabel->Visible(), !c.right);
        EXPECT_EQ(F().answerBox->FontColour(), c.right ? WindowText : Red);
        TearDown();
    }
}

// A course saved by an editor as UTF-8 with typographic characters, answered from a keyboard,
// and a plain course answered with typographic characters (typed through Qt as Unicode).
TEST_F(Typed, TypographicCharactersMatchWhatAKeyboardGives) {
    struct Case {
        const char* answer; // the item's answer list, UTF-8
        const char* typed;  // UTF-8
    };
    const Case cases[] = {
        {"*Yes, it\u2019s cold today.*", "Yes, it's cold today."},
        {"*Yes, it\u2019s cold today.*", "Yes, it is cold today."},
        {"*He said \u201Cno\u201D \u2014 twice\u2026*", "He said \"no\" - twice..."},
        {"*Yes, it's cold today.*", "Yes, it\u2019s cold today."},
        {"*I don't know.*", "I don\u2019t know"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        course_ = std::string("BLOCK*1* NUMBER*1* type#1# (1)\r\n1*Answer.\r\nIs it cold?-->") +
                  c.answer + "$=IS=\r\nAnd now?-->*Now.*\r\n";
        Open(1);
        // Key by key; a character no key of the test keyboard has comes as a key event that
        // carries it as its text, as an input method or a compose key sends it.
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(F().answerBox, static_cast<char>(ch.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Click, F().answerBox, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            }
        }
        ASSERT_EQ(F().answerBox->text(), QString::fromUtf8(c.typed));
        Enter(F().answerBox);
        EXPECT_EQ(State().CurrentItem, 2);
        EXPECT_FALSE(F().wrongLabel->Visible());
        TearDown();
    }
}

TEST_F(Typed, HintPutsTheModelAnswerInHintColour) {
    Open(1);
    Answer("much");
    ClickHint();
    EXPECT_FALSE(F().wrongLabel->Visible());
    EXPECT_EQ(F().answerBox->Text(), "A LOT OF");
    EXPECT_EQ(F().answerBox->FontColour(), HintColour);
    EXPECT_EQ(F().focusWidget(), F().answerBox);
}

// How item 1 of a file-order exercise is recorded after the learner's keys and clicks.
TEST_F(Typed, RecordColourAndCountFollowHowTheItemWent) {
    enum Step { Hint, Wrong, Key, Right, EnterNow };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Rgb answerColour;
        int mistakes;
    };
    const Case cases[] = {
        {"unaided", {Right}, WindowText, 0},
        {"hint then Enter", {Hint, EnterNow}, HintColour, 1},
        {"hint, another key, Enter", {Hint, Key, EnterNow}, WindowText, 0},
        {"one wrong try", {Wrong, Right}, WindowText, 0},
        {"two wrong tries", {Wrong, Wrong, Right}, Red, 1},
        {"two wrong tries, then hint", {Wrong, Wrong, Hint, EnterNow}, HintColour, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(2);
        for (Step s : c.steps) {
            switch (s) {
            case Hint:
                ClickHint();
                break;
            case Wrong:
                Answer("goed");
                break;
            case Key:
                QTest::keyClick(F().answerBox, Qt::Key_End);
                break;
            case Right:
                Answer("went");
                break;
            case EnterNow:
                Enter(F().answerBox);
                break;
            }
        }
        ASSERT_EQ(State().CurrentItem, 2);
        Label* answer = Controls().answerLabel[1];
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->Caption(), "went");
        EXPECT_EQ(answer->FontColour(), c.answerColour);
        EXPECT_EQ(Controls().promptLabel[1]->Caption(), "go --> ");
        EXPECT_EQ(Controls().numberLabel[1]->Caption(), "1. ");
        EXPECT_EQ(State().MistakeCount, c.mistakes);
        // The next item starts afresh.
        EXPECT_EQ(F().promptBox->Text(), "see");
        EXPECT_EQ(F().answerBox->Text(), "");
        EXPECT_EQ(F().answerBox->FontColour(), WindowText);
        EXPECT_EQ(State().AttemptCount, 0);
        TearDown();
    }
}

TEST_F(Typed, LastRightAnswerEndsTheExerciseAtOnce) {
    Open(2);
    Answer("went");
    Answer("saw");
    Answer("took");
    EXPECT_EQ(State().CurrentItem, State().ItemCount + 1);
    EXPECT_EQ(State().ItemCount, 3);
    // No further item was laid out: the last prompt still stands and no fourth line exists.
    EXPECT_EQ(F().promptBox->Text(), "take");
    EXPECT_NE(Controls().answerLabel[3], nullptr);
    EXPECT_EQ(Controls().numberLabel[4], nullptr);

    // Nothing is current any more: Enter neither records nor counts a wrong try.
    Answer("took");
    Answer("nonsense");
    EXPECT_EQ(State().CurrentItem, 4);
    EXPECT_EQ(State().AttemptCount, 0);
    EXPECT_FALSE(F().wrongLabel->Visible());
    EXPECT_EQ(Controls().numberLabel[4], nullptr);
}

// The memo exercise records each item of a finished section through the same record line:
// a continuation goes on right of the line before, the section's number stands once.
TEST_F(Typed, SectionItemsAreRecordedWithTheirContinuations) {
    Open(2);
    ExerciseState& st = State();
    const int start = st.LayoutY;
    st.ExerciseType = 6;
    st.MistakeCount = 0;
    st.ItemAnswer[1] = "1*My sister lives in Rome.*";
    st.ItemExtra[1] = "#4#10#";
    st.ItemAnswer[2] = "1* She likes it.*";
    st.ItemExtra[2] = "#6#11#+";
    st.ItemAnswer[3] = "2*We went home.*";
    st.ItemExtra[3] = "#4#8#";
    struct Step {
        int item;
        int section;
        bool hintUsed;
    };
    for (const Step s : {Step{1, 1, false}, Step{2, 1, false}, Step{3, 2, true}}) {
        st.CurrentItem = s.item;
        st.CurrentSubExercise = s.section;
        st.HintUsed = s.hintUsed;
        st.AttemptCount = 0;
        RunHandler([this] { F().RecordFinishedItem(); });
    }
    ASSERT_TRUE(RecordedErrors().empty());
    const ExerciseControls& c = Controls();
    EXPECT_EQ(c.numberLabel[1]->Caption(), "1. ");
    EXPECT_EQ(c.numberLabel[1]->Top(), start);
    EXPECT_EQ(c.promptLabel[1]->Caption(), "My ");
    EXPECT_EQ(c.answerLabel[1]->Caption(), "sister");
    EXPECT_EQ(c.tailLabel[1]->Caption(), " lives in Rome.");
    EXPECT_EQ(c.answerLabel[1]->FontColour(), Green);

    EXPECT_FALSE(c.numberLabel[2]->Visible());
    EXPECT_EQ(c.numberLabel[2]->Caption(), "    ");
    EXPECT_EQ(c.promptLabel[2]->Caption(), " She ");
    EXPECT_EQ(c.answerLabel[2]->Caption(), "likes");
    EXPECT_EQ(c.promptLabel[2]->Left(), c.tailLabel[1]->Right());
    EXPECT_EQ(c.promptLabel[2]->Bottom(), c.tailLabel[1]->Bottom());

    EXPECT_TRUE(c.numberLabel[3]->Visible());
    EXPECT_EQ(c.numberLabel[3]->Caption(), "2. ");
    EXPECT_EQ(c.numberLabel[3]->Top(), c.tailLabel[2]->Bottom());
    EXPECT_EQ(c.answerLabel[3]->FontColour(), HintColour);
    EXPECT_EQ(c.promptLabel[3]->FontColour(), Red);
    EXPECT_EQ(c.numberLabel[3]->FontColour(), Red);
    EXPECT_EQ(st.MistakeCount, 1);
    EXPECT_EQ(st.LayoutY, c.tailLabel[3]->Bottom());
}

class TypedFields : public TypedWindow {
  protected:
    LineEdit* Field(int k) { return Controls().fieldBox[k]; }
};

TEST_F(TypedFields, FieldPrefillAndExpectedAnswersComeFromTheItem) {
    Open(4);
    EXPECT_EQ(Field(2)->Text(), "Tom is");
    EXPECT_EQ(Field(3)->Text(), "");
    EXPECT_EQ(State().SubAnswer[2], "*Tom is ten years old.*");
    EXPECT_EQ(State().SubAnswer[3], "*Ten.*");
    EXPECT_EQ(State().ItemSubAnswers[1], "^*Tom is ten years old.*^*Ten.*^");
    EXPECT_EQ(Field(2)->Top(), F().answerBox->Bottom() + 1);
    EXPECT_EQ(Field(3)->Top(), Field(2)->Bottom() + 1);
    EXPECT_EQ(F().focusWidget(), F().answerBox);
}

TEST_F(TypedFields, OnlyTheWrongFieldTurnsRed) {
    Open(4);
    Retype(F().answerBox, "Tom is ten.");
    QTest::keyClicks(Field(2), " ten years old.");
    Retype(Field(3), "Eleven.");
    Enter(Field(3));
    EXPECT_EQ(Field(3)->FontColour(), Red);
    EXPECT_EQ(F().answerBox->FontColour(), WindowText);
    EXPECT_EQ(Field(2)->FontColour(), WindowText);
    EXPECT_TRUE(F().wrongLabel->Visible());
    EXPECT_EQ(State().AttemptCount, 1);
    EXPECT_EQ(State().CurrentItem, 1);

    Retype(Field(3), "ten");
    EXPECT_EQ(Field(3)->FontColour(), WindowText);
    Enter(Field(3));
    EXPECT_EQ(State().CurrentItem, 2);
    ASSERT_NE(Controls().answerLabel[1], nullptr);
    EXPECT_EQ(Controls().answerLabel[1]->Caption(), "Tom is ten. / Tom is ten years old. / Ten.");
    EXPECT_EQ(Controls().answerLabel[1]->FontColour(), WindowText);
    EXPECT_EQ(State().MistakeCount, 0);
}

TEST_F(TypedFields, ArrowsMoveBetweenFieldsAndStopAtBothEnds) {
    Open(4);
    Enter(F().answerBox); // all wrong: every box red
    ASSERT_EQ(F().answerBox->FontColour(), Red);
    ASSERT_EQ(Field(3)->FontColour(), Red);

    QTest::keyClick(F().answerBox, Qt::Key_Up);
    EXPECT_EQ(F().focusWidget(), F().answerBox);
    EXPECT_EQ(F().answerBox->FontColour(), WindowText);

    QTest::keyClick(F().answerBox, Qt::Key_Down);
    EXPECT_EQ(F().focusWidget(), Field(2));
    QTest::keyClick(Field(2), Qt::Key_Down);
    EXPECT_EQ(F().focusWidget(), Field(3));
    QTest::keyClick(Field(3), Qt::Key_Down);
    EXPECT_EQ(F().focusWidget(), Field(3));
    EXPECT_EQ(Field(3)->FontColour(), WindowText);
    QTest::keyClick(Field(3), Qt::Key_Up);
    EXPECT_EQ(F().focusWidget(), Field(2));
    QTest::keyClick(Field(2), Qt::Key_Up);
    EXPECT_EQ(F().focusWidget(), F().answerBox);
}

TEST_F(TypedFields, HintedFieldAfterTwoWrongTriesCountsTwice) {
    Open(4);
    Enter(F().answerBox);
    Enter(F().answerBox);
    ClickHint();
    EXPECT_EQ(F().answerBox->Text(), "Tom is ten.");
    EXPECT_EQ(Field(2)->Text(), "Tom is ten years old.");
    EXPECT_EQ(Field(3)->Text(), "Ten.");
    EXPECT_EQ(Field(3)->FontColour(), HintColour);
    // A key in the first box takes the hint colour from it alone.
    QTest::keyClick(F().answerBox, Qt::Key_End);
    EXPECT_EQ(F().answerBox->FontColour(), WindowText);
    EXPECT_EQ(Field(2)->FontColour(), HintColour);
    Enter(F().answerBox);
    ASSERT_EQ(State().CurrentItem, 2);
    EXPECT_EQ(Controls().answerLabel[1]->FontColour(), HintColour);
    EXPECT_EQ(State().MistakeCount, 2);
}

TEST_F(Typed, ChangeSpanThatIsNoNumberKeepsTheItemCurrent) {
    struct Case {
        int exercise;
        const char* message;
    };
    const Case cases[] = {{6, "'' is not a valid integer value"},
                          {7, "'x' is not a valid integer value"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Open(c.exercise);
        EXPECT_EQ(F().answerBox->Text(), "He go home.");
        const int layoutY = State().LayoutY;
        for (int attempt = 0; attempt < 3; ++attempt) {
            Answer("He goes home.");
        }
        ASSERT_EQ(RecordedErrors().size(), 3u);
        EXPECT_EQ(RecordedErrors()[0], c.message);
        EXPECT_EQ(State().CurrentItem, 1);
        EXPECT_EQ(State().MistakeCount, 0);
        EXPECT_EQ(State().LayoutY, layoutY);
        // The line holds only its number, once, however often the learner tried.
        ASSERT_NE(Controls().numberLabel[1], nullptr);
        EXPECT_EQ(LabelsCaptioned("1. "), 1);
        EXPECT_EQ(Controls().promptLabel[1], nullptr);
        EXPECT_EQ(Controls().answerLabel[1], nullptr);
        EXPECT_EQ(Controls().tailLabel[1], nullptr);
        TearDown();
    }
}

TEST_F(Typed, UsedListLinesAreStruckAndBlankLinesStay) {
    Open(8);
    ASSERT_EQ(F().memo->Lines(),
              (std::vector<std::string>{"a lot of", "", "in the end", "at home"}));
    EXPECT_EQ(F().answerBox->Text(), "I have got many books.");
    EXPECT_LE(F().answerBox->Right(), F().memo->Left());
    EXPECT_LE(F().hintButton->Right(), F().memo->Left());

    Answer("I have got a lot of books.");
    EXPECT_EQ(F().memo->Lines(), (std::vector<std::string>{"", "in the end", "at home"}));
    EXPECT_EQ(Controls().promptLabel[1]->Caption(), "I have got ");
    EXPECT_EQ(Controls().answerLabel[1]->Caption(), "a lot of");
    EXPECT_EQ(Controls().tailLabel[1]->Caption(), " books.");
    EXPECT_EQ(Controls().answerLabel[1]->FontColour(), Green);
    EXPECT_EQ(Controls().tailLabel[1]->FontColour(), WindowText);
    EXPECT_EQ(Controls().answerLabel[1]->Left(), Controls().promptLabel[1]->Right());
    EXPECT_EQ(Controls().tailLabel[1]->Left(), Controls().answerLabel[1]->Right());

    // The second item taken from the hint: struck as well, and recorded as hinted.
    ClickHint();
    Enter(F().answerBox);
    EXPECT_EQ(F().memo->Lines(), (std::vector<std::string>{"", "in the end"}));
    EXPECT_EQ(Controls().answerLabel[2]->Caption(), "at home");
    EXPECT_EQ(Controls().answerLabel[2]->FontColour(), HintColour);
    EXPECT_EQ(Controls().promptLabel[2]->FontColour(), Red);
    EXPECT_EQ(Controls().numberLabel[2]->FontColour(), Red);
    EXPECT_EQ(State().MistakeCount, 1);
    EXPECT_EQ(State().CurrentItem, 3);
}

class TypedWords : public TypedWindow {
  protected:
    // The word panels of the item on screen, in the order of the words of the answer.
    std::vector<Panel*> Panels() {
        std::vector<Panel*> panels;
        for (int k = 1; k <= State().WordPanelCount; ++k) {
            panels.push_back(Controls().wordPanel[k]);
        }
        return panels;
    }
    void CheckOrder() { QTest::mouseClick(F().checkButton, Qt::LeftButton); }
};

TEST_F(TypedWords, EqualWordsMaySwapButEveryPanelMustStandInTheNest) {
    Open(5);
    const std::vector<Panel*> panels = Panels();
    ASSERT_EQ(panels.size(), 4u);
    ASSERT_EQ(panels[1]->Caption(), "had");
    ASSERT_EQ(panels[2]->Caption(), "had");
    const Panel* nest = F().nest;
    EXPECT_TRUE(nest->Visible());
    EXPECT_TRUE(F().checkButton->Visible());
    // Panels 1 to 4 stand left to right in this order in one row; panel 4 ("tea") may stand
    // higher.
    auto standInRow = [&](const std::vector<int>& order, int top, int teaTop) {
        for (std::size_t k = 0; k < order.size(); ++k) {
            const int left = nest->Left() + 10 + 80 * static_cast<int>(k);
            panels[static_cast<std::size_t>(order[k])]->move(left, top);
        }
        panels[3]->move(panels[3]->Left(), teaTop);
    };
    // She had had tea, the two "had" swapped, but "tea" one pixel above the nest.
    standInRow({0, 2, 1, 3}, nest->Top() + 2, nest->Top() - 1);
    CheckOrder();
    EXPECT_TRUE(F().wrongLabel->Visible());
    EXPECT_EQ(State().AttemptCount, 1);
    EXPECT_EQ(State().CurrentItem, 1);
    EXPECT_EQ(Controls().wordPanel[4], panels[3]);
    EXPECT_EQ(panels[3]->Top(), nest->Top() - 1);

    // The whole row on the nest's top edge is inside.
    standInRow({0, 2, 1, 3}, nest->Top(), nest->Top());
    CheckOrder();
    EXPECT_EQ(State().CurrentItem, 2);
    // The panels of the finished item are gone: the window shows the two of "Go home." alone.
    std::vector<std::string> shown;
    for (QFrame* frame : F().Client()->findChildren<QFrame*>()) {
        const auto* p = dynamic_cast<const Panel*>(frame);
        if (p != nullptr && p != nest && p->Visible()) {
            shown.push_back(p->Caption());
        }
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Go", "home"}));
    ASSERT_NE(Controls().answerLabel[1], nullptr);
    EXPECT_EQ(Controls().answerLabel[1]->Caption(), "She had had tea.");
    EXPECT_EQ(Controls().answerLabel[1]->FontColour(), WindowText);
    EXPECT_EQ(Controls().answerLabel[1]->Width(), F().W() - Controls().answerLabel[1]->Left() - 20);
    EXPECT_EQ(State().MistakeCount, 0);
}

} // namespace
} // namespace quental::test
