// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An exclusive advisory lock that lets one copy of the program at a time change the files of
// a data directory. Copies that share a data directory (a folder on a shared drive) take the
// lock around every read-modify-write of their files. The lock is held on a lock file of its
// own; it dies with the process that holds it, so nothing needs cleaning after a crash.
//
// Two locks are taken on the lock file, one after the other: a `flock` lock and a POSIX
// record lock of the open file (`F_OFD_SETLKW`, the whole file). A local disk honours both; a
// network file system passes the record lock to the server's lock manager (NFS, SMB), which
// every machine sharing the folder meets. Both are waited for in the kernel, so a waiting copy
// is woken as soon as the holder lets go and copies take the lock in turn; a timer signal
// interrupts the wait when the time allowed runs out.
#include <chrono>
#include <functional>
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
    // Opens (creating when missing) the regular file LockPath, which must have one link (else
    // MoreThanOneLinkMessage + ": " + LockPath) and is never opened through a symbolic link
    // ("Not a regular file: " + LockPath, as for a folder or a FIFO in its place), and waits
    // up to Wait for its exclusive lock. A lock file removed meanwhile (through another mount of
    // a shared folder, whose name this kernel may still keep for a while) is made again, and
    // one removed while its lock was waited for is opened and locked again, all within the same
    // Wait. Raises IoError when the file cannot be opened or a lock call fails ("Cannot lock
    // (reason): " + LockPath; a record lock the file system does not have is no failure), and
    // IoError with LockBusyMessage + ": " + ShownPath when the wait runs out.
    ExclusiveFileLock(const std::string& lockPath, const std::string& shownPath,
                      std::chrono::milliseconds wait);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    // Whether the record lock is held too (it is not when the lock file could only be opened
    // for reading, or the file system has no record locks: EINVAL, ENOLCK, EOPNOTSUPP, ENOSYS).
    bool RecordLockHeld() const { return recordLock_; }

    // The time of the lock file's file system now, as seconds and nanoseconds since the epoch:
    // the lock file's modification time is set to the current time and read back. A network
    // file system sets it by the server's clock, which every copy shares, so the age of a file
    // in the folder is measured by the clock that gave it its time. The local clock when the
    // lock file cannot be written.
    std::chrono::nanoseconds FileSystemNow() const;

private:
    int fd_ = -1;
    bool recordLock_ = false;
};

// The calls that open the lock file and take the lock, for the test seam below: the open of the
// lock file (made when missing), its making anew (O_EXCL), flock and the record lock.
enum class LockCall { Open, Create, Flock, RecordLock };

// Test seam: called before each of those calls; an error code it returns is taken as that
// call's failure (the call is not made), 0 lets the call be made.
void SetLockFaultHook(std::function<int(LockCall)> hook);

} // namespace quental
