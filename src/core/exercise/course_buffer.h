// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course file read once into one buffer, as the text every reader of the course works on
// (code page 1251 bytes), and its lines taken as views into that buffer without copying them.
// The lines are those of ReadCourseLines: split at LF, one CR before the LF dropped, no line
// after a final LF, each cut to 255 characters.
#include "platform/files.h"

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quental {

class CourseBuffer {
public:
    CourseBuffer() = default;
    // The decoded text of these file bytes (code page 1251 as they are, or UTF-8 turned into
    // code page 1251 in the same buffer, as DecodeCourse does).
    explicit CourseBuffer(FileContent bytes);
    std::string_view Text() const { return bytes_.View(); }

private:
    FileContent bytes_;
};

// The course file mapped (MapWholeFile) and decoded: a file in code page 1251 or in ASCII is
// read where it lies, never copied; one in UTF-8 is decoded in place, into the private copies
// of the pages it changes. Raises IoError when it cannot be read.
CourseBuffer ReadCourseBuffer(const std::string& path);

// The same from bytes already in memory (tests, fuzzing).
CourseBuffer CourseBufferOf(std::string_view bytes);

// The line of Text that begins at byte Start (< Text.size()): its view as the program reads it
// (CR dropped, cut to 255) and the byte where the next line begins (Text.size() at the end).
struct LineAt {
    std::string_view line;
    std::size_t next;
};
LineAt LineStartingAt(std::string_view text, std::size_t start);

// The number of lines of the text.
std::size_t CountLines(std::string_view text);

// The 0-based number of the line that begins at byte Start.
std::size_t LineNumberAt(std::string_view text, std::size_t start);

// The byte where the header line of the exercise begins, found as FindHeader finds it on the
// lines (the first line whose upper-cased text holds both tags, tested only while the file goes
// on after it), but in place: the block tag's digits are searched in the bytes and only lines
// that hold them are looked at. Raises Stopped once Stop is asked for.
std::optional<std::size_t> FindHeaderIn(std::string_view text, int block, int exercise,
                                        const std::stop_token& stop = {});

// Whether S, its ASCII letters upper-cased, holds Upper (an upper-case text): what
// Contains(UpperAscii(s), upper) says, without making the upper-cased copy.
bool ContainsIgnoringCase(std::string_view s, std::string_view upper);
// Where S, so upper-cased, holds Upper first from byte From on; npos when nowhere.
std::size_t FindIgnoringCase(std::string_view s, std::string_view upper, std::size_t from = 0);

// The lines of a text from a given line on, numbered from 0 there, read as they are asked for.
class LinesFrom {
public:
    LinesFrom() = default;
    LinesFrom(std::string_view text, std::size_t start) : text_(text), end_(start) {}
    // Whether the text has line I (counted from the first).
    bool Has(std::size_t i) {
        while (views_.size() <= i && end_ < text_.size()) {
            const LineAt at = LineStartingAt(text_, end_);
            views_.push_back(at.line);
            end_ = at.next;
        }
        return i < views_.size();
    }
    // Line I; the text must have it (Has(I)).
    std::string_view At(std::size_t i) {
        Has(i);
        return views_[i];
    }

private:
    std::string_view text_;
    std::size_t end_ = 0; // the byte after the last line read
    std::vector<std::string_view> views_;
};

} // namespace quental
