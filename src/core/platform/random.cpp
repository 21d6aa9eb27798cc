// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/random.h"

#include <chrono>
#include <random>

namespace quental {
namespace {
// The engine is a function-local static made on first use with a fixed seed, so without Randomize
// every run draws the same sequence.
std::mt19937& Engine() {
    static std::mt19937 engine(12345u);
    return engine;
}
// Empty until SetRandomSource sets it; Random tests it on every call.
std::function<int(int)>& Source() {
    static std::function<int(int)> source;
    return source;
}
} // namespace

void Randomize() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The cast to unsigned keeps only the low bits of the microsecond count, which differ between
    // runs started close together.
    Engine().seed(static_cast<unsigned>(
        std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

int Random(int n) {
    if (n <= 0) {
        return 0;
    }
    if (Source()) {
        const int v = Source()(n);
        // A source value below 0 gives 0 and one of n or more gives n - 1: with n = 4 and v = 9
        // the result is 3.
        return v < 0 ? 0 : (v >= n ? n - 1 : v);
    }
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(Engine());
}

void SetRandomSource(std::function<int(int)> source) { Source() = std::move(source); }

} // namespace quental
