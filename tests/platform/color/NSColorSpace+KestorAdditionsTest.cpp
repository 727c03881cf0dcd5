/*
 * Exercises colour spaces from several sides: building colours from components, default colours,
 * conversion to sRGB, and creation from index tables or ICC data. Colours come back as optionals
 * that are empty on refusal, and conversions fill a four-value array. Two helpers feed the tests,
 * one looking up named spaces and one turning a Little CMS profile into bytes. The tests share no
 * state; the one on refused tables opens its log capture before the first call so that the
 * messages land in it.
 */
#include "platform/color/NSColorSpace+KestorAdditions.h"

#include "KesLogCapture.h"
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/color/NSGradient+Manipulation.h"

#include <gtest/gtest.h>
#include <lcms2.h>

namespace {
cg::ColorSpaceRef named(cg::ColorSpaceName name) { return cg::ColorSpaceRefGetNamed(name); }

// The first save, with a null buffer, only reports the size; the second fills the buffer. The
// profile is closed here, so a caller gives up its handle and must not use it again.
QByteArray profileBytes(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(int(size), Qt::Uninitialized);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}
} // namespace

TEST(NSColorSpaceKestorAdditionsTest, colorsFromComponents)
{
    const auto rgb = named(cg::ColorSpaceName::DeviceRGB);
    // RGB takes three components and an optional fourth as alpha, so two are refused.
    EXPECT_FALSE(cg::ColorSpaceColorWithComponents(rgb, {0.1, 0.2}));
    const auto withAlpha = cg::ColorSpaceColorWithComponents(rgb, {0.1, 0.2, 0.3, 0.4});
    ASSERT_TRUE(withAlpha);
    EXPECT_EQ(withAlpha->components, (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(withAlpha->alpha, 0.4);
    EXPECT_EQ(cg::ColorSpaceColorWithComponents(rgb, {0.1, 0.2, 0.3})->alpha, 1);
    EXPECT_FALSE(cg::ColorSpaceColorWithComponents(nullptr, {0}));
}

TEST(NSColorSpaceKestorAdditionsTest, defaultColors)
{
    // CMYK black is key 1 with the inks at 0; a pattern space answers with alpha 0 instead of a
    // black.
    struct Case {
        const char *name;
        cg::ColorSpaceRef space;
        std::vector<double> components;
        double alpha;
    } cases[] = {
        {"CMYK", named(cg::ColorSpaceName::DeviceCMYK), {0, 0, 0, 1}, 1},
        {"RGB", named(cg::ColorSpaceName::DeviceRGB), {0, 0, 0}, 1},
        {"gray", named(cg::ColorSpaceName::DeviceGray), {0}, 1},
        {"Lab", cg::ColorSpaceLab(), {0, 0, 0}, 1},
        {"pattern: clear", named(cg::ColorSpaceName::Pattern), {0}, 0},
    };
    for (const Case &c : cases) {
        const auto color = cg::ColorSpaceDefaultColor(c.space);
        ASSERT_TRUE(color) << c.name;
        EXPECT_EQ(color->components, c.components) << c.name;
        EXPECT_EQ(color->alpha, c.alpha) << c.name;
    }
    // Two entries of three bytes fill the six-byte table. The default colour is index 0, not the
    // RGB value stored there.
    const auto indexed = cg::ColorSpaceIndexedWithCount(named(cg::ColorSpaceName::DeviceRGB), 2, QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6));
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(cg::ColorSpaceDefaultColor(indexed)->components, (std::vector<double>{0}));
}

TEST(NSColorSpaceKestorAdditionsTest, convertsCMYKIndexedAndLabToSRGB)
{
    const auto cmyk = named(cg::ColorSpaceName::DeviceCMYK);
    const auto srgbOf = [](const std::optional<cg::Color> &color) {
        // Starting from -1 keeps a refused colour or a failed conversion from passing as black.
        std::vector<double> rgb(3, -1);
        double rgba[4];
        if (color && cg::ColorGetSRGBComponents(*color, rgba)) rgb = {rgba[0], rgba[1], rgba[2]};
        return rgb;
    };
    EXPECT_EQ(srgbOf(cg::ColorSpaceColorWithComponents(cmyk, {0, 0, 0, 1})), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(srgbOf(cg::ColorSpaceColorWithComponents(cmyk, {1, 0, 0, 0})), (std::vector<double>{0, 1, 1}));
    // Each channel is 1 - ink - key, floored at 0: red is 1 - 0.5 - 0.75 = -0.25, so 0, and blue
    // is 1 - 0 - 0.75 = 0.25. Multiplying (1 - ink) by (1 - key) would give red 0.125.
    EXPECT_EQ(srgbOf(cg::ColorSpaceColorWithComponents(cmyk, {0.5, 0.5, 0, 0.75})), (std::vector<double>{0, 0, 0.25}));
    EXPECT_EQ(cg::ColorNaturalName(*cg::ColorSpaceColorWithComponents(cmyk, {0, 1, 1, 0})), QStringLiteral("red"));
    const auto indexed = cg::ColorSpaceIndexedWithCount(named(cg::ColorSpaceName::DeviceRGB), 2, QByteArray("\x00\x00\xFF\xFF\x00\x00", 6));
    EXPECT_EQ(srgbOf(cg::ColorSpaceColorWithComponents(indexed, {1})), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(srgbOf(cg::ColorSpaceColorWithComponents(indexed, {7})), (std::vector<double>{1, 0, 0})); // clamped to the table
    const std::vector<double> white = srgbOf(cg::ColorSpaceColorWithComponents(cg::ColorSpaceLab(), {100, 0, 0}));
    EXPECT_NEAR(white[0], 1, 0.02);
    EXPECT_NEAR(white[2], 1, 0.02);
}

TEST(NSColorSpaceKestorAdditionsTest, indexedSpacesNeverReadPastTheirTable)
{
    KesLogCapture log;
    const auto rgb = named(cg::ColorSpaceName::DeviceRGB);
    // 256 entries of three bytes need 768, so 767 is one short.
    EXPECT_EQ(cg::ColorSpaceIndexedWithCount(rgb, 256, QByteArray(767, '\0')), nullptr);
    EXPECT_TRUE(log.contains("Indexed colour space refused"));
    EXPECT_NE(cg::ColorSpaceIndexedWithCount(rgb, 256, QByteArray(768, '\0')), nullptr);
    EXPECT_EQ(cg::ColorSpaceIndexedWithCount(rgb, 2, std::nullopt), nullptr);
    // Here 771 bytes do cover 257 entries, so the count above 256 is what gets refused.
    EXPECT_EQ(cg::ColorSpaceIndexedWithCount(rgb, 257, QByteArray(771, '\0')), nullptr);
    EXPECT_EQ(cg::ColorSpaceIndexedWithCount(named(cg::ColorSpaceName::Pattern), 1, QByteArray(3, '\0')), nullptr);
    const auto palette = std::make_shared<const cg::Gradient>(cg::GradientFromColorToColor(*cg::ColorSpaceDefaultColor(rgb), *cg::ColorSpaceDefaultColor(rgb)));
    const auto spot = cg::ColorSpaceSeparationWithTarget(rgb, palette, QStringLiteral("Spot"));
    EXPECT_EQ(cg::ColorSpaceIndexedWithCount(spot, 1, QByteArray(1, '\0')), nullptr);
    EXPECT_TRUE(log.contains("Cannot create Indexed Color Space from Separation Color Space."));
}

TEST(NSColorSpaceKestorAdditionsTest, spacesFromICCProfiles)
{
    const auto srgb = cg::ColorSpaceCreateWithICCProfile(profileBytes(cmsCreate_sRGBProfile()));
    ASSERT_NE(srgb, nullptr);
    EXPECT_EQ(srgb->model(), cg::ColorSpaceModel::RGB);
    EXPECT_TRUE(srgb->isICCBased());
    double rgba[4];
    // An sRGB profile hands sRGB values back nearly unchanged; the tolerance leaves room for
    // rounding in the transform.
    ASSERT_TRUE(cg::ColorGetSRGBComponents(*cg::ColorSpaceColorWithComponents(srgb, {1, 0.5, 0}), rgba));
    EXPECT_NEAR(rgba[0], 1, 0.01);
    EXPECT_NEAR(rgba[1], 0.5, 0.01);
    EXPECT_NEAR(rgba[2], 0, 0.01);
    EXPECT_EQ(cg::ColorSpaceCreateWithICCProfile(QByteArray("not a profile")), nullptr);
    EXPECT_EQ(cg::ColorSpaceCreateWithICCProfile(QByteArray()), nullptr);
}
