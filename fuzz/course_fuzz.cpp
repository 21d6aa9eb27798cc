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

#include <climits>

using namespace quental;

namespace {

// The number right after Tag (any case) in Line, as far as its digits go; -1 when none.
long long NumberAfter(const std::string& upper, const std::string& tag) {
    const std::size_t at = upper.find(tag);
    if (at == std::string::npos) {
        return -1;
    }
    long long n = 0;
    bool digits = false;
    for (std::size_t i = at + tag.size(); i < upper.size() && upper[i] >= '0' && upper[i] <= '9';
         ++i) {
        n = std::min<long long>(n * 10 + (upper[i] - '0'), INT_MAX);
        digits = true;
    }
    return digits ? n : -1;
}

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
    std::vector<std::pair<int, int>> named;
    for (const auto& line : lines) {
        const std::string upper = UpperAscii(line);
        const long long block = NumberAfter(upper, "BLOCK*");
        const long long exercise = NumberAfter(upper, "NUMBER*");
        if (block >= 0 && exercise >= 0) {
            named.emplace_back(static_cast<int>(block), static_cast<int>(exercise));
        }
    }
    if (named.empty()) {
        TryExercise(lines, 1, 1);
    } else {
        const auto& [block, exercise] = named[size % named.size()];
        TryExercise(lines, block, exercise);
    }
    return 0;
}
