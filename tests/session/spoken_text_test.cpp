// SPDX-License-Identifier: GPL-3.0-or-later
// What the say control reads aloud: the session's text to say after a right answer or a hint,
// for every exercise type, with typographic characters read as a keyboard gives them and none
// of the course's marking read out; and the item on screen never read before its hint.
#include "session/exercise_session.h"
#include "session/spoken_text.h"

#include "checking/answer_rules.h"
#include "exercise/course_format.h"
#include "exercise/words.h"
#include "platform/files.h"
#include "platform/text_helpers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quental {
namespace {

// One exercise of every type, in code page 1251: curly quotes and apostrophes (0x93, 0x94,
// 0x92), an ellipsis (0x85), an em dash (0x97) and a no-break space (0xA0) in the answers, and
// markers of every kind around them.
const char* const SpokenCourse =
    "BLOCK*1* NUMBER*1* type#1# (8)\r\n"
    "1*Say it.\r\n"
    "I ___ a student.-->*I\x92m a student.*I am a student.*$=IS=%contraction%~Now~\r\n"
    "BLOCK*1* NUMBER*2* type#2# (8)\r\n"
    "2*Past tense.\r\n"
    "wait-->*Wait\x85 \x97\xA0please*$&prefill&\r\n"
    "see-->*saw*\r\n"
    "BLOCK*1* NUMBER*3* type#3# (8)\r\n"
    "3*Correct it.\r\n"
    "He go home.-->*He goes home.*He does go home.*$#4#8#%third person%\r\n"
    "BLOCK*1* NUMBER*4* type#4# sub#3# (8)\r\n"
    "4*Answer in three ways.\r\n"
    "How old is Tom?-->*Tom is ten*$^2Tom is2^\r\n"
    "^*Tom is ten years old.*^*Ten*^\r\n"
    "BLOCK*1* NUMBER*5* type#5# (8)\r\n"
    "5*Put the words in order.\r\n"
    "-->*She lives in New_York.*$%a city%\r\n"
    "BLOCK*1* NUMBER*6* type#6# (8)\r\n"
    "6*Rewrite in the past.\r\n"
    "SUBNUMBER*1* Tom\r\n"
    "Tom gets up.-->*Tom got up.*$#5#8#\r\n"
    " He has tea.-->* He had tea*$+#5#8#\r\n"
    "They walk.-->*They walked*$#6#12#\r\n"
    "*BLOCK*1*\r\n"
    "BLOCK*1* NUMBER*7* type#7# #SUB#1# (8)\r\n"
    "7*Use a phrase from the list.\r\n"
    "at home\r\n"
    "She stays in the house.-->*She stays \x93" "at home\x94.*$#11#20#\r\n"
    "BLOCK*1* NUMBER*8* type#8# (8)\r\n"
    "8*Pair the words.\r\n"
    "big quick well_known\r\n"
    "large fast famous\r\n";

// Where the word panels of a type-5 answer stand: one row of the nest, in order.
constexpr int NestTop = 300;
constexpr int NestHeight = 60;

class Spoken : public ::testing::Test {
protected:
    // Opens exercise N of the course with its items in file order.
    void Open(int exercise) {
        session_ = ExerciseSession();
        session_.Choose({1, exercise, std::string()});
        const test::PinnedRandom inFileOrder(std::vector<int>{});
        ASSERT_TRUE(session_.Open(CourseBufferOf(SpokenCourse)).valid) << exercise;
        ASSERT_TRUE(session_.Screen().hasHeader);
        switch (State().ExerciseType) {
        case 6:
            session_.LoadSections();
            session_.PresentSection();
            break;
        case 8:
            ASSERT_EQ(session_.SynonymWordLines().size(), 2u);
            break;
        default:
            session_.LoadItems();
            break;
        }
        if (State().ExerciseType == 4) {
            // The window lays the item out with the fields' answers (PresentPairItem).
            const int i = State().CurrentItem;
            const std::vector<ShortString> answers =
                FieldAnswerLists(State().ItemSubAnswers[i], State().SubCount);
            for (int k = MinSubField; k <= State().SubCount; ++k) {
                State().SubAnswer[k] = answers[static_cast<std::size_t>(k - MinSubField)];
            }
        }
    }

    ExerciseState& State() { return session_.State(); }

    // HINT, as the window of the exercise's type asks for it.
    void Hint() {
        switch (State().ExerciseType) {
        case 4:
            session_.Hint({2, 3});
            break;
        case 5:
            session_.HintWordOrder();
            break;
        case 6:
            session_.HintMemo();
            break;
        case 8:
            session_.HintPairs();
            break;
        default:
            session_.Hint({});
            break;
        }
    }

    // The model answer given as the learner gives it, judged right.
    void AnswerRight() {
        ExerciseState& st = State();
        const int i = st.CurrentItem;
        const ShortString model = ModelAnswer(st.ItemAnswer[i]);
        switch (st.ExerciseType) {
        case 4: {
            const std::vector<std::pair<int, std::string>> fields{
                {2, ModelAnswer(st.SubAnswer[2])}, {3, ModelAnswer(st.SubAnswer[3])}};
            ASSERT_EQ(session_.AnswerFields(model, fields).kind, AnswerOutcome::Kind::Right);
            break;
        }
        case 5: {
            std::vector<PanelPlace> panels;
            int left = 0;
            for (const ShortString& word : SplitWords(st.ItemAnswer[i] + " ")) {
                panels.push_back({ReplaceAll("_", " ", word), left, NestTop});
                left += 10;
            }
            st.WordPanelCount = static_cast<int>(panels.size());
            ASSERT_EQ(session_.AnswerWordOrder(panels, true, NestTop, NestHeight).kind,
                      AnswerOutcome::Kind::Right);
            break;
        }
        case 6:
            ASSERT_TRUE(
                session_.AnswerMemo(SplitLines(JoinMemoLines(session_.SectionModels()))).right);
            break;
        case 8: {
            ASSERT_FALSE(session_.AnswerPairs({true, true, false}).right);
            ASSERT_TRUE(session_.AnswerPairs({true, true, true}).right);
            break;
        }
        default:
            ASSERT_EQ(session_.AnswerItem(model).kind, AnswerOutcome::Kind::Right);
            break;
        }
    }

    ExerciseSession session_;
};

TEST_F(Spoken, TheTextToSayIsTheModelAnswerAsTheLearnerSeesIt) {
    struct Case {
        int exercise;
        const char* said;
    };
    const Case cases[] = {
        {1, "I'm a student."},
        {2, "Wait. - please"},
        {3, "He goes home."},
        {4, "Tom is ten. Tom is ten years old. Ten"},
        {5, "She lives in New York."},
        {6, "Tom got up. He had tea. They walked"},
        {7, "She stays \"at home\"."},
        {8, "big, large. quick, fast. well known, famous."},
    };
    for (const Case& c : cases) {
        for (const bool hinted : {true, false}) {
            SCOPED_TRACE(std::to_string(c.exercise) + (hinted ? " after HINT" : " after a right answer"));
            Open(c.exercise);
            EXPECT_EQ(session_.TextToSay(), "") << "nothing is said before a hint or an answer";
            const unsigned long long changes = session_.TextToSayChanges();
            if (hinted) {
                Hint();
            } else {
                AnswerRight();
            }
            EXPECT_EQ(session_.TextToSay(), c.said);
            EXPECT_GT(session_.TextToSayChanges(), changes);
        }
    }
}

TEST_F(Spoken, AWrongAnswerGivesNothingToSay) {
    Open(2);
    EXPECT_EQ(session_.AnswerItem("waited").kind, AnswerOutcome::Kind::Wrong);
    EXPECT_EQ(session_.TextToSay(), "");
    Open(8);
    EXPECT_FALSE(session_.AnswerPairs({true, false, true}).right);
    EXPECT_EQ(session_.TextToSay(), "");
}

// After a right answer the voice reads the item just finished, not the one now on screen;
// the one on screen is read once hinted; a new set-up of the screen says nothing.
TEST_F(Spoken, TheItemOnScreenIsSaidOnlyAfterItsHint) {
    Open(2);
    AnswerRight();
    ASSERT_TRUE(session_.NextItem());
    EXPECT_EQ(State().CurrentItem, 2);
    EXPECT_EQ(session_.TextToSay(), "Wait. - please");
    EXPECT_EQ(session_.AnswerItem("seen").kind, AnswerOutcome::Kind::Wrong);
    EXPECT_EQ(session_.TextToSay(), "Wait. - please");
    Hint();
    EXPECT_EQ(session_.TextToSay(), "saw");
    // The same exercise set up again on the same session, as the window's redo does.
    const unsigned long long changes = session_.TextToSayChanges();
    ASSERT_TRUE(session_.Open(CourseBufferOf(SpokenCourse)).valid);
    EXPECT_EQ(session_.TextToSay(), "saw") << "kept until the screen is set up";
    ASSERT_TRUE(session_.Screen().hasHeader);
    EXPECT_EQ(session_.TextToSay(), "");
    EXPECT_GT(session_.TextToSayChanges(), changes);
}

TEST(SpokenText, KeyboardFormsAndSentences) {
    struct Case {
        std::vector<std::string> parts;
        std::string said;
    };
    const Case cases[] = {
        {{"  We\x92re\thome\r\n now  "}, "We're home now"},
        {{"\x91quoted\x92 \x84low\x93 en\x96" "dash"}, "'quoted' \"low\" en-dash"},
        {{"New_York", "is big"}, "New York. is big"},
        {{"Yes!", "No?", "Maybe,", "so"}, "Yes! No? Maybe, so"},
        {{"", "  ", "one", "\xA0", "two"}, "one. two"},
        {{"ten 10", "eleven"}, "ten 10. eleven"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(SpokenSentences(c.parts), c.said);
    }
}

TEST(SpokenText, TheSectionNumberOfAType6AnswerIsNeverRead) {
    EXPECT_EQ(SpokenModel("12*Tom got up.*", true), "Tom got up.");
    EXPECT_EQ(SpokenModel("3Tom got up", true), "Tom got up");
    EXPECT_EQ(SpokenModel("*7 days later*", true), "7 days later");
    EXPECT_EQ(SpokenModel("1984 was a year", false), "1984 was a year");
}

TEST(SpokenText, PairsAreTheWordsThatHavePanelsInBothLines) {
    EXPECT_EQ(SpokenPairs("one two three", "1 eins zwei"), "one, eins. two, zwei.");
    EXPECT_EQ(SpokenPairs("we\x92re it\x92s", "we are, it is"), "we're, we. it's, are.");
    // 40 panels at most: 39 words of the first line leave the second line one.
    std::string first;
    for (int k = 0; k < 39; ++k) {
        first += "w ";
    }
    EXPECT_EQ(SpokenPairs(first, "a b c"), "w, a.");
    EXPECT_EQ(SpokenPairs("", "a b"), "");
}

} // namespace
} // namespace quental
