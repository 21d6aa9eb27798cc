// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code page 1251 (the course and users files) to and from Unicode, by a plain table.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quental {

// The Unicode character of one byte of code page 1251; U+FFFD for the one byte (0x98) the code
// page leaves unused.
char16_t From1251(unsigned char byte);

// The byte of code page 1251 for one Unicode character; for a typographic character the code
// page lacks, its stand-in (KeyboardStandIn); none for any other character it lacks.
std::optional<char> To1251(char32_t c);

// The byte of code page 1251 that stands in for a typographic character the code page lacks:
// the hyphen for the hyphens, figure dash and minus sign, the em dash for the horizontal bar,
// the curly quotes for their reversed forms and the modifier apostrophe, the apostrophe and
// double quote for the primes, the space or no-break space for the narrow and wide spaces.
// None for any other character.
std::optional<char> KeyboardStandIn(char32_t c);

// The character of well-formed UTF-8 at byte I of Bytes (I < its size) and its length in
// bytes; a length of 0 when the bytes there are not well-formed (overlong forms, surrogates,
// values above U+10FFFF, a cut or broken sequence).
struct Utf8Char {
    char32_t c;
    std::size_t length;
};
// Inline: the course reading calls it for every character beyond ASCII.
inline Utf8Char NextUtf8(std::string_view bytes, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    int more = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (b0 < 0x80) {
        return {b0, 1};
    } else if ((b0 & 0xE0) == 0xC0) {
        more = 1;
        c = b0 & 0x1F;
        least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        more = 2;
        c = b0 & 0x0F;
        least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        more = 3;
        c = b0 & 0x07;
        least = 0x10000;
    } else {
        return {0, 0};
    }
    if (bytes.size() - i <= static_cast<std::size_t>(more)) {
        return {0, 0};
    }
    for (int k = 1; k <= more; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            return {0, 0};
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return {0, 0};
    }
    return {c, static_cast<std::size_t>(more) + 1};
}

// The characters of a UTF-8 text; none when the bytes are not well-formed UTF-8 (overlong
// forms, surrogates and values above U+10FFFF are not).
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

// Code page 1251 bytes as UTF-8 text (the unused byte 0x98 becomes U+FFFD).
std::string Utf8From1251(std::string_view bytes);

} // namespace quental
