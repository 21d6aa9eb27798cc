// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long work over the course (its first count, opening an exercise far down a huge file) runs
// away from the windows and may be asked to stop: it looks at its stop token now and then and
// raises Stopped when asked. Stopped is no error: nothing reports it, whoever asked for the
// stop drops the work.
#include <stop_token>

namespace quental {

struct Stopped {};

inline void StopIfAsked(const std::stop_token& stop) {
    if (stop.stop_requested()) {
        throw Stopped{};
    }
}

} // namespace quental
