// Main of the tests that need the program's own application object (its event-handler
// boundary).
#include "front/zelk_application_ui.h"
#include "test_environment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    set_test_environment();
    zelk::ZelkApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
