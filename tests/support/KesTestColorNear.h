#pragma once
// Tolerant comparison of layer colours, as the drawing suites check them:
// `kesNearColor(actual, expected, tolerance)` holds when the actual colour
// is set and each of its sRGB components, alpha included, differs from the
// expected's by no more than the tolerance. A failure prints both colours in
// sRGB, to be used as `EXPECT_TRUE(kesNearColor(layer->fillColor(), red))`.

#include "platform/layers/CALayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

inline ::testing::AssertionResult kesNearColor(const std::optional<cg::Color> &actual, const cg::Color &expected,
                                               double tolerance = 1e-9)
{
    if (!actual) return ::testing::AssertionFailure() << "no colour where one was expected";
    double a[4], e[4];
    ca::ColorGetSRGB(*actual, a);
    ca::ColorGetSRGB(expected, e);
    bool near = true;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a[i] - e[i]) > tolerance) near = false;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colours differ (tolerance " << tolerance << ")\n  actual:   sRGB (" << a[0] << ", " << a[1]
                                         << ", " << a[2] << ", " << a[3] << ")\n  expected: sRGB (" << e[0] << ", " << e[1] << ", " << e[2]
                                         << ", " << e[3] << ")";
}
