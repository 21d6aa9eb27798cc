// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the built program (or another command) as a teacher or a course author runs it from a
// shell, without a display, and keeps what it printed and its exit status.
#include "test_support.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace quental::test {

struct CommandOutcome {
    std::string out; // standard output
    std::string err; // standard error
    int status = -1; // the exit status, -1 when the command did not end by itself
};

// Runs Command in the shell, in the folder Dir, without a display and without the machine's
// speech service: the speechd engine is pointed at a socket nobody listens on, so "quental
// --voices" starts no speech service (the engines that need none still answer).
inline CommandOutcome Shell(const std::string& dir, const std::string& command) {
    TempDir errDir;
    const std::string errFile = errDir.Path() + "err";
    const std::string line = "cd '" + dir + "' && { env -u DISPLAY -u WAYLAND_DISPLAY " +
                             "SPEECHD_ADDRESS='unix_socket:" + errDir.Path() + "no-speech' " +
                             command + "; } 2>'" + errFile + "'";
    CommandOutcome run;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = TempDir::ReadFile(errFile);
    return run;
}

// Runs the program with Args in the folder Dir.
inline CommandOutcome Quental(const std::string& dir, const std::string& args) {
    return Shell(dir, std::string("'") + QUENTAL_PROGRAM + "' " + args);
}

} // namespace quental::test
