// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program says about itself: the version and licence lines of `--version` and of the
// help window, and the help window's text for the window it is asked from (what to do first,
// that window's keys, where the course and the marks are kept).
#include <string>

namespace quental {

// "quental 1.0.0", the copyright line, the licence (GPL-3.0-or-later) and its terms in short.
std::string AboutText();

// The windows the help speaks of.
enum class HelpTopic { Users, Chooser, Exercise, Results };

// The files in use: the data folder and the paths of the course and of the users file.
struct HelpFacts {
    std::string dataDir;
    std::string courseFile;
    std::string usersFile;
};

// The help window's title.
inline constexpr const char* HelpTitle = "QUENTAL help";

// The whole text of the help window asked from the window Topic names, lines joined by "\n".
std::string HelpText(HelpTopic topic, const HelpFacts& facts);

} // namespace quental
