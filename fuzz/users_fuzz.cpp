// The users-file operations (choose, erase, record a mark, report) on arbitrary file bytes:
// no crash, and choosing never adds or loses a line.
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
    const auto names = ListUserNames(lines);
    std::vector<std::string> candidates = names;
    candidates.push_back("");
    candidates.push_back("A");
    for (const auto& name : candidates) {
        const ChosenUser chosen = ChooseUser(lines, name);
        auto a = lines;
        auto b = chosen.lines;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) {
            __builtin_trap();
        }
        const auto erased = EraseUser(lines, name);
        if (erased.size() > lines.size()) {
            __builtin_trap();
        }
        MarksReportLines(lines, name, block);
        try {
            RecordMarkPlan(lines, name, block, exercise, mark, exercise);
        } catch (const QuentalError&) {
        }
    }
    return 0;
}
