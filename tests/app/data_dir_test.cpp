// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data_dir.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/sha256.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quental {
namespace {

// Four folders standing for the command-line folder, the current folder, /drilling/ and the
// learner's folder; each case puts a course into some of them.
TEST(DataDir, TakesTheFirstPlaceInOrderThatHoldsTheCourse) {
    struct Case {
        const char* name;
        bool commandLine; // a folder was given on the command line (holding no course)
        bool current;     // the current folder holds quental.txt
        bool drilling;    // /drilling/ holds it
        int chosen;       // 0 command line, 1 current, 2 drilling, 3 user
    };
    for (const Case& c : {Case{"given folder first, even empty", true, true, true, 0},
                          Case{"current folder with a course", false, true, true, 1},
                          Case{"drilling with a course", false, false, true, 2},
                          Case{"no course anywhere", false, false, false, 3}}) {
        test::TempDir given, current, drilling, user;
        if (c.current) {
            current.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#1# (1)"});
        }
        if (c.drilling) {
            drilling.Write("quental.txt", {"BLOCK*1* NUMBER*1* type#1# (1)"});
        }
        user.Write("quental.txt", {"x"}); // never decides: the learner's folder comes last
        const DataDirPlaces places{c.commandLine ? given.Path() : "", current.Path(),
                                   drilling.Path(), user.Path()};
        const std::string expected[] = {given.Path(), current.Path(), drilling.Path(),
                                        user.Path()};
        EXPECT_EQ(ChooseDataDir(places), expected[c.chosen]) << c.name;
    }
}

TEST(DataDir, LearnersFolderFollowsTheBaseDirectoryRules) {
    EXPECT_EQ(UserDataDir("/data/home", "/home/ann"), "/data/home/quental/");
    EXPECT_EQ(UserDataDir("/data/home/", "/home/ann"), "/data/home/quental/");
    EXPECT_EQ(UserDataDir(nullptr, "/home/ann"), "/home/ann/.local/share/quental/");
    EXPECT_EQ(UserDataDir("", "/home/ann"), "/home/ann/.local/share/quental/");
    EXPECT_EQ(UserDataDir("relative/dir", "/home/ann"), "/home/ann/.local/share/quental/");
}

TEST(DataDir, GivenFolderIsMadeAbsolute) {
    test::TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    std::filesystem::create_directory(dir.Path() + "course");
    const DataDirPlaces places = PlacesOfThisRun("course");
    std::filesystem::current_path(old);
    EXPECT_EQ(places.commandLine, dir.Path() + "course/");
    EXPECT_EQ(places.current, dir.Path());
    EXPECT_TRUE(PlacesOfThisRun("").commandLine.empty());
}

// What a start does with the learner's copy, from the digests of the copy, the installed
// course and the record: A is the course installed now, B one installed before, E a course of
// the learner's or a teacher's own.
TEST(CourseCopy, RefreshesOnlyACopyUnchangedSinceTheProgramMadeIt) {
    using Copy = CourseCopyState::Copy;
    const std::string a = Sha256Hex("course A"), b = Sha256Hex("course B"), e = Sha256Hex("edited");
    const std::optional<std::string> none;
    struct Case {
        const char* name;
        Copy copy;
        std::string copyDigest;
        std::optional<std::string> recorded;
        CourseCopyStep expected;
    };
    const Case cases[] = {
        {"first start", Copy::None, "", none, CourseCopyStep::Copy},
        {"copy removed, record left", Copy::None, "", b, CourseCopyStep::Copy},
        {"a link or a folder in the copy's place", Copy::Other, "", b, CourseCopyStep::Leave},
        {"the copy is the installed course, recorded", Copy::PlainFile, a, a,
         CourseCopyStep::Leave},
        {"the copy is the installed course, no record", Copy::PlainFile, a, none,
         CourseCopyStep::Record},
        {"the copy is the installed course, an older record", Copy::PlainFile, a, b,
         CourseCopyStep::Record},
        {"upgrade, copy unchanged", Copy::PlainFile, b, b, CourseCopyStep::Refresh},
        {"upgrade, copy edited", Copy::PlainFile, e, b, CourseCopyStep::Leave},
        {"upgrade, copy from before records", Copy::PlainFile, b, none, CourseCopyStep::Leave},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideCourseCopy({c.copy, c.copyDigest, a, c.recorded}), c.expected) << c.name;
    }
}

// A learner's folder through first start, upgrades, an edit and a link: before each start
// PlanCourseCopy names the step without changing anything, then the start takes it.
TEST(CourseCopy, LearnersFolderAcrossUpgrades) {
    test::TempDir installed, home, elsewhere;
    installed.WriteRaw("bivbx11.dll", "");
    const std::string user = home.Path() + "share/quental/";
    const auto install = [&](const std::string& course) {
        installed.WriteRaw("quental.txt", course);
    };
    const auto copy = [&] { return test::TempDir::ReadFile(user + "quental.txt"); };
    const auto record = [&] { return test::TempDir::ReadFile(user + CourseRecordFile); };
    struct Step {
        const char* what;
        std::function<void()> change;
        CourseCopyStep expected;
        std::string copyAfter;
        std::string recordedAfter; // the course the record names
    };
    const Step steps[] = {
        {"first start", [&] { install("course 1\r\n"); }, CourseCopyStep::Copy, "course 1\r\n",
         "course 1\r\n"},
        {"a start with nothing new", [] {}, CourseCopyStep::Leave, "course 1\r\n", "course 1\r\n"},
        {"upgrade", [&] { install("course 2\n"); }, CourseCopyStep::Refresh, "course 2\n",
         "course 2\n"},
        {"the learner edits the copy, then an upgrade",
         [&] {
             home.WriteRaw("share/quental/quental.txt", "my course\r\n");
             install("course 3\r\n");
         },
         CourseCopyStep::Leave, "my course\r\n", "course 2\n"},
        {"the copy removed", [&] { std::filesystem::remove(user + "quental.txt"); },
         CourseCopyStep::Copy, "course 3\r\n", "course 3\r\n"},
        {"the record lost, as for a copy made before records, then an upgrade",
         [&] {
             std::filesystem::remove(user + CourseRecordFile);
             install("course 4\r\n");
         },
         CourseCopyStep::Leave, "course 3\r\n", ""},
        {"the installed course the same as the copy again, still no record",
         [&] { install("course 3\r\n"); }, CourseCopyStep::Record, "course 3\r\n", "course 3\r\n"},
        {"upgrade", [&] { install("course 4\r\n"); }, CourseCopyStep::Refresh, "course 4\r\n",
         "course 4\r\n"},
        {"a record that is not a digest",
         [&] {
             home.WriteRaw("share/quental/" + std::string(CourseRecordFile), "course 4\r\n");
             install("course 5\r\n");
         },
         CourseCopyStep::Leave, "course 4\r\n", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const std::string copyBefore = std::filesystem::exists(user) ? copy() : "";
        const std::string recordBefore = std::filesystem::exists(user) ? record() : "";
        EXPECT_EQ(PlanCourseCopy(user, installed.Path()), s.expected);
        EXPECT_EQ(std::filesystem::exists(user) ? copy() : "", copyBefore);
        EXPECT_EQ(std::filesystem::exists(user) ? record() : "", recordBefore);
        EXPECT_EQ(SettleCourseCopy(user, installed.Path()), s.expected);
        EXPECT_EQ(copy(), s.copyAfter);
        if (!s.recordedAfter.empty()) {
            EXPECT_EQ(record(), Sha256Hex(s.recordedAfter) + "  quental.txt\n");
        }
        EXPECT_TRUE(std::filesystem::exists(user + "bivbx11.dll"));
    }
    // The record is in the form sha256sum checks.
    install("course 6\r\n");
    std::filesystem::remove(user + "quental.txt");
    ASSERT_EQ(SettleCourseCopy(user, installed.Path()), CourseCopyStep::Copy);
    EXPECT_EQ(
        std::system(("cd '" + user + "' && sha256sum --quiet -c " + CourseRecordFile).c_str()), 0);

    // A link in the copy's place, even to the very course last copied, is the teacher's choice.
    elsewhere.WriteRaw("shared.txt", "course 6\r\n");
    std::filesystem::remove(user + "quental.txt");
    std::filesystem::create_symlink(elsewhere.Path() + "shared.txt", user + "quental.txt");
    install("course 7\r\n");
    EXPECT_EQ(SettleCourseCopy(user, installed.Path()), CourseCopyStep::Leave);
    EXPECT_TRUE(std::filesystem::is_symlink(user + "quental.txt"));
    EXPECT_EQ(elsewhere.ReadRaw("shared.txt"), "course 6\r\n");
}

// A start that fails while it refreshes leaves a folder the next start mends: the course's
// rename failing leaves the old copy and its record, the record's leaves the new copy, which
// the next start records.
TEST(CourseCopy, RefreshBrokenOffIsMendedByTheNextStart) {
    struct Case {
        const char* name;
        std::string failingFile;
        std::string copyAfterFailure;
        CourseCopyStep nextStart;
    };
    const Case cases[] = {
        {"the course's rename fails", "quental.txt", "course 1\r\n", CourseCopyStep::Refresh},
        {"the record's rename fails", CourseRecordFile, "course 2\r\n", CourseCopyStep::Record},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir installed, user;
        installed.WriteRaw("quental.txt", "course 1\r\n");
        installed.WriteRaw("bivbx11.dll", "");
        ASSERT_EQ(SettleCourseCopy(user.Path(), installed.Path()), CourseCopyStep::Copy);
        installed.WriteRaw("quental.txt", "course 2\r\n");
        SetFileFaultHook([&](FileStep step, const std::string& path) {
            if (step == FileStep::Rename && path == user.Path() + c.failingFile) {
                throw IoError("Disk full: " + path);
            }
        });
        EXPECT_EQ(SettleCourseCopy(user.Path(), installed.Path()), CourseCopyStep::Leave);
        SetFileFaultHook({});
        EXPECT_EQ(user.ReadRaw("quental.txt"), c.copyAfterFailure);
        EXPECT_EQ(SettleCourseCopy(user.Path(), installed.Path()), c.nextStart);
        EXPECT_EQ(user.ReadRaw("quental.txt"), "course 2\r\n");
        EXPECT_EQ(user.ReadRaw(CourseRecordFile), Sha256Hex("course 2\r\n") + "  quental.txt\n");
        EXPECT_EQ(SettleCourseCopy(user.Path(), installed.Path()), CourseCopyStep::Leave);
        // Nothing of the broken writes is left behind.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(user.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  (std::vector<std::string>{"bivbx11.dll", "quental.txt", "quental.txt.sha256"}));
    }
}

TEST(CourseCopy, FolderThatCannotBeMadeIsLeftWithoutAnError) {
    test::TempDir installed, home;
    installed.WriteRaw("quental.txt", "course\r\n");
    installed.WriteRaw("bivbx11.dll", "");
    home.WriteRaw("file", "");
    EXPECT_EQ(SettleCourseCopy(home.Path() + "file/quental/", installed.Path()),
              CourseCopyStep::Leave);
    // No installed course to read: nothing is done.
    EXPECT_EQ(SettleCourseCopy(home.Path() + "quental/", home.Path() + "none/"),
              CourseCopyStep::Leave);
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "quental"));
}

} // namespace
} // namespace quental
