// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Working the word panels with the keyboard: the order in which Tab visits them, the places a
// held word can be put down (the slots of the nest's rows, the pair rows beside the centre
// line), and the search for a word by its first letters. Pure arithmetic over rectangles and
// byte texts; every place is reached through the same snapping as a mouse drop.
#include "layout/geometry.h"
#include "layout/word_panel_layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace quental {

// The indexes of Places in reading order: lines from top to bottom, each from left to right.
// A place belongs to the line of the place above it when its top lies less than half its
// height below that line's first top.
std::vector<int> ReadingOrder(const std::vector<Rect>& places);

// A place a held word can go to: where the drop is made (as a mouse press there would be) and
// where the word lands after snapping.
struct KeyPlace {
    int dropLeft = 0;
    int dropTop = 0;
    Rect landing;
};

// A row of the nest for a panel of a given height: its top, and a top from which a drop lands
// on it.
struct NestRow {
    int top = 0;
    int dropTop = 0;
};

// The nest's rows (Rows of them, as the nest was laid out) for a panel of that height, from top
// to bottom, found through SnapToNest.
std::vector<NestRow> NestRows(int panelHeight, Rect nest, int rows = 2);

// True when a panel stands in the nest as the word-order check sees it (its top within the
// nest's height) and its left edge lies inside the nest.
bool InNest(Rect panel, Rect nest);

// Word order: for each row of the nest the slot after the words already on it (Others: the
// other panels of the sentence), KeyPlaceGap after the last of them. The first word of a row
// starts NestRowIndent pixels inside the nest; a row whose slot would start at or beyond the
// nest's right edge offers no place. Row holds, for every place, its row number from 1.
struct NestPlaces {
    std::vector<KeyPlace> places;
    std::vector<int> row;
    // Where a learner filling the nest goes on: the slot after the last word of the row being
    // filled (the lowest row holding a word), or of the first row below it where the word fits
    // wholly; else the first place where it fits wholly; else the first place.
    int first = 0;
};
NestPlaces NestSlots(Rect held, const std::vector<Rect>& others, Rect nest, int rows = 2);

// Synonyms: the pair rows of Rows, for a panel of Kind (SameKind: the other panels of that
// kind; OtherKind: the panels of the other line). On a free row the word lands against the
// centre line; on a row taken (another word of its kind at the pairing place) it is put down
// beside the words of its kind already there and keeps that left, as a mouse drop on a taken
// row does.
struct PairRows {
    std::vector<KeyPlace> places;
    std::vector<bool> taken;
    // The first free row where a word of the other line waits at the centre line for its
    // partner, else the first free row, else the first row.
    int first = 0;
};
PairRows PairRowSlots(PanelKind kind, Rect held, const std::vector<Rect>& sameKind,
                      const std::vector<Rect>& otherKind, int windowWidth,
                      const PairRowPlan& rows);

// The row number (from 1) of a synonym panel standing against the centre line on one of the
// pair rows, or 0.
int PairRowOf(PanelKind kind, Rect panel, int windowWidth, const PairRowPlan& rows);

// True when Caption begins with Typed, Latin and Cyrillic letters (code page 1251) compared in
// any case.
bool StartsWithTyped(std::string_view caption, std::string_view typed);

// Type-ahead: among Captions (in the order the learner meets them) with Free telling which may
// be chosen, the index of the next one beginning with Typed, searched from Current + 1 on
// (from Current itself when Again) round to the start; -1 when none matches.
int NextTypedMatch(const std::vector<std::string>& captions, const std::vector<bool>& free,
                   int current, std::string_view typed, bool again);

} // namespace quental
