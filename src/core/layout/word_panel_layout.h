// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where word panels go: their size, their random starting place, the two rows of the nest,
// the pair rows on both sides of the centre line, and the word-order hint in the nest.
// Pure arithmetic over window sizes, measured text sizes and positions.
#include "layout/geometry.h"

#include <utility>
#include <vector>

namespace quental {

// The two kinds of word panel: "wordPanel" (a first line) and "partnerPanel" (a second line).
enum class PanelKind { Word, Partner };

// BaseFontSize + the width of the caption.
int PanelWidth(int baseFontSize, int captionWidth);

// Round(BaseFontSize x 2.3); Round(BaseFontSize x 1.8) for the synonym type (8).
int PanelHeight(int baseFontSize, int exerciseType);

// The least height of a panel that shows one line of text whole: the font's ascent and
// descent, and a frame of Frame pixels above and below.
int TextPanelHeight(int ascent, int descent, int frame);

// A word panel's height: PanelHeight, or the least that shows its caption whole when the font
// needs more.
int WordPanelHeight(int baseFontSize, int exerciseType, int textPanelHeight);

// A random starting place: left between W/8 and the point where the right edge reaches 7/8 of W,
// the whole panel in the band of nestHeight pixels from layoutY (the band just above the nest
// in type 5), so no word starts across the nest's edge; a band lower than the panel gives
// layoutY. Draws the left first, then the top, with Random(); seeding is the caller's.
Rect RandomPanelPlace(int windowWidth, int layoutY, int nestHeight, int panelWidth,
                      int panelHeight);

// Whether two places share any pixel (touching edges do not).
bool Covers(const Rect& a, const Rect& b);

// A starting place in the same band as RandomPanelPlace that covers none of the places already
// taken: places are drawn at random until one is free; should many draws all meet a taken
// place, the free places that lie against the band's edges or against taken places are tried,
// from a random one of them on. Only a band with no free place left gives a covering place.
Rect FreePanelPlace(int windowWidth, int layoutY, int nestHeight, int panelWidth,
                    int panelHeight, const std::vector<Rect>& taken);

// The words of one line laid out in shelves across the band from W/8 to 7/8 of W, from
// layoutY down: the widest word first, each on the first shelf with room for it (a word wider
// than the band has a shelf of its own), the words of a shelf in random order with equal gaps
// between them and at its ends, one shelf every panel height + ShelfGap. Places are given in
// the order of Widths.
inline constexpr int ShelfGap = 4;
std::vector<Rect> ShelfPlaces(int windowWidth, int layoutY, const std::vector<int>& widths,
                              int panelHeight);

// The height of the band the words of one line are scattered over: BandHeight, or the height
// their shelves need when that is more, so that every word can start free.
int ScatterBandHeight(int windowWidth, int bandHeight, const std::vector<int>& widths,
                      int panelHeight);

// The starting places of a line's words (Widths, in their order) in the band of BandHeight
// pixels from layoutY, none covering another or a place already Taken: each drawn by
// FreePanelPlace; when a draw has to cover, the line is drawn again, a few times; then the
// words are laid out in shelves (ShelfPlaces) in the part of the band below the taken
// places. Only a band too low for its shelves leaves words covering one another.
std::vector<Rect> ScatterPanels(int windowWidth, int layoutY, int bandHeight,
                                const std::vector<int>& widths, int panelHeight,
                                const std::vector<Rect>& taken);

// ---- The nest of the word-order exercise ----
// Two rows when the words fit: the upper row at the nest's top + 5, the lower row 4 pixels
// above its bottom, the nest Round(BaseFontSize x 2.3 x 2.5) high. A longer sentence gets
// further rows, each as far below the one before as the lower row is below the upper one.

// The first word of a row starts this far inside the nest's left edge.
inline constexpr int NestRowIndent = 5;
// Gap the keys leave between a word they put down and the word before it.
inline constexpr int KeyPlaceGap = 4;

// The height of a nest of the given rows (at least 2).
int NestHeight(int baseFontSize, int rows);

// The rows a sentence needs in a nest of the given left and width, the panel widths in
// sentence order: as many as the hint fills (HintWordLayout), or as the keys fill when they
// put the words down in order (each KeyPlaceGap after the one before it on its row, a word
// that would pass the nest's right edge at the start of the next row, NestRowIndent inside
// the nest), whichever is more; at least 2. Words put side by side with less room between
// them than either need no more rows.
int NestRowsNeeded(const std::vector<int>& panelWidths, int nestLeft, int nestWidth);

// The top a panel takes in the nest: the upper row (nest top + 5) when its top is at most two
// thirds of its height below the nest's top, otherwise the row below, by the same rule from
// that row on, and the last row (4 pixels above the nest's bottom) below them all.
int SnapToNest(int panelTop, int panelHeight, int nestTop, int nestHeight, int rows = 2);

// ---- The pair rows of the synonym exercise ----
// The words of both lines are scattered over a band from LayoutY; below it the pair rows
// stand one under the other, each a word panel high with PairRowGap pixels between them, at
// least one row for every pair. A pair stands on a row on both sides of the centre line: the
// word of the first line starting 2 pixels right of it, its partner ending 2 pixels left of it.

// Pixels between two pair rows; between the scatter band and the first row, and below the
// last row at the window's bottom.
inline constexpr int PairRowGap = 1;
inline constexpr int PairRowsMargin = 4;

// The pair rows: Count rows, the first at FirstTop, one every Pitch pixels.
struct PairRowPlan {
    int firstTop = 0;
    int pitch = 0;
    int count = 0;
    // Top of row Row (from 1).
    int Top(int row) const { return firstTop + (row - 1) * pitch; }
};

// The row (from 1) a synonym panel dropped with its top at Top goes to: the row whose top is
// nearest, the last row for a top below them all; 0 for a top more than half a pitch above
// the first row (the panel stays where it was dropped, among the scattered words).
int PairRowForDrop(const PairRowPlan& rows, int top);

// A font the synonym words can be shown in: its size in points, the height of a word panel in
// it, and the widths of the words of both lines in it.
struct PairFont {
    int fontSize = 0;
    int panelHeight = 0;
    std::vector<int> widths;
};

// The font sizes the synonym words are tried in, the largest first: the window's own, then
// each of the program's smaller sizes (16, 12, 9).
std::vector<int> PairFontSizes(int baseFontSize);

// The synonym screen: the font of the words (an index of the fonts tried), the height of the
// band from LayoutY they are scattered over, and the pair rows.
struct SynonymPlan {
    int font = 0;
    int scatterHeight = 0;
    PairRowPlan rows;
};

// Plans the synonym screen for PairCount pairs between LayoutY and PairRowsMargin above the
// window's bottom, with the fonts tried (the largest first). The font is the largest in which
// the words' shelves (ShelfPlaces) and a row for every pair fit one above the other; the words
// are then scattered over BandHeight pixels, or less when the rows need the room (never less
// than their shelves), and the rows begin PairRowsMargin below that band, as many as there is
// room for. When no font lets both fit, the smallest is taken: a row for every pair, the last
// at the bottom (the first at LayoutY at the highest), over the lower part of the shelves.
SynonymPlan PlanSynonyms(int windowWidth, int windowHeight, int layoutY, int pairCount,
                         int bandHeight, const std::vector<PairFont>& fonts);

// The place a synonym panel takes after a drop.
struct PairSnap {
    int top = 0;
    bool pulledToCentre = false; // false: the panel keeps its left
    int left = 0;
};

// Puts a dropped synonym panel (Panel: where it was dropped) onto the pair row PairRowForDrop
// gives; a drop above the rows keeps its place. On a row where no other panel of its kind
// stands at the pairing place (SameKind: the other panels of that kind), the panel is pulled
// against the centre line; on a row taken so it keeps its left.
PairSnap SnapToPairRow(PanelKind kind, Rect panel, int windowWidth, const PairRowPlan& rows,
                       const std::vector<Rect>& sameKind);

// The left a synonym panel of that kind and width takes at the pairing place.
int PairPlaceLeft(PanelKind kind, int windowWidth, int panelWidth);

// Whether the panel stands at the pairing place of its kind (against the centre line).
bool AtPairPlace(PanelKind kind, Rect panel, int windowWidth);

// True when one of the panels of the same kind stands at the pairing place with that top: the
// row is taken for that kind. A word lying elsewhere on the row takes nothing.
bool RowTaken(PanelKind kind, int top, int windowWidth, const std::vector<Rect>& sameKind);

// Left of a word panel against the centre line: Round(W / 2) + 2.
int WordPairLeft(int windowWidth);
// Left of a partner panel against the centre line: Round(W / 2 - width) - 2.
int PartnerPairLeft(int windowWidth, int panelWidth);

// The word-order hint: the panels (width, height), in sentence order, laid out in the nest of
// the given rows. The first word on the upper row at the nest's left + 5; each further word
// right after the one before it; a word whose right edge reaches the nest's right edge + 2 goes
// one panel height down, is snapped to the nest (the next row) and starts 10 pixels right of
// the first word.
std::vector<Rect> HintWordLayout(const std::vector<std::pair<int, int>>& panelSizes, Rect nest,
                                 int rows = 2);

} // namespace quental
