#include "platform/graphics/CGBlur.h"

#include "platform/graphics/CGContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

using namespace cg;

namespace {

constexpr int side = 41, centre = side / 2;

// A plane with one full value in its middle.
std::vector<float> dot()
{
    std::vector<float> plane(std::size_t(side) * side, 0.0f);
    plane[std::size_t(centre) * side + centre] = 1;
    return plane;
}

float at(const std::vector<float> &plane, int x, int y) { return plane[std::size_t(y) * side + x]; }

} // namespace

TEST(CGBlur, NoRadiusOrDeviationChangesNothing)
{
    std::vector<float> mask = dot();
    mask[3] = 0.25f, mask[side * 7 + 30] = 0.75f;
    for (int radius : {0, -1}) {
        std::vector<float> plane = mask;
        BoxBlurPlane(plane, side, side, radius);
        EXPECT_EQ(plane, mask) << "radius " << radius;
    }
    for (double sigma : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        std::vector<float> plane = mask;
        GaussianBlurPlane(plane, side, side, sigma);
        EXPECT_EQ(plane, mask) << "sigma " << sigma;
    }
}

TEST(CGBlur, ADotSpreadsSymmetricallyKeepsItsCoverageAndTakesTheDeviation)
{
    struct Case {
        double sigma;
        double varianceTolerance; // three boxes only approach the Gaussian's variance
    };
    for (const Case c : {Case{1, 0.4}, Case{2.5, 0.1}, Case{4, 0.1}}) {
        SCOPED_TRACE(c.sigma);
        std::vector<float> plane = dot();
        GaussianBlurPlane(plane, side, side, c.sigma);
        // Mirrored left to right, top to bottom and across the diagonal.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                EXPECT_NEAR(at(plane, x, y), at(plane, side - 1 - x, y), 1e-6);
                EXPECT_NEAR(at(plane, x, y), at(plane, x, side - 1 - y), 1e-6);
                EXPECT_NEAR(at(plane, x, y), at(plane, y, x), 1e-6);
            }
        // Far from the edges, nothing is lost.
        EXPECT_NEAR(std::accumulate(plane.begin(), plane.end(), 0.0), 1.0, 1e-4);
        // Falling off away from the centre (the running sums leave rounding
        // noise far out), and spread along each axis with the deviation asked for.
        for (int x = centre; x + 1 < side; ++x) EXPECT_GE(at(plane, x, centre) + 1e-6f, at(plane, x + 1, centre));
        double variance = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) variance += at(plane, x, y) * double(x - centre) * double(x - centre);
        EXPECT_NEAR(variance, c.sigma * c.sigma, c.varianceTolerance * c.sigma * c.sigma);
    }
}

TEST(CGBlur, TheShadowIsTheCoverageInTheColourMovedByTheFraction)
{
    QImage content(5, 5, QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    content.setPixel(2, 2, qRgba(255, 255, 255, 255));
    struct Case {
        const char *name;
        double fx, fy;
        // The shadow's alpha at (2, 2), its right neighbour and the one below.
        int here, right, below;
    };
    const Case cases[] = {
        {"in place", 0, 0, 128, 0, 0},
        {"half a pixel right", 0.5, 0, 64, 64, 0},
        {"half a pixel down", 0, 0.5, 64, 0, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Red at half alpha: the coverage halves, the colour is premultiplied by it.
        const QImage shadow = ShadowImageOfContent(content, RGBA{1, 0, 0, 0.5}, 0, c.fx, c.fy);
        ASSERT_EQ(shadow.size(), content.size());
        EXPECT_EQ(qAlpha(shadow.pixel(2, 2)), c.here);
        EXPECT_EQ(qAlpha(shadow.pixel(3, 2)), c.right);
        EXPECT_EQ(qAlpha(shadow.pixel(2, 3)), c.below);
        EXPECT_EQ(qRed(shadow.pixel(2, 2)), c.here);
        EXPECT_EQ(qGreen(shadow.pixel(2, 2)), 0);
        EXPECT_EQ(qAlpha(shadow.pixel(1, 2)), 0);
    }
}
