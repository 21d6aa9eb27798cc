#pragma once
// An exclusive advisory lock that lets one copy of the program at a time change the files of
// a data directory. Copies that share a data directory (a folder on a shared drive) take the
// lock around every read-modify-write of their files. The lock is held on a lock file of its
// own; it dies with the process that holds it, so nothing needs cleaning after a crash.
#include <chrono>
#include <string>

namespace quental {

// How long a copy waits for another one to finish its change before it gives up.
inline constexpr std::chrono::milliseconds DefaultLockWait{3000};

// The text of the error raised when the lock cannot be had in time; the path follows it.
inline constexpr const char* LockBusyMessage =
    "The users file is being changed by another copy of the program; nothing was changed. "
    "Please try again";

class ExclusiveFileLock {
public:
    // Opens (creating when missing) the regular file LockPath, never through a link, and waits
    // up to Wait for its exclusive lock. Raises IoError when the file cannot be opened, and
    // IoError with LockBusyMessage + ": " + ShownPath when the wait runs out.
    ExclusiveFileLock(const std::string& lockPath, const std::string& shownPath,
                      std::chrono::milliseconds wait);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace quental
