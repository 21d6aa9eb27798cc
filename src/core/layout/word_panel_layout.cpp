// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/word_panel_layout.h"

#include "platform/numbers.h"
#include "platform/random.h"

#include <algorithm>

namespace quental {

int PanelWidth(int baseFontSize, int captionWidth) {
    return baseFontSize + captionWidth;
}

int PanelHeight(int baseFontSize, int exerciseType) {
    return exerciseType == 8 ? Round(baseFontSize * 1.8) : Round(baseFontSize * 2.3);
}

int TextPanelHeight(int ascent, int descent, int frame) {
    return std::max(ascent, 0) + std::max(descent, 0) + 2 * std::max(frame, 0);
}

int WordPanelHeight(int baseFontSize, int exerciseType, int textPanelHeight) {
    return std::max(PanelHeight(baseFontSize, exerciseType), textPanelHeight);
}

Rect RandomPanelPlace(int windowWidth, int layoutY, int nestHeight, int panelWidth,
                      int panelHeight) {
    Rect place;
    place.width = panelWidth;
    place.height = panelHeight;
    const double w = windowWidth;
    place.left = Random(Round(w / 8 * 6 - panelWidth)) + Round(w / 8);
    // The whole panel stays in the band: its bottom at most at the band's bottom edge.
    place.top = layoutY + Random(nestHeight - panelHeight + 1);
    return place;
}

namespace {

// The upper row stands 5 pixels below the nest's top, the last row 4 pixels above its bottom.
constexpr int UpperRowGap = 5;
constexpr int LastRowGap = 4;

// A band with every starting place taken is searched this many times at random.
constexpr int RandomDraws = 64;

} // namespace

bool Covers(const Rect& a, const Rect& b) {
    return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

Rect FreePanelPlace(int windowWidth, int layoutY, int nestHeight, int panelWidth,
                    int panelHeight, const std::vector<Rect>& taken) {
    auto isFree = [&](const Rect& place) {
        return std::none_of(taken.begin(), taken.end(),
                            [&](const Rect& t) { return Covers(place, t); });
    };
    Rect place;
    for (int draw = 0; draw < RandomDraws; ++draw) {
        place = RandomPanelPlace(windowWidth, layoutY, nestHeight, panelWidth, panelHeight);
        if (isFree(place)) {
            return place;
        }
    }
    // A free place, moved up and left as far as it goes, lies against the band's edges or
    // against taken places: those places are tried in turn.
    const double w = windowWidth;
    const int leftMin = Round(w / 8);
    const int leftMax = leftMin + std::max(0, Round(w / 8 * 6 - panelWidth) - 1);
    const int topMin = layoutY;
    const int topMax = layoutY + std::max(0, nestHeight - panelHeight);
    std::vector<int> lefts{leftMin};
    std::vector<int> tops{topMin};
    for (const Rect& t : taken) {
        lefts.push_back(t.Right());
        tops.push_back(t.Bottom());
    }
    std::vector<Rect> candidates;
    for (int top : tops) {
        for (int left : lefts) {
            if (left <= leftMax && top <= topMax && left >= leftMin && top >= topMin) {
                candidates.push_back({left, top, panelWidth, panelHeight});
            }
        }
    }
    const int n = static_cast<int>(candidates.size());
    const int start = Random(n);
    for (int k = 0; k < n; ++k) {
        const Rect& c = candidates[static_cast<std::size_t>((start + k) % n)];
        if (isFree(c)) {
            return c;
        }
    }
    return place;
}

std::vector<Rect> ShelfPlaces(int windowWidth, int layoutY, const std::vector<int>& widths,
                              int panelHeight) {
    const double w = windowWidth;
    const int bandLeft = Round(w / 8);
    const int bandWidth = std::max(1, Round(w / 8 * 6));
    // Widest first, each word on the first shelf with room for it.
    std::vector<std::size_t> byWidth(widths.size());
    for (std::size_t i = 0; i < byWidth.size(); ++i) {
        byWidth[i] = i;
    }
    std::stable_sort(byWidth.begin(), byWidth.end(),
                     [&](std::size_t a, std::size_t b) { return widths[a] > widths[b]; });
    std::vector<std::vector<std::size_t>> shelves;
    std::vector<int> used;
    for (const std::size_t i : byWidth) {
        std::size_t shelf = 0;
        while (shelf < shelves.size() &&
               used[shelf] + ShelfGap + widths[i] > bandWidth - ShelfGap) {
            ++shelf;
        }
        if (shelf == shelves.size()) {
            shelves.emplace_back();
            used.push_back(0);
        }
        shelves[shelf].push_back(i);
        used[shelf] += ShelfGap + widths[i];
    }
    std::vector<Rect> places(widths.size());
    for (std::size_t s = 0; s < shelves.size(); ++s) {
        std::vector<std::size_t>& words = shelves[s];
        for (std::size_t k = words.size(); k > 1; --k) {
            std::swap(words[k - 1], words[static_cast<std::size_t>(Random(static_cast<int>(k)))]);
        }
        int total = 0;
        for (const std::size_t i : words) {
            total += widths[i];
        }
        const int gap = std::max(0, (bandWidth - total) / static_cast<int>(words.size() + 1));
        int left = bandLeft + gap;
        const int top = layoutY + static_cast<int>(s) * (panelHeight + ShelfGap);
        for (const std::size_t i : words) {
            places[i] = {left, top, widths[i], panelHeight};
            left += widths[i] + gap;
        }
    }
    return places;
}

int ScatterBandHeight(int windowWidth, int bandHeight, const std::vector<int>& widths,
                      int panelHeight) {
    int bottom = 0;
    for (const Rect& r : ShelfPlaces(windowWidth, 0, widths, panelHeight)) {
        bottom = std::max(bottom, r.Bottom());
    }
    return std::max(bandHeight, bottom);
}

std::vector<Rect> ScatterPanels(int windowWidth, int layoutY, int bandHeight,
                                const std::vector<int>& widths, int panelHeight,
                                const std::vector<Rect>& taken) {
    constexpr int Rounds = 8;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<Rect> line;
        std::vector<Rect> all = taken;
        bool free = true;
        for (const int width : widths) {
            const Rect place =
                FreePanelPlace(windowWidth, layoutY, bandHeight, width, panelHeight, all);
            free = std::none_of(all.begin(), all.end(),
                                [&](const Rect& t) { return Covers(place, t); });
            if (!free) {
                break;
            }
            line.push_back(place);
            all.push_back(place);
        }
        if (free) {
            return line;
        }
    }
    // Shelves below whatever is taken in the band already.
    int top = layoutY;
    for (const Rect& t : taken) {
        if (t.Bottom() > top && t.top < layoutY + bandHeight) {
            top = t.Bottom() + ShelfGap;
        }
    }
    return ShelfPlaces(windowWidth, top, widths, panelHeight);
}

int NestHeight(int baseFontSize, int rows) {
    const int twoRows = Round(baseFontSize * 2.3 * 2.5);
    const int panelHeight = PanelHeight(baseFontSize, 5);
    const int step = twoRows - panelHeight - UpperRowGap - LastRowGap;
    return twoRows + std::max(0, rows - 2) * step;
}

int NestRowsNeeded(const std::vector<int>& panelWidths, int nestLeft, int nestWidth) {
    int rows = 1;
    int firstLeft = nestLeft + 5;
    int right = firstLeft;
    for (std::size_t i = 0; i < panelWidths.size(); ++i) {
        const int width = panelWidths[i];
        if (i > 0 && right + width >= nestLeft + nestWidth + 2) {
            ++rows;
            right = firstLeft + 10;
        }
        right += width;
    }
    return std::max(rows, 2);
}

int SnapToNest(int panelTop, int panelHeight, int nestTop, int nestHeight, int rows) {
    rows = std::max(rows, 2);
    const int step = (nestHeight - panelHeight - UpperRowGap - LastRowGap) / (rows - 1);
    for (int row = 0; row < rows - 1; ++row) {
        const int rowStart = nestTop + row * step;
        if (panelTop <= rowStart + Round(panelHeight / 3.0 * 2)) {
            return rowStart + UpperRowGap;
        }
    }
    return nestTop + nestHeight - panelHeight - LastRowGap;
}

bool RowTaken(int top, const std::vector<int>& otherSameKindTops) {
    return std::find(otherSameKindTops.begin(), otherSameKindTops.end(), top) !=
           otherSameKindTops.end();
}

int WordPairLeft(int windowWidth) {
    return Round(windowWidth / 2.0) + 2;
}

int PartnerPairLeft(int windowWidth, int panelWidth) {
    return Round(windowWidth / 2.0 - panelWidth) - 2;
}

int PairRowTop(int pairIndex, int windowHeight, int layoutY) {
    return Round(static_cast<double>(pairIndex + 1) * windowHeight / 23) + layoutY;
}

PairSnap SnapToPairRow(PanelKind kind, int left, int top, int width, int windowWidth,
                       int windowHeight, const std::vector<int>& otherSameKindTops) {
    PairSnap snap{top, false, left};
    const int band = Round(windowHeight / 23.0);
    const int half = Round(windowHeight / 46.0);
    // On a window lower than 12 pixels the bands have no height; the panel keeps its top
    // instead of the search standing still.
    if (band > 0) {
        for (int row = band; row - band < windowHeight; row += band) {
            if (row <= snap.top && snap.top < row + band) {
                snap.top = row + half;
            }
        }
    }
    if (RowTaken(snap.top, otherSameKindTops)) {
        return snap;
    }
    snap.pulledToCentre = true;
    snap.left =
        kind == PanelKind::Word ? WordPairLeft(windowWidth) : PartnerPairLeft(windowWidth, width);
    return snap;
}

std::vector<Rect> HintWordLayout(const std::vector<std::pair<int, int>>& panelSizes, Rect nest,
                                 int rows) {
    std::vector<Rect> places;
    places.reserve(panelSizes.size());
    for (const auto& [width, height] : panelSizes) {
        Rect p{0, 0, width, height};
        if (places.empty()) {
            p.top = SnapToNest(nest.top + 3, height, nest.top, nest.height, rows);
            p.left = nest.left + 5;
        } else {
            const Rect& before = places.back();
            p.top = before.top;
            p.left = before.Right();
            if (p.Right() >= nest.Right() + 2) {
                p.top = SnapToNest(p.top + height, height, nest.top, nest.height, rows);
                p.left = places.front().left + 10;
            }
        }
        places.push_back(p);
    }
    return places;
}

} // namespace quental
