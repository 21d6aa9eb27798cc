// SPDX-License-Identifier: GPL-3.0-or-later
// "quental --check" as a course author runs it: the real program, its output and exit status.
#include "app/command_line.h"
#include "program_run.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quental {
namespace {

using Outcome = test::CommandOutcome;

// Runs the program with Args in the folder Dir, its error output with its output (the check
// opens no window).
Outcome QuentalAlone(const std::string& dir, const std::string& args) {
    // QT_QPA_PLATFORM=none lets the program start without a display. The program path is
    // single-quoted so that blanks in it survive the shell, and 2>&1 lets a test compare both
    // output streams as one text.
    return test::Shell(dir, std::string("QT_QPA_PLATFORM=none '") + QUENTAL_PROGRAM + "' " + args +
                                " 2>&1");
}

// Ends every line, the last included, with CRLF, so each course is written as DOS text:
// Lines({"a", "b"}) gives "a\r\nb\r\n".
std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) {
        s += l + "\r\n";
    }
    return s;
}

// Items(2) gives "p1-->*a1*" and "p2-->*a2*": numbered item lines, each with a one-word model
// answer.
std::vector<std::string> Items(int n) {
    std::vector<std::string> items;
    for (int i = 1; i <= n; ++i) {
        items.push_back("p" + std::to_string(i) + "-->*a" + std::to_string(i) + "*");
    }
    return items;
}

// A is taken by value, so the caller's vector keeps its contents; the result is A followed by B,
// which lets the cases chain line lists with "+".
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// No file is named and the folder is the bundled course, so that folder's quental.txt is checked;
// the whole output must match exactly, and the status must be 0.
TEST(CourseCheck, BundledCourseHasNoFault) {
    const Outcome run = QuentalAlone(QUENTAL_COURSE_DIR, "--check");
    EXPECT_EQ(run.status, 0) << run.out;
    // Without a file the course of the data folder (here the current one) is checked.
    EXPECT_EQ(run.out, std::string(QUENTAL_COURSE_DIR) +
                           "/quental.txt: read as ASCII\n10 exercises, 0 refused, 0 warnings\n");
}

// Each case expects one line somewhere in the output, plus its exit status. Cases with only
// warnings mostly expect 0, but the duplicate header and the empty file expect 1.
TEST(CourseCheck, ReportsEachFaultAtItsLine) {
    const std::string h1 = "BLOCK*1* NUMBER*1* type#1# (1)";
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected; // one line of the output
        int status;
    };
    const std::vector<Case> cases = {
        {"22 items", Lines(std::vector<std::string>{h1, "1*T"} + Items(22)),
         "c.txt:24: block 1 exercise 1: refused: more than 21 item lines", 1},
        {"type tag in capitals", Lines({"BLOCK*1* NUMBER*1* Type#1# (1)", "1*T", "a-->*b*"}),
         "c.txt:1: block 1 exercise 1: refused: no type tag \"type#k#\" with k from 1 to 40", 1},
        {"blank line before the first item", Lines({h1, "1*T", "", "a-->*b*"}),
         "c.txt:3: block 1 exercise 1: refused: the line after the title (or example) is no "
         "item line: it lacks \"-->\"", 1},
        {"example on the last line", Lines({h1, "1*T", "example*x"}),
         "c.txt:3: block 1 exercise 1: refused: the file ends before the title, the line after "
         "it or the example", 1},
        {"count not a number", Lines({"BLOCK*1* NUMBER*1* type#1# (one)", "1*T", "a-->*b*"}),
         "c.txt:1: block 1 exercise 1: refused: 'one' is not a valid integer value", 1},
        {"type 4 without fields", Lines({"BLOCK*1* NUMBER*1* type#4# (1)", "T", "a-->*b*", "^*c*^"}),
         "c.txt:1: block 1 exercise 1: refused: type 4 without a field tag \"sub#k#\" with k "
         "from 2 to 6", 1},
        {"type 8 second line short",
         Lines({"BLOCK*1* NUMBER*1* type#8# (1)", "T", "big small fast", "large little"}),
         "c.txt:4: block 1 exercise 1: refused: type 8: the second word line has fewer words "
         "than the first (or is missing)", 1},
        {"eleven sections",
         [] {
             std::vector<std::string> l{"BLOCK*1* NUMBER*1* type#6# (1)", "T"};
             for (int k = 1; k <= 11; ++k) {
                 l = l + std::vector<std::string>{"SUBNUMBER*" + std::to_string(k) + "*",
                                                  "a-->*b*$#1#2#"};
             }
             // The closing bare "*BLOCK*" ends the sections; the expected report concerns only
             // their count.
             return Lines(l + std::vector<std::string>{"*BLOCK*"});
         }(),
         "c.txt:23: block 1 exercise 1: refused: type 6: more than 10 sections", 1},
        {"missing exercise 2 of a block",
         Lines({"BLOCK*1* NUMBER*1* type#1# (2)", "T", "a-->*b*", "BLOCK*1* NUMBER*3* type#1# (2)",
                "T", "a-->*b*"}),
         "c.txt:6: block 1 exercise 2: refused: no header line with this block and exercise "
         "before the last line of the file", 1},
        {"change span beyond the model answer",
         Lines({"BLOCK*1* NUMBER*1* type#3# (1)", "T", "a-->*abc*$#2#9#"}),
         "c.txt:3: block 1 exercise 1: warning: change span #2#9# lies outside the model answer "
         "(3 characters)", 0},
        {"change span not numbers", Lines({"BLOCK*1* NUMBER*1* type#7# (1)", "T", "a-->*abc*$#x#2#"}),
         "c.txt:3: block 1 exercise 1: refused: change span \"#p#q#\" missing or not two numbers",
         1},
        {"unclosed note", Lines({h1, "T", "a-->*b*$%note"}),
         "c.txt:3: block 1 exercise 1: warning: marker \"%\" without its closing \"%\"", 0},
        {"blank answer list", Lines({h1, "T", "a-->* *"}),
         "c.txt:3: block 1 exercise 1: warning: empty answer list: no model answer after \"-->\"",
         0},
        {"blank field answers",
         Lines({"BLOCK*1* NUMBER*1* type#4# sub#3# (1)", "T", "a-->*b*", "^*c*^* *^"}),
         "c.txt:4: block 1 exercise 1: warning: empty answer list of field 3", 0},
        {"count differs", Lines({"BLOCK*1* NUMBER*1* type#1# (3)", "T", "a-->*b*"}),
         "c.txt:1: block 1 exercise 1: warning: the count (3) differs from the 1 exercises found "
         "in block 1", 0},
        {"same header twice", Lines({"BLOCK*1* NUMBER*1* type#1# (1)", "T", "a-->*b*", "x",
                                     "BLOCK*1* NUMBER*1* type#1# (1)", "T", "c-->*d*"}),
         "c.txt:5: block 1 exercise 1: warning: a second header for this block and exercise (the "
         "first is line 1) is never reached", 1},
        {"long line", Lines({h1, "T", "a-->*b*$%" + std::string(300, 'n') + "%"}),
         "c.txt:3: block 1 exercise 1: warning: line longer than 255 characters; the rest is cut "
         "off", 0},
        {"byte unused by code page 1251", Lines({h1, "T", "a-->*b\x98*"}),
         "c.txt:3: block 1 exercise 1: warning: text outside code page 1251 (byte 0x98, the first "
         "on the line)", 0},
        {"UTF-8 character outside code page 1251",
         Lines({h1, "T", "\xD0\xB4\xD0\xB0 \xE4\xB8\xAD-->*b*"}),
         "c.txt:3: block 1 exercise 1: warning: text outside code page 1251 (character U+4E2D, "
         "the first on the line)", 0},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + Lines({h1, "T", "\xD0\xB4-->*b*"}),
         "c.txt: read as UTF-8 with byte-order mark", 0},
        {"code page 1251", Lines({h1, "T", "\xE4\xE0-->*b*"}), "c.txt: read as code page 1251", 0},
        {"empty file", "", "0 exercises, 0 refused, 1 warnings", 1},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps one case's c.txt away from the next.
        test::TempDir dir;
        dir.WriteRaw("c.txt", c.bytes);
        // Because c.txt is named on the command line, the check reads it instead of the folder's
        // quental.txt.
        const Outcome run = QuentalAlone(dir.Path(), "--check c.txt");
        // Appending "\n" makes the match end where an output line ends, so an expected text that
        // is only the start of a longer line fails.
        EXPECT_NE(run.out.find(c.expected + "\n"), std::string::npos)
            << c.name << "\n" << run.out;
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.out;
    }
}

// Exercises the program opens but a learner could not finish, each with the line and the reason
// the checker gives; and the block a bare "*BLOCK*" line adds to the chooser.
TEST(CourseCheck, RefusesWhatALearnerCouldNotFinish) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string expected; // one line of the output
        int status;
    };
    // 30 words of nine characters and 29 blanks make 299 characters, past 255. Because of k % 26
    // the final letter stays lowercase, so words 27 to 30 repeat the first four.
    const std::string words30 = [] {
        std::string w;
        for (int k = 0; k < 30; ++k) {
            w += std::string(k ? " " : "") + "wwwwwwww" + char('a' + k % 26);
        }
        return w;
    }();
    // 20 words of 13 letters: one word line over 255 characters, within the 40 words of two.
    const std::string words20 = [] {
        std::string w;
        for (int k = 0; k < 20; ++k) {
            w += std::string(k ? " " : "") + "wwwwwwwwwwww" + char('a' + k);
        }
        return w;
    }();
    // In "only a note cut at 255" the over-long text sits in a "%" note rather than in the answer,
    // so the cut gives two warnings and no refusal. For type 8, 2 against 3 panels is refused as
    // unpartnered panels, while a missing or shorter second line gets the "fewer words" message.
    const std::vector<Case> cases = {
        {"unknown type", {"BLOCK*1* NUMBER*1* type#9# (1)", "T", "a-->*b*"},
         "c.txt:1: block 1 exercise 1: refused: type 9: the type tag names no type from 1 to 8", 1},
        {"change span of letters", {"BLOCK*1* NUMBER*1* type#3# (1)", "T", "He go.-->*He goes.*$#a#b#"},
         "c.txt:3: block 1 exercise 1: refused: change span \"#p#q#\" missing or not two numbers",
         1},
        {"word-order answer cut at 255", {"BLOCK*1* NUMBER*1* type#5# (1)", "T", "-->*" + words30 + "*"},
         "c.txt:3: block 1 exercise 1: refused: item line longer than 255 characters: the cut "
         "would change its words", 1},
        {"synonym line cut at 255", {"BLOCK*1* NUMBER*1* type#8# (1)", "T", words20, words20},
         "c.txt:3: block 1 exercise 1: refused: word line longer than 255 characters: the cut "
         "would change its words", 1},
        {"only a note cut at 255",
         {"BLOCK*1* NUMBER*1* type#5# (1)", "T", "-->*Go home.*$%" + words30 + "%"},
         "c.txt: read as ASCII\n1 exercises, 0 refused, 2 warnings", 0},
        {"bare end of sections",
         {"BLOCK*1* NUMBER*1* type#6# (1)", "T", "SUBNUMBER*1*", "a-->*b c*$#1#2#", "*BLOCK*"},
         "c.txt:5: block 1 exercise 1: warning: the chooser offers block 2, which holds no "
         "exercise: every line with \"BLOCK*\" adds a block name (end a type-6 exercise with "
         "\"*BLOCK*n*\", n its own block)", 0},
        {"one-character answer list", {"BLOCK*1* NUMBER*1* type#1# (1)", "T", "q-->a"},
         "c.txt:3: block 1 exercise 1: refused: the model answer \"a\" is not accepted by its own "
         "answer list", 1},
        {"empty field answer list",
         {"BLOCK*1* NUMBER*1* type#4# sub#3# (1)", "T", "a-->*b*", "^*c*^^"},
         "c.txt:4: block 1 exercise 1: refused: the model answer \"\" of field 3 is not accepted "
         "by its own answer list", 1},
        {"continuation without its blank",
         {"BLOCK*1* NUMBER*1* type#6# (1)", "T", "SUBNUMBER*1*", "Tom was-->*Tom is*$#1#2#",
          "tired.-->*tired.*$+#1#2#", "*BLOCK*1*"},
         "c.txt:4: block 1 exercise 1: refused: section 1: its model answers as HINT writes them "
         "are not a right memo (a continuation \"+\" must start with a blank)", 1},
        {"switches of one section that disagree",
         {"BLOCK*1* NUMBER*1* type#6# (1)", "T", "SUBNUMBER*1*", "a-->*He's ill.*$#1#3#=IS=",
          "b-->*He's got it.*$#1#3#=HAS=", "*BLOCK*1*"},
         "c.txt:4: block 1 exercise 1: warning: section 1: its items ask for both \"=IS=\" and "
         "\"=HAS=\"; in its memo \"'s\" counts as \"is\" for all of them", 0},
        {"sections with a gap",
         {"BLOCK*1* NUMBER*1* type#6# (1)", "T", "SUBNUMBER*1*", "a-->*b*$#1#2#", "SUBNUMBER*3*",
          "c-->*d*$#1#2#", "*BLOCK*1*"},
         "c.txt:1: block 1 exercise 1: refused: type 6: the sections are not numbered 1, 2, 3 ... "
         "without a gap", 1},
        {"section without items",
         {"BLOCK*1* NUMBER*1* type#6# (1)", "T", "SUBNUMBER*1*", "a-->*b*$#1#2#", "SUBNUMBER*2*",
          "*BLOCK*1*"},
         "c.txt:5: block 1 exercise 1: refused: type 6: a section without item lines", 1},
        {"second word line missing", {"BLOCK*1* NUMBER*1* type#8# (1)", "T", "big small"},
         "c.txt:3: block 1 exercise 1: refused: type 8: the second word line has fewer words "
         "than the first (or is missing)", 1},
        {"screen type other than the tag",
         {"BLOCK*1* NUMBER*1* sub#6# type#1# (1)", "T", "a-->*b*"},
         "c.txt:1: block 1 exercise 1: refused: the first two \"#\" hold 6, so the screen would "
         "be set up for that type, not for type 1 (the type tag must hold the first \"#\")", 1},
        {"an answer of figures", {"BLOCK*1* NUMBER*1* type#1# (1)", "T", "Time?-->*7:45*"},
         "c.txt:3: block 1 exercise 1: refused: the answer \"7:45\" is compared as nothing, "
         "since digits and punctuation are not compared: any answer of figures would be right "
         "(write it in words)", 1},
        {"a further answer of figures",
         {"BLOCK*1* NUMBER*1* type#2# (1)", "T", "Price?-->*ten pounds*10.00*"},
         "c.txt:3: block 1 exercise 1: refused: the answer \"10.00\" is compared as nothing, "
         "since digits and punctuation are not compared: any answer of figures would be right "
         "(write it in words)", 1},
        {"a field of figures",
         {"BLOCK*1* NUMBER*1* type#4# sub#2# (1)", "T", "a-->*one*", "^*1*^"},
         "c.txt:4: block 1 exercise 1: refused: the answer \"1\" of field 2 is compared as "
         "nothing, since digits and punctuation are not compared: any answer of figures would be "
         "right (write it in words)", 1},
        {"a hyphen splits a synonym",
         {"BLOCK*1* NUMBER*1* type#8# (1)", "T", "big quick famous", "large fast well-known"},
         "c.txt:4: block 1 exercise 1: refused: type 8: the word lines make 3 and 4 panels, and "
         "each panel needs its partner: \"well-known\" makes 2 panels (a panel is a run of "
         "letters, \"'\" and \"_\"; \"_\" joins words into one panel)", 1},
        {"a longer second word line",
         {"BLOCK*1* NUMBER*1* type#8# (1)", "T", "big quick", "large fast huge"},
         "c.txt:4: block 1 exercise 1: refused: type 8: the word lines make 2 and 3 panels, and "
         "each panel needs its partner", 1},
        {"a change span written the wrong way round is read in order",
         {"BLOCK*1* NUMBER*1* type#3# (1)", "T", "She go to school.-->*She goes to school.*$#9#5#"},
         "c.txt: read as ASCII\n1 exercises, 0 refused, 0 warnings", 0},
        {"typographic characters are understood",
         {"BLOCK*1* NUMBER*1* type#1# (1)", "T",
          "Cold?-->*Yes, it\xE2\x80\x99s cold \xE2\x80\x90 very\xE2\x80\xAF" "cold.*$=IS="},
         "c.txt: read as UTF-8\n1 exercises, 0 refused, 0 warnings", 0},
    };
    // This is the same run as in the previous test, except that each case's lines are turned into
    // CRLF text here.
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.WriteRaw("c.txt", Lines(c.lines));
        const Outcome run = QuentalAlone(dir.Path(), "--check c.txt");
        EXPECT_NE(run.out.find(c.expected + "\n"), std::string::npos)
            << c.name << "\n" << run.out;
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.out;
    }
}

TEST(CourseCheck, SummaryCountsEveryExerciseOnce) {
    test::TempDir dir;
    dir.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#1# (2)", "T", "a-->*b*$%x",
                              "BLOCK*1* NUMBER*2* type#9# (2)", "T", "x", "BLOCK*2* NUMBER*1* (1)",
                              "T", "a-->*b*"});
    const Outcome run = QuentalAlone(dir.Path(), "--check");
    const std::string f = dir.Path() + "quental.txt";
    // Diagnostics come in file order before the summary. Three headers give three exercises, two
    // of them refused, and the status is 1.
    EXPECT_EQ(run.out,
              f + ":3: block 1 exercise 1: warning: marker \"%\" without its closing \"%\"\n" +
              f + ":4: block 1 exercise 2: refused: type 9: the type tag names no type from 1 "
                  "to 8\n" +
              f + ":7: block 2 exercise 1: refused: no type tag \"type#k#\" with k from 1 "
                  "to 40\n" +
              f + ": read as ASCII\n"
                  "3 exercises, 2 refused, 1 warnings\n");
    EXPECT_EQ(run.status, 1);
}

// Expected statuses are 0 for help and version, and 2 for an unknown option, a course file that is
// not found and a folder given as the course.
TEST(CommandLine, HelpVersionAndUnknownOptions) {
    test::TempDir dir;
    Outcome run = QuentalAlone(dir.Path(), "--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("quental --check [FILE]"), std::string::npos) << run.out;
    run = QuentalAlone(dir.Path(), "--version");
    EXPECT_EQ(run.status, 0);
    // rfind from position 0 looks only at the start, so this checks that the version text begins
    // with "quental ".
    EXPECT_EQ(run.out.rfind("quental ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("License GPL-3.0-or-later"), std::string::npos) << run.out;
    run = QuentalAlone(dir.Path(), "--frobnicate");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "quental: unknown option '--frobnicate' (see quental --help)\n");
    run = QuentalAlone(dir.Path(), "--check missing.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "quental: cannot read the course: File not found: missing.txt\n");
    run = QuentalAlone(dir.Path(), "--check .");
    EXPECT_EQ(run.status, 2) << run.out;
}

// The help as a terminal of 80 columns shows it: no line reaches the last column, where it
// would wrap. Each option the command line takes (CommandLineOptions, outside which every
// option is refused) is named in an entry of the help, and each option an entry names is taken
// by the program; "-h" gives the same help.
TEST(CommandLine, HelpFitsEightyColumnsAndNamesEveryOption) {
    test::TempDir dir;
    // Everything below is measured against this text, so ASSERT stops the test if --help fails.
    const Outcome help = QuentalAlone(dir.Path(), "--help");
    ASSERT_EQ(help.status, 0) << help.out;
    EXPECT_EQ(QuentalAlone(dir.Path(), "-h").out, help.out);
    std::vector<std::string> named; // the options of the entries, such as "-h, --help"
    std::istringstream text(help.out);
    for (std::string line; std::getline(text, line);) {
        // A column a character: the bytes 10xxxxxx continue a character of UTF-8.
        const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
            // "é", bytes C3 A9, counts as one column: C3 & 0xC0 gives 0xC0, which is counted, and
            // A9 & 0xC0 gives 0x80, which is not.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        // Fewer than 80 columns keeps every line off the last column. Tabs are refused because
        // their width depends on the terminal.
        EXPECT_LT(columns, 80) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        // Only entry lines, two blanks and then a dash, name options; the other lines are checked
        // only for width and tabs.
        if (line.rfind("  -", 0) != 0) {
            continue;
        }
        // Keeps the text from column 2 up to the next double blank, which is the part before the
        // description: "  -h, --help  Show" gives "-h, --help". Without a double blank, find
        // returns npos, and the substring runs to the end of the line.
        std::istringstream entry(line.substr(2, line.find("  ", 2) - 2));
        for (std::string word; entry >> word;) {
            // Skips argument words such as "[FILE]", and strips the comma that separates "-h" from
            // "--help".
            if (word[0] == '-') {
                named.push_back(word.back() == ',' ? word.substr(0, word.size() - 1) : word);
            }
        }
    }
    // Each option the parser accepts must appear in some help entry.
    for (const std::string_view option : CommandLineOptions) {
        EXPECT_TRUE(std::find(named.begin(), named.end(), option) != named.end())
            << option << " is taken on the command line, but --help does not name it";
    }
    // Each option alone, in a folder and a home without a course: none is unknown.
    for (const std::string& option : named) {
        // XDG_DATA_HOME points at the empty temporary folder, so no course of the learner's is
        // found. Only the absence of "unknown option" is checked, not the status.
        const Outcome run = test::Shell(dir.Path(), "XDG_DATA_HOME='" + dir.Path() +
                                                        "' QT_QPA_PLATFORM=none '" +
                                                        QUENTAL_PROGRAM + "' " + option + " 2>&1");
        EXPECT_EQ(run.out.find("unknown option"), std::string::npos) << option << ": " << run.out;
    }
}

} // namespace
} // namespace quental
