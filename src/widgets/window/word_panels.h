// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Word panels beyond the exercise window's own members.
#include "platform/controls.h"
#include "window/exercise_controls.h"

namespace quental {

// Automatic dragging of a word panel: on, a press of the left button on the panel picks it up;
// off, the panel stays where it is and a press on it does nothing. New panels have it on.
void SetAutomaticDrag(Panel* panel, bool on);
bool AutomaticDrag(const Panel* panel);

// The slot of a live word panel in the panel table; 0 for anything else.
int WordPanelSlot(const ExerciseControls& c, const QObject* panel);
// A live word panel of the second word line (type 8).
bool IsSecondLinePanel(const ExerciseControls& c, const QObject* panel);

} // namespace quental
