// Shared test entry: assertions throw KesAssertionError instead of aborting,
// so a test checks a failed invariant with EXPECT_THROW.

#include "platform/core/KesAssert.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    KesSetAssertionHandler(KesThrowingAssertionHandler());
    return RUN_ALL_TESTS();
}
