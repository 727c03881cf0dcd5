/*
 * Builds gradients from colours and locations, reads both back, and copies a gradient at another
 * opacity. The stops mix two colour spaces to show what belongs to the gradient and what to a
 * stop.
 */
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/color/NSGradient+Manipulation.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

using namespace cg;

namespace {
Color stopColor(double r, double g, double b, double a = 1) { return Color{ColorSpaceGetNamed(ColorSpaceName::SRGB), {r, g, b}, a}; }
} // namespace

TEST(NSGradientManipulation, StopsFromArraysAndBack)
{
    const Color red = stopColor(1, 0, 0), green = stopColor(0, 1, 0), blue{ColorSpaceGetNamed(ColorSpaceName::GenericRGB), {0, 0, 1}, 1};
    const Gradient two = GradientFromColorToColor(red, blue);
    EXPECT_EQ(GradientLocations(two), (std::vector<double>{0, 1}));
    // The gradient takes the space of its first colour, while a later stop keeps its own, as blue
    // does below.
    EXPECT_EQ(two.space, red.space);
    const Gradient placed = GradientWithColorsAndLocations({red, green, blue}, {0, 0.25, 1});
    EXPECT_EQ(GradientLocations(placed), (std::vector<double>{0, 0.25, 1}));
    ASSERT_EQ(GradientColors(placed).size(), 3u);
    EXPECT_EQ(GradientColors(placed)[2].space, blue.space);
    // No locations: the stops are spaced evenly.
    EXPECT_EQ(GradientLocations(GradientWithColorsAndLocations({red, green, blue}, {})), (std::vector<double>{0, 0.5, 1}));
    // Locations may be left out entirely, but a partial list is an assertion failure.
    EXPECT_KES_ASSERTION(GradientWithColorsAndLocations({red, green}, {0}), "1 locations for 2 colours");
}

TEST(NSGradientManipulation, ACopyAtAnotherOpacityKeepsTheLocations)
{
    const Gradient gradient = GradientWithColorsAndLocations({stopColor(1, 0, 0), stopColor(0, 1, 0, 0.2), stopColor(0, 0, 1)}, {0, 0.3, 0.9});
    const Gradient half = GradientCopyWithOpacity(gradient, 0.5);
    EXPECT_EQ(GradientLocations(half), (std::vector<double>{0, 0.3, 0.9}));
    EXPECT_EQ(half.space, gradient.space);
    ASSERT_EQ(half.numberOfColorStops(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The opacity replaces a stop's alpha and does not scale it: the middle stop goes from 0.2
        // to 0.5, not to 0.1.
        EXPECT_EQ(half.colors[i].alpha, 0.5);
        EXPECT_EQ(half.colors[i].components, gradient.colors[i].components);
    }
}
