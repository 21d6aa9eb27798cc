// SPDX-License-Identifier: GPL-3.0-or-later
// The whole class's marks as a teacher reads them: the table for the terminal and the CSV for
// spreadsheets, from users files of every kind, byte for byte; the users file only read.
#include "users/class_marks.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"
#include "test_support.h"
#include "users/marks_report.h"
#include "users/users_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace quental {
namespace {

using test::TempDir;
using Lines = std::vector<std::string>;

const std::string CourseFile = std::string(QUENTAL_TEST_DATA) + "/class_course.txt";

// "Иван Петров" in code page 1251, as the users dialog writes it.
const std::string IvanPetrov1251 = "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The command's own function on a data folder holding the course of three blocks (2, 3 and 1
// exercises) and a users file of these lines.
Outcome MarksOf(const TempDir& dir, ClassMarksFormat format) {
    Outcome run;
    std::ostringstream out;
    std::ostringstream err;
    run.status = RunClassMarks(dir.Path(), format, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

void WriteClass(const TempDir& dir, const Lines& users) {
    dir.WriteRaw("quental.txt", TempDir::ReadFile(CourseFile));
    dir.Write("qu_users.txt", users);
}

const std::string Legend =
    "\nBn: block n; a digit: its block mark; k/n: k of its n exercises marked;\n"
    "-: not begun; class: the average block mark (how many finished the block).\n"
    "n/n: all exercises marked, the last with a 1: completed at the next better mark.\n";
const std::string CsvHead = "\xEF\xBB\xBFlearner,block,exercise,exercise title,mark,block mark\r\n";

TEST(ClassMarks, TableAndCsvOfEveryKindOfUsersFile) {
    struct Case {
        const char* what;
        Lines users;
        std::string table;
        std::string csv;
        std::string err; // with DIR for the data folder
    };
    const std::vector<Case> cases = {
        {"one learner: a completed block, one begun, one not",
         {"**Kim Keys*", "bl1##^4^", "BL2##ex1#5#ex3#4#"},
         "learner        B1     B2     B3  average\n"
         "Kim Keys        4    2/3      -      4.0\n"
         "class     4.0 (1)  - (0)  - (0)      4.0\n",
         "Kim Keys,1,,,,4\r\n"
         "Kim Keys,2,1,Переведите: the question.,5,\r\n"
         "Kim Keys,2,3,Answer in short.,4,\r\n",
         ""},
        {"a block half done, and a learner with no marks yet",
         {"**Ann*", "BL1##ex2#3#", "**Bob*"},
         "learner     B1     B2     B3  average\n"
         "Ann        1/2      -      -        -\n"
         "Bob          -      -      -        -\n"
         "class    - (0)  - (0)  - (0)        -\n",
         "Ann,1,2,\"Say \"\"yes\"\", then \"\"no\"\".\",3,\r\n"
         "Bob,,,,,\r\n",
         ""},
        {"a redo after DIY: open while its 1 stands, completed once redone",
         // Dan's last exercise ended with DIY (mark 1): every exercise is marked, but the block
         // stays open until he redoes it. Eve redid exercise 1 of block 2 (its entry moved to
         // the end of the line) and block 1 (completed: 5 and 3 give 4).
         {"**Dan*", "BL1##ex1#5#ex2#1#", "**Eve*", "bl1##^4^", "BL2##ex2#4#ex1#5#"},
         "learner       B1     B2     B3  average\n"
         "Dan          2/2      -      -        -\n"
         "Eve            4    2/3      -      4.0\n"
         "class    4.0 (1)  - (0)  - (0)      4.0\n",
         "Dan,1,1,Put the verb into the past tense.,5,\r\n"
         "Dan,1,2,\"Say \"\"yes\"\", then \"\"no\"\".\",1,\r\n"
         "Eve,1,,,,4\r\n"
         "Eve,2,1,Переведите: the question.,5,\r\n"
         "Eve,2,2,Answer the question.,4,\r\n",
         ""},
        {"a Cyrillic name in code page 1251",
         {"**" + IvanPetrov1251 + "*", "BL2##ex2#5#", "bl3##^5^", "**Kim*", "bl3##^2^"},
         "learner         B1     B2       B3  average\n"
         "Иван Петров      -    1/3        5      5.0\n"
         "Kim              -      -        2      2.0\n"
         "class        - (0)  - (0)  3.5 (2)      3.5\n",
         "Иван Петров,2,2,Answer the question.,5,\r\n"
         "Иван Петров,3,,,,5\r\n"
         "Kim,3,,,,2\r\n",
         ""},
        {"lines that are not marks",
         {"a note before any learner", "BL1##ex1#5#", "**Kim*", "BL1##ex1#7#", "BL1##ex01#5#",
          "BL9##ex1#5#", "BL2##ex1#4#", "BL2##ex2#5#", "", "bl3##^4^x", "BL3##ex1#5", "hello",
          "bl1##^4^"},
         "learner       B1     B2     B3  average\n"
         "Kim            4    1/3      -      4.0\n"
         "class    4.0 (1)  - (0)  - (0)      4.0\n",
         "Kim,1,,,,4\r\n"
         "Kim,2,1,Переведите: the question.,4,\r\n",
         "quental: skipped 10 lines that hold no marks of this course: DIRqu_users.txt\n"},
        {"a learner listed twice",
         {"**Ann*", "BL1##ex1#4#", "**Bob*", "bl1##^5^", "**Ann*", "bl2##^3^", "BL3##ex1#2#"},
         "learner       B1     B2     B3  average\n"
         "Ann          1/2      -      -        -\n"
         "Bob            5      -      -      5.0\n"
         "class    5.0 (1)  - (0)  - (0)      5.0\n",
         "Ann,1,1,Put the verb into the past tense.,4,\r\n"
         "Bob,1,,,,5\r\n",
         "quental: skipped 2 lines that hold no marks of this course: DIRqu_users.txt\n"
         "quental: 1 learner is listed again; the marks under the first listing are shown: "
         "DIRqu_users.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteClass(dir, c.users);
        const std::string usersBefore = dir.ReadRaw("qu_users.txt");
        std::string err = c.err;
        for (std::size_t at; (at = err.find("DIR")) != std::string::npos;) {
            err.replace(at, 3, dir.Path());
        }

        const Outcome table = MarksOf(dir, ClassMarksFormat::Table);
        EXPECT_EQ(table.status, 0);
        EXPECT_EQ(table.out, c.table + Legend);
        EXPECT_EQ(table.err, err);

        const Outcome csv = MarksOf(dir, ClassMarksFormat::Csv);
        EXPECT_EQ(csv.status, 0);
        EXPECT_EQ(csv.out, CsvHead + c.csv);
        EXPECT_EQ(csv.err, err);

        // Only read: the users file keeps its bytes, and nothing is made beside it.
        EXPECT_EQ(dir.ReadRaw("qu_users.txt"), usersBefore);
        EXPECT_FALSE(FileExists(dir.Path() + "bytheway.txt"));
        EXPECT_FALSE(FileExists(dir.Path() + "qu_users.lock"));
    }
}

TEST(ClassMarks, MissingCourseOrUsersFileIsOneLineAndStatus2) {
    TempDir noUsers;
    noUsers.WriteRaw("quental.txt", TempDir::ReadFile(CourseFile));
    TempDir noCourse;
    noCourse.Write("qu_users.txt", {"**Ann*"});
    TempDir usersIsFolder;
    usersIsFolder.WriteRaw("quental.txt", TempDir::ReadFile(CourseFile));
    std::filesystem::create_directory(usersIsFolder.Path() + "qu_users.txt");
    struct Case {
        const TempDir* dir;
        std::string err;
    };
    const Case cases[] = {
        {&noUsers, "quental: cannot read the users file: File not found: " + noUsers.Path() +
                       "qu_users.txt\n"},
        {&noCourse, "quental: cannot read the course: File not found: " + noCourse.Path() +
                        "quental.txt\n"},
        {&usersIsFolder, "quental: cannot read the users file: Not a regular file: " +
                             usersIsFolder.Path() + "qu_users.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        for (const ClassMarksFormat format : {ClassMarksFormat::Table, ClassMarksFormat::Csv}) {
            const Outcome run = MarksOf(*c.dir, format);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, c.err);
        }
    }
    // The missing users file is not created.
    EXPECT_FALSE(FileExists(noUsers.Path() + "qu_users.txt"));
}

TEST(ClassMarks, BlockLinesAreReadOnlyAsTheProgramWritesThem) {
    struct Case {
        const char* line;
        int block; // 0: no block line
        int blockMark;
        std::string exerciseMarks;
    };
    const Case cases[] = {
        {"BL1##ex1#5#", 1, 0, "5"},
        {"bl12##ex3#4#EX1#2#", 12, 0, std::string("2\0" "4", 3)},
        {"bl2##^4^", 2, 4, ""},
        {"BL127##ex127#1#", 127, 0, std::string(126, '\0') + "1"},
        {"BL1##ex2#3#ex2#5#", 1, 0, std::string("\0" "3", 2)}, // the first entry counts
        {"BL1##", 1, 0, ""},
        {"BL128##ex1#5#", 0, 0, ""},
        {"BL0##ex1#5#", 0, 0, ""},
        {"BL01##ex1#5#", 0, 0, ""},
        {"BL1#ex1#5#", 0, 0, ""},
        {"BL1##ex1#6#", 0, 0, ""},
        {"BL1##ex1#0#", 0, 0, ""},
        {"BL1##ex128#5#", 0, 0, ""},
        {"BL1##ex1#5", 0, 0, ""},
        {"BL1##ex1#5#x", 0, 0, ""},
        {"bl1##^4^ex1#5#", 0, 0, ""},
        {"bl1##^6^", 0, 0, ""},
        {"bl1##^44^", 0, 0, ""},
        {" BL1##ex1#5#", 0, 0, ""},
        {"BLOCK*1*", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<BlockLine> parsed = ParseBlockLine(c.line);
        ASSERT_EQ(parsed.has_value(), c.block != 0);
        if (parsed) {
            EXPECT_EQ(parsed->block, c.block);
            EXPECT_EQ(parsed->blockMark, c.blockMark);
            EXPECT_EQ(parsed->exerciseMarks, c.exerciseMarks);
        }
    }
}

// A course of Blocks blocks of Exercises exercises each.
std::string ManyBlocksCourse(int blocks, int exercises) {
    std::string course;
    for (int b = 1; b <= blocks; ++b) {
        for (int e = 1; e <= exercises; ++e) {
            course += "BLOCK*" + std::to_string(b) + "* NUMBER*" + std::to_string(e) +
                      "* type#1# (" + std::to_string(exercises) + ")\r\n" + std::to_string(e) +
                      "*Title " + std::to_string(b) + "." + std::to_string(e) +
                      "\r\nq-->*a*\r\n";
        }
    }
    return course;
}

std::vector<std::string> SplitAt(const std::string& text, char c) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(c, start)) != std::string::npos; start = at + 1) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::size_t Columns(const std::string& utf8) {
    std::size_t n = 0;
    for (const char ch : utf8) {
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

TEST(ClassMarks, ManyBlocksWrapOntoFurtherTablesWithin80Columns) {
    TempDir dir;
    dir.WriteRaw("quental.txt", ManyBlocksCourse(30, 12));
    // A long name (cut with an ellipsis), a Cyrillic one, control characters (never sent to the
    // terminal), and blocks of every state.
    const std::string longName(40, 'L');
    Lines users = {"**" + longName + "*", "bl30##^3^", "BL2##ex12#5#ex1#4#", "bl1##^3^",
                   "**" + IvanPetrov1251 + "\x1B[2J*", "bl30##^5^"};
    for (int b = 2; b <= 29; ++b) {
        users.push_back("BL" + std::to_string(b) + "##ex1#4#ex10#3#");
    }
    dir.Write("qu_users.txt", users);
    const Outcome run = MarksOf(dir, ClassMarksFormat::Table);
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<std::string> lines = SplitAt(run.out, '\n');
    std::vector<int> blocksSeen;
    int tables = 0;
    int averageHeadings = 0;
    for (const std::string& line : lines) {
        EXPECT_LE(Columns(line), 80u) << line;
        EXPECT_EQ(line.find('\x1B'), std::string::npos);
        if (line.starts_with("learner")) {
            ++tables;
            std::istringstream words(line.substr(7));
            for (std::string word; words >> word;) {
                if (word == "average") {
                    ++averageHeadings;
                } else {
                    blocksSeen.push_back(std::stoi(word.substr(1)));
                }
            }
        }
    }
    EXPECT_GE(tables, 3);
    EXPECT_EQ(averageHeadings, 1);
    ASSERT_EQ(blocksSeen.size(), 30u);
    for (int b = 1; b <= 30; ++b) {
        EXPECT_EQ(blocksSeen[b - 1u], b);
    }
    // The names: the long one cut to 24 columns, the control characters shown as "?".
    EXPECT_NE(run.out.find(std::string(23, 'L') + "\xE2\x80\xA6  "), std::string::npos);
    EXPECT_NE(run.out.find("Иван Петров?[2J"), std::string::npos);
    // Every table shows each learner's row; the first holds block 1 (the long name's 3) and
    // block 2 (2 of its 12 exercises marked).
    EXPECT_NE(lines[1].find("  3   2/12"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Иван Петров?[2J"), std::string::npos) << lines[2];
    // The last table ends with the average.
    // Block 30: the long name's 3 and Ivan's 5. The average, which no longer fits beside it,
    // stands in a table of its own.
    EXPECT_NE(run.out.find("4.0 (2)\n\nlearner                   average\n"), std::string::npos)
        << run.out;
}

// A line too long for the program (a damaged users file) keeps the teacher from nothing but
// itself: it is passed over and counted with the other skipped lines. It may have been a
// header, so the lines under it, up to the next header, are no one's and are counted too.
// A class whose users file lists nobody yet says so: the table in the place of its rows; the
// CSV stays its heading row (any other row would be a learner to a spreadsheet) and standard
// error says it instead.
TEST(ClassMarks, AClassWithoutLearnersSaysSo) {
    struct Case {
        const char* what;
        std::string users;
        std::string skipped; // the note of the lines skipped, with DIR for the data folder
    };
    const Case cases[] = {
        {"an empty users file", "", ""},
        {"lines before any learner only", "a note\r\nBL1##ex1#5#\r\n",
         "quental: skipped 2 lines that hold no marks of this course: DIRqu_users.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.WriteRaw("quental.txt", TempDir::ReadFile(CourseFile));
        dir.WriteRaw("qu_users.txt", c.users);
        std::string skipped = c.skipped;
        if (const auto at = skipped.find("DIR"); at != std::string::npos) {
            skipped.replace(at, 3, dir.Path());
        }
        const Outcome table = MarksOf(dir, ClassMarksFormat::Table);
        EXPECT_EQ(table.status, 0);
        EXPECT_EQ(table.out, "learner     B1     B2     B3  average\n"
                             "no learners yet\n"
                             "class    - (0)  - (0)  - (0)        -\n" +
                                 Legend);
        EXPECT_EQ(table.err, skipped);
        const Outcome csv = MarksOf(dir, ClassMarksFormat::Csv);
        EXPECT_EQ(csv.status, 0);
        EXPECT_EQ(csv.out, CsvHead);
        EXPECT_EQ(csv.err, "quental: no learners yet: " + dir.Path() + "qu_users.txt\n" + skipped);
    }
}

// A users file whose lines end in CR alone (saved so by an old editor) is read line by line, as
// every reader of the program reads it: the dialog's rows and a learner's marks report are
// those the class's marks show, and nothing is skipped.
TEST(ClassMarks, AFileOfLinesEndedByCrAloneIsReadAsTheProgramReadsIt) {
    TempDir dir;
    dir.WriteRaw("quental.txt", TempDir::ReadFile(CourseFile));
    dir.WriteRaw("qu_users.txt", "**Kim Keys*\rbl1##^4^\rBL2##ex1#5#ex3#4#\r**Ann*\rBL1##ex2#3#\r");
    const Outcome table = MarksOf(dir, ClassMarksFormat::Table);
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.err, "");
    EXPECT_EQ(table.out, "learner        B1     B2     B3  average\n"
                         "Kim Keys        4    2/3      -      4.0\n"
                         "Ann           1/2      -      -        -\n"
                         "class     4.0 (1)  - (0)  - (0)      4.0\n" +
                             Legend);
    const Outcome csv = MarksOf(dir, ClassMarksFormat::Csv);
    EXPECT_EQ(csv.err, "");
    EXPECT_EQ(csv.out, CsvHead + "Kim Keys,1,,,,4\r\n"
                                 "Kim Keys,2,1,Переведите: the question.,5,\r\n"
                                 "Kim Keys,2,3,Answer in short.,4,\r\n"
                                 "Ann,1,2,\"Say \"\"yes\"\", then \"\"no\"\".\",3,\r\n");
    // The program's own readers: the users dialog's rows and the marks report of block 2.
    const UsersFilePlace place = UsersFileIn(dir.Path());
    EXPECT_EQ(ReadUserHeaders(place, 10), (Lines{"**Kim Keys*", "**Ann*"}));
    ShortString kim("Kim Keys");
    EXPECT_EQ(MarksReport(place, kim, 2),
              (Lines{"YOUR PREVIOUS MARKS (Block 2)", "exercise 1: 5", "exercise 3: 4"}));
}

// Another copy appends a line (a new learner) while the teacher's report reads the users file:
// the file read is no longer the file, so the report is read again from the start and shows
// the class as it is now. A file that changes at every reading gives an error and prints
// nothing, rather than a class cut short.
TEST(ClassMarks, AFileChangedWhileItIsReadIsReadAgain) {
    TempDir dir;
    Lines users;
    for (int i = 0; i < 3000; ++i) { // over 100 KB: read in more than two pieces
        users.push_back("**Learner " + std::to_string(i) + "*");
        users.push_back("BL2##ex1#5#ex2#4#ex3#3#");
    }
    WriteClass(dir, users);
    const std::string path = dir.Path() + "qu_users.txt";
    for (const bool everyTime : {false, true}) {
        for (const ClassMarksFormat format : {ClassMarksFormat::Table, ClassMarksFormat::Csv}) {
            SCOPED_TRACE(std::string(format == ClassMarksFormat::Csv ? "CSV" : "table") +
                         (everyTime ? ", changed at every reading" : ", changed once"));
            WriteClass(dir, users);
            int reads = 0;
            int appended = 0;
            SetFileFaultHook([&](FileStep step, const std::string& at) {
                // The second piece of a reading: one piece of the file has been read.
                if (step == FileStep::Read && at == path && ++reads % 2 == 0 &&
                    (everyTime || appended == 0)) {
                    ++appended;
                    AppendLine(path, "**Zoe " + std::to_string(appended) + "*");
                }
            });
            const Outcome run = MarksOf(dir, format);
            SetFileFaultHook({});
            if (everyTime) {
                EXPECT_EQ(run.status, 2);
                EXPECT_EQ(run.out, "");
                EXPECT_EQ(run.err, "quental: cannot read the users file: " +
                                       std::string(UsersFileChangingMessage) + ": " + path + "\n");
                EXPECT_GE(appended, UsersChangeTries); // each reading met a change
                continue;
            }
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(appended, 1);
            EXPECT_NE(run.out.find("Learner 2999"), std::string::npos);
            EXPECT_NE(run.out.find("Zoe 1"), std::string::npos);
            // Each learner once: the first reading's rows were forgotten.
            const std::string first = format == ClassMarksFormat::Csv ? "Learner 0," : "Learner 0 ";
            std::size_t rows = 0;
            for (std::size_t at = 0; (at = run.out.find(first, at)) != std::string::npos; ++at) {
                ++rows;
            }
            EXPECT_EQ(rows, format == ClassMarksFormat::Csv ? 3u : 1u);
        }
    }
}

TEST(ClassMarks, AnOverlongLineIsSkippedAndCounted) {
    const std::string tooLong(MaxOwnLineLength + 1, 'x');
    const std::string longest(MaxOwnLineLength, 'x');
    struct Case {
        const char* what;
        std::string users; // the bytes of the users file
        std::string csv;
        std::size_t skipped;
    };
    const Case cases[] = {
        {"in a learner's section, before another learner",
         "**Ann*\r\nbl1##^4^\r\n" + tooLong + "\r\nBL2##ex1#5#\r\n**Bob*\r\nbl1##^3^\r\n",
         "Ann,1,,,,4\r\nBob,1,,,,3\r\n", 2},
        {"a header too long: its marks are no one's",
         "**Ann*\r\nbl1##^4^\r\n**" + tooLong + "*\r\nbl1##^5^\r\n**Bob*\r\n",
         "Ann,1,,,,4\r\nBob,,,,,\r\n", 2},
        {"the last line, without a line end, after LF line ends",
         "**Ann*\nbl1##^4^\n" + tooLong + tooLong, "Ann,1,,,,4\r\n", 1},
        {"one character too long, then a CR LF",
         "**Ann*\r\n" + tooLong + "\r\nbl1##^4^\r\n", "Ann,,,,,\r\n", 2},
        {"the longest line the program keeps is no mark, and ends nothing",
         "**Ann*\r\n" + longest + "\r\nbl1##^4^\r\n", "Ann,1,,,,4\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.WriteRaw("quental.txt", TempDir::ReadFile(CourseFile));
        dir.WriteRaw("qu_users.txt", c.users);
        const std::string note = "quental: skipped " + std::to_string(c.skipped) +
                                 (c.skipped == 1 ? " line that holds" : " lines that hold") +
                                 " no marks of this course: " + dir.Path() + "qu_users.txt\n";
        const Outcome csv = MarksOf(dir, ClassMarksFormat::Csv);
        EXPECT_EQ(csv.status, 0);
        EXPECT_EQ(csv.out, CsvHead + c.csv);
        EXPECT_EQ(csv.err, note);
        const Outcome table = MarksOf(dir, ClassMarksFormat::Table);
        EXPECT_EQ(table.status, 0);
        EXPECT_NE(table.out.find("Ann "), std::string::npos) << table.out;
        EXPECT_EQ(table.err, note);
        EXPECT_EQ(dir.ReadRaw("qu_users.txt"), c.users);
    }
}

// A users file that cannot be read to its end gives its error and prints nothing at all, even
// when the learners before the failure were read: a teacher who sends the output into a file
// never gets half a class for the whole.
TEST(ClassMarks, AReadingThatFailsHalfWayPrintsNothing) {
    TempDir dir;
    Lines users;
    for (int i = 0; i < 3000; ++i) { // over 100 KB: read in more than two pieces
        users.push_back("**Learner " + std::to_string(i) + "*");
        users.push_back("BL2##ex1#5#ex2#4#ex3#3#");
    }
    WriteClass(dir, users);
    const std::string path = dir.Path() + "qu_users.txt";
    for (const ClassMarksFormat format : {ClassMarksFormat::Table, ClassMarksFormat::Csv}) {
        SCOPED_TRACE(format == ClassMarksFormat::Csv ? "CSV" : "table");
        int reads = 0;
        SetFileFaultHook([&](FileStep step, const std::string& at) {
            if (step == FileStep::Read && at == path && ++reads == 2) {
                throw IoError("I/O error (Input/output error): " + path);
            }
        });
        const Outcome run = MarksOf(dir, format);
        SetFileFaultHook({});
        EXPECT_EQ(reads, 2);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quental: cannot read the users file: I/O error (Input/output error): " +
                               path + "\n");
    }
}

// A name a learner typed or a title an author wrote that a spreadsheet program would run as a
// formula is text in the CSV: quoted, with a single quote before it. What merely holds such a
// character further on is left as it was.
TEST(ClassMarks, CsvCellsThatASpreadsheetWouldRunAreText) {
    TempDir dir;
    dir.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#1# (4)", "1*=1+1", "a-->*b*",
                              "BLOCK*1* NUMBER*2* type#1# (4)", "2*\tTabbed in", "a-->*b*",
                              "BLOCK*1* NUMBER*3* type#1# (4)", "3*-minus, then more", "a-->*b*",
                              "BLOCK*1* NUMBER*4* type#1# (4)", "4*Say a+b=c", "a-->*b*"});
    dir.Write("qu_users.txt",
              {"**=HYPERLINK(\"http://example.invalid\",\"x\")*", "BL1##ex1#5#ex2#4#",
               "**+Bob*", "BL1##ex3#3#", "**-Eve*", "**@Kim*", "bl1##^4^", "**Ann-Marie*",
               "BL1##ex4#2#", "**\tTab*"});
    const Outcome csv = MarksOf(dir, ClassMarksFormat::Csv);
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, CsvHead +
                           "\"'=HYPERLINK(\"\"http://example.invalid\"\",\"\"x\"\")\",1,1,"
                           "\"'=1+1\",5,\r\n"
                           "\"'=HYPERLINK(\"\"http://example.invalid\"\",\"\"x\"\")\",1,2,"
                           "\"'\tTabbed in\",4,\r\n"
                           "\"'+Bob\",1,3,\"'-minus, then more\",3,\r\n"
                           "\"'-Eve\",,,,,\r\n"
                           "\"'@Kim\",1,,,,4\r\n"
                           "Ann-Marie,1,4,Say a+b=c,2,\r\n"
                           "?Tab,,,,,\r\n");
}

} // namespace
} // namespace quental
