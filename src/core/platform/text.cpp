// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

namespace quental {

// Keeps at most MaxShortLength bytes; a shorter text comes back whole.
ShortString CutShort(std::string_view s) {
    return ShortString(s.substr(0, std::min(s.size(), MaxShortLength)));
}

int Pos(std::string_view sub, std::string_view s) {
    if (sub.empty()) {
        return 0;
    }
    const auto p = s.find(sub);
    // find's index from 0, plus 1, gives the position from 1: "b" in "abc" is 2, and no match
    // gives 0.
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

ShortString Copy(std::string_view s, int index, int count) {
    if (index < 1) {
        index = 1;
    }
    // The start is checked against the size before the change to a 0-based index, and substr clips
    // a count past the end: Copy("abc", 3, 10) is "c".
    if (count <= 0 || static_cast<std::size_t>(index) > s.size()) {
        return {};
    }
    return ShortString(s.substr(static_cast<std::size_t>(index) - 1, static_cast<std::size_t>(count)));
}

ShortString Delete(std::string_view s, int index, int count) {
    // Unlike Copy, a start below 1 is not raised to 1: it leaves S unchanged, as a zero count or a
    // start past the end does.
    if (index < 1 || count <= 0 || static_cast<std::size_t>(index) > s.size()) {
        return ShortString(s);
    }
    ShortString r(s);
    r.erase(static_cast<std::size_t>(index) - 1, static_cast<std::size_t>(count));
    return r;
}

ShortString UpperAscii(std::string_view s) {
    ShortString r(s);
    for (char& c : r) {
        // Bytes above 127 (the Cyrillic letters of code page 1251) keep their case.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return r;
}

ShortString LowerAscii(std::string_view s) {
    ShortString r(s);
    for (char& c : r) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return r;
}

// The arguments come in the opposite order to Pos; an empty Sub gives false, since Pos returns 0
// for it.
bool Contains(std::string_view s, std::string_view sub) { return Pos(sub, s) > 0; }

} // namespace quental
