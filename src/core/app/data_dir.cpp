#include "app/data_dir.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quental {
namespace {

constexpr const char* CourseFile = "quental.txt";
constexpr const char* LibraryFile = "bivbx11.dll";

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* pw = getpwuid(getuid());
    return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "/";
}

// The current directory, or "" when it cannot be told (removed, or beyond any length). Asked of
// the system directly: std::filesystem::current_path would map a further block of the C++
// library's code at every start for this one call.
std::string CurrentDir() {
    std::string dir(256, '\0');
    while (getcwd(dir.data(), dir.size()) == nullptr) {
        if (errno != ERANGE || dir.size() >= (std::size_t{1} << 20)) {
            return {};
        }
        dir.resize(dir.size() * 2);
    }
    dir.resize(std::char_traits<char>::length(dir.c_str()));
    return dir;
}

} // namespace

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

std::string UserDataDir(const char* xdgDataHome, const std::string& home) {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return WithSlash(xdgDataHome) + "quental/";
    }
    return WithSlash(home) + ".local/share/quental/";
}

std::string ChooseDataDir(const DataDirPlaces& places) {
    if (!places.commandLine.empty()) {
        return places.commandLine;
    }
    for (const std::string& dir : {places.current, places.drilling}) {
        if (!dir.empty() && FileExists(dir + CourseFile)) {
            return dir;
        }
    }
    return places.user;
}

DataDirPlaces PlacesOfThisRun(const std::string& commandLineDir) {
    DataDirPlaces places;
    std::error_code ec;
    if (!commandLineDir.empty()) {
        const fs::path absolute = fs::absolute(commandLineDir, ec);
        places.commandLine = WithSlash(ec ? commandLineDir : absolute.lexically_normal().string());
    }
    places.current = WithSlash(CurrentDir());
    places.user = UserDataDir(std::getenv("XDG_DATA_HOME"), HomeDir());
    return places;
}

std::optional<std::string> InstalledCourseDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    const fs::path dir = exe.parent_path().parent_path() / QUENTAL_INSTALLED_COURSE;
    if (!FileExists((dir / CourseFile).string())) {
        return std::nullopt;
    }
    return WithSlash(dir.string());
}

bool FillFromInstalledCourse(const std::string& dir, const std::string& installedDir) {
    if (FileExists(dir + CourseFile)) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    bool copied = false;
    for (const char* name : {CourseFile, LibraryFile}) {
        if (!FileExists(dir + name) &&
            fs::copy_file(installedDir + name, dir + name, ec) && !ec) {
            copied = true;
        }
    }
    return copied;
}

std::string SettleDataDir(const std::string& commandLineDir) {
    const DataDirPlaces places = PlacesOfThisRun(commandLineDir);
    const std::string dir = ChooseDataDir(places);
    if (dir == places.user) {
        if (const auto installed = InstalledCourseDir()) {
            FillFromInstalledCourse(dir, *installed);
        }
    }
    return dir;
}

} // namespace quental
