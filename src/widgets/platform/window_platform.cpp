// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_platform.h"

#include <QGuiApplication>

namespace quental {

WindowSystem CurrentWindowSystem() {
    // The name of the Qt platform plugin in use selects the window-system rules.
    return WindowSystemOf(QGuiApplication::platformName().toStdString());
}

} // namespace quental
