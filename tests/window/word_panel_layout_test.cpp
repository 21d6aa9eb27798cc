// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/word_panel_layout.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quental {
namespace {

TEST(PanelSize, WidthAddsTheFontSizeAndHeightDependsOnTheType) {
    EXPECT_EQ(PanelWidth(12, 40), 52);
    struct Case {
        int base;
        int type;
        int expected;
    };
    const Case cases[] = {{10, 5, 23}, {10, 8, 18}, {12, 5, 28}, {12, 8, 22}};
    for (const auto& c : cases) {
        EXPECT_EQ(PanelHeight(c.base, c.type), c.expected) << c.base << " type " << c.type;
    }
}

TEST(RandomPanelPlace, StartsBetweenAnEighthAndSevenEighthsInTheBandAboveTheNest) {
    std::vector<int> ranges;
    test::PinnedRandom pinned([&](int n) {
        ranges.push_back(n);
        return n - 1; // the farthest place the generator can give
    });
    const Rect p = RandomPanelPlace(1000, 150, 60, 100, 23);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], 650); // Round(1000 / 8 x 6 - 100)
    EXPECT_EQ(ranges[1], 38);  // nest height - panel height + 1
    EXPECT_EQ(p.left, 649 + 125);
    EXPECT_EQ(p.Right(), 874); // the farthest right edge stays just short of 7/8 of W
    EXPECT_EQ(p.top, 150 + 37);
    EXPECT_EQ(p.Bottom(), 150 + 60); // the lowest panel ends on the nest's top edge
    EXPECT_EQ(p.width, 100);
    EXPECT_EQ(p.height, 23);
}

TEST(RandomPanelPlace, APanelWiderThanTheRangeStartsAtAnEighth) {
    test::PinnedRandom pinned([](int n) { return n - 1; });
    const Rect p = RandomPanelPlace(400, 80, 8, 500, 23);
    EXPECT_EQ(p.left, 50);
    EXPECT_EQ(p.top, 80);
}

// Every draw falls on the first panel's place: the panels still find free places of the band,
// each against the band's edge or another panel, until the band is full.
TEST(FreePanelPlace, ATakenPlaceIsLeftForAFreeOneInTheSameBand) {
    const test::PinnedRandom alwaysTheStart([](int) { return 0; });
    std::vector<Rect> taken;
    // Band: lefts 100..599, tops 50..80 (the panels wholly within 50..110); panels 100 x 30.
    for (int i = 0; i < 10; ++i) {
        const Rect p = FreePanelPlace(800, 50, 60, 100, 30, taken);
        EXPECT_GE(p.left, 100);
        EXPECT_LE(p.Right(), 700);
        EXPECT_GE(p.top, 50);
        EXPECT_LE(p.Bottom(), 110);
        for (const Rect& t : taken) {
            EXPECT_FALSE(Covers(p, t)) << "panel " << i;
        }
        taken.push_back(p);
    }
    // Two rows of five fill the band; the next place has to cover one.
    const Rect extra = FreePanelPlace(800, 50, 60, 100, 30, taken);
    EXPECT_TRUE(std::any_of(taken.begin(), taken.end(),
                            [&](const Rect& t) { return Covers(extra, t); }));
}

// A line of words always starts free and wholly in its band, however crowded: the band grows
// to the words' shelves, and when random places keep meeting each other the words are shelved.
TEST(ScatterPanels, EveryWordStartsFreeAndWhollyInsideTheBand) {
    const int h = 28;
    std::vector<int> forty;
    for (int i = 0; i < 40; ++i) {
        forty.push_back(40 + (i * 37) % 90);
    }
    const std::vector<int> twelveLong(12, 190);
    struct Case {
        const char* what;
        int windowWidth;
        const std::vector<int>& widths;
        bool pinned; // every draw at the band's far corner
    };
    const Case cases[] = {
        {"40 words at 800", 800, forty, false},
        {"40 words at 1366", 1366, forty, false},
        {"12 long words at 800", 800, twelveLong, false},
        {"12 long words at 1920, every draw on one place", 1920, twelveLong, true},
        {"40 words at 800, every draw on one place", 800, forty, true},
    };
    for (const Case& c : cases) {
        const int nest = NestHeight(12, 2);
        const int band = ScatterBandHeight(c.windowWidth, nest, c.widths, h);
        EXPECT_GE(band, nest) << c.what;
        for (int run = 0; run < 20; ++run) {
            std::optional<test::PinnedRandom> pinned;
            if (c.pinned) {
                pinned.emplace([](int n) { return n - 1; });
            }
            const std::vector<Rect> places =
                ScatterPanels(c.windowWidth, 100, band, c.widths, h, {});
            ASSERT_EQ(places.size(), c.widths.size()) << c.what;
            for (std::size_t i = 0; i < places.size(); ++i) {
                EXPECT_EQ(places[i].width, c.widths[i]) << c.what;
                EXPECT_GE(places[i].top, 100) << c.what;
                EXPECT_LE(places[i].Bottom(), 100 + band) << c.what << ": across the nest's edge";
                EXPECT_GE(places[i].left, c.windowWidth / 8) << c.what;
                EXPECT_LE(places[i].Right(), c.windowWidth / 8 * 7 + 1) << c.what;
                for (std::size_t j = 0; j < i; ++j) {
                    EXPECT_FALSE(Covers(places[i], places[j])) << c.what << ": " << j << ", " << i;
                }
            }
        }
    }
    // Words that fit the nest's band keep it.
    EXPECT_EQ(ScatterBandHeight(1366, 69, {60, 80, 50}, h), 69);
}

TEST(Nest, ASentenceGetsTheRowsTheHintFillsAndPanelsSnapToThem) {
    // Base 10: panels 23 high, two rows 58 high (rows at +5 and +31), each further row 26 lower.
    EXPECT_EQ(NestHeight(10, 2), 58);
    EXPECT_EQ(NestHeight(10, 4), 110);
    EXPECT_EQ(NestRowsNeeded({100, 100}, 0, 300), 2);
    EXPECT_EQ(NestRowsNeeded({100, 100, 100, 100, 100, 100, 100}, 0, 300), 4);
    const int top = 200;
    struct Case {
        int panelTop;
        int row;
    } const cases[] = {{190, 0}, {200 + 15, 0}, {200 + 16, 1}, {200 + 26 + 15, 1},
                       {200 + 26 + 16, 2}, {200 + 52 + 16, 3}, {400, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(SnapToNest(c.panelTop, 23, top, 110, 4), top + 5 + 26 * c.row) << c.panelTop;
    }
    // The hint of seven words fills the four rows in order.
    const std::vector<Rect> hint = HintWordLayout(
        std::vector<std::pair<int, int>>(7, {100, 23}), Rect{0, top, 300, 110}, 4);
    const int rows[] = {0, 0, 1, 1, 2, 2, 3};
    for (std::size_t i = 0; i < hint.size(); ++i) {
        EXPECT_EQ(hint[i].top, top + 5 + 26 * rows[i]) << i;
    }
}

TEST(SnapToNest, TwoThirdsOfThePanelHeightBelowTheNestTopIsTheLastUpperPlace) {
    const int nestTop = 300;
    const int nestHeight = 72;
    struct Case {
        int top;
        int height;
        int expected;
    };
    const Case cases[] = {
        {250, 28, 305},      // far above the nest: upper row
        {300 + 19, 28, 305}, // Round(28 / 3 x 2) = 19: still upper
        {300 + 20, 28, 340}, // one pixel lower: lower row, 4 pixels above the nest's bottom
        {300 + 15, 23, 305}, // Round(23 / 3 x 2) = 15
        {300 + 16, 23, 345}, {500, 23, 345}, // far below the nest: lower row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SnapToNest(c.top, c.height, nestTop, nestHeight), c.expected)
            << "top " << c.top << " height " << c.height;
    }
}

// Ten rows from 200 down, one every 25 pixels; W = 1001, so the centre is 500.5 (Round halves to
// the even neighbour).
TEST(SnapToPairRow, ADropGoesToTheNearestRowAndAgainstTheCentreLine) {
    const PairRowPlan rows{200, 25, 10};
    struct Case {
        const char* what;
        PanelKind kind;
        int top;
        int expectedTop;
        bool pulled;
    };
    const Case cases[] = {
        {"far above the rows: stays among the scattered words", PanelKind::Word, 100, 100, false},
        {"more than half a pitch above the first row", PanelKind::Word, 187, 187, false},
        {"half a pitch above the first row", PanelKind::Word, 188, 200, true},
        {"on the first row", PanelKind::Partner, 200, 200, true},
        {"less than half a pitch below it", PanelKind::Word, 212, 200, true},
        {"half a pitch below it: the second row", PanelKind::Partner, 213, 225, true},
        {"below the last row: the last row", PanelKind::Word, 900, 425, true},
    };
    for (const Case& c : cases) {
        const PairSnap s = SnapToPairRow(c.kind, {5, c.top, 80, 20}, 1001, rows, {});
        EXPECT_EQ(s.top, c.expectedTop) << c.what;
        EXPECT_EQ(s.pulledToCentre, c.pulled) << c.what;
        const int left = c.kind == PanelKind::Word ? 502 : 418; // Round(500.5 - 80) - 2
        EXPECT_EQ(s.left, c.pulled ? left : 5) << c.what;
    }
    // Without rows every drop stays where it was made.
    EXPECT_EQ(SnapToPairRow(PanelKind::Word, {5, 300, 80, 20}, 1001, {}, {}).top, 300);
}

TEST(SnapToPairRow, ARowIsTakenOnlyByAWordOfTheSameKindAtThePairingPlace) {
    const PairRowPlan rows{200, 25, 10};
    const int w = 1000;
    struct Case {
        const char* what;
        PanelKind kind;
        std::vector<Rect> sameKind;
        bool pulled;
    };
    const Case cases[] = {
        {"a free row", PanelKind::Word, {}, true},
        {"a word at the pairing place", PanelKind::Word, {{WordPairLeft(w), 225, 60, 20}}, false},
        {"a partner at its pairing place", PanelKind::Partner,
         {{PartnerPairLeft(w, 60), 225, 60, 20}}, false},
        {"a word lying elsewhere on the row", PanelKind::Word, {{130, 225, 60, 20}}, true},
        {"a word at the pairing place of another row", PanelKind::Word,
         {{WordPairLeft(w), 250, 60, 20}}, true},
        {"a word of the kind at the other kind's place", PanelKind::Partner,
         {{WordPairLeft(w), 225, 60, 20}}, true},
    };
    for (const Case& c : cases) {
        const PairSnap s = SnapToPairRow(c.kind, {300, 230, 80, 20}, w, rows, c.sameKind);
        EXPECT_EQ(s.top, 225) << c.what;
        EXPECT_EQ(s.pulledToCentre, c.pulled) << c.what;
        EXPECT_EQ(s.left, c.pulled ? PairPlaceLeft(c.kind, w, 80) : 300) << c.what;
        EXPECT_EQ(RowTaken(c.kind, 225, w, c.sameKind), !c.pulled) << c.what;
    }
}

TEST(PairPlaces, CentreLeftsRoundHalvesToEven) {
    EXPECT_EQ(WordPairLeft(1000), 502);
    EXPECT_EQ(PartnerPairLeft(1001, 81), 418); // Round(419.5) = 420
    EXPECT_EQ(PairRowPlan({150, 24, 20}).Top(1), 150);
    EXPECT_EQ(PairRowPlan({150, 24, 20}).Top(20), 606);
}

TEST(PairFontSizes, TheWindowsSizeThenEachSmallerOneOfTheProgram) {
    EXPECT_EQ(PairFontSizes(20), (std::vector<int>{20, 16, 12, 9}));
    EXPECT_EQ(PairFontSizes(16), (std::vector<int>{16, 12, 9}));
    EXPECT_EQ(PairFontSizes(14), (std::vector<int>{14, 12, 9}));
    EXPECT_EQ(PairFontSizes(12), (std::vector<int>{12, 9}));
    EXPECT_EQ(PairFontSizes(9), (std::vector<int>{9}));
}

// Fonts of Count words, each Width pixels wide in font 0 and three quarters of that in font 1.
std::vector<PairFont> TwoFonts(int count, int width) {
    return {{12, 23, std::vector<int>(static_cast<std::size_t>(count), width)},
            {9, 20, std::vector<int>(static_cast<std::size_t>(count), width * 3 / 4)}};
}

TEST(PlanSynonyms, TheLargestFontThatKeepsTheWordsAboveARowForEveryPair) {
    struct Case {
        const char* what;
        int windowWidth, windowHeight, layoutY, pairs;
        std::vector<PairFont> fonts;
        int font, scatterHeight, firstTop, pitch, count;
    };
    const Case cases[] = {
        // 5 pairs: one shelf of words; the band keeps its 300 pixels, the rows below it run
        // down to 4 pixels above the bottom: (1076 - 416 + 1) / 37 = 17 of them.
        {"a few pairs on a large window", 1920, 1080, 112, 5,
         {{20, 36, std::vector<int>(10, 100)}}, 0, 300, 416, 37, 17},
        // 20 pairs at 800 x 600: in font 12 five shelves (131 px) and 20 rows of 24 (479 px)
        // need 614 of the 530 pixels; in font 9 four shelves (92 px) and rows of 21 (419 px)
        // fit, and the band takes what the rows leave: 530 - 4 - 419 = 107.
        {"20 pairs on 800 x 600", 800, 600, 66, 20, TwoFonts(40, 60), 1, 107, 177, 21, 20},
        // Half of them: font 12 fits, and the band gives the rows what they need:
        // 530 - 4 - (10 x 24 - 1) = 287 of its 300 pixels.
        {"the same words, 10 pairs", 800, 600, 66, 10, TwoFonts(20, 60), 0, 287, 357, 24, 10},
        // Words so wide that even font 9 needs ten shelves (236 px): the rows stand at the
        // bottom, over the lower shelves.
        {"no font keeps them apart", 800, 600, 66, 20, TwoFonts(40, 160), 1, 236, 177, 21, 20},
        // A window too low for the rows: they begin at LayoutY and run past its bottom.
        {"a window too low", 800, 200, 66, 20, TwoFonts(40, 60), 1, 92, 66, 21, 20},
        {"no pairs", 800, 600, 66, 0, TwoFonts(0, 60), 0, 300, 370, 24, 9},
    };
    for (const Case& c : cases) {
        const SynonymPlan plan =
            PlanSynonyms(c.windowWidth, c.windowHeight, c.layoutY, c.pairs, 300, c.fonts);
        EXPECT_EQ(plan.font, c.font) << c.what;
        EXPECT_EQ(plan.scatterHeight, c.scatterHeight) << c.what;
        EXPECT_EQ(plan.rows.firstTop, c.firstTop) << c.what;
        EXPECT_EQ(plan.rows.pitch, c.pitch) << c.what;
        EXPECT_EQ(plan.rows.count, c.count) << c.what;
    }
}

TEST(PlanSynonyms, EveryPairHasARowAWordHighInsideTheWindowAndNoRowCrossesTheWords) {
    // From one pair to the twenty the format allows, words of every width the shelves take, on
    // the windows of the common screens; the fonts as a 20-point window tries them.
    const std::vector<std::pair<int, int>> windows{{800, 600}, {1024, 768}, {1366, 768},
                                                   {1920, 1080}};
    for (const auto& [w, h] : windows) {
        for (int pairs = 1; pairs <= 20; ++pairs) {
            for (const int width : {40, 90, 160}) {
                std::vector<PairFont> fonts;
                for (const auto& [size, height] :
                     std::vector<std::pair<int, int>>{{20, 36}, {16, 29}, {12, 23}, {9, 20}}) {
                    fonts.push_back({size, height,
                                     std::vector<int>(static_cast<std::size_t>(2 * pairs),
                                                      width * size / 12)});
                }
                const SynonymPlan plan = PlanSynonyms(w, h, 90, pairs, 300, fonts);
                const PairFont& f = fonts[static_cast<std::size_t>(plan.font)];
                const std::string where = std::to_string(w) + "x" + std::to_string(h) + ", " +
                                          std::to_string(pairs) + " pairs of " +
                                          std::to_string(width) + " px";
                ASSERT_GE(plan.rows.count, pairs) << where;
                EXPECT_GE(plan.rows.pitch, f.panelHeight + PairRowGap) << where;
                EXPECT_LE(plan.rows.Top(plan.rows.count) + f.panelHeight, h - PairRowsMargin)
                    << where;
                EXPECT_GE(plan.rows.firstTop, 90) << where;
                EXPECT_GE(plan.scatterHeight, ScatterBandHeight(w, 0, f.widths, f.panelHeight))
                    << where;
                // Apart whenever some font allows it; and the largest such font is taken.
                const bool apart = 90 + plan.scatterHeight < plan.rows.firstTop;
                EXPECT_TRUE(apart || plan.font + 1 == static_cast<int>(fonts.size())) << where;
                for (int k = 0; apart && k < plan.font; ++k) {
                    const PairFont& larger = fonts[static_cast<std::size_t>(k)];
                    EXPECT_GT(ScatterBandHeight(w, 0, larger.widths, larger.panelHeight) +
                                  PairRowsMargin + pairs * (larger.panelHeight + PairRowGap) -
                                  PairRowGap,
                              h - PairRowsMargin - 90)
                        << where << ": font " << larger.fontSize << " would fit";
                }
            }
        }
    }
}

TEST(HintWordLayout, WrapsToTheLowerRowTenPixelsRightOfTheFirstWord) {
    const Rect nest{60, 200, 400, 72}; // right edge 460
    struct Case {
        std::vector<std::pair<int, int>> sizes;
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        // Third word ends at 461 (right edge + 1): stays; fourth reaches 462: wraps.
        {{{100, 28}, {200, 28}, {96, 28}, {1, 28}, {50, 28}},
         {{65, 205, 100, 28},
          {165, 205, 200, 28},
          {365, 205, 96, 28},
          {75, 240, 1, 28},
          {76, 240, 50, 28}}},
        // A sentence longer than two nest widths runs on over the lower row's start again.
        {{{300, 28}, {300, 28}, {300, 28}, {300, 28}},
         {{65, 205, 300, 28}, {75, 240, 300, 28}, {75, 240, 300, 28}, {75, 240, 300, 28}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HintWordLayout(c.sizes, nest), c.expected);
    }
}

} // namespace
} // namespace quental
