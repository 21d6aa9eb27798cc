// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Grading a finished exercise, the mark it gives, recording that mark in the users file, the
// block mark of a completed block and the riddle it earns.
#include "users/users_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace quental {

// The grade caption of an exercise worked with the hints alone; it stands above the redo button.
inline constexpr const char DoItYourselfCaption[] = "DIY! (do it yourself!)";

struct Grade {
    std::string caption; // the caption of resultLabel
    bool redo = false;   // "YOU MUST REDO THIS EXERCISE" replaces BACK
    char mark = '5';     // the mark '1'..'5' recorded for it
};

// The grade of an exercise of ItemCount items (N) with MistakeCount items counted against the
// learner (F). FirstAnswerInHintColour: type 6, the first answer label shows a hinted answer.
// HintUsed: type 8, a hint was taken.
Grade GradeFor(int itemCount, int mistakeCount, int exerciseType, bool firstAnswerInHintColour,
               bool hintUsed);

// The item count of a synonym exercise: half the word panels, rounded halves to even.
int SynonymItemCount(int wordPanelCount);

// The mark '1'..'5' of a grade caption. A caption that holds none of the grade texts counts as
// the default grade "VERY WELL" and gives '5'.
char MarkFromCaption(std::string_view caption);

// The block mark from the sum and the number of the exercise marks: the average rounded
// halves to even, but 3 for an average from 3.5 to 3.75. A count below 1 gives 0 (no block
// mark); such a block is never complete.
int BlockMark(int sum, int count);

struct RecordPlan {
    enum class Kind { Nothing, Append, Replace };
    Kind kind = Kind::Nothing;
    // The new block line of a user without one: for the end of the file (Kind::Append), or for
    // the end of the user's section (Kind::Replace with newLineInSection).
    std::string appendedLine;
    UsersLines newLines; // Kind::Replace, from RecordMarkPlan over a vector: the whole new file
    // The block marks of the block lines completed by this mark, in file order (one in a file
    // kept by the program); each earns the block's riddle.
    std::vector<int> completedBlockMarks;
    // Where the change goes, as indexes of lines (from 0): the user's header and the line after
    // the user's section (the next header, or the number of lines).
    std::size_t header = 0;
    std::size_t sectionEnd = 0;
    bool newLineInSection = false;
};

// The text of the error raised when a mark cannot be recorded because the learner's header is
// not in the users file; the path follows it.
inline constexpr const char* MarkNotRecordedMessage =
    "The mark was not recorded: the learner is no longer in the users file";

// What recording Mark for exercise Exercise of block Block does to the users file for the
// learner whose header line is UserHeader (the line chosen in the users dialog, or the header
// written for a new name), compared byte for byte, whatever characters it holds.
// Nothing for an empty header or when no line of the file is that header. Only the user's
// section (the first line that is the header, up to the next header) is searched. A
// user without a line for the block gets a new line at the end of the section: appended when
// the section is the last of the file. Otherwise every line of the block in the section gets
// the new entry (an old entry of the exercise and an earlier block mark dropped); a line with an
// entry for each exercise from 1 to BlockExerciseCount is completed (never when that count is
// outside 1 to MaxCourseNumber). Raises ConversionError when a mark looked at in the
// completeness test is not a digit.
RecordPlan RecordMarkPlan(const UsersLines& lines, std::string_view userHeader, int block,
                          int exercise, char mark, int blockExerciseCount);

// The same in two passes, holding one line at a time. PlanMark reads every line once and says
// what is to be done (without newLines); its errors come before anything is written, as above.
// WriteMarkedLines reads the lines again from the start and puts them into Out with the change of
// a Kind::Replace plan.
RecordPlan PlanMark(LineSource& lines, std::string_view userHeader, int block, int exercise,
                    char mark, int blockExerciseCount);
void WriteMarkedLines(LineSource& lines, LineSink& out, const RecordPlan& plan, int block,
                      int exercise, char mark, int blockExerciseCount);

// Records the mark in the users file at Place for the learner headed by UserHeader. Returns
// the block marks that earn a riddle (empty when the block is not complete). Nothing is read
// or written for an empty header (nobody chose a name). A mark that cannot be recorded is
// always reported: IoError with MarkNotRecordedMessage when the header is not in the file,
// IoError for a file that cannot be read or replaced or that another copy kept changing
// (see ChangeUsersFile), ConversionError for a mark in the file that is not a digit; the users
// file then stays as it was.
std::vector<int> RecordMark(const UsersFilePlace& place, std::string_view userHeader, int block,
                            int exercise, char mark, int blockExerciseCount);

// The lines that the results window shows for a completed block: the riddle of the block
// (blocks 1 to 6) and its answer for a block mark of 4 or more.
std::vector<std::string> RiddleLines(int block, int blockMark);

} // namespace quental
