#include "platform/file_lock.h"

#include "platform/errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quental {

ExclusiveFileLock::ExclusiveFileLock(const std::string& lockPath, const std::string& shownPath,
                                     std::chrono::milliseconds wait) {
    constexpr int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd_ = ::open(lockPath.c_str(), O_RDWR | flags, 0644);
    if (fd_ < 0 && errno == EACCES) {
        // Made by another learner's account on a shared folder: locking needs no writing (on
        // a local disk), so reading access is tried before giving up.
        fd_ = ::open(lockPath.c_str(), O_RDONLY | flags, 0644);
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
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        const int err = errno;
        if (err != EWOULDBLOCK && err != EINTR) {
            ::close(fd_);
            throw IoError(std::string("Cannot lock (") + std::strerror(err) + "): " + lockPath);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd_);
            throw IoError(std::string(LockBusyMessage) + ": " + shownPath);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ExclusiveFileLock::~ExclusiveFileLock() {
    // Closing the only descriptor of the lock file releases the lock.
    ::close(fd_);
}

} // namespace quental
