// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The users target's checks: what the program's users-file operations gave for one learner,
// held to the invariants of the file and compared with the operations as first written over the
// whole file (tests/users/users_reference.h).
//
// users_checks.cpp runs the reference over a second copy of the program's code, built without
// coverage instrumentation under another namespace name (see build.sh): the fuzzer then traces
// and counts only the program's own passes, never the reference's calls into the same helpers.
// Only standard types cross this header, so it means the same on both sides.
#include <optional>
#include <string>
#include <vector>

namespace quental::fuzz {

// What the program's operations gave for the header chosen by an input.
struct UsersOutcome {
    std::vector<std::string> chosen; // ChooseUserByHeader: the new file
    std::optional<std::string> lastMark;
    std::vector<std::string> erased; // EraseUserByHeader
    std::vector<std::string> report; // MarksReportLines
    // RecordMarkPlan: either it raised ConversionError, or the plan's kind (as
    // RecordPlan::Kind), its appended line, its new file and its completed block marks.
    bool conversionError = false;
    int planKind = 0;
    std::string appendedLine;
    std::vector<std::string> newLines;
    std::vector<int> completedBlockMarks;
};

// The first check that Got fails for the operations on Lines with Header, Block, Exercise,
// Mark and Count, as a sentence; null when it passes them all. The checks:
// - choosing neither adds nor loses a line (the same lines in some order);
// - erasing takes away the lines of Header's sections only: every other header stays, in
//   its order, and no line Header is left;
// - a plan that replaces the file changes nothing before the learner's header nor from the end
//   of the learner's section on, and adds at most one line;
// - every result equals the reference's, byte for byte.
const char* UsersFault(const std::vector<std::string>& lines, const std::string& header,
                       int block, int exercise, char mark, int count, const UsersOutcome& got);

} // namespace quental::fuzz
