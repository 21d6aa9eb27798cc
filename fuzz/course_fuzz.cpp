// The course reader on arbitrary file bytes: counting, validating and loading every
// exercise a header names must end without a crash or an error other than the program's own.
#include "exercise/course_counts.h"
#include "exercise/exercise_loader.h"
#include "exercise/exercise_state.h"
#include "fuzz_common.h"
#include "platform/errors.h"
#include "platform/random.h"

using namespace quental;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = fuzz::Lines(data, size, true);
    SetRandomSource([](int n) { return n / 2; });
    try {
        CountBlocks(lines);
    } catch (const QuentalError&) {
    }
    for (int block = 1; block <= 3; ++block) {
        try {
            CountExercises(lines, block);
        } catch (const QuentalError&) {
        }
        for (int exercise = 1; exercise <= 3; ++exercise) {
            ExerciseState st;
            st.CurrentBlock = block;
            st.CurrentExercise = exercise;
            try {
                const Validation v = ValidateExercise(lines, st);
                if (!v.valid || !v.header) {
                    continue;
                }
                const ScreenText text = ReadScreenText(lines, *v.header, st.HasExample);
                st.ExerciseType = ExerciseTypeForScreen(lines[*v.header]);
                if (st.ExerciseType == 6) {
                    LoadSubExercises(lines, st);
                } else if (st.ExerciseType == 8) {
                    SynonymWordLines(lines, text.nextLine);
                } else {
                    LoadItems(lines, text.nextLine, st);
                }
                if (st.ItemCount > MaxItems || st.SubItemTotal > MaxItems ||
                    st.SubExerciseCount > MaxSections) {
                    __builtin_trap();
                }
            } catch (const QuentalError&) {
            }
        }
    }
    return 0;
}
