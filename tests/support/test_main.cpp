// Shared main for logic tests: a core application so that Qt's event loop and timers work.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "test_environment.h"

int main(int argc, char** argv) {
    set_test_environment();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
