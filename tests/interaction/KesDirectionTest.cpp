/*
 * Checks the direction helpers: opposites, the two axes, and the failure on a value outside the
 * enum.
 */
#include "interaction/KesDirection.h"
#include "platform/core/KesAssert.h"

#include <gtest/gtest.h>

TEST(KesDirection, OppositesAndAxes)
{
    const struct {
        KesDirection direction, opposite;
        bool horizontal;
    } cases[] = {{KesDirection_Up, KesDirection_Down, false},
                 {KesDirection_Down, KesDirection_Up, false},
                 {KesDirection_Left, KesDirection_Right, true},
                 {KesDirection_Right, KesDirection_Left, true}};
    // Vertical is expected as the exact negation of horizontal, so a direction lies on one axis
    // and never on both.
    for (const auto &c : cases) {
        EXPECT_EQ(KesDirectionGetOpposite(c.direction), c.opposite);
        EXPECT_EQ(KesDirectionIsHorizontal(c.direction), c.horizontal);
        EXPECT_EQ(KesDirectionIsVertical(c.direction), !c.horizontal);
    }
}

TEST(KesDirection, AValueOutsideTheFourIsAProgrammingError)
{
    // Caught by hand because the message is checked, not just the type of the error.
    try {
        KesDirectionGetOpposite(static_cast<KesDirection>(4));
        // Without this line the test would pass if the call returned normally.
        FAIL() << "no failure";
    } catch (const KesAssertionError &error) {
        EXPECT_NE(std::string(error.what()).find("direction: Unexpected enum KesDirection value of 4."), std::string::npos) << error.what();
    }
    EXPECT_THROW(KesDirectionIsHorizontal(static_cast<KesDirection>(-1)), KesAssertionError);
}
