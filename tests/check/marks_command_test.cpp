// SPDX-License-Identifier: GPL-3.0-or-later
// "quental --marks" as a teacher runs it: the real program on a data folder, its output, its
// exit status, and the PDF report read back with poppler's pdftoppm and pdftotext.
#include "program_run.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace quental {
namespace {

using test::TempDir;

using Outcome = test::CommandOutcome;
using test::Quental;
using test::Shell;

const std::string IvanPetrov1251 = "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2";

// A data folder with the course of three blocks (2, 3 and 1 exercises) and five learners.
void WriteClass(const TempDir& dir) {
    dir.WriteRaw("quental.txt", TempDir::ReadFile(std::string(QUENTAL_TEST_DATA) +
                                                  "/class_course.txt"));
    dir.WriteRaw("bivbx11.dll", "");
    dir.Write("qu_users.txt", {"**Kim Keys*", "bl1##^5^", "BL2##ex1#5#ex3#4#",
                               "**" + IvanPetrov1251 + "*", "bl1##^5^", "bl2##^2^", "**Ann*",
                               "bl1##^4^", "**Bob*", "bl1##^3^", "not a mark", "**Dan*",
                               "BL1##ex1#5#ex2#1#"});
}

TEST(MarksCommand, HelpDescribesIt) {
    TempDir dir;
    const Outcome run = Quental(dir.Path(), "--help");
    EXPECT_EQ(run.status, 0);
    for (const char* text : {"quental --marks [--csv | --pdf FILE] [DIR]", "  --marks [DIR]",
                             "  --csv ", "  --pdf FILE "}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
}

TEST(MarksCommand, FindsTheDataFolderAsAtStartAndSaysWhatItSkipped) {
    TempDir dir;
    WriteClass(dir);
    const std::string usersBefore = dir.ReadRaw("qu_users.txt");
    // Without DIR: the current folder, which holds the course.
    const Outcome here = Quental(dir.Path(), "--marks");
    const Outcome given = Quental("/", "--marks '" + dir.Path() + "'");
    EXPECT_EQ(here.status, 0) << here.err;
    EXPECT_EQ(here.out, given.out);
    EXPECT_EQ(here.out.substr(0, here.out.find('\n', here.out.find("class"))),
              "learner           B1       B2     B3  average\n"
              "Kim Keys           5      2/3      -      5.0\n"
              "Иван Петров        5        2      -      3.5\n"
              "Ann                4        -      -      4.0\n"
              "Bob                3        -      -      3.0\n"
              "Dan              2/2        -      -        -\n"
              "class        4.3 (4)  2.0 (1)  - (0)      3.9");
    EXPECT_EQ(here.err, "quental: skipped 1 line that holds no marks of this course: " +
                            dir.Path() + "qu_users.txt\n");
    const Outcome csv = Quental(dir.Path(), "--marks --csv");
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out.rfind("\xEF\xBB\xBFlearner,block,exercise,exercise title,mark,block mark\r\n"
                            "Kim Keys,1,,,,5\r\n",
                            0),
              0u)
        << csv.out;
    EXPECT_EQ(dir.ReadRaw("qu_users.txt"), usersBefore);
}

TEST(MarksCommand, WrongUseIsOneLineAndStatus2) {
    TempDir empty;
    TempDir course;
    WriteClass(course);
    std::filesystem::remove(course.Path() + "qu_users.txt");
    struct Case {
        std::string args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"--marks '" + empty.Path() + "'",
         "quental: cannot read the course: File not found: " + empty.Path() + "quental.txt\n"},
        {"--marks --csv '" + course.Path() + "'",
         "quental: cannot read the users file: File not found: " + course.Path() +
             "qu_users.txt\n"},
        {"--csv", "quental: --csv goes with --marks\n"},
        {"--marks --pdf", "quental: --pdf needs the file to write (see quental --help)\n"},
        {"--marks --csv --pdf r.pdf", "quental: --csv and --pdf cannot go together\n"},
        {"--marks --check", "quental: --check and --marks cannot go together\n"},
        {"--marks --marks", "quental: --marks given twice\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = Quental(empty.Path(), c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    // A missing users file is not created by reading the marks.
    EXPECT_FALSE(std::filesystem::exists(course.Path() + "qu_users.txt"));
}

bool HasTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// A word of pdftotext -bbox: its box in points and its text.
struct Word {
    double xMin, yMin, xMax, yMax;
    std::string text;
    double Centre() const { return (xMin + xMax) / 2; }
};

// The words of each page.
std::vector<std::vector<Word>> PageWords(const std::string& bboxHtml) {
    std::vector<std::vector<Word>> pages;
    const std::regex token(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(bboxHtml.begin(), bboxHtml.end(), token);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m.str(0) == "<page ") {
            pages.emplace_back();
        } else if (!pages.empty()) {
            pages.back().push_back({std::stod(m.str(1)), std::stod(m.str(2)), std::stod(m.str(3)),
                                    std::stod(m.str(4)), m.str(5)});
        }
    }
    return pages;
}

// The class chart as it reads on the page: for each "Block n" label, the count printed above
// each of the five bars whose mark is printed under it.
std::vector<std::vector<int>> ChartCounts(const std::vector<Word>& words) {
    std::vector<std::vector<int>> counts;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i].text != "Block" || words[i + 1].text != std::to_string(counts.size() + 1) ||
            i + 2 >= words.size() || words[i + 2].text.front() != '(') {
            continue;
        }
        const Word& label = words[i];
        // The marks 1 to 5: the row of digits right above the label, from the label's left.
        auto isMark = [&](const Word& w) {
            return w.yMax <= label.yMin + 0.5 && w.xMin >= label.xMin - 10 && w.text.size() == 1 &&
                   w.text[0] >= '1' && w.text[0] <= '5';
        };
        double row = 0;
        for (const Word& w : words) {
            row = isMark(w) ? std::max(row, w.yMax) : row;
        }
        std::vector<const Word*> marks;
        for (const Word& w : words) {
            if (isMark(w) && std::abs(w.yMax - row) < 0.5) {
                marks.push_back(&w);
            }
        }
        std::sort(marks.begin(), marks.end(),
                  [](const Word* a, const Word* b) { return a->xMin < b->xMin; });
        std::vector<int> block;
        for (std::size_t m = 0; m < marks.size() && m < 5; ++m) {
            EXPECT_EQ(marks[m]->text, std::to_string(m + 1));
            // Its count: the nearest number above it, centred on the same bar.
            const Word* count = nullptr;
            for (const Word& w : words) {
                if (std::abs(w.Centre() - marks[m]->Centre()) < 1.0 && w.yMax <= marks[m]->yMin &&
                    (count == nullptr || w.yMin > count->yMin)) {
                    count = &w;
                }
            }
            block.push_back(count != nullptr ? std::stoi(count->text) : -1);
        }
        counts.push_back(block);
    }
    return counts;
}

TEST(MarksCommand, PdfReportReadsBackWithNamesMarksAndChartCounts) {
    if (!HasTool("pdftoppm") || !HasTool("pdftotext")) {
        GTEST_SKIP() << "pdftoppm and pdftotext (Debian poppler-utils) are not installed";
    }
    TempDir dir;
    WriteClass(dir);
    const std::string usersBefore = dir.ReadRaw("qu_users.txt");
    const std::string pdf = dir.Path() + "class.pdf";
    // No display: the report is drawn on the offscreen platform.
    const Outcome run = Quental(dir.Path(), "--marks --pdf class.pdf");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("quental: skipped 1 line that holds no marks of this course: "),
              std::string::npos)
        << run.err;
    EXPECT_EQ(dir.ReadRaw("qu_users.txt"), usersBefore);

    // Every page renders.
    const Outcome render = Shell(dir.Path(), "pdftoppm -r 96 -png class.pdf page");
    ASSERT_EQ(render.status, 0) << render.err;
    const Outcome info = Shell(dir.Path(), "pdftotext class.pdf - | grep -c '^page [0-9]*$'");
    int pngs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        pngs += entry.path().extension() == ".png" ? 1 : 0;
    }
    EXPECT_EQ(pngs, std::stoi(info.out));
    EXPECT_GE(pngs, 2);

    const Outcome text = Shell(dir.Path(), "pdftotext -layout class.pdf - | tr -s ' \\n' '  '");
    ASSERT_EQ(text.status, 0);
    // The names, the class table's rows, and each learner's marks in their section.
    for (const char* expected :
         {"Kim Keys 5 2/3 - 5.0", "Иван Петров 5 2 - 3.5", "Ann 4 - - 4.0", "Bob 3 - - 3.0",
          "Dan 2/2 - - -", "class 4.3 (4) 2.0 (1) - (0) 3.9",
          "Average of the block marks: 3.5 (2 of 3 blocks completed)",
          "Completed (block mark): block 1: 5, block 2: 2",
          // Kim's block 2: the marks over the bars (exercise 2 not marked), their numbers under.
          "Block 2 2 of 3 exercises marked 5 – 4 1 2 3",
          "2 of 2 exercises marked 5 1", "(completed at the next mark above 1)",
          "No block completed yet"}) {
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
    }

    // The chart of page 1: how many learners have each block mark in each block.
    const Outcome bbox = Shell(dir.Path(), "pdftotext -bbox -f 1 -l 1 class.pdf -");
    const std::vector<std::vector<Word>> pages = PageWords(bbox.out);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::vector<int>> expected = {{0, 0, 1, 1, 2}, {0, 1, 0, 0, 0},
                                                    {0, 0, 0, 0, 0}};
    EXPECT_EQ(ChartCounts(pages[0]), expected);
}

// Run from a cron job, over ssh or after su, no runtime folder is named: the report still says
// nothing but the program's own notes on standard error (no warning of Qt's about the missing
// folder), and leaves nothing in the temporary folder.
TEST(MarksCommand, PdfReportOutsideASessionPrintsNoQtWarningAndLeavesNoFolder) {
    TempDir dir, tmp;
    WriteClass(dir);
    const Outcome run = Shell(dir.Path(), "env -u XDG_RUNTIME_DIR TMPDIR='" + tmp.Path() + "' '" +
                                              QUENTAL_PROGRAM + "' --marks --pdf class.pdf");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() + "class.pdf"));
    EXPECT_FALSE(run.err.empty()); // the note of the line it skipped
    for (std::size_t at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1) {
        EXPECT_EQ(run.err.compare(at, 9, "quental: "), 0) << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp.Path()));
}

// A class that has no learner yet says so on page 1, and its report has no learners' pages.
TEST(MarksCommand, PdfReportOfAnEmptyClassSaysSo) {
    if (!HasTool("pdftotext")) {
        GTEST_SKIP() << "pdftotext (Debian poppler-utils) is not installed";
    }
    TempDir dir;
    WriteClass(dir);
    dir.WriteRaw("qu_users.txt", "");
    const Outcome run = Quental(dir.Path(), "--marks --pdf class.pdf");
    ASSERT_EQ(run.status, 0) << run.err;
    const Outcome text = Shell(dir.Path(), "pdftotext -layout class.pdf - | tr -s ' \\n' '  '");
    EXPECT_NE(text.out.find("0 learners, 3 blocks"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("learner B1 B2 B3 average no learners yet class - (0) - (0) - (0) -"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("Each learner's marks"), std::string::npos);
}

// A learner's section that runs onto further pages has the learner's name at the top of each,
// so a page read alone still says whose marks it holds.
TEST(MarksCommand, PdfReportRepeatsTheNameOnEachPageASectionRunsOnto) {
    if (!HasTool("pdftotext")) {
        GTEST_SKIP() << "pdftotext (Debian poppler-utils) is not installed";
    }
    TempDir dir;
    // 40 blocks of 3 exercises, every one begun by Ann: her section takes three pages.
    std::string course;
    for (int b = 1; b <= 40; ++b) {
        for (int e = 1; e <= 3; ++e) {
            course += "BLOCK*" + std::to_string(b) + "* NUMBER*" + std::to_string(e) +
                      "* type#1# (3)\r\n" + std::to_string(e) + "*Title\r\nq-->*a*\r\n";
        }
    }
    dir.WriteRaw("quental.txt", course);
    dir.WriteRaw("bivbx11.dll", "");
    std::vector<std::string> users = {"**Ann Lee*"};
    for (int b = 1; b <= 40; ++b) {
        users.push_back("BL" + std::to_string(b) + "##ex2#4#");
    }
    users.push_back("**Bob*");
    users.push_back("BL1##ex1#5#");
    dir.Write("qu_users.txt", users);
    const Outcome run = Quental(dir.Path(), "--marks --pdf class.pdf");
    ASSERT_EQ(run.status, 0) << run.err;
    const Outcome pages = Shell(dir.Path(), "pdfinfo class.pdf | sed -n 's/^Pages: *//p'");
    const int count = std::stoi(pages.out);
    // Page by page from the first of the sections: the name at the top of each page it runs
    // onto, and only there.
    int sectionPages = 0;
    for (int p = 1; p <= count; ++p) {
        const Outcome page = Shell(dir.Path(), "pdftotext -f " + std::to_string(p) + " -l " +
                                                   std::to_string(p) + " class.pdf -");
        const bool first = page.out.find("Each learner's marks\nA completed block") != std::string::npos;
        if (first) {
            EXPECT_NE(page.out.find("Ann Lee\nNo block completed yet"), std::string::npos) << page.out;
            sectionPages = 1;
            continue;
        }
        if (sectionPages == 0) {
            continue;
        }
        const bool bobHere = page.out.find("Bob\n") != std::string::npos;
        if (page.out.find("Block 40") != std::string::npos || !bobHere) {
            ++sectionPages;
            EXPECT_EQ(page.out.rfind("Ann Lee (continued)\n", 0), 0u) << "page " << p << ":\n" << page.out;
        }
        if (bobHere) {
            EXPECT_EQ(page.out.find("Bob (continued)"), std::string::npos);
            break;
        }
    }
    EXPECT_GE(sectionPages, 3);
}

TEST(MarksCommand, PdfReportNeverTakesTheUsersFilesPlace) {
    TempDir dir;
    WriteClass(dir);
    const std::string usersBefore = dir.ReadRaw("qu_users.txt");
    Outcome run = Quental(dir.Path(), "--marks --pdf qu_users.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quental: the report would overwrite " + dir.Path() + "qu_users.txt\n");
    EXPECT_EQ(dir.ReadRaw("qu_users.txt"), usersBefore);
    run = Quental(dir.Path(), "--marks --pdf no/such/folder/r.pdf");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("quental: cannot write the report: "), std::string::npos) << run.err;
}

// The report is written beside its name and renamed over it: a link there is never written
// through, a folder or a FIFO is refused at once, each with its own message and status 2, and
// nothing of the report is left behind.
TEST(MarksCommand, PdfReportIsNeverWrittenThroughALinkOrIntoAFolderOrFifo) {
    TempDir outside;
    outside.WriteRaw("notes.txt", "a teacher's notes\n");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string refusal; // followed by the file's name as given
    };
    const Case cases[] = {
        {"a symbolic link to a file elsewhere",
         [&](const std::string& p) {
             std::filesystem::create_symlink(outside.Path() + "notes.txt", p);
         },
         "A symbolic link is never written through: "},
        {"a symbolic link to a file not yet there",
         [&](const std::string& p) {
             std::filesystem::create_symlink(outside.Path() + "new.pdf", p);
         },
         "A symbolic link is never written through: "},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "Is a folder: "},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "Not a regular file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteClass(dir);
        c.make(dir.Path() + "report.pdf");
        const Outcome run = Quental(dir.Path(), "--marks --pdf report.pdf");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("quental: cannot write the report: " + c.refusal + "report.pdf\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(outside.ReadRaw("notes.txt"), "a teacher's notes\n");
        EXPECT_FALSE(std::filesystem::exists(outside.Path() + "new.pdf"));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"bivbx11.dll", "qu_users.txt", "quental.txt",
                                                   "report.pdf"}));
    }
}

} // namespace
} // namespace quental
