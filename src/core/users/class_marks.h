// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole class at a glance, for a teacher: every learner of the users file with the state of
// each block of the course (its block mark, or how many of its exercises are marked), the
// learner's average, and the class's average per block. Read from the users file line by line,
// never written; shown as a table for the terminal or as CSV for spreadsheet programs.
#include "exercise/course_buffer.h"
#include "platform/files.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quental {

// The blocks of a course and the exercises each counts, as the chooser counts them: blocks 1
// to the number of block names (at most MaxCourseNumber, the highest block a learner can
// choose), each with its count of exercise headers (at most MaxCourseNumber).
struct CourseOutline {
    std::vector<int> exerciseCounts; // entry b - 1: the exercises of block b
    int Blocks() const { return static_cast<int>(exerciseCounts.size()); }
    int ExercisesOf(int block) const;
};
CourseOutline OutlineOfCourse(std::string_view courseText);

// The title of an exercise as the exercise window shows it (the text after the first "*" of the
// line after its header), in code page 1251; empty when the course has no such exercise.
std::string ExerciseTitle(std::string_view courseText, int block, int exercise);

// A block line exactly as the program writes it: "BL" or "bl", the block (1 to 127), "##",
// then either "^" + block mark + "^" or entries "ex" + exercise + "#" + mark + "#" (exercises 1
// to 127, marks 1 to 5, "ex" in any case). Anything else is no block line.
struct BlockLine {
    int block = 0;
    int blockMark = 0;         // 1 to 5 for a completed block, else 0
    std::string exerciseMarks; // entry i - 1: the mark ('1'..'5') of exercise i, or '\0'
};
std::optional<BlockLine> ParseBlockLine(std::string_view line);

// One block of a learner, as the table needs it.
struct LearnerBlock {
    std::uint8_t block = 0;
    std::uint8_t marked = 0;    // exercises 1 to the course's count of the block with an entry
    std::uint8_t blockMark = 0; // 1 to 5 when the block is completed, else 0
};

struct LearnerMarks {
    std::string name;                // the header without its stars, code page 1251
    std::vector<LearnerBlock> blocks; // ordered by block
    // Kept only when asked for: for each entry of blocks, BlockLine::exerciseMarks.
    std::vector<std::string> exerciseMarks;
};

struct ClassMarks {
    CourseOutline course;
    std::vector<LearnerMarks> learners; // one per header line, in the order of the file
    // Lines that give no learner's mark: not a header and not a block line of a block of the
    // course in a learner's first listing (before the first header, a block's second line in a
    // section, a malformed line, a block the course lacks, any line under a repeated listing; a
    // line longer than MaxOwnLineLength, which also ends the section it stands in, and the
    // lines under it up to the next header).
    std::size_t skippedLines = 0;
    // Header lines met again: the learner's marks are those under the first listing, as the
    // program reads and records them.
    std::size_t repeatedListings = 0;
};

// Reads the users file once, holding one line at a time besides what is kept per learner.
ClassMarks ReadClassMarks(LineSource& users, CourseOutline course, bool keepExerciseMarks);
// The same, handing each learner (with the exercise marks) to EachLearner as soon as the first
// listing has been read, in file order, and keeping none: what is held is one learner and the
// header lines met (to know a listing met again). The result has no learners.
ClassMarks ReadClassMarks(LineSource& users, CourseOutline course,
                          const std::function<void(const LearnerMarks&)>& eachLearner);

// The block of a learner, or none when the learner has no line for it.
const LearnerBlock* FindBlock(const LearnerMarks& learner, int block);
// Its exercise marks (kept ones), or an empty text.
std::string_view ExerciseMarksOf(const LearnerMarks& learner, int block);

// A learner's average of the block marks of the completed blocks, in tenths rounded half up
// (45 is 4.5); none when no block is completed.
std::optional<int> AverageTenths(const LearnerMarks& learner);
// "4.5" for 45.
std::string TenthsText(int tenths);

// The class per block: how many learners finished it, the sum of their block marks and how many
// have each block mark.
struct BlockSummary {
    int finished = 0;
    int markSum = 0;
    std::array<int, 5> withMark{}; // entry m - 1: learners whose block mark is m
};
std::vector<BlockSummary> SummariseBlocks(const ClassMarks& marks);
// The average of the learners' averages, in tenths; none when no learner has one.
std::optional<int> ClassAverageTenths(const ClassMarks& marks);

// The texts of the table's cells: a block of a learner ("4", "2/5", "-"), a learner's average
// ("4.5", "-"), the class's cell of a block ("4.5 (2)", "- (0)": average and finished).
std::string BlockCell(const ClassMarks& marks, const LearnerMarks& learner, int block);
std::string AverageCell(const LearnerMarks& learner);
std::string ClassBlockCell(const BlockSummary& summary);
// A name as shown: UTF-8, control characters as "?".
std::string ShownName(std::string_view name1251);

// What a report of a class without any learner says in the place of the learners' rows.
inline constexpr const char* NoLearnersText = "no learners yet";

// The tables that fit Width columns: the learner column, as many blocks as fit, the average in
// the last; further tables carry the blocks that did not fit. A legend ends the text. A class
// without any learner has the line NoLearnersText where the learners' rows would be.
void WriteClassTable(const ClassMarks& marks, std::ostream& out, std::size_t width = 80);

// RFC 4180 CSV in UTF-8 with a byte-order mark and CR LF line ends: a heading row, then for
// each learner one row per exercise mark (learner, block, exercise, exercise title, mark, the
// block mark when completed); a completed block (whose exercise marks are no longer kept) gives
// one row with its block mark; a learner without any block line one row with the name alone.
// The rows are written learner by learner, as the users file is read. A name or title that
// begins with "=", "+", "-", "@", a tab or a CR is quoted with a single quote before it, so
// that a spreadsheet program shows it as text and never runs it as a formula.
class ClassCsvWriter {
public:
    // Writes the byte-order mark and the heading row.
    ClassCsvWriter(const CourseOutline& course, std::string_view courseText, std::ostream& out);
    // Writes the rows of a learner read with the exercise marks kept.
    void Learner(const LearnerMarks& learner);

private:
    const std::string& Title(int block, int exercise);
    CourseOutline course_;
    std::string_view courseText_;
    std::ostream& out_;
    // The titles looked up so far, each once, as CSV fields.
    std::vector<std::vector<std::optional<std::string>>> titles_;
};

// What standard error says about the reading: the lines skipped and the repeated listings.
std::vector<std::string> ClassMarksNotes(const ClassMarks& marks, const std::string& usersPath);

// The course and the users file of a data directory, read for the class's marks. Raises
// IoError, naming what could not be read ("cannot read the course: ...", "cannot read the users
// file: ..."); the course is read first, and the users file is only opened and read, never
// created, locked or written. A reading counts only when the whole file was read and the file
// did not change meanwhile (see OwnFileReader::ReadWhole); else it is made again from the
// start, up to UsersChangeTries times, then UsersFileChangingMessage is raised.
inline constexpr const char* UsersFileChangingMessage =
    "The users file kept changing while it was read; nothing was shown. Please try again";
struct ClassReport {
    CourseBuffer course;
    ClassMarks marks;
    std::string usersPath;
};
ClassReport ReadClassReport(const std::string& dataDir, bool keepExerciseMarks);
// The same with each learner handed to EachLearner (see ReadClassMarks), once the course has
// been read and given to Ready (e.g. to write a heading before the first learner). Ready is
// called again before a reading made again: what the learners before gave is to be forgotten.
ClassReport ReadClassReport(const std::string& dataDir,
                            const std::function<void(const ClassReport&)>& ready,
                            const std::function<void(const LearnerMarks&)>& eachLearner);

// "quental --marks [--csv]" on the data directory DataDir (ending with "/"): the table or the
// CSV on Out, the notes on Err (for a class without any learner, the CSV is its heading row and
// Err says NoLearnersText). Exit status 0, or 2 with a one-line error when the course or
// the users file cannot be read.
enum class ClassMarksFormat { Table, Csv };
int RunClassMarks(const std::string& dataDir, ClassMarksFormat format, std::ostream& out,
                  std::ostream& err);

} // namespace quental
