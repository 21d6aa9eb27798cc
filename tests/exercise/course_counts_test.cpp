#include "exercise/course_counts.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

namespace quental {
namespace {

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
    EXPECT_EQ(CountExercises(lines, 1), 2);
    EXPECT_EQ(CountExercises(lines, 11), 3);
    EXPECT_EQ(CountExercises(lines, 2), 0);
    EXPECT_EQ(CountBlocks(lines), 3); // 1, 11 and the empty name
}

} // namespace
} // namespace quental
