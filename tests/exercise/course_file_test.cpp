// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/course_file.h"

#include <gtest/gtest.h>

namespace quental {
namespace {

// "да" in UTF-8 and in code page 1251.
const std::string DaUtf8 = "\xD0\xB4\xD0\xB0";
const std::string Da1251 = "\xE4\xE0";

TEST(CourseFile, ReadsUtf8AndCodePage1251IntoTheSameLines) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        CourseEncoding encoding;
    };
    for (const Case& c : {
             Case{"ASCII", "a-->*b*\r\nc\n", {"a-->*b*", "c"}, CourseEncoding::Ascii},
             Case{"UTF-8", "x " + DaUtf8 + "-->*b*\r\n", {"x " + Da1251 + "-->*b*"},
                  CourseEncoding::Utf8},
             Case{"UTF-8 with mark", "\xEF\xBB\xBF" "BLOCK*1*\n" + DaUtf8,
                  {"BLOCK*1*", Da1251}, CourseEncoding::Utf8Bom},
             Case{"mark alone", "\xEF\xBB\xBF" "a\n", {"a"}, CourseEncoding::Utf8Bom},
             Case{"code page 1251", Da1251 + "\r\n" + Da1251, {Da1251, Da1251},
                  CourseEncoding::Cp1251},
             // Valid UTF-8 on its own, but a stray 1251 byte later makes the whole file 1251.
             Case{"mixed", DaUtf8 + "\n" + Da1251, {"\xD0\xB4\xD0\xB0", Da1251},
                  CourseEncoding::Cp1251},
             Case{"overlong form is no UTF-8", "\xC0\xAF", {"\xC0\xAF"}, CourseEncoding::Cp1251},
             Case{"outside the code page", "\xE4\xB8\xAD" "\xF0\x9F\x98\x80" "b", {"??b"},
                  CourseEncoding::Utf8},
             // Typographic characters: those of the code page keep their bytes (’ “ ” – …),
             // those it lacks take their stand-ins (hyphen U+2010, minus U+2212, narrow
             // no-break space U+202F, thin space U+2009, modifier apostrophe U+02BC).
             Case{"typographic", "it\xE2\x80\x99s \xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\x93\xE2\x80\xA6",
                  {"it\x92s \x93x\x94 \x96\x85"}, CourseEncoding::Utf8},
             Case{"stand-ins", "a\xE2\x80\x90" "b\xE2\x88\x92" "c\xE2\x80\xAF" "d\xE2\x80\x89" "e\xCA\xBCs",
                  {"a-b-c\xA0" "d e\x92s"}, CourseEncoding::Utf8},
         }) {
        const CourseText t = DecodeCourse(c.bytes);
        EXPECT_EQ(t.lines, c.lines) << c.name;
        EXPECT_EQ(t.encoding, c.encoding) << c.name;
    }
}

TEST(CourseFile, CutsLinesAfterConversionAndNotesUnusableText) {
    // 200 Cyrillic letters are 400 bytes of UTF-8 but 200 characters: not cut.
    std::string cyrillic;
    for (int i = 0; i < 200; ++i) {
        cyrillic += "\xD0\xB4";
    }
    const CourseText utf8 = DecodeCourse("a\n" + cyrillic + "\n" + std::string(256, 'x') + "\n");
    EXPECT_EQ(utf8.lines[1], std::string(200, '\xE4'));
    EXPECT_EQ(utf8.cutLines, std::vector<std::size_t>{2});
    EXPECT_EQ(utf8.lines[2].size(), 255u);

    const CourseText bad = DecodeCourse("ok\n\xE4\x98\nb\x01\n" + DaUtf8.substr(0, 1));
    ASSERT_EQ(bad.unusable.size(), 2u);
    EXPECT_EQ(bad.unusable[0].line, 1u);
    EXPECT_EQ(bad.unusable[0].what, "byte 0x98");
    EXPECT_EQ(bad.unusable[1].line, 2u);
    EXPECT_EQ(bad.unusable[1].what, "byte 0x01");

    // The typographic characters the code page lacks are understood, not reported.
    EXPECT_TRUE(DecodeCourse("a\xE2\x80\x90" "b\xE2\x80\xAF\n").unusable.empty());
    const CourseText outside = DecodeCourse("a\n" + DaUtf8 + "\xE4\xB8\xAD\n");
    ASSERT_EQ(outside.unusable.size(), 1u);
    EXPECT_EQ(outside.unusable[0].line, 1u);
    EXPECT_EQ(outside.unusable[0].what, "character U+4E2D");
}

} // namespace
} // namespace quental
