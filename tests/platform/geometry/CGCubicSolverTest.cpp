/*
 * Finds the parameter at which a cubic reaches a given x, evaluates the curve there and checks
 * that it lands on that x again; the direct lookup of y by x must agree with the same parameter.
 */
#include "platform/geometry/CGCubicSolver.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CGCubicSolver, NewtonFromThePhaseSolvesTheCurvesX)
{
    struct Case {
        const char *name;
        cg::CubicPoints curve;
        double x;
    };
    const Case cases[] = {
        {"ease out", {{0, 0}, {0, 0}, {0.58, 1}, {1, 1}}, 0.5},
        {"default", {{0, 0}, {0.25, 0.1}, {0.25, 1}, {1, 1}}, 0.25},
        {"shifted and scaled", {{2, 10}, {3, 10}, {4, 20}, {6, 20}}, 5},
        {"at the start", {{0, 0}, {0.42, 0}, {1, 1}, {1, 1}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In the shifted case x = 5 is three quarters of the way from 2 to 6, but the curve at
        // 0.75 has x of about 4.67, so the phase alone is not the answer.
        const double s = cg::CubicParameterForX(c.curve, c.x);
        EXPECT_NEAR(cg::CubicPointAtParameter(c.curve, s).x, c.x, 1e-12);
        EXPECT_EQ(cg::CubicValueAtX(c.curve, c.x), cg::CubicPointAtParameter(c.curve, s).y);
    }
    // The start and end points themselves.
    const cg::CubicPoints curve{{0, 0}, {0.42, 0}, {0.58, 1}, {1, 1}};
    EXPECT_EQ(cg::CubicPointAtParameter(curve, 0), cg::Point(0, 0));
    EXPECT_EQ(cg::CubicPointAtParameter(curve, 1), cg::Point(1, 1));
    // The answer is not clamped: beyond the end the parameter leaves 0 … 1.
    EXPECT_GT(cg::CubicParameterForX({{0, 0}, {1.0 / 3, 0}, {2.0 / 3, 1}, {1, 1}}, 1.5), 1);
}
