// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/normalise.h"


#include <array>
#include <cstdint>
#include <cstring>

namespace quental {
namespace {

// Which marker of the extra text a replacement needs; None applies always.
enum class Marker : unsigned char { None, Is, Has, Many, Much };

struct Rule {
    std::string_view from;
    std::string_view to;
    Marker marker;
};

// Applied one after the other, each over the whole text: the order matters (WON'T before
// N'T, N'T before HAVE NOT GOT, MOTHER before GRANDMOM, ...).
constexpr std::array<Rule, 33> Rules{{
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

// The first pass in one table: the typographic characters take their keyboard form,
// punctuation and digits become spaces, a..z become A..Z, and the backquote becomes the
// apostrophe at once (the first rule; nothing before it looks at either character).
constexpr std::array<char, 256> FoldTable = [] {
    constexpr std::string_view punctuation = ".,:;?!\"()*&^%$#@-_=+/\\<>{}~1234567890[]";
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = KeyboardForm(static_cast<char>(c));
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        t[c] = static_cast<char>(c - 'a' + 'A');
    }
    for (int c = 0; c < 256; ++c) {
        if (punctuation.find(t[c]) != std::string_view::npos) {
            t[c] = ' ';
        }
    }
    t['`'] = '\'';
    return t;
}();
static_assert(Rules[0].from == "`" && Rules[0].to == "'");
constexpr std::size_t FirstRuleAfterFold = 1;

// Skipping the rules whose pattern is absent is most of the speed. A pattern can only occur
// in a text that holds every pair of neighbouring bytes the pattern has; the pairs that occur
// in the patterns (fewer than 128) are numbered, and a text's pairs are kept as a set of them.
// The bytes of the patterns (space, apostrophe, A..Z) each have a class of their own.
constexpr unsigned ClassOf(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
        return 1;
    }
    if (c == '\'') {
        return 2;
    }
    if (c >= 'A' && c <= 'Z') {
        return 3 + (c - 'A');
    }
    return 0;
}

constexpr std::array<unsigned char, 256> ClassTable = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = static_cast<unsigned char>(ClassOf(static_cast<char>(c)));
    }
    return t;
}();

constexpr unsigned PairIndex(unsigned first, unsigned second) {
    return first * 32 + second;
}

// The number of each pair of classes that occurs in a pattern; pairs of no pattern get 128.
constexpr unsigned NoPattern = 128;
constexpr std::array<unsigned char, 32 * 32> PairNumber = [] {
    std::array<unsigned char, 32 * 32> t{};
    for (auto& n : t) {
        n = NoPattern;
    }
    unsigned next = 0;
    for (std::size_t r = FirstRuleAfterFold; r < Rules.size(); ++r) {
        const std::string_view from = Rules[r].from;
        for (std::size_t i = 0; i + 1 < from.size(); ++i) {
            auto& n = t[PairIndex(ClassOf(from[i]), ClassOf(from[i + 1]))];
            if (n == NoPattern) {
                n = static_cast<unsigned char>(next++);
            }
        }
    }
    if (next > NoPattern) {
        throw "the patterns have more than 128 different pairs";
    }
    return t;
}();

// A superset of the pattern pairs present in the text being normalised: pairs are added as
// replacements make them and never taken away, so an absent pair proves a pattern absent.
// One byte a pair: marking is a plain store, the last entry takes the pairs of no pattern.
struct PairSet {
    std::array<unsigned char, NoPattern + 1> present{};

    void Add(unsigned previousClass, unsigned currentClass) {
        present[PairNumber[PairIndex(previousClass, currentClass)]] = 1;
    }
    void Add(const char* text, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin + 1; i < end; ++i) {
            Add(ClassTable[static_cast<unsigned char>(text[i - 1])],
                ClassTable[static_cast<unsigned char>(text[i])]);
        }
    }
};

// The numbers of a pattern's pairs.
struct PatternPairs {
    std::array<unsigned char, 15> numbers{};
    unsigned count = 0;

    bool AllIn(const PairSet& set) const {
        for (unsigned i = 0; i < count; ++i) {
            if (!set.present[numbers[i]]) {
                return false;
            }
        }
        return true;
    }
};

constexpr std::array<PatternPairs, Rules.size()> RulePairs = [] {
    std::array<PatternPairs, Rules.size()> pairs{};
    for (std::size_t r = FirstRuleAfterFold; r < Rules.size(); ++r) {
        const std::string_view from = Rules[r].from;
        if (from.size() < 2 || from.size() > pairs[r].numbers.size() + 1) {
            throw "every pattern after the first has from 2 to 16 bytes";
        }
        for (std::size_t i = 0; i + 1 < from.size(); ++i) {
            pairs[r].numbers[pairs[r].count++] =
                PairNumber[PairIndex(ClassOf(from[i]), ClassOf(from[i + 1]))];
        }
    }
    return pairs;
}();

// Room past 255 bytes for the growth of one replacement (3 bytes at most in the table).
constexpr std::size_t Slack = 8;
static_assert([] {
    for (const Rule& r : Rules) {
        if (r.to.size() > r.from.size() + Slack) {
            return false;
        }
    }
    return true;
}());

struct Buffer {
    std::array<char, MaxShortLength + Slack> bytes;
    std::size_t size = 0;
};

// ReplaceAll in place: every occurrence, searching again after each replacement, results cut
// to 255. Text before a replacement is unchanged and held no occurrence, so the next search
// may start where an occurrence could first overlap the inserted text.
void ReplaceAllIn(Buffer& text, const Rule& rule, PairSet& pairs) {
    if (rule.from == "  " && rule.to == " ") {
        // Replacing two spaces by one from the start again and again leaves one space of
        // every run: done in one pass, as a run of 250 spaces would otherwise cost 250 moves.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < text.size; ++i) {
            if (text.bytes[i] != ' ' || kept == 0 || text.bytes[kept - 1] != ' ') {
                text.bytes[kept++] = text.bytes[i];
            }
        }
        text.size = kept; // makes no pair that was not there
        return;
    }
    const std::size_t from = rule.from.size();
    const std::size_t to = rule.to.size();
    std::size_t at = 0;
    // Replacements that shrink the text end by themselves and the others cannot make their
    // own pattern again; the bound is only a last guard.
    for (int guard = 0; guard < 1 << 16; ++guard) {
        const std::size_t p = std::string_view(text.bytes.data(), text.size).find(rule.from, at);
        if (p == std::string_view::npos) {
            return;
        }
        const std::size_t tail = text.size - p - from;
        std::memmove(text.bytes.data() + p + to, text.bytes.data() + p + from, tail);
        std::memcpy(text.bytes.data() + p, rule.to.data(), to);
        text.size = std::min(p + to + tail, MaxShortLength);
        pairs.Add(text.bytes.data(), p > 0 ? p - 1 : 0, std::min(p + to + 1, text.size));
        at = p + 1 > from ? p + 1 - from : 0;
    }
}

constexpr char UpperByte(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether Marker occurs in Extra, the ASCII letters of Extra taken in upper case.
bool HasMarker(std::string_view extra, std::string_view marker) {
    for (std::size_t i = 0; i + marker.size() <= extra.size(); ++i) {
        std::size_t k = 0;
        while (k < marker.size() && UpperByte(extra[i + k]) == marker[k]) {
            ++k;
        }
        if (k == marker.size()) {
            return true;
        }
    }
    return false;
}

bool Applies(Marker marker, std::string_view extra) {
    switch (marker) {
    case Marker::None:
        return true;
    case Marker::Is:
        return HasMarker(extra, "=IS=");
    case Marker::Has:
        return HasMarker(extra, "=HAS=");
    case Marker::Many:
        return HasMarker(extra, "=MANY=");
    case Marker::Much:
        return HasMarker(extra, "=MUCH=");
    }
    return false;
}

} // namespace

ShortString NormaliseAnswer(std::string_view s, std::string_view extra) {
    s = s.substr(0, std::min(s.size(), MaxShortLength));
    // Fold, and collect the pairs on the way; the pairs of the spaces trimmed next are kept
    // too, which only makes the set larger than it need be.
    Buffer text;
    PairSet pairs;
    unsigned previousClass = 0;
    std::size_t n = 0;
    for (char c : s) {
        const char folded = FoldTable[static_cast<unsigned char>(c)];
        const unsigned currentClass = ClassTable[static_cast<unsigned char>(folded)];
        pairs.Add(previousClass, currentClass);
        previousClass = currentClass;
        text.bytes[n++] = folded;
    }
    std::size_t begin = 0;
    while (begin < n && text.bytes[begin] == ' ') {
        ++begin;
    }
    while (n > begin && text.bytes[n - 1] == ' ') {
        --n;
    }
    text.size = n - begin;
    std::memmove(text.bytes.data(), text.bytes.data() + begin, text.size);

    for (std::size_t r = FirstRuleAfterFold; r < Rules.size(); ++r) {
        if (RulePairs[r].AllIn(pairs) && Applies(Rules[r].marker, extra)) {
            ReplaceAllIn(text, Rules[r], pairs);
        }
    }

    std::string_view result(text.bytes.data(), text.size);
    while (!result.empty() && result.front() == ' ') {
        result.remove_prefix(1);
    }
    while (!result.empty() && result.back() == ' ') {
        result.remove_suffix(1);
    }
    return ShortString(result);
}

ShortString JoinedSwitches(const std::vector<ShortString>& extras) {
    ShortString joined;
    for (const std::string_view marker : {"=IS=", "=HAS=", "=MANY=", "=MUCH="}) {
        for (const ShortString& extra : extras) {
            if (HasMarker(extra, marker)) {
                joined += marker;
                joined += ' ';
                break;
            }
        }
    }
    return joined;
}

} // namespace quental
