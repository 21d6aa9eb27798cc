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

// When Dir holds no quental.txt: creates it and copies quental.txt and bivbx11.dll from the
// installed course into it, never over a file that exists. Failures leave the folder as far as
// it got (the missing files are then reported by the start-up check). True when copied.
bool FillFromInstalledCourse(const std::string& dir, const std::string& installedDir);

// The data directory of this run; the learner's own folder is filled on first start.
std::string SettleDataDir(const std::string& commandLineDir);

} // namespace quental
