#include "app/command_line.h"
#include "app/forms.h"
#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <iostream>

int main(int argc, char** argv) {
    // The command line is read before any window exists: checking a course needs no display.
    const quental::CommandLine command =
        quental::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (command.action != quental::CommandLine::Action::Run) {
        return quental::RunCommand(command, std::cout, std::cerr);
    }
    quental::Program().DataDirArgument = command.path;
    quental::QuentalApplication app(argc, argv);
    quental::InstallFontSubstitutes();
    quental::CreateForms();
    quental::AppForms().Form1->showMaximized();
    const int code = app.exec();
    return code;
}
