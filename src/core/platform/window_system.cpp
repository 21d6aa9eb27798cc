// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_system.h"

namespace quental {

WindowSystem WindowSystemOf(std::string_view platformName) {
    // Qt's Wayland platforms: "wayland", "wayland-egl", "wayland-xcomposite-egl", ...
    if (platformName.substr(0, 7) == "wayland") {
        return {.placesWindows = false, .minimizes = false};
    }
    return {};
}

} // namespace quental
