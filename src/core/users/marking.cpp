// SPDX-License-Identifier: GPL-3.0-or-later
#include "users/marking.h"

#include "exercise/exercise_state.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/files.h"
#include "platform/text.h"

#include <array>
#include <chrono>
#include <exception>
#include <optional>
#include <thread>

namespace quental {
namespace {

constexpr const char* VeryWell = "VERY WELL";
constexpr const char* WellWell = "WELL, WELL...";
constexpr const char* YouCanDoBetter = "I KNOW, YOU CAN DO BETTER...";
constexpr const char* Bad = "BAD !";
constexpr const char* Terrible = "TERRIBLE !";

int Digits(int n) {
    return static_cast<int>(IntToStr(n).size());
}

// The mark entry of the exercise goes to the end of the block line; the line is completed when
// every exercise of the block has an entry.
std::string ChangeBlockLine(std::string line, int block, int exercise, char mark,
                            int blockExerciseCount, std::vector<int>& completedBlockMarks) {
    const int caret = Pos("^", line);
    if (caret > 0) {
        line = Copy(line, 1, caret - 1);
    }
    const int old = FindEntry(line, exercise);
    if (old > 0) {
        line = Delete(line, old, Digits(exercise) + 5);
    }
    line += "ex" + IntToStr(exercise) + "#" + mark + "#";

    // A block that counts no exercises is never complete: there is nothing to average. Nor is
    // one that counts more than a block can hold (the loader refuses such headers).
    bool complete = blockExerciseCount >= 1 && blockExerciseCount <= MaxCourseNumber;
    if (!complete) {
        return line;
    }
    int sum = 0;
    const std::string upper = UpperAscii(line);
    for (int i = 1; i <= blockExerciseCount; ++i) {
        const int p = Pos("#EX" + IntToStr(i) + "#", upper);
        if (p == 0) {
            complete = false;
        } else {
            sum += StrToInt(Copy(line, p + 4 + Digits(i), 1));
        }
    }
    if (complete) {
        const int blockMark = BlockMark(sum, blockExerciseCount);
        if (mark != '1') {
            line = "bl" + IntToStr(block) + "##^" + IntToStr(blockMark) + "^";
        }
        completedBlockMarks.push_back(blockMark);
    }
    return line;
}

struct Riddle {
    std::vector<std::string> lines;
    std::string answer;
};

const Riddle& RiddleOf(int block) {
    static const std::array<Riddle, 6> riddles = {{
        {{"You see it about in field", "   and town,", "It doesn\x92t get up,",
          "But often  falls down."},
         "RAIN"},
        {{"For the name of which company", "  does the nickname \"BIG BLUE\" stand?"}, "IBM"},
        {{"Up and down they go,", "but never move..."}, "STAIRS"},
        {{"What do we call in Britain", " what in the States we call \"elevator\"?"}, "LIFT"},
        {{"It is too much for one.", "Two it is meant for.", "But it no longer exists,",
          "When the two become more."},
         "SECRET"},
        {{"What do we call an active person,", " whose wishes and thoughts concern mostly",
          " his job and carreer?"},
         "YUPPIE"},
    }};
    static const Riddle none;
    if (block < 1 || block > static_cast<int>(riddles.size())) {
        return none;
    }
    return riddles[static_cast<std::size_t>(block - 1)];
}

// Whether the learner headed by UserHeader has the mark of the exercise in a block line of the
// block in the learner's section: the entry, or the completed line that a block completed by it
// became.
bool MarkStands(LineSource& lines, std::string_view userHeader, int block, int exercise, char mark,
                bool completed) {
    bool inSection = false;
    std::string_view line;
    while (lines.Next(line)) {
        if (IsHeaderLine(line)) {
            if (inSection) {
                return false;
            }
            inSection = line == userHeader;
        } else if (inSection && IsBlockLineOf(line, block)) {
            if (completed && mark != '1' && IsCompletedBlockLine(line)) {
                return true;
            }
            const auto entry = EntryMark(line, exercise);
            if (entry && *entry == std::string(1, mark)) {
                return true;
            }
        }
    }
    return false;
}

// How long a recording waits before it reads its mark back (see RecordMark).
constexpr std::chrono::milliseconds ReadBackPause{5};

} // namespace

Grade GradeFor(int itemCount, int mistakeCount, int exerciseType, bool firstAnswerInHintColour,
               bool hintUsed) {
    const int n = itemCount;
    const int f = mistakeCount;
    Grade grade{VeryWell, false};
    // Without a mistake the grade stays "VERY WELL": the rows below would otherwise give an
    // exercise counted as no item (a synonym exercise of one pair: half a pair rounds to 0)
    // "TERRIBLE !" and a forced redo however well it went. With items they never apply then.
    if (f > 0) {
        if (5 * f >= n) {
            grade = {WellWell, false};
        }
        if (3 * f >= n) {
            grade = {YouCanDoBetter, false};
        }
        if (static_cast<double>(n) <= 2.5 * static_cast<double>(f)) {
            grade = {Bad, false};
        }
        if (2 * f >= n) {
            grade = {Terrible, true};
        }
    }
    if (exerciseType == 6 && firstAnswerInHintColour) {
        grade = {DoItYourselfCaption, true};
    }
    if (exerciseType == 8 && hintUsed) {
        grade = {DoItYourselfCaption, true};
    }
    grade.mark = MarkFromCaption(grade.caption);
    return grade;
}

int SynonymItemCount(int wordPanelCount) {
    return Round(wordPanelCount / 2.0);
}

char MarkFromCaption(std::string_view caption) {
    char mark = '5';
    if (Contains(caption, "VERY WELL")) {
        mark = '5';
    }
    if (Contains(caption, "WELL..")) {
        mark = '4';
    }
    if (Contains(caption, "YOU CAN")) {
        mark = '3';
    }
    if (Contains(caption, "BAD")) {
        mark = '2';
    }
    if (Contains(caption, "TERRIBLE") || Contains(caption, "DIY")) {
        mark = '1';
    }
    return mark;
}

int BlockMark(int sum, int count) {
    if (count < 1) {
        return 0;
    }
    const double average = static_cast<double>(sum) / count;
    if (average >= 3.5 && average <= 3.75) {
        return 3;
    }
    return Round(average);
}

RecordPlan PlanMark(LineSource& lines, std::string_view userHeader, int block, int exercise,
                    char mark, int blockExerciseCount) {
    RecordPlan plan;
    if (userHeader.empty()) {
        return plan;
    }
    // Only the user's own section is searched and changed: with two copies of the program at
    // work, another user's section may follow it.
    enum class Where { BeforeUser, InSection, Past } where = Where::BeforeUser;
    bool found = false;
    bool hasBlockLine = false;
    // A mark that is not a digit is reported once every line has been read, so that a line
    // too long is reported first, as when the file is read before the plan is made.
    std::exception_ptr conversionError;
    std::size_t i = 0;
    std::string_view line;
    for (; lines.Next(line); ++i) {
        switch (where) {
        case Where::BeforeUser:
            // The header the learner chose, byte for byte, whatever it holds.
            if (line == userHeader) {
                found = true;
                plan.header = i;
                where = Where::InSection;
            }
            break;
        case Where::InSection:
            if (IsHeaderLine(line)) {
                plan.sectionEnd = i;
                where = Where::Past;
            } else if (IsBlockLineOf(line, block)) {
                hasBlockLine = true;
                if (!conversionError) {
                    try {
                        ChangeBlockLine(std::string(line), block, exercise, mark,
                                        blockExerciseCount, plan.completedBlockMarks);
                    } catch (const ConversionError&) {
                        conversionError = std::current_exception();
                    }
                }
            }
            break;
        case Where::Past:
            break;
        }
    }
    if (!found) {
        plan.completedBlockMarks.clear();
        return plan;
    }
    if (conversionError) {
        std::rethrow_exception(conversionError);
    }
    if (where == Where::InSection) {
        plan.sectionEnd = i;
    }
    if (!hasBlockLine) {
        plan.appendedLine =
            "BL" + IntToStr(block) + "##ex" + IntToStr(exercise) + "#" + mark + "#";
        // The section is not the last one: the line goes to its end, not into the next one.
        plan.newLineInSection = plan.sectionEnd < i;
        plan.kind = plan.newLineInSection ? RecordPlan::Kind::Replace : RecordPlan::Kind::Append;
        return plan;
    }
    plan.kind = RecordPlan::Kind::Replace;
    return plan;
}

void WriteMarkedLines(LineSource& lines, LineSink& out, const RecordPlan& plan, int block,
                      int exercise, char mark, int blockExerciseCount) {
    lines.Rewind();
    std::vector<int> completedAgain;
    std::size_t i = 0;
    std::string_view line;
    for (; lines.Next(line); ++i) {
        if (plan.newLineInSection && i == plan.sectionEnd) {
            out.Put(plan.appendedLine);
        }
        if (!plan.newLineInSection && i > plan.header && i < plan.sectionEnd &&
            IsBlockLineOf(line, block)) {
            out.Put(ChangeBlockLine(std::string(line), block, exercise, mark, blockExerciseCount,
                                    completedAgain));
        } else {
            out.Put(line);
        }
    }
}

RecordPlan RecordMarkPlan(const UsersLines& lines, std::string_view userHeader, int block,
                          int exercise, char mark, int blockExerciseCount) {
    VectorLineSource in(lines);
    RecordPlan plan = PlanMark(in, userHeader, block, exercise, mark, blockExerciseCount);
    if (plan.kind == RecordPlan::Kind::Replace) {
        VectorLineSink out;
        out.lines.reserve(lines.size() + 1);
        WriteMarkedLines(in, out, plan, block, exercise, mark, blockExerciseCount);
        plan.newLines = std::move(out.lines);
    }
    return plan;
}

std::vector<int> RecordMark(const UsersFilePlace& place, std::string_view userHeader, int block,
                            int exercise, char mark, int blockExerciseCount) {
    if (userHeader.empty()) {
        return {};
    }
    // The file is read afresh under the lock: another copy may have changed it meanwhile.
    std::vector<int> completed;
    ChangeUsersFile(place, [&](OwnFileReader& in, const ReplacementChecks& checks) {
        const RecordPlan plan = PlanMark(in, userHeader, block, exercise, mark, blockExerciseCount);
        switch (plan.kind) {
        case RecordPlan::Kind::Nothing:
            // The learner's header is not in the file (erased by another copy, or the file
            // replaced): the mark has nowhere to go, and the learner is told so.
            throw IoError(std::string(MarkNotRecordedMessage) + ": " + place.users);
        case RecordPlan::Kind::Append:
            AppendLine(place.users, plan.appendedLine, checks.target);
            break;
        case RecordPlan::Kind::Replace: {
            SafeReplacement out = ReplaceUsersFileByLines(place, checks);
            WriteMarkedLines(in, out, plan, block, exercise, mark, blockExerciseCount);
            in.Close();
            out.Commit();
            break;
        }
        }
        completed = plan.completedBlockMarks;
        // Read back after a moment: a writer whose lock does not meet this one's and who
        // checked the file just before this rename puts its copy in place right after it. The
        // mark is then missing, and the whole recording is done again from the new file.
        std::this_thread::sleep_for(ReadBackPause);
        std::optional<OwnFileReader> again;
        try {
            again.emplace(place.users);
        } catch (const IoError&) {
            if (IdentityOf(place.users)) {
                throw;
            }
            // Gone for the instant of another writer's rename.
            throw ReplacementConflict("The users file was being replaced: " + place.users);
        }
        if (!MarkStands(*again, userHeader, block, exercise, mark, !completed.empty())) {
            throw ReplacementConflict("The mark was lost to another copy of the program: " +
                                      place.users);
        }
    });
    return completed;
}

std::vector<std::string> RiddleLines(int block, int blockMark) {
    const std::string hyphens(39, '-');
    const Riddle& riddle = RiddleOf(block);
    std::vector<std::string> lines{"CLEVER QUESTION:............"};
    lines.insert(lines.end(), riddle.lines.begin(), riddle.lines.end());
    lines.insert(lines.end(), 3, std::string());
    lines.push_back(hyphens);
    lines.push_back(blockMark >= 4 ? "SILLY ANSWER: " + riddle.answer
                                   : "--- YOUR RESULTS ARE BAD! NO ANSWER!");
    lines.push_back(hyphens);
    return lines;
}

} // namespace quental
