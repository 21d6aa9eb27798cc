/*
 * Computes word panel geometry from plain numbers, touching no widget. Sizes follow the base font
 * size. A new panel gets a random place in the window's middle three quarters. A dropped panel
 * snaps to the nest's top or bottom line, or to a row a 23rd of the window high, and is pulled
 * beside the centre line unless a panel of its kind holds that row. Hint words run left to right
 * inside the nest.
 */
#include "window/word_panel_layout.h"

#include "platform/numbers.h"
#include "platform/random.h"

#include <algorithm>

namespace quental {

int PanelWidth(int baseFontSize, int captionWidth) {
    return baseFontSize + captionWidth;
}

int PanelHeight(int baseFontSize, int exerciseType) {
    // Type 8 panels are lower: a base size of 16 gives 29 against 37.
    return exerciseType == 8 ? Round(baseFontSize * 1.8) : Round(baseFontSize * 2.3);
}

Rect RandomPanelPlace(int windowWidth, int layoutY, int nestHeight, int baseFontSize,
                      int panelWidth, int panelHeight) {
    Rect place;
    place.width = panelWidth;
    place.height = panelHeight;
    const double w = windowWidth;
    // At window width 1024 and panel width 100, left is 128 plus Random(668).
    place.left = Random(Round(w / 8 * 6 - panelWidth)) + Round(w / 8);
    place.top = layoutY + Random(nestHeight - baseFontSize);
    return place;
}

int SnapToNest(int panelTop, int panelHeight, int nestTop, int nestHeight) {
    // With nest top 100, nest height 80 and panel height 30, the middle is 120: a top of 115 snaps
    // to 105, and a top of 130 snaps to 146.
    const int middle = nestTop + Round(panelHeight / 3.0 * 2);
    if (panelTop <= middle) {
        return nestTop + 5;
    }
    return nestTop + nestHeight - panelHeight - 4;
}

bool RowTaken(int top, const std::vector<int>& otherSameKindTops) {
    return std::find(otherSameKindTops.begin(), otherSameKindTops.end(), top) !=
           otherSameKindTops.end();
}

int SlovoPairLeft(int windowWidth) {
    return Round(windowWidth / 2.0) + 2;
}

int WordoPairLeft(int windowWidth, int panelWidth) {
    return Round(windowWidth / 2.0 - panelWidth) - 2;
}

int PairRowTop(int pairIndex, int windowHeight, int layoutY) {
    return Round(static_cast<double>(pairIndex + 1) * windowHeight / 23) + layoutY;
}

PairSnap SnapToPairRow(PanelKind kind, int left, int top, int width, int windowWidth,
                       int windowHeight, const std::vector<int>& otherSameKindTops) {
    PairSnap snap{top, false, left};
    // At height 690 the band is 30 and the half is 15, so a top of 95 lies in band 90..119 and
    // becomes 105. A top under 30 is left as it is.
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
    // If the row is held by a panel of the same kind, the panel keeps its own left. At window
    // width 1024, a Slovo panel starts at 514 and a 100-wide other panel starts at 410.
    if (RowTaken(snap.top, otherSameKindTops)) {
        return snap;
    }
    snap.pulledToCentre = true;
    snap.left =
        kind == PanelKind::Slovo ? SlovoPairLeft(windowWidth) : WordoPairLeft(windowWidth, width);
    return snap;
}

std::vector<Rect> HintWordLayout(const std::vector<std::pair<int, int>>& panelSizes, Rect nest) {
    std::vector<Rect> places;
    places.reserve(panelSizes.size());
    for (const auto& [width, height] : panelSizes) {
        Rect p{0, 0, width, height};
        if (places.empty()) {
            p.top = SnapToNest(nest.top + 3, height, nest.top, nest.height);
            p.left = nest.left + 5;
        } else {
            const Rect& before = places.back();
            p.top = before.top;
            p.left = before.Right();
            // A panel reaching past the nest's right edge is snapped in the nest from one panel
            // height lower, and starts 10 px right of the first panel.
            if (p.Right() >= nest.Right() + 2) {
                p.top = SnapToNest(p.top + height, height, nest.top, nest.height);
                p.left = places.front().left + 10;
            }
        }
        places.push_back(p);
    }
    return places;
}

} // namespace quental
