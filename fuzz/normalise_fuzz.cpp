// SPDX-License-Identifier: GPL-3.0-or-later
// NormaliseAnswer and the answer rules on arbitrary texts and extra texts; NormaliseAnswer
// must give exactly what the rule-by-rule reference gives.
#include "checking/answer_rules.h"
#include "checking/normalise.h"
#include "fuzz_common.h"
#include "platform/errors.h"

using namespace quental;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto f = fuzz::Fields(data, size);
    const std::string text = f[0].substr(0, 255);
    const std::string extra = f.size() > 1 ? f[1].substr(0, 255) : std::string();
    const ShortString once = NormaliseAnswer(text, extra);
    if (once.size() > 255 || once != fuzz::ReferenceNormalise(text, extra)) {
        __builtin_trap();
    }
    IsRightAnswer(extra, text, extra);
    IsRightAnswer(text, once, extra);
    try {
        const ChangeSpan span = ReadChangeSpan(extra);
        LinesToStrike(f, text, span.a, extra);
    } catch (const QuentalError&) {
    }
    return 0;
}
