#include <gtest/gtest.h>

#include "app/Application.h"

using namespace morvalen;

int main(int argc, char** argv) {
    // Windows are real but drawn offscreen, unless a test run asks for a real X server.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
