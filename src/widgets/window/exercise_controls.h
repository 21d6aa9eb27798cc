// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls made at run time for the exercise on screen, each kept in its table slot.
// A slot is emptied when its control is destroyed, so nothing touches a freed control.
#include "exercise/exercise_state.h"
#include "platform/controls.h"

#include <QPointer>

#include <vector>

namespace quental {

template <class C, int First, int Last> using ControlTable = BoundedTable<QPointer<C>, First, Last>;

struct ExerciseControls {
    ControlTable<Label, 1, MaxItems> numberLabel;
    ControlTable<Label, 1, MaxItems> promptLabel;
    ControlTable<Label, 1, MaxItems> answerLabel;
    ControlTable<Label, 1, MaxItems> tailLabel;
    ControlTable<LineEdit, MinSubField, MaxSubField> fieldBox;
    ControlTable<Panel, 1, MaxWordPanels> wordPanel;
    // Whether the panel made in a slot is of the second word line (type 8, "partnerPanel").
    BoundedTable<bool, 1, MaxWordPanels> secondLine;
    // Word panels taken off the window with their item (hidden, nameless, in no slot), kept
    // to be given the words of the next item instead of being destroyed and made anew.
    std::vector<QPointer<Panel>> sparePanels;
};

// Destroys the control in a slot, if any, and empties the slot.
template <class C> void FreeControl(QPointer<C>& slot) {
    if (slot) {
        delete slot.data();
    }
    slot = nullptr;
}

// Takes the word panel in a slot off the window, keeps it among the spare panels and empties
// the slot. The panel gives up the keyboard first, as a destroyed one would.
void SparePanel(ExerciseControls& c, QPointer<Panel>& slot);

} // namespace quental
