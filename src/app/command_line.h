#pragma once
// The command line: "quental [DIR]" starts the program on the data in DIR;
// "quental --check [FILE]" checks a course without opening a window.
#include <iosfwd>
#include <string>
#include <vector>

namespace quental {

struct CommandLine {
    enum class Action { Run, Check, Help, Version, Error };
    Action action = Action::Run;
    std::string path;  // Run: the data folder (may be empty); Check: the course file (may be empty)
    std::string error; // Error: the one-line message
};

// Reads the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Carries out Check, Help, Version and Error, writing to Out and Err; gives the exit status.
int RunCommand(const CommandLine& command, std::ostream& out, std::ostream& err);

// RunCommand on the standard output and error of the process.
int RunCommandOnConsole(const CommandLine& command);

// Checks a course file: 0 when every exercise is usable, 1 when one is refused or the file holds
// none, 2 when the file cannot be read.
int RunCheck(const std::string& file, std::ostream& out, std::ostream& err);

} // namespace quental
