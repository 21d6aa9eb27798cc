// SPDX-License-Identifier: GPL-3.0-or-later
// The course reader on arbitrary file bytes: counting the blocks, and counting, validating and
// loading an exercise that a header of the file names (any block and exercise number a header
// can hold), must end without a crash or an error other than the program's own.
#include "exercise/course_buffer.h"
#include "exercise/course_counts.h"
#include "exercise/course_file.h"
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

// The course read once into one buffer must count, check and read the exercise exactly as the
// lines of the whole file do.
void CompareWithBuffer(const std::string& bytes, int block, int exercise) {
    const std::vector<std::string> lines = DecodeCourse(bytes).lines;
    const CourseBuffer buffer = CourseBufferOf(bytes);
    const CourseCounts counts = CountCourse(buffer.Text(), block);
    if (counts.blocks != CountBlocks(lines) || counts.exercises != CountExercises(lines, block)) {
        __builtin_trap();
    }
    ExerciseState a;
    ExerciseState b;
    a.CurrentBlock = b.CurrentBlock = block;
    a.CurrentExercise = b.CurrentExercise = exercise;
    ExerciseOpening opening(CourseBufferOf(bytes), block, exercise);
    Validation va;
    Validation vb;
    bool errorA = false;
    bool errorB = false;
    try {
        va = ValidateExercise(lines, a);
    } catch (const QuentalError&) {
        errorA = true;
    }
    try {
        vb = opening.Validate(b);
    } catch (const QuentalError&) {
        errorB = true;
    }
    if (errorA != errorB) {
        __builtin_trap();
    }
    if (errorA) {
        return;
    }
    if (va.valid != vb.valid || va.refusal != vb.refusal || va.listLines != vb.listLines ||
        va.header.has_value() != vb.header.has_value() || a.ExerciseType != b.ExerciseType ||
        a.SubCount != b.SubCount || a.HasExample != b.HasExample) {
        __builtin_trap();
    }
    if (!va.header) {
        return;
    }
    const ScreenText sa = ReadScreenText(lines, *va.header, a.HasExample);
    const ScreenText sb = opening.Screen(b.HasExample);
    if (sa.title != sb.title || sa.example != sb.example) {
        __builtin_trap();
    }
    const auto ia = ExerciseItemLines(lines, *va.header, a.HasExample, a.ExerciseType);
    const auto ib = opening.ItemLines(b.HasExample, b.ExerciseType);
    if (ia.size() != ib.size()) {
        __builtin_trap();
    }
    for (std::size_t k = 0; k < ia.size(); ++k) {
        if (ia[k].text != ib[k].text || ia[k].fieldAnswers != ib[k].fieldAnswers ||
            ia[k].line != opening.LineNumber(ib[k].line)) {
            __builtin_trap();
        }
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
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (named.empty()) {
        TryExercise(lines, 1, 1);
        CompareWithBuffer(bytes, 1, 1);
    } else {
        const auto& [block, exercise] = named[size % named.size()];
        TryExercise(lines, block, exercise);
        CompareWithBuffer(bytes, block, exercise);
    }
    return 0;
}
