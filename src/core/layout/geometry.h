// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain rectangles and text sizes for the layout arithmetic of the exercise window.
#include <functional>

namespace quental {

// A control's place on the window, in pixels: left and top edge, width and height.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }

    bool operator==(const Rect&) const = default;
};

// The measured size of a caption shown on one line.
struct TextSize {
    int width = 0;
    int height = 0;
};

// The height a word-wrapped caption takes at the given width (measured by the window).
using HeightForWidth = std::function<int(int width)>;

} // namespace quental
