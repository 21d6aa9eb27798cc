// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The normalisation that makes a typed answer comparable with an expected one: punctuation
// and digits become spaces, the Latin letters are upper-cased, contractions are expanded and
// a few word forms unified. Items switch on extra equivalences by markers in their extra text.
#include "platform/text.h"

#include <string_view>
#include <vector>

namespace quental {

// The keyboard form of a typographic character of code page 1251, as a learner types it: the
// curly single quotes (0x91, 0x92) the apostrophe, the curly and low double quotes (0x93, 0x94,
// 0x84) the double quote, the en and em dashes (0x96, 0x97) the hyphen, the no-break space
// (0xA0) the space, the ellipsis (0x85) a full stop. Every other byte stays as it is.
constexpr char KeyboardForm(char c) {
    switch (static_cast<unsigned char>(c)) {
    case 0x91: // left single quotation mark
    case 0x92: // right single quotation mark, the typographic apostrophe
        return '\'';
    case 0x84: // double low-9 quotation mark
    case 0x93: // left double quotation mark
    case 0x94: // right double quotation mark
        return '"';
    case 0x96: // en dash
    case 0x97: // em dash
        return '-';
    case 0xA0: // no-break space
        return ' ';
    case 0x85: // horizontal ellipsis: punctuation like the full stops it stands for
        return '.';
    default:
        return c;
    }
}

// The normalised form of S under the markers ("=IS=", "=HAS=", "=MANY=", "=MUCH=", any
// letter case) of Extra. The result keeps at most 255 characters.
ShortString NormaliseAnswer(std::string_view s, std::string_view extra);

// The switches of several items taken together, as an extra text for NormaliseAnswer: each of
// "=IS=", "=HAS=", "=MANY=", "=MUCH=" that the extra text of any of them holds (any letter
// case). A type-6 section is normalised under the switches of all its items.
ShortString JoinedSwitches(const std::vector<ShortString>& extras);

} // namespace quental
