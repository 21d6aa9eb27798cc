// SPDX-License-Identifier: GPL-3.0-or-later
// The users-file operations (choose, erase, record a mark, report) on arbitrary file bytes, for
// any block, exercise and count a header can hold: no crash; for the learner the input
// chooses, each gives exactly what the same operation over the whole file gives as first written;
// choosing neither adds nor loses a line,
// erasing by a header takes away that header only, keeping every other, and recording a mark
// changes nothing outside the learner's own section (the checks: users_checks.h).
// Input: block, exercise, two bytes of count (0xFFFF: 2^31 - 1), mark, then the file.
#include "fuzz_common.h"
#include "platform/errors.h"
#include "users/marking.h"
#include "users/marks_report.h"
#include "users/users_file.h"
#include "users_checks.h"

#include <climits>
#include <cstdio>
#include <utility>

using namespace quental;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    const int block = data[0];
    const int exercise = data[1];
    const int rawCount = data[2] << 8 | data[3];
    const int count = rawCount == 0xFFFF ? INT_MAX : rawCount;
    const char mark = static_cast<char>('1' + data[4] % 5);
    const auto lines = fuzz::Lines(data + 5, size - 5, false);
    // The first few learners cover every path; more only repeat them. The input chooses one
    // of them (or a header of stars alone), so each run does one learner's work and the fuzzer
    // reaches every learner by changing that byte.
    VectorLineSource source(lines);
    std::vector<std::string> headers = FirstHeaders(source, 4);
    headers.push_back("**");
    const std::string& header = headers[data[4] / 5 % headers.size()];
    const std::string name = HeaderName(header);

    fuzz::UsersOutcome got;
    ChosenUser chosen = ChooseUserByHeader(lines, header);
    got.chosen = std::move(chosen.lines);
    got.lastMark = std::move(chosen.lastMark);
    got.erased = EraseUserByHeader(lines, header);
    got.report = MarksReportLines(lines, name, block);
    try {
        RecordPlan plan = RecordMarkPlan(lines, header, block, exercise, mark, count);
        got.planKind = static_cast<int>(plan.kind);
        got.appendedLine = std::move(plan.appendedLine);
        got.newLines = std::move(plan.newLines);
        got.completedBlockMarks = std::move(plan.completedBlockMarks);
    } catch (const ConversionError&) {
        got.conversionError = true;
    }
    if (const char* fault = fuzz::UsersFault(lines, header, block, exercise, mark, count, got)) {
        std::fprintf(stderr, "users: %s\n", fault);
        __builtin_trap();
    }
    return 0;
}
