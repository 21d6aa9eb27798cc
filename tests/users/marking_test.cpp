// SPDX-License-Identifier: GPL-3.0-or-later
#include "users/marking.h"

#include "platform/errors.h"
#include "users_fixture.h"

#include <filesystem>

namespace quental {
namespace {

using test::UsersFileTest;
using test::WorkedExample;
using Lines = std::vector<std::string>;

// Each row gives N items, F mistakes, the exercise type and the two hint flags. With N=12 the
// caption steps down as F goes from 2 to 6, and the redo flag is set only for TERRIBLE and the DIY
// rows. The rows with N=10, F=4 and N=5, F=2 expect BAD when N equals exactly 2.5 times F, so that
// boundary counts as BAD.
TEST(GradeFor, FollowsTheRowsInOrder) {
    struct Case {
        int n;
        int f;
        int type;
        bool hintColour;
        bool hintUsed;
        const char* caption;
        bool redo;
    };
    const Case cases[] = {
        {12, 0, 1, false, false, "VERY WELL", false},
        {12, 1, 1, false, false, "VERY WELL", false},
        {12, 2, 1, false, false, "VERY WELL", false},
        {12, 3, 1, false, false, "WELL, WELL...", false},
        {12, 4, 1, false, false, "I KNOW, YOU CAN DO BETTER...", false},
        {12, 5, 1, false, false, "BAD !", false},
        {12, 6, 1, false, false, "TERRIBLE !", true},
        {12, 9, 1, false, false, "TERRIBLE !", true},
        {10, 4, 1, false, false, "BAD !", false}, // 10 <= 2.5 * 4
        {5, 2, 1, false, false, "BAD !", false},  // 5 <= 5.0, the real comparison
        // No item counted (a synonym exercise of one pair): without a mistake it went very
        // well, with one it went as badly as can be.
        {0, 0, 8, false, false, "VERY WELL", false},
        {0, 1, 8, false, false, "TERRIBLE !", true},
        // The DIY rows override any other grade, but only for their own types.
        {12, 0, 6, true, false, "DIY! (do it yourself!)", true},
        {12, 0, 8, false, true, "DIY! (do it yourself!)", true},
        {12, 6, 8, false, true, "DIY! (do it yourself!)", true},
        {12, 0, 6, false, true, "VERY WELL", false},
        {12, 0, 8, true, false, "VERY WELL", false},
        {12, 0, 1, true, true, "VERY WELL", false},
    };
    for (const auto& c : cases) {
        const Grade g = GradeFor(c.n, c.f, c.type, c.hintColour, c.hintUsed);
        // Streaming N, F and the type names the failing row, since every row goes through the same
        // two checks.
        EXPECT_EQ(g.caption, c.caption) << "N=" << c.n << " F=" << c.f << " type " << c.type;
        EXPECT_EQ(g.redo, c.redo) << "N=" << c.n << " F=" << c.f << " type " << c.type;
    }
}

// SynonymItemCount halves the panel count and rounds halves to even: 5 gives 2.5 and so 2, 7 gives
// 3.5 and so 4, 1 gives 0.5 and so 0. A single pair therefore counts no item, and the last two
// checks tie this to the N=0 rows of GradeFor.
TEST(GradeFor, SynonymItemsAreHalfThePanelsRoundedToEven) {
    EXPECT_EQ(SynonymItemCount(10), 5);
    EXPECT_EQ(SynonymItemCount(5), 2);
    EXPECT_EQ(SynonymItemCount(7), 4);
    EXPECT_EQ(SynonymItemCount(1), 0);
    EXPECT_EQ(GradeFor(SynonymItemCount(1), 0, 8, false, false).caption, "VERY WELL");
    EXPECT_EQ(GradeFor(SynonymItemCount(1), 1, 8, false, false).caption, "TERRIBLE !");
}

// The TERRIBLE caption and the DIY caption both map to '1', so a DIY result is stored like the
// lowest grade.
TEST(MarkFromCaption, GivesTheDigitOfEachGrade) {
    struct Case {
        const char* caption;
        char mark;
    };
    const Case cases[] = {
        {"VERY WELL", '5'}, {"WELL, WELL...", '4'}, {"I KNOW, YOU CAN DO BETTER...", '3'},
        {"BAD !", '2'},     {"TERRIBLE !", '1'},    {"DIY! (do it yourself!)", '1'}};
    for (const auto& c : cases) {
        EXPECT_EQ(MarkFromCaption(c.caption), c.mark) << c.caption;
    }
}

// BlockMark takes a sum of marks and an exercise count. An average of 3.5 and one of 3.75 both
// give 3, where plain rounding would give 4. Other averages round half to even. A zero or negative
// count gives 0 instead of dividing.
TEST(BlockMark, AveragesWithThreeForTheNarrowBand) {
    EXPECT_EQ(BlockMark(14, 4), 3); // 3.5 would round to 4
    EXPECT_EQ(BlockMark(18, 4), 4); // 4.5 rounds to the even 4
    EXPECT_EQ(BlockMark(10, 4), 2); // 2.5 rounds to the even 2
    EXPECT_EQ(BlockMark(15, 4), 3); // 3.75, the top of the band
    EXPECT_EQ(BlockMark(0, 0), 0);
    EXPECT_EQ(BlockMark(5, -1), 0);
}

// Builds the body of a block line with one "exN#M#" entry per mark, numbering exercises from 1;
// for example {4,3} gives "ex1#4#ex2#3#".
std::string Entries(const std::vector<int>& marks) {
    std::string s;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        s += "ex" + std::to_string(i + 1) + "#" + std::to_string(marks[i]) + "#";
    }
    return s;
}

TEST(RecordMarkPlan, CompletingABlockGivesItsMark) {
    struct Case {
        std::vector<int> marks; // the last completes the block
        int blockMark;
    };
    const Case cases[] = {
        {{5, 5, 4}, 5},       {{4, 4, 3}, 3}, {{4, 3}, 3}, {{4, 4, 4, 3}, 3},
        {{4, 4, 4, 4, 3}, 4}, {{5, 4}, 4},    {{2, 1}, 2}, {{3, 2}, 2},
    };
    for (const auto& c : cases) {
        // The marks already stored, that is all of them except the one being recorded.
        const std::vector<int> earlier(c.marks.begin(), c.marks.end() - 1);
        const Lines lines = {"**Ann*", "BL1##" + Entries(earlier)};
        const int last = static_cast<int>(c.marks.size());
        const char mark = static_cast<char>('0' + c.marks.back());
        // The exercise number and the exercise count are both the number of marks, so the entry
        // being recorded is the one that completes the block.
        const RecordPlan plan = RecordMarkPlan(lines, "**Ann*", 1, last, mark, last);
        ASSERT_EQ(plan.kind, RecordPlan::Kind::Replace);
        EXPECT_EQ(plan.completedBlockMarks, std::vector<int>{c.blockMark}) << lines[1];
        // A completing mark of 1 keeps the upper-case line with every entry plus the new one. Any
        // other mark collapses the line to lower-case "bl" with the block mark between carets.
        if (mark == '1') {
            EXPECT_EQ(plan.newLines[1], "BL1##" + Entries(c.marks));
        } else {
            EXPECT_EQ(plan.newLines[1], "bl1##^" + std::to_string(c.blockMark) + "^");
        }
    }
}

// A redone exercise loses its old entry and its new entry goes to the end, so "ex2#3#ex1#5#"
// becomes "ex1#5#ex2#4#". A lookup of "ex1#" must not hit "ex11#". A completed "bl1##^4^" line
// drops its block mark but stays lower-case when an exercise is done again. A count of 0 never
// completes the block.
TEST(RecordMarkPlan, ChangesTheBlockLineEntryByEntry) {
    struct Case {
        const char* what;
        std::string line;
        int exercise;
        char mark;
        int count;
        std::string expected;
        std::vector<int> blockMarks;
    };
    const Case cases[] = {
        {"redo, last entry", "BL1##ex1#5#ex2#3#", 2, '4', 5, "BL1##ex1#5#ex2#4#", {}},
        {"redo, first entry", "BL1##ex2#3#ex1#5#", 2, '4', 5, "BL1##ex1#5#ex2#4#", {}},
        {"exercise 1 next to exercise 11",
         "BL1##ex11#4#ex1#5#",
         1,
         '3',
         20,
         "BL1##ex11#4#ex1#3#",
         {}},
        {"a completed block starts again", "bl1##^4^", 2, '3', 5, "bl1##ex2#3#", {}},
        {"completing with mark 1 keeps the entries",
         "BL1##ex1#5#",
         2,
         '1',
         2,
         "BL1##ex1#5#ex2#1#",
         {3}},
        {"completed again after a redo", "bl1##^2^ex1#2#", 1, '5', 1, "bl1##^5^", {5}},
        {"no exercises counted: never complete", "BL1##ex1#5#", 2, '5', 0, "BL1##ex1#5#ex2#5#", {}},
    };
    for (const auto& c : cases) {
        // Bob's block-2 line comes before the block-1 line, so the line must be chosen by its
        // block number and not by being the first block line after the header. The trailing
        // "other" line must come back unchanged.
        const Lines lines = {"**Bob*", "BL2##ex1#1#", c.line, "other"};
        const RecordPlan plan = RecordMarkPlan(lines, "**Bob*", 1, c.exercise, c.mark, c.count);
        ASSERT_EQ(plan.kind, RecordPlan::Kind::Replace) << c.what;
        EXPECT_EQ(plan.newLines, (Lines{"**Bob*", "BL2##ex1#1#", c.expected, "other"})) << c.what;
        EXPECT_EQ(plan.completedBlockMarks, c.blockMarks) << c.what;
    }
}

// Only a line equal to the user string counts as the user's header. A longer name, a line that
// merely contains the header, a name with an inner star, an empty user and an empty file all give
// Kind::Nothing and no block marks.
TEST(RecordMarkPlan, RecordsNothingWithoutTheUsersHeader) {
    struct Case {
        const char* what;
        Lines lines;
        std::string user;
    };
    const Case cases[] = {
        {"no user chosen", WorkedExample, ""},
        {"unknown user", WorkedExample, "**Student C*"},
        {"Student A is not Student AB", {"**Student AB*", "BL1##ex1#2#"}, "**Student A*"},
        {"the header is only part of a line", {"note **Ann*", "BL1##ex1#2#"}, "**Ann*"},
        {"a header of the name with a star", {"**A*B*", "BL1##ex1#2#"}, "**AB*"},
        {"empty file", {}, "**Ann*"},
    };
    for (const auto& c : cases) {
        const RecordPlan plan = RecordMarkPlan(c.lines, c.user, 1, 1, '5', 3);
        EXPECT_EQ(plan.kind, RecordPlan::Kind::Nothing) << c.what;
        EXPECT_TRUE(plan.completedBlockMarks.empty()) << c.what;
    }
}

// The user's section has no line for the block and is the last section of the file, so the plan is
// Kind::Append with the single new line "BLn##exE#M#".
TEST(RecordMarkPlan, AppendsTheFirstLineOfABlock) {
    const RecordPlan plan = RecordMarkPlan(WorkedExample, "**Student B*", 3, 1, '2', 4);
    EXPECT_EQ(plan.kind, RecordPlan::Kind::Append);
    EXPECT_EQ(plan.appendedLine, "BL3##ex1#2#");
    // Student A's block 2 line lies before Student B's header and does not count.
    EXPECT_EQ(RecordMarkPlan(WorkedExample, "**Student B*", 2, 7, '5', 9).appendedLine, "BL2##ex7#5#");
    // A one-exercise block is not completed by an appended line.
    EXPECT_TRUE(
        RecordMarkPlan(WorkedExample, "**Student B*", 3, 1, '5', 1).completedBlockMarks.empty());
}

TEST(RecordMarkPlan, ChangesOnlyTheUsersOwnSection) {
    // Another copy of the program may have put other sections after the user's: the mark goes
    // to the user's own line, or to a new line at the end of the user's own section.
    struct Case {
        const char* what;
        Lines lines;
        int block;
        Lines expected;
        std::vector<int> blockMarks;
    };
    // In the first case Ann's entries 4 and 4 plus the new 5 for exercise 2 of 3 average 13/3,
    // about 4.33, which gives block mark 4, and Ann's second section stays as it was. When another
    // header follows the section, a first line is inserted before that header, and the plan is
    // Replace rather than Append.
    const Case cases[] = {
        {"the user's line is changed, the next user's is not",
         {"**Ann*", "BL1##ex1#4#ex3#4#", "**Bob*", "BL1##ex1#2#", "**Ann*", "BL1##"},
         1,
         {"**Ann*", "bl1##^4^", "**Bob*", "BL1##ex1#2#", "**Ann*", "BL1##"},
         {4}},
        {"a first line goes to the end of the user's section",
         {"**Ann*", "BL2##ex1#3#", "**Bob*", "BL1##ex1#2#"},
         1,
         {"**Ann*", "BL2##ex1#3#", "BL1##ex2#5#", "**Bob*", "BL1##ex1#2#"},
         {}},
        {"a header alone",
         {"**Ann*", "**Bob*"},
         1,
         {"**Ann*", "BL1##ex2#5#", "**Bob*"},
         {}},
    };
    for (const auto& c : cases) {
        // Every case records exercise 2 with mark '5' out of 3 exercises; only the block number
        // and the file differ.
        const RecordPlan plan = RecordMarkPlan(c.lines, "**Ann*", c.block, 2, '5', 3);
        EXPECT_EQ(plan.kind, RecordPlan::Kind::Replace) << c.what;
        EXPECT_EQ(plan.newLines, c.expected) << c.what;
        EXPECT_EQ(plan.completedBlockMarks, c.blockMarks) << c.what;
    }
}

TEST(RecordMarkPlan, AHugeExerciseCountNeverCompletesTheBlock) {
    // The loader refuses such counts; the marking must not loop over them either.
    for (const int count : {128, 1 << 20, 2147483647}) {
        const RecordPlan plan =
            RecordMarkPlan({"**Ann*", "BL1##ex1#5#"}, "**Ann*", 1, 2, '5', count);
        EXPECT_EQ(plan.newLines, (Lines{"**Ann*", "BL1##ex1#5#ex2#5#"})) << count;
        EXPECT_TRUE(plan.completedBlockMarks.empty()) << count;
    }
}

// A stored mark that is not a digit raises ConversionError rather than being skipped.
TEST(RecordMarkPlan, ANonDigitMarkIsAConversionError) {
    const Lines lines = {"**Ann*", "BL1##ex1#x#"};
    // try/catch is used so the message text can be checked; EXPECT_THROW below checks only the
    // type.
    try {
        RecordMarkPlan(lines, "**Ann*", 1, 2, '5', 2);
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
    }
    // An entry that ends the line has no mark at all.
    EXPECT_THROW(RecordMarkPlan({"**Ann*", "BL1##ex2#5#ex1#"}, "**Ann*", 1, 3, '5', 3),
                 ConversionError);
}

// RecordMark reads and rewrites the users file at place_ and returns the marks of the blocks it
// completed, empty when none.
TEST_F(UsersFileTest, RecordingTheWorkedExample) {
    WriteUsers(WorkedExample);
    EXPECT_TRUE(RecordMark(place_, "**Student B*", 1, 2, '5', 4).empty());
    EXPECT_EQ(UsersOnDisk(), (Lines{"**Student A*", "BL1##ex2#4#ex1#5#", "bl2##^4^", "**Student B*",
                                    "BL1##ex1#3#ex2#5#"}));
    // Redoing exercise 1 moves its entry behind exercise 2. Recording block 3 adds a line at the
    // end of Student B's section, which is also the end of the file.
    RecordMark(place_, "**Student B*", 1, 1, '4', 4);
    RecordMark(place_, "**Student B*", 3, 1, '2', 4);
    // The file is written with CRLF after every line, the last one included.
    EXPECT_EQ(UsersBytes(), "**Student A*\r\nBL1##ex2#4#ex1#5#\r\nbl2##^4^\r\n**Student B*\r\n"
                            "BL1##ex2#5#ex1#4#\r\nBL3##ex1#2#\r\n");
    // Completing block 3 (two exercises, marks 2 and 5: average 3.5) gives 3.
    EXPECT_EQ(RecordMark(place_, "**Student B*", 3, 2, '5', 2), std::vector<int>{3});
    EXPECT_EQ(UsersOnDisk().back(), "bl3##^3^");
}

TEST_F(UsersFileTest, RecordingWithoutAUserTouchesNoFile) {
    EXPECT_TRUE(RecordMark(place_, "", 1, 1, '5', 1).empty()); // no users file: nothing is read
    WriteUsers(WorkedExample);
    // A byte snapshot, so the check below proves the failed call rewrote nothing, line endings
    // included.
    const std::string before = UsersBytes();
    // A learner no longer in the file (erased by another copy): the mark is not recorded, and
    // the learner is told so.
    try {
        RecordMark(place_, "**Student C*", 1, 1, '5', 1);
        ADD_FAILURE() << "a mark with nowhere to go was not reported";
    } catch (const IoError& e) {
        // The message is MarkNotRecordedMessage, then ": ", then the path of the users file.
        EXPECT_EQ(std::string(e.what()), std::string(MarkNotRecordedMessage) + ": " + place_.users);
    }
    EXPECT_EQ(UsersBytes(), before);
}

// Builds a 40-entry line longer than 255 bytes with marks cycling 2, 3, 4, 5, 1. Recording must
// keep the whole line rather than cut it short.
TEST_F(UsersFileTest, ALongBlockLineKeepsAllItsMarks) {
    std::string line = "BL1##";
    for (int i = 1; i <= 40; ++i) {
        line += "ex" + std::to_string(i) + "#" + std::to_string(i % 5 + 1) + "#";
    }
    // Guards the premise of the test: without a line longer than 255 bytes the test shows nothing.
    ASSERT_GT(line.size(), 255u);
    WriteUsers({"**Ann*", line});
    RecordMark(place_, "**Ann*", 1, 41, '3', 60);
    EXPECT_EQ(UsersOnDisk(), (Lines{"**Ann*", line + "ex41#3#"}));
    // With every mark kept, the block can still be completed: the marks 1..5 of exercises
    // 1 to 40, 3 for 41 and 5 for 42 average 3.0.
    EXPECT_EQ(RecordMark(place_, "**Ann*", 1, 42, '5', 42), std::vector<int>{3});
    EXPECT_EQ(UsersOnDisk(), (Lines{"**Ann*", "bl1##^3^"}));
}

// A non-digit mark in Ann's line throws before the file changes, and no "bytheway.txt" is left in
// the directory. A fault injected at the rename step likewise leaves the original bytes on disk.
TEST_F(UsersFileTest, AFailedRecordingLeavesTheFileAsItWas) {
    WriteUsers({"**Ann*", "BL1##ex1#x#", "**Bob*", "BL1##ex1#4#"});
    const std::string before = UsersBytes();
    EXPECT_THROW(RecordMark(place_, "**Ann*", 1, 2, '5', 2), ConversionError);
    EXPECT_EQ(UsersBytes(), before);
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "bytheway.txt"));

    // The hook is called for each file step with its path; throwing only at FileStep::Rename makes
    // the final step of the rewrite fail.
    SetFileFaultHook([](FileStep step, const std::string&) {
        if (step == FileStep::Rename) {
            throw IoError("I/O error: rename");
        }
    });
    EXPECT_THROW(RecordMark(place_, "**Bob*", 1, 2, '5', 2), IoError);
    // Clearing the hook keeps the injected fault out of the later checks and tests.
    SetFileFaultHook({});
    EXPECT_EQ(UsersBytes(), before);
}

// RiddleLines(block, mark) gives a heading, the riddle text and blank lines, then the answer line
// between two lines of 39 hyphens. Marks 4 and 5 show the answer; marks 3 and 1 show the no-answer
// line in its place.
TEST(RiddleLines, AreTheBlocksTextByteForByte) {
    const std::string hyphens = "---------------------------------------";
    ASSERT_EQ(hyphens.size(), 39u);
    EXPECT_EQ(RiddleLines(1, 4),
              (Lines{"CLEVER QUESTION:............", "You see it about in field", "   and town,",
                     "It doesn\x92t get up,", "But often  falls down.", "", "", "", hyphens,
                     "SILLY ANSWER: RAIN", hyphens}));
    EXPECT_EQ(RiddleLines(2, 3),
              (Lines{"CLEVER QUESTION:............", "For the name of which company",
                     "  does the nickname \"BIG BLUE\" stand?", "", "", "", hyphens,
                     "--- YOUR RESULTS ARE BAD! NO ANSWER!", hyphens}));
    // The line is 18 bytes and byte 8 is 0x92, so that byte stays a single raw byte and is not
    // turned into a multi-byte sequence.
    EXPECT_EQ(RiddleLines(1, 4)[3].size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(RiddleLines(1, 4)[3][8]), 0x92);

    struct Case {
        int block;
        int mark;
        const char* answerLine;
    };
    const Case cases[] = {
        {3, 5, "SILLY ANSWER: STAIRS"}, {4, 4, "SILLY ANSWER: LIFT"},
        {5, 4, "SILLY ANSWER: SECRET"}, {6, 5, "SILLY ANSWER: YUPPIE"},
        {7, 5, "SILLY ANSWER: "},       {6, 1, "--- YOUR RESULTS ARE BAD! NO ANSWER!"}};
    // The answer line is always second to last, so it is read at size() - 2 whatever the riddle's
    // length.
    for (const auto& c : cases) {
        const Lines lines = RiddleLines(c.block, c.mark);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], c.answerLine) << c.block;
    }
    EXPECT_EQ(RiddleLines(7, 5).size(), 7u); // no riddle lines above block 6
    EXPECT_EQ(RiddleLines(6, 5)[3], " his job and carreer?");
    EXPECT_EQ(RiddleLines(4, 5)[2], " what in the States we call \"elevator\"?");
}

} // namespace
} // namespace quental
