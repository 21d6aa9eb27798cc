// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/course_buffer.h"

#include "exercise/course_format.h"
#include "platform/codepage.h"
#include "platform/stop.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quental {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Sixteen bytes looked at in one step (a vector of the compiler, one register wherever the
// processor has them).
typedef char Bytes16 __attribute__((vector_size(16)));

Bytes16 Load16(const char* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Bytes16 Splat16(char c) {
    Bytes16 v;
    for (int k = 0; k < 16; ++k) {
        v[k] = c;
    }
    return v;
}

bool AnySet(Bytes16 v) {
    std::uint64_t half[2];
    std::memcpy(half, &v, sizeof half);
    return (half[0] | half[1]) != 0;
}

bool HasHighBytes(std::string_view bytes) {
    Bytes16 any = Splat16(0);
    std::size_t i = 0;
    for (; i + 16 <= bytes.size(); i += 16) {
        any |= Load16(bytes.data() + i);
    }
    bool high = AnySet(any & Splat16(static_cast<char>(0x80)));
    for (; i < bytes.size(); ++i) {
        high = high || static_cast<unsigned char>(bytes[i]) >= 0x80;
    }
    return high;
}

// Where Needle (two bytes or more) first stands in Text from From on; npos when nowhere. Sixteen
// places are tried in one step by their first and last byte; only a place where both agree is
// compared whole.
std::size_t FindBytes(std::string_view text, std::string_view needle, std::size_t from) {
    const std::size_t k = needle.size();
    const Bytes16 first = Splat16(needle.front());
    const Bytes16 last = Splat16(needle.back());
    std::size_t i = from;
    for (; i + k - 1 + 16 <= text.size(); i += 16) {
        const Bytes16 both =
            (Load16(text.data() + i) == first) & (Load16(text.data() + i + k - 1) == last);
        if (!AnySet(both)) {
            continue;
        }
        for (std::size_t j = 0; j < 16; ++j) {
            if (both[j] != 0 && std::memcmp(text.data() + i + j, needle.data(), k) == 0) {
                return i + j;
            }
        }
    }
    for (; i + k <= text.size(); ++i) {
        if (std::memcmp(text.data() + i, needle.data(), k) == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// FindBytes a slice of a few megabytes at a time, looking at Stop before each slice.
std::size_t FindBytesStopping(std::string_view text, std::string_view needle, std::size_t from,
                              const std::stop_token& stop) {
    constexpr std::size_t slice = std::size_t{4} << 20;
    while (from < text.size()) {
        StopIfAsked(stop);
        // The slice holds every place from From to From + slice - 1 where the needle may start.
        const std::size_t end = std::min(text.size(), from + slice + needle.size() - 1);
        const std::size_t hit = FindBytes(text.substr(0, end), needle, from);
        if (hit != std::string_view::npos || end == text.size()) {
            return hit;
        }
        from += slice;
    }
    return std::string_view::npos;
}

// Whether the sixteen bytes at P are all ASCII.
bool Ascii16(const char* p) { return !AnySet(Load16(p) & Splat16(static_cast<char>(0x80))); }

bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (i + 16 <= bytes.size() && Ascii16(bytes.data() + i)) {
            i += 16;
            continue;
        }
        const Utf8Char ch = NextUtf8(bytes, i);
        if (ch.length == 0) {
            return false;
        }
        i += ch.length;
    }
    return true;
}

// To1251 for every character, looked up in a table made at the first use (64 KB): a course in
// UTF-8 holds a character beyond ASCII in most of its words.
char ByteIn1251(char32_t c) {
    static const std::vector<char> table = [] {
        std::vector<char> t(0x10000);
        for (char32_t k = 0; k < 0x10000; ++k) {
            t[k] = To1251(k).value_or('?');
        }
        return t;
    }();
    return c < 0x10000 ? table[c] : To1251(c).value_or('?');
}

// Turns well-formed UTF-8 from byte From on into code page 1251 in the same buffer (every
// character takes at most as many bytes as it had) and gives the new size.
std::size_t Utf8To1251InPlace(char* data, std::size_t size, std::size_t from) {
    const std::string_view bytes(data, size);
    std::size_t out = 0;
    for (std::size_t i = from; i < size;) {
        if (i + 16 <= size && Ascii16(data + i)) {
            std::memmove(data + out, data + i, 16); // out <= i: the text only moves forward
            out += 16;
            i += 16;
            continue;
        }
        const Utf8Char ch = NextUtf8(bytes, i);
        data[out++] = ch.c < 0x80 ? static_cast<char>(ch.c) : ByteIn1251(ch.c);
        i += ch.length;
    }
    return out;
}

char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool FoldedEquals(std::string_view s, std::string_view upper) {
    for (std::size_t k = 0; k < upper.size(); ++k) {
        if (Folded(s[k]) != upper[k]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ContainsIgnoringCase(std::string_view s, std::string_view upper) {
    if (upper.empty() || upper.size() > s.size()) {
        return false;
    }
    for (std::size_t i = 0; i + upper.size() <= s.size(); ++i) {
        if (FoldedEquals(s.substr(i), upper)) {
            return true;
        }
    }
    return false;
}

std::size_t FindIgnoringCase(std::string_view s, std::string_view upper, std::size_t from) {
    for (std::size_t i = from; i + upper.size() <= s.size(); ++i) {
        if (FoldedEquals(s.substr(i), upper)) {
            return i;
        }
    }
    return std::string_view::npos;
}

CourseBuffer::CourseBuffer(FileContent bytes) : bytes_(std::move(bytes)) {
    const std::string_view text = bytes_.View();
    const bool bom = text.substr(0, ByteOrderMark.size()) == ByteOrderMark;
    if (!bom && !HasHighBytes(text)) {
        return; // ASCII: the same text in both encodings
    }
    const std::size_t from = bom ? ByteOrderMark.size() : 0;
    if (IsUtf8(text.substr(from))) {
        bytes_.Shrink(Utf8To1251InPlace(bytes_.Data(), bytes_.Size(), from));
    }
}

CourseBuffer ReadCourseBuffer(const std::string& path) {
    return CourseBuffer(MapWholeFile(path));
}

CourseBuffer CourseBufferOf(std::string_view bytes) {
    std::unique_ptr<char[]> data(new char[bytes.size() + 1]);
    std::memcpy(data.get(), bytes.data(), bytes.size());
    return CourseBuffer(FileContent(std::move(data), bytes.size()));
}

LineAt LineStartingAt(std::string_view text, std::size_t start) {
    const auto* begin = text.data() + start;
    const auto* nl = static_cast<const char*>(std::memchr(begin, '\n', text.size() - start));
    const std::size_t end =
        nl != nullptr ? static_cast<std::size_t>(nl - text.data()) : text.size();
    std::size_t length = end - start;
    if (length > 0 && text[end - 1] == '\r') {
        --length;
    }
    return {text.substr(start, std::min(length, MaxShortLength)),
            nl != nullptr ? end + 1 : text.size()};
}

std::size_t CountLines(std::string_view text) {
    const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

std::size_t LineNumberAt(std::string_view text, std::size_t start) {
    const std::string_view before = text.substr(0, start);
    return static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

std::optional<std::size_t> FindHeaderIn(std::string_view text, int block, int exercise,
                                        const std::stop_token& stop) {
    const ShortString blockTag = BlockTag(block);
    const ShortString exerciseTag = ExerciseTag(exercise);
    // The block tag is its letters and then a part without letters ("*127*"), which is
    // searched as it stands; the letters before it are compared folded.
    const std::size_t letters = blockTag.find('*');
    const std::string_view prefix = std::string_view(blockTag).substr(0, letters);
    const std::string_view digits = std::string_view(blockTag).substr(letters);
    std::size_t from = 0;    // where the search goes on
    std::size_t decided = 0; // the start of the first line not yet looked at
    while (from < text.size()) {
        const std::size_t hit = FindBytesStopping(text, digits, from, stop);
        if (hit == std::string_view::npos) {
            return std::nullopt;
        }
        if (hit < decided + prefix.size() ||
            !FoldedEquals(text.substr(hit - prefix.size()), prefix)) {
            from = hit + 1;
            continue;
        }
        // The line that holds the hit: its start is searched back no further than the first
        // line not yet looked at, so every byte is looked at a bounded number of times.
        const auto* nl = static_cast<const char*>(
            ::memrchr(text.data() + decided, '\n', hit - decided));
        const std::size_t start =
            nl != nullptr ? static_cast<std::size_t>(nl - text.data()) + 1 : decided;
        const LineAt at = LineStartingAt(text, start);
        if (at.next >= text.size()) {
            return std::nullopt; // the last line is never a header
        }
        if (ContainsIgnoringCase(at.line, blockTag) && ContainsIgnoringCase(at.line, exerciseTag)) {
            return start;
        }
        decided = from = at.next;
    }
    return std::nullopt;
}

} // namespace quental
