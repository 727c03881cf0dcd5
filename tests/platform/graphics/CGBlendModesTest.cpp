#include "platform/graphics/CGBlendModes.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

using namespace cg;

namespace {

void expectPixel(const PremultipliedRGBA &actual, const PremultipliedRGBA &expected, const char *name)
{
    SCOPED_TRACE(name);
    EXPECT_NEAR(actual.r, expected.r, 1e-6);
    EXPECT_NEAR(actual.g, expected.g, 1e-6);
    EXPECT_NEAR(actual.b, expected.b, 1e-6);
    EXPECT_NEAR(actual.a, expected.a, 1e-6);
}

constexpr BlendMode softwareModes[] = {BlendMode::Hue, BlendMode::Saturation, BlendMode::Color, BlendMode::Luminosity, BlendMode::PlusDarker};

} // namespace

TEST(CGBlendModes, EachModeOnKnownPixels)
{
    // Premultiplied source and destination, and the result worked out by
    // hand from the blend function and source-over.
    struct Case {
        const char *name;
        BlendMode mode;
        PremultipliedRGBA source, destination, expected;
    };
    const PremultipliedRGBA red{1, 0, 0, 1}, blue{0, 0, 1, 1}, grey{0.5, 0.5, 0.5, 1};
    const Case cases[] = {
        // The destination's colour at the source's luminosity 0.3, clipped back into gamut.
        {"luminosity of red on blue", BlendMode::Luminosity, red, blue, {0.2134831, 0.2134831, 1, 1}},
        // Half the source: half of that blend, half the destination.
        {"luminosity of half red on blue", BlendMode::Luminosity, {0.5, 0, 0, 0.5}, blue, {0.1067416, 0.1067416, 1, 1}},
        // The source's hue and saturation at the destination's luminosity 0.5.
        {"colour of red on grey", BlendMode::Color, red, grey, {1, 0.2857143, 0.2857143, 1}},
        // A grey destination has no saturation to give the source's hue.
        {"hue of red on grey", BlendMode::Hue, red, grey, {0.5, 0.5, 0.5, 1}},
        // A grey source takes the destination's saturation away, keeping its luminosity 0.3.
        {"saturation of grey on red", BlendMode::Saturation, grey, red, {0.3, 0.3, 0.3, 1}},
        // max(0, αr − ((αb − Cb) + (αs − Cs))) per component.
        {"plus-darker of grey on a warm colour", BlendMode::PlusDarker, grey, {0.8, 0.6, 0.4, 1}, {0.3, 0.1, 0, 1}},
    };
    for (const Case &c : cases) expectPixel(BlendModeComposite(c.mode, c.source, c.destination), c.expected, c.name);
}

TEST(CGBlendModes, AClearSideLeavesTheOther)
{
    const PremultipliedRGBA source{0.25, 0.1, 0, 0.5}, destination{0.2, 0.4, 0.6, 0.8};
    for (BlendMode mode : softwareModes) {
        const std::string name = std::to_string(int(mode));
        expectPixel(BlendModeComposite(mode, source, PremultipliedRGBA{}), source, ("over clear, mode " + name).c_str());
        expectPixel(BlendModeComposite(mode, PremultipliedRGBA{}, destination), destination, ("clear source, mode " + name).c_str());
    }
}

TEST(CGBlendModes, OnlyTheNonSeparableModesAndPlusDarkerAreCompositedHere)
{
    for (int mode = int(BlendMode::Normal); mode <= int(BlendMode::PlusLighter); ++mode) {
        const bool here = std::find(std::begin(softwareModes), std::end(softwareModes), BlendMode(mode)) != std::end(softwareModes);
        EXPECT_EQ(BlendModeIsNonSeparableOrPlusDarker(BlendMode(mode)), here) << mode;
    }
}

TEST(CGBlendModes, AnImageIsCompositedAtItsOffsetAndRoundedToBytes)
{
    QImage destination(3, 1, QImage::Format_ARGB32_Premultiplied);
    destination.fill(qRgba(0, 0, 255, 255));
    QImage source(2, 1, QImage::Format_ARGB32_Premultiplied);
    source.setPixel(0, 0, qRgba(255, 0, 0, 255));
    source.setPixel(1, 0, qRgba(0, 0, 0, 0));
    BlendModeCompositeImage(destination, source, QPoint(1, 0), BlendMode::Luminosity);
    // Left of the offset and under the clear source pixel: untouched.
    EXPECT_EQ(destination.pixel(0, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(destination.pixel(2, 0), qRgba(0, 0, 255, 255));
    // 0.2134831 × 255 = 54.4 → 54.
    EXPECT_EQ(destination.pixel(1, 0), qRgba(54, 54, 255, 255));
}
