#include "platform/file_lock.h"

#include "platform/errors.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quental {
namespace {

// The signal that ends a wait for a lock. Its handler does nothing: it is there only so that
// the signal interrupts the blocking call (it is installed without SA_RESTART) instead of
// ending the process.
int WakeSignal() {
    return SIGRTMIN + 4;
}

void OnWake(int) {}

void InstallWakeHandler() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = OnWake;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the blocked call returns EINTR
        return ::sigaction(WakeSignal(), &action, nullptr) == 0;
    }();
    (void)installed;
}

// A timer that sends the wake signal to the calling thread when the deadline is reached, and
// again every 20 ms after it, so that a signal that came just before the thread blocked is
// followed by another one. The signal is unblocked in this thread while the timer lives.
class DeadlineTimer {
public:
    explicit DeadlineTimer(std::chrono::steady_clock::time_point deadline) {
        InstallWakeHandler();
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, WakeSignal());
        ::pthread_sigmask(SIG_UNBLOCK, &wake, &oldMask_);
        struct sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = WakeSignal();
        event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
            const int err = errno;
            ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
            throw IoError(std::string("Cannot lock (") + std::strerror(err) + ")");
        }
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
            deadline - std::chrono::steady_clock::now());
        const long long ns = left.count() > 0 ? left.count() : 1;
        struct itimerspec when {};
        when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        when.it_interval.tv_nsec = 20 * 1000 * 1000;
        ::timer_settime(timer_, 0, &when, nullptr);
    }
    ~DeadlineTimer() {
        ::timer_delete(timer_);
        ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
    }
    DeadlineTimer(const DeadlineTimer&) = delete;
    DeadlineTimer& operator=(const DeadlineTimer&) = delete;

private:
    timer_t timer_{};
    sigset_t oldMask_{};
};

} // namespace

ExclusiveFileLock::ExclusiveFileLock(const std::string& lockPath, const std::string& shownPath,
                                     std::chrono::milliseconds wait) {
    constexpr int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool writable = true;
    fd_ = ::open(lockPath.c_str(), O_RDWR | flags, 0644);
    if (fd_ < 0 && errno == EACCES) {
        // Made by another learner's account on a shared folder: flock needs no writing, so
        // reading access is tried before giving up (the record lock then cannot be taken).
        fd_ = ::open(lockPath.c_str(), O_RDONLY | flags, 0644);
        writable = false;
    }
    if (fd_ < 0) {
        const int err = errno;
        throw IoError((err == ELOOP || err == ENXIO ? std::string("Not a regular file")
                                                     : std::string("Cannot lock (") +
                                                           std::strerror(err) + ")") +
                      ": " + lockPath);
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw IoError("Not a regular file: " + lockPath);
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto fail = [&](const std::string& message) {
        ::close(fd_);
        fd_ = -1;
        throw IoError(message);
    };
    try {
        const DeadlineTimer timer(deadline);
        // flock first, then the record lock: every copy takes them in this order, so no two
        // copies ever wait for each other's second lock.
        while (::flock(fd_, LOCK_EX) != 0) {
            const int err = errno;
            if (err != EINTR) {
                fail(std::string("Cannot lock (") + std::strerror(err) + "): " + lockPath);
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                fail(std::string(LockBusyMessage) + ": " + shownPath);
            }
        }
        if (writable) {
            struct flock record {};
            record.l_type = F_WRLCK;
            record.l_whence = SEEK_SET;
            record.l_start = 0;
            record.l_len = 0; // the whole file, however long
            for (;;) {
                if (::fcntl(fd_, F_OFD_SETLKW, &record) == 0) {
                    recordLock_ = true;
                    break;
                }
                const int err = errno;
                if (err == EINTR) {
                    if (std::chrono::steady_clock::now() >= deadline) {
                        fail(std::string(LockBusyMessage) + ": " + shownPath);
                    }
                    continue;
                }
                if (err == EDEADLK) {
                    continue; // never between the copies' own locks; asked again
                }
                // A file system without record locks (or a kernel without open file
                // description locks): flock alone guards, and the replacement's own checks
                // guard what a lock does not reach.
                break;
            }
        }
    } catch (...) {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        throw;
    }
}

ExclusiveFileLock::~ExclusiveFileLock() {
    // Closing the only descriptor of the lock file releases both locks.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::chrono::nanoseconds ExclusiveFileLock::FileSystemNow() const {
    struct stat st {};
    if (::futimens(fd_, nullptr) == 0 && ::fstat(fd_, &st) == 0) {
        return std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    }
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace quental
