// SPDX-License-Identifier: GPL-3.0-or-later
// The course read once into one buffer against the lines of the whole file: every opening,
// screen text, item, section and count must be what the readers of the lines give.
#include "exercise/course_buffer.h"
#include "platform/stop.h"
#include "exercise/course_counts.h"
#include "exercise/course_file.h"
#include "exercise/exercise_loader.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace quental {
namespace {

using Lines = std::vector<std::string>;

// Draws that depend on their order only, restarted for each side of a comparison.
test::PinnedRandom Draws() {
    return test::PinnedRandom(std::function<int(int)>([k = 0](int n) mutable {
        return n <= 0 ? 0 : (k++ * 7 + 3) % n;
    }));
}

// The number right after Tag in the upper-cased line, as far as its digits go; -1 when none.
long long NumberAfter(const std::string& upper, const std::string& tag) {
    const std::size_t at = upper.find(tag);
    if (at == std::string::npos) {
        return -1;
    }
    long long n = 0;
    bool digits = false;
    for (std::size_t i = at + tag.size(); i < upper.size() && upper[i] >= '0' && upper[i] <= '9';
         ++i) {
        n = std::min<long long>(n * 10 + (upper[i] - '0'), 1000000);
        digits = true;
    }
    return digits ? n : -1;
}

void ExpectSameTables(const ExerciseState& a, const ExerciseState& b, const std::string& where) {
    EXPECT_EQ(a.ItemCount, b.ItemCount) << where;
    EXPECT_EQ(a.CurrentItem, b.CurrentItem) << where;
    EXPECT_EQ(a.MistakeCount, b.MistakeCount) << where;
    EXPECT_EQ(a.SubExerciseCount, b.SubExerciseCount) << where;
    EXPECT_EQ(a.SubItemTotal, b.SubItemTotal) << where;
    EXPECT_EQ(a.CurrentSubExercise, b.CurrentSubExercise) << where;
    for (int i = ItemTable::first; i <= ItemTable::last; ++i) {
        EXPECT_EQ(a.ItemPrompt[i], b.ItemPrompt[i]) << where << " item " << i;
        EXPECT_EQ(a.ItemAnswer[i], b.ItemAnswer[i]) << where << " item " << i;
        EXPECT_EQ(a.ItemExtra[i], b.ItemExtra[i]) << where << " item " << i;
        EXPECT_EQ(a.ItemSubAnswers[i], b.ItemSubAnswers[i]) << where << " item " << i;
    }
}

// Runs F and gives the message of the program's error it raises, or "" when none.
template <class F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const QuentalError& e) {
        return std::string("error: ") + e.what();
    }
    return "";
}

// Opens one exercise both ways and compares everything the window takes from the opening.
void CompareOpening(const std::string& bytes, const Lines& lines, int block, int exercise,
                    const std::string& name) {
    const std::string where =
        name + " block " + IntToStr(block) + " exercise " + IntToStr(exercise);
    ExerciseState old;
    ExerciseState now;
    old.CurrentBlock = now.CurrentBlock = block;
    old.CurrentExercise = now.CurrentExercise = exercise;
    ExerciseOpening opening(CourseBufferOf(bytes), block, exercise);

    Validation vo;
    Validation vn;
    const std::string eo = ErrorOf([&] { vo = ValidateExercise(lines, old); });
    const std::string en = ErrorOf([&] { vn = opening.Validate(now); });
    ASSERT_EQ(eo, en) << where;
    if (!eo.empty()) {
        return; // a count that is no number: the window goes no further either
    }
    EXPECT_EQ(vo.valid, vn.valid) << where;
    EXPECT_EQ(vo.refusal, vn.refusal) << where;
    // The line is named only with a refusal; the opening counts it from the header.
    const bool fromHeader = vn.refusal != Refusal::None && vn.refusal != Refusal::NoHeader;
    EXPECT_EQ(vo.line, fromHeader ? opening.LineNumber(vn.line) : vn.line) << where;
    EXPECT_EQ(vo.listLines, vn.listLines) << where;
    ASSERT_EQ(vo.header.has_value(), vn.header.has_value()) << where;
    EXPECT_EQ(vo.header.has_value(), opening.HasHeader()) << where;
    EXPECT_EQ(old.ExerciseType, now.ExerciseType) << where;
    EXPECT_EQ(old.SubCount, now.SubCount) << where;
    EXPECT_EQ(old.BlockExerciseCount, now.BlockExerciseCount) << where;
    EXPECT_EQ(old.HasExample, now.HasExample) << where;
    if (!vo.header) {
        return;
    }
    const std::size_t header = *vo.header;
    EXPECT_EQ(header, opening.LineNumber(*vn.header)) << where;
    ASSERT_EQ(lines[header], opening.HeaderLine()) << where;

    for (bool example : {false, true}) {
        const ScreenText so = ReadScreenText(lines, header, example);
        const ScreenText sn = opening.Screen(example);
        EXPECT_EQ(so.title, sn.title) << where;
        EXPECT_EQ(so.example, sn.example) << where;
        EXPECT_EQ(so.nextLine, opening.LineNumber(sn.nextLine)) << where;
    }
    const ScreenText so = ReadScreenText(lines, header, old.HasExample);
    const ScreenText sn = opening.Screen(now.HasExample);
    for (int type = 1; type <= 8; ++type) {
        const std::vector<SourceItem> io = ExerciseItemLines(lines, header, old.HasExample, type);
        const std::vector<SourceItem> in = opening.ItemLines(now.HasExample, type);
        ASSERT_EQ(io.size(), in.size()) << where << " type " << type;
        for (std::size_t k = 0; k < io.size(); ++k) {
            EXPECT_EQ(io[k].line, opening.LineNumber(in[k].line)) << where;
            EXPECT_EQ(io[k].text, in[k].text) << where;
            EXPECT_EQ(io[k].fieldAnswers, in[k].fieldAnswers) << where;
        }
    }
    EXPECT_EQ(SynonymWordLines(lines, so.nextLine), opening.SynonymWordLines(sn.nextLine))
        << where;
    // The screen's type may differ from the checked one (the number between the first "#"s),
    // and what is loaded follows it; both item readings are tried.
    for (int type : {old.ExerciseType, 4}) {
        old.ExerciseType = now.ExerciseType = type;
        {
            const auto draws = Draws();
            LoadItems(lines, so.nextLine, old);
        }
        {
            const auto draws = Draws();
            opening.LoadItems(sn.nextLine, now);
        }
        ExpectSameTables(old, now, where + " items");
    }
    {
        const auto draws = Draws();
        LoadSubExercises(lines, old);
    }
    {
        const auto draws = Draws();
        opening.LoadSubExercises(now);
    }
    ExpectSameTables(old, now, where + " sections");

    // An opening that keeps only the exercise's own lines and lets the course go gives the
    // screen and the loads of the type the screen is set up for as the one that keeps it.
    ExerciseState st;
    st.CurrentBlock = block;
    st.CurrentExercise = exercise;
    ExerciseOpening taken(CourseBufferOf(bytes), block, exercise);
    taken.Validate(st);
    taken.Take(st.HasExample);
    EXPECT_TRUE(taken.HasHeader()) << where;
    ASSERT_EQ(lines[header], taken.HeaderLine()) << where;
    const ScreenText st1 = taken.Screen(st.HasExample);
    EXPECT_EQ(so.title, st1.title) << where;
    EXPECT_EQ(so.example, st1.example) << where;
    EXPECT_EQ(sn.nextLine, st1.nextLine) << where;
    int screenType = 0;
    if (!ErrorOf([&] { screenType = ExerciseTypeForScreen(lines[header]); }).empty()) {
        return; // the screen set-up raises: nothing is loaded
    }
    ExerciseState ref; // loaded from the lines, fresh as st is
    ref.CurrentBlock = block;
    ref.CurrentExercise = exercise;
    ref.ExerciseType = st.ExerciseType = screenType;
    if (screenType == 8) {
        EXPECT_EQ(SynonymWordLines(lines, so.nextLine), taken.SynonymWordLines(st1.nextLine))
            << where;
        return;
    }
    {
        const auto draws = Draws();
        if (screenType == 6) {
            LoadSubExercises(lines, ref);
        } else {
            LoadItems(lines, so.nextLine, ref);
        }
    }
    {
        const auto draws = Draws();
        if (screenType == 6) {
            taken.LoadSubExercises(st);
        } else {
            taken.LoadItems(st1.nextLine, st);
        }
    }
    ExpectSameTables(ref, st, where + " taken");
}

// Compares the counts and every exercise a line of the course names (and some it does not).
void CompareCourse(const std::string& bytes, const std::string& name) {
    SCOPED_TRACE(name);
    const Lines lines = DecodeCourse(bytes).lines;
    const CourseBuffer buffer = CourseBufferOf(bytes);
    const std::string_view text = buffer.Text();
    ASSERT_EQ(CountLines(text), lines.size());

    std::set<std::pair<int, int>> named{{1, 1}, {0, 0}, {2, 1}};
    std::set<int> blocks{1, 2, 11};
    for (const std::string& line : lines) {
        const std::string upper = UpperAscii(line);
        const long long b = NumberAfter(upper, "BLOCK*");
        const long long e = NumberAfter(upper, "NUMBER*");
        if (b >= 0) {
            blocks.insert(static_cast<int>(b));
        }
        if (b >= 0 && e >= 0) {
            named.insert({static_cast<int>(b), static_cast<int>(e)});
            named.insert({static_cast<int>(b), static_cast<int>(e) + 1});
        }
    }
    // The chooser's one pass gives the same counts for every block.
    const CourseTally tally = TallyCourse(text);
    EXPECT_EQ(tally.blocks, CountBlocks(lines));
    for (int b : blocks) {
        if (b < KeptBlocks) {
            EXPECT_EQ(tally.ExercisesOf(b), CountExercises(lines, b)) << "block " << b;
        }
        const CourseCounts counts = CountCourse(text, b);
        EXPECT_EQ(counts.blocks, CountBlocks(lines));
        EXPECT_EQ(counts.exercises, CountExercises(lines, b)) << "block " << b;
        EXPECT_EQ(CountExercisesIn(text, b), CountExercises(lines, b)) << "block " << b;
    }
    for (const auto& [b, e] : named) {
        CompareOpening(bytes, lines, b, e, name);
    }
}

std::string FileText(const std::filesystem::path& path) {
    const FileContent content = ReadWholeFile(path.string());
    return std::string(content.View());
}

// A course that breaks the rules in every way the readers look at, each exercise alone.
std::string BrokenCourse() {
    const std::string longText(300, 'x');
    Lines l = {
        "BLOCK*1* NUMBER*1* type#1# (9)", "1*Past tense.", "example*go / went",
        "She goes.-->*She went.*$note", "He goes.-->*He went.*$~pinned", "number*2* ends it",
        "BLOCK*1* NUMBER*2* type#2# (9)", "2*Keep order.", "a-->*b*", "c-->*d*",
        "block*1* number*3* Type#3# (9)", "3*No type tag", "a-->*b*",
        "BLOCK*1* NUMBER*4* type#4# sub#3# (9)", "4*Fields", "a-->*b*", "^x^^y^", "c-->*d*",
        "^p^^q^",
        "BLOCK*1* NUMBER*5* type#5# (9)", "5*Words", "x-->*one two three*",
        "BLOCK*1* NUMBER*6* type#6# (9)", "6*Sections", "SUBNUMBER*2*", "a-->*b*",
        "SUBNUMBER*1*", "c-->*d*$+", "e-->*f*", "SUBNUMBER*4*", "g-->*h*", "*BLOCK*",
        "BLOCK*1* NUMBER*7* type#7# #SUB#2# (9)", "7*List", "first phrase", "second phrase",
        "i-->*j*$#1#2#",
        "BLOCK*1* NUMBER*8* type#8# (9)", "8*Pairs", "big small fast", "large little",
        "BLOCK*1* NUMBER*9* type#1# (-1)", "9*Negative count", "a-->*b*",
        "BLOCK*1* NUMBER*10* type#1# (x)", "10*Count not a number", "a-->*b*",
        "BLOCK*1* NUMBER*11* type#1# 9", "11*No count", "a-->*b*",
        "BLOCK*1* NUMBER*12* #x# type#1# (9)", "12*Screen type unreadable", "a-->*b*",
        "BLOCK*1* NUMBER*13* type#1# (9)", "13*No item line", "plain text",
        "BLOCK*1* NUMBER*14* type#7# (9)", "14*List to a block", "phrase", "BLOCK*2*",
        longText + "BLOCK*1* NUMBER*15* type#1# (9)", "15*Header beyond the cut", "a-->*b*",
        "BLOCK*1* NUMBER*16* type#1# (9)" + longText, "16*" + longText, "a-->*" + longText,
        "BLOCK*11* NUMBER*1* type#1# (2)", "1*Block eleven", "a-->*b*",
        "BLOCK*01* NUMBER*1* type#6# (2)", "1*Block 01 without sections", "a-->*b*",
        "BLOCK*2* NUMBER*1* type#4# (1)", "1*No field tag", "a-->*b*", "x",
        "BLOCK*3* NUMBER*1* type#1# (1)", "1*Example last", "example*only"};
    for (int i = 0; i < 23; ++i) {
        l.push_back("i" + IntToStr(i) + "-->*a*");
    }
    l.insert(l.end(), {"BLOCK*3* NUMBER*2* type#8# (1)", "2*Too many words",
                       std::string(200, 'w').replace(0, 0, "a b c d e f g h i j k l m n o p "
                                                           "q r s t u v w x y z aa bb cc dd "
                                                           "ee ff gg hh ii jj kk ll mm nn oo"),
                       "BLOCK*3* NUMBER*3* type#8# (1)", "3*Second line short", "a b c", "d",
                       "BLOCK*4* NUMBER*1* type#1# (1)"});
    std::string text;
    for (const std::string& line : l) {
        text += line + "\r\n";
    }
    return text;
}

// A generated course of 12 blocks of 20 exercises of every type in turn, every third one broken
// in one of several ways (no item line, too many items, a section number missing, no type
// tag, a word line short, the count not a number), its blocks ended by "*BLOCK*".
std::string GeneratedCourse() {
    std::string text;
    for (int b = 1; b <= 12; ++b) {
        for (int e = 1; e <= 20; ++e) {
            const int type = (b + e) % 8 + 1;
            const int broken = e % 3 == 0 ? (b + e) % 6 : -1;
            text += "BLOCK*" + IntToStr(b) + "* NUMBER*" + IntToStr(e) + "* " +
                    (broken == 3 ? "" : "type#" + IntToStr(type) + "# ") +
                    (type == 4 ? "sub#2# " : "") + (type == 7 ? "#SUB#1# " : "") +
                    (broken == 5 ? "(x)" : "(20)") + "\r\n" + IntToStr(e) + "*Title " +
                    IntToStr(e) + "\r\n";
            if (e % 2 == 0 && type != 6 && type != 7 && type != 8) {
                text += "example*one / two\r\n";
            }
            if (type == 8) {
                text += broken == 4 ? "big small\r\nlarge\r\n"
                                    : "big small\r\nlarge little\r\n";
                continue;
            }
            if (type == 7) {
                text += "a phrase\r\n";
            }
            const int items = broken == 1 ? 22 : broken == 0 ? 0 : 3;
            if (broken == 0) {
                text += "no item here\r\n";
            }
            for (int i = 1; i <= items; ++i) {
                if (type == 6 && (i == 1 || i == 3)) {
                    // Sections 1 and 2, or 1 and 3 with the gap that ends the load.
                    const int section = broken == 2 && i == 3 ? 3 : (i + 1) / 2;
                    text += "SUBNUMBER*" + IntToStr(section) + "*\r\n";
                }
                text += "go " + IntToStr(i) + "-->*went " + IntToStr(i) + "*$%n%\r\n";
                if (type == 4) {
                    text += "^x^\r\n";
                }
            }
        }
        text += "*BLOCK*\r\n";
    }
    return text;
}

// The same lines joined in another way: LF alone, mixed ends, no final line end.
std::string WithLineEnds(const std::string& crlf, int style) {
    std::string out;
    int k = 0;
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') {
            if (style == 1 || (style == 2 && ++k % 2 == 0)) {
                continue;
            }
        }
        out += crlf[i];
    }
    if (style == 3) {
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
            out.pop_back();
        }
    }
    return out;
}

TEST(CourseBuffer, OpeningsAndCountsMatchTheLinesOfTheBundledCourse) {
    CompareCourse(FileText(std::string(QUENTAL_COURSE_DIR) + "/quental.txt"), "quental.txt");
}

TEST(CourseBuffer, OpeningsAndCountsMatchTheLinesOfEveryFixture) {
    for (const auto& entry : std::filesystem::directory_iterator(QUENTAL_TEST_DATA)) {
        if (entry.path().extension() == ".txt") {
            CompareCourse(FileText(entry.path()), entry.path().filename().string());
        }
    }
}

TEST(CourseBuffer, OpeningsAndCountsMatchOnBrokenCoursesInEveryEncodingAndLineEnd) {
    const std::string base = BrokenCourse();
    // Code page 1251 letters ("\xE4\xEE\xEC" is a Russian word), the same in UTF-8 with and
    // without a byte-order mark, UTF-8 with a character the code page lacks, a broken UTF-8
    // sequence (the file is then read as code page 1251), and a long line of two-byte
    // characters cut after 255 of them.
    const std::string cp1251 = "BLOCK*5* NUMBER*1* type#1# (1)\r\n1*\xE4\xEE\xEC\r\n"
                               "\xE4\xEE\xEC-->*house*\r\n";
    const std::string utf8 = "BLOCK*5* NUMBER*1* type#1# (1)\r\n1*\xD0\xB4\xD0\xBE\xD0\xBC\r\n"
                             "\xD0\xB4\xD0\xBE\xD0\xBC-->*house*\xE4\xB8\xAD\r\n";
    std::string cyrillicLine;
    for (int i = 0; i < 300; ++i) {
        cyrillicLine += "\xD0\xB4";
    }
    const std::string longUtf8 = "BLOCK*5* NUMBER*2* type#1# (1)\r\n2*" + cyrillicLine +
                                 "\r\nq-->*" + cyrillicLine + "*\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } courses[] = {
        {"CR LF", base},
        {"LF", WithLineEnds(base, 1)},
        {"mixed line ends", WithLineEnds(base, 2)},
        {"no final line end", WithLineEnds(base, 3)},
        {"code page 1251", base + cp1251},
        {"UTF-8", base + utf8 + longUtf8},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + base + utf8},
        {"byte-order mark, then broken UTF-8", "\xEF\xBB\xBF" + base + utf8 + "\xC3("},
        {"broken UTF-8", base + utf8 + "\xC3"},
        {"CR alone and a NUL byte",
         std::string("BLOCK*1* NUMBER*1* type#1# (1)\r\r\n1*T\0x\r\na-->*b*\r", 48)},
        {"empty file", ""},
        {"line ends only", "\r\n\n\r\n"},
        {"header on the last line", "x\r\nBLOCK*1* NUMBER*1* type#1# (1)"},
    };
    for (const auto& c : courses) {
        CompareCourse(c.bytes, c.name);
    }
    CompareCourse(GeneratedCourse(), "generated");
    CompareCourse(WithLineEnds(GeneratedCourse(), 1), "generated, LF");
    CompareCourse(WithLineEnds(GeneratedCourse(), 3), "generated, no final line end");
}

TEST(CourseBuffer, HeaderSearchLooksOnlyWhereTheLinesHoldTheTags) {
    const std::string longText(300, 'x');
    const struct {
        const char* name;
        std::string text;
        int block;
        int exercise;
        std::optional<std::size_t> line;
    } cases[] = {
        {"lower case tags", "x\nblock*7* number*2* t\nmore\n", 7, 2, 1},
        {"block 1 is not block 11", "BLOCK*11* NUMBER*1*\nBLOCK*1* NUMBER*1*\nx\n", 1, 1, 1},
        {"tags on one line only", "BLOCK*1*\nNUMBER*1*\nBLOCK*1* NUMBER*1*\nx", 1, 1, 2},
        {"exercise tag beyond 255 characters",
         "BLOCK*1* " + longText + "NUMBER*1*\nx\n", 1, 1, std::nullopt},
        {"last line", "x\nBLOCK*1* NUMBER*1*\n", 1, 1, std::nullopt},
        {"last line without line end", "x\nBLOCK*1* NUMBER*1*", 1, 1, std::nullopt},
        {"many block tags before", "BLOCK*1*BLOCK*1*BLOCK*1*\nBLOCK*1*NUMBER*1*\nx", 1, 1, 1},
        {"tag across a line end", "BLOC\nK*1* NUMBER*1*\nBLOCK*1* NUMBER*1*\nx", 1, 1, 2},
    };
    for (const auto& c : cases) {
        const std::optional<std::size_t> at = FindHeaderIn(c.text, c.block, c.exercise);
        ASSERT_EQ(at.has_value(), c.line.has_value()) << c.name;
        if (at) {
            EXPECT_EQ(LineNumberAt(c.text, *at), *c.line) << c.name;
        }
    }
}

// The tag is searched a few megabytes at a time: a tag across the edge of two slices is
// found all the same, wherever it falls.
TEST(CourseBuffer, HeaderSearchFindsATagAcrossTheEdgeOfItsSlices) {
    constexpr std::size_t slice = std::size_t{4} << 20;
    const std::string header = "BLOCK*127* NUMBER*3* type#1# (1)\n1*T\n";
    const std::size_t tag = header.find("*127*"); // what the search looks for
    for (std::size_t before = slice - 6; before <= slice + 1; ++before) {
        // Filler lines (no '*'), then the header with its "*127*" starting Before bytes in.
        std::string text(before - tag - 1, 'x');
        for (std::size_t i = 80; i < text.size(); i += 81) {
            text[i] = '\n';
        }
        text += '\n';
        text += header;
        const std::optional<std::size_t> at = FindHeaderIn(text, 127, 3);
        ASSERT_TRUE(at.has_value()) << before;
        EXPECT_EQ(*at, before - tag) << before;
    }
}

// Long work over the course stops when asked: the search of a header and the count.
TEST(CourseBuffer, LongWorkOverTheCourseStopsWhenAsked) {
    std::stop_source source;
    source.request_stop();
    const std::string text = std::string(10u << 20, 'x') + "\nBLOCK*1* NUMBER*1*\nx\n";
    EXPECT_THROW(FindHeaderIn(text, 1, 1, source.get_token()), Stopped);
    std::string lines;
    for (int i = 0; i < 10000; ++i) {
        lines += "BLOCK*1* NUMBER*1*\n";
    }
    EXPECT_THROW(TallyCourse(lines, source.get_token()), Stopped);
    // Not asked: the same work ends.
    EXPECT_TRUE(FindHeaderIn(text, 1, 1).has_value());
    EXPECT_EQ(TallyCourse(lines).ExercisesOf(1), 10000);
}

} // namespace
} // namespace quental
