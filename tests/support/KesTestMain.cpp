// Shared test entry: assertions throw KesAssertionError instead of aborting,
// so a test checks a failed invariant with EXPECT_THROW.
//
// A run in which every test skipped (no GPU device, say) exits with
// kesTestMainSkippedExitCode, which CTest reports as skipped. Only the exit
// code says so: a failing run prints "0 tests passed" too, and must stay a
// failure.

#include "KesTestMainExitCodes.h"

#include "platform/core/KesAssertionHandler.h"
#include "platform/core/KesInstalled.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const KesInstalled<KesAssertionHandler>::Override throwing(std::make_shared<KesThrowingAssertionHandler>());
    const int result = RUN_ALL_TESTS();
    const ::testing::UnitTest &run = *::testing::UnitTest::GetInstance();
    if (result == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0) return kesTestMainSkippedExitCode;
    return result;
}
