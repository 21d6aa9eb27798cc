// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codepage.h"

#include <array>
#include <unordered_map>

namespace quental {
namespace {

// Unicode of the bytes 0x80..0xFF; 0xFFFD marks the one byte (0x98) the code page leaves unused.
constexpr std::array<char16_t, 128> HighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

} // namespace

// Bytes below 0x80 map to themselves. Bytes from 0x80 up index HighHalf at byte - 0x80, so byte
// 0xC0 reads HighHalf[0x40], and the unused byte comes back as 0xFFFD.
char16_t From1251(unsigned char byte) {
    return byte < 0x80 ? static_cast<char16_t>(byte) : HighHalf[byte - 0x80u];
}

std::optional<char> To1251(char32_t c) {
    // The reverse table is built once, on the first call, from HighHalf. The 0xFFFD entry is
    // skipped, so U+FFFD finds no byte here and falls through to KeyboardStandIn, which has no
    // case for it and gives nullopt.
    static const std::unordered_map<char32_t, char> reverse = [] {
        std::unordered_map<char32_t, char> m;
        for (int i = 0; i < 128; ++i) {
            if (HighHalf[static_cast<std::size_t>(i)] != 0xFFFD) {
                m.emplace(HighHalf[static_cast<std::size_t>(i)], static_cast<char>(0x80 + i));
            }
        }
        return m;
    }();
    // The low half is the same in both directions, so these characters need no lookup.
    if (c < 0x80) {
        return static_cast<char>(c);
    }
    const auto it = reverse.find(c);
    if (it != reverse.end()) {
        return it->second;
    }
    return KeyboardStandIn(c);
}

// Maps a few dashes, quotation marks, primes and spaces onto a byte that To1251 can give. For
// example, U+2009 becomes an ASCII space. Every other character gives nullopt.
std::optional<char> KeyboardStandIn(char32_t c) {
    switch (c) {
    case U'\u2010': // hyphen
    case U'\u2011': // non-breaking hyphen
    case U'\u2012': // figure dash
    case U'\u2212': // minus sign
        return '-';
    case U'\u2015': // horizontal bar
        return '\x97';
    case U'\u02BC': // modifier letter apostrophe
        return '\x92';
    case U'\u201B': // single high-reversed-9 quotation mark
        return '\x91';
    case U'\u201F': // double high-reversed-9 quotation mark
        return '\x93';
    case U'\u2032': // prime
        return '\'';
    case U'\u2033': // double prime
        return '"';
    case U'\u2007': // figure space
    case U'\u202F': // narrow no-break space
        return '\xA0';
    case U'\u2002': // en space
    case U'\u2003': // em space
    case U'\u2004':
    case U'\u2005':
    case U'\u2006':
    case U'\u2008': // punctuation space
    case U'\u2009': // thin space
    case U'\u200A': // hair space
    case U'\u205F': // medium mathematical space
        return ' ';
    default:
        return std::nullopt;
    }
}

// Reserving the byte count is an upper bound, since each character takes at least one byte.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Char ch = NextUtf8(bytes, i);
        // A length of 0 is how NextUtf8 rejects a sequence. One bad sequence makes the whole
        // result nullopt, and without this check i would never advance.
        if (ch.length == 0) {
            return std::nullopt;
        }
        out.push_back(ch.c);
        i += ch.length;
    }
    return out;
}

std::string Utf8From1251(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const char16_t c = From1251(static_cast<unsigned char>(byte));
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace quental
