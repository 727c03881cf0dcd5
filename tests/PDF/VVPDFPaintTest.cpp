#include "PDF/VVPDFPaint.h"

#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/color/NSGradient+Manipulation.h"

#include <gtest/gtest.h>

namespace {
cg::ColorSpaceRef paintSpaceNamed(cg::ColorSpaceName name) { return cg::ColorSpaceRefGetNamed(name); }
} // namespace

TEST(VVPDFPaintTest, startsAsOpaqueBlackInDeviceGray)
{
    const auto paint = VVPDFPaint::paint();
    EXPECT_EQ(paint->colorSpace().get(), cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceGray));
    ASSERT_TRUE(paint->isSolidColor());
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{0}));
    EXPECT_EQ(paint->solidColor()->alpha, 1);
    EXPECT_EQ(paint->description(), QStringLiteral("black"));
}

TEST(VVPDFPaintTest, solidColoursKeepTheirSpaceAndThePaintsOpacity)
{
    const auto paint = VVPDFPaint::paint();
    paint->setColorSpace(paintSpaceNamed(cg::ColorSpaceName::DeviceRGB));
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{0, 0, 0}));
    paint->setOpacity(0.5);
    EXPECT_EQ(paint->solidColor()->alpha, 0.5);
    paint->setSolidColor(cg::ColorSpaceColorWithComponents(paintSpaceNamed(cg::ColorSpaceName::DeviceRGB), {1, 0, 0}));
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(paint->solidColor()->alpha, 0.5);
    // A colour of another space gives the space's default colour instead.
    paint->setSolidColor(cg::ColorSpaceColorWithComponents(paintSpaceNamed(cg::ColorSpaceName::DeviceCMYK), {0, 1, 1, 0}));
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{0, 0, 0}));
    paint->setSolidColor(std::nullopt);
    EXPECT_TRUE(paint->isSolidColor());
}

TEST(VVPDFPaintTest, separationSpacesAcceptColoursOfTheirTarget)
{
    const auto rgb = paintSpaceNamed(cg::ColorSpaceName::DeviceRGB);
    const auto palette = std::make_shared<const cg::Gradient>(
        cg::GradientFromColorToColor(*cg::ColorSpaceColorWithComponents(rgb, {1, 1, 1}), *cg::ColorSpaceColorWithComponents(rgb, {0, 0, 1})));
    const auto spot = cg::ColorSpaceSeparationWithTarget(rgb, palette, QStringLiteral("Blue"));
    const auto paint = VVPDFPaint::paint();
    paint->setColorSpace(spot);
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{1, 1, 1}));
    paint->setSolidColor(cg::ColorSpaceColorWithComponents(spot, {1}));
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{0, 0, 1}));
}

TEST(VVPDFPaintTest, oneKindAtATime)
{
    const auto rgb = paintSpaceNamed(cg::ColorSpaceName::DeviceRGB);
    const auto paint = VVPDFPaint::paint();
    paint->setColorSpace(cg::ColorSpacePatternWithBase(rgb));
    EXPECT_FALSE(paint->isSolidColor());
    EXPECT_TRUE(paint->isPattern());
    EXPECT_EQ(paint->colorSpace(), rgb);
    EXPECT_EQ(paint->description(), QStringLiteral("pattern"));
    paint->setOpacity(0.25);
    EXPECT_EQ(paint->patternLayer()->opacity(), 0.25);
    const auto patternCopy = paint->copy();
    EXPECT_TRUE(patternCopy->isPattern());
    EXPECT_EQ(patternCopy->patternLayer(), paint->patternLayer());

    const cg::Gradient gradient =
        cg::GradientFromColorToColor(*cg::ColorSpaceColorWithComponents(rgb, {1, 0, 0}), *cg::ColorSpaceColorWithComponents(rgb, {0, 0, 1}));
    paint->setGradient(gradient);
    EXPECT_TRUE(paint->isGradient());
    EXPECT_FALSE(paint->isPattern());
    EXPECT_EQ(paint->gradient()->colors[1].alpha, 0.25);
    EXPECT_EQ(paint->description(), QStringLiteral("red|blue"));
    const auto gradientCopy = paint->copy();
    EXPECT_TRUE(gradientCopy->isGradient());
    EXPECT_EQ(gradientCopy->opacity(), 0.25);
    paint->setSolidColor(cg::ColorSpaceColorWithComponents(rgb, {0, 1, 0}));
    EXPECT_TRUE(paint->isSolidColor());
    EXPECT_FALSE(paint->isGradient());
    const auto solidCopy = paint->copy();
    EXPECT_NE(solidCopy, paint);
    EXPECT_EQ(solidCopy->solidColor()->components, (std::vector<double>{0, 1, 0}));
}
