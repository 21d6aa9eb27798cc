// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chooser's counts over the lines of the course file.
#include "platform/files.h"

#include <stop_token>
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

// Every count the chooser asks for, in one pass over the text: the block count, and
// CountExercisesIn for every block from 0 to KeptBlocks - 1 (a block numbered so high that
// no course reaches it is counted again when asked for).
inline constexpr int KeptBlocks = 1 << 16;
struct CourseTally {
    int blocks = 0;
    std::vector<int> exercises; // index = block; a block beyond the vector has none
    int ExercisesOf(int block) const {
        return block >= 0 && static_cast<std::size_t>(block) < exercises.size()
                   ? exercises[static_cast<std::size_t>(block)]
                   : 0;
    }
};
// Raises Stopped once Stop is asked for (looked at every few thousand lines).
CourseTally TallyCourse(std::string_view text, const std::stop_token& stop = {});

// The counts of one state of a course file: what the chooser shows until the file changes.
struct CountedCourse {
    std::string path;
    FileStamp stamp; // the file as it was before it was read
    CourseTally tally;
};

// The chooser's counts of the course file, read once for each state of the file: they are
// read again only when the file has changed since (another file, size or time of change), so
// stepping through the blocks reads nothing. Raises IoError when the file cannot be read.
//
// The window counts a course away from its own thread, so that a huge one leaves it usable:
// Count there, then Accept here. Blocks and Exercises with a path do both in one call when
// the counts are not Current.
class ChooserCounts {
public:
    // Reads and counts the file; touches no counts object, so any thread may run it. Raises
    // IoError, and Stopped once Stop is asked for.
    static CountedCourse Count(const std::string& path, const std::stop_token& stop = {});
    // Whether the counts held are those of the file as it is now (one stat; IoError when the
    // file is gone).
    bool Current(const std::string& path) const;
    void Accept(CountedCourse counted);

    int Blocks(const std::string& path);
    int Exercises(const std::string& path, int block);
    // The counts held (0 before any).
    int Blocks() const { return tally_.blocks; }

private:
    void Refresh(const std::string& path);
    std::string path_;
    bool read_ = false;
    FileStamp stamp_;
    CourseTally tally_;
};

} // namespace quental
