// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_common.h"

#include "../tests/checking/normalise_reference.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace quental::fuzz {

// Each '\n' ends a line, and a '\r' right before it is dropped; bytes after the last '\n' still
// form a line, so "a\r\nb" gives "a" and "b", and empty input gives no lines. With Cut, each line
// keeps at most 255 bytes.
std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size, bool cut) {
    std::vector<std::string> lines;
    const char* p = reinterpret_cast<const char*>(data);
    const char* const end = p + size;
    while (p < end) {
        const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* lineEnd = nl != nullptr ? nl : end;
        std::size_t length = static_cast<std::size_t>(lineEnd - p);
        // A lone '\r' at the very end of the input, with no '\n' after it, stays in the line.
        if (nl != nullptr && length > 0 && p[length - 1] == '\r') {
            --length;
        }
        lines.emplace_back(p, cut ? std::min<std::size_t>(length, 255) : length);
        p = nl != nullptr ? nl + 1 : end;
    }
    return lines;
}

// Splits on byte 1 and keeps empty fields: the bytes a, 1, 1, b give "a", "", "b". Empty input
// gives one empty field.
std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 1) {
            fields.emplace_back();
        } else {
            fields.back().push_back(static_cast<char>(data[i]));
        }
    }
    return fields;
}

namespace {

// The number right after Tag (any case) in Line, as far as its digits go; -1 when none.
long long NumberAfter(const std::string& upper, const std::string& tag) {
    const std::size_t at = upper.find(tag);
    if (at == std::string::npos) {
        return -1;
    }
    long long n = 0;
    bool digits = false;
    for (std::size_t i = at + tag.size(); i < upper.size() && upper[i] >= '0' && upper[i] <= '9';
         ++i) {
        // Clamping at INT_MAX keeps the later cast to int exact: "BLOCK*99999999999" gives
        // 2147483647.
        n = std::min<long long>(n * 10 + (upper[i] - '0'), INT_MAX);
        digits = true;
    }
    return digits ? n : -1;
}

} // namespace

std::vector<std::pair<int, int>> NamedExercises(const std::vector<std::string>& lines) {
    std::vector<std::pair<int, int>> named;
    std::string upper;
    for (const auto& line : lines) {
        // Both tags hold '*', so a line without one cannot name an exercise.
        if (line.find('*') == std::string::npos) {
            continue;
        }
        upper = line;
        // Only ASCII letters are raised, so the tags match in any case while other bytes stay as
        // they are.
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        // Only the first place each tag appears counts, and a line yields a pair only when both
        // tags have digits after them.
        const long long block = NumberAfter(upper, "BLOCK*");
        const long long exercise = NumberAfter(upper, "NUMBER*");
        if (block >= 0 && exercise >= 0) {
            named.emplace_back(static_cast<int>(block), static_cast<int>(exercise));
        }
    }
    return named;
}

std::string ReferenceNormalise(const std::string& text, const std::string& extra) {
    return reference::NormaliseAnswer(text, extra);
}

} // namespace quental::fuzz
