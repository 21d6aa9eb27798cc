// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/keyboard_places.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quental {
namespace {

TEST(ReadingOrder, GoesLineByLineFromTopToBottomAndLeftToRight) {
    struct Case {
        const char* what;
        std::vector<Rect> places;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"one line, a few pixels apart in height",
         {{300, 200, 50, 20}, {100, 204, 50, 20}, {200, 195, 50, 20}},
         {1, 2, 0}},
        {"two lines",
         {{100, 300, 50, 20}, {400, 296, 50, 20}, {300, 200, 50, 20}, {100, 209, 50, 20}},
         {3, 2, 0, 1}},
        {"half a height lower starts a new line", {{300, 200, 50, 20}, {100, 210, 50, 20}}, {0, 1}},
        {"words on the same place keep their order", {{10, 10, 50, 20}, {10, 10, 50, 20}}, {0, 1}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadingOrder(c.places), c.order) << c.what;
    }
}

TEST(NestSlots, OfferTheSlotAfterTheWordsOfEachRow) {
    const Rect nest{100, 300, 600, 80};
    const int h = 28;
    const std::vector<NestRow> rows = NestRows(h, nest);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].top, 305);
    EXPECT_EQ(rows[1].top, 300 + 80 - 28 - 4);
    for (const NestRow& r : rows) {
        EXPECT_EQ(SnapToNest(r.dropTop, h, nest.top, nest.height), r.top);
    }

    const Rect held{50, 100, 60, h};
    // An empty nest: both rows start 5 pixels inside it; the upper row comes first.
    NestPlaces empty = NestSlots(held, {}, nest);
    ASSERT_EQ(empty.places.size(), 2u);
    EXPECT_EQ(empty.first, 0);
    EXPECT_EQ(empty.places[0].landing, (Rect{105, 305, 60, h}));
    EXPECT_EQ(empty.places[1].landing, (Rect{105, 348, 60, h}));
    EXPECT_EQ(empty.row, (std::vector<int>{1, 2}));

    // Words already on the upper row, one word lying above the nest: the slot follows the
    // rightmost word of the row.
    const std::vector<Rect> others{{105, 305, 80, h}, {185, 305, 40, h}, {400, 100, 90, h}};
    const NestPlaces after = NestSlots(held, others, nest);
    EXPECT_EQ(after.places[0].landing.left, 225 + KeyPlaceGap);
    EXPECT_EQ(after.places[0].dropLeft, 225 + KeyPlaceGap);
    EXPECT_EQ(after.places[1].landing.left, 105);

    // The upper row filled up to 30 pixels before the edge: the word no longer fits there, so
    // the marker starts on the lower row; a row filled to the edge offers no place at all.
    const NestPlaces nearlyFull = NestSlots(held, {{105, 305, 561, h}}, nest);
    ASSERT_EQ(nearlyFull.places.size(), 2u);
    EXPECT_EQ(nearlyFull.first, 1);
    const NestPlaces full = NestSlots(held, {{105, 305, 600, h}}, nest);
    ASSERT_EQ(full.places.size(), 1u);
    EXPECT_EQ(full.row, (std::vector<int>{2}));
}

TEST(NestSlots, GoOnAfterTheLastWordOfTheRowBeingFilled) {
    // A nest of three rows, as a long sentence gets it: every row is offered, and the marker
    // starts where a learner dropping the words in order would put the next one.
    const int h = 28;
    const int rows = 3;
    const Rect nest{100, 300, 600, NestHeight(12, rows)};
    const std::vector<NestRow> nestRows = NestRows(h, nest, rows);
    ASSERT_EQ(nestRows.size(), 3u);
    for (const NestRow& r : nestRows) {
        EXPECT_EQ(SnapToNest(r.dropTop, h, nest.top, nest.height, rows), r.top);
    }
    const int row1 = nestRows[0].top;
    const int row2 = nestRows[1].top;
    const int row3 = nestRows[2].top;
    const Rect held{50, 100, 120, h};
    const Rect shortWord{50, 100, 30, h};

    struct Case {
        const char* what;
        Rect held;
        std::vector<Rect> others;
        int firstRow;
        int firstLeft;
    };
    const Case cases[] = {
        {"an empty nest starts on row 1", held, {}, 1, 105},
        {"row 1 with room goes on there", held, {{105, row1, 300, h}}, 1, 409},
        {"row 1 full: row 2", held, {{105, row1, 500, h}}, 2, 105},
        {"row 2 being filled: after its last word, not at its start",
         held,
         {{105, row1, 580, h}, {105, row2, 150, h}, {259, row2, 100, h}},
         2,
         363},
        {"a short last word stays on the row being filled though row 1 has room for it",
         shortWord,
         {{105, row1, 540, h}, {105, row2, 200, h}},
         2,
         309},
        {"row 2 full too: row 3", held, {{105, row1, 580, h}, {105, row2, 500, h}}, 3, 105},
        {"a word lying above the nest does not count", held, {{400, 100, 90, h}}, 1, 105},
    };
    for (const Case& c : cases) {
        const NestPlaces places = NestSlots(c.held, c.others, nest, rows);
        ASSERT_FALSE(places.places.empty()) << c.what;
        const auto first = static_cast<std::size_t>(places.first);
        EXPECT_EQ(places.row[first], c.firstRow) << c.what;
        EXPECT_EQ(places.places[first].landing.left, c.firstLeft) << c.what;
        EXPECT_LE(places.places[first].landing.Right(), nest.Right()) << c.what;
        EXPECT_EQ(SnapToNest(places.places[first].dropTop, h, nest.top, nest.height, rows),
                  places.places[first].landing.top)
            << c.what;
    }
    EXPECT_EQ(row3, nest.Bottom() - h - 4);
}

// The nest is given the rows the sentence needs both as the hint lays it out (words touching,
// further rows 10 pixels further in) and as the keys put it down (KeyPlaceGap between words):
// a learner who puts the words down in order by the keys, each where the marker starts, finds
// every one of them a place wholly inside the nest, and the hint too keeps them inside.
TEST(NestSlots, TheKeysPutASentenceWholeIntoTheRowsTheNestWasGiven) {
    const int h = 23; // base font 10
    struct Case {
        const char* what;
        std::vector<int> widths;
        int rows;
    } const cases[] = {
        {"two short words", {100, 100}, 2},
        {"touching, three rows would hold them; four pixels apart, four", std::vector<int>(10, 72), 4},
        {"the hint's further rows start 10 pixels in: three rows for it, two for the keys",
         std::vector<int>(4, 144), 3},
        {"seven words of a third of the nest", std::vector<int>(7, 100), 4},
        {"a word wider than the nest has a row of its own", {60, 320, 60}, 3},
    };
    for (const Case& c : cases) {
        const int rows = NestRowsNeeded(c.widths, 0, 300);
        EXPECT_EQ(rows, c.rows) << c.what;
        const Rect nest{0, 200, 300, NestHeight(10, rows)};
        std::vector<Rect> placed;
        std::vector<std::pair<int, int>> sizes;
        for (const int width : c.widths) {
            sizes.emplace_back(width, h);
            const NestPlaces places = NestSlots({400, 50, width, h}, placed, nest, rows);
            ASSERT_FALSE(places.places.empty()) << c.what << ": word " << placed.size() + 1;
            const Rect r = places.places[static_cast<std::size_t>(places.first)].landing;
            if (width + NestRowIndent <= nest.width) {
                EXPECT_LE(r.Right(), nest.Right()) << c.what << ": word " << placed.size() + 1;
            }
            if (!placed.empty()) {
                const Rect& last = placed.back();
                const bool after = r.top == last.top && r.left == last.Right() + KeyPlaceGap;
                const bool nextRow = r.top > last.top && r.left == nest.left + NestRowIndent;
                EXPECT_TRUE(after || nextRow) << c.what << ": word " << placed.size() + 1;
            }
            placed.push_back(r);
        }
        for (const Rect& r : HintWordLayout(sizes, nest, rows)) {
            EXPECT_LE(r.Bottom(), nest.Bottom()) << c.what;
        }
    }
}

TEST(PairRowSlots, PutAWordAgainstTheCentreLineOrBesideTheWordsOfARowTaken) {
    const int w = 1000;
    const PairRowPlan plan{105, 30, 19};
    const Rect big{200, 100, 60, 22};
    const PairRows rows = PairRowSlots(PanelKind::Word, big, {}, {}, w, plan);
    ASSERT_EQ(rows.places.size(), 19u);
    EXPECT_EQ(rows.places.front().landing.top, 105);
    EXPECT_EQ(rows.places.back().landing.top, 105 + 18 * 30);
    for (std::size_t i = 0; i < rows.places.size(); ++i) {
        const KeyPlace& p = rows.places[i];
        EXPECT_EQ(p.landing.left, WordPairLeft(w));
        EXPECT_EQ(p.landing.top, plan.Top(static_cast<int>(i) + 1));
        // The drop the keys make lands there, as a mouse drop at that point does.
        const PairSnap snap = SnapToPairRow(PanelKind::Word, {p.dropLeft, p.dropTop, 60, 22}, w,
                                            plan, {});
        EXPECT_EQ((Rect{snap.left, snap.top, 60, 22}), p.landing);
    }

    // Row 1 taken by a word of the same kind: the marker starts on row 2; a drop on row 1
    // leaves the word beside the one there, not against the centre line.
    const Rect small{WordPairLeft(w), 105, 70, 22};
    const PairRows taken = PairRowSlots(PanelKind::Word, big, {small}, {}, w, plan);
    EXPECT_EQ(taken.first, 1);
    EXPECT_TRUE(taken.taken[0]);
    EXPECT_EQ(taken.places[0].landing, (Rect{small.Right() + KeyPlaceGap, 105, 60, 22}));
    const PairRows other = PairRowSlots(PanelKind::Partner, big, {}, {}, w, plan);
    EXPECT_EQ(other.first, 0);
    EXPECT_EQ(other.places[0].landing.left, PartnerPairLeft(w, 60));
    const PairRows partnerTaken = PairRowSlots(
        PanelKind::Partner, big, {{PartnerPairLeft(w, 80), 105, 80, 22}}, {}, w, plan);
    EXPECT_EQ(partnerTaken.places[0].landing.left, PartnerPairLeft(w, 80) - 60 - KeyPlaceGap);

    // A word of the other line waiting at the centre line on row 3 draws the marker there; one
    // lying elsewhere on row 2 does not, nor does one whose partner is there already (row 1).
    const std::vector<Rect> partners{{PartnerPairLeft(w, 50), 165, 50, 22},
                                     {300, 135, 50, 22},
                                     {PartnerPairLeft(w, 50), 105, 50, 22}};
    EXPECT_EQ(PairRowSlots(PanelKind::Word, big, {small}, partners, w, plan).first, 2);

    EXPECT_EQ(PairRowOf(PanelKind::Word, rows.places[2].landing, w, plan), 3);
    EXPECT_EQ(PairRowOf(PanelKind::Word, taken.places[0].landing, w, plan), 0);
    EXPECT_EQ(PairRowOf(PanelKind::Word, {WordPairLeft(w), 106, 60, 22}, w, plan), 0);
    EXPECT_EQ(PairRowOf(PanelKind::Word, {WordPairLeft(w), 105 + 19 * 30, 60, 22}, w, plan), 0);
    // No rows, no places.
    EXPECT_TRUE(PairRowSlots(PanelKind::Word, big, {}, {}, w, {}).places.empty());
}

TEST(PairRowSlots, AWordOfTheSameLineLyingOnARowAwayFromTheCentreTakesNothing) {
    const int w = 1000;
    const PairRowPlan plan{105, 30, 5};
    const Rect held{200, 20, 60, 22};
    // Scattered words of the same line whose tops happen to be those of rows 1 and 3, one of
    // them where the partner of the held word waits.
    const std::vector<Rect> sameLine{{150, 105, 70, 22}, {700, 165, 70, 22}};
    const std::vector<Rect> partner{{PartnerPairLeft(w, 50), 165, 50, 22}};
    for (const PanelKind kind : {PanelKind::Word, PanelKind::Partner}) {
        const PairRows rows = PairRowSlots(kind, held, sameLine,
                                           kind == PanelKind::Word ? partner : std::vector<Rect>{},
                                           w, plan);
        ASSERT_EQ(rows.places.size(), 5u);
        for (std::size_t i = 0; i < rows.places.size(); ++i) {
            EXPECT_FALSE(rows.taken[i]) << "row " << i + 1;
            EXPECT_EQ(rows.places[i].landing.left, PairPlaceLeft(kind, w, 60)) << "row " << i + 1;
        }
        // The word joins its waiting partner on row 3 at once.
        EXPECT_EQ(rows.first, kind == PanelKind::Word ? 2 : 0);
    }
}

TEST(TypeAhead, FindsTheNextFreeWordBeginningWithTheLetters) {
    EXPECT_TRUE(StartsWithTyped("Don't", "DON'"));
    EXPECT_TRUE(StartsWithTyped("New York", "new y"));
    EXPECT_FALSE(StartsWithTyped("no", "now"));
    EXPECT_FALSE(StartsWithTyped("go", ""));
    // Code page 1251: Cyrillic capitals and small letters match, Yo included.
    EXPECT_TRUE(StartsWithTyped("\xC4\xEE\xEC", "\xE4\xCE"));
    EXPECT_TRUE(StartsWithTyped("\xA8\xEB\xEA\xE0", "\xB8"));

    const std::vector<std::string> words{"Go", "home", "go", "now", "hot"};
    const std::vector<bool> free{true, true, true, true, true};
    EXPECT_EQ(NextTypedMatch(words, free, -1, "g", false), 0);
    EXPECT_EQ(NextTypedMatch(words, free, 0, "g", false), 2);  // the next one after the focus
    EXPECT_EQ(NextTypedMatch(words, free, 2, "g", false), 0);  // round to the start
    EXPECT_EQ(NextTypedMatch(words, free, 1, "ho", true), 1);  // a second letter stays on it
    EXPECT_EQ(NextTypedMatch(words, free, 1, "hot", true), 4); // or goes on to a longer match
    EXPECT_EQ(NextTypedMatch(words, free, 1, "x", false), -1);
    const std::vector<bool> placed{false, true, true, false, true};
    EXPECT_EQ(NextTypedMatch(words, placed, 2, "go", false), 2); // "Go" is placed already
    EXPECT_EQ(NextTypedMatch(words, placed, 4, "n", false), -1);
}

} // namespace
} // namespace quental
