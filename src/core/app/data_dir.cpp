// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data_dir.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/sha256.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quental {
namespace {

constexpr const char* CourseFile = "quental.txt";
constexpr const char* LibraryFile = "bivbx11.dll";

// HOME wins when set and not empty; otherwise the password entry of the real user id; "/" when
// even that gives nothing.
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
    // The buffer starts at 256 bytes and doubles on each ERANGE (256, 512, … 1048576); at 1 MiB,
    // or on any other error such as a removed directory, the answer is "".
    std::string dir(256, '\0');
    while (getcwd(dir.data(), dir.size()) == nullptr) {
        if (errno != ERANGE || dir.size() >= (std::size_t{1} << 20)) {
            return {};
        }
        dir.resize(dir.size() * 2);
    }
    // getcwd wrote a NUL-ended path into a larger zero-filled buffer; cutting at the first NUL
    // drops the padding, so the result joins and compares as a plain path.
    dir.resize(std::char_traits<char>::length(dir.c_str()));
    return dir;
}

// The digest a record names: its first 64 characters, when they are lowercase hexadecimal
// digits followed by a space (sha256sum's form); none otherwise.
std::optional<std::string> RecordedDigest(const std::string& record) {
    // 64 digits and a space need at least 65 characters; the record SettleCourseCopy writes,
    // "<digest>  quental.txt\n", passes, since its position 64 is the first of the two spaces.
    // Uppercase digits are refused.
    if (record.size() < 65 || record[64] != ' ') {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 64; ++i) {
        const char c = record[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return std::nullopt;
        }
    }
    return record.substr(0, 64);
}

// The learner's folder and the installed course as a start finds them, with the installed
// course's bytes for the step that copies them.
struct CourseCopyFindings {
    CourseCopyState state;
    std::string installed;
};

// Nothing when the installed course cannot be read.
std::optional<CourseCopyFindings> FindCourseCopy(const std::string& dir,
                                                 const std::string& installedDir) {
    // The installed course is read first, and only its failure gives nothing; failures on the
    // learner's side become Copy::Other or a missing record instead.
    CourseCopyFindings found;
    try {
        found.installed = ReadFileBytes(installedDir + CourseFile);
    } catch (const IoError&) {
        return std::nullopt;
    }
    CourseCopyState& state = found.state;
    state.installedDigest = Sha256Hex(found.installed);
    const std::string copy = dir + CourseFile;
    struct stat st {};
    // lstat looks at a link itself rather than its target, so a link is reported as Other. ENOENT
    // or ENOTDIR (the folder is missing too) count as no copy, which leads to Copy; any other
    // error means Other, which leads to Leave.
    if (::lstat(copy.c_str(), &st) != 0) {
        state.copy = errno == ENOENT || errno == ENOTDIR ? CourseCopyState::Copy::None
                                                         : CourseCopyState::Copy::Other;
    } else if (!S_ISREG(st.st_mode)) {
        state.copy = CourseCopyState::Copy::Other;
    } else {
        try {
            state.copyDigest = Sha256Hex(ReadFileBytes(copy));
            state.copy = CourseCopyState::Copy::PlainFile;
        } catch (const IoError&) {
            state.copy = CourseCopyState::Copy::Other;
        }
    }
    try {
        // A record that cannot be read, or does not hold a digest in RecordedDigest's form, leaves
        // no recorded digest; DecideCourseCopy then never chooses Refresh.
        state.recordedDigest = RecordedDigest(ReadFileBytes(dir + CourseRecordFile));
    } catch (const IoError&) {
        state.recordedDigest.reset();
    }
    return found;
}

// Write comes before Commit; an IoError thrown by either reaches the handler in SettleCourseCopy.
void WriteWhole(const std::string& path, const std::string& bytes) {
    FileWrittenByRename file(path);
    file.Write(bytes);
    file.Commit();
}

} // namespace

std::string WithSlash(std::string dir) {
    // "" becomes "/", "a" becomes "a/", "a/" stays as it is.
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
    // A folder from the command line is taken without asking whether it holds the course.
    if (!places.commandLine.empty()) {
        return places.commandLine;
    }
    // The current directory is tried before /drilling/, so when both hold quental.txt the current
    // one wins.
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
        // When the path cannot be made absolute, the text is kept as given. Otherwise "data/../x"
        // run from /home/u becomes "/home/u/x/".
        const fs::path absolute = fs::absolute(commandLineDir, ec);
        places.commandLine = WithSlash(ec ? commandLineDir : absolute.lexically_normal().string());
    }
    places.current = WithSlash(CurrentDir());
    places.user = UserDataDir(std::getenv("XDG_DATA_HOME"), HomeDir());
    return places;
}

std::optional<std::string> InstalledCourseDir() {
    std::error_code ec;
    // /proc/self/exe names the running program; for /usr/bin/quental, two parent_path steps give
    // /usr, and QUENTAL_INSTALLED_COURSE is joined to it.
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

CourseCopyStep DecideCourseCopy(const CourseCopyState& state) {
    // The cases are: None gives Copy, Other gives Leave. For PlainFile, a copy equal to the
    // installed course gives Leave when the record agrees, else Record. A copy that differs gives
    // Refresh only when the record still names the copy, and Leave otherwise.
    switch (state.copy) {
    case CourseCopyState::Copy::None:
        return CourseCopyStep::Copy;
    case CourseCopyState::Copy::Other:
        return CourseCopyStep::Leave;
    case CourseCopyState::Copy::PlainFile:
        break;
    }
    // An empty recordedDigest never equals a string, so a copy without a record is never
    // refreshed.
    if (state.copyDigest == state.installedDigest) {
        return state.recordedDigest == state.installedDigest ? CourseCopyStep::Leave
                                                             : CourseCopyStep::Record;
    }
    return state.recordedDigest == state.copyDigest ? CourseCopyStep::Refresh
                                                    : CourseCopyStep::Leave;
}

CourseCopyStep PlanCourseCopy(const std::string& dir, const std::string& installedDir) {
    const auto found = FindCourseCopy(dir, installedDir);
    return found ? DecideCourseCopy(found->state) : CourseCopyStep::Leave;
}

CourseCopyStep SettleCourseCopy(const std::string& dir, const std::string& installedDir) {
    const auto found = FindCourseCopy(dir, installedDir);
    const CourseCopyStep step = found ? DecideCourseCopy(found->state) : CourseCopyStep::Leave;
    // Leave returns before anything is written, so the folder stays as it is.
    if (step == CourseCopyStep::Leave) {
        return step;
    }
    try {
        if (step == CourseCopyStep::Copy) {
            std::error_code ec;
            // Errors of both calls are caught in ec and not reported. copy_file is reached only
            // when no library file exists, so it never replaces one.
            fs::create_directories(dir, ec);
            WriteWhole(dir + CourseFile, found->installed);
            if (!FileExists(dir + LibraryFile)) {
                fs::copy_file(installedDir + LibraryFile, dir + LibraryFile, ec);
            }
        } else if (step == CourseCopyStep::Refresh) {
            WriteWhole(dir + CourseFile, found->installed);
        }
        // Copy, Refresh and Record all end here, with the record written after the course, in the
        // form RecordedDigest reads back.
        WriteWhole(dir + CourseRecordFile, found->state.installedDigest + "  " + CourseFile + "\n");
    } catch (const IoError&) {
        // A failure after the course was written still gives Leave, even though part of the step
        // has taken effect.
        return CourseCopyStep::Leave;
    }
    return step;
}

std::string SettleDataDir(const std::string& commandLineDir) {
    const DataDirPlaces places = PlacesOfThisRun(commandLineDir);
    const std::string dir = ChooseDataDir(places);
    // The comparison is by text: the copy is settled only when the chosen folder is the learner's
    // own. A command-line folder, the current one or /drilling/ is never written unless it is that
    // same path.
    if (dir == places.user) {
        if (const auto installed = InstalledCourseDir()) {
            SettleCourseCopy(dir, *installed);
        }
    }
    return dir;
}

} // namespace quental
