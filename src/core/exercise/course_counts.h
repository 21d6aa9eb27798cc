#pragma once
// The chooser's counts over the lines of the course file.
#include <string>
#include <string_view>
#include <vector>

namespace quental {

// The number of distinct block names: for every line whose upper-cased form holds "BLOCK*",
// the name is the line's own text after the first "BLOCK*" up to the next "*" (the empty name
// when no "*" follows). Names are compared with their case, so "01" and "1" are two blocks and
// the block-end line "*BLOCK*" adds the empty-named block once. Every name counts once however
// many names the file holds.
int CountBlocks(const std::vector<std::string>& lines);

// The number of lines whose upper-cased form holds "NUMBER*" and the tag of the block.
int CountExercises(const std::vector<std::string>& lines, int block);

// The same counts in one pass over the text of the course as read once into one buffer
// (CourseBuffer::Text()), its lines taken in place: the chooser's start, which needs both.
struct CourseCounts {
    int blocks = 0;    // CountBlocks
    int exercises = 0; // CountExercises of the block asked for
};
CourseCounts CountCourse(std::string_view text, int block);

// CountExercises over the text of the course.
int CountExercisesIn(std::string_view text, int block);

} // namespace quental
