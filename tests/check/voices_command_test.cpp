// SPDX-License-Identifier: GPL-3.0-or-later
// "quental --voice NAME" and "quental --voices" on the command line: what goes with what, and a
// wrong use told in one line with exit status 2 before any engine is started.
#include "program_run.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quental {
namespace {

TEST(VoicesCommand, WrongUseIsOneLineAndStatus2) {
    const test::TempDir dir;
    struct Case {
        const char* args;
        const char* err;
    };
    const Case cases[] = {
        {"--voice", "quental: --voice needs the voice's name (see quental --voices)\n"},
        {"--voice --voices", "quental: --voice needs the voice's name (see quental --voices)\n"},
        {"--voice kal --voice awb", "quental: --voice given twice\n"},
        {"--check --voice kal", "quental: --voice goes with starting the program or with --voices\n"},
        {"--voice kal --marks", "quental: --voice goes with starting the program or with --voices\n"},
        {"--voices --marks", "quental: --voices goes with neither --check nor --marks\n"},
        {"--check --voices", "quental: --voices goes with neither --check nor --marks\n"},
        {"--voices --voices", "quental: --voices given twice\n"},
        {"--voices a b", "quental: more than one folder or file given: 'b'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const test::CommandOutcome run = test::Quental(dir.Path(), c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// The voices as the engines that start here give them (without the speech service: those that
// need none), one a line, the one used marked; or, with none, one line naming the packages.
TEST(VoicesCommand, ListsTheVoicesAndMarksTheOneUsed) {
    const test::TempDir dir;
    // libspeechd keeps the message of a connection that failed (spd_open2), which Qt's speechd
    // engine never frees: a sanitizer build would report it as a leak of the program.
    const test::CommandOutcome run = test::Shell(
        dir.Path(), std::string("ASAN_OPTIONS=detect_leaks=0 '") + QUENTAL_PROGRAM + "' --voices");
    if (run.status == 1) {
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("no speech engine with a voice starts here"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("speech-dispatcher-espeak-ng"), std::string::npos) << run.err;
        return;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 2u) << run.out;
    int marked = 0;
    std::string used;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_TRUE(line.rfind("* ", 0) == 0 || line.rfind("  ", 0) == 0) << line;
        // Engine, locale and name, apart by blanks.
        std::istringstream columns(line.substr(2));
        std::string engine;
        std::string locale;
        std::string name;
        columns >> engine >> locale;
        std::getline(columns >> std::ws, name);
        EXPECT_FALSE(engine.empty() || locale.empty() || name.empty()) << line;
        if (line[0] == '*') {
            ++marked;
            used = engine + " " + name;
        }
    }
    const std::string last = lines.back();
    if (marked == 1) {
        EXPECT_EQ(last, "The sentences are read by " + used + " (marked *).");
    } else {
        EXPECT_EQ(marked, 0);
        EXPECT_EQ(last.rfind("No English voice", 0), 0u) << last;
    }
}

} // namespace
} // namespace quental
