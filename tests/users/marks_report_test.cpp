// SPDX-License-Identifier: GPL-3.0-or-later
#include "users/marks_report.h"

#include "platform/errors.h"
#include "users_fixture.h"

namespace quental {
namespace {

using test::UsersFileTest;
using test::WorkedExample;
using Lines = std::vector<std::string>;

// DefaultUserName must be 27 bytes forming three words with single spaces between them and no
// space at either end, and every byte that is not a space must be at least 0xC0.
TEST(DefaultUserName, IsThreeCyrillicWordsOf27Bytes) {
    ASSERT_EQ(DefaultUserName.size(), 27u);
    int spaces = 0;
    for (const char c : DefaultUserName) {
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            ++spaces;
        } else {
            EXPECT_GE(b, 0xC0) << "not a Cyrillic letter of code page 1251";
        }
    }
    EXPECT_EQ(spaces, 2);
    EXPECT_NE(DefaultUserName.front(), ' ');
    EXPECT_NE(DefaultUserName.back(), ' ');
    EXPECT_EQ(DefaultUserName.find("  "), std::string_view::npos);
}

// Same pattern as the marking tests: "BLb##" followed by entries ex1 to exN with marks i % 5 + 1,
// which cycle 2, 3, 4, 5, 1.
std::string LongBlockLine(int block, int entries) {
    std::string line = "BL" + std::to_string(block) + "##";
    for (int i = 1; i <= entries; ++i) {
        line += "ex" + std::to_string(i) + "#" + std::to_string(i % 5 + 1) + "#";
    }
    return line;
}

// MarksReportLines takes the name without the header's "**" and "*". It uses the first header
// equal to "**name*" and reads only up to the next header. Entries are listed after a heading,
// sorted by exercise number, and exercises above 50 are dropped. A lower-case "bl" line still
// lists its entries. A caret-only completed line, or no line for the block, gives an empty list
// with no heading.
TEST(MarksReport, ListsTheBlocksEntriesInNumberOrder) {
    const std::string longLine = LongBlockLine(3, 30);
    // The last entry starts past byte 127, so the report must read marks that lie beyond the first
    // 128 bytes of a line.
    ASSERT_GT(longLine.find("ex30#"), 127u);

    struct Case {
        const char* what;
        Lines file;
        std::string user;
        int block;
        Lines expected;
    };
    const Case cases[] = {
        {"entries out of order",
         {"**Ann*", "BL2##ex3#4#ex1#5#"},
         "Ann",
         2,
         {"YOUR PREVIOUS MARKS (Block 2)", "exercise 1: 5", "exercise 3: 4"}},
        {"completed block", {"**Ann*", "bl2##^4^"}, "Ann", 2, {}},
        {"exercise 51 is not reported",
         {"**Ann*", "bl4##ex51#3#ex50#2#"},
         "Ann",
         4,
         {"YOUR PREVIOUS MARKS (Block 4)", "exercise 50: 2"}},
        {"no line of the block", {"**Ann*", "BL2##ex1#5#"}, "Ann", 1, {}},
        {"block 1 is not block 11", {"**Ann*", "BL11##ex1#5#"}, "Ann", 1, {}},
        {"unknown user", WorkedExample, "Student C", 1, {}},
        {"no user chosen", WorkedExample, "", 1, {}},
        {"Student A is not Student AB", {"**Student AB*", "BL1##ex1#2#"}, "Student A", 1, {}},
        {"a name with a star is never found", {"**A*B*", "BL1##ex1#2#"}, "AB", 1, {}},
        {"the search stops at the next header",
         {"**Student A*", "**Student B*", "BL1##ex2#3#"},
         "Student A",
         1,
         {}},
        {"the first header of the name counts",
         {"BL1##ex1#5#", "**Ann*", "BL1##ex2#2#", "**Ann*", "BL1##ex3#3#"},
         "Ann",
         1,
         {"YOUR PREVIOUS MARKS (Block 1)", "exercise 2: 2"}},
        {"the worked example",
         WorkedExample,
         "Student A",
         1,
         {"YOUR PREVIOUS MARKS (Block 1)", "exercise 1: 5", "exercise 2: 4"}},
        {"the mark of an entry far along a long line",
         {"**Ann*", longLine},
         "Ann",
         3,
         [] {
             // The heading, then exercises 1 to 30, each with the mark i % 5 + 1 used by
             // LongBlockLine.
             Lines expected = {"YOUR PREVIOUS MARKS (Block 3)"};
             for (int i = 1; i <= 30; ++i) {
                 expected.push_back("exercise " + std::to_string(i) + ": " +
                                    std::to_string(i % 5 + 1));
             }
             return expected;
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MarksReportLines(c.file, c.user, c.block), c.expected) << c.what;
    }
}

// An empty name finds the section whose header is "**" + DefaultUserName + "*".
TEST(MarksReport, AUserNamedLikeTheStandInIsFoundWithoutAName) {
    const Lines file = {"**Ann*", "BL1##ex1#4#", "**" + std::string(DefaultUserName) + "*",
                        "BL1##ex2#3#"};
    EXPECT_EQ(MarksReportLines(file, "", 1),
              (Lines{"YOUR PREVIOUS MARKS (Block 1)", "exercise 2: 3"}));
}

// MarksReport takes the name by reference. It leaves "Ann" as it was, but clears a name equal to
// DefaultUserName to empty after reporting from that section.
TEST_F(UsersFileTest, TheReportReadsTheFileAndForgetsTheStandInName) {
    WriteUsers({"**Ann*", "BL1##ex1#4#", "**" + std::string(DefaultUserName) + "*", "BL1##ex2#3#"});

    ShortString name = "Ann";
    EXPECT_EQ(MarksReport(place_, name, 1), (Lines{"YOUR PREVIOUS MARKS (Block 1)", "exercise 1: 4"}));
    EXPECT_EQ(name, "Ann");

    name = std::string(DefaultUserName);
    EXPECT_EQ(MarksReport(place_, name, 1), (Lines{"YOUR PREVIOUS MARKS (Block 1)", "exercise 2: 3"}));
    EXPECT_EQ(name, "");
}

// Without a users file the report throws IoError, and the name is left as it was.
TEST_F(UsersFileTest, TheReportOfAMissingFileIsAnError) {
    ShortString name = "Ann";
    EXPECT_THROW(MarksReport(place_, name, 1), IoError);
    EXPECT_EQ(name, "Ann");
}

} // namespace
} // namespace quental
