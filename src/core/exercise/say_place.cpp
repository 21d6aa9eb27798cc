// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/say_place.h"

#include "platform/numbers.h"

#include <algorithm>

namespace quental {

namespace {

// True when the rectangles share a pixel (an empty one meets nothing).
bool SharesPixel(const Rect& a, const Rect& b) {
    // A rectangle with no width or no height blocks nothing, so it never rules out a place,
    // whether it is a candidate or one of the taken controls.
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) {
        return false;
    }
    // Right and Bottom lie one past the last pixel, so rectangles that only touch (one ending at x
    // = 50, the next starting at 50) share no pixel.
    return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

} // namespace

std::vector<Rect> SayPlaces(const SayPlaceInput& in) {
    const int s = in.side;
    // Each helper puts an s by s square SayGap pixels off one side of r, lined up with r's top
    // (beside) or left edge (above, below).
    auto rightOf = [s](const Rect& r) { return Rect{r.Right() + SayGap, r.top, s, s}; };
    auto leftOf = [s](const Rect& r) { return Rect{r.left - SayGap - s, r.top, s, s}; };
    auto below = [s](const Rect& r) { return Rect{r.left, r.Bottom() + SayGap, s, s}; };
    auto above = [s](const Rect& r) { return Rect{r.left, r.top - SayGap - s, s, s}; };
    if (in.over) {
        return {rightOf(in.resultLabel), leftOf(in.resultLabel), rightOf(in.nextButton),
                leftOf(in.nextButton)};
    }
    switch (in.exerciseType) {
    case 5:
        // The third place passes a rectangle with the nest's left, top and height, so the square
        // stands SayGap below the nest's bottom at its left edge, sized s.
        return {Rect{in.nest.Right() + SayGap, in.hintButton.top, s, s}, leftOf(in.checkButton),
                below(Rect{in.nest.left, in.nest.top, s, in.nest.height})};
    case 6:
        return {below(in.checkButton), rightOf(in.hintButton), rightOf(in.checkButton)};
    case 8:
        return {rightOf(in.hintButton), rightOf(in.checkButton), leftOf(in.hintButton)};
    default:
        return {below(in.hintButton), rightOf(in.hintButton), above(in.hintButton)};
    }
}

Rect SayButtonPlace(const SayPlaceInput& in) {
    const std::vector<Rect> places = SayPlaces(in);
    // Right limit of the window's usable width: for W = 800 it is Round(780.0) = 780.
    const int rightLimit = Round(in.windowWidth / 40.0 * 39);
    for (const Rect& place : places) {
        const bool inside = place.left >= 0 && place.top >= 0 && place.Right() <= rightLimit;
        const bool free = std::none_of(in.taken.begin(), in.taken.end(),
                                       [&place](const Rect& r) { return SharesPixel(place, r); });
        if (inside && free) {
            return place;
        }
    }
    // Every place is outside or covered: the first place is taken anyway, so a place is always
    // returned.
    return places.front();
}

} // namespace quental
