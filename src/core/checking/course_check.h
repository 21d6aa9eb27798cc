// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course checker: every exercise the chooser offers goes through the loader's own check,
// and one the program would open but a learner could not finish (an error box on the way, or
// a check that is never right for the model answers) is refused too: what it accepts can be
// worked to the end by its model answers. What a learner would meet later (unclosed markers,
// blank answer lists, wrong counts, repeated headers, cut lines, text outside the code page, a
// block the chooser offers that holds no exercise) is reported as a warning.
#include "exercise/course_file.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quental {

struct Finding {
    std::size_t line = 0; // 0-based
    int block = 0;        // 0: before the first exercise
    int exercise = 0;
    bool refusal = false; // the program refuses the exercise; otherwise a warning
    std::string reason;
};

struct CourseReport {
    int exercises = 0;
    int refused = 0;
    int warnings = 0;
    std::vector<Finding> findings; // in line order
};

CourseReport CheckCourse(const CourseText& course);

// The report as the command prints it: one line per finding
// ("FILE:LINE: block B exercise E: refused: reason"), the encoding, and the summary line.
std::string FormatReport(const std::string& fileName, const CourseText& course,
                         const CourseReport& report);

} // namespace quental
