// Shared test entry: assertions throw KesAssertionError instead of aborting,
// so a test checks a failed invariant with EXPECT_THROW.

#include "platform/core/KesAssertionHandler.h"
#include "platform/core/KesInstalled.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const KesInstalled<KesAssertionHandler>::Override throwing(std::make_shared<KesThrowingAssertionHandler>());
    return RUN_ALL_TESTS();
}
