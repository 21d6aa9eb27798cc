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

// The height of a nest of the given rows (at least 2).
int NestHeight(int baseFontSize, int rows);

// The rows a sentence needs in a nest of the given left and width: as many as the hint fills
// (HintWordLayout), at least 2. The panel widths in sentence order.
int NestRowsNeeded(const std::vector<int>& panelWidths, int nestLeft, int nestWidth);

// The top a panel takes in the nest: the upper row (nest top + 5) when its top is at most two
// thirds of its height below the nest's top, otherwise the row below, by the same rule from
// that row on, and the last row (4 pixels above the nest's bottom) below them all.
int SnapToNest(int panelTop, int panelHeight, int nestTop, int nestHeight, int rows = 2);

// The place a synonym panel takes after a drop.
struct PairSnap {
    int top = 0;
    bool pulledToCentre = false; // false: the row was taken, the panel keeps its left
    int left = 0;
};

// Puts a dropped synonym panel onto its row band (top = band start + Round(H / 46)); a panel in
// the topmost band keeps its top. When no other panel of the same kind has exactly the new top
// (otherSameKindTops lists the tops of the other panels of that kind), the panel is pulled
// against the centre line: a word panel starts 2 pixels right of it, a partner panel ends 2 pixels
// left of it.
PairSnap SnapToPairRow(PanelKind kind, int left, int top, int width, int windowWidth,
                       int windowHeight, const std::vector<int>& otherSameKindTops);

// True when one of the tops equals top exactly.
bool RowTaken(int top, const std::vector<int>& otherSameKindTops);

// Left of a word panel against the centre line: Round(W / 2) + 2.
int WordPairLeft(int windowWidth);
// Left of a partner panel against the centre line: Round(W / 2 - width) - 2.
int PartnerPairLeft(int windowWidth, int panelWidth);
// Top of pair row i (from 1) as the synonym hint places it: Round((i + 1) x H / 23) + layoutY.
int PairRowTop(int pairIndex, int windowHeight, int layoutY);

// The word-order hint: the panels (width, height), in sentence order, laid out in the nest of
// the given rows. The first word on the upper row at the nest's left + 5; each further word
// right after the one before it; a word whose right edge reaches the nest's right edge + 2 goes
// one panel height down, is snapped to the nest (the next row) and starts 10 pixels right of
// the first word.
std::vector<Rect> HintWordLayout(const std::vector<std::pair<int, int>>& panelSizes, Rect nest,
                                 int rows = 2);

} // namespace quental
