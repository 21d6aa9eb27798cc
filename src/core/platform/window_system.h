// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program may do with its own top-level windows under a window system, by the name
// of the platform that shows them ("xcb" for X, "wayland" for a Wayland compositor).
#include <string_view>

namespace quental {

struct WindowSystem {
    // The program puts its windows where it likes, and a window manager's first move of a
    // window can be undone. A Wayland compositor alone places top-level windows: a window
    // there stands for its owner (a transient window), and the compositor centres it on it.
    bool placesWindows = true;
    // A minimized window steps aside. A Wayland compositor may leave a minimize request
    // unanswered (tiling ones do) and never tells whether it did it: a window that must step
    // aside is hidden there, and shown again after.
    bool minimizes = true;
};

WindowSystem WindowSystemOf(std::string_view platformName);

} // namespace quental
