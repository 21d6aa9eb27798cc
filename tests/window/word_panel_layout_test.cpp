// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/word_panel_layout.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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

// H = 690 gives row bands of Round(690 / 23) = 30 pixels and a half band of 15.
TEST(SnapToPairRow, TheFirstPanelInABandIsPulledToTheCentreLine) {
    const PairSnap word = SnapToPairRow(PanelKind::Word, 120, 100, 80, 1000, 690, {});
    EXPECT_EQ(word.top, 105);
    EXPECT_TRUE(word.pulledToCentre);
    EXPECT_EQ(word.left, 502);

    const PairSnap partner = SnapToPairRow(PanelKind::Partner, 700, 119, 80, 1000, 690, {});
    EXPECT_EQ(partner.top, 105);
    EXPECT_EQ(partner.left, 418);
    EXPECT_EQ(partner.left + 80, 498); // ends 2 pixels left of the centre line
}

TEST(SnapToPairRow, ASecondPanelOfTheSameKindInTheBandKeepsItsDropLeft) {
    const PairSnap second = SnapToPairRow(PanelKind::Word, 300, 90, 80, 1000, 690, {60, 105});
    EXPECT_EQ(second.top, 105);
    EXPECT_FALSE(second.pulledToCentre);
    EXPECT_EQ(second.left, 300);
}

TEST(SnapToPairRow, BandsAndTheCentreLineOnAnOddWindow) {
    struct Case {
        PanelKind kind;
        int top;
        int expectedTop;
        int expectedLeft;
    };
    // W = 1001: the centre is 500.5; Round halves to the even neighbour.
    const Case cases[] = {
        {PanelKind::Word, 10, 10, 502},   // topmost band keeps its top
        {PanelKind::Word, 29, 29, 502},   // last pixel of the topmost band
        {PanelKind::Word, 30, 45, 502},   // first pixel of the first band
        {PanelKind::Partner, 689, 675, 418}, // Round(500.5 - 80) = 420, minus 2
        {PanelKind::Partner, 700, 705, 418}, // the band that starts at H still counts
        {PanelKind::Partner, 720, 720, 418}, // beyond the last band: keeps its top
    };
    for (const auto& c : cases) {
        const PairSnap s = SnapToPairRow(c.kind, 5, c.top, 80, 1001, 690, {});
        EXPECT_EQ(s.top, c.expectedTop) << "top " << c.top;
        EXPECT_EQ(s.left, c.expectedLeft) << "top " << c.top;
    }
}

TEST(SnapToPairRow, AWindowTooLowForBandsLeavesTheTopAlone) {
    const PairSnap s = SnapToPairRow(PanelKind::Word, 5, 7, 80, 1000, 10, {});
    EXPECT_EQ(s.top, 7);
    EXPECT_EQ(s.left, 502);
}

TEST(PairPlaces, HintRowsAndCentreLeftsMatchWhatTheDropProduces) {
    EXPECT_EQ(PairRowTop(1, 690, 100), 160);
    EXPECT_EQ(PairRowTop(3, 700, 100), 222); // Round(121.7) + 100
    EXPECT_EQ(WordPairLeft(1000), 502);
    EXPECT_EQ(PartnerPairLeft(1001, 81), 418); // Round(419.5) = 420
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
