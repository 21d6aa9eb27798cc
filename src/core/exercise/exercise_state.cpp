// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/exercise_state.h"

namespace quental {

// The state is plain data; each exercise session owns its own. Only the current item's extra
// text is worked out here.
const ShortString& ExerciseState::CurrentExtra() const {
    return ItemExtra[CurrentItem];
}

} // namespace quental
