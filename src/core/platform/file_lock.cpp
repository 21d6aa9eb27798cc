// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_lock.h"

#include "platform/errors.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>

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

std::function<int(LockCall)>& LockFaultHook() {
    static std::function<int(LockCall)> hook;
    return hook;
}

// One call that takes a lock, or the failure the test seam asks for instead.
int CallLock(LockCall call, int fd) {
    if (LockFaultHook()) {
        if (const int err = LockFaultHook()(call); err != 0) {
            errno = err;
            return -1;
        }
    }
    if (call == LockCall::Flock) {
        return ::flock(fd, LOCK_EX);
    }
    struct flock record {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    record.l_start = 0;
    record.l_len = 0; // the whole file, however long
    return ::fcntl(fd, F_OFD_SETLKW, &record);
}

// Whether the record lock's error says that the file system or the kernel has no such locks.
bool RecordLocksMissing(int err) {
    return err == EINVAL || err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS;
}

enum class WaitEnd { Held, TimedOut, Failed };

// Waits for one lock until Deadline. The deadline is looked at after every failure that is
// tried again, whatever its error, so no error can make the wait last longer: an interrupted
// wait (the timer's signal or any other) and a refusal for a deadlock the lock manager believes
// it sees (a network file system's may say so; the copies' own locks never wait for each other)
// are tried again, the refusal after a short pause, since it comes back at once. Any other
// error ends the wait with its code in Err.
WaitEnd WaitForLock(LockCall call, int fd, std::chrono::steady_clock::time_point deadline,
                    int& err) {
    for (;;) {
        if (CallLock(call, fd) == 0) {
            return WaitEnd::Held;
        }
        err = errno;
        if (err != EINTR && err != EDEADLK) {
            return WaitEnd::Failed;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return WaitEnd::TimedOut;
        }
        if (err == EDEADLK) {
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(10),
                                                              deadline - now));
        }
    }
}

} // namespace

namespace {

// Opens the lock file for OpenLockFile below: O_CREAT, or O_CREAT | O_EXCL to make it anew.
int OpenLockPath(const std::string& path, int access, bool anew) {
    int flags = access | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (anew) {
        flags |= O_EXCL;
    }
    if (LockFaultHook()) {
        if (const int err = LockFaultHook()(anew ? LockCall::Create : LockCall::Open); err != 0) {
            errno = err;
            return -1;
        }
    }
    return ::open(path.c_str(), flags, 0644);
}

// The lock file opened for the lock, made when missing, or -1 with the error in errno.
//
// A lock file removed by another machine or through another mount of the folder may still
// stand in what this kernel keeps of the folder (a FUSE or network mount keeps names for a
// while): the open then finds no file ("No such file or directory") although it asked for one
// to be made. Making it anew (O_EXCL) makes the kernel ask the file system again, and the file
// is made; when another copy made it meanwhile (EEXIST) it is opened as usual. Each failure of
// that kind is tried again until Deadline; a folder that is itself missing is reported at once.
int OpenLockFile(const std::string& path, bool& writable,
                 std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        writable = true;
        int fd = OpenLockPath(path, O_RDWR, false);
        if (fd < 0 && errno == EACCES) {
            // Made by another learner's account on a shared folder: flock needs no writing, so
            // reading access is tried before giving up (the record lock then cannot be taken).
            fd = OpenLockPath(path, O_RDONLY, false);
            writable = false;
        }
        if (fd >= 0 || (errno != ENOENT && errno != ESTALE)) {
            return fd;
        }
        fd = OpenLockPath(path, O_RDWR, true);
        if (fd >= 0) {
            return fd;
        }
        const int err = errno;
        if (err != EEXIST && err != ESTALE) {
            errno = err;
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = ENOENT;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Whether Path still names the file open at Fd (the lock file was not removed or replaced
// while its lock was waited for).
bool StillNamed(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

ExclusiveFileLock::ExclusiveFileLock(const std::string& lockPath, const std::string& shownPath,
                                     std::chrono::milliseconds wait) {
    // One deadline for every wait: the open of the lock file, its two locks, and the same again
    // when the lock file was removed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const std::string busy = std::string(LockBusyMessage) + ": " + shownPath;
    for (;;) {
        bool writable = true;
        fd_ = OpenLockFile(lockPath, writable, deadline);
        if (fd_ < 0) {
            const int err = errno;
            const bool notRegular = err == ELOOP || err == ENXIO || err == EISDIR;
            throw IoError((notRegular ? std::string("Not a regular file")
                                      : std::string("Cannot lock (") + std::strerror(err) + ")") +
                          ": " + lockPath);
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            throw IoError("Not a regular file: " + lockPath);
        }
        // A hard link in its place would have its time set (FileSystemNow) on a file outside
        // the data directory, and its lock shared with whatever else uses that file.
        if (st.st_nlink > 1) {
            ::close(fd_);
            fd_ = -1;
            throw IoError(std::string(MoreThanOneLinkMessage) + ": " + lockPath);
        }
        // The descriptor is closed on the way out (below).
        auto fail = [](const std::string& message) { throw IoError(message); };
        try {
            const DeadlineTimer timer(deadline);
            int err = 0;
            // flock first, then the record lock: every copy takes them in this order, so no two
            // copies ever wait for each other's second lock.
            switch (WaitForLock(LockCall::Flock, fd_, deadline, err)) {
            case WaitEnd::Held:
                break;
            case WaitEnd::TimedOut:
                fail(busy);
                break;
            case WaitEnd::Failed:
                fail(std::string("Cannot lock (") + std::strerror(err) + "): " + lockPath);
                break;
            }
            if (writable) {
                switch (WaitForLock(LockCall::RecordLock, fd_, deadline, err)) {
                case WaitEnd::Held:
                    recordLock_ = true;
                    break;
                case WaitEnd::TimedOut:
                    fail(busy);
                    break;
                case WaitEnd::Failed:
                    // A file system without record locks (or a kernel without open file
                    // description locks): flock alone guards, and the replacement's own checks
                    // guard what a lock does not reach. Any other failure (an I/O error of the
                    // lock manager) is no answer that record locks are missing: it is reported
                    // and nothing is changed.
                    if (!RecordLocksMissing(err)) {
                        fail(std::string("Cannot lock (") + std::strerror(err) + "): " +
                             lockPath);
                    }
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
        // A lock file removed (or replaced) while its lock was waited for: the lock held is on
        // a file no other copy will open again, so it guards nothing. The file is opened anew,
        // made again when missing, and locked within what is left of the wait.
        if (StillNamed(fd_, lockPath)) {
            return;
        }
        ::close(fd_);
        fd_ = -1;
        recordLock_ = false;
        if (std::chrono::steady_clock::now() >= deadline) {
            throw IoError(busy);
        }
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

void SetLockFaultHook(std::function<int(LockCall)> hook) {
    LockFaultHook() = std::move(hook);
}

} // namespace quental
