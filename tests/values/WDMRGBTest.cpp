/*
 * Covers colour arithmetic in three steps: between RGB and HSB, between RGB spaces, and to and
 * from platform colours. Components outside 0…1 are legal throughout and have to survive, since
 * wide colours are expressed that way. Tolerances differ with the path: tight where the arithmetic
 * stays in double precision, looser where a colour space conversion takes part.
 */
#include "values/WDMRGB.h"

#include "platform/color/CGColorSpace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
void expectRGB(WDMRGB rgb, double r, double g, double b, double tolerance = 1e-9)
{
    EXPECT_NEAR(rgb.red, r, tolerance);
    EXPECT_NEAR(rgb.green, g, tolerance);
    EXPECT_NEAR(rgb.blue, b, tolerance);
}
} // namespace

TEST(WDMRGB, HSBToRGB)
{
    struct Case { double h, s, b; double r, g, bl; };
    // Hue counts in turns and wraps, so 1.25 equals 0.25 and −0.25 equals 0.75. With no saturation
    // the hue has no effect, even at 17.9, while a hue that isn't finite gives black. In the last
    // case the lowest component is 0.8 × (1 − 0.5) = 0.4.
    const Case cases[] = {
        {0.25, 1, 1, 0.5, 1, 0},     {1.25, 1, 1, 0.5, 1, 0},  {-0.25, 1, 1, 0.5, 0, 1}, {0.75, 1, 1, 0.5, 0, 1},
        {2.0 / 3, 1, 1, 0, 0, 1},    {0, 1, 1, 1, 0, 0},       {0.3, 0, 0.5, 0.5, 0.5, 0.5}, {17.9, 0, 0.5, 0.5, 0.5, 0.5},
        {NAN, 1, 1, 0, 0, 0},        {INFINITY, 1, 1, 0, 0, 0}, {0.5, 0.5, 0.8, 0.4, 0.8, 0.8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.b);
        const WDMRGB rgb = WDMRGBFromHSB({WDMRGBSpace_DisplayP3, c.h, c.s, c.b});
        EXPECT_EQ(rgb.space, WDMRGBSpace_DisplayP3);
        expectRGB(rgb, c.r, c.g, c.bl);
    }
}

TEST(WDMRGB, RGBToHSB)
{
    struct Case { double r, g, b; double h, s, br; };
    // Greys and black have no hue and get 0 for it. Magenta comes out as −1/6 before wrapping,
    // hence 5/6. The green of 0.00005 shows that a tiny difference still counts and isn't rounded
    // to pure red.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 1},           {0, 0, 1, 2.0 / 3, 1, 1}, {0.5, 0.5, 0.5, 0, 0, 0.5}, {0, 0, 0, 0, 0, 0},
        {1, 0.00005, 0, 0.00005 / 6, 1, 1}, {1, 0, 1, 5.0 / 6, 1, 1}, {0, 1, 0, 1.0 / 3, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        const WDMHSB hsb = WDMHSBFromRGB({WDMRGBSpace_SRGB, c.r, c.g, c.b});
        EXPECT_NEAR(hsb.hue, c.h, 1e-12);
        EXPECT_NEAR(hsb.saturation, c.s, 1e-12);
        EXPECT_NEAR(hsb.brightness, c.br, 1e-12);
    }
}

TEST(WDMRGB, WideColoursRoundTripThroughHSB)
{
    const WDMHSB hsb = WDMHSBFromRGB({WDMRGBSpace_SRGB, 1.2, 0.5, -0.1});
    // The saturation is (1.2 + 0.1) / 1.2, about 1.083; clamping it to 1 would lose the negative
    // blue.
    EXPECT_GT(hsb.saturation, 1);
    expectRGB(WDMRGBFromHSB(hsb), 1.2, 0.5, -0.1, 1e-12);
    // Every hue in 0…1 survives the pair of conversions.
    for (int i = 0; i < 60; ++i) {
        // The hues stop at 59/60, because 1 is the same red as 0 and would read back as 0.
        const WDMHSB in{WDMRGBSpace_SRGB, i / 60.0, 0.7, 0.9};
        const WDMHSB out = WDMHSBFromRGB(WDMRGBFromHSB(in));
        EXPECT_NEAR(out.hue, in.hue, 1e-12);
        EXPECT_NEAR(out.saturation, in.saturation, 1e-12);
    }
}

TEST(WDMRGB, SpacesAndConversion)
{
    // Values outside the enumeration, above or below, fall back to the device space.
    EXPECT_EQ(WDMRGBSpaceGetCGColorSpace(WDMRGBSpace(7)), WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_Device));
    EXPECT_EQ(WDMRGBSpaceGetCGColorSpace(WDMRGBSpace(-1)), WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_Device));
    EXPECT_NE(WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_SRGB), WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_Device));

    // The same space passes unchanged, without single precision.
    const WDMRGB same = WDMRGBConvertToSpace(WDMRGBSpace_SRGB, {WDMRGBSpace_SRGB, 0.1, 0.2, 0.3});
    // Exact equality is meant: a trip through float would already move 0.1 by about 1.5e-9.
    EXPECT_EQ(same.red, 0.1);
    // Another space goes through single precision.
    const WDMRGB device = WDMRGBConvertToSpace(WDMRGBSpace_SRGB, {WDMRGBSpace_Device, 0.1, 0.2, 0.3});
    EXPECT_EQ(device.space, WDMRGBSpace_SRGB);
    EXPECT_NEAR(device.red, 0.1, 1e-6);

    struct Case { WDMRGBSpace from, to; double r, g, b; double er, eg, eb, tol; };
    // sRGB red lies inside Display P3, so its components stay within 0…1. P3 red lies outside sRGB
    // and needs 1.0931 and two negative values, which a clamping conversion would destroy.
    const Case cases[] = {
        {WDMRGBSpace_SRGB, WDMRGBSpace_LinearSRGB, 0.5, 0.5, 0.5, 0.21404, 0.21404, 0.21404, 1e-4},
        {WDMRGBSpace_SRGB, WDMRGBSpace_DisplayP3, 1, 0, 0, 0.9175, 0.2003, 0.1386, 2e-3},
        {WDMRGBSpace_DisplayP3, WDMRGBSpace_SRGB, 1, 0, 0, 1.0931, -0.2267, -0.1501, 3e-3},
        {WDMRGBSpace_GenericRGB, WDMRGBSpace_SRGB, 0.3, 0.6, 0.9, 0.3, 0.6, 0.9, 1e-5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
        const WDMRGB out = WDMRGBConvertToSpace(c.to, {c.from, c.r, c.g, c.b});
        EXPECT_EQ(out.space, c.to);
        expectRGB(out, c.er, c.eg, c.eb, c.tol);
    }
}

TEST(WDMRGB, PlatformColours)
{
    // A grey colour isn't converted: 0.5 comes back as black, though in the space that was asked
    // for.
    const cg::Color gray{cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceGray), {0.5}, 0.4};
    const WDMRGB black = WDMRGBFromCGColor(gray, WDMRGBSpace_DisplayP3);
    EXPECT_EQ(black.space, WDMRGBSpace_DisplayP3);
    expectRGB(black, 0, 0, 0);

    const cg::Color made = WDMRGBCreateCGColor({WDMRGBSpace_LinearSRGB, 0.1, 0.2, 0.3});
    EXPECT_EQ(made.space, WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_LinearSRGB));
    EXPECT_EQ(made.alpha, 1);
    // Reading back in the colour's own space involves no conversion, so the default tight
    // tolerance holds.
    const WDMRGB back = WDMRGBFromCGColor(made, WDMRGBSpace_LinearSRGB);
    expectRGB(back, 0.1, 0.2, 0.3);
}
