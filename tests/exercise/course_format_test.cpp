// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/course_format.h"
#include "exercise/words.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <gtest/gtest.h>

namespace quental {
namespace {

// Every worked-example test reads the same sample file afresh through this helper.
std::vector<std::string> WorkedExample() {
    return ReadAllLines(std::string(QUENTAL_TEST_DATA) + "/course_worked_example.txt");
}

TEST(CourseFormat, WorkedExampleHeadersGiveTheirTags) {
    const auto lines = WorkedExample();
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "BLOCK*1* NUMBER*1* type#1# (3)"); // CR LF taken off

    struct Case {
        std::size_t line;
        int exercise, type, count, fields, strike;
    };
    const Case cases[] = {{0, 1, 1, 3, 0, 0}, {5, 2, 4, 3, 3, 0}, {9, 3, 7, 3, 0, 1}};
    for (const auto& c : cases) {
        const std::string& h = lines[c.line];
        EXPECT_TRUE(IsHeaderFor(h, 1, c.exercise)) << h;
        // The header must not match the next exercise number, so the exercise tag is compared with
        // its closing star.
        EXPECT_FALSE(IsHeaderFor(h, 1, c.exercise + 1)) << h;
        EXPECT_EQ(HighestTypeTag(h), c.type) << h;
        EXPECT_TRUE(HasCountParentheses(h)) << h;
        EXPECT_EQ(CountTag(h), c.count) << h;
        EXPECT_EQ(HighestFieldTag(h), c.fields) << h;
        EXPECT_EQ(StrikeNumber(h), c.strike) << h;
    }
    EXPECT_EQ(TypeBetweenHashes(lines[0]), 1);
    EXPECT_EQ(TypeBetweenHashes(lines[5]), 4);
    // "#SUB#1#" stands after the type tag, so the first two "#" still hold the type.
    EXPECT_EQ(TypeBetweenHashes(lines[9]), 7);
}

TEST(CourseFormat, WorkedExampleItemLinesSplitIntoTheirParts) {
    const auto lines = WorkedExample();
    struct Case {
        std::size_t line;
        const char* prompt;
        const char* answer;
        const char* extra;
        const char* model;
    };
    const Case cases[] = {
        {3, "She goes to school.", "*She went to school.*", "", "She went to school."},
        {4, "We are late.", "*We were late.*We were not on time.*", "%two answers%",
         "We were late."},
        {7, "How old is Tom?", "*Tom is ten.*", "^2Tom is2^", "Tom is ten."},
        {13, "I have got many books.", "*I have got a lot of books.*", "#12#20#",
         "I have got a lot of books."},
    };
    for (const auto& c : cases) {
        const ItemLine item = SplitItemLine(lines[c.line]);
        EXPECT_EQ(item.prompt, c.prompt);
        EXPECT_EQ(item.answer, c.answer);
        EXPECT_EQ(item.extra, c.extra);
        // ModelAnswer keeps the text between the first two stars, so "*We were late.*We were not
        // on time.*" gives "We were late.".
        EXPECT_EQ(ModelAnswer(item.answer), c.model);
    }
    EXPECT_EQ(MarkerText(SplitItemLine(lines[4]).extra, "%"), "two answers");
    // Two calls peel the nested markers: "^2Tom is2^" gives "2Tom is2", then "Tom is".
    EXPECT_EQ(MarkerText(MarkerText(SplitItemLine(lines[7]).extra, "^"), "2"), "Tom is");
    EXPECT_EQ(MarkerText(SplitItemLine(lines[14]).extra, "#"), "11");
}

TEST(CourseFormat, ItemLineSplitsAtTheFirstDollarThenTheFirstArrow) {
    struct Case {
        const char* line;
        const char* prompt;
        const char* answer;
        const char* extra;
    };
    // The first "$" ends the answer before any arrow is sought, so "a$x-->y" has an empty answer,
    // and only the first arrow splits, leaving later arrows in the answer.
    const Case cases[] = {
        {"a-->*b*$%c%", "a", "*b*", "%c%"},
        {"a$x-->y", "a", "", "x-->y"}, // an item line, but its arrow is in the extra text
        {"a-->b-->c", "a", "b-->c", ""},
        {"a-->*b*$x$y", "a", "*b*", "x$y"},
        {"-->*b*", "", "*b*", ""},
    };
    for (const auto& c : cases) {
        const ItemLine item = SplitItemLine(c.line);
        EXPECT_EQ(item.prompt, c.prompt) << c.line;
        EXPECT_EQ(item.answer, c.answer) << c.line;
        EXPECT_EQ(item.extra, c.extra) << c.line;
        EXPECT_TRUE(IsItemLine(c.line)) << c.line;
    }
    // A single dash is no arrow, so the line is not an item line.
    EXPECT_FALSE(IsItemLine("a->b"));
    EXPECT_EQ(ModelAnswer("no stars"), "no stars");
}

TEST(CourseFormat, TagsMatchOnlyTheirOwnNumberInAnyCase) {
    // The tags are built with the closing star that makes their numbers exact.
    EXPECT_EQ(BlockTag(3), "BLOCK*3*");
    EXPECT_EQ(ExerciseTag(12), "NUMBER*12*");
    struct Case {
        const char* line;
        int block, exercise;
        bool header;
    };
    // A header needs both tags anywhere on the line, in any case; "BLOCK*11*" and "BLOCK*01*"
    // never contain "BLOCK*1*", and "SUBNUMBER*1*" does contain "NUMBER*1*".
    const Case cases[] = {
        {"BLOCK*11* NUMBER*1* type#1# (1)", 1, 1, false},
        {"BLOCK*11* NUMBER*1* type#1# (1)", 11, 1, true},
        {"BLOCK*1* NUMBER*12* type#1# (1)", 1, 1, false},
        {"BLOCK*1* NUMBER*12* type#1# (1)", 1, 12, true},
        {"block*1* number*1* type#1# (1)", 1, 1, true},
        {"Block*2* Number*3*", 2, 3, true},
        {"BLOCK*1*", 1, 1, false},             // no exercise tag
        {"SUBNUMBER*1* BLOCK*1*", 1, 1, true}, // both tags on one line make a header
        {"BLOCK*01* NUMBER*1*", 1, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsHeaderFor(c.line, c.block, c.exercise), c.header)
            << c.line << " " << c.block << "/" << c.exercise;
    }
}

TEST(CourseFormat, HeaderTagReaders) {
    struct Case {
        const char* line;
        int type, fields, strike;
    };
    // Type tags count only in small letters and in 1..40, the highest winning; "#SUB#n#" is read
    // in any case, and 0 stays 0.
    const Case cases[] = {
        {"type#3# type#12#", 12, 0, 0}, // the highest type wins
        {"Type#1# TYPE#2#", 0, 0, 0},   // exact case only
        {"type#41# type#0#", 0, 0, 0},  // outside 1..40
        {"type#40#", 40, 0, 0},
        {"type#4# sub#2# sub#4#", 4, 4, 0}, // the highest field tag wins
        {"type#4# sub#1# sub#7# SUB#3#", 4, 0, 0},
        {"type#7# #sub#1#", 7, 0, 1}, // the strike tag is read in any case
        {"type#7# #SUB#0#", 7, 0, 0},
        {"type#7# #SUB#12#", 7, 0, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HighestTypeTag(c.line), c.type) << c.line;
        EXPECT_EQ(HighestFieldTag(c.line), c.fields) << c.line;
        EXPECT_EQ(StrikeNumber(c.line), c.strike) << c.line;
    }
}

TEST(CourseFormat, UnreadableNumbersRaiseTheConversionError) {
    struct Case {
        int (*reader)(std::string_view);
        const char* line;
        const char* message;
    };
    // Each reader quotes the text it failed on: StrikeNumber shows it in capitals, and
    // TypeBetweenHashes takes the text between the first two "#", or the whole line when there is
    // no "#".
    const Case cases[] = {
        {CountTag, "BLOCK*1* NUMBER*1* type#1# (x)", "'x' is not a valid integer value"},
        {CountTag, "type#1# ()", "'' is not a valid integer value"},
        {StrikeNumber, "type#7# #SUB#one#", "'ONE' is not a valid integer value"},
        {TypeBetweenHashes, "BLOCK*1* NUMBER*1* (1)",
         "'BLOCK*1* NUMBER*1* (1)' is not a valid "
         "integer value"},
        {TypeBetweenHashes, "#SUB#1# type#7#", "'SUB' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        // ADD_FAILURE records a reader that returns instead of throwing ConversionError; the loop
        // then goes on to the next case.
        try {
            c.reader(c.line);
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Both parentheses must be present for the count to be read.
    EXPECT_FALSE(HasCountParentheses("type#1# (3"));
    EXPECT_FALSE(HasCountParentheses("type#1# 3)"));
}

TEST(CourseFormat, SectionPositionIsTheRunOfLeadingDigits) {
    // The digits before the first star give the position; no digits give 0.
    EXPECT_EQ(SectionPosition("10*x*"), 10);
    EXPECT_EQ(SectionPosition("1*x*"), 1);
    EXPECT_EQ(SectionPosition("*x*"), 0);
}

TEST(Words, RunsOfLettersApostropheAndUnderscore) {
    struct Case {
        std::string text;
        std::vector<ShortString> words;
    };
    // Digits, hyphens and punctuation split words, and "42" is dropped because digits belong to no
    // word.
    const Case cases[] = {
        {"*I'm a_lot of-fun, 42 times!*", {"I'm", "a_lot", "of", "fun", "times"}},
        {"", {}},
        {"  ...  ", {}},
        {"x", {"x"}},
        // Cyrillic letters of code page 1251 (192..255, 168, 184) join words; 167 and 191 split.
        {"\xC0\xE1\xA8\xB8\xFF\xA7z\xBFy", {"\xC0\xE1\xA8\xB8\xFF", "z", "y"}},
        // The typographic apostrophe (0x92) stays inside its word; at a word's edge it is a
        // closing quote, as the opening one (0x91) always is.
        {"*We\x92re here.*", {"We\x92re", "here"}},
        {"\x91Tom\x92s dogs\x92 bone\x92", {"Tom\x92s", "dogs", "bone"}},
        {"\x92s \x92 a\x92\x92" "b", {"s", "a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitWords(c.text), c.words) << c.text;
    }
}

} // namespace
} // namespace quental
