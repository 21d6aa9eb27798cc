/*
 * Program gives one ProgramState, made on its first call and shared afterwards.
 */
#include "app/program_state.h"

namespace quental {

ProgramState& Program() {
    static ProgramState state;
    return state;
}

} // namespace quental
