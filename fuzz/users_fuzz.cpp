// The users-file operations (choose, erase, record a mark, report) on arbitrary file bytes:
// no crash, choosing never adds or loses a line, and erasing by a header takes away that
// header only, keeping every other.
#include "fuzz_common.h"
#include "platform/errors.h"
#include "users/marking.h"
#include "users/marks_report.h"
#include "users/users_file.h"

#include <algorithm>

using namespace quental;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const int block = data[0] % 5;
    const int exercise = data[1] % 5;
    const char mark = static_cast<char>('1' + data[2] % 5);
    const auto lines = fuzz::Lines(data + 3, size - 3, false);
    std::vector<std::string> headers;
    for (const auto& line : lines) {
        if (IsHeaderLine(line)) {
            headers.push_back(line);
        }
    }
    headers.push_back("**");
    for (const auto& header : headers) {
        const ChosenUser chosen = ChooseUserByHeader(lines, header);
        auto a = lines;
        auto b = chosen.lines;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) {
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
            RecordMarkPlan(lines, name, block, exercise, mark, exercise);
        } catch (const QuentalError&) {
        }
    }
    return 0;
}
