// SPDX-License-Identifier: GPL-3.0-or-later
// The files beside the users file that a class shares: the lock, when the calls that take it
// fail (every wait ends by its deadline whatever error the calls give, and a failed wait
// changes nothing) and when its file is removed by another copy, and a temporary copy left
// there with a date from a clock set wrong.
#include "platform/errors.h"
#include "platform/file_lock.h"
#include "users/marking.h"
#include "users/users_file.h"
#include "users_fixture.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quental {
namespace {

using test::UsersFileTest;

// The changes a learner makes, each of which takes the lock.
const std::pair<const char*, std::function<void(const UsersFilePlace&)>> LockedChanges[] = {
    {"record a mark", [](const UsersFilePlace& p) { RecordMark(p, "**Student B*", 1, 2, '5', 4); }},
    {"add a user", [](const UsersFilePlace& p) { ChooseOrAddTypedUserInFile(p, "Carl"); }},
    {"erase a user", [](const UsersFilePlace& p) { EraseUserInFile(p, "**Student A*"); }},
};

// The message a change gives, or "" when it succeeds.
std::string MessageOfChange(const std::function<void(const UsersFilePlace&)>& change,
                      const UsersFilePlace& place) {
    try {
        change(place);
        return "";
    } catch (const IoError& e) {
        return e.what();
    }
}

TEST_F(UsersFileTest, NoErrorOfTheLockCallsOutlastsTheWait) {
    struct Case {
        LockCall call;
        int error; // what that call gives every time
    };
    const Case cases[] = {
        {LockCall::Flock, EINTR},
        {LockCall::Flock, EDEADLK},
        {LockCall::RecordLock, EINTR},
        {LockCall::RecordLock, EDEADLK},
    };
    place_.lockWait = std::chrono::milliseconds(100);
    const std::string busy = std::string(LockBusyMessage) + ": " + place_.users;
    for (const Case& c : cases) {
        for (const auto& [what, change] : LockedChanges) {
            SCOPED_TRACE(std::string(what) + ", error " + std::to_string(c.error) + " from " +
                         (c.call == LockCall::Flock ? "flock" : "the record lock"));
            WriteUsers(test::WorkedExample);
            const std::string before = UsersBytes();
            // Only a wait that never ends reaches this guard; it lets the lock be taken so
            // that the test fails instead of hanging.
            const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            bool hung = false;
            SetLockFaultHook([&](LockCall call) {
                if (call != c.call) {
                    return 0;
                }
                if (std::chrono::steady_clock::now() > hang) {
                    hung = true;
                    return 0;
                }
                return c.error;
            });
            EXPECT_EQ(MessageOfChange(change, place_), busy);
            EXPECT_FALSE(hung) << "the wait went on past its deadline";
            EXPECT_EQ(UsersBytes(), before);
        }
    }
    // The lock file was let go each time.
    SetLockFaultHook({});
    EXPECT_EQ(MessageOfChange(LockedChanges[0].second, place_), "");
    EXPECT_EQ(UsersOnDisk().back(), "BL1##ex1#3#ex2#5#");
}

// The record lock's errors: only those that say the file system has no record locks let flock
// guard alone; any other is reported, and nothing is changed.
TEST_F(UsersFileTest, OnlyMissingRecordLocksLetFlockGuardAlone) {
    struct Case {
        int error;
        bool flockAlone; // else reported
    };
    const Case cases[] = {
        {EINVAL, true}, {ENOLCK, true}, {EOPNOTSUPP, true}, {ENOSYS, true},
        {EIO, false},   {EBADF, false}, {ENOMEM, false},    {EACCES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        SetLockFaultHook([&](LockCall call) { return call == LockCall::RecordLock ? c.error : 0; });
        const std::string reported =
            std::string("Cannot lock (") + std::strerror(c.error) + "): " + place_.lock;
        if (c.flockAlone) {
            const ExclusiveFileLock lock = LockUsersFile(place_);
            EXPECT_FALSE(lock.RecordLockHeld());
        }
        for (const auto& [what, change] : LockedChanges) {
            SCOPED_TRACE(what);
            WriteUsers(test::WorkedExample);
            const std::string before = UsersBytes();
            EXPECT_EQ(MessageOfChange(change, place_), c.flockAlone ? "" : reported);
            EXPECT_EQ(UsersBytes() == before, !c.flockAlone);
        }
    }
}

// What stands in the lock file's place must be the program's own empty file: a hard link to a
// file elsewhere would have its time set and its lock shared, a symbolic link would be followed
// out of the data directory. Each is refused before anything is locked, touched or changed.
TEST_F(UsersFileTest, ALockFileThatIsNotTheProgramsOwnIsRefused) {
    test::TempDir outside;
    outside.WriteRaw("target.txt", "a file of its own\n");
    const std::string target = outside.Path() + "target.txt";
    const auto targetTime = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(target, targetTime);
    struct Case {
        const char* what;
        std::function<bool()> make; // false when this system cannot make it
        std::string message;
    };
    const std::string notRegular = "Not a regular file: " + place_.lock;
    const Case cases[] = {
        {"a hard link",
         [&] { return ::link(target.c_str(), place_.lock.c_str()) == 0; },
         std::string(MoreThanOneLinkMessage) + ": " + place_.lock},
        {"a symbolic link",
         [&] { return ::symlink(target.c_str(), place_.lock.c_str()) == 0; }, notRegular},
        {"a folder", [&] { return std::filesystem::create_directory(place_.lock); }, notRegular},
        {"a FIFO", [&] { return ::mkfifo(place_.lock.c_str(), 0644) == 0; }, notRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(place_.lock);
        if (!c.make()) {
            ADD_FAILURE() << "cannot make it: " << std::strerror(errno);
            continue;
        }
        for (const auto& [what, change] : LockedChanges) {
            SCOPED_TRACE(what);
            WriteUsers(test::WorkedExample);
            const std::string before = UsersBytes();
            EXPECT_EQ(MessageOfChange(change, place_), c.message);
            EXPECT_EQ(UsersBytes(), before);
        }
    }
    EXPECT_EQ(outside.ReadRaw("target.txt"), "a file of its own\n");
    EXPECT_EQ(std::filesystem::last_write_time(target), targetTime);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
}

// Another machine, or another mount of the folder, removed the lock file. This kernel may
// still keep its name for a while: opening it then finds no file although the open asks for
// one to be made (FUSE gives ENOENT), until the file is asked to be made anew. Every change
// still goes ahead, the lock file is made again, and a name that stays stale past the wait
// is reported without changing anything.
TEST_F(UsersFileTest, ALockFileRemovedByAnotherCopyIsMadeAgainWithinTheWait) {
    struct Case {
        const char* what;
        // Rounds in which the name is stale both ways (no file to a plain open, a file to one
        // made anew) before the one in which the file is made anew.
        int staleRounds;
        bool staleForEver; // the name never comes right: the wait runs out
    };
    const Case cases[] = {
        {"made anew at once", 0, false},
        {"made anew after 20 stale rounds", 20, false},
        {"the name stays stale", 0, true},
    };
    place_.lockWait = std::chrono::milliseconds(400);
    for (const Case& c : cases) {
        for (const auto& [what, change] : LockedChanges) {
            SCOPED_TRACE(std::string(c.what) + ", " + what);
            WriteUsers(test::WorkedExample);
            const std::string before = UsersBytes();
            std::filesystem::remove(place_.lock);
            int opens = 0;
            int creates = 0;
            SetLockFaultHook([&](LockCall call) {
                if (call == LockCall::Open) {
                    ++opens;
                    return c.staleForEver || opens <= c.staleRounds + 1 ? ENOENT : 0;
                }
                if (call == LockCall::Create) {
                    ++creates;
                    return c.staleForEver || creates <= c.staleRounds ? EEXIST : 0;
                }
                return 0;
            });
            const auto start = std::chrono::steady_clock::now();
            const std::string message = MessageOfChange(change, place_);
            const auto took = std::chrono::steady_clock::now() - start;
            SetLockFaultHook({});
            if (c.staleForEver) {
                EXPECT_EQ(message, "Cannot lock (No such file or directory): " + place_.lock);
                EXPECT_EQ(UsersBytes(), before);
                EXPECT_LT(took, std::chrono::seconds(30)) << "the wait went on past its deadline";
            } else {
                EXPECT_EQ(message, "");
                EXPECT_NE(UsersBytes(), before);
                EXPECT_EQ(creates, c.staleRounds + 1);
                struct stat st {};
                ASSERT_EQ(::lstat(place_.lock.c_str(), &st), 0) << "the lock file was not made again";
                EXPECT_TRUE(S_ISREG(st.st_mode));
            }
        }
    }
}

// The lock file removed while a copy waited for its lock: the lock it then gets is on a file
// that no other copy will ever open again, so it would guard nothing. The copy opens the file
// again (made anew) and locks that one, which another copy then finds taken.
TEST_F(UsersFileTest, ALockFileRemovedDuringTheWaitIsLockedAgain) {
    WriteUsers(test::WorkedExample);
    place_.lockWait = std::chrono::milliseconds(2000);
    int opens = 0;
    bool removed = false;
    SetLockFaultHook([&](LockCall call) {
        if (call == LockCall::Open) {
            ++opens;
        }
        if (call == LockCall::Flock && !removed) {
            removed = true;
            std::filesystem::remove(place_.lock);
        }
        return 0;
    });
    const ExclusiveFileLock held = LockUsersFile(place_);
    SetLockFaultHook({});
    EXPECT_TRUE(removed);
    EXPECT_EQ(opens, 2);
    ASSERT_TRUE(std::filesystem::is_regular_file(place_.lock));
    // Another copy (another open of the file) meets the lock held.
    UsersFilePlace other = place_;
    other.lockWait = std::chrono::milliseconds(100);
    EXPECT_EQ(MessageOfChange(LockedChanges[0].second, other),
              std::string(LockBusyMessage) + ": " + place_.users);
}

// One classroom machine's clock ran hours ahead when its copy was killed in mid-change: the
// temporary copy it left is no fresh work of another copy, and blocks no change of the class.
TEST_F(UsersFileTest, ATemporaryCopyDatedInTheFutureBlocksNoChange) {
    const std::pair<const char*, std::function<void(const UsersFilePlace&)>> replacing[] = {
        {"record a mark", LockedChanges[0].second},
        {"choose a user", [](const UsersFilePlace& p) { ChooseUserInFile(p, "**Student A*"); }},
        {"erase a user", LockedChanges[2].second},
    };
    for (const auto ahead : {std::chrono::hours(3), std::chrono::hours(24 * 365)}) {
        for (const auto& [what, change] : replacing) {
            SCOPED_TRACE(std::string(what) + ", hours ahead: " + std::to_string(ahead.count()));
            WriteUsers(test::WorkedExample);
            const std::string before = UsersBytes();
            dir_.WriteRaw("bytheway.txt", "**Student A*\r\nBL1##ex2#4#\r\n**Stud");
            std::filesystem::last_write_time(
                place_.temp, std::filesystem::file_time_type::clock::now() + ahead);
            EXPECT_EQ(MessageOfChange(change, place_), "");
            EXPECT_NE(UsersBytes(), before);
            EXPECT_FALSE(std::filesystem::exists(place_.temp));
        }
    }
}

} // namespace
} // namespace quental
