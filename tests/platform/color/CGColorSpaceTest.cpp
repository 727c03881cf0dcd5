/*
 * Checks the named colour spaces and the conversion between them. ColorSpaceGetNamed hands out
 * shared objects that are compared by address, and ColorConvertRGBA rewrites four floats in place,
 * returning false when it refuses. Expected figures come with a tolerance per case, and components
 * outside 0…1 have to survive.
 */
#include "platform/color/CGColorSpace.h"

#include <gtest/gtest.h>

using namespace cg;

namespace {
// Takes the pixel by value, so the conversion in place changes a copy and the caller's input stays
// intact.
std::array<float, 4> convert(ColorSpaceName from, ColorSpaceName to, std::array<float, 4> px)
{
    EXPECT_TRUE(ColorConvertRGBA(ColorSpaceGetNamed(from), ColorSpaceGetNamed(to), px.data()));
    return px;
}
} // namespace

TEST(CGColorSpace, NamedSpacesAreSharedAndDistinct)
{
    EXPECT_EQ(ColorSpaceGetNamed(ColorSpaceName::SRGB), ColorSpaceGetNamed(ColorSpaceName::SRGB));
    EXPECT_NE(ColorSpaceGetNamed(ColorSpaceName::SRGB), ColorSpaceGetNamed(ColorSpaceName::DeviceRGB));
    EXPECT_EQ(ColorSpaceGetNamed(ColorSpaceName::DeviceGray)->model(), ColorSpaceModel::Gray);
    EXPECT_EQ(ColorSpaceGetNamed(ColorSpaceName::DisplayP3)->numberOfComponents(), 3u);
}

TEST(CGColorSpace, KnownConversions)
{
    // The tolerance belongs to the case because the expected figures are rounded to different
    // precision.
    struct Case { ColorSpaceName from, to; std::array<float, 4> in, out; float tolerance; };
    const Case cases[] = {
        // sRGB mid-grey is 0.2140 in linear light.
        {ColorSpaceName::SRGB, ColorSpaceName::LinearSRGB, {0.5f, 0.5f, 0.5f, 1}, {0.21404f, 0.21404f, 0.21404f, 1}, 2e-4f},
        {ColorSpaceName::LinearSRGB, ColorSpaceName::SRGB, {0.21404f, 0.21404f, 0.21404f, 1}, {0.5f, 0.5f, 0.5f, 1}, 2e-4f},
        // sRGB red is inside P3: (0.9175, 0.2003, 0.1386).
        {ColorSpaceName::SRGB, ColorSpaceName::DisplayP3, {1, 0, 0, 1}, {0.9175f, 0.2003f, 0.1386f, 1}, 2e-3f},
        // P3 red lies outside sRGB: the components leave 0…1 instead of clipping.
        {ColorSpaceName::DisplayP3, ColorSpaceName::SRGB, {1, 0, 0, 1}, {1.0931f, -0.2267f, -0.1501f, 1}, 3e-3f},
        {ColorSpaceName::DeviceRGB, ColorSpaceName::SRGB, {0.25f, 0.5f, 0.75f, 0.5f}, {0.25f, 0.5f, 0.75f, 0.5f}, 1e-4f},
    };
    for (const Case &c : cases) {
        const auto out = convert(c.from, c.to, c.in);
        // The loop includes alpha, which must pass through unchanged; the device RGB case uses 0.5
        // to show it.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.out[i], c.tolerance) << int(c.from) << "->" << int(c.to) << " component " << i;
    }
}

TEST(CGColorSpace, WideColoursSurviveARoundTrip)
{
    // 1.2 and -0.1 lie outside the sRGB range, so clipping on the way out or on the way back would
    // lose them.
    const std::array<float, 4> wide = {1.2f, 0.5f, -0.1f, 1};
    for (ColorSpaceName other : {ColorSpaceName::DisplayP3, ColorSpaceName::LinearSRGB}) {
        const auto back = convert(other, ColorSpaceName::SRGB, convert(ColorSpaceName::SRGB, other, wide));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], wide[i], 1e-4f) << int(other);
    }
}

TEST(CGColorSpace, RefusesNonRGBSpaces)
{
    float px[4] = {0.3f, 0.3f, 0.3f, 1};
    EXPECT_FALSE(ColorConvertRGBA(ColorSpaceGetNamed(ColorSpaceName::DeviceGray), ColorSpaceGetNamed(ColorSpaceName::SRGB), px));
    // A refused conversion leaves the pixel as it was, so callers can go on using their input.
    EXPECT_FLOAT_EQ(px[0], 0.3f);
}
