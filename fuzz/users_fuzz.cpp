// The users-file operations (choose, erase, record a mark, report) on arbitrary file bytes, for
// any block, exercise and count a header can hold: no crash, choosing neither adds nor loses a
// line, erasing by a header takes away that header only, keeping every other, and recording a
// mark changes nothing outside the learner's own section.
// Input: block, exercise, two bytes of count (0xFFFF: 2^31 - 1), mark, then the file.
#include "fuzz_common.h"
#include "platform/errors.h"
#include "users/marking.h"
#include "users/marks_report.h"
#include "users/users_file.h"

#include <algorithm>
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
    std::vector<std::string> headers;
    for (const auto& line : lines) {
        // The first few learners cover every path; more only repeat them.
        if (IsHeaderLine(line) && headers.size() < 4) {
            headers.push_back(line);
        }
    }
    headers.push_back("**");
    for (const auto& header : headers) {
        const ChosenUser chosen = ChooseUserByHeader(lines, header);
        if (chosen.lines.size() != lines.size() || Fingerprint(chosen.lines) != fingerprint) {
            __builtin_trap();
        }
        // Erasing takes away that header and keeps every other header.
        const auto erased = EraseUserByHeader(lines, header);
        auto others = [&header](const std::vector<std::string>& ls) {
            std::vector<std::string> r;
            for (const auto& l : ls) {
                if (IsHeaderLine(l)) {
                    r.push_back(l);
                }
            }
            const auto gone = std::remove(r.begin(), r.end(), header);
            const bool had = gone != r.end();
            r.erase(gone, r.end());
            return std::make_pair(r, had);
        };
        const auto before = others(lines);
        const auto after = others(erased);
        if (after.first != before.first || after.second) {
            __builtin_trap();
        }
        const std::string name = HeaderName(header);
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
