// The course reader on arbitrary file bytes: counting the blocks, and counting, validating and
// loading an exercise that a header of the file names (any block and exercise number a header
// can hold), must end without a crash or an error other than the program's own.
#include "exercise/course_counts.h"
#include "exercise/exercise_loader.h"
#include "exercise/exercise_state.h"
#include "fuzz_common.h"
#include "platform/errors.h"
#include "platform/random.h"
#include "platform/text.h"

using namespace quental;

namespace {

void TryExercise(const std::vector<std::string>& lines, int block, int exercise) {
    ExerciseState st;
    st.CurrentBlock = block;
    st.CurrentExercise = exercise;
    try {
        CountExercises(lines, block);
        const Validation v = ValidateExercise(lines, st);
        if (!v.valid || !v.header) {
            return;
        }
        if (st.BlockExerciseCount > MaxCourseNumber ||
            block > MaxCourseNumber || exercise > MaxCourseNumber) {
            __builtin_trap(); // accepted beyond what the marking can hold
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = fuzz::Lines(data, size, true);
    SetRandomSource([](int n) { return n / 2; });
    try {
        CountBlocks(lines);
    } catch (const QuentalError&) {
    }
    // One exercise a header of the file names (which one depends on the input's length), or
    // exercise 1 of block 1 when no line names one.
    const std::vector<std::pair<int, int>> named = fuzz::NamedExercises(lines);
    if (named.empty()) {
        TryExercise(lines, 1, 1);
    } else {
        const auto& [block, exercise] = named[size % named.size()];
        TryExercise(lines, block, exercise);
    }
    return 0;
}
