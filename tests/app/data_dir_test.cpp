#include "app/data_dir.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(DataDir, FirstStartFillsTheLearnersFolderWithoutOverwriting) {
    test::TempDir installed, home;
    installed.WriteRaw("quental.txt", "course\r\n");
    installed.WriteRaw("bivbx11.dll", "");
    const std::string user = home.Path() + "share/quental/";
    EXPECT_TRUE(FillFromInstalledCourse(user, installed.Path()));
    EXPECT_EQ(test::TempDir::ReadFile(user + "quental.txt"), "course\r\n");
    EXPECT_TRUE(std::filesystem::exists(user + "bivbx11.dll"));

    // A course of the learner's own is kept; a missing library file alone is not copied then.
    installed.WriteRaw("quental.txt", "newer course\r\n");
    std::filesystem::remove(user + "bivbx11.dll");
    EXPECT_FALSE(FillFromInstalledCourse(user, installed.Path()));
    EXPECT_EQ(test::TempDir::ReadFile(user + "quental.txt"), "course\r\n");

    // A folder that cannot be made is left alone, without an error.
    home.WriteRaw("file", "");
    EXPECT_FALSE(FillFromInstalledCourse(home.Path() + "file/quental/", installed.Path()));
}

} // namespace
} // namespace quental
