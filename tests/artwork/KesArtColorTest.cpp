/*
 * Checks the colour arithmetic: mixing two colours, replacing alpha, brightness or saturation, and
 * converting between RGB and HSB. Results that pass through arithmetic are compared within 1e-12,
 * since they carry rounding error.
 */
#include "artwork/KesArtColor.h"

#include <gtest/gtest.h>

TEST(KesArtColor, BlendsAlphasAndReplacesOneComponentOfHueSaturationBrightness)
{
    const KesArtColorPtr border = KesArtColor::colorWithRGBA(0, 0, 0, 0.185);
    // Alpha is mixed like the other components: 0.185 × 0.8 + 1 × 0.2 = 0.348.
    EXPECT_TRUE(border->blended(0.2, *KesArtColor::black())->hasComponents(0, 0, 0, 0.348, 1e-12));
    EXPECT_TRUE(border->blended(0, *KesArtColor::white())->hasComponents(0, 0, 0, 0.185));
    const KesArtColorPtr blue = KesArtColor::colorWithRGBA(0, 0.63, 1, 1);
    // The fraction is the share of the argument: green becomes 0.63 × 0.6 + 1 × 0.4 = 0.778.
    EXPECT_TRUE(blue->blended(0.4, *KesArtColor::white())->hasComponents(0.4, 0.778, 1, 1, 1e-12));
    EXPECT_TRUE(blue->withAlpha(0.25)->hasComponents(0, 0.63, 1, 0.25));

    // A grey has hue and saturation 0: a new brightness keeps it grey.
    const KesArtColorPtr grey = KesArtColor::colorWithRGBA(0.319, 0.319, 0.319, 1);
    EXPECT_EQ(grey->hue(), 0);
    EXPECT_EQ(grey->saturation(), 0);
    EXPECT_TRUE(grey->withBrightness(0.348)->hasComponents(0.348, 0.348, 0.348, 1, 1e-12));
    // A colour keeps its hue and saturation through a new brightness, and its hue and brightness through a new saturation.
    const KesArtColorPtr tinted = KesArtColor::colorWithRGBA(0.2, 0.3, 0.6, 0.5);
    // Brightness is the largest component, 0.6 here, so halving it to 0.3 should halve the others
    // too and leave their ratios, and with them hue and saturation, alone.
    const KesArtColorPtr darker = tinted->withBrightness(0.3);
    EXPECT_NEAR(darker->hue(), tinted->hue(), 1e-12);
    EXPECT_NEAR(darker->saturation(), tinted->saturation(), 1e-12);
    EXPECT_NEAR(darker->brightness(), 0.3, 1e-12);
    EXPECT_EQ(darker->alpha(), 0.5);
    const KesArtColorPtr paler = tinted->withSaturation(0.2);
    EXPECT_NEAR(paler->hue(), tinted->hue(), 1e-12);
    EXPECT_NEAR(paler->brightness(), 0.6, 1e-12);
    EXPECT_NEAR(paler->saturation(), 0.2, 1e-12);
    // Round trips through every hue sector.
    for (double h : {0.0, 0.1, 0.25, 0.4, 0.55, 0.7, 0.9}) {
        const KesArtColorPtr c = KesArtColor::colorWithHSBA(h, 0.8, 0.7, 1);
        EXPECT_NEAR(c->hue(), h, 1e-12) << h;
        EXPECT_NEAR(c->saturation(), 0.8, 1e-12) << h;
        EXPECT_NEAR(c->brightness(), 0.7, 1e-12) << h;
    }
    EXPECT_EQ(KesArtColor::calibratedColorWithRGBA(1, 0, 0, 1)->space(), KesArtColor::Space::CalibratedRGB);
    // Compares pointers: repeated calls hand out one shared object.
    EXPECT_EQ(KesArtColor::white().get(), KesArtColor::white().get());
    EXPECT_TRUE(KesArtColor::lightGrayColor()->hasComponents(2.0 / 3, 2.0 / 3, 2.0 / 3, 1));
}
