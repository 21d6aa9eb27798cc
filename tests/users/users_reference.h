// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The users-file operations as they were first written, over the whole file held as a vector of
// lines: the reference that the program's line-by-line passes must match byte for byte.
#include "exercise/exercise_state.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "users/marking.h"
#include "users/marks_report.h"
#include "users/users_file.h"

#include <optional>
#include <string>
#include <vector>

namespace quental::reference {

// Takes the first line that holds "*name*" anywhere, not only as a whole header, so the name Ann
// is found in "x*Ann*y" before a later "**Ann*", and in "**Anna*" never.
inline std::optional<std::size_t> FindUser(const UsersLines& lines, std::string_view name) {
    const std::string key = "*" + std::string(name) + "*";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Contains(lines[i], key)) {
            return i;
        }
    }
    return std::nullopt;
}

// Gives the index just past the section: the next header line after the header, or the line count
// when no header follows.
inline std::size_t SectionEnd(const UsersLines& lines, std::size_t header) {
    std::size_t i = header + 1;
    while (i < lines.size() && !IsHeaderLine(lines[i])) {
        ++i;
    }
    return i;
}

// Every section whose header equals the given one exactly is dropped, duplicates included. Lines
// before any header are kept, because keep starts true.
inline UsersLines EraseUserByHeader(const UsersLines& lines, std::string_view header) {
    UsersLines kept;
    bool keep = true;
    for (const auto& line : lines) {
        if (IsHeaderLine(line)) {
            keep = line != header;
        }
        if (keep) {
            kept.push_back(line);
        }
    }
    return kept;
}

// The chosen sections are taken out and then appended at the end in their first order, so the
// chosen learner's lines come last.
inline ChosenUser ChooseUserByHeader(const UsersLines& lines, std::string_view header) {
    ChosenUser result;
    result.lines = EraseUserByHeader(lines, header);
    bool keep = false;
    for (const auto& line : lines) {
        if (IsHeaderLine(line)) {
            keep = line == header;
        }
        if (keep) {
            result.lines.push_back(line);
            // The last line holding '#' in those sections wins, and its second-to-last character
            // is the mark. For example, "BL1##ex1#3#" gives "3", "bl2##^4^" gives "4", and a line
            // of "#" alone gives an empty string.
            if (Contains(line, "#")) {
                result.lastMark =
                    line.size() >= 2 ? line.substr(line.size() - 2, 1) : std::string();
            }
        }
    }
    return result;
}

inline int Digits(int n) {
    return static_cast<int>(IntToStr(n).size());
}

inline std::string ChangeBlockLine(std::string line, int block, int exercise, char mark,
                            int blockExerciseCount, std::vector<int>& completedBlockMarks) {
    // Positions here are 1-based with 0 for not found. A completed line such as "bl2##^4^" has its
    // caret at 6 and is cut back to "bl2##" before the new entry is added.
    const int caret = Pos("^", line);
    if (caret > 0) {
        line = Copy(line, 1, caret - 1);
    }
    const int old = FindEntry(line, exercise);
    if (old > 0) {
        // An entry "ex" digits "#" mark "#" is the exercise's digit count plus 5 long.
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
        // For each exercise counted, p is the '#' before "EX". The mark then sits at p + 4 +
        // digits: in "#EX1#5", with p = 1, it is at 6.
        const int p = Pos("#EX" + IntToStr(i) + "#", upper);
        if (p == 0) {
            complete = false;
        } else {
            sum += StrToInt(Copy(line, p + 4 + Digits(i), 1));
        }
    }
    if (complete) {
        const int blockMark = BlockMark(sum, blockExerciseCount);
        // A mark of '1' leaves the entries standing, but the block mark is still reported.
        if (mark != '1') {
            line = "bl" + IntToStr(block) + "##^" + IntToStr(blockMark) + "^";
        }
        completedBlockMarks.push_back(blockMark);
    }
    return line;
}

// The learner's section is the first one whose header line is the chosen header itself.
inline RecordPlan RecordMarkPlan(const UsersLines& lines, std::string_view userHeader, int block,
                                 int exercise, char mark, int blockExerciseCount) {
    RecordPlan plan;
    // With an empty header, or one that no line equals, the plan is returned as it was built, and
    // the test reads this as a mark with nowhere to go.
    if (userHeader.empty()) {
        return plan;
    }
    std::optional<std::size_t> header;
    for (std::size_t i = 0; i < lines.size() && !header; ++i) {
        if (lines[i] == userHeader) {
            header = i;
        }
    }
    if (!header) {
        return plan;
    }
    const std::size_t end = SectionEnd(lines, *header);
    bool hasBlockLine = false;
    for (std::size_t i = *header + 1; i < end && !hasBlockLine; ++i) {
        hasBlockLine = IsBlockLineOf(lines[i], block);
    }
    // A section without a line for this block gets "BL<block>##ex<exercise>#<mark>#". When the
    // section runs to the file's end, this is an append; otherwise every line is rewritten with
    // the new line placed just before the next header.
    if (!hasBlockLine) {
        const std::string newLine =
            "BL" + IntToStr(block) + "##ex" + IntToStr(exercise) + "#" + mark + "#";
        if (end == lines.size()) {
            plan.kind = RecordPlan::Kind::Append;
            plan.appendedLine = newLine;
            return plan;
        }
        plan.kind = RecordPlan::Kind::Replace;
        plan.newLines.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(end));
        plan.newLines.push_back(newLine);
        plan.newLines.insert(plan.newLines.end(), lines.begin() + static_cast<std::ptrdiff_t>(end),
                             lines.end());
        return plan;
    }
    plan.kind = RecordPlan::Kind::Replace;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Every line of this block inside the section is changed, not only the first one, and each
        // completed one adds its mark.
        if (i > *header && i < end && IsBlockLineOf(lines[i], block)) {
            plan.newLines.push_back(ChangeBlockLine(lines[i], block, exercise, mark,
                                                    blockExerciseCount, plan.completedBlockMarks));
        } else {
            plan.newLines.push_back(lines[i]);
        }
    }
    return plan;
}

inline std::vector<std::string> MarksReportLines(const UsersLines& usersLines,
                                                 std::string_view userName, int block) {
    const std::string_view name = userName.empty() ? DefaultUserName : userName;
    std::vector<std::string> report;
    // The section is found by the loose substring match of FindUser, not by an exact header, and
    // only its first line for the block is read.
    const auto header = FindUser(usersLines, name);
    if (!header) {
        return report;
    }
    const std::string* blockLine = nullptr;
    const std::size_t end = SectionEnd(usersLines, *header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        if (IsBlockLineOf(usersLines[i], block)) {
            blockLine = &usersLines[i];
            break;
        }
    }
    // A block that is already completed, or one with no line, gives an empty report rather than a
    // heading alone.
    if (blockLine == nullptr || IsCompletedBlockLine(*blockLine)) {
        return report;
    }
    report.push_back("YOUR PREVIOUS MARKS (Block " + IntToStr(block) + ")");
    for (int i = 1; i <= MaxReportedExercise; ++i) {
        if (const auto mark = EntryMark(*blockLine, i)) {
            report.push_back("exercise " + IntToStr(i) + ": " + *mark);
        }
    }
    return report;
}

} // namespace quental::reference
