// The users-file operations (choose, erase, record a mark, report) on arbitrary file bytes, for
// any block, exercise and count a header can hold: no crash, choosing neither adds nor loses a
// line, and recording a mark changes nothing outside the learner's own section.
// Input: block, exercise, two bytes of count (0xFFFF: 2^31 - 1), mark, then the file.
#include "fuzz_common.h"
#include "platform/errors.h"
#include "users/marking.h"
#include "users/marks_report.h"
#include "users/users_file.h"

#include <climits>
#include <functional>

using namespace quental;

namespace {

// A fingerprint of the lines as a multiset: equal for the same lines in any order.
std::pair<std::size_t, std::size_t> Fingerprint(const UsersLines& lines) {
    std::size_t sum = 0;
    std::size_t mixed = 0;
    for (const auto& l : lines) {
        const std::size_t h = std::hash<std::string>{}(l);
        sum += h;
        mixed += h * h + (h >> 7);
    }
    return {sum, mixed};
}

} // namespace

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
    const auto fingerprint = Fingerprint(lines);
    std::vector<std::string> candidates = ListUserNames(lines);
    // The first few learners cover every path; more only repeat them.
    if (candidates.size() > 4) {
        candidates.resize(4);
    }
    candidates.push_back("");
    candidates.push_back("A");
    for (const auto& name : candidates) {
        const ChosenUser chosen = ChooseUser(lines, name);
        if (chosen.lines.size() != lines.size() || Fingerprint(chosen.lines) != fingerprint) {
            __builtin_trap();
        }
        if (EraseUser(lines, name).size() > lines.size()) {
            __builtin_trap();
        }
        MarksReportLines(lines, name, block);
        try {
            const RecordPlan plan = RecordMarkPlan(lines, name, block, exercise, mark, count);
            if (plan.kind != RecordPlan::Kind::Replace) {
                continue;
            }
            // Every line outside the section stays where it was.
            const std::size_t header = *FindUser(lines, name);
            const std::size_t end = SectionEnd(lines, header);
            const std::size_t after = lines.size() - end;
            const auto& out = plan.newLines;
            if (out.size() < lines.size() || out.size() > lines.size() + 1) {
                __builtin_trap();
            }
            for (std::size_t i = 0; i <= header; ++i) {
                if (out[i] != lines[i]) {
                    __builtin_trap();
                }
            }
            for (std::size_t i = 0; i < after; ++i) {
                if (out[out.size() - after + i] != lines[end + i]) {
                    __builtin_trap();
                }
            }
        } catch (const QuentalError&) {
        }
    }
    return 0;
}
