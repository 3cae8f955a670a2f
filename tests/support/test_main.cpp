/*
 * Runs the tests with undeclared ERROR lines turned into failures.
 */
#include <gtest/gtest.h>

#include "support/error_lines.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::InstallErrorLineCheck();
    return RUN_ALL_TESTS();
}
