// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic player over real courses: every exercise the checker accepts in the bundled
// course and in the course fixtures is worked by its model answers to mark 5, with no error.
#include "course_player.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quental {
namespace {

struct Played {
    int accepted = 0;
    int finished = 0;
};

Played PlayCourse(const std::string& path) {
    const std::string bytes = test::TempDir::ReadFile(path);
    const CourseText course = DecodeCourse(bytes);
    const CourseReport report = CheckCourse(course);
    Played played;
    for (const auto& [block, exercise] : player::AcceptedExercises(course, report)) {
        ++played.accepted;
        const player::Play play = player::PlayExercise(bytes, block, exercise);
        EXPECT_TRUE(play.fault.empty())
            << path << ": block " << block << " exercise " << exercise << ": " << play.fault;
        played.finished += play.finished && play.fault.empty() ? 1 : 0;
    }
    return played;
}

TEST(CoursePlayer, WorksEveryExerciseOfTheBundledCourseToMarkFive) {
    const Played played = PlayCourse(std::string(QUENTAL_COURSE_DIR) + "/quental.txt");
    // The bundled course holds exercises of every type; all of them pass the checker.
    EXPECT_GE(played.accepted, 8);
    EXPECT_EQ(played.finished, played.accepted);
}

TEST(CoursePlayer, WorksEveryAcceptedExerciseOfTheFixtures) {
    int accepted = 0;
    int finished = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUENTAL_TEST_DATA)) {
        const std::string name = entry.path().filename().string();
        // The users files beside the courses are no courses.
        if (entry.path().extension() != ".txt" || name.find("users") != std::string::npos) {
            continue;
        }
        const Played played = PlayCourse(entry.path().string());
        accepted += played.accepted;
        finished += played.finished;
    }
    EXPECT_GE(accepted, 40);
    EXPECT_EQ(finished, accepted);
}

// The player itself finds what a learner would be stuck in.
TEST(CoursePlayer, ReportsAnExerciseThatCannotBeFinished) {
    struct Case {
        const char* name;
        std::string course;
        const char* fault; // a part of the fault reported
    };
    const Case cases[] = {
        {"a change span of letters",
         "BLOCK*1* NUMBER*1* type#3# (1)\nT\nHe go.-->*He goes.*$#a#b#\n", "error raised"},
        {"a one-character answer list", "BLOCK*1* NUMBER*1* type#1# (1)\nT\nq-->a\n",
         "judged wrong"},
        {"a continuation without its blank",
         "BLOCK*1* NUMBER*1* type#6# (1)\nT\nSUBNUMBER*1*\nTom was-->*Tom is*$#1#2#\n"
         "tired.-->*tired.*$+#1#2#\n*BLOCK*1*\n",
         "section 1"},
    };
    for (const Case& c : cases) {
        const player::Play play = player::PlayExercise(c.course, 1, 1);
        EXPECT_NE(play.fault.find(c.fault), std::string::npos) << c.name << ": " << play.fault;
    }
    const player::Play fine = player::PlayExercise(
        "BLOCK*1* NUMBER*1* type#1# (1)\nT\nq-->*Yes, it\x92s cold.*$=IS=\n", 1, 1);
    EXPECT_TRUE(fine.fault.empty()) << fine.fault;
    EXPECT_EQ(fine.grade.mark, '5');
}

} // namespace
} // namespace quental
