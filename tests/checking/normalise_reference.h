// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rule-by-rule normalisation, kept as the plain statement of what NormaliseAnswer does:
// every rule a complete ReplaceAll over the whole text, one after the other. The fast
// NormaliseAnswer is compared with it by the differential test and the normalise fuzz target.
// Header-only so that the fuzz build can use it without a source list of its own.
#include "platform/text_helpers.h"
#include "platform/text.h"

#include <array>
#include <string_view>

namespace quental::reference {

enum class Marker { None, Is, Has, Many, Much };

struct Rule {
    std::string_view from;
    std::string_view to;
    Marker marker;
};

// A table of its own rather than the fast one's, so that a slip in either shows up.
inline constexpr std::array<Rule, 33> Rules{{
    {"`", "'", Marker::None},
    {"  ", " ", Marker::None},
    {"'LL", " WILL", Marker::None},
    {"WON'T", "WILL NOT", Marker::None},
    {"'VE", " HAVE", Marker::None},
    {"CAN'T", "CAN NOT", Marker::None},
    {"CANNOT", "CAN NOT", Marker::None},
    {"N'T", " NOT", Marker::None},
    {"'M", " AM", Marker::None},
    {"'S", " IS", Marker::Is},
    {"'S", " HAS", Marker::Has},
    {"'RE", " ARE", Marker::None},
    {" YEARS OLD", "", Marker::None},
    {"MOTHER", "MOM", Marker::None},
    {"FATHER", "DAD", Marker::None},
    {"DADDY", "DAD", Marker::None},
    {"GRANDMOM", "GRANNY", Marker::None},
    {"GRANDMA", "GRANNY", Marker::None},
    {"HAVE GOT", "HAVE", Marker::None},
    {"HAVE NOT GOT", "DO NOT HAVE", Marker::None},
    {"HAS NOT GOT", "DOES NOT HAVE", Marker::None},
    {"HAS GOT", "HAS", Marker::None},
    {"O'CLOCK", "", Marker::None},
    {"A LOT OF", "MANY", Marker::Many},
    {"A LOT OF", "MUCH", Marker::Much},
    {"TELEVISION", "TV", Marker::None},
    {"CO OPERAT", "COOPERAT", Marker::None},
    {"NEIGHBOUR", "NEIGHBOR", Marker::None},
    {"FAVOUR", "FAVOR", Marker::None},
    {"APOLOGIS", "APOLOGIZ", Marker::None},
    {"COLOUR", "COLOR", Marker::None},
    {"EMAIL", "E MAIL", Marker::None},
    {"  ", " ", Marker::None},
}};

inline bool Applies(Marker marker, std::string_view upperExtra) {
    switch (marker) {
    case Marker::None:
        return true;
    case Marker::Is:
        return Contains(upperExtra, "=IS=");
    case Marker::Has:
        return Contains(upperExtra, "=HAS=");
    case Marker::Many:
        return Contains(upperExtra, "=MANY=");
    case Marker::Much:
        return Contains(upperExtra, "=MUCH=");
    }
    return false;
}

inline ShortString NormaliseAnswer(std::string_view s, std::string_view extra) {
    constexpr std::string_view punctuation = ".,:;?!\"()*&^%$#@-_=+/\\<>{}~1234567890[]";
    ShortString text = CutShort(s);
    // The typographic characters of code page 1251 in their keyboard form, one for one.
    constexpr std::string_view typographic = "\x91\x92\x84\x93\x94\x96\x97\xA0\x85";
    constexpr std::string_view keyboard = "''\"\"\"-- .";
    for (char& c : text) {
        const std::size_t k = typographic.find(c);
        if (k != std::string_view::npos) {
            c = keyboard[k];
        }
    }
    for (char& c : text) {
        if (punctuation.find(c) != std::string_view::npos) {
            c = ' ';
        }
    }
    text = UpperAscii(TrimSpaces(text));
    const ShortString upperExtra = UpperAscii(extra);
    for (const Rule& rule : Rules) {
        if (Applies(rule.marker, upperExtra)) {
            text = ReplaceAll(rule.from, rule.to, text);
        }
    }
    return TrimSpaces(text);
}

} // namespace quental::reference
