#include "app/command_line.h"

#include "app/data_dir.h"
#include "checking/course_check.h"
#include "exercise/course_file.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <cerrno>
#include <ostream>
#include <streambuf>

#include <unistd.h>

namespace quental {
namespace {

constexpr const char* Usage =
    "Usage: quental [DIR]\n"
    "       quental --check [FILE]\n"
    "\n"
    "A drill program for English sentences.\n"
    "\n"
    "  DIR             the folder of the course (quental.txt, bivbx11.dll) and of the\n"
    "                  learners' marks (qu_users.txt); without it: the current folder when it\n"
    "                  holds quental.txt, then /drilling/, then the learner's own folder\n"
    "                  ($XDG_DATA_HOME/quental, filled with the installed course on first start)\n"
    "  --check [FILE]  check a course file (default: quental.txt of the data folder) and\n"
    "                  print what a learner would find refused or wrong, without a window;\n"
    "                  exit status 0: every exercise usable, 1: not so, 2: unreadable file\n"
    "  --help          show this help\n"
    "  --version       show the version\n";

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine command;
    bool pathGiven = false;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            return {CommandLine::Action::Help, {}, {}};
        }
        if (arg == "--version") {
            return {CommandLine::Action::Version, {}, {}};
        }
        if (arg == "--check") {
            if (command.action == CommandLine::Action::Check) {
                return {CommandLine::Action::Error, {}, "quental: --check given twice"};
            }
            command.action = CommandLine::Action::Check;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return {CommandLine::Action::Error, {},
                    "quental: unknown option '" + arg + "' (see quental --help)"};
        } else if (pathGiven) {
            return {CommandLine::Action::Error, {},
                    "quental: more than one folder or file given: '" + arg + "'"};
        } else {
            command.path = arg;
            pathGiven = true;
        }
    }
    return command;
}

int RunCheck(const std::string& file, std::ostream& out, std::ostream& err) {
    CourseText course;
    try {
        course = ReadCourseText(file);
    } catch (const IoError& e) {
        err << "quental: cannot read the course: " << e.what() << "\n";
        return 2;
    }
    const CourseReport report = CheckCourse(course);
    out << FormatReport(file, course, report);
    return report.refused > 0 || report.exercises == 0 ? 1 : 0;
}

int RunCommand(const CommandLine& command, std::ostream& out, std::ostream& err) {
    switch (command.action) {
    case CommandLine::Action::Help:
        out << Usage;
        return 0;
    case CommandLine::Action::Version:
        out << "quental " QUENTAL_VERSION "\n";
        return 0;
    case CommandLine::Action::Error:
        err << command.error << "\n";
        return 2;
    case CommandLine::Action::Check: {
        if (!command.path.empty()) {
            return RunCheck(command.path, out, err);
        }
        // The course of the data folder; before the first start has filled the learner's
        // folder, the installed course it will be filled with.
        const DataDirPlaces places = PlacesOfThisRun({});
        const std::string dir = ChooseDataDir(places);
        std::string file = dir + "quental.txt";
        if (dir == places.user && !FileExists(file)) {
            if (const auto installed = InstalledCourseDir()) {
                file = *installed + "quental.txt";
            }
        }
        return RunCheck(file, out, err);
    }
    case CommandLine::Action::Run:
        break;
    }
    return 0;
}

namespace {

// A buffered output stream buffer over a file descriptor. The commands write through it
// instead of std::cout and std::cerr: the program never includes <iostream>, so a windowed
// run does not set up the standard streams, which it never uses (they cost memory at start).
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~DescriptorBuffer() override { sync(); }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

protected:
    int_type overflow(int_type c) override {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        const char* p = pbase();
        int result = 0;
        while (p < pptr()) {
            const ssize_t written = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                result = -1;
                break;
            }
            p += written;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return result;
    }

private:
    int fd_;
    char buffer_[4096];
};

} // namespace

int RunCommandOnConsole(const CommandLine& command) {
    DescriptorBuffer outBuffer(STDOUT_FILENO);
    DescriptorBuffer errBuffer(STDERR_FILENO);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    const int status = RunCommand(command, out, err);
    out.flush();
    err.flush();
    return status;
}

} // namespace quental
