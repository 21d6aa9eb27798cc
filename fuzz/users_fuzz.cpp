// The users-file operations (choose, erase, record a mark, report) on arbitrary file bytes, for
// any block, exercise and count a header can hold: no crash; for the learner the input
// chooses, each gives exactly what the same operation over the whole file gives as first written;
// choosing neither adds nor loses a line,
// erasing by a header takes away that header only, keeping every other, and recording a mark
// changes nothing outside the learner's own section.
// Input: block, exercise, two bytes of count (0xFFFF: 2^31 - 1), mark, then the file.
#include "fuzz_common.h"
#include "platform/errors.h"
#include "users/marking.h"
#include "users/marks_report.h"
#include "users/users_file.h"

#include <climits>
#include <optional>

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
    const auto fingerprint = fuzz::Fingerprint(lines);
    // The first few learners cover every path; more only repeat them. The input chooses one
    // of them (or a header of stars alone), so each run does one learner's work and the fuzzer
    // reaches every learner by changing that byte.
    VectorLineSource source(lines);
    std::vector<std::string> headers = FirstHeaders(source, 4);
    headers.push_back("**");
    const std::size_t chosenHeader = data[4] / 5 % headers.size();
    {
        const std::string& header = headers[chosenHeader];
        const std::string name = HeaderName(header);
        const ChosenUser chosen = ChooseUserByHeader(lines, header);
        if (fuzz::Fingerprint(chosen.lines) != fingerprint) {
            __builtin_trap();
        }
        const auto erased = EraseUserByHeader(lines, header);
        if (!fuzz::ErasedOnlyThatHeader(lines, erased, header)) {
            __builtin_trap();
        }
        const std::vector<std::string> report = MarksReportLines(lines, name, block);
        std::optional<RecordPlan> plan;
        try {
            plan = RecordMarkPlan(lines, name, block, exercise, mark, count);
            // Every line outside the section stays where it was.
            const auto [at, end] = fuzz::OwnSection(lines, name);
            if (plan->kind == RecordPlan::Kind::Replace &&
                !fuzz::ChangedOnlyTheSection(lines, plan->newLines, at, end)) {
                __builtin_trap();
            }
        } catch (const ConversionError&) {
        }
        // ... and gives exactly what the operations as first written give.
        const fuzz::UsersReference expected =
            fuzz::UsersByReference(lines, header, block, exercise, mark, count);
        if (chosen.lines != expected.chosen || chosen.lastMark.has_value() != expected.hasLastMark ||
            chosen.lastMark.value_or("") != expected.lastMark || erased != expected.erased ||
            report != expected.report || plan.has_value() == expected.conversionError) {
            __builtin_trap();
        }
        if (plan && (static_cast<int>(plan->kind) != expected.planKind ||
                     plan->newLines != expected.newLines ||
                     plan->completedBlockMarks != expected.completedBlockMarks ||
                     (plan->kind == RecordPlan::Kind::Append &&
                      plan->appendedLine != expected.appendedLine))) {
            __builtin_trap();
        }
    }
    return 0;
}
