// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers.h"

#include "platform/errors.h"

#include <cfenv>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quental {

int Round(double x) {
    if (x >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (x <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
#if defined(__SSE2__)
    // The processor's conversion follows the current rounding mode, which is round half to
    // even by default, as nearbyint does; it needs no call into the maths library, whose code
    // would otherwise be mapped at start-up for this alone.
    return _mm_cvtsd_si32(_mm_set_sd(x));
#else
    // nearbyint follows the current rounding mode, which is round-half-to-even by default.
    return static_cast<int>(std::nearbyint(x));
#endif
}

int StrToInt(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    long long value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            throw ConversionError(std::string(text));
        }
        ++i;
    }
    const bool hadDigits = i > digitsStart;
    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (!hadDigits || i != n) {
        throw ConversionError(std::string(text));
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
        throw ConversionError(std::string(text));
    }
    return static_cast<int>(value);
}

std::string IntToStr(long long n) { return std::to_string(n); }

} // namespace quental
