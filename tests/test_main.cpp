// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry: one application object for the whole run, on the offscreen platform unless
// ctest chose another; errors are recorded instead of shown in message boxes. The learner's
// data folder lies in a temporary folder of the run, never in the real home.
#include "platform/application.h"
#include "test_support.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const quental::test::TempDir dataHome;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome.Path()));
    ::testing::InitGoogleTest(&argc, argv);
    quental::QuentalApplication app(argc, argv);
    quental::test::InstallErrorRecorder();
    return RUN_ALL_TESTS();
}
