// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program finds its data: the course, the library file and the users file.
#include <optional>
#include <string>

namespace quental {

// The places the data directory is chosen from, each ending with "/" (empty when absent).
struct DataDirPlaces {
    std::string commandLine; // a folder given on the command line
    std::string current;     // the current directory
    std::string drilling = "/drilling/";
    std::string user;        // the learner's own data folder
};

// A folder name with "/" at its end.
std::string WithSlash(std::string dir);

// The learner's own data folder: $XDG_DATA_HOME/quental/ when that is an absolute path,
// otherwise Home/.local/share/quental/.
std::string UserDataDir(const char* xdgDataHome, const std::string& home);

// The data directory: the folder from the command line when one was given; else the current
// directory when it holds quental.txt; else /drilling/ when it holds it; else the learner's
// own folder.
std::string ChooseDataDir(const DataDirPlaces& places);

// The places of this run: the given command-line folder made absolute, the current directory,
// and the learner's folder from the environment.
DataDirPlaces PlacesOfThisRun(const std::string& commandLineDir);

// The folder of the installed course (PREFIX/share/quental/ beside PREFIX/bin/quental);
// none when the program runs from elsewhere and no course is installed beside it.
std::optional<std::string> InstalledCourseDir();

// The learner's copy of the installed course. The first start copies the installed course
// into the learner's own folder. Each start after it refreshes the copy when another course is
// installed (the package was upgraded) and the copy is still, byte for byte, the course the
// program last copied there: the record beside it, CourseRecordFile, holds that course's
// SHA-256 in the form of sha256sum ("<digest>  quental.txt"). A copy changed since (by the
// learner or a teacher), a copy that is not a plain file (a link, say), and a copy no record
// tells of (made before records were kept) are never touched.
inline constexpr const char* CourseRecordFile = "quental.txt.sha256";

// What a start does with the learner's copy.
enum class CourseCopyStep {
    Leave,   // nothing to do, or the copy is not the program's to change
    Copy,    // no copy yet: copy the installed course and the library file, record the course
    Refresh, // the copy is the course last copied, unchanged, and another one is installed
    Record,  // the copy is the installed course, not recorded as such: record it
};

// What a start finds, as SHA-256 digests (Sha256Hex).
struct CourseCopyState {
    enum class Copy { None, PlainFile, Other };
    Copy copy = Copy::None;      // Other: a link, a folder, a file that cannot be read
    std::string copyDigest;      // PlainFile: the copy's
    std::string installedDigest; // the installed course's
    std::optional<std::string> recordedDigest; // the record's; none without a readable record
};

CourseCopyStep DecideCourseCopy(const CourseCopyState& state);

// The step for the learner's folder Dir and the installed course in InstalledDir, found
// without changing anything; Leave when the installed course cannot be read.
CourseCopyStep PlanCourseCopy(const std::string& dir, const std::string& installedDir);

// Plans and takes the step. The course and the record are each written whole under a name of
// their own and renamed into place, the course first: a start broken between the two leaves the
// copy equal to the installed course, which the next start records. Bivbx11.dll is copied with
// the first copy only, never over a file that exists. Failures leave the folder as far as it
// got, silently (the start-up check then reports missing files). Gives the step taken, Leave
// when it failed.
CourseCopyStep SettleCourseCopy(const std::string& dir, const std::string& installedDir);

// The data directory of this run; in the learner's own folder the copy of the installed course
// is settled (SettleCourseCopy).
std::string SettleDataDir(const std::string& commandLineDir);

} // namespace quental
