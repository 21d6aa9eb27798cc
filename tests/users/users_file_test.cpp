// SPDX-License-Identifier: GPL-3.0-or-later
#include "users/users_file.h"

#include "platform/errors.h"
#include "users/marks_report.h"
#include "users_fixture.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace quental {
namespace {

using test::UsersFileTest;
using test::WorkedExample;
using Lines = std::vector<std::string>;

TEST(UsersRules, RecogniseHeadersBlockLinesAndEntries) {
    EXPECT_TRUE(IsHeaderLine("**Student A*"));
    EXPECT_TRUE(IsHeaderLine("x**"));
    EXPECT_FALSE(IsHeaderLine("*Student A*"));
    EXPECT_EQ(HeaderName("**St*ud*ent*"), "Student");

    struct BlockCase {
        const char* line;
        int block;
        bool expected;
    };
    const BlockCase blockCases[] = {
        {"bl1##^3^", 1, true},      {"BL1##ex1#3#", 1, true},   {"Bl1##", 1, true},
        {"BL11##ex1#3#", 1, false}, {"BL1##ex1#3#", 11, false}, {"BL1#ex1#3#", 1, false},
        {" BL1##ex1#3#", 1, false}, {"BL12##", 12, true},
    };
    for (const auto& c : blockCases) {
        EXPECT_EQ(IsBlockLineOf(c.line, c.block), c.expected) << c.line << " block " << c.block;
    }
    EXPECT_TRUE(IsCompletedBlockLine("bl1##^3^"));
    EXPECT_FALSE(IsCompletedBlockLine("BL1##ex1#3#"));

    // The entry of exercise 1 is not a part of the entry of exercise 11.
    const std::string line = "BL1##ex11#4#ex1#5#";
    EXPECT_EQ(FindEntry(line, 1), 13);
    EXPECT_EQ(EntryMark(line, 1), "5");
    EXPECT_EQ(EntryMark(line, 11), "4");
    EXPECT_EQ(EntryMark(line, 2), std::nullopt);
    EXPECT_EQ(EntryMark("BL1##ex1#", 1), "");
}

TEST(UsersRules, NamesMatchOnlyTheirOwnHeaderWithTheirCase) {
    const Lines lines = {"**Student AB*", "BL1##ex1#2#", "**student a*", "**Student A*"};
    EXPECT_EQ(FindUser(lines, "Student A"), 3u);
    EXPECT_EQ(FindUser(lines, "Student AB"), 0u);
    EXPECT_EQ(FindUser(lines, "student a"), 2u);
    EXPECT_EQ(FindUser(lines, "Student"), std::nullopt);
    EXPECT_EQ(FindUser({}, "Student A"), std::nullopt);
    EXPECT_EQ(ListUserNames(lines), (Lines{"Student AB", "student a", "Student A"}));
    EXPECT_TRUE(ListUserNames({}).empty());
    EXPECT_EQ(NewUserHeader("Student A"), "**Student A*");
}

TEST(ChooseUser, MovesTheChosenSectionToTheEndOfTheWorkedExample) {
    const ChosenUser chosen = ChooseUserByHeader(WorkedExample, "**Student A*");
    EXPECT_EQ(chosen.lines, (Lines{"**Student B*", "BL1##ex1#3#", "**Student A*",
                                   "BL1##ex2#4#ex1#5#", "bl2##^4^"}));
    EXPECT_EQ(chosen.lastMark, "4");

    // Choosing the user who is already last changes nothing.
    const ChosenUser again = ChooseUserByHeader(WorkedExample, "**Student B*");
    EXPECT_EQ(again.lines, WorkedExample);
    EXPECT_EQ(again.lastMark, "3");
}

TEST(ChooseUser, KeepsEveryOtherLineInItsOrder) {
    const Lines lines = {"a loose line", "",   "**Ann*", "note: keep me", "BL1##ex1#2#", "**Bob*",
                         "BL2##ex1#5#",  "??", "**Cid*", "BL1##ex2#4#"};
    const ChosenUser chosen = ChooseUserByHeader(lines, "**Bob*");
    EXPECT_EQ(chosen.lines, (Lines{"a loose line", "", "**Ann*", "note: keep me", "BL1##ex1#2#",
                                   "**Cid*", "BL1##ex2#4#", "**Bob*", "BL2##ex1#5#", "??"}));
    Lines before = lines;
    Lines after = chosen.lines;
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
}

TEST(ChooseUser, OddNamesAndDuplicates) {
    // A name with a star is listed without it; its row still stands for its own header.
    const Lines starred = {"**A*B*", "BL1##ex1#3#", "**Ann*", "BL1##ex1#2#"};
    EXPECT_EQ(ListUserNames(starred), (Lines{"AB", "Ann"}));
    EXPECT_EQ(ChooseUserByHeader(starred, "**A*B*").lines,
              (Lines{"**Ann*", "BL1##ex1#2#", "**A*B*", "BL1##ex1#3#"}));
    EXPECT_EQ(ChooseUserByHeader(starred, "**A*B*").lastMark, "3");
    EXPECT_EQ(EraseUserByHeader(starred, "**A*B*"), (Lines{"**Ann*", "BL1##ex1#2#"}));
    EXPECT_EQ(EraseUserByHeader(starred, "**AB*"), starred);

    // Two headers of one name are one user: both sections move, both go.
    const Lines twice = {"**Ann*", "BL1##ex1#2#", "**Bob*", "BL1##ex1#4#", "**Ann*", "bl2##^5^"};
    EXPECT_EQ(ChooseUserByHeader(twice, "**Ann*").lines,
              (Lines{"**Bob*", "BL1##ex1#4#", "**Ann*", "BL1##ex1#2#", "**Ann*", "bl2##^5^"}));
    EXPECT_EQ(EraseUserByHeader(twice, "**Ann*"), (Lines{"**Bob*", "BL1##ex1#4#"}));

    // Names differing in case are different users.
    const Lines cased = {"**ann*", "BL1##ex1#2#", "**Ann*", "BL1##ex1#4#"};
    EXPECT_EQ(ChooseUserByHeader(cased, "**ann*").lines,
              (Lines{"**Ann*", "BL1##ex1#4#", "**ann*", "BL1##ex1#2#"}));
    EXPECT_EQ(EraseUserByHeader(cased, "**Ann*"), (Lines{"**ann*", "BL1##ex1#2#"}));
}

// Every header contains "**", the empty name between stars, and a name may stand inside a
// longer header or a hand-made line: a row's choose and erase touch its own sections only.
TEST(ChooseUser, EmptyAndContainedNamesTouchOnlyTheirOwnSections) {
    const Lines file = {"a loose *Ann* line", "**Ann*", "BL1##ex1#5#", "**", "BL1##ex1#2#",
                        "****", "bl2##^3^", "**Ann Lee*", "note *Ann* here", "BL1##ex2#4#"};
    struct Case {
        std::string header;
        Lines erased;
        Lines chosen;
    };
    const Case cases[] = {
        {"**",
         {"a loose *Ann* line", "**Ann*", "BL1##ex1#5#", "****", "bl2##^3^", "**Ann Lee*",
          "note *Ann* here", "BL1##ex2#4#"},
         {"a loose *Ann* line", "**Ann*", "BL1##ex1#5#", "****", "bl2##^3^", "**Ann Lee*",
          "note *Ann* here", "BL1##ex2#4#", "**", "BL1##ex1#2#"}},
        {"****",
         {"a loose *Ann* line", "**Ann*", "BL1##ex1#5#", "**", "BL1##ex1#2#", "**Ann Lee*",
          "note *Ann* here", "BL1##ex2#4#"},
         {"a loose *Ann* line", "**Ann*", "BL1##ex1#5#", "**", "BL1##ex1#2#", "**Ann Lee*",
          "note *Ann* here", "BL1##ex2#4#", "****", "bl2##^3^"}},
        {"**Ann*",
         {"a loose *Ann* line", "**", "BL1##ex1#2#", "****", "bl2##^3^", "**Ann Lee*",
          "note *Ann* here", "BL1##ex2#4#"},
         {"a loose *Ann* line", "**", "BL1##ex1#2#", "****", "bl2##^3^", "**Ann Lee*",
          "note *Ann* here", "BL1##ex2#4#", "**Ann*", "BL1##ex1#5#"}},
        {"**Ann Lee*",
         {"a loose *Ann* line", "**Ann*", "BL1##ex1#5#", "**", "BL1##ex1#2#", "****",
          "bl2##^3^"},
         file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(EraseUserByHeader(file, c.header), c.erased);
        EXPECT_EQ(ChooseUserByHeader(file, c.header).lines, c.chosen);
    }
}

TEST(UsersRules, ATypedNameBecomesOneHeaderLineOfAtMost255Bytes) {
    const std::string longName(300, 'x');
    struct Case {
        std::string typed;
        std::string name;
    };
    const Case cases[] = {
        {"Ann\nBL1##ex1#5#", "AnnBL1##ex1#5#"},
        {"Ann\r\n**Bob*", "AnnBob"},
        {"\tKate\x7f Lee\x01", "Kate Lee"},
        {"*", ""},
        {" \r\n ", "  "},
        {"\xC0\xED\xFF", "\xC0\xED\xFF"}, // letters of code page 1251 stay
        {longName, std::string(252, 'x')},
        {"*" + std::string(251, 'y') + "\n" + "zz", std::string(251, 'y') + "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(SanitisedUserName(c.typed), c.name);
    }
    const std::string header = NewUserHeader(longName);
    EXPECT_EQ(header.size(), 255u);
    EXPECT_EQ(header, "**" + std::string(252, 'x') + "*");
    EXPECT_EQ(NewUserHeader("Ann\nBL1##ex1#5#"), "**AnnBL1##ex1#5#*");
}

TEST(ChooseUser, LastMarkComesFromTheSectionsLastLineWithAHash) {
    struct Case {
        Lines section;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{"**Eve*", "BL1##ex1#3#", "bl2##^5^"}, "5"},
        {{"**Eve*", "bl2##^5^", "BL3##ex1#4#ex3#2#"}, "2"},
        {{"**Eve*", "BL1##ex1#3#", "no marks here"}, "3"},
        {{"**Eve*"}, std::nullopt},
        {{"**Eve*", "#"}, ""},
    };
    for (const auto& c : cases) {
        Lines lines = {"**Zed*", "BL1##ex1#1#"};
        lines.insert(lines.begin(), c.section.begin(), c.section.end());
        EXPECT_EQ(ChooseUserByHeader(lines, "**Eve*").lastMark, c.expected) << c.section.back();
    }
}

TEST(EraseUser, RemovesTheWholeSectionOfTheWorkedExample) {
    EXPECT_EQ(EraseUserByHeader(WorkedExample, "**Student A*"), (Lines{"**Student B*", "BL1##ex1#3#"}));
    EXPECT_EQ(EraseUserByHeader(WorkedExample, "**Student B*"),
              (Lines{"**Student A*", "BL1##ex2#4#ex1#5#", "bl2##^4^"}));
    EXPECT_EQ(EraseUserByHeader(WorkedExample, "**Student*"), WorkedExample);
}

TEST_F(UsersFileTest, ChooseEraseAndAddWorkOnTheFile) {
    EnsureUsersFileExists(place_);
    EXPECT_EQ(UsersBytes(), "");
    WriteUsers(WorkedExample);
    EnsureUsersFileExists(place_); // an existing file is left alone
    EXPECT_EQ(UsersOnDisk(), WorkedExample);

    EXPECT_EQ(ChooseUserInFile(place_, "**Student A*"), "4");
    EXPECT_EQ(UsersOnDisk(), (Lines{"**Student B*", "BL1##ex1#3#", "**Student A*",
                                    "BL1##ex2#4#ex1#5#", "bl2##^4^"}));

    ChooseOrAddTypedUserInFile(place_, "Student C");
    EraseUserInFile(place_, "**Student B*");
    EXPECT_EQ(UsersBytes(), "**Student A*\r\nBL1##ex2#4#ex1#5#\r\nbl2##^4^\r\n**Student C*\r\n");

    // A user without marks leaves the last mark as it was.
    EXPECT_EQ(ChooseUserInFile(place_, "**Student C*"), std::nullopt);
    EXPECT_EQ(ListUserNames(ReadUserHeaders(place_, 10)), (Lines{"Student A", "Student C"}));
}

// A typed name names a learner already in the file only when the header it would be written as
// is one of the file's header lines byte for byte, as the file compares names: with its case
// and its spaces. The dialog's dropping of control characters and stars comes first.
TEST(UsersRules, ATypedNameChoosesTheLearnerWhoseHeaderItWouldBe) {
    const Lines file = {"**Student AB*", "BL1##ex1#4#", "**Student A*", "x*Ann*y",
                        "**Ann Lee*",    "**Ann*e*",    "**" + std::string(252, 'z') + "*"};
    struct Case {
        std::string typed;
        std::optional<std::string> chosen; // nothing: a new learner
    };
    const Case cases[] = {
        {"Student A", "**Student A*"},
        {"Student AB", "**Student AB*"},
        {"student a", std::nullopt},       // another case: another learner
        {"Student A ", std::nullopt},      // a space more
        {" Student A", std::nullopt},
        {"Student", std::nullopt},         // a part of a name
        {"Ann", std::nullopt},             // only inside other lines, never a header of its own
        {"Ann Lee", "**Ann Lee*"},
        {"Ann*e", std::nullopt},           // written as "**Anne*", not the row "Ann*e"
        {"Student\t A", "**Student A*"},   // "Student A" once the tab is dropped...
        {"Student\tA", std::nullopt},      // ...and "StudentA" is nobody
        {"Stu\x01" "dent A*", "**Student A*"}, // control characters and stars are never written
        {std::string(300, 'z'), "**" + std::string(252, 'z') + "*"}, // cut as it is written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ExistingHeaderForTypedName(file, c.typed), c.chosen);
    }
}

TEST_F(UsersFileTest, ATypedNameAlreadyThereIsChosenNotAddedAgain) {
    WriteUsers({"**Student A*", "BL1##ex2#4#ex1#5#", "**Student B*", "BL1##ex1#3#", "**Eve*",
                "**Student A*", "bl2##^4^"});
    // Listed twice: both sections go to the end, as choosing its row moves them.
    TypedUser user = ChooseOrAddTypedUserInFile(place_, "Student A");
    EXPECT_TRUE(user.existing);
    EXPECT_EQ(user.header, "**Student A*");
    EXPECT_EQ(user.lastMark, "4");
    EXPECT_EQ(UsersOnDisk(), (Lines{"**Student B*", "BL1##ex1#3#", "**Eve*", "**Student A*",
                                    "BL1##ex2#4#ex1#5#", "**Student A*", "bl2##^4^"}));
    user = ChooseOrAddTypedUserInFile(place_, "Eve");
    EXPECT_TRUE(user.existing);
    EXPECT_EQ(user.lastMark, std::nullopt);
    EXPECT_EQ(UsersOnDisk().back(), "**Eve*");
    user = ChooseOrAddTypedUserInFile(place_, "student b");
    EXPECT_FALSE(user.existing);
    EXPECT_EQ(user.header, "**student b*");
    EXPECT_EQ(UsersOnDisk(), (Lines{"**Student B*", "BL1##ex1#3#", "**Student A*",
                                    "BL1##ex2#4#ex1#5#", "**Student A*", "bl2##^4^", "**Eve*",
                                    "**student b*"}));
}

TEST_F(UsersFileTest, LongLinesAndOddBytesSurviveAReplacement) {
    std::string longLine = "BL1##";
    for (int i = 1; longLine.size() < 300; ++i) {
        longLine += "ex" + std::to_string(i) + "#4#";
    }
    const Lines lines = {"**Ann*", longLine, "\xC0\xE1\xE2 hand-made line", "**Bob*",
                         "BL1##ex1#2#"};
    WriteUsers(lines);
    ChooseUserInFile(place_, "**Ann*");
    const Lines onDisk = UsersOnDisk();
    ASSERT_EQ(onDisk.size(), 5u);
    EXPECT_EQ(onDisk[3], longLine);
    EXPECT_EQ(onDisk[4], "\xC0\xE1\xE2 hand-made line");
}

TEST_F(UsersFileTest, AFailedReplacementLeavesTheOldFile) {
    WriteUsers(WorkedExample);
    const std::string before = UsersBytes();

    // The rename fails.
    SetFileFaultHook([](FileStep step, const std::string&) {
        if (step == FileStep::Rename) {
            throw IoError("I/O error: rename");
        }
    });
    EXPECT_THROW(ChooseUserInFile(place_, "**Student A*"), IoError);
    EXPECT_THROW(EraseUserInFile(place_, "**Student A*"), IoError);
    SetFileFaultHook({});
    EXPECT_EQ(UsersBytes(), before);

    // The temporary copy cannot even be written: a directory stands in its place.
    std::filesystem::remove(dir_.Path() + "bytheway.txt");
    ASSERT_TRUE(std::filesystem::create_directory(dir_.Path() + "bytheway.txt"));
    EXPECT_THROW(EraseUserInFile(place_, "**Student A*"), IoError);
    EXPECT_EQ(UsersBytes(), before);
}

TEST_F(UsersFileTest, AMissingFileIsAnErrorForReaders) {
    EXPECT_THROW(ReadUserHeaders(place_, 10), IoError);
    ShortString name("Ann");
    EXPECT_THROW(MarksReport(place_, name, 1), IoError);
    EXPECT_THROW(ChooseUserInFile(place_, "**Ann*"), IoError);
    EXPECT_FALSE(FileExists(place_.users));
}

} // namespace
} // namespace quental
