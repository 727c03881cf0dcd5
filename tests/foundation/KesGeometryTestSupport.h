/*
 * Compares doubles within a tolerance and builds on that expectation macros for 2D points, 3D
 * points and rectangles. A mismatch is reported per coordinate and the test goes on, since the
 * macros use EXPECT rather than ASSERT.
 */
#pragma once
// Comparisons of geometry records for the foundation tests.

#include "foundation/KesGeometry3D.h"

#include <gtest/gtest.h>

inline ::testing::AssertionResult KesNear(double a, double b, double tol)
{
    // The equality test is needed for infinities: inf - inf is NaN, which fails the tolerance
    // test. Two NaNs count as near, while a NaN beside a number fails.
    if ((std::isnan(a) && std::isnan(b)) || a == b || std::fabs(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

// The argument is copied once, so an expression with side effects runs once though two coordinates
// are read. The do/while makes the macro one statement, usable under an if without braces.
#define EXPECT_POINT(p, ex, ey) \
    do { const KesPoint2D kp_ = (p); EXPECT_TRUE(KesNear(kp_.x, ex, 1e-9)) << "x"; EXPECT_TRUE(KesNear(kp_.y, ey, 1e-9)) << "y"; } while (0)
#define EXPECT_POINT_TOL(p, ex, ey, tol) \
    do { const KesPoint2D kp_ = (p); EXPECT_TRUE(KesNear(kp_.x, ex, tol)) << "x"; EXPECT_TRUE(KesNear(kp_.y, ey, tol)) << "y"; } while (0)
#define EXPECT_POINT3(p, ex, ey, ez)                                          \
    do {                                                                      \
        const KesPoint3D kp_ = (p);                                           \
        EXPECT_TRUE(KesNear(kp_.x, ex, 1e-9)) << "x";                         \
        EXPECT_TRUE(KesNear(kp_.y, ey, 1e-9)) << "y";                         \
        EXPECT_TRUE(KesNear(kp_.z, ez, 1e-9)) << "z";                         \
    } while (0)
#define EXPECT_RECT(r, ex, ey, ew, eh)                                        \
    do {                                                                      \
        const cg::Rect kr_ = (r);                                             \
        EXPECT_TRUE(KesNear(kr_.origin.x, ex, 1e-9)) << "x";                  \
        EXPECT_TRUE(KesNear(kr_.origin.y, ey, 1e-9)) << "y";                  \
        EXPECT_TRUE(KesNear(kr_.size.width, ew, 1e-9)) << "width";            \
        EXPECT_TRUE(KesNear(kr_.size.height, eh, 1e-9)) << "height";          \
    } while (0)
