// Test entry: one application object for the whole run, on the offscreen platform unless
// ctest chose another; errors are recorded instead of shown in message boxes.
#include "platform/application.h"
#include "test_support.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    quental::QuentalApplication app(argc, argv);
    quental::test::InstallErrorRecorder();
    return RUN_ALL_TESTS();
}
