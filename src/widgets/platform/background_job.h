// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work too long for a window's thread (the first count of a huge course, opening an exercise
// far down one) runs on a thread of its own, and its result comes back to the window's thread
// through the event loop. Meanwhile the window draws itself and takes clicks and keys.
#include "platform/application.h"
#include "platform/stop.h"

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>

namespace quental {

class BackgroundJob : public QObject {
public:
    BackgroundJob() = default;
    // Asks every job still running to stop and waits until each has.
    ~BackgroundJob() override;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs Work on a thread of its own. When it ends, on the window's thread: Ended (when
    // given), then Done with the result; both run through RunHandler, so an error Work raised
    // is reported there instead of Done. A job started before and still running is asked to
    // stop and never heard of again, as is a job Stop is called for.
    template <class T>
    void Start(std::function<T(const std::stop_token&)> work, std::function<void(T&)> done,
               std::function<void()> ended = {});
    void Stop();
    // Whether a job was started and has not ended yet (nor been stopped).
    bool Running() const { return running_; }
    // Whether every thread has ended, those of stopped jobs too (their results, if any, are
    // then waiting in the event loop, to be dropped).
    bool Idle() const;

private:
    struct Worker {
        std::shared_ptr<std::atomic<bool>> over;
        std::jthread thread;
    };
    void Launch(std::function<void(const std::stop_token&)> body);
    // Whether job Generation, ended, still has a window waiting for it; it is then no longer
    // running. On the window's thread.
    bool Deliver(unsigned generation);

    std::list<Worker> workers_;
    unsigned generation_ = 0;
    bool running_ = false;
};

template <class T>
void BackgroundJob::Start(std::function<T(const std::stop_token&)> work,
                          std::function<void(T&)> done, std::function<void()> ended) {
    Stop();
    const unsigned generation = ++generation_;
    running_ = true;
    Launch([this, generation, work = std::move(work), done = std::move(done),
            ended = std::move(ended)](const std::stop_token& stop) {
        auto result = std::make_shared<std::optional<T>>();
        std::exception_ptr error;
        try {
            result->emplace(work(stop));
        } catch (const Stopped&) {
            return;
        } catch (...) {
            error = std::current_exception();
        }
        if (stop.stop_requested()) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, result, error, done, ended] {
                if (!Deliver(generation)) {
                    return;
                }
                if (ended) {
                    RunHandler(ended);
                }
                RunHandler([&] {
                    if (error) {
                        std::rethrow_exception(error);
                    }
                    done(**result);
                });
            },
            Qt::QueuedConnection);
    });
}

} // namespace quental
