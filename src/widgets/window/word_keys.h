// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard side of the word panels: Tab over the words and the buttons, picking a word up,
// the marker over the places it can go, putting it down or back, finding a word by its first
// letters, and the names assistive technology reads.
namespace quental {

class ExerciseWindow;
class Panel;

// Makes a new word panel reachable by Tab and workable by keys.
void WatchWordPanelKeys(ExerciseWindow* form, Panel* panel);

// Gives the keyboard focus to the first word panel in reading order, if there is one.
void FocusFirstWordPanel(ExerciseWindow* form);

} // namespace quental
