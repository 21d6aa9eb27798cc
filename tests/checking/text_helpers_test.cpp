// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace quental {
namespace {

// Only code 32 counts as a space: a tab stops the trim, so a space, tab, space text keeps its tab
// whichever end is trimmed.
TEST(TrimSpaces, RemovesOnlyCode32AtBothEnds) {
    struct Case {
        std::string in, both, left, right;
    };
    const Case cases[] = {
        {"  ab c  ", "ab c", "ab c  ", "  ab c"}, {"     ", "", "", ""},        {"", "", "", ""},
        {"\tab\t", "\tab\t", "\tab\t", "\tab\t"}, {" \t ", "\t", "\t ", " \t"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimSpaces(c.in), c.both) << "[" << c.in << "]";
        EXPECT_EQ(TrimLeftSpaces(c.in), c.left) << "[" << c.in << "]";
        EXPECT_EQ(TrimRightSpaces(c.in), c.right) << "[" << c.in << "]";
    }
}

// All three cut at the first separator. With no separator, or an empty one, each returns the whole
// text. With no second separator, TextBetween takes the rest, so "*a" gives a.
TEST(TextBeforeAfterBetween, CutAtTheFirstSeparator) {
    struct Case {
        std::string s, sep, before, after, between;
    };
    const Case cases[] = {
        {"abc", "#", "abc", "abc", "abc"},
        {"x*a*b*", "*", "x", "a*b*", "a"},
        {"*a", "*", "", "a", "a"},
        {"abc", "*", "abc", "abc", "abc"},
        {"a*", "*", "a", "", ""},
        {"**", "*", "", "*", ""},
        {"", "*", "", "", ""},
        {"go-->*went*", "-->", "go", "*went*", "*went*"},
        {"a#SUB#1#", "#SUB", "a", "#1#", "#1#"},
        {"abc", "", "abc", "abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextBefore(c.s, c.sep), c.before) << c.s << " / " << c.sep;
        EXPECT_EQ(TextAfter(c.s, c.sep), c.after) << c.s << " / " << c.sep;
        EXPECT_EQ(TextBetween(c.s, c.sep), c.between) << c.s << " / " << c.sep;
    }
}

// The 255-character cap holds even when no separator is found and nothing is trimmed.
TEST(TextHelpers, KeepAtMost255Characters) {
    const std::string longText(300, 'x');
    EXPECT_EQ(TextBefore(longText, "#").size(), 255u);
    EXPECT_EQ(TextAfter(longText, "#").size(), 255u);
    EXPECT_EQ(TrimSpaces(longText).size(), 255u);
}

// Worked example: replacing AB with B in AAAAB gives AAAB, then AAB, then AB and finally B,
// because each pass searches again from the start.
TEST(ReplaceAll, SearchesAgainFromTheStartAfterEachReplacement) {
    struct Case {
        std::string oldText, newText, s, expected;
    };
    const Case cases[] = {
        {"  ", " ", "a     b  c", "a b c"},
        {"AB", "B", "AAAAB", "B"}, // each replacement makes a new occurrence
        {"X", "", "XaXbX", "ab"},
        {"Z", "Y", "abc", "abc"},
        {"", "Y", "abc", "abc"}, // an empty text never occurs
        {"abc", "d", "", ""},
        {"AB", "BA", "AAB", "BAA"}, // the result is searched too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceAll(c.oldText, c.newText, c.s), c.expected)
            << c.oldText << " -> " << c.newText << " in " << c.s;
    }
}

TEST(ReplaceAll, EndsWhenTheNewTextContainsTheOld) {
    // Searching again from the start would find the inserted text forever; each original
    // occurrence is replaced once instead.
    EXPECT_EQ(ReplaceAll("A", "AA", "BAB"), "BAAB");
    EXPECT_EQ(ReplaceAll("S", "IS", "S S"), "IS IS");
    EXPECT_EQ(ReplaceAll(" ", "  ", "a b"), "a  b");
    // Doubling 200 x's would give 400 characters, and only the first 255 are kept.
    EXPECT_EQ(ReplaceAll("x", "xx", std::string(200, 'x')).size(), 255u);
}

// The 200 e's become 400 characters of ab before the !, so the 255 kept are 127 pairs and one a,
// with no e among them.
TEST(ReplaceAll, GrowthKeepsTheFirst255Characters) {
    const std::string s = std::string(200, 'e') + "!";
    const std::string r = ReplaceAll("e", "ab", s);
    ASSERT_EQ(r.size(), 255u);
    EXPECT_EQ(r.substr(0, 4), "abab");
    EXPECT_EQ(r.find('e'), std::string::npos);
}

} // namespace
} // namespace quental
