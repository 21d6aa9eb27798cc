// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the course file: its bytes are code page 1251 text, or UTF-8 text that is turned
// into code page 1251 (a character the code page lacks becomes "?"). The lines are then what
// every reader of the course works on: code page 1251 bytes, each cut to 255 characters.
#include <cstddef>
#include <string>
#include <vector>

namespace quental {

enum class CourseEncoding {
    Ascii,   // no byte above 127: the same text in both encodings
    Cp1251,  // read as code page 1251 bytes
    Utf8,    // well-formed UTF-8 with characters beyond ASCII
    Utf8Bom, // UTF-8 opened by a byte-order mark
};

// How the checker names the encoding ("UTF-8 with byte-order mark", ...).
const char* EncodingName(CourseEncoding encoding);

// A place where the text is not what the program can show: a byte that code page 1251 leaves
// unused or a control character, or (UTF-8) a character outside code page 1251.
struct UnusableText {
    std::size_t line; // 0-based
    std::string what; // "byte 0x98", "character U+4E2D"
};

struct CourseText {
    std::vector<std::string> lines; // as the program reads them
    CourseEncoding encoding = CourseEncoding::Ascii;
    std::vector<std::size_t> cutLines; // 0-based indexes of lines longer than 255 characters
    std::vector<std::string> cutRests; // what the cut took off each of them, in the same order
    std::vector<UnusableText> unusable;
};

// Decodes the bytes of a course file.
CourseText DecodeCourse(const std::string& bytes);

// Reads and decodes a course file; raises IoError when it cannot be read.
CourseText ReadCourseText(const std::string& path);

// The lines of a course file as the program reads them.
std::vector<std::string> ReadCourseLines(const std::string& path);

} // namespace quental
