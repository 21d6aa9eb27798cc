// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise session worked without a window: the opening of an exercise, answers, the way
// through the items, the grade and the recording of the mark.
#include "session/exercise_session.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/stop.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace quental {
namespace {

using Kind = AnswerOutcome::Kind;
using Lines = std::vector<std::string>;

// Two typed items; the second switches on "it's" = "it is" by its marker.
ExerciseState TwoTypedItems() {
    // The state is built by hand rather than by Open, so the session starts on item 1 with nothing
    // loaded. Item 1 lists two accepted answers between stars, and item 2 has a bare answer with
    // its marker in the extra.
    ExerciseState st;
    st.ExerciseType = 1;
    st.ItemCount = 2;
    st.CurrentItem = 1;
    st.ItemAnswer[1] = "*I am here.*I'm here.*";
    st.ItemAnswer[2] = "It's late.";
    st.ItemExtra[2] = "=IS=";
    return st;
}

// One exercise of every type, the first with an example.
const char* const EveryType = "BLOCK*1* NUMBER*1* type#1# (8)\r\n"
                              "1*Put in the missing word.\r\n"
                              "example*I ___ here. / I am here.\r\n"
                              "I ___ a student.-->*am*\r\n"
                              "You ___ my friend.-->*are*\r\n"
                              "BLOCK*1* NUMBER*2* type#2# (8)\r\n"
                              "2*Past tense.\r\n"
                              "go-->*went*\r\n"
                              "see-->*saw*\r\n"
                              "take-->*took*\r\n"
                              "BLOCK*1* NUMBER*3* type#3# (8)\r\n"
                              "3*Make pairs.\r\n"
                              "big-->*small*\r\n"
                              "BLOCK*1* NUMBER*4* type#4# sub#3# (8)\r\n"
                              "4*Answer in three ways.\r\n"
                              "How old is Tom?-->*Tom is ten.*$^2Tom is2^\r\n"
                              "^*Tom is ten years old.*^*Ten.*^\r\n"
                              "BLOCK*1* NUMBER*5* type#5# (8)\r\n"
                              "5*Put the words in order.\r\n"
                              "-->*Go home now.*\r\n"
                              "BLOCK*1* NUMBER*6* type#6# (8)\r\n"
                              "6*Rewrite in the present tense.\r\n"
                              "SUBNUMBER*1* Where they are\r\n"
                              "She was here.-->*She is here.*$#5#7#\r\n"
                              "SUBNUMBER*2* Who they are\r\n"
                              "He was a boy.-->*He is a boy.*$#4#6#\r\n"
                              "*BLOCK*\r\n"
                              "BLOCK*1* NUMBER*7* type#7# #SUB#1# (8)\r\n"
                              "7*Use a phrase from the list.\r\n"
                              "a lot of\r\n"
                              "at home\r\n"
                              "She stays in the house.-->*She stays at home.*$#11#18#\r\n"
                              "BLOCK*1* NUMBER*8* type#8# (8)\r\n"
                              "8*Pair the words.\r\n"
                              "big small\r\n"
                              "large little\r\n";

// The answers of items 1 to ItemCount, sorted so that the comparison holds whatever order
// LoadItems leaves them in. The order of type 2 is checked on its own further down.
std::vector<std::string> Answers(const ExerciseState& st) {
    std::vector<std::string> out;
    for (int i = 1; i <= st.ItemCount; ++i) {
        out.emplace_back(st.ItemAnswer[i]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Each exercise of EveryType is opened in a fresh session, so no state is carried from one type to
// the next. The block and exercise are chosen by setting the state directly before Open.
TEST(ExerciseSession, OpensEachTypeAndGivesItsScreenAndItems) {
    const test::PinnedRandom random(std::vector<int>{});
    struct Case {
        int exercise;
        std::string title;
        std::string example; // "" for none
        Lines answers;       // sorted; type 6: over its sections; type 8: the word lines
    };
    // Type 6 answers keep the section number that LoadSections puts before them ("1*", "2*"). Type
    // 8 has no arrow lines, so its expected values are the two word lines as written.
    const std::vector<Case> cases = {
        {1, "Put in the missing word.", "I ___ here. / I am here.", {"*am*", "*are*"}},
        {2, "Past tense.", "", {"*saw*", "*took*", "*went*"}},
        {3, "Make pairs.", "", {"*small*"}},
        {4, "Answer in three ways.", "", {"*Tom is ten.*"}},
        {5, "Put the words in order.", "", {"*Go home now.*"}},
        {6, "Rewrite in the present tense.", "", {"1*She is here.*", "2*He is a boy.*"}},
        {7, "Use a phrase from the list.", "", {"*She stays at home.*"}},
        {8, "Pair the words.", "", {"big small", "large little"}},
    };
    for (const Case& c : cases) {
        ExerciseSession session;
        ExerciseState& st = session.State();
        st.CurrentBlock = 1;
        st.CurrentExercise = c.exercise;
        // EveryType ends its lines with CR LF, yet the expected titles and list lines carry no CR,
        // so the opening and the screen must drop it.
        const OpenOutcome opened = session.Open(CourseBufferOf(EveryType));
        ASSERT_TRUE(opened.valid) << c.exercise << ": " << opened.reason;
        EXPECT_EQ(opened.reason, "");
        // Every header of the course says "(8)", and block 1 holds eight exercises.
        EXPECT_EQ(st.BlockExerciseCount, 8);
        // Only type 7 has a side list: the lines between its title and its first arrow line.
        EXPECT_EQ(opened.listLines, c.exercise == 7 ? (Lines{"a lot of", "at home"}) : Lines{});

        // Screen also writes the exercise type into the state, as the next checks show. Only
        // exercise 1 has an "example*" line, so it is the only one with hasExample.
        const ScreenFacts screen = session.Screen();
        ASSERT_TRUE(screen.hasHeader);
        EXPECT_EQ(screen.exerciseType, c.exercise);
        EXPECT_EQ(st.ExerciseType, c.exercise);
        EXPECT_EQ(std::string(screen.title), c.title);
        EXPECT_EQ(screen.hasExample, !c.example.empty()) << c.exercise;
        EXPECT_EQ(std::string(screen.example), c.example);

        // Type 8 is compared without sorting: the word lines come back in file order.
        if (c.exercise == 8) {
            EXPECT_EQ(session.SynonymWordLines(), c.answers);
            continue;
        }
        // Type 6 is loaded by sections, and its answers run over SubItemTotal, the items of all
        // sections, not over ItemCount.
        if (c.exercise == 6) {
            session.LoadSections();
            EXPECT_EQ(st.SubExerciseCount, 2);
            std::vector<std::string> answers;
            for (int i = 1; i <= st.SubItemTotal; ++i) {
                answers.emplace_back(st.ItemAnswer[i]);
            }
            std::sort(answers.begin(), answers.end());
            EXPECT_EQ(answers, c.answers);
            continue;
        }
        // LoadItems leaves the session on item 1 whatever the type.
        session.LoadItems();
        EXPECT_EQ(Answers(st), c.answers) << c.exercise;
        EXPECT_EQ(st.CurrentItem, 1);
        if (c.exercise == 2) {
            EXPECT_EQ(std::string(st.ItemAnswer[1]), "*went*") << "type 2 keeps its order";
        }
        // "sub#3#" gives three fields. The "^...^" line after the item is kept whole as that
        // item's further answers, while the item's own answer keeps only "*Tom is ten.*", without
        // its "$^2Tom is2^" extra.
        if (c.exercise == 4) {
            EXPECT_EQ(st.SubCount, 3);
            EXPECT_EQ(std::string(st.ItemSubAnswers[1]), "^*Tom is ten years old.*^*Ten.*^");
        }
    }
}

// Each bad course must name its refusal, the matching reason text and the file line counted from
// 0. A missing exercise and a header with no arrow line after it both point at the last line of
// the file (4). A missing type tag points at the header itself, and a type 7 list that runs into
// the next header still returns the list lines read so far.
TEST(ExerciseSession, ARefusedExerciseSaysWhyAndWhere) {
    struct Case {
        std::string course;
        int exercise;
        Refusal refusal;
        std::size_t line; // of the file, from 0
        Lines listLines;
    };
    const std::vector<Case> cases = {
        {"x\nBLOCK*1* NUMBER*1* type#1# (1)\n1*T\na-->*b*\nlast\n", 2, Refusal::NoHeader, 4, {}},
        {"x\nBLOCK*1* NUMBER*1* (1)\n1*T\na-->*b*\n", 1, Refusal::NoTypeTag, 1, {}},
        {"x\ny\nBLOCK*1* NUMBER*1* type#1# (1)\n1*T\nno item\n", 1, Refusal::NoItemLine, 4, {}},
        {"BLOCK*1* NUMBER*1* type#7# #SUB#1# (1)\n1*T\nat home\nBLOCK*1* NUMBER*2*\n", 1,
         Refusal::ListEndsWithoutItem, 3, {"at home"}},
    };
    for (const Case& c : cases) {
        ExerciseSession session;
        ExerciseState& st = session.State();
        st.CurrentBlock = 1;
        st.CurrentExercise = c.exercise;
        const OpenOutcome opened = session.Open(CourseBufferOf(c.course));
        EXPECT_FALSE(opened.valid) << c.course;
        EXPECT_EQ(opened.refusal, c.refusal) << c.course;
        EXPECT_EQ(opened.reason, RefusalReason(c.refusal));
        EXPECT_FALSE(opened.reason.empty());
        EXPECT_EQ(opened.line, c.line) << c.course;
        EXPECT_EQ(opened.listLines, c.listLines) << c.course;
    }
}

// Open with no buffer reads the file named in ExerciseFileName.
TEST(ExerciseSession, OpensTheNamedFileOnceAndReadsItAgainForALaterScreen) {
    test::TempDir dir;
    ExerciseSession session;
    ExerciseState& st = session.State();
    st.CurrentBlock = 1;
    st.CurrentExercise = 1;
    st.ExerciseFileName = dir.Path() + "quental.txt";
    // A missing file raises IoError instead of giving a refused outcome.
    EXPECT_THROW(session.Open(), IoError) << "no course file";

    dir.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#2# (1)", "1*First", "go-->*went*"});
    ASSERT_TRUE(session.Open().valid);
    // The check's reading is the one the screen uses, even when the file changes after it.
    dir.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#2# (1)", "1*Second", "go-->*gone*"});
    EXPECT_EQ(std::string(session.Screen().title), "First");
    // The items too come from the lines the check kept, not from the file as it is now.
    session.LoadItems();
    EXPECT_EQ(st.ItemCount, 1);
    EXPECT_EQ(std::string(st.ItemAnswer[1]), "*went*");
    // A set-up without a check (a redo) reads the file as it is now.
    EXPECT_EQ(std::string(session.Screen().title), "Second");
    dir.Write("quental.txt", {"nothing"});
    // A file without the header is reported through hasHeader = false, not by an exception.
    EXPECT_FALSE(session.Screen().hasHeader) << "the header is gone";
}

// The window reads the course on another thread (Prepare) and hands it to the session
// (Accept): the same outcome as Open, the check's state included; a redo reads the file as it
// is now without checking it again; a stopped reading raises Stopped.
TEST(ExerciseSession, PreparedAwayFromTheSessionOpensAsOpenDoes) {
    // Exercise 2 has no type tag, so only exercise 1 opens, and both cases are checked against a
    // plain Open.
    test::TempDir dir;
    dir.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#2# (1)", "1*First", "go-->*went*",
                              "BLOCK*1* NUMBER*2* (1)", "1*T", "a-->*b*"});
    ExerciseSession session;
    ExerciseState& st = session.State();
    st.ExerciseFileName = dir.Path() + "quental.txt";
    for (const int exercise : {1, 2}) {
        SCOPED_TRACE(exercise);
        st.CurrentBlock = 1;
        st.CurrentExercise = exercise;
        // A second session opened the ordinary way on the same choice; its outcome and state are
        // the expected ones.
        ExerciseSession direct(st);
        const OpenOutcome expected = direct.Open();

        // Request(true) asks for a checked reading. Prepare is static and runs on its own thread,
        // which is joined before Accept, so prepared is complete before the session takes it over.
        OpenRequest request = session.Request(true);
        PreparedOpening prepared;
        std::thread([&] { prepared = ExerciseSession::Prepare(std::move(request)); }).join();
        const OpenOutcome opened = session.Accept(std::move(prepared));
        EXPECT_EQ(opened.valid, exercise == 1);
        EXPECT_EQ(opened.valid, expected.valid);
        EXPECT_EQ(opened.refusal, expected.refusal);
        EXPECT_EQ(opened.line, expected.line);
        // HasExample is part of the check's state, so Accept must set it exactly as Open does.
        EXPECT_EQ(st.HasExample, direct.State().HasExample);
        if (opened.valid) {
            EXPECT_EQ(std::string(session.Screen().title), "First");
        }
    }
    // A checked opening with loaded items, after which the file changes on disk.
    st.CurrentExercise = 1;
    ASSERT_TRUE(session.Open().valid);
    ASSERT_EQ(std::string(session.Screen().title), "First");
    session.LoadItems();
    dir.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#2# (1)", "1*Second", "go-->*gone*"});
    const int items = st.ItemCount;
    // Request(false) asks for a reading without the check, as a redo does.
    session.Accept(ExerciseSession::Prepare(session.Request(false)));
    EXPECT_EQ(st.ItemCount, items) << "an unchecked reading leaves the state";
    EXPECT_EQ(std::string(session.Screen().title), "Second");

    // The stop is requested before Prepare starts, so Prepare raises Stopped instead of returning
    // a reading.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(ExerciseSession::Prepare(session.Request(true), stop.get_token()), Stopped);
}

TEST(ExerciseSession, JudgesTypedAnswersAndCountsOnlyWrongOnes) {
    ExerciseSession session(TwoTypedItems());
    ExerciseState& st = session.State();
    EXPECT_EQ(session.AnswerItem("I was here").kind, Kind::Wrong);
    EXPECT_EQ(st.AttemptCount, 1);
    EXPECT_EQ(session.AnswerItem("i'm   here").kind, Kind::Right) << "an alternative, normalised";
    EXPECT_EQ(st.AttemptCount, 1);

    // NextItem gives true while an item follows and false after the last one, which also makes the
    // session over.
    ASSERT_TRUE(session.NextItem());
    EXPECT_EQ(session.AnswerItem("it is late").kind, Kind::Right) << "under the item's marker";
    EXPECT_FALSE(session.NextItem()) << "the last item was answered";
    EXPECT_TRUE(session.Over());

    // Once over, nothing is judged or counted until the exercise is worked again.
    EXPECT_EQ(session.AnswerItem("It's late.").kind, Kind::Ignored);
    // An Ignored answer does not touch the count.
    EXPECT_EQ(st.AttemptCount, 1);
}

// Field 1 is the answer box, judged against ItemAnswer, and fields 2 and 3 are judged against
// SubAnswer. wrongFields uses these same numbers.
TEST(ExerciseSession, NamesTheWrongFieldsOfAFieldItem) {
    ExerciseSession session;
    ExerciseState& st = session.State();
    st.ExerciseType = 4;
    st.ItemCount = 1;
    st.CurrentItem = 1;
    st.SubCount = 3;
    st.ItemAnswer[1] = "go";
    st.SubAnswer[2] = "went";
    st.SubAnswer[3] = "gone";

    // "goed" and "went" miss fields 2 and 3, so both are named, while the answer box "go" is
    // right. In the next call only the box, "gone" against "go", is wrong.
    const AnswerOutcome wrong = session.AnswerFields("go", {{2, "goed"}, {3, "went"}});
    EXPECT_EQ(wrong.kind, Kind::Wrong);
    EXPECT_EQ(wrong.wrongFields, (std::vector<int>{2, 3}));
    EXPECT_EQ(session.AnswerFields("gone", {{2, "went"}, {3, "gone"}}).wrongFields,
              std::vector<int>{1});
    EXPECT_EQ(st.AttemptCount, 2);
    // A field that does not exist is not asked for.
    const AnswerOutcome right = session.AnswerFields("GO!", {{3, "gone"}});
    EXPECT_EQ(right.kind, Kind::Right);
    EXPECT_TRUE(right.wrongFields.empty());
    EXPECT_EQ(st.AttemptCount, 2);
}

// The nest here has top 100 and height 40, so panels at top 105 lie inside it. The reversed lefts
// read the sentence as "go I".
TEST(ExerciseSession, AWordOrderIsRightOnlyWithEveryPanelInTheNestInOrder) {
    ExerciseSession session;
    ExerciseState& st = session.State();
    st.ExerciseType = 5;
    st.ItemCount = 1;
    st.CurrentItem = 1;
    st.ItemAnswer[1] = "I go";
    const std::vector<PanelPlace> inOrder = {{"I", 10, 105}, {"go", 60, 105}};
    const std::vector<PanelPlace> reversed = {{"I", 60, 105}, {"go", 10, 105}};
    EXPECT_EQ(session.AnswerWordOrder(reversed, true, 100, 40).kind, Kind::Wrong);
    // With the third argument false the answer is wrong even though the panels stand in order.
    EXPECT_EQ(session.AnswerWordOrder(inOrder, false, 100, 40).kind, Kind::Wrong)
        << "a panel of the sentence is missing";
    // Each of the two wrong placings counts one attempt.
    EXPECT_EQ(st.AttemptCount, 2);
    EXPECT_EQ(session.AnswerWordOrder(inOrder, true, 100, 40).kind, Kind::Right);
}

TEST(ExerciseSession, AHintStaysUntilItIsTypedOverJudgedWrongOrTheItemChanges) {
    ExerciseSession session;
    ExerciseState& st = session.State();
    st.ExerciseType = 4;
    st.ItemCount = 2;
    st.CurrentItem = 1;
    st.SubCount = 3;
    st.ItemAnswer[1] = "*go*walk*";
    st.SubAnswer[2] = "went";
    st.SubAnswer[3] = "gone";
    // No hint has been taken yet on this item.
    EXPECT_FALSE(session.AnswerHinted());

    // Hint returns the answer box as field 1 together with the asked fields. For "*go*walk*" it
    // shows the first alternative, "go".
    EXPECT_EQ(session.Hint({2, 3}), (std::vector<std::pair<int, std::string>>{
                                        {1, "go"}, {2, "went"}, {3, "gone"}}));
    EXPECT_TRUE(session.AnswerHinted());
    EXPECT_TRUE(session.AnyFieldHinted({2, 3}));

    // Typing clears the hint of that one field only; field 3 and the answer box stay hinted.
    session.Typed(2);
    EXPECT_FALSE(session.AnyFieldHinted({2})) << "typed over";
    EXPECT_TRUE(session.AnyFieldHinted({2, 3}));
    EXPECT_TRUE(session.AnswerHinted());

    // Judged wrong, field 3 and the answer box lose the hint; the right field 2 was typed.
    session.AnswerFields("went", {{2, "went"}, {3, "went"}});
    EXPECT_FALSE(session.AnswerHinted());
    EXPECT_FALSE(session.AnyFieldHinted({2, 3}));

    // The hint is taken again, so that the right answer that follows was hinted.
    session.Hint({2, 3});
    EXPECT_EQ(session.AnswerFields("go", {{2, "went"}, {3, "gone"}}).kind, Kind::Right);
    EXPECT_TRUE(session.AnswerHinted()) << "a right hinted answer is recorded as hinted";
    // Moving to the next item clears every hint.
    ASSERT_TRUE(session.NextItem());
    EXPECT_FALSE(session.AnswerHinted());
    EXPECT_FALSE(session.AnyFieldHinted({2, 3}));
}

// Each answer starts with the number of its section, and the state starts before item 1
// (CurrentItem 0).
TEST(ExerciseSession, AMemoRecordsItsSectionAndMovesToTheNextOne) {
    // Two sections: items 1 and 3 in the first, item 2 in the second.
    ExerciseSession session;
    ExerciseState& st = session.State();
    st.ExerciseType = 6;
    st.SubExerciseCount = 2;
    st.SubItemTotal = 3;
    st.CurrentSubExercise = 1;
    st.CurrentItem = 0;
    st.ItemCount = 3;
    st.ItemAnswer[1] = "1*I am here.*";
    st.ItemAnswer[2] = "2*You are there.*";
    st.ItemAnswer[3] = "1*We go.*";
    // Item 3 is marked "1*", so it belongs to the section on screen, section 1; item 2 does not.
    EXPECT_TRUE(session.InSectionOnScreen(3));
    EXPECT_FALSE(session.InSectionOnScreen(2));

    // The memo is judged line by line against the section's model. failingLine counts from 0, so 1
    // is "We went.".
    const MemoOutcome wrong = session.AnswerMemo({"I am here.", "We went."});
    EXPECT_FALSE(wrong.right);
    EXPECT_EQ(wrong.failingLine, 1);
    EXPECT_EQ(st.AttemptCount, 1);
    EXPECT_TRUE(session.AnswerMemo({"I am", "here. We go."}).right);

    std::vector<int> recorded;
    // RecordSection calls the callback once for each item of the section, with CurrentItem set to
    // that item, so it sees 1 and then 3.
    session.RecordSection([&] { recorded.push_back(st.CurrentItem); });
    EXPECT_EQ(recorded, (std::vector<int>{1, 3}));
    EXPECT_EQ(st.CurrentItem, 3) << "every item after the current one was gone through";
    // NextSection gives true while a section follows and false after the last one.
    EXPECT_TRUE(session.NextSection());
    EXPECT_EQ(st.CurrentSubExercise, 2);
    EXPECT_FALSE(session.NextSection());
    EXPECT_EQ(st.ItemCount, 3) << "at the end the exercise counts all its items";
}

// Each section is read under the switches of its own items, whichever section comes first and
// whatever switches the section before it had.
TEST(ExerciseSession, ASectionMemoIsReadUnderTheSwitchesOfItsOwnItems) {
    // Section 1 has one item under "=HAS=". Section 2 has two items, only the first carrying
    // "=IS=". The change spans count from 1 and stop before their second number: #5#7# in "Tom is
    // tired." takes "is".
    const std::string course = "BLOCK*1* NUMBER*1* type#6# (1)\n"
                               "1*Present tense.\n"
                               "SUBNUMBER*1*\n"
                               "She was here.-->*She's here.*$#1#6#=HAS=\n"
                               "SUBNUMBER*2*\n"
                               "Tom was tired.-->*Tom is tired.*$#5#7#=IS=\n"
                               "He had a cold.-->*He has a cold.*$#4#7#\n"
                               "*BLOCK*1*\n";
    // The shuffle of the sections: either order.
    for (const int draw : {0, 1}) {
        // Each draw is taken modulo n, so it stays in range. With 0 and then 1 the two sections
        // come out in both orders.
        const test::PinnedRandom random([draw](int n) { return draw % n; });
        ExerciseSession session;
        ExerciseState& st = session.State();
        st.CurrentBlock = 1;
        st.CurrentExercise = 1;
        ASSERT_TRUE(session.Open(CourseBufferOf(course)).valid);
        // The same order the player uses: Open, then Screen, then LoadSections.
        session.Screen();
        session.LoadSections();
        ASSERT_EQ(st.SubExerciseCount, 2);
        for (int k = 1; k <= 2; ++k) {
            // Two prompts can only come from section 2, the Tom section.
            const std::vector<MemoPiece> prompts = session.PresentSection();
            const bool tom = prompts.size() == 2;
            if (tom) {
                // "=IS=" of the section's first item, not the switches of the section shown
                // before it ("=HAS=" or none).
                EXPECT_TRUE(session.AnswerMemo({"Tom's tired. He has a cold."}).right) << draw;
                EXPECT_FALSE(session.AnswerMemo({"Tom has tired. He has a cold."}).right);
                EXPECT_TRUE(session.AnswerMemo({"Tom is tired.", "He has a cold."}).right);
            } else {
                // Under "=HAS=" the model "She's here." reads "'s" as "has", so "She is here." is
                // wrong.
                EXPECT_TRUE(session.AnswerMemo({"She has here."}).right) << draw;
                EXPECT_FALSE(session.AnswerMemo({"She is here."}).right) << draw;
            }
            // The callback is empty because records are not checked here.
            session.RecordSection([] {});
            EXPECT_EQ(session.NextSection(), k == 1);
        }
    }
}

// Both words of the first line stand at left 402, one per row. A partner is placed right only at
// PartnerPairLeft(800, its width) and on the same top as its word, so "quick" at 600, 300 misses
// "fast" on row 130.
TEST(ExerciseSession, WrongPairsAreMarkedFromTheThirdFailedCheck) {
    ExerciseSession session;
    ExerciseState& st = session.State();
    st.ExerciseType = 8;
    // big fast / large quick on a window 800 pixels wide: big and large on a row, fast alone.
    const std::vector<PairPanel> first{{"big", {402, 100, 40, 20}}, {"fast", {402, 130, 40, 20}}};
    std::vector<PairPanel> second{{"large", {PartnerPairLeft(800, 50), 100, 50, 20}},
                                  {"quick", {600, 300, 50, 20}}};
    // Every failed check counts one mistake, but wrong pairs are marked only from the third check
    // on.
    for (int check = 1; check <= 3; ++check) {
        const PairsOutcome outcome = session.AnswerPairs(first, second, 800);
        EXPECT_FALSE(outcome.right) << check;
        EXPECT_EQ(outcome.markWrongPairs, check == 3) << check;
        EXPECT_EQ(outcome.firstRight, (std::vector<bool>{true, false})) << check;
        EXPECT_EQ(outcome.secondRight, (std::vector<bool>{true, false})) << check;
        EXPECT_EQ(st.MistakeCount, check);
    }
    // Moving "quick" beside "fast" makes every pair right, and a right check adds no mistake.
    second[1].place = {PartnerPairLeft(800, 50), 130, 50, 20};
    EXPECT_TRUE(session.AnswerPairs(first, second, 800).right);
    EXPECT_TRUE(session.AnswerPairs({}, {}, 800).right) << "no word, nothing wrong";
    EXPECT_EQ(st.MistakeCount, 3);
}

// Type 4 uses layout A. The prompt gets " --> " appended, and the answer joins the first
// alternative of each field with " / ", so "*Tom is ten.*Ten.*" gives only "Tom is ten.".
TEST(ExerciseSession, GivesTheRecordLineOfTheCurrentItemAndCountsItsMistakes) {
    ExerciseSession fields;
    ExerciseState& st = fields.State();
    st.ExerciseType = 4;
    st.SubCount = 3;
    st.ItemCount = 1;
    st.CurrentItem = 1;
    st.ItemPrompt[1] = "How old is Tom?";
    st.ItemAnswer[1] = "*Tom is ten.*Ten.*";
    st.SubAnswer[2] = "*Tom is ten years old.*";
    st.SubAnswer[3] = "*Ten.*";
    const ItemRecord a = fields.RecordLine();
    EXPECT_EQ(a.layout, RecordLayout::A);
    EXPECT_EQ(a.number, "1. ");
    EXPECT_EQ(a.prompt, "How old is Tom? --> ");
    EXPECT_EQ(a.answer, "Tom is ten. / Tom is ten years old. / Ten.") << "every field's model";
    // A hint in a further field colours the answer and counts one mistake.
    fields.Hint({3});
    // Typing in field 1 clears the answer box's own hint, so the colour below comes from field 3
    // alone.
    fields.Typed(1);
    const RecordColours hinted = fields.RecordColoursOf({2, 3});
    EXPECT_EQ(hinted.answer, PartColour::Hint);
    EXPECT_EQ(st.MistakeCount, 1);
    // Only the listed fields are looked at; field 3 is left out here, so its hint is neither shown
    // nor counted again.
    EXPECT_EQ(fields.RecordColoursOf({2}).answer, PartColour::WindowText)
        << "a hinted field that does not exist counts for nothing";
    EXPECT_EQ(st.MistakeCount, 1);

    // Type 6: the second item of a section shows no number; a "+" item goes on the line before.
    ExerciseSession sections;
    ExerciseState& memo = sections.State();
    memo.ExerciseType = 6;
    memo.CurrentSubExercise = 2;
    memo.ItemCount = 2;
    memo.ItemAnswer[1] = "2*She is here.*";
    memo.ItemAnswer[2] = "2*He is there.*";
    memo.ItemExtra[2] = "#4#6#+";
    memo.CurrentItem = 1;
    // Item 1 is the first of section 2, so it shows the section number "2. ".
    EXPECT_EQ(sections.RecordLine().number, "2. ");
    EXPECT_FALSE(sections.RecordLine().continuation);
    memo.CurrentItem = 2;
    // The "+" in item 2's extra puts it on the line before: layout B, a blank number of four
    // spaces, and continuation set.
    const ItemRecord b = sections.RecordLine();
    EXPECT_EQ(b.layout, RecordLayout::B);
    EXPECT_EQ(b.number, "    ");
    EXPECT_TRUE(b.continuation);
    const SpanCaptions parts = sections.RecordSpanParts();
    EXPECT_EQ(parts.prompt + parts.answer + parts.tail, "He is there.");
    // Counting from 1 and stopping before 6, #4#6# takes characters 4 and 5 of "He is there.",
    // which are "is". The three parts always rejoin to the whole model.
    EXPECT_EQ(parts.answer, "is") << "the change span #4#6#";
    memo.ItemExtra[2] = "#6#4#+";
    const SpanCaptions reversed = sections.RecordSpanParts();
    EXPECT_EQ(reversed.prompt + reversed.answer + reversed.tail, "He is there.");
    EXPECT_EQ(reversed.answer, "is") << "a span written the wrong way round, read in order";
    memo.ItemExtra[2] = "#4";
    // A span with only one number raises ConversionError.
    EXPECT_THROW(sections.RecordSpanParts(), ConversionError) << "a span that cannot be read";

    // Type 5: the record shows the answer as its panels did, "_" as a blank.
    ExerciseSession words;
    ExerciseState& order = words.State();
    order.ExerciseType = 5;
    order.ItemCount = 1;
    order.CurrentItem = 1;
    order.ItemAnswer[1] = "*We flew to New_York.*";
    const ItemRecord c = words.RecordLine();
    // Type 5 uses layout C, and its model loses the stars and shows "_" as a space.
    EXPECT_EQ(c.layout, RecordLayout::C);
    EXPECT_EQ(c.model, "We flew to New York.");
}

// The cases run from the mark given for a count of mistakes to the cases where a hint forces the
// DIY caption, a redo and mark 1.
TEST(ExerciseSession, GradesTheFinishedExerciseWithItsMark) {
    struct Case {
        int type;
        int items;
        int mistakes;
        int wordPanels;
        bool firstAnswerHinted;
        bool hintUsed;
        const char* caption;
        bool redo;
        char mark;
    };
    // With 12 items, 3 mistakes give "WELL, WELL..." and mark 4, while 6 mistakes give mark 1 and
    // a redo.
    const Case cases[] = {
        {1, 12, 3, 0, false, false, "WELL, WELL...", false, '4'},
        {1, 12, 6, 0, false, false, "TERRIBLE !", true, '1'},
        {6, 12, 0, 0, true, false, "DIY! (do it yourself!)", true, '1'},
        // Only type 6 reads the hinted first answer.
        {1, 12, 0, 0, true, false, "VERY WELL", false, '5'},
        // Seven pairs of panels count as four items.
        {8, 99, 1, 7, false, false, "WELL, WELL...", false, '4'},
        {8, 99, 0, 10, false, true, "DIY! (do it yourself!)", true, '1'},
    };
    for (const Case& c : cases) {
        ExerciseState st;
        st.ExerciseType = c.type;
        st.ItemCount = c.items;
        st.MistakeCount = c.mistakes;
        st.WordPanelCount = c.wordPanels;
        st.FirstAnswerHinted = c.firstAnswerHinted;
        st.HintUsed = c.hintUsed;
        // The grade is read straight from the state set up for the case; no item is answered.
        const Grade g = ExerciseSession(st).Finish();
        EXPECT_EQ(g.caption, c.caption) << c.type << " " << c.caption;
        EXPECT_EQ(g.redo, c.redo) << c.caption;
        EXPECT_EQ(g.mark, c.mark) << c.caption;
    }
}

TEST(ExerciseSession, RecordsTheMarkAndGivesTheRiddleOfACompletedBlock) {
    test::TempDir dir;
    // "**Ann*" is the user line, and "BL1##ex1#5#" holds exercise 1 of block 1 with mark 5.
    const UsersFilePlace place = UsersFileIn(dir.Path());
    dir.Write("qu_users.txt", {"**Ann*", "BL1##ex1#5#"});
    ExerciseSession session;
    ExerciseState& st = session.State();
    st.CurrentBlock = 1;
    st.CurrentExercise = 2;
    st.BlockExerciseCount = 2;

    // An empty user name writes nothing and gives no riddle.
    EXPECT_TRUE(session.RecordResult(place, "", '4').empty());
    EXPECT_EQ(dir.ReadLines("qu_users.txt"), (Lines{"**Ann*", "BL1##ex1#5#"}))
        << "nobody chosen: nothing is written";

    // Marks 5 and 4 average 4.5, rounded to even: block mark 4, which earns the answer too.
    EXPECT_EQ(session.RecordResult(place, "**Ann*", '4'), RiddleLines(1, 4));
    // With both exercises of block 1 marked, the line is rewritten in lower case as "bl1##" and
    // carries only the block mark, "^4^".
    EXPECT_EQ(dir.ReadLines("qu_users.txt"), (Lines{"**Ann*", "bl1##^4^"}));

    st.CurrentBlock = 2;
    // Block 2 has only exercise 2 recorded out of 2, so a new "BL2" line is added and no riddle is
    // given.
    EXPECT_TRUE(session.RecordResult(place, "**Ann*", '3').empty()) << "block 2 is not complete";
    EXPECT_EQ(dir.ReadLines("qu_users.txt"), (Lines{"**Ann*", "bl1##^4^", "BL2##ex2#3#"}));
}

} // namespace
} // namespace quental
