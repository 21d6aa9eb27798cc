// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte texts of at most 255 characters, positions counted from 1, ASCII-only case folding.
// Texts are single bytes of code page 1251, held in std::string.
#include <cstddef>
#include <string>
#include <string_view>

namespace quental {

using ShortString = std::string;

inline constexpr std::size_t MaxShortLength = 255;

// Keeps the first 255 characters of a text.
ShortString CutShort(std::string_view s);

// Position (from 1) of the first occurrence of Sub in S; 0 when absent or when Sub is empty.
int Pos(std::string_view sub, std::string_view s);

// Characters of S from position Index (from 1), Count of them. A start below 1 counts as 1,
// a start beyond the end or a negative count gives the empty text, a count past the end stops there.
ShortString Copy(std::string_view s, int index, int count);

// Deletes Count characters at Index (from 1) with the same bounding rules as Copy.
ShortString Delete(std::string_view s, int index, int count);

// Upper-cases the ASCII letters a..z only; every other byte stays as it is.
ShortString UpperAscii(std::string_view s);
// Lower-cases the ASCII letters A..Z only.
ShortString LowerAscii(std::string_view s);

bool Contains(std::string_view s, std::string_view sub);

} // namespace quental
