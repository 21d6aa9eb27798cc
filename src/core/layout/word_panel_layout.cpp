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

namespace {

// The places taken, edge by edge: a crowded band has a panel drawn many times over and each
// draw compared with the places taken, whose right and bottom edges are then worked out once.
class TakenPlaces {
public:
    explicit TakenPlaces(const std::vector<Rect>& taken) {
        for (const Rect& t : taken) {
            Add(t);
        }
    }
    void Add(const Rect& t) {
        left_.push_back(t.left);
        right_.push_back(t.Right());
        top_.push_back(t.top);
        bottom_.push_back(t.Bottom());
    }
    // Whether the place covers none of them (as Covers tells).
    bool Free(const Rect& place) const {
        const int left = place.left;
        const int right = place.Right();
        const int top = place.top;
        const int bottom = place.Bottom();
        for (std::size_t i = 0; i < left_.size(); ++i) {
            if (left < right_[i] && left_[i] < right && top < bottom_[i] && top_[i] < bottom) {
                return false;
            }
        }
        return true;
    }
    // The right and bottom edges of the places, in the order they were taken.
    const std::vector<int>& Rights() const { return right_; }
    const std::vector<int>& Bottoms() const { return bottom_; }

private:
    std::vector<int> left_;
    std::vector<int> right_;
    std::vector<int> top_;
    std::vector<int> bottom_;
};

Rect FreePlace(int windowWidth, int layoutY, int nestHeight, int panelWidth, int panelHeight,
               const TakenPlaces& taken) {
    // The draws of RandomPanelPlace, its bounds worked out once.
    const double w = windowWidth;
    const int leftRange = Round(w / 8 * 6 - panelWidth);
    const int leftMin = Round(w / 8);
    const int topRange = nestHeight - panelHeight + 1;
    Rect place{0, 0, panelWidth, panelHeight};
    for (int draw = 0; draw < RandomDraws; ++draw) {
        place.left = Random(leftRange) + leftMin;
        place.top = layoutY + Random(topRange);
        if (taken.Free(place)) {
            return place;
        }
    }
    // A free place, moved up and left as far as it goes, lies against the band's edges or
    // against taken places: those places are tried in turn. A left and a top each either lie
    // in the band or not, so the places to try are every top in the band (from the band's top,
    // then below each taken place) with every left in it (from the band's left, then right of
    // each taken place), top by top.
    const int leftMax = leftMin + std::max(0, leftRange - 1);
    const int topMin = layoutY;
    const int topMax = layoutY + std::max(0, nestHeight - panelHeight);
    std::vector<int> lefts;
    std::vector<int> tops;
    const auto keep = [](std::vector<int>& kept, int v, int min, int max) {
        if (v >= min && v <= max) {
            kept.push_back(v);
        }
    };
    keep(lefts, leftMin, leftMin, leftMax);
    keep(tops, topMin, topMin, topMax);
    for (std::size_t i = 0; i < taken.Rights().size(); ++i) {
        keep(lefts, taken.Rights()[i], leftMin, leftMax);
        keep(tops, taken.Bottoms()[i], topMin, topMax);
    }
    const int perTop = static_cast<int>(lefts.size());
    const int n = static_cast<int>(tops.size()) * perTop;
    const int start = Random(n);
    for (int k = 0; k < n; ++k) {
        const int c = (start + k) % n;
        const Rect candidate{lefts[static_cast<std::size_t>(c % perTop)],
                             tops[static_cast<std::size_t>(c / perTop)], panelWidth, panelHeight};
        if (taken.Free(candidate)) {
            return candidate;
        }
    }
    return place;
}

} // namespace

Rect FreePanelPlace(int windowWidth, int layoutY, int nestHeight, int panelWidth, int panelHeight,
                    const std::vector<Rect>& taken) {
    return FreePlace(windowWidth, layoutY, nestHeight, panelWidth, panelHeight, TakenPlaces(taken));
}

namespace {

// The words (indexes of Widths) of each shelf across a band of BandWidth pixels: widest first,
// each word on the first shelf with room for it.
std::vector<std::vector<std::size_t>> Shelves(const std::vector<int>& widths, int bandWidth) {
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
    return shelves;
}

int ShelfBandWidth(int windowWidth) {
    return std::max(1, Round(windowWidth / 8.0 * 6));
}

} // namespace

std::vector<Rect> ShelfPlaces(int windowWidth, int layoutY, const std::vector<int>& widths,
                              int panelHeight) {
    const int bandLeft = Round(windowWidth / 8.0);
    const int bandWidth = ShelfBandWidth(windowWidth);
    std::vector<std::vector<std::size_t>> shelves = Shelves(widths, bandWidth);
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
        TakenPlaces all(taken);
        bool free = true;
        for (const int width : widths) {
            const Rect place = FreePlace(windowWidth, layoutY, bandHeight, width, panelHeight, all);
            free = all.Free(place);
            if (!free) {
                break;
            }
            line.push_back(place);
            all.Add(place);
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

namespace {

// The rows the hint fills with the words: each right after the one before it, a word whose
// right edge reaches the nest's right edge + 2 on the next row, 10 pixels further in than the
// first word (HintWordLayout).
int HintRows(const std::vector<int>& panelWidths, int nestLeft, int nestWidth) {
    int rows = 1;
    const int firstLeft = nestLeft + NestRowIndent;
    int right = firstLeft;
    for (std::size_t i = 0; i < panelWidths.size(); ++i) {
        const int width = panelWidths[i];
        if (i > 0 && right + width >= nestLeft + nestWidth + 2) {
            ++rows;
            right = firstLeft + 10;
        }
        right += width;
    }
    return rows;
}

// The rows the keys fill with the words put down in order: each KeyPlaceGap after the one
// before it, a word that would pass the nest's right edge on the next row (NestSlots).
int KeyRows(const std::vector<int>& panelWidths, int nestLeft, int nestWidth) {
    int rows = 1;
    const int rowStart = nestLeft + NestRowIndent;
    int right = rowStart; // the right edge of the last word on the row, or the row's start
    bool empty = true;
    for (const int width : panelWidths) {
        int left = empty ? rowStart : right + KeyPlaceGap;
        if (!empty && left + width > nestLeft + nestWidth) {
            ++rows;
            left = rowStart;
        }
        right = left + width;
        empty = false;
    }
    return rows;
}

} // namespace

int NestRowsNeeded(const std::vector<int>& panelWidths, int nestLeft, int nestWidth) {
    return std::max({HintRows(panelWidths, nestLeft, nestWidth),
                     KeyRows(panelWidths, nestLeft, nestWidth), 2});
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

int WordPairLeft(int windowWidth) {
    return Round(windowWidth / 2.0) + 2;
}

int PartnerPairLeft(int windowWidth, int panelWidth) {
    return Round(windowWidth / 2.0 - panelWidth) - 2;
}

int PairPlaceLeft(PanelKind kind, int windowWidth, int panelWidth) {
    return kind == PanelKind::Word ? WordPairLeft(windowWidth)
                                   : PartnerPairLeft(windowWidth, panelWidth);
}

bool AtPairPlace(PanelKind kind, Rect panel, int windowWidth) {
    return panel.left == PairPlaceLeft(kind, windowWidth, panel.width);
}

bool RowTaken(PanelKind kind, int top, int windowWidth, const std::vector<Rect>& sameKind) {
    return std::any_of(sameKind.begin(), sameKind.end(), [&](const Rect& r) {
        return r.top == top && AtPairPlace(kind, r, windowWidth);
    });
}

int PairRowForDrop(const PairRowPlan& rows, int top) {
    if (rows.count <= 0 || rows.pitch <= 0) {
        return 0;
    }
    const long from = static_cast<long>(top) - rows.firstTop + rows.pitch / 2;
    if (from < 0) {
        return 0;
    }
    return static_cast<int>(std::min<long>(from / rows.pitch + 1, rows.count));
}

std::vector<int> PairFontSizes(int baseFontSize) {
    std::vector<int> sizes{baseFontSize};
    for (const int size : {16, 12, 9}) {
        if (size < baseFontSize) {
            sizes.push_back(size);
        }
    }
    return sizes;
}

SynonymPlan PlanSynonyms(int windowWidth, int windowHeight, int layoutY, int pairCount,
                         int bandHeight, const std::vector<PairFont>& fonts) {
    SynonymPlan plan;
    if (fonts.empty()) {
        return plan;
    }
    const int pairs = std::max(pairCount, 0);
    const int bottom = windowHeight - PairRowsMargin;
    const int room = bottom - layoutY;
    // What font F needs: the height of its words' shelves and of a row for every pair.
    const auto shelvesOf = [&](const PairFont& f) {
        const int shelves =
            static_cast<int>(Shelves(f.widths, ShelfBandWidth(windowWidth)).size());
        return shelves > 0 ? shelves * (f.panelHeight + ShelfGap) - ShelfGap : 0;
    };
    const auto pitchOf = [](const PairFont& f) { return std::max(f.panelHeight, 1) + PairRowGap; };
    const auto rowsOf = [&](const PairFont& f) {
        return pairs > 0 ? pairs * pitchOf(f) - PairRowGap : 0;
    };
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const PairFont& f = fonts[i];
        const int shelves = shelvesOf(f);
        const int rows = rowsOf(f);
        if (shelves + PairRowsMargin + rows > room) {
            continue;
        }
        plan.font = static_cast<int>(i);
        plan.scatterHeight =
            std::max(shelves, std::min(bandHeight, room - PairRowsMargin - rows));
        plan.rows.pitch = pitchOf(f);
        plan.rows.firstTop = layoutY + plan.scatterHeight + PairRowsMargin;
        plan.rows.count =
            std::max(pairs, (bottom - plan.rows.firstTop + PairRowGap) / plan.rows.pitch);
        return plan;
    }
    // No font lets the words and the rows lie apart: the smallest, the rows at the bottom.
    const PairFont& f = fonts.back();
    plan.font = static_cast<int>(fonts.size()) - 1;
    plan.scatterHeight = shelvesOf(f);
    plan.rows.pitch = pitchOf(f);
    plan.rows.firstTop = std::max(layoutY, bottom - rowsOf(f));
    plan.rows.count = pairs;
    return plan;
}

PairSnap SnapToPairRow(PanelKind kind, Rect panel, int windowWidth, const PairRowPlan& rows,
                       const std::vector<Rect>& sameKind) {
    PairSnap snap{panel.top, false, panel.left};
    const int row = PairRowForDrop(rows, panel.top);
    if (row == 0) {
        return snap;
    }
    snap.top = rows.Top(row);
    if (RowTaken(kind, snap.top, windowWidth, sameKind)) {
        return snap;
    }
    snap.pulledToCentre = true;
    snap.left = PairPlaceLeft(kind, windowWidth, panel.width);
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
            p.left = nest.left + NestRowIndent;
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
