// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/background_job.h"

namespace quental {

BackgroundJob::~BackgroundJob() {
    for (Worker& w : workers_) {
        w.thread.request_stop();
    }
    workers_.clear(); // each thread is joined as it goes
}

void BackgroundJob::Stop() {
    ++generation_;
    running_ = false;
    for (Worker& w : workers_) {
        w.thread.request_stop();
    }
}

bool BackgroundJob::Idle() const {
    for (const Worker& w : workers_) {
        if (!w.over->load()) {
            return false;
        }
    }
    return true;
}

bool BackgroundJob::Deliver(unsigned generation) {
    if (generation != generation_) {
        return false;
    }
    running_ = false;
    return true;
}

void BackgroundJob::Launch(std::function<void(const std::stop_token&)> body) {
    // The threads that have ended are joined now, which takes no time; one still working on a
    // job that was stopped is left to notice it.
    workers_.remove_if([](const Worker& w) { return w.over->load(); });
    auto over = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({over, std::jthread([body = std::move(body), over](std::stop_token stop) {
                            body(stop);
                            over->store(true);
                        })});
}

} // namespace quental
