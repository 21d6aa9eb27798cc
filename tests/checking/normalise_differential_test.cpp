// SPDX-License-Identifier: GPL-3.0-or-later
// The fast NormaliseAnswer against the rule-by-rule reference on generated inputs: every
// rule's pattern and replacement alone, in pairs, at the 255-character edge, and random
// mixtures of pattern pieces, punctuation, spaces and other bytes under every marker set.
#include "checking/normalise.h"
#include "normalise_reference.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace quental {
namespace {

// The rules' texts, what they become, pieces of them, and bytes that touch the rules' edges.
std::vector<std::string> Pieces() {
    std::set<std::string> pieces;
    for (const auto& rule : reference::Rules) {
        const std::string from(rule.from);
        pieces.insert(from);
        pieces.insert(std::string(rule.to));
        pieces.insert(LowerAscii(from));
        pieces.insert(from.substr(0, from.size() / 2));
        pieces.insert(from.substr(from.size() / 2));
    }
    for (const char* extra :
         {" ",    "  ",           "'",       "`",          "-",     ".",         "7",      "\t",
          "\xe4", "\xc4",         "A",       "S",          "n't",   "co-operat", "e-mail", "years",
          "GOT",  "NOT",          "HAVEN'T", "HASN'T",     "grand", "O`CLOCK",   "CAN`T",  "'LLL",
          "''",   "  YEARS  OLD", "MOTHERR", "GRANDMOTHER",
          // The typographic quotes, dashes, no-break space and ellipsis.
          "\x91", "\x92", "\x84", "\x93", "\x94", "\x96", "\x97", "\xA0", "\x85",
          "N\x92T", "WON\x92T", "\x92S", "O\x91" "CLOCK", "CO\x96OPERAT", "\x85\x85"}) {
        pieces.emplace(extra);
    }
    return {pieces.begin(), pieces.end()};
}

// Marker sets: none, each alone in either case, both of a pair, and near misses.
std::vector<std::string> Extras() {
    return {
        "",
        "=IS=",
        "=is=",
        "=HAS=",
        "=Has=",
        "=IS= =HAS=",
        "=HAS==IS=",
        "=MANY=",
        "=MUCH=",
        "=much= =many=",
        "=IS=HAS=",
        "note =IS= =MUCH=",
        "=I S=",
        "IS HAS MANY MUCH",
    };
}

void ExpectSame(const std::string& text, const std::string& extra, int& failures) {
    const ShortString fast = NormaliseAnswer(text, extra);
    const ShortString slow = reference::NormaliseAnswer(text, extra);
    if (fast != slow && ++failures <= 10) {
        ADD_FAILURE() << "text [" << text << "] extra [" << extra << "]\n fast [" << fast
                      << "]\n slow [" << slow << "]";
    }
}

TEST(NormaliseDifferential, EveryPatternAlonePairedAndAtThe255Edge) {
    const auto pieces = Pieces();
    const auto extras = Extras();
    int failures = 0;
    for (const auto& extra : extras) {
        for (const auto& a : pieces) {
            ExpectSame(a, extra, failures);
            ExpectSame(" x" + a + "x ", extra, failures);
        }
    }
    // Every two pieces side by side, joined directly, by a space or by a hyphen in turn:
    // overlaps and texts that one rule makes and a later one takes up.
    const std::string joins[] = {"", " ", "-"};
    std::size_t turn = 0;
    for (const auto& a : pieces) {
        for (const auto& b : pieces) {
            ++turn;
            ExpectSame(a + joins[turn % 3] + b, turn % 2 ? "" : "=is= =many=", failures);
        }
    }
    // Each piece straddling, touching and just past the 255th character, after spaces,
    // letters or a text of expansions that grows past 255.
    for (const auto& a : pieces) {
        for (std::size_t lead = 240; lead <= 256; ++lead) {
            ExpectSame(std::string(lead, 'x') + a, "", failures);
            ExpectSame("y" + std::string(lead - 1, ' ') + a + " z", "", failures);
        }
        std::string grows;
        while (grows.size() < 260) {
            grows += "won't" + a;
        }
        ExpectSame(grows, "=has=", failures);
        ExpectSame(a + std::string(255, '\'') + "LL", "", failures);
    }
    EXPECT_EQ(failures, 0);
}

TEST(NormaliseDifferential, RandomMixturesOfPatternPiecesAndBytes) {
    const auto pieces = Pieces();
    const auto extras = Extras();
    std::mt19937 random(20240917);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    int failures = 0;
    for (int i = 0; i < 30000; ++i) {
        std::string text;
        // Mostly short answers, some long enough to be cut or to grow past 255.
        const std::size_t length = below(8) == 0 ? 200 + below(120) : below(70);
        while (text.size() < length) {
            switch (below(4)) {
            case 0:
                text += static_cast<char>(below(256));
                break;
            case 1:
                text += " .,'`-"[below(6)];
                break;
            default:
                text += pieces[below(pieces.size())];
            }
        }
        ExpectSame(text, extras[below(extras.size())], failures);
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace quental
