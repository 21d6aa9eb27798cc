// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: "quental [DIR]" starts the program on the data in DIR;
// "quental --check [FILE]" checks a course without opening a window; "quental --marks [DIR]"
// shows the marks of the whole class (as a table, as CSV, or printed into a PDF file);
// "quental --voices" lists the voices that can read the sentences aloud.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace quental {

// Every option the command line takes, as it is written there: any other argument that begins
// with "-" is refused as unknown, so an option missing here cannot be used. "quental --help"
// names each of them (CommandLine.HelpFitsEightyColumnsAndNamesEveryOption).
inline constexpr std::string_view CommandLineOptions[] = {
    "--check", "--marks", "--csv", "--pdf", "--voices", "--voice", "--help", "-h", "--version"};

struct CommandLine {
    enum class Action { Run, Check, Marks, Voices, Help, Version, Error };
    enum class Output { Table, Csv, Pdf };
    Action action = Action::Run;
    // Run and Marks: the data folder (may be empty); Check: the course file (may be empty)
    std::string path;
    std::string error;   // Error: the one-line message
    Output output = Output::Table; // Marks: what is written
    std::string pdfFile; // Marks with Output::Pdf: the file written
    std::string voice;   // Run and Voices: the voice named by --voice ("" none)
};

// Reads the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Carries out Check, Marks, Voices, Help, Version and Error, writing to Out and Err; gives the
// exit status.
int RunCommand(const CommandLine& command, std::ostream& out, std::ostream& err);

// RunCommand on the standard output and error of the process.
int RunCommandOnConsole(const CommandLine& command);

// Checks a course file: 0 when every exercise is usable, 1 when one is refused or the file holds
// none, 2 when the file cannot be read.
int RunCheck(const std::string& file, std::ostream& out, std::ostream& err);

} // namespace quental
