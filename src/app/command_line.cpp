// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "app/data_dir.h"
#include "app/help_text.h"
#include "checking/course_check.h"
#include "exercise/course_file.h"
#include "platform/errors.h"
#include "platform/speech.h"
#include "results/class_report_pdf.h"
#include "users/class_marks.h"

#include <cerrno>
#include <ostream>
#include <streambuf>

#include <unistd.h>

namespace quental {
namespace {

// The help: no line wider than 79 columns, so that it never wraps on a terminal of 80.
constexpr const char* Usage =
    "Usage: quental [--voice NAME] [DIR]\n"
    "       quental --check [FILE]\n"
    "       quental --marks [--csv | --pdf FILE] [DIR]\n"
    "       quental --voices [--voice NAME] [DIR]\n"
    "\n"
    "A drill program for English sentences.\n"
    "\n"
    "  DIR             the folder of the course (quental.txt, bivbx11.dll) and of\n"
    "                  the learners' marks (qu_users.txt); without it: the current\n"
    "                  folder when it holds quental.txt, then /drilling/, then the\n"
    "                  learner's own folder ($XDG_DATA_HOME/quental, which holds a\n"
    "                  copy of the installed course)\n"
    "  --check [FILE]  check a course file (default: quental.txt of the data\n"
    "                  folder) and print what a learner would find refused or\n"
    "                  wrong, without a window; exit status 0: every exercise\n"
    "                  usable, 1: not so, 2: unreadable file\n"
    "  --marks [DIR]   show the marks of every learner of the data folder (or of\n"
    "                  DIR) as a table: per block its block mark, or k/n when k of\n"
    "                  its n exercises are marked; each learner's average; the\n"
    "                  class's average per block and how many finished it; exit\n"
    "                  status 2: no course or users file\n"
    "  --csv           with --marks: CSV for spreadsheets instead (UTF-8), one row\n"
    "                  per learner and exercise mark\n"
    "  --pdf FILE      with --marks: write a printable A4 report with charts into\n"
    "                  FILE\n"
    "  --voices [DIR]  list the voices that can read the sentences aloud (engine,\n"
    "                  locale, name); * marks the one used\n"
    "  --voice NAME    read the sentences with the voice NAME instead of an\n"
    "                  English one (or a line voice=NAME in quental.conf of the\n"
    "                  data folder); after a right answer or HINT, Alt+S says the\n"
    "                  sentence\n"
    "  -h, --help      show this help\n"
    "  --version       show the version\n";

// Matches the argument whole against CommandLineOptions, so a prefix or an option with an attached
// value ("--pdf=x") is not taken as an option.
bool IsOption(const std::string& arg) {
    for (const std::string_view option : CommandLineOptions) {
        if (arg == option) {
            return true;
        }
    }
    return false;
}

} // namespace

// Reads the arguments left to right and stops at the first error it meets. --help and --version
// end the reading where they stand, so "--csv --help" gives Help because the checks after the loop
// are never reached, while "--bogus --help" gives the unknown-option error. Options and the one
// path may come in any order: ["dir", "--marks", "--pdf", "r.pdf"] gives Marks with path dir and
// pdfFile r.pdf.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine command;
    bool pathGiven = false;
    bool csv = false;
    bool pdf = false;
    bool voice = false;
    // Builds a fresh CommandLine holding only the action, so a path or option read before --help,
    // --version or an error is dropped.
    auto only = [](CommandLine::Action action) {
        CommandLine c;
        c.action = action;
        return c;
    };
    // Every error message starts with the program's name, and the action becomes Error, which
    // RunCommand prints to Err with exit status 2.
    auto error = [&](const std::string& message) {
        CommandLine c = only(CommandLine::Action::Error);
        c.error = "quental: " + message;
        return c;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" has size 1 and falls through to be taken as the path.
        if (arg.size() > 1 && arg[0] == '-' && !IsOption(arg)) {
            return error("unknown option '" + arg + "' (see quental --help)");
        }
        if (arg == "--help" || arg == "-h") {
            return only(CommandLine::Action::Help);
        }
        if (arg == "--version") {
            return only(CommandLine::Action::Version);
        }
        if (arg == "--check" || arg == "--marks" || arg == "--voices") {
            const auto action = arg == "--check"   ? CommandLine::Action::Check
                                : arg == "--marks" ? CommandLine::Action::Marks
                                                   : CommandLine::Action::Voices;
            // The same action twice is reported as such before the conflict check below, which
            // would otherwise name the pair.
            if (command.action == action) {
                return error(arg + " given twice");
            }
            // Only Run, the default, may be replaced: a second, different action is refused, and
            // the message names --voices whenever it is one of the two, e.g. --voices then
            // --check.
            if (command.action != CommandLine::Action::Run) {
                return error(action == CommandLine::Action::Voices ||
                                     command.action == CommandLine::Action::Voices
                                 ? "--voices goes with neither --check nor --marks"
                                 : "--check and --marks cannot go together");
            }
            command.action = action;
        } else if (arg == "--csv") {
            if (csv) {
                return error("--csv given twice");
            }
            csv = true;
        } else if (arg == "--pdf") {
            if (pdf) {
                return error("--pdf given twice");
            }
            // The value must follow as its own argument, be non-empty and not begin with '-':
            // "--pdf --csv" is refused rather than writing a file named --csv. Skipping it by ++i
            // keeps the file name from being read as the path.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1][0] == '-') {
                return error("--pdf needs the file to write (see quental --help)");
            }
            pdf = true;
            command.pdfFile = args[++i];
        } else if (arg == "--voice") {
            if (voice) {
                return error("--voice given twice");
            }
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1][0] == '-') {
                return error("--voice needs the voice's name (see quental --voices)");
            }
            voice = true;
            command.voice = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return error("unknown option '" + arg + "' (see quental --help)");
        } else if (pathGiven) {
            return error("more than one folder or file given: '" + arg + "'");
        } else {
            command.path = arg;
            pathGiven = true;
        }
    }
    // These checks run after the loop because --marks may come after --csv or --pdf. This one
    // comes first, so "--csv --pdf x" without --marks reports that --csv goes with --marks.
    if ((csv || pdf) && command.action != CommandLine::Action::Marks) {
        return error(std::string(csv ? "--csv" : "--pdf") + " goes with --marks");
    }
    if (voice && command.action != CommandLine::Action::Run &&
        command.action != CommandLine::Action::Voices) {
        return error("--voice goes with starting the program or with --voices");
    }
    if (csv && pdf) {
        return error("--csv and --pdf cannot go together");
    }
    // With neither flag the output is Table, the value RunCommand treats as the default of
    // --marks.
    command.output = csv ? CommandLine::Output::Csv
                         : pdf ? CommandLine::Output::Pdf : CommandLine::Output::Table;
    return command;
}

// Only IoError from reading the file becomes status 2; any other exception leaves this function. A
// file that reads but holds no exercise gives 1, as does any refused exercise, after the report is
// written to Out.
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

// Run is not carried out here and gives 0; main starts the window for it instead.
int RunCommand(const CommandLine& command, std::ostream& out, std::ostream& err) {
    switch (command.action) {
    case CommandLine::Action::Help:
        out << Usage;
        return 0;
    case CommandLine::Action::Version:
        out << AboutText();
        return 0;
    case CommandLine::Action::Error:
        err << command.error << "\n";
        return 2;
    case CommandLine::Action::Check: {
        // A file named on the command line is checked as given, with no data folder looked up.
        if (!command.path.empty()) {
            return RunCheck(command.path, out, err);
        }
        // The course of the data folder as the next start leaves it: when that start copies the
        // installed course into the learner's folder (the first start) or refreshes the copy
        // there with it (after an upgrade), the installed course.
        const DataDirPlaces places = PlacesOfThisRun({});
        const std::string dir = ChooseDataDir(places);
        std::string file = dir + "quental.txt";
        // PlanCourseCopy is consulted only for the learner's own folder; for any other chosen
        // folder, or any step other than Copy or Refresh, the folder's own quental.txt is checked.
        if (dir == places.user) {
            if (const auto installed = InstalledCourseDir()) {
                const CourseCopyStep step = PlanCourseCopy(dir, *installed);
                if (step == CourseCopyStep::Copy || step == CourseCopyStep::Refresh) {
                    file = *installed + "quental.txt";
                }
            }
        }
        return RunCheck(file, out, err);
    }
    case CommandLine::Action::Marks: {
        // The data folder as the program finds it at start, only read: nothing is filled.
        const std::string dir = ChooseDataDir(PlacesOfThisRun(command.path));
        if (command.output == CommandLine::Output::Pdf) {
            return RunClassReportPdf(dir, command.pdfFile, out, err);
        }
        return RunClassMarks(dir,
                             command.output == CommandLine::Output::Csv ? ClassMarksFormat::Csv
                                                                        : ClassMarksFormat::Table,
                             out, err);
    }
    case CommandLine::Action::Voices:
        // The data folder's settings may name the voice; nothing is filled.
        return RunVoices(ChooseDataDir(PlacesOfThisRun(command.path)), command.voice, out, err);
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
    // The whole array is the put area, so up to 4096 characters collect before anything is
    // written.
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    // Writes whatever is still buffered when the buffer goes; a write error here is not reported.
    ~DescriptorBuffer() override { sync(); }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

protected:
    // Called when the put area is full: the buffer is emptied by sync first, so the new character
    // always finds room at the start of the reset buffer. When sync fails the character is not
    // stored, and eof tells the stream the write failed.
    int_type overflow(int_type c) override {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        // not_eof gives a value other than eof even when c was eof (a bare flush request), which
        // the stream takes as success.
        return traits_type::not_eof(c);
    }
    // Loops because write may take fewer bytes than asked; an interrupted call is retried. On any
    // other error the loop stops and the rest is dropped, since the put area is reset either way.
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

// The streams are declared after their buffers, so they are destroyed first and never outlive
// them. The explicit flushes write the output before the status is returned; the buffers'
// destructors would write anything left as well.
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
