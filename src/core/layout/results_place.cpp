// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/results_place.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace quental {

namespace {

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

// The outer rectangle of the given size inside Area that covers none of Clear and whose centre
// is nearest Aim, looked for on a grid of Step pixels (and along the area's far edges).
std::optional<Rect> FreeSpot(const Rect& area, int width, int height,
                             const std::vector<Rect>& clear, long long aimX, long long aimY) {
    if (width > area.width || height > area.height) {
        return std::nullopt;
    }
    constexpr int Step = 8;
    std::vector<int> lefts;
    std::vector<int> tops;
    for (int x = area.left; x <= area.Right() - width; x += Step) {
        lefts.push_back(x);
    }
    lefts.push_back(area.Right() - width);
    for (int y = area.top; y <= area.Bottom() - height; y += Step) {
        tops.push_back(y);
    }
    tops.push_back(area.Bottom() - height);
    // Just beside each rectangle to keep clear, so a tight gap is not missed between grid steps.
    for (const Rect& c : clear) {
        lefts.push_back(c.left - width);
        lefts.push_back(c.Right());
        tops.push_back(c.top - height);
        tops.push_back(c.Bottom());
    }
    std::optional<Rect> best;
    long long bestScore = LLONG_MAX;
    for (int top : tops) {
        if (top < area.top || top + height > area.Bottom()) {
            continue;
        }
        for (int left : lefts) {
            if (left < area.left || left + width > area.Right()) {
                continue;
            }
            const Rect r{left, top, width, height};
            if (std::any_of(clear.begin(), clear.end(),
                            [&](const Rect& c) { return Overlap(r, c); })) {
                continue;
            }
            const long long dx = 2LL * left + width - 2 * aimX;
            const long long dy = 2LL * top + height - 2 * aimY;
            const long long score = dx * dx + dy * dy;
            if (score < bestScore) {
                bestScore = score;
                best = r;
            }
        }
    }
    return best;
}

// The outer rectangle of the given size centred on Aim and moved inside Area, as a window
// system puts a window that stands for another; none when it covers any of Clear.
std::optional<Rect> CentredSpot(const Rect& area, int width, int height,
                                const std::vector<Rect>& clear, long long aimX, long long aimY) {
    if (width > area.width || height > area.height) {
        return std::nullopt;
    }
    const Rect r{std::clamp(static_cast<int>(aimX - width / 2), area.left, area.Right() - width),
                 std::clamp(static_cast<int>(aimY - height / 2), area.top, area.Bottom() - height),
                 width, height};
    if (std::any_of(clear.begin(), clear.end(), [&](const Rect& c) { return Overlap(r, c); })) {
        return std::nullopt;
    }
    return r;
}

} // namespace

ResultsPlace PlaceResultsWindow(const ResultsPlaceInput& in) {
    const long long aimX = in.preferred.left + in.preferred.width / 2;
    const long long aimY = in.preferred.top + in.preferred.height / 2;
    const int frameWidth = in.frameLeft + in.frameRight;
    const int frameHeight = in.frameTop + in.frameBottom;
    const int largest = std::max(in.largestPixels, in.smallestPixels);
    auto clientOf = [&](const Rect& outer, int px) {
        return ResultsPlace{{outer.left + in.frameLeft, outer.top + in.frameTop,
                             outer.width - frameWidth, outer.height - frameHeight},
                            px};
    };
    // Everything kept clear, then only the first; the font shrinks before anything is covered.
    std::vector<std::vector<Rect>> rounds{in.keepClear};
    if (in.keepClear.size() > 1) {
        rounds.push_back({in.keepClear.front()});
    }
    for (const std::vector<Rect>& clear : rounds) {
        for (int px = largest; px >= in.smallestPixels; --px) {
            const TextSize grid = in.gridSize ? in.gridSize(px) : TextSize{};
            const auto spotOf = in.centredByWindowSystem ? CentredSpot : FreeSpot;
            if (auto spot = spotOf(in.available, grid.width + frameWidth,
                                   grid.height + frameHeight, clear, aimX, aimY)) {
                return clientOf(*spot, px);
            }
        }
    }
    // No size keeps the button clear (a screen far too small): the smallest font, in the
    // available area, nearest the place aimed at.
    const TextSize grid = in.gridSize ? in.gridSize(in.smallestPixels) : TextSize{};
    const int width = std::min(grid.width + frameWidth, std::max(in.available.width, 1));
    const int height = std::min(grid.height + frameHeight, std::max(in.available.height, 1));
    const int left = std::clamp(static_cast<int>(aimX) - width / 2, in.available.left,
                                std::max(in.available.left, in.available.Right() - width));
    const int top = std::clamp(static_cast<int>(aimY) - height / 2, in.available.top,
                               std::max(in.available.top, in.available.Bottom() - height));
    return clientOf({left, top, width, height}, in.smallestPixels);
}

} // namespace quental
