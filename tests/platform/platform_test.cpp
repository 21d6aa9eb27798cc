// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/window_system.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace quental {
namespace {

// How close the temporary file's time must be to "now", on either side, to count as another
// writer's file at work; the date test's cases sit one second inside it and one millisecond past
// it on each side.
constexpr std::chrono::seconds FreshAge{5};

// Round sends halves to the even neighbour (2.5 gives 2, -1.5 gives -2) and clamps values beyond
// int to its limits, so 1e12 gives 2147483647.
TEST(Round, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double x;
        int expected;
    };
    // 1000.0 / 8 * 6.5 is 125 * 6.5 = 812.5, a half, so it goes down to the even 812.
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2},
                          {2.4999, 2}, {2.5001, 3}, {7.0, 7}, {1000.0 / 8 * 6.5, 812},
                          // beyond int, the nearest int
                          {2147483646.6, 2147483647}, {1e12, 2147483647},
                          {-2147483647.6, -2147483647 - 1}, {-1e12, -2147483647 - 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.x), c.expected) << c.x;
    }
}

// The result depends only on the platform name: the three names starting with lowercase "wayland"
// clear the flags, while "Wayland", "eglfs" and the empty name keep them.
TEST(WindowSystem, OnlyAWaylandCompositorPlacesAndMinimizesTheWindowsItself) {
    struct Case {
        const char* platform;
        bool placesWindows;
    };
    const Case cases[] = {{"xcb", true},        {"offscreen", true},
                          {"", true},           {"wayland", false},
                          {"wayland-egl", false}, {"wayland-xcomposite-egl", false},
                          {"eglfs", true},      {"Wayland", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        const WindowSystem system = WindowSystemOf(c.platform);
        EXPECT_EQ(system.placesWindows, c.placesWindows);
        // In every case here minimizes agrees with placesWindows.
        EXPECT_EQ(system.minimizes, c.placesWindows);
    }
}

TEST(StrToInt, AcceptsPlainNumbersAndRefusesTheRest) {
    EXPECT_EQ(StrToInt("12"), 12);
    EXPECT_EQ(StrToInt(" 7 "), 7);
    EXPECT_EQ(StrToInt("-3"), -3);
    // Blanks around the number are allowed, but a blank inside, letters, an empty text, a lone
    // sign and a value too big for int all throw.
    for (const char* bad : {"", " ", "1a", "a1", "1 2", "+", "99999999999"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConversionError& e) {
            // The message quotes the refused text as given, blanks included.
            EXPECT_EQ(std::string(e.what()), std::string("'") + bad + "' is not a valid integer value");
        }
    }
}

// Pos counts from 1 and gives 0 both when the text is missing and for an empty needle. Copy treats
// start 0 like 1, gives "" past the end or for a negative count, and cuts a count that runs past
// the end. UpperAscii changes only a to z, leaving byte 0xE0 as it is, and CutShort keeps 255
// characters.
TEST(TextPositions, FollowTheOneBasedRules) {
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("b", "abc"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 7, 2), "");
    EXPECT_EQ(Copy("abcdef", 5, 10), "ef");
    EXPECT_EQ(Copy("abcdef", 2, -1), "");
    EXPECT_EQ(UpperAscii("ab\xE0z"), "AB\xE0Z");
    EXPECT_EQ(CutShort(std::string(300, 'x')).size(), 255u);
}

TEST(Files, ReadBothLineEndingsAndCutOnlyWhenAsked) {
    test::TempDir dir;
    // CRLF and LF endings are mixed on purpose; the last line holds 300 characters to test the 255
    // cut.
    dir.WriteRaw("f.txt", "one\r\ntwo\nthree" + std::string("\r\n") + std::string(300, 'x') + "\n");
    const auto cut = ReadAllLines(dir.Path() + "f.txt", true);
    ASSERT_EQ(cut.size(), 4u);
    EXPECT_EQ(cut[0], "one");
    EXPECT_EQ(cut[1], "two");
    EXPECT_EQ(cut[2], "three");
    EXPECT_EQ(cut[3].size(), 255u);
    EXPECT_EQ(ReadAllLines(dir.Path() + "f.txt", false)[3].size(), 300u);
    // Without the second argument the call still throws IoError for a missing file.
    EXPECT_THROW(ReadAllLines(dir.Path() + "missing.txt"), IoError);
}

// AppendLine makes the file when it is missing and ends every line with CRLF, whatever the
// platform.
TEST(Files, AppendWritesCrLfLines) {
    test::TempDir dir;
    AppendLine(dir.Path() + "u.txt", "**A*");
    AppendLine(dir.Path() + "u.txt", "BL1##ex1#5#");
    EXPECT_EQ(dir.ReadRaw("u.txt"), "**A*\r\nBL1##ex1#5#\r\n");
}

TEST(Files, ReplacementFailureAtAnyStepKeepsTheOldFile) {
    // The hook runs at each step of the replacement; throwing at any one of the five must leave
    // the target's bytes unchanged and remove the temporary file.
    for (FileStep failing : {FileStep::Open, FileStep::Write, FileStep::Flush, FileStep::Close,
                             FileStep::Rename}) {
        test::TempDir dir;
        dir.Write("qu_users.txt", {"**A*", "BL1##ex1#5#"});
        SetFileFaultHook([failing](FileStep s, const std::string&) {
            if (s == failing) {
                throw IoError("injected");
            }
        });
        EXPECT_THROW(ReplaceFileSafely(dir.Path() + "qu_users.txt", dir.Path() + "bytheway.txt",
                                       {"**B*"}),
                     IoError);
        // The hook is process-wide, so it is cleared before the checks; otherwise the reads below
        // and later tests would still hit the injected failure.
        SetFileFaultHook({});
        EXPECT_EQ(dir.ReadRaw("qu_users.txt"), "**A*\r\nBL1##ex1#5#\r\n");
        // The partial copy is gone, so it never keeps a full disk full.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() + "bytheway.txt"));
    }
}

// A directory in the temporary file's place makes the replacement throw IoError, and the target
// keeps its old content.
TEST(Files, ReplacementOverADirectoryFailsAndKeepsIt) {
    test::TempDir dir;
    dir.Write("qu_users.txt", {"**A*"});
    std::filesystem::create_directory(dir.Path() + "bytheway.txt");
    EXPECT_THROW(ReplaceFileSafely(dir.Path() + "qu_users.txt", dir.Path() + "bytheway.txt", {"x"}),
                 IoError);
    EXPECT_EQ(dir.ReadRaw("qu_users.txt"), "**A*\r\n");
}

// A mapped file gives its bytes; one cut short by another program while it is mapped reads as
// zeros past its new end instead of ending the program (SIGBUS); an empty file maps nothing,
// and a folder or a missing file is refused as by every other read.
// A temporary file already there is another writer's at work only when its time is close to
// the file system's now, on either side; one from a killed copy or dated by a clock set wrong,
// even hours ahead, is removed and the replacement goes on.
TEST(Files, ALeftOverTemporaryFileIsJudgedByItsDateOnEitherSide) {
    using namespace std::chrono;
    struct Case {
        const char* what;
        // Negative ages put the file's time in the future, as a clock set ahead would.
        nanoseconds age; // now minus the temporary file's time
        bool another;    // taken for another writer's at work
    };
    // Only ages within FreshAge on either side (one second old or ahead) count as another
    // writer's; past that, even a year ahead, the file is a leftover.
    const Case cases[] = {
        {"a minute old", minutes(1), false},
        {"just past the fresh age", FreshAge + milliseconds(1), false},
        {"a second old", seconds(1), true},
        {"a second ahead", -seconds(1), true},
        {"just past the fresh age ahead", -(FreshAge + milliseconds(1)), false},
        {"three hours ahead", -hours(3), false},
        {"a year ahead", -hours(24 * 366), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        dir.Write("target.txt", {"old"});
        dir.Write("temp.txt", {"another writer's"});
        const std::string temp = dir.Path() + "temp.txt";
        // A whole-second stamp, so the time utimensat sets is exactly stamp and now minus the
        // file's time is exactly c.age.
        const std::int64_t stamp = 1700000000LL * 1000000000LL; // the temporary file's time
        const struct timespec times[2] = {{stamp / 1000000000, 0}, {stamp / 1000000000, 0}};
        // times[0] is the access time and times[1] the modification time, both set to the stamp
        // with no nanoseconds.
        ASSERT_EQ(::utimensat(AT_FDCWD, temp.c_str(), times, 0), 0);
        ReplacementChecks checks;
        checks.freshAge = FreshAge;
        // now is passed in rather than read from the clock, so each age is exact.
        checks.now = nanoseconds(stamp) + c.age;
        // The conflict may come from the constructor, Put or Commit; one try covers all three.
        try {
            SafeReplacement replacement(dir.Path() + "target.txt", temp, checks);
            replacement.Put("new");
            replacement.Commit();
            EXPECT_FALSE(c.another) << "another writer's file was removed";
        } catch (const ReplacementConflict&) {
            EXPECT_TRUE(c.another) << "a left-over file stopped the replacement";
        }
        // On a conflict both files stay as they were; otherwise the target holds the new line with
        // CRLF and the leftover is gone.
        EXPECT_EQ(dir.ReadRaw("target.txt"), c.another ? "old\r\n" : "new\r\n");
        EXPECT_EQ(std::filesystem::exists(temp), c.another);
    }
}

void PutBytes(const std::string& path, const std::string& bytes) {
    // Binary mode writes the bytes as given, with no line endings added, replacing what was there.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

// A file written whole and renamed over its name: written through nothing that stands there,
// refusing a link, a folder or a FIFO with a message that names it, and leaving no temporary
// file, whether it is refused, fails at any step or succeeds.
TEST(Files, AFileWrittenByRenameNeverWritesThroughWhatStandsThere) {
    // A separate folder, so a link's target lies outside the checked folder and NamesIn never
    // lists it.
    test::TempDir outside;
    const std::string elsewhere = outside.Path() + "elsewhere.txt";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make; // puts it at the path
        std::string refusal;                          // with the path; "" when written
        std::vector<std::string> names;               // the folder's names afterwards
    };
    // A hard link is written through no more than nothing is: the rename puts a new file at the
    // name, so elsewhere keeps its bytes. A symbolic link, even one to nothing, a folder and a
    // FIFO are refused.
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, "", {"report"}},
        {"an old report", [](const std::string& p) { PutBytes(p, "old"); }, "",
         {"report"}},
        {"a hard link to a file elsewhere",
         [&](const std::string& p) {
             PutBytes(elsewhere, "elsewhere");
             ASSERT_EQ(::link(elsewhere.c_str(), p.c_str()), 0);
         },
         "", {"report"}},
        {"a symbolic link to a file elsewhere",
         [&](const std::string& p) {
             PutBytes(elsewhere, "elsewhere");
             std::filesystem::create_symlink(elsewhere, p);
         },
         "A symbolic link is never written through: ", {"report"}},
        {"a symbolic link to nothing yet",
         [&](const std::string& p) { std::filesystem::create_symlink(elsewhere, p); },
         "A symbolic link is never written through: ", {"report"}},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "Is a folder: ", {"report"}},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "Not a regular file: ", {"report"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        // Removed each round, so the link to nothing really points at nothing and no earlier
        // round's content stays.
        std::filesystem::remove(elsewhere);
        const std::string path = dir.Path() + "report";
        c.make(path);
        // Taken before writing, so the check after the try shows nothing was written through a
        // link.
        const std::string elsewhereBefore = test::TempDir::ReadFile(elsewhere);
        try {
            FileWrittenByRename file(path);
            // Bytes go through the raw descriptor; Commit then renames the written file over the
            // path.
            ASSERT_EQ(::write(file.Descriptor(), "new", 3), 3);
            file.Commit();
            EXPECT_EQ(c.refusal, "") << "written";
            EXPECT_FALSE(std::filesystem::is_symlink(path));
            EXPECT_EQ(test::TempDir::ReadFile(path), "new");
        } catch (const IoError& e) {
            // The message must be exactly the case's prefix followed by the path.
            EXPECT_EQ(e.what(), c.refusal + path);
        }
        EXPECT_EQ(test::TempDir::ReadFile(elsewhere), elsewhereBefore);
        // Only "report" is left in every case: no temporary file, and a refused folder stays in
        // place under that name.
        EXPECT_EQ(NamesIn(dir.Path()), c.names);
    }
}

TEST(Files, AFileWrittenByRenameThatFailsLeavesTheOldFileAndNoOther) {
    for (const FileStep failing : {FileStep::Open, FileStep::Flush, FileStep::Close,
                                   FileStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        test::TempDir dir;
        const std::string path = dir.Path() + "report";
        PutBytes(path, "old");
        // The hook takes failing by reference; it is cleared after the try, before the files are
        // checked.
        SetFileFaultHook([&](FileStep step, const std::string&) {
            if (step == failing) {
                throw IoError("injected");
            }
        });
        try {
            FileWrittenByRename file(path);
            ASSERT_EQ(::write(file.Descriptor(), "new", 3), 3);
            file.Commit();
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            // The injected error comes out unchanged, not wrapped in another message.
            EXPECT_STREQ(e.what(), "injected");
        }
        SetFileFaultHook({});
        EXPECT_EQ(test::TempDir::ReadFile(path), "old");
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"report"});
    }
}

TEST(Files, MappedFileReadsAsZerosWhereAnotherProgramCutItShort) {
    test::TempDir dir;
    const std::string path = dir.Path() + "course.txt";
    // Three pages and 100 bytes, so after the cut to 10 bytes whole pages lie past the new end.
    const std::string bytes(3 * 4096 + 100, 'x');
    dir.WriteRaw("course.txt", bytes);
    {
        FileContent mapped = MapWholeFile(path);
        ASSERT_EQ(mapped.View(), bytes);
        std::filesystem::resize_file(path, 10);
        const std::string_view view = mapped.View();
        // The view keeps the size the file had when mapped.
        ASSERT_EQ(view.size(), bytes.size());
        EXPECT_EQ(view.substr(0, 10), std::string(10, 'x'));
        // Offset 8192 starts the third page, wholly past the 10-byte end, which must read as
        // zeros, not end the program.
        EXPECT_EQ(view.substr(2 * 4096, 100), std::string(100, '\0')) << "a page past the end";
        EXPECT_EQ(view.back(), '\0');
    }
    dir.WriteRaw("empty.txt", "");
    EXPECT_EQ(MapWholeFile(dir.Path() + "empty.txt").Size(), 0u);
    EXPECT_THROW(MapWholeFile(dir.Path() + "missing.txt"), IoError);
    EXPECT_THROW(MapWholeFile(dir.Path()), IoError);
    // Each mapping is let go with its content: many one after the other all work.
    for (int k = 0; k < 100; ++k) {
        dir.WriteRaw("course.txt", bytes);
        EXPECT_EQ(MapWholeFile(path).Size(), bytes.size());
    }
}

TEST(Random, StaysInRangeAndCanBePinned) {
    Randomize();
    for (int i = 0; i < 200; ++i) {
        const int v = Random(5);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 5);
    }
    // Random(0) gives 0 rather than failing on an empty range.
    EXPECT_EQ(Random(0), 0);
    test::PinnedRandom pin({3, 9});
    EXPECT_EQ(Random(5), 3);
    // The pinned 9 is out of range for 5, so it comes out as 4, the highest value in range.
    EXPECT_EQ(Random(5), 4); // clamped into range
}

} // namespace
} // namespace quental
