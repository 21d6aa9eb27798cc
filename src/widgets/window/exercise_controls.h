#pragma once
// The controls made at run time for the exercise on screen, each kept in its table slot.
// A slot is emptied when its control is destroyed, so nothing touches a freed control.
#include "exercise/exercise_state.h"
#include "platform/controls.h"

#include <QPointer>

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
};

// Destroys the control in a slot, if any, and empties the slot.
template <class C> void FreeControl(QPointer<C>& slot) {
    if (slot) {
        delete slot.data();
    }
    slot = nullptr;
}

} // namespace quental
