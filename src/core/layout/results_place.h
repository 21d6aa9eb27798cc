// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the "BLOCK RESULTS" window stands and how large its font is: the whole 80 x 25 grid
// shown, at the largest font that lets the window keep clear of the controls it must not cover.
#include "layout/geometry.h"

#include <vector>

namespace quental {

struct ResultsPlaceInput {
    Rect available; // the screen's area for windows, in screen pixels
    Rect preferred; // where the window would stand; the place chosen is nearest its centre
    // The window system, not the program, places the window: centred on Preferred (the
    // window it stands for), inside the available area. The font is then the largest whose
    // window, standing there, keeps clear what it must.
    bool centredByWindowSystem = false;
    // The window manager's frame around the client area.
    int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    // What the window keeps clear of, most important first: the first (the button the learner
    // presses next) is never covered while any font size allows it; the others when they can be.
    std::vector<Rect> keepClear;
    int largestPixels = 13; // the font size aimed at
    int smallestPixels = 8;
    // The client size that shows the whole grid at a font size in pixels.
    std::function<TextSize(int pixels)> gridSize;
};

struct ResultsPlace {
    Rect client;        // the window's client area in screen pixels
    int fontPixels = 0; // the grid's font size
};

ResultsPlace PlaceResultsWindow(const ResultsPlaceInput& in);

} // namespace quental
