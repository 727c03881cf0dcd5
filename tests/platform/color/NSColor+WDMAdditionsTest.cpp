/*
 * Covers the colour helpers: hex texts, HTML names, natural names, saturation, compositing and Lab
 * colours. Most checks go through expectRGBA, which reads a colour as sRGB whatever space it is
 * held in, so results in generic RGB, grey or Lab compare against plain numbers. The tables
 * include malformed input, because the helpers answer it with a fixed result rather than an error.
 */
#include "platform/color/NSColor+WDMAdditions.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <cmath>

using namespace cg;

namespace {
// The ASSERT leaves only this helper, so a colour that cannot be read as sRGB fails the test
// without comparing unset numbers.
void expectRGBA(const Color &color, double r, double g, double b, double a, double tolerance = 1e-12)
{
    double rgba[4];
    ASSERT_TRUE(ColorGetSRGBComponents(color, rgba));
    EXPECT_NEAR(rgba[0], r, tolerance);
    EXPECT_NEAR(rgba[1], g, tolerance);
    EXPECT_NEAR(rgba[2], b, tolerance);
    EXPECT_NEAR(rgba[3], a, tolerance);
}
Color srgb(double r, double g, double b, double a = 1) { return Color{ColorSpaceGetNamed(ColorSpaceName::SRGB), {r, g, b}, a}; }
} // namespace

TEST(NSColorWDMAdditions, HexTextsAreTrimmedCountedAndScanned)
{
    // The number of characters left after trimming decides the reading: six are RRGGBB, eight
    // RRGGBBAA, and the other lengths tried here give transparent black. In "#12GG56" six
    // characters remain but the scan yields just 0x12, which as 0x000012 lands in blue. "0x00FF80"
    // keeps its x, because trimming stops at the leading 0.
    struct Case {
        const char *text;
        double r, g, b, a;
    } cases[] = {
        {"#FF8000", 1, 128 / 255.0, 0, 1},
        {"FF800080", 1, 128 / 255.0, 0, 128 / 255.0},
        {"#ff8000#", 1, 128 / 255.0, 0, 1}, // trimmed from both ends, either case
        {"x00FF00", 0, 1, 0, 1},
        {"#FFF", 0, 0, 0, 0},                         // three digits: transparent black
        {"", 0, 0, 0, 0},                             // and no text at all
        {"0x00FF80", 0, 0, 1, 128 / 255.0},           // eight characters with the scanner's prefix: 0x00FF80 as RRGGBBAA
        {"#12GG56", 0, 0, 0x12 / 255.0, 1},           // the scan stops at the first non-digit
        {"#FFFFFFFFFF", 0, 0, 0, 0},                  // ten characters
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Color color = ColorWithHexRGBAColor(QString::fromLatin1(c.text));
        // Rejected texts give a colour in sRGB as well, not one without a space.
        EXPECT_EQ(color.space, ColorSpaceGetNamed(ColorSpaceName::SRGB));
        expectRGBA(color, c.r, c.g, c.b, c.a);
    }
}

TEST(NSColorWDMAdditions, HTMLColourNames)
{
    const auto &table = ColorHTMLNameAndHexDictionary();
    EXPECT_EQ(table.size(), 140u);
    for (const auto &[name, hex] : table) {
        // The table holds the "gray" spellings alone, which is why "SlateGrey" finds nothing
        // further down.
        EXPECT_FALSE(name.contains(QStringLiteral("grey"), Qt::CaseInsensitive)) << name.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^#[0-9A-F]{6}$")).match(hex).hasMatch()) << hex.toStdString();
    }
    for (const char *spelling : {"DarkGoldenRod", "GoldenRod", "HoneyDew", "LightGoldenRodYellow", "MediumAquaMarine", "PaleGoldenRod"})
        EXPECT_EQ(table.count(QString::fromLatin1(spelling)), 1u) << spelling;
    // The lookup ignores case, though the table's keys keep their capitals.
    for (const char *name : {"AliceBlue", "aliceblue", "ALICEBLUE", "aLiCeBlUe"})
        EXPECT_EQ(ColorRGBHexForHTMLColorName(QString::fromLatin1(name)), QStringLiteral("#F0F8FF")) << name;
    EXPECT_EQ(ColorRGBHexForHTMLColorName(QStringLiteral("RebeccaPurple")), std::nullopt);
    EXPECT_EQ(ColorRGBHexForHTMLColorName(QStringLiteral("SlateGrey")), std::nullopt);
    EXPECT_EQ(ColorRGBHexForHTMLColorName(QStringLiteral("SlateGray")), QStringLiteral("#708090"));
    // Each value read as a hex text gives the colour back.
    EXPECT_EQ(ColorNaturalName(ColorWithHexRGBAColor(*ColorRGBHexForHTMLColorName(QStringLiteral("Red")))), QStringLiteral("red"));
}

TEST(NSColorWDMAdditions, NaturalNames)
{
    // A grey colour has a single component, so naming it must not index three.
    const Color gray50{ColorSpaceGetNamed(ColorSpaceName::DeviceGray), {0.5}, 1};
    // Channels are rounded to quarter steps: 0.375 × 4 = 1.5 becomes 2, and 0.25 becomes 1. Values
    // outside 0…1 are clamped first, so 1.6 and -0.3 count as 1 and 0. A pattern or a colour
    // without a space has no channels to round and gets a fixed answer.
    struct Case {
        const char *name;
        Color color;
        const char *expected;
    } cases[] = {
        {"50 % grey", srgb(0.5, 0.5, 0.5), "gray"},
        {"grey space", gray50, "gray"},
        {"magenta", srgb(1, 0, 1), "purple"},
        {"cyan", srgb(0, 1, 1), "blue"},
        {"red", srgb(1, 0, 0), "red"},
        {"black", srgb(0, 0, 0), "black"},
        {"white, whatever its alpha", srgb(1, 1, 1, 0), "white"},
        {"orange", srgb(1, 0.5, 0), "orange"},
        {"level of 0.375 rounds half away from zero", srgb(0.375, 0, 0), "brown"}, // 1.5 → 2
        {"blue 1 green 1 red 1", srgb(0.25, 0.25, 0.25), "gray"},
        {"a green", srgb(0, 0.5, 0), "green"},
        {"a yellow", srgb(1, 1, 0), "yellow"},
        {"extended red is clamped", srgb(1.6, -0.3, 0), "red"},
        {"pattern", ColorPattern(), "image"},
        {"no space", Color{}, "?"},
    };
    for (const Case &c : cases) EXPECT_EQ(ColorNaturalName(c.color), QString::fromLatin1(c.expected)) << c.name;
}

TEST(NSColorWDMAdditions, SaturationKeepsHueBrightnessAndAlpha)
{
    const Color orange = srgb(1, 0.5, 0, 0.25);
    const Color gray = ColorDesaturated(orange);
    // The result is in generic RGB, not in the space of the colour passed in.
    EXPECT_EQ(gray.space, ColorSpaceGetNamed(ColorSpaceName::GenericRGB));
    // Orange has brightness 1, its largest channel, so without saturation it turns white rather
    // than mid-grey.
    expectRGBA(gray, 1, 1, 1, 0.25);
    // At saturation 0.5 the smallest channel rises to 1 × (1 - 0.5) = 0.5, and green, halfway
    // between the extremes at this hue, to 0.75.
    expectRGBA(ColorWithSaturation(orange, 0.5), 1, 0.75, 0.5, 0.25);
    // Desaturating drops the hue for good: the grey is 0.6 throughout, and saturating it gives red
    // at brightness 0.6, not the blue it came from.
    expectRGBA(ColorWithSaturation(ColorDesaturated(srgb(0.2, 0.4, 0.6)), 1), 0.6, 0, 0, 1); // a grey has hue 0
    double h, s, b;
    // Largest 0.6, smallest 0.2, spread 0.4. Blue leads, so the hue is (4 + (0.2 - 0.4) / 0.4) / 6
    // = 7/12, a fraction of a turn; the saturation is 0.4 / 0.6.
    ColorRGBToHSB(0.2, 0.4, 0.6, &h, &s, &b);
    EXPECT_NEAR(h, 7 / 12.0, 1e-12);
    EXPECT_NEAR(s, 2 / 3.0, 1e-12);
    EXPECT_NEAR(b, 0.6, 1e-12);
}

TEST(NSColorWDMAdditions, CompositingDoesNotDivideByTheResultingAlpha)
{
    // The blue is half transparent, so that the results show whether its own alpha weighs in: it
    // counts towards the resulting alpha, 0.5 + 0.5 × 0.5 = 0.75, but not towards the blue
    // channel, 1 × (1 - 0.5) = 0.5.
    const Color beneath = srgb(0, 0, 1, 0.5);
    expectRGBA(ColorOverColor(srgb(1, 0, 0, 1), beneath), 1, 0, 0, 1); // opaque over anything: itself
    expectRGBA(ColorOverColor(srgb(1, 0, 0, 0), beneath), 0, 0, 1, 0.5); // clear: the other
    // Half red over half blue: (0.5, 0, 0.5) at 0.75, not (2/3, 0, 1/3).
    expectRGBA(ColorOverColor(srgb(1, 0, 0, 0.5), beneath), 0.5, 0, 0.5, 0.75);
    // A grey backdrop with its single component is brought to RGB before mixing.
    expectRGBA(ColorOverColor(srgb(1, 1, 1, 0.5), Color{ColorSpaceGetNamed(ColorSpaceName::DeviceGray), {0}, 1}), 0.5, 0.5, 0.5, 1);
}

TEST(NSColorWDMAdditions, LabColoursLiveInTheSharedLabSpace)
{
    const ColorSpace *lab = ColorSpaceGetNamed(ColorSpaceName::Lab);
    EXPECT_EQ(lab->model(), ColorSpaceModel::Lab);
    EXPECT_EQ(lab->numberOfComponents(), 3u);
    const Color c = ColorWithLightnessChannelAChannelB(60, 30, -20);
    EXPECT_EQ(c.space, lab);
    // Lab components are stored as given, on their own scale and not normalised to 0…1.
    EXPECT_EQ(c.components, (std::vector<double>{60, 30, -20}));
    EXPECT_EQ(c.alpha, 1);
    // Hue 0 in LCh is Lab (C, 0); a quarter turn is (0, C).
    const Color lch0 = ColorWithLightnessChromaHue(60, 30, 0);
    EXPECT_EQ(lch0.components, (std::vector<double>{60, 30, 0}));
    // The hue is in radians. The cosine of M_PI / 2 is not exactly zero in floating point, hence
    // the tolerance here where hue 0 could be compared exactly.
    const Color lch90 = ColorWithLightnessChromaHue(60, 30, M_PI / 2);
    EXPECT_NEAR(lch90.components[1], 0, 1e-12);
    EXPECT_NEAR(lch90.components[2], 30, 1e-12);
    // The white point is the sRGB white: L 100 is white, L 0 black, and
    // sRGB red is near its textbook (D65) coordinates, up to the profile's
    // chromatic adaptation.
    expectRGBA(ColorWithLightnessChannelAChannelB(100, 0, 0), 1, 1, 1, 1, 2e-3);
    expectRGBA(ColorWithLightnessChannelAChannelB(0, 0, 0), 0, 0, 0, 1, 2e-3);
    expectRGBA(ColorWithLightnessChannelAChannelB(53.24, 80.09, 67.20), 1, 0, 0, 1, 3e-2);
    // Rounding to quarter steps absorbs the small conversion error, so the name comes out as for
    // pure red.
    EXPECT_EQ(ColorNaturalName(ColorWithLightnessChannelAChannelB(53.24, 80.09, 67.20)), QStringLiteral("red"));
}
