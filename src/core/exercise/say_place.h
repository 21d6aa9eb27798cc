// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the say control of the exercise window stands: a square as high as HINT, beside the
// buttons of the item while an item is worked, beside the grade once the exercise is over. It
// takes the first of its places, in a fixed order per exercise type, that lies inside the
// window and covers no control shown; when none is free, the first.
#include "layout/geometry.h"

#include <vector>

namespace quental {

// Pixels between the say control and the control it stands beside.
inline constexpr int SayGap = 3;

struct SayPlaceInput {
    int windowWidth = 0;
    int exerciseType = 0;
    bool over = false; // the exercise is over: the grade is shown
    int side = 0;      // the control's width and height: HINT's height
    Rect hintButton;   // where HINT stands (or stood, once the exercise is over)
    Rect checkButton;  // types 5, 6, 8
    Rect nest;         // type 5
    Rect resultLabel;  // over: the grade
    Rect nextButton;   // over: BACK or the redo button, whichever is shown
    // The controls shown on the window that the say control must leave uncovered.
    std::vector<Rect> taken;
};

// The places tried, in order:
// - over: right of the grade, left of it, right of the next button, left of it;
// - types 1-4 and 7: below HINT, right of it, above it;
// - type 5: right of the nest at HINT's height (on the row of the buttons below the nest), left
//   of check, below the nest at its left edge;
// - type 6: below check, right of HINT, right of check;
// - type 8: right of HINT, right of check, left of HINT.
std::vector<Rect> SayPlaces(const SayPlaceInput& in);

// The first of SayPlaces that lies inside the window (from its left edge to 39/40 of its
// width, below its top) and meets none of the taken places; the first place when none is free.
Rect SayButtonPlace(const SayPlaceInput& in);

} // namespace quental
