// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/course_counts.h"
#include "platform/files.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "test_support.h"

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

namespace quental {
namespace {

// Each case gives lines and the number of distinct block names CountBlocks should find: the tag
// "BLOCK*" matches in either case, but the name after it is compared as exact text, so "1" and
// "01", or "a" and "A", count as two blocks, and "*BLOCK*" and "*block*" both give the one empty
// name.
TEST(CountBlocks, DistinctNamesComparedWithTheirCase) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int blocks;
    };
    const Case cases[] = {
        {"one block", {"BLOCK*1* NUMBER*1*", "t", "a-->b", "BLOCK*1* NUMBER*2*", "t"}, 1},
        {"two blocks out of order",
         {"BLOCK*2* NUMBER*1*", "BLOCK*1* NUMBER*1*", "BLOCK*2* NUMBER*2*"},
         2},
        {"the end line adds the empty-named block once",
         {"BLOCK*1* NUMBER*1*", "SUBNUMBER*1*", "*BLOCK*", "BLOCK*2* NUMBER*1*", "*block*"},
         3},
        {"small letters name the same block", {"block*1* number*1*", "BLOCK*1* NUMBER*2*"}, 1},
        {"letters keep their case in the name", {"BLOCK*a* NUMBER*1*", "block*A* NUMBER*1*"}, 2},
        {"a leading zero is another name", {"BLOCK*1* NUMBER*1*", "BLOCK*01* NUMBER*1*"}, 2},
        {"any line naming a block takes part", {"BLOCK*1* NUMBER*1*", "see BLOCK*7* later"}, 2},
        {"no star after the tag gives the empty name", {"BLOCK*1* NUMBER*1*", "BLOCK*5"}, 2},
        {"no block at all", {"nothing", ""}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountBlocks(c.lines), c.blocks) << c.name;
    }
}

// Two rounds of headers for blocks 1 to 127, exercise 1 then 2, so each name appears twice and
// must still count once. Worked number: 9 one-digit, 90 two-digit and 28 three-digit names make
// 273 characters, plus 128 separating stars, 401.
TEST(CountBlocks, EveryNameCountsOnceWhenTheNamesPassTwoHundredFiftyFiveCharacters) {
    // 127 names need 401 characters of "*name*" list; each block has two header lines.
    std::vector<std::string> lines;
    for (int round = 0; round < 2; ++round) {
        for (int b = 1; b <= 127; ++b) {
            lines.push_back("BLOCK*" + IntToStr(b) + "* NUMBER*" + IntToStr(round + 1) +
                            "* type#1# (2)");
        }
    }
    EXPECT_EQ(CountBlocks(lines), 127);
}

// The shared sample course names only block 1, with three exercise headers, so block 2 has none.
TEST(CountBlocks, WorkedExampleHasOneBlock) {
    const auto lines = ReadAllLines(std::string(QUENTAL_TEST_DATA) + "/course_worked_example.txt");
    EXPECT_EQ(CountBlocks(lines), 1);
    EXPECT_EQ(CountExercises(lines, 1), 3);
    EXPECT_EQ(CountExercises(lines, 2), 0);
}

TEST(CountExercises, HeadersOfTheBlockOnly) {
    const std::vector<std::string> lines = {
        "BLOCK*1* NUMBER*1* type#1# (2)",  "t",
        "BLOCK*11* NUMBER*1* type#1# (3)", "t",
        "block*1* number*2* type#1# (2)",  "SUBNUMBER*1*",
        "BLOCK*11* NUMBER*2* type#1# (3)", "BLOCK*1* without an exercise tag",
        "BLOCK*11* NUMBER*3* type#1# (3)", "*BLOCK*",
    };
    // The "BLOCK*11*" headers do not count for block 1, and the block-1 line without an exercise
    // tag is no header, so block 1 keeps just its two headers in either case.
    EXPECT_EQ(CountExercises(lines, 1), 2);
    EXPECT_EQ(CountExercises(lines, 11), 3);
    EXPECT_EQ(CountExercises(lines, 2), 0);
    EXPECT_EQ(CountBlocks(lines), 3); // 1, 11 and the empty name
}

// The one pass of the chooser against the count for one block, on lines whose block tags are
// hard to read: leading zeros, repeated tags, tags without "NUMBER*", tags cut by the 255-
// character limit, numbers too large to keep.
TEST(TallyCourse, GivesEveryBlockTheCountOfItsOwnPass) {
    // 250 characters of padding plus "BLOCK" fill the 255 kept characters, so the cut line keeps
    // "BLOCK" with no star and its block 6 tag is lost.
    const std::string far(250, 'x');
    const std::vector<std::string> lines = {
        "BLOCK*1* NUMBER*1* type#1# (2)",   "block*01* number*1*",
        "BLOCK*2*BLOCK*2* NUMBER*1*",       "NUMBER*2* BLOCK*3* and BLOCK*2*",
        "BLOCK*4 * NUMBER*1*",              "BLOCK*5*",
        far + "BLOCK*6* NUMBER*1*",         "xBLOCK*7*yNUMBER*",
        "BLOCK*0* NUMBER*1*",               "BLOCK*99999* NUMBER*1*",
        "BLOCK*65535* NUMBER*1*",           "BLOCK*-1* NUMBER*1*",
        "BLOCK*12345678901234567890* NUMBER*1*",
    };
    std::string text;
    std::vector<std::string> read; // the lines as the program reads them: 255 characters
    for (const std::string& line : lines) {
        // The text joins the full lines with CR LF as a file would hold them, while `read` keeps
        // the cut copies that the one-block counters expect.
        text += line + "\r\n";
        read.push_back(line.substr(0, 255));
    }
    const CourseTally tally = TallyCourse(text);
    // TallyCourse reads the text once, yet must agree with CountBlocks and with a separate count
    // for each block, including blocks 0 and 8, which no line names exactly.
    EXPECT_EQ(tally.blocks, CountBlocks(read));
    for (int block : {0, 1, 2, 3, 4, 5, 6, 7, 8, 65535}) {
        EXPECT_EQ(tally.ExercisesOf(block), CountExercises(read, block)) << "block " << block;
        EXPECT_EQ(CountExercisesIn(text, block), CountExercises(read, block)) << block;
    }
    // Fixed values pin the shared result: block 2 has two lines holding both tags, one with the
    // exercise tag first, and 65535 has its own line.
    EXPECT_EQ(tally.ExercisesOf(2), 2);
    EXPECT_EQ(tally.ExercisesOf(65535), 1);
}

// The chooser reads the file once for each state of it: an unchanged file is not read again,
// while another size, time of change or file is.
TEST(ChooserCounts, ReadsTheFileAgainOnlyWhenItChanged) {
    test::TempDir dir;
    const std::string path = dir.Path() + "quental.txt";
    // Both line sets have the same length, so rewriting the file leaves its size unchanged.
    const std::vector<std::string> first = {"BLOCK*1* NUMBER*1*", "BLOCK*2* NUMBER*1*",
                                            "BLOCK*2* NUMBER*2*"};
    // The same size, other counts.
    const std::vector<std::string> same = {"BLOCK*1* NUMBER*1*", "BLOCK*1* NUMBER*2*",
                                           "BLOCK*1* NUMBER*3*"};
    dir.Write("quental.txt", first);
    namespace fs = std::filesystem;
    // The time is saved so it can be put back after the rewrite, leaving size and time as at the
    // first read.
    const auto time = fs::last_write_time(path);
    ChooserCounts counts;
    EXPECT_EQ(counts.Blocks(path), 2);
    EXPECT_EQ(counts.Exercises(path, 2), 2);

    dir.Write("quental.txt", same);
    fs::last_write_time(path, time);
    // The answer still comes from the first content, where block 1 had one exercise.
    EXPECT_EQ(counts.Exercises(path, 1), 1) << "unchanged in size and time: not read again";
    EXPECT_EQ(counts.Blocks(path), 2);

    // One second later is enough to force a new read: block 1 now has three exercises and is the
    // only block.
    fs::last_write_time(path, time + std::chrono::seconds(1));
    EXPECT_EQ(counts.Exercises(path, 1), 3) << "a new time of change";
    EXPECT_EQ(counts.Blocks(path), 1);

    // The time is not reset here, but the shorter content alone changes the size.
    dir.Write("quental.txt", {"BLOCK*7* NUMBER*1*"});
    EXPECT_EQ(counts.Blocks(path), 1);
    EXPECT_EQ(counts.Exercises(path, 7), 1) << "another size";

    // With the file gone, the counts are not served from memory; the call throws IoError.
    fs::remove(path);
    EXPECT_THROW(counts.Blocks(path), IoError);
}

} // namespace
} // namespace quental
