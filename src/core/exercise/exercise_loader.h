// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exercise loader's decisions: finding the chosen exercise in the lines of the course file,
// checking that it can be worked, reading its heading, example and items into the exercise
// state and shuffling them. The window shows what these give; nothing here touches a control.
//
// The lines are those of quental.txt as read with the 255-character cut (ReadAllLines(path)).
#include "exercise/course_buffer.h"
#include "exercise/exercise_state.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quental {

// The index of the header line of the exercise, or none. The search reads the file from its
// start and ends at the end of the file before the last line is tested, so a header standing on
// the very last line is never found (such an exercise has no title and is refused anyway).
std::optional<std::size_t> FindHeader(const std::vector<std::string>& lines, int block,
                                      int exercise);

// Why an exercise was refused: the first rule it breaks.
enum class Refusal {
    None,
    NoHeader,            // no header line for the block and exercise
    NoTypeTag,           // no "type#k#" with k from 1 to 40
    NoCountTag,          // "(" or ")" missing
    NegativeCount,       // the count between "(" and ")" is negative
    NumberTooLarge,      // the block, the exercise or the count is above MaxCourseNumber
    NoFieldTag,          // type 4 without "sub#k#" for k from 2 to 6
    FileEndsEarly,       // the file ends before the title, the line after it or the example
    NoSubExerciseLine,   // type 6: the line after the title (or example) lacks "SUBNUMBER*"
    NoItemLine,          // the line after the title (or example, or sub-exercise line) lacks "-->"
    ListEndsWithoutItem, // type 7: a line with "BLOCK" or the end of the file before any "-->"
    NoItems,             // the item reading finds no item line ("NUMBER*" in title or list)
    TooManyItems,        // more than MaxItems item lines (type 6: over all its sections)
    NoSections,          // type 6: no section is counted
    TooManySections,     // type 6: more than MaxSections sections
    SectionMissing,      // type 6: a number from 1 to the count has no sub-exercise line
    EmptySection,        // type 6: a section whose sub-exercise line no item line follows
    TooManyWords,        // more than MaxWordPanels words (type 5: one answer; 8: both lines)
    SecondWordLineShort, // type 8: a second word line with fewer words than the first, or none
    UnknownType,         // a type tag above MaxExerciseType: no screen is made for it
};

// The reason of a refusal in words, for course authors ("more than 21 item lines").
const char* RefusalReason(Refusal refusal);

struct Validation {
    bool valid = false;
    Refusal refusal = Refusal::None;
    // The 0-based line at which the check refused the exercise: the header for its tags, the
    // line reached when the file ended or a line lacked what it needs, the line that goes
    // beyond a limit; the last line of the file when no header was found.
    std::size_t line = 0;
    // Type 7: the list lines met during the check, in file order (also when it is refused).
    std::vector<std::string> listLines;
    // The header line, when one was found.
    std::optional<std::size_t> header;
};

// Checks the exercise st.CurrentBlock / st.CurrentExercise and sets st.ExerciseType (the
// highest type tag), st.SubCount (type 4: field count, type 7: strike number, otherwise 0),
// st.BlockExerciseCount and st.HasExample. A count or strike number that is not a number raises
// ConversionError. An exercise beyond the limits of the exercise state is refused.
Validation ValidateExercise(const std::vector<std::string>& lines, ExerciseState& st);

// The item lines the loader reads for an exercise that passed the check (types other than 8;
// type 6: the items of every section found, in section number order), with their 0-based line
// numbers. Type 4 items carry their field-answer lines.
struct SourceItem {
    std::size_t line;
    std::string text;
    std::string fieldAnswers;
};
std::vector<SourceItem> ExerciseItemLines(const std::vector<std::string>& lines,
                                          std::size_t header, bool hasExample, int type);

// Type 6: the item lines of each section, by section number (from 1, never beyond
// MaxSections); a number without a sub-exercise line has none.
std::vector<std::vector<SourceItem>> SectionItemLines(const std::vector<std::string>& lines,
                                                      std::size_t header);

// The heading and example for the screen, read from the lines after the header.
struct ScreenText {
    ShortString title; // the title line; only the text after its first "*" when it has one
    bool hasExample = false;
    ShortString example;      // the text after the example line's first "*"
    std::size_t nextLine = 0; // index of the line after the title (or example)
};
ScreenText ReadScreenText(const std::vector<std::string>& lines, std::size_t header,
                          bool hasExample);

// The type the screen is set up for: the number between the first two "#" of the header line
// (ConversionError when there is none).
int ExerciseTypeForScreen(const std::string& headerLine);

// Types other than 6 and 8: reads the item lines from nextLine up to the next line holding
// "NUMBER*" (any case) or the end of the file into the item tables; type 4 takes the line after
// each item line, whatever it holds, as its field answers. Sets ItemCount, CurrentItem = 1,
// MistakeCount = 0. Then shuffles the items (ShuffleItems) unless st.ExerciseType is 2.
// Never loads more than MaxItems items.
void LoadItems(const std::vector<std::string>& lines, std::size_t nextLine, ExerciseState& st);

// Seeds the generator and exchanges whole items at random (15 draws, 25 when an item carries
// "~"); the last item whose extra text holds "~" keeps its place, and no item crosses it.
void ShuffleItems(ExerciseState& st);

// Type 6: counts the sections of the exercise (sub-exercise lines after the header up to the
// first "*BLOCK*" line or the end of the file), shuffles their order with nine exchanges, and
// stores their items section by section, each answer preceded by its section's position in
// decimal. When a section number has no sub-exercise line after the header, the load ends
// there: SubExerciseCount becomes the number of sections loaded before it. Sets
// SubExerciseCount, SubItemTotal, MistakeCount = 0, CurrentSubExercise = 1, CurrentItem = 0.
void LoadSubExercises(const std::vector<std::string>& lines, ExerciseState& st);

// Type 8: the first and second word lines, from nextLine on; fewer when the file ends first.
std::vector<std::string> SynonymWordLines(const std::vector<std::string>& lines,
                                          std::size_t nextLine);

// One opening of an exercise on the course read once into one buffer: the header is found
// once, in place, and only the lines from the header on are looked at, each as a view into the
// buffer; only the texts kept (title, example, items, list lines) become strings. Each call
// gives what the function of the same name above gives on the lines of the whole file, but
// line numbers (Validation::line and header, SourceItem::line, ScreenText::nextLine, NextLine
// arguments) count from the header line, which is 0; LineNumber turns them into line numbers
// of the file.
//
// Take keeps what the screen set-up and the loaders read (for the type the screen is set up
// for) and lets the course go; after it only HasHeader, HeaderLine, Screen (with the same
// hasExample), LoadItems, LoadSubExercises and SynonymWordLines answer, from what was kept.
class ExerciseOpening {
public:
    ExerciseOpening();
    // Finds the header of the exercise in the course (Stopped once Stop is asked for).
    ExerciseOpening(CourseBuffer course, int block, int exercise,
                    const std::stop_token& stop = {});
    ~ExerciseOpening();
    ExerciseOpening(ExerciseOpening&&) noexcept;
    ExerciseOpening& operator=(ExerciseOpening&&) noexcept;

    bool HasHeader() const { return header_.has_value(); }
    // The 0-based line of the file for a line counted from the header.
    std::size_t LineNumber(std::size_t line) const;

    // ValidateExercise for the block and exercise opened (st.CurrentBlock and
    // st.CurrentExercise must name them). On NoHeader, line is the last line of the file.
    Validation Validate(ExerciseState& st);
    // The header line; empty without a header.
    std::string HeaderLine();
    ScreenText Screen(bool hasExample);
    std::vector<SourceItem> ItemLines(bool hasExample, int type);
    // LoadItems from NextLine on; without a header, as on a file with no line.
    void LoadItems(std::size_t nextLine, ExerciseState& st);
    // LoadSubExercises.
    void LoadSubExercises(ExerciseState& st);
    std::vector<std::string> SynonymWordLines(std::size_t nextLine);

    // Keeps the exercise's own lines as said above and releases the course.
    void Take(bool hasExample);

private:
    struct Taken;
    std::unique_ptr<Taken> taken_;
    CourseBuffer course_;
    std::optional<std::size_t> header_; // the byte where the header line begins
    LinesFrom lines_;                   // the lines from the header on
};

} // namespace quental
