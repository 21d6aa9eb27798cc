// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic player over arbitrary course files: every exercise the checker accepts must be
// worked by its model answers to mark 5 without an error (tests/session/course_player.h). An
// input the checker accepts that the player cannot finish is a fault of the checker or of the
// program.
#include "../tests/session/course_player.h"
#include "platform/random.h"

#include <cstdio>

using namespace quental;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetRandomSource([](int n) { return n / 2; });
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const CourseText course = DecodeCourse(bytes);
    const CourseReport report = CheckCourse(course);
    for (const auto& [block, exercise] : player::AcceptedExercises(course, report)) {
        const player::Play play = player::PlayExercise(bytes, block, exercise);
        if (!play.fault.empty()) {
            std::fprintf(stderr, "block %d exercise %d, accepted by the checker: %s\n", block,
                         exercise, play.fault.c_str());
            __builtin_trap();
        }
    }
    return 0;
}
