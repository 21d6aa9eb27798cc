// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/keyboard_places.h"

#include "platform/numbers.h"

#include <algorithm>
#include <numeric>

namespace quental {

std::vector<int> ReadingOrder(const std::vector<Rect>& places) {
    std::vector<int> byTop(places.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    // Sorted by top, then by left; stable, so equal places keep their index order.
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) {
        return places[a].top < places[b].top ||
               (places[a].top == places[b].top && places[a].left < places[b].left);
    });
    std::vector<int> order;
    order.reserve(places.size());
    std::size_t start = 0;
    while (start < byTop.size()) {
        const Rect& head = places[byTop[start]];
        std::size_t end = start + 1;
        while (end < byTop.size() &&
               places[byTop[end]].top - head.top < std::max(1, (head.height + 1) / 2)) {
            ++end;
        }
        // Within a line, order by left alone, so a place a few pixels lower but further left comes
        // first.
        std::stable_sort(byTop.begin() + static_cast<long>(start),
                         byTop.begin() + static_cast<long>(end),
                         [&](int a, int b) { return places[a].left < places[b].left; });
        order.insert(order.end(), byTop.begin() + static_cast<long>(start),
                     byTop.begin() + static_cast<long>(end));
        start = end;
    }
    return order;
}

std::vector<NestRow> NestRows(int panelHeight, Rect nest, int rows) {
    std::vector<NestRow> out;
    // Every y from the nest's top to its bottom, bottom included, is snapped. Each distinct row
    // top is kept once, with the first y that reached it as its drop top, so a drop there lands on
    // that row.
    for (int y = nest.top; y <= nest.Bottom(); ++y) {
        const int top = SnapToNest(y, panelHeight, nest.top, nest.height, rows);
        const bool known =
            std::any_of(out.begin(), out.end(), [top](const NestRow& r) { return r.top == top; });
        if (!known) {
            out.push_back({top, y});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const NestRow& a, const NestRow& b) { return a.top < b.top; });
    return out;
}

bool InNest(Rect panel, Rect nest) {
    // Only the top and left edges are tested: a top equal to the nest's bottom still counts, a
    // left equal to its right edge does not.
    return panel.top >= nest.top && panel.top <= nest.Bottom() && panel.left >= nest.left &&
           panel.left < nest.Right();
}

NestPlaces NestSlots(Rect held, const std::vector<Rect>& others, Rect nest, int rows) {
    NestPlaces out;
    std::vector<bool> fits;
    int filled = 0; // the row being filled, from 1; 0 while the nest is empty
    int rowNumber = 0;
    for (const NestRow& row : NestRows(held.height, nest, rows)) {
        ++rowNumber;
        int left = nest.left + NestRowIndent;
        for (const Rect& o : others) {
            if (o.top == row.top && InNest(o, nest)) {
                // The slot moves past the rightmost panel on this row. Rows run top to bottom, so
                // filled ends as the lowest row holding a word.
                left = std::max(left, o.Right() + KeyPlaceGap);
                filled = rowNumber;
            }
        }
        if (left >= nest.Right()) {
            // A full row offers no place, so place indexes and row numbers can differ; out.row
            // keeps each place's row.
            continue;
        }
        const Rect landing{left, row.top, held.width, held.height};
        out.places.push_back({left, row.dropTop, landing});
        out.row.push_back(rowNumber);
        fits.push_back(landing.Right() <= nest.Right());
    }
    const int n = static_cast<int>(out.places.size());
    auto firstFitting = [&](int fromRow) {
        for (int i = 0; i < n; ++i) {
            if (out.row[static_cast<std::size_t>(i)] >= fromRow && fits[static_cast<std::size_t>(i)]) {
                return i;
            }
        }
        return -1;
    };
    // Search from the row being filled, or from row 1 while the nest is empty. For example, with
    // filled = 2 and no fitting slot in row 2 or below, the search retries from row 1. When
    // nothing fits, or no place is offered, first is 0.
    int first = firstFitting(std::max(filled, 1));
    if (first < 0) {
        first = firstFitting(1);
    }
    out.first = std::max(first, 0);
    return out;
}

PairRows PairRowSlots(PanelKind kind, Rect held, const std::vector<Rect>& sameKind,
                      const std::vector<Rect>& otherKind, int windowWidth,
                      const PairRowPlan& rows) {
    PairRows out;
    const PanelKind partnerKind = kind == PanelKind::Word ? PanelKind::Partner : PanelKind::Word;
    // A row counts as waiting when a panel of the other line has that top and stands at its own
    // pairing place (PairRowOf non-zero).
    auto partnerWaits = [&](int top) {
        return std::any_of(otherKind.begin(), otherKind.end(), [&](const Rect& o) {
            return o.top == top && PairRowOf(partnerKind, o, windowWidth, rows) != 0;
        });
    };
    bool foundFree = false;
    bool foundPartner = false;
    for (int row = 1; row <= rows.count; ++row) {
        const int top = rows.Top(row);
        const bool taken = RowTaken(kind, top, windowWidth, sameKind);
        int left = PairPlaceLeft(kind, windowWidth, held.width);
        if (taken) {
            // Beside the words of its kind on that row, away from the centre line.
            for (const Rect& o : sameKind) {
                if (o.top != top) {
                    continue;
                }
                // Word panels go right of the rightmost same-kind panel and partner panels go left
                // of the leftmost. The result is then kept from going below 0.
                left = kind == PanelKind::Word ? std::max(left, o.Right() + KeyPlaceGap)
                                                : std::min(left, o.left - held.width - KeyPlaceGap);
            }
            left = std::max(left, 0);
        }
        const PairSnap snap =
            SnapToPairRow(kind, {left, top, held.width, held.height}, windowWidth, rows, sameKind);
        // A free row with a waiting partner wins even over an earlier free row already chosen.
        // Once one is found, no later row replaces it. With no free row, first keeps its default
        // 0.
        if (!taken && !foundPartner && partnerWaits(top)) {
            foundPartner = true;
            out.first = static_cast<int>(out.places.size());
        } else if (!taken && !foundFree && !foundPartner) {
            foundFree = true;
            out.first = static_cast<int>(out.places.size());
        }
        out.places.push_back({left, top, {snap.left, snap.top, held.width, held.height}});
        out.taken.push_back(taken);
    }
    return out;
}

int PairRowOf(PanelKind kind, Rect panel, int windowWidth, const PairRowPlan& rows) {
    // A firstTop of 200 and a pitch of 40 turn top 280 into row 3. Top 290, a top above 200, or a
    // row past count gives 0.
    if (!AtPairPlace(kind, panel, windowWidth) || rows.pitch <= 0 || panel.top < rows.firstTop ||
        (panel.top - rows.firstTop) % rows.pitch != 0) {
        return 0;
    }
    const int row = (panel.top - rows.firstTop) / rows.pitch + 1;
    return row <= rows.count ? row : 0;
}

namespace {

// Folds a byte of code page 1251 to lower case: A-Z, the Cyrillic capitals and Yo.
unsigned char FoldCase(unsigned char ch) {
    if (ch >= 'A' && ch <= 'Z') {
        return static_cast<unsigned char>(ch + 32);
    }
    // The Cyrillic capitals 192 to 223 map 32 up to their small letters 224 to 255; 168 maps to
    // 184.
    if (ch >= 192 && ch <= 223) {
        return static_cast<unsigned char>(ch + 32);
    }
    if (ch == 168) {
        return 184;
    }
    return ch;
}

} // namespace

bool StartsWithTyped(std::string_view caption, std::string_view typed) {
    // Empty typed text matches no caption, and text longer than the caption cannot.
    if (typed.empty() || typed.size() > caption.size()) {
        return false;
    }
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(caption[i])) !=
            FoldCase(static_cast<unsigned char>(typed[i]))) {
            return false;
        }
    }
    return true;
}

int NextTypedMatch(const std::vector<std::string>& captions, const std::vector<bool>& free,
                   int current, std::string_view typed, bool again) {
    // Only indexes present in both vectors are searched.
    const int n = static_cast<int>(std::min(captions.size(), free.size()));
    if (n == 0) {
        return -1;
    }
    // With n = 5, current = 4 and again false, start is 5. The loop tries 5 % 5 = 0 first,
    // wrapping round to the start, and visits every index once, current itself last.
    const int start = current < 0 ? 0 : (again ? current : current + 1);
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (free[static_cast<std::size_t>(i)] &&
            StartsWithTyped(captions[static_cast<std::size_t>(i)], typed)) {
            return i;
        }
    }
    return -1;
}

} // namespace quental
