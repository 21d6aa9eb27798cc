// SPDX-License-Identifier: GPL-3.0-or-later
// The users file shared by several copies of the program, killed in mid-write, and met in a
// data directory where links, FIFOs and over-long lines stand in place of its files.
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "users/marking.h"
#include "users/users_file.h"
#include "users_fixture.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quental {
namespace {

using test::UsersFileTest;
using Lines = std::vector<std::string>;

constexpr int NeverComplete = 127; // a block count no test fills

bool IsLockBusy(const IoError& e) {
    return std::string_view(e.what()).starts_with(LockBusyMessage);
}

// Runs Work in a child process: exit status 0 when it ends without an error, 1 after an error
// other than a timed-out lock (reported on standard error).
pid_t RunInChild(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 0;
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child failed: %s\n", e.what());
            status = 1;
        }
        std::fflush(stderr);
        ::_exit(status);
    }
    return pid;
}

int WaitForChild(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Records a mark, trying again as long as only the lock is busy.
void RecordPatiently(const UsersFilePlace& place_, const std::string& user, int block, int exercise, char mark) {
    for (;;) {
        try {
            RecordMark(place_, user, block, exercise, mark, NeverComplete);
            return;
        } catch (const IoError& e) {
            if (!IsLockBusy(e)) {
                throw;
            }
        }
    }
}

char MarkFor(int block, int exercise) {
    return static_cast<char>('1' + (block + exercise) % 5);
}

// The entries of a block line "BL<n>##ex<i>#<m>#...", by exercise; fails the test on any
// other form.
std::map<int, char> Entries(const std::string& line, int block) {
    static const std::regex whole(R"(BL(\d+)##((ex\d+#[1-5]#)*))");
    std::smatch m;
    EXPECT_TRUE(std::regex_match(line, m, whole)) << line;
    std::map<int, char> entries;
    if (m.empty() || StrToInt(m[1].str()) != block) {
        ADD_FAILURE() << "not a line of block " << block << ": " << line;
        return entries;
    }
    static const std::regex entry(R"(ex(\d+)#([1-5])#)");
    const std::string body = m[2].str();
    for (std::sregex_iterator it(body.begin(), body.end(), entry), end; it != end; ++it) {
        const int exercise = StrToInt((*it)[1].str());
        EXPECT_EQ(entries.count(exercise), 0u) << "entry twice: " << line;
        entries[exercise] = (*it)[2].str()[0];
    }
    return entries;
}

TEST_F(UsersFileTest, TwoCopiesRecordingAtOnceLoseNoMarkAndMixNoLearners) {
    struct Case {
        const char* what;
        Lines file;
        std::string users[2]; // the learner of each copy
    };
    const Case cases[] = {
        {"one learner, two copies", {"**Ann*"}, {"**Ann*", "**Ann*"}},
        {"two learners, one copy each", {"**Ann*", "**Bob*"}, {"**Ann*", "**Bob*"}},
    };
    constexpr int Blocks = 2;
    constexpr int Exercises = 60; // 120 marks a copy; one learner's line fills up to ex120
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUsers(c.file);
        const bool shared = c.users[0] == c.users[1];
        pid_t pids[2];
        for (int copy = 0; copy < 2; ++copy) {
            const std::string user = c.users[copy];
            pids[copy] = RunInChild([this, user, copy, shared] {
                for (int block = 1; block <= Blocks; ++block) {
                    for (int e = 1; e <= Exercises; ++e) {
                        // Sharing a learner, each copy marks its own half of the exercises.
                        const int exercise = shared ? 2 * e - 1 + copy : e;
                        RecordPatiently(place_, user, block, exercise, MarkFor(block, exercise));
                    }
                }
            });
            ASSERT_GT(pids[copy], 0);
        }
        for (const pid_t pid : pids) {
            const int status = WaitForChild(pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }

        const std::string bytes = UsersBytes();
        EXPECT_TRUE(bytes.ends_with("\r\n"));
        const Lines lines = UsersOnDisk();
        // Every header, then exactly one whole line per block in each learner's own section.
        std::string current;
        std::map<std::string, std::map<int, std::map<int, char>>> found;
        for (const auto& line : lines) {
            if (IsHeaderLine(line)) {
                current = line;
                continue;
            }
            ASSERT_FALSE(current.empty()) << "line before any header: " << line;
            const int block = line.size() > 2 ? std::atoi(line.c_str() + 2) : 0;
            EXPECT_EQ(found[current].count(block), 0u) << "second line of block " << block;
            found[current][block] = Entries(line, block);
        }
        for (const std::string& user : {c.users[0], c.users[1]}) {
            for (int block = 1; block <= Blocks; ++block) {
                const auto& entries = found[user][block];
                const int expected = shared ? 2 * Exercises : Exercises;
                EXPECT_EQ(static_cast<int>(entries.size()), expected) << user << " block " << block;
                for (const auto& [exercise, mark] : entries) {
                    EXPECT_EQ(mark, MarkFor(block, exercise)) << user << " ex" << exercise;
                }
            }
        }
        EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "bytheway.txt"));
    }
}

TEST_F(UsersFileTest, KilledInMidRecordingTheFileIsTheOldOrTheNewOne) {
    WriteUsers({"**Ann*", "BL1##ex1#3#"});
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> instant(0, 15000); // microseconds
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t pid = RunInChild([this] {
            for (int i = 0;; ++i) {
                const int exercise = 1 + i % 100;
                RecordPatiently(place_, "**Ann*", 1 + i % 2, exercise, MarkFor(1, exercise));
            }
        });
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(instant(random)));
        ::kill(pid, SIGKILL);
        const int status = WaitForChild(pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the recording copy ended by itself: " << status;

        ASSERT_TRUE(UsersBytes().ends_with("\r\n"));
        const Lines lines = UsersOnDisk();
        ASSERT_GE(lines.size(), 2u);
        ASSERT_LE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "**Ann*");
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto entries = Entries(lines[i], static_cast<int>(i));
            for (const auto& [exercise, mark] : entries) {
                EXPECT_EQ(mark, MarkFor(1, exercise)) << lines[i];
            }
        }
    }
    // The lock died with the killed copy. A temporary file it left is fresh for a few seconds,
    // as another writer's at work would be: it is left alone and the change is reported. Once
    // older, it is no obstacle.
    place_.lockWait = std::chrono::milliseconds(200);
    if (std::filesystem::exists(place_.temp)) {
        const std::string before = UsersBytes();
        const std::string left = dir_.ReadRaw("bytheway.txt");
        try {
            RecordMark(place_, "**Ann*", 1, 120, '4', NeverComplete);
            ADD_FAILURE() << "a fresh temporary copy was taken for a left-over one";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string(ConcurrentChangeMessage) + ": " + place_.users);
        }
        EXPECT_EQ(UsersBytes(), before);
        EXPECT_EQ(dir_.ReadRaw("bytheway.txt"), left);
        std::filesystem::last_write_time(
            place_.temp, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(10));
    }
    RecordMark(place_, "**Ann*", 1, 120, '4', NeverComplete);
    EXPECT_TRUE(UsersOnDisk()[1].ends_with("ex120#4#"));
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "bytheway.txt"));
}

TEST_F(UsersFileTest, ABusyLockIsReportedAndChangesNothing) {
    WriteUsers(test::WorkedExample);
    const std::string before = UsersBytes();
    place_.lockWait = std::chrono::milliseconds(100);
    const ExclusiveFileLock otherCopy = LockUsersFile(place_);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"record a mark", [&] { RecordMark(place_, "**Student B*", 1, 2, '5', 4); }},
        {"record a first mark", [&] { RecordMark(place_, "**Student B*", 5, 1, '5', 4); }},
        {"add a user", [&] { ChooseOrAddTypedUserInFile(place_, "Carl"); }},
        {"choose a user", [&] { ChooseUserInFile(place_, "Student A"); }},
        {"erase a user", [&] { EraseUserInFile(place_, "Student A"); }},
    };
    for (const auto& [what, change] : changes) {
        try {
            change();
            ADD_FAILURE() << what << ": no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string(LockBusyMessage) + ": " + place_.users)
                << what;
        }
        EXPECT_EQ(UsersBytes(), before) << what;
    }
}

TEST_F(UsersFileTest, NothingIsWrittenThroughALinkOrIntoAFifo) {
    test::TempDir outside;
    outside.WriteRaw("target.txt", "not the program's\n");
    const std::string target = outside.Path() + "target.txt";
    const std::string users = place_.users;
    const std::string temp = place_.temp;
    const std::string notRegular = "Not a regular file: " + users;
    auto expectError = [](const std::function<void()>& f, const std::string& message) {
        try {
            f();
            ADD_FAILURE() << "no error, expected " << message;
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    };

    // A link in the temporary file's place is removed, never written through.
    WriteUsers(test::WorkedExample);
    std::filesystem::create_symlink(target, temp);
    RecordMark(place_, "**Student B*", 1, 2, '5', 4);
    EXPECT_EQ(outside.ReadRaw("target.txt"), "not the program's\n");
    EXPECT_FALSE(std::filesystem::is_symlink(users));
    EXPECT_EQ(UsersOnDisk().back(), "BL1##ex1#3#ex2#5#");

    // A users file that is a link is refused by every reader and writer.
    std::filesystem::remove(users);
    std::filesystem::create_symlink(target, users);
    EnsureUsersFileExists(place_);
    expectError([&] { ReadUserHeaders(place_, 10); }, notRegular);
    expectError([&] { ChooseOrAddTypedUserInFile(place_, "Carl"); }, notRegular);
    expectError([&] { RecordMark(place_, "**Student B*", 1, 2, '5', 4); }, notRegular);
    expectError([&] { ChooseUserInFile(place_, "Student A"); }, notRegular);
    EXPECT_EQ(outside.ReadRaw("target.txt"), "not the program's\n");
    EXPECT_TRUE(std::filesystem::is_symlink(users));

    // A FIFO in its place blocks nothing: it is refused at once.
    std::filesystem::remove(users);
    ASSERT_EQ(::mkfifo(users.c_str(), 0644), 0);
    EnsureUsersFileExists(place_);
    expectError([&] { ReadUserHeaders(place_, 10); }, notRegular);
    expectError([&] { ChooseOrAddTypedUserInFile(place_, "Carl"); }, notRegular);
    expectError([&] { RecordMark(place_, "**Student B*", 1, 2, '5', 4); }, notRegular);

    // The course is only read: a link to it is fine, a FIFO is refused.
    const std::string course = dir_.Path() + "quental.txt";
    outside.Write("course.txt", {"BLOCK*1* NUMBER*1* type#1# (1)"});
    std::filesystem::create_symlink(outside.Path() + "course.txt", course);
    EXPECT_EQ(ReadAllLines(course), Lines{"BLOCK*1* NUMBER*1* type#1# (1)"});
    std::filesystem::remove(course);
    ASSERT_EQ(::mkfifo(course.c_str(), 0644), 0);
    expectError([&] { ReadAllLines(course); }, "Not a regular file: " + course);
}

TEST_F(UsersFileTest, OverLongLinesAreRefusedAndLongOnesKept) {
    const std::string longest(MaxOwnLineLength, 'x');
    WriteUsers({"**Ann*", longest});
    OwnFileReader reader = OpenUsersFile(place_);
    EXPECT_EQ(test::AllLines(reader), (Lines{"**Ann*", longest}));
    for (const std::string& tail : {std::string("\r\n"), std::string("\n"), std::string()}) {
        dir_.WriteRaw("qu_users.txt", "**Ann*\r\n" + longest + "y" + tail);
        const std::string before = UsersBytes();
        try {
            RecordMark(place_, "**Ann*", 1, 1, '5', 3);
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), "Line too long: " + place_.users);
        }
        EXPECT_EQ(UsersBytes(), before);
    }
}

} // namespace
} // namespace quental

namespace quental {
namespace {

// A hard link in the users file's place would have appends (a new learner, a first mark of a
// block) land in the linked file outside the data directory: every reader and writer refuses a
// users file with more than one link, as it refuses a symbolic link.
TEST_F(UsersFileTest, AUsersFileWithAHardLinkIsRefused) {
    test::TempDir outside;
    outside.Write("target.txt", {"**Ann*"});
    const std::string target = outside.Path() + "target.txt";
    const std::string before = outside.ReadRaw("target.txt");
    if (::link(target.c_str(), place_.users.c_str()) != 0) {
        GTEST_SKIP() << "the temporary folders are on different file systems";
    }
    const std::string refused = std::string(MoreThanOneLinkMessage) + ": " + place_.users;
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"the dialog's rows", [&] { ReadUserHeaders(place_, 10); }},
        {"add a user", [&] { ChooseOrAddTypedUserInFile(place_, "Carl"); }},
        {"record a first mark (appended)", [&] { RecordMark(place_, "**Ann*", 1, 1, '5', 3); }},
        {"choose", [&] { ChooseUserInFile(place_, "**Ann*"); }},
        {"erase", [&] { EraseUserInFile(place_, "**Ann*"); }},
    };
    for (const auto& [what, use] : uses) {
        try {
            use();
            ADD_FAILURE() << what << ": no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), refused) << what;
        }
    }
    EXPECT_EQ(outside.ReadRaw("target.txt"), before);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u) << "the link is the learner's to remove, not the program's";
}

// A header made by hand may hold a control character: a NUL inside the name, a tab or a DEL.
// The learner chooses it by its row, and the marks go under that header, byte for byte. A file
// whose lines end in CR alone is read line by line, its learners as the others'.
TEST_F(UsersFileTest, MarksAreRecordedUnderAHeaderWithControlCharacters) {
    struct Case {
        const char* what;
        std::string bytes;  // the users file
        std::string header; // the row chosen
    };
    const Case cases[] = {
        {"a NUL in the name", std::string("**Bob*\r\n**An\0n*\r\n", 17), std::string("**An\0n*", 7)},
        {"a tab and a DEL in the name", "**Ann\t\x7f*\r\n**Bob*\r\n", "**Ann\t\x7f*"},
        {"lines ended by CR alone", "**Ann*\rBL1##ex1#5#\r**Bob*\r", "**Bob*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.WriteRaw("qu_users.txt", c.bytes);
        ChooseUserInFile(place_, c.header);
        RecordMark(place_, c.header, 2, 1, '4', 3); // the first mark of a block: appended
        RecordMark(place_, c.header, 2, 2, '3', 3); // the next one: the file replaced
        OwnFileReader in = OpenUsersFile(place_);
        const Lines lines = test::AllLines(in);
        const auto at = std::find(lines.begin(), lines.end(), c.header);
        ASSERT_NE(at, lines.end());
        ASSERT_NE(at + 1, lines.end());
        EXPECT_EQ(*(at + 1), "BL2##ex1#4#ex2#3#");
    }
}

// Under a steady load of other copies, each changing the file again and again with only a short
// pause between their changes, a copy that waits for the lock gets it in turn: it is woken when
// the holder lets go instead of looking now and then and finding it taken.
TEST_F(UsersFileTest, TheLockIsGrantedInTurnUnderSteadyLoad) {
    WriteUsers({"**Ann*"});
    constexpr int Loaders = 3;
    const std::string stop = dir_.Path() + "stop";
    std::vector<pid_t> loaders;
    for (int i = 0; i < Loaders; ++i) {
        loaders.push_back(RunInChild([this, &stop] {
            while (!std::filesystem::exists(stop)) {
                try {
                    const ExclusiveFileLock lock = LockUsersFile(place_);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // a change
                } catch (const IoError& e) {
                    if (!IsLockBusy(e)) {
                        throw;
                    }
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }));
        ASSERT_GT(loaders.back(), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    place_.lockWait = std::chrono::milliseconds(1000);
    int refused = 0;
    auto longest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < 30; ++i) {
        const auto start = std::chrono::steady_clock::now();
        try {
            const ExclusiveFileLock lock = LockUsersFile(place_);
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
        } catch (const IoError& e) {
            EXPECT_TRUE(IsLockBusy(e)) << e.what();
            ++refused;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    dir_.WriteRaw("stop", "");
    for (const pid_t pid : loaders) {
        const int status = WaitForChild(pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(refused, 0) << "of 30 waits of up to 1 s under the load of " << Loaders << " copies";
    std::printf("longest wait for the lock under load: %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
}

} // namespace
} // namespace quental
