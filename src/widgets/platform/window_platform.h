// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of the window system the program's windows are shown on (see WindowSystem).
#include "platform/window_system.h"

namespace quental {

WindowSystem CurrentWindowSystem();

} // namespace quental
