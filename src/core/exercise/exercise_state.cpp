#include "exercise/exercise_state.h"

namespace quental {

ExerciseState& State() {
    static ExerciseState state;
    return state;
}

} // namespace quental
