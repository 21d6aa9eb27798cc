// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/course_file.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"

#include <cstdio>
#include <string_view>

namespace quental {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Any byte from 0x80 up marks the text as not plain ASCII; only then is UTF-8 decoding tried, so a
// pure ASCII file keeps the encoding Ascii.
bool HasHighBytes(std::string_view bytes) {
    for (char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Upper-case hex, zero-padded to at least `digits` digits: Hex(0x98, 2) gives "98" and Hex(0x4E2D,
// 4) gives "4E2D", while a larger code point simply takes more digits.
std::string Hex(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

// A byte of code page 1251 that is no text: a control character other than the tab, DEL, or
// the one byte (0x98) the code page leaves unused.
bool IsUnusableByte(unsigned char b) {
    return (b < 0x20 && b != '\t') || b == 0x7F || b == 0x98;
}

} // namespace

const char* EncodingName(CourseEncoding encoding) {
    switch (encoding) {
    case CourseEncoding::Ascii:
        return "ASCII";
    case CourseEncoding::Cp1251:
        return "code page 1251";
    case CourseEncoding::Utf8:
        return "UTF-8";
    case CourseEncoding::Utf8Bom:
        return "UTF-8 with byte-order mark";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

CourseText DecodeCourse(const std::string& bytes) {
    CourseText course;
    std::string_view text = bytes;
    // A text shorter than the mark yields a shorter substring, so it compares unequal and counts
    // as having no mark.
    const bool bom = text.substr(0, ByteOrderMark.size()) == ByteOrderMark;
    std::optional<std::u32string> unicode;
    if (bom || HasHighBytes(text)) {
        unicode = DecodeUtf8(bom ? text.substr(ByteOrderMark.size()) : text);
        // When the bytes are not valid UTF-8 they are taken as code page 1251 as they stand, with
        // a leading byte-order mark kept in the first line, since the else branch below splits the
        // whole input.
        course.encoding = !unicode ? CourseEncoding::Cp1251
                          : bom    ? CourseEncoding::Utf8Bom
                                   : CourseEncoding::Utf8;
    }

    std::vector<std::string> lines;
    if (unicode) {
        // Converted line by line, so a character outside the code page is found on its line.
        std::string converted;
        converted.reserve(unicode->size());
        // The count of '\n' characters seen so far, which is the 0-based line of the character
        // being converted.
        std::size_t line = 0;
        for (char32_t c : *unicode) {
            const std::optional<char> b = To1251(c);
            if (!b) {
                course.unusable.push_back({line, "character U+" + Hex(c, 4)});
            }
            converted.push_back(b.value_or('?'));
            line += c == U'\n' ? 1 : 0;
        }
        lines = SplitLines(converted);
    } else {
        lines = SplitLines(bytes);
    }

    // Runs on both paths, so control and unused bytes are reported however the text was read;
    // these entries come after every character entry from the loop above.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        for (char b : line) {
            if (IsUnusableByte(static_cast<unsigned char>(b))) {
                course.unusable.push_back({i, "byte 0x" + Hex(static_cast<unsigned char>(b), 2)});
            }
        }
        // The rest is taken before CutShort shortens the line, and cutLines and cutRests grow
        // together so their entries pair up by position. For example, a 300-byte line with a limit
        // of 255 leaves a 45-byte rest.
        if (line.size() > MaxShortLength) {
            course.cutLines.push_back(i);
            course.cutRests.push_back(line.substr(MaxShortLength));
            line = CutShort(line);
        }
    }
    course.lines = std::move(lines);
    return course;
}

CourseText ReadCourseText(const std::string& path) { return DecodeCourse(ReadFileBytes(path)); }

std::vector<std::string> ReadCourseLines(const std::string& path) {
    // Drops the encoding and the reports, keeping only the lines.
    return ReadCourseText(path).lines;
}

} // namespace quental
