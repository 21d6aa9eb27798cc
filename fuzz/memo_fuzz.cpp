// SPDX-License-Identifier: GPL-3.0-or-later
// The memo check on arbitrary memo lines and model answers (fields split at byte 0x02).
#include "checking/answer_rules.h"
#include "fuzz_common.h"

using namespace quental;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t split = 0;
    while (split < size && data[split] != 2) {
        ++split;
    }
    std::vector<ShortString> shown;
    for (const auto& l : fuzz::Lines(data, split, true)) {
        shown.push_back(l);
    }
    std::vector<ShortString> models;
    if (split < size) {
        for (const auto& l : fuzz::Lines(data + split + 1, size - split - 1, true)) {
            models.push_back(l);
        }
    }
    const MemoCheckResult r = CheckMemo(shown, models, "");
    if (r.failingLine >= static_cast<int>(shown.size())) {
        __builtin_trap();
    }
    return 0;
}
