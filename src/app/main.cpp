// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The command line is read before any window exists: checking a course needs no display.
    const quental::CommandLine command =
        quental::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (command.action != quental::CommandLine::Action::Run) {
        return quental::RunCommandOnConsole(command);
    }
    quental::ProgramState program;
    program.DataDirArgument = command.path;
    // The exercise window looks for a voice once it is shown; none found hides the say control.
    program.SpeechOn = true;
    program.VoiceArgument = command.voice;
    quental::QuentalApplication app(argc, argv);
    quental::InstallProgramFont();
    // The main window owns the other windows and lends them the program state; it goes before
    // the application object.
    quental::MainWindow mainWindow(program);
    mainWindow.showMaximized();
    const int code = app.exec();
    return code;
}
