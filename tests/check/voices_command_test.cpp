// SPDX-License-Identifier: GPL-3.0-or-later
// "quental --voice NAME" and "quental --voices" on the command line: what goes with what, and a
// wrong use told in one line with exit status 2 before any engine is started.
#include "program_run.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace quental
