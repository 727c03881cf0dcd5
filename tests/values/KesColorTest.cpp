/*
 * Checks a colour value that holds hue, saturation, brightness and alpha and answers with sRGB
 * components beside them. The small builders make a colour from either side, so a test can compare
 * what was given with what was derived. Replacing, interpolating and adding yield new colours, and
 * the tests pin when the receiver itself comes back and when an undefined hue is kept. The last
 * tests take colours through platform colours, JSON and a keyed archive; those that decode JSON
 * register the value classes first.
 */
#include "values/KesColor.h"

#include "KesTestSupport.h"
#include "KesValuesTestSupport.h"
#include "platform/color/CGColorSpace.h"
#include "values/KesNumber.h"

#include <cmath>

namespace {
KesColorPtr rgb(double r, double g, double b, double a = 1) { return KesColor::colorWithRed(r, g, b, a); }
KesColorPtr hsb(double h, double s, double b, double a = 1) { return KesColor::colorWithHue(h, s, b, a); }
// Arithmetic and decoding answer with the general value type; this narrows the result so its
// components can be read.
KesColorPtr asColor(const KesValuePtr &v) { return KesAs<KesColor>(v); }
void expectRGBA(const KesColorPtr &c, double r, double g, double b, double a, double tol = 1e-12)
{
    // An ASSERT in a helper leaves only the helper: a null colour is reported here and not read,
    // and the calling test goes on.
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->rgb().red, r, tol);
    EXPECT_NEAR(c->rgb().green, g, tol);
    EXPECT_NEAR(c->rgb().blue, b, tol);
    EXPECT_NEAR(c->alpha(), a, tol);
}
} // namespace

TEST(KesColor, BuildingKeepsWhatWasGiven)
{
    const KesColorPtr c = rgb(0.2, 0.4, 0.6);
    EXPECT_EQ(c->rgb().red, 0.2);
    EXPECT_EQ(c->rgb().green, 0.4);
    EXPECT_EQ(c->rgb().blue, 0.6);
    EXPECT_EQ(c->rgb().space, WDMRGBSpace_SRGB);
    // Blue is the largest component and the spread is 0.6 - 0.2 = 0.4, so the hue is (4 + (0.2 -
    // 0.4) / 0.4) / 6 = 3.5 / 6 = 7 / 12.
    EXPECT_NEAR(c->hue(), 7.0 / 12, 1e-12);

    struct Named { KesColorPtr color; double h, s, b, a; };
    const Named named[] = {
        {KesColor::white(), 0, 0, 1, 1}, {KesColor::gray(), 0, 0, 0.5, 1},  {KesColor::grey(), 0, 0, 0.5, 1},
        {KesColor::black(), 0, 0, 0, 1}, {KesColor::red(), 0, 1, 1, 1},     {KesColor::green(), 1.0 / 3, 1, 1, 1},
        {KesColor::blue(), 2.0 / 3, 1, 1, 1}, {KesColor::clearWhite(), 0, 0, 1, 0}, {KesColor::clearBlack(), 0, 0, 0, 0},
        {KesColor::zero(), 0, 0, 0, 0},
    };
    // Compared exactly, with no tolerance. White and clear white differ in alpha alone, and so do
    // black and clear black.
    for (const Named &n : named) {
        EXPECT_EQ(n.color->hue(), n.h);
        EXPECT_EQ(n.color->saturation(), n.s);
        EXPECT_EQ(n.color->brightness(), n.b);
        EXPECT_EQ(n.color->alpha(), n.a);
    }
    expectRGBA(KesColor::green(), 0, 1, 0, 1);
    // A cache in another space is recomputed from the hue, saturation and brightness.
    const KesColor other(0, 1, 1, 1, WDMRGB{WDMRGBSpace_DisplayP3, 9, 9, 9});
    // Red reads 1, from hue 0 at full saturation and brightness, and not the 9 handed in with the
    // Display P3 triple.
    EXPECT_EQ(other.rgb().red, 1);
    EXPECT_KES_ASSERTION(hsb(NAN, 1, 1), "KesIsReal(hue)");
}

TEST(KesColor, ReplacingRGBKeepsHueOfBlacksAndGreys)
{
    struct Case { KesColorPtr from; double r, g, b; double hue, saturation, brightness; };
    // A black has no hue or saturation of its own and a grey has no hue, so these can only come
    // from the receiver. They do so only when the receiver was itself a black or a grey; red
    // turned black falls back to 0 for both.
    const Case cases[] = {
        {KesColor::red(), 0, 0, 0, 0, 0, 0},                // the receiver was not black
        {hsb(0.5, 1, 0), 0, 0, 0, 0.5, 1, 0},               // black stays a black of its hue and saturation
        {hsb(0.3, 0, 0.5), 0.7, 0.7, 0.7, 0.3, 0, 0.7},     // a grey keeps its hue
        {hsb(0.3, 0, 0.5), 1, 0, 0, 0, 1, 1},               // a colour takes the new hue
    };
    for (const Case &c : cases) {
        const KesColorPtr r = c.from->replacingRed(c.r, c.g, c.b, 0.5);
        // Even a replacement that ends in the same kind of colour gives a new object.
        EXPECT_NE(r.get(), c.from.get());
        EXPECT_NEAR(r->hue(), c.hue, 1e-12);
        EXPECT_NEAR(r->saturation(), c.saturation, 1e-12);
        EXPECT_NEAR(r->brightness(), c.brightness, 1e-12);
        EXPECT_EQ(r->rgb().red, c.r);
        EXPECT_EQ(r->alpha(), 0.5);
    }
    const KesColorPtr c = hsb(0.25, 0.5, 0.8, 0.7);
    // A change of 0.00005 in saturation, like the one of 0.00001 in alpha below, is too small to
    // count and returns the receiver itself. A hue moved by 0.05 gives a new colour.
    EXPECT_EQ(c->replacingHue(0.25, 0.50005, 0.8, 0.7).get(), c.get());
    EXPECT_NE(c->replacingHue(0.3).get(), c.get());
    EXPECT_EQ(c->replacingAlpha(0.70001).get(), c.get());
    EXPECT_EQ(c->replacingAlpha(0.2)->rgb().red, c->rgb().red);
    EXPECT_KES_ASSERTION(c->replacingRed(NAN, 0, 0, 1), "KesIsReal(red)");
}

TEST(KesColor, HexForms)
{
    struct Case { KesColorPtr color; std::uint32_t hex; };
    // Components are clamped, then rounded to a byte: 0.5 * 255 = 127.5 becomes 0x80, 1.3 becomes
    // 0xFF, -0.2 becomes 0x00 and 0.2 becomes 51, which is 0x33. Alpha takes no part, as the last
    // case with 0.1 shows.
    const Case cases[] = {
        {KesColor::red(), 0xFF0000}, {rgb(0.5, 0.5, 0.5), 0x808080}, {rgb(1.3, -0.2, 0.2), 0xFF0033},
        {KesColor::white(), 0xFFFFFF}, {KesColor::black(), 0x000000}, {rgb(0x12 / 255.0, 0x34 / 255.0, 0xAB / 255.0, 0.1), 0x1234AB},
    };
    for (const Case &c : cases) EXPECT_EQ(c.color->hex(), c.hex) << std::hex << c.hex;
    // Bits above the lowest 24 are ignored: 0x1FF8000 reads as FF, 80, 00.
    expectRGBA(KesColor::colorWithHex(0x1FF8000, 1), 1, 128 / 255.0, 0, 1);
    const KesColorPtr grey = hsb(0.6, 0, 0.2);
    // 0x33 / 255 is 0.2, a grey again, so the receiver's hue of 0.6 survives a trip through hex
    // that could not carry it.
    const KesColorPtr fromHex = grey->replacingHex(0x333333, 0.5);
    EXPECT_NEAR(fromHex->hue(), 0.6, 1e-12);
    EXPECT_EQ(fromHex->hex(), 0x333333u);
}

TEST(KesColor, InterpolationAndArithmeticOnSRGB)
{
    const KesColorPtr red = KesColor::red(), clearBlue = KesColor::blue()->replacingAlpha(0);
    struct Case { double phase; double r, g, b, a; };
    // The phase is not limited to 0 to 1. At 2, red is 1 + (0 - 1) * 2 = -1, blue is 2 and alpha
    // is -1, and nothing is clamped; a result outside the unit range counts as wide.
    for (const Case &c : {Case{0, 1, 0, 0, 1}, Case{0.5, 0.5, 0, 0.5, 0.5}, Case{1, 0, 0, 1, 0}, Case{2, -1, 0, 2, -1}})
        expectRGBA(asColor(red->interpolateToValue(clearBlue, c.phase)), c.r, c.g, c.b, c.a);
    EXPECT_TRUE(asColor(red->interpolateToValue(clearBlue, 2))->isWide());

    const KesColorPtr a = rgb(0.2, 0.4, 0.6, 0.5), b = rgb(0.1, 0.3, 0.5, 0.25);
    // Each operation works component by component, alpha included, and without clamping: blue is
    // 0.6 + 0.5 = 1.1. Colour is not weighted by alpha either, as multiplying gives 0.2 * 0.1 =
    // 0.02 for red and 0.5 * 0.25 = 0.125 for alpha.
    expectRGBA(asColor(a->add(b)), 0.3, 0.7, 1.1, 0.75);
    expectRGBA(asColor(a->subtract(b)), 0.1, 0.1, 0.1, 0.25);
    expectRGBA(asColor(a->multiply(b)), 0.02, 0.12, 0.3, 0.125);
    expectRGBA(asColor(a->multiplyByConstant(2)), 0.4, 0.8, 1.2, 1);

    const KesColorPtr zero = KesColor::zero();
    // Multiplying zero hands back the zero object itself. Adding to it is checked only by equality
    // for animation, which allows small differences.
    EXPECT_EQ(zero->multiply(a).get(), zero.get());
    const KesColorPtr c = hsb(0.25, 0.5, 0.8);
    EXPECT_TRUE(asColor(zero->add(c))->isEqualForAnimationTo(c.get()));
    EXPECT_KES_ASSERTION(c->add(KesNumber::numberWithValue(1)), "Object must be of class KesColor");
    // The phase has no check of its own before the arithmetic: NaN spreads to the components and
    // is caught when the result is built, hence a message about red.
    EXPECT_KES_ASSERTION(red->interpolateToValue(clearBlue, NAN), "KesIsReal(red)");
}

TEST(KesColor, HSBInterpolationInEachSpace)
{
    // Colours built in each space's HSB and converted to sRGB interpolate
    // linearly there; the HSB of a result is the HSB of its sRGB.
    for (WDMRGBSpace space : {WDMRGBSpace_Device, WDMRGBSpace_GenericRGB, WDMRGBSpace_SRGB, WDMRGBSpace_DisplayP3, WDMRGBSpace_LinearSRGB}) {
        SCOPED_TRACE(space);
        const WDMRGB from = WDMRGBConvertToSpace(WDMRGBSpace_SRGB, WDMRGBFromHSB({space, 0.1, 0.8, 0.9}));
        const WDMRGB to = WDMRGBConvertToSpace(WDMRGBSpace_SRGB, WDMRGBFromHSB({space, 0.6, 0.5, 0.4}));
        const KesColorPtr a = rgb(from.red, from.green, from.blue), b = rgb(to.red, to.green, to.blue);
        const KesColorPtr mid = asColor(a->interpolateToValue(b, 0.25));
        // A quarter of the way along each sRGB component, whichever space the two colours were
        // first built in.
        expectRGBA(mid, from.red + (to.red - from.red) * 0.25, from.green + (to.green - from.green) * 0.25,
                   from.blue + (to.blue - from.blue) * 0.25, 1);
        // The expected hue is derived from the blended components; it is not a blend of the two
        // hues.
        const WDMHSB h = WDMHSBFromRGB(mid->rgb());
        EXPECT_NEAR(mid->hue(), h.hue, 1e-12);
        EXPECT_NEAR(mid->saturation(), h.saturation, 1e-12);
        // Back in its own space the colour keeps a consistent HSB.
        const WDMRGB own = WDMRGBConvertToSpace(space, mid->rgb());
        const WDMRGB again = WDMRGBConvertToSpace(WDMRGBSpace_SRGB, WDMRGBFromHSB(WDMHSBFromRGB(own)));
        // Looser than the 1e-12 above, because the colour has been converted to the other space,
        // through HSB and back.
        EXPECT_NEAR(again.red, mid->rgb().red, 1e-5);
        EXPECT_NEAR(again.blue, mid->rgb().blue, 1e-5);
    }
}

TEST(KesColor, EqualityAndQueries)
{
    // Hue 0 and hue 1 are the same red but do not compare equal. Their hashes still agree, which a
    // hash allows; what it must not do is differ for equal colours.
    EXPECT_FALSE(hsb(0, 1, 1)->isEqualForAnimationTo(hsb(1, 1, 1).get()));
    EXPECT_EQ(hsb(0, 1, 1)->hashForAnimation(), hsb(1, 1, 1)->hashForAnimation());
    EXPECT_TRUE(hsb(0.5, 0.5, 0.5)->isEqualForAnimationTo(hsb(0.50005, 0.5, 0.5).get()));
    // Plain isEqual tells apart two colours built from the same components; comparing by value is
    // the job of isEqualForAnimationTo.
    EXPECT_FALSE(rgb(1, 0, 0)->isEqual(rgb(1, 0, 0).get()));
    EXPECT_TRUE(hsb(0.2, 0, 0.7)->isGrayscale());
    EXPECT_TRUE(KesColor::white()->isWhite());
    EXPECT_TRUE(KesColor::black()->isBlack());
    // No tolerance here: a brightness of 0.00001 is already not black.
    EXPECT_FALSE(hsb(0, 0, 0.00001)->isBlack());
    EXPECT_TRUE(hsb(0, 0, 0.29)->needsMoreContrastWhenDrawInThumbnail());
    // Building accepts values out of range and only clamping limits them. Hue is cut to 1 like the
    // others and does not wrap round to 0.5.
    const KesColorPtr clamped = KesColor::colorWithHue(1.5, -1, 2, 3)->clamping();
    EXPECT_EQ(clamped->hue(), 1);
    EXPECT_EQ(clamped->saturation(), 0);
    EXPECT_EQ(clamped->brightness(), 1);
    EXPECT_EQ(clamped->alpha(), 1);
    const auto d = asColor(std::static_pointer_cast<const KesValue>(hsb(0.1, 0.2, 0.3)->duplicate()));
    EXPECT_NEAR(d->hue(), 0.1, 0);
    for (int i = 0; i < 30; ++i) {
        const KesColorPtr r = KesColor::random();
        EXPECT_TRUE(r->saturation() >= 0 && r->saturation() <= 1 && r->alpha() >= 0 && r->alpha() <= 1);
    }
    // The description gives the hue in degrees: 0.5 * 360 = 180.
    EXPECT_EQ(hsb(0.5, 0.25, 1, 0.5)->description().contains(QString::fromUtf8("180°")), true);
}

TEST(KesColor, PlatformColours)
{
    const cg::Color p3Red{cg::ColorSpaceGetNamed(cg::ColorSpaceName::DisplayP3), {1, 0, 0}, 0.5};
    const KesColorPtr wide = KesColor::colorWithCGColor(p3Red);
    EXPECT_TRUE(wide->isWide());
    // Full Display P3 red lies outside sRGB, so its red component comes out above 1, which is also
    // what makes the colour wide.
    EXPECT_NEAR(wide->rgb().red, 1.0931, 3e-3);
    EXPECT_EQ(wide->alpha(), 0.5);
    const cg::Color grey{cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceGray), {0.5}, 0.3};
    expectRGBA(KesColor::colorWithCGColor(grey), 0, 0, 0, 0.3);   // not of the RGB model: black
    expectRGBA(KesColor::colorWithNSColor(grey), 0.5, 0.5, 0.5, 0.3); // an AppKit grey is converted first
    // Replacing from the same grey gives black, as colorWithCGColor does, and not the converted
    // 0.5 of colorWithNSColor. The alpha of 0.3 is taken over in all three.
    expectRGBA(KesColor::red()->replacingNSColor(grey), 0, 0, 0, 0.3);
    const cg::Color back = rgb(0.1, 0.2, 0.3, 0.4)->CGColor();
    EXPECT_EQ(back.space, KesColor::CGColorSpace());
    EXPECT_EQ(back.alpha, 0.4);
    // The alpha is kept apart from the components, so index 2 is blue.
    EXPECT_EQ(back.components[2], 0.3);
}

TEST(KesColor, StoredForms)
{
    KesRegisterValuesClasses();
    const KesColorPtr c = KesColor::colorWithHue(0.25, 0.5, 0.8, 0.7);
    const KesJSONRoundTrip r = KesRoundTripJSON(c);
    // Components are written at float precision: 0.25 and 0.5 are exact, while 0.8 and 0.7 show
    // the nearest float. The RGB components are not stored.
    EXPECT_EQ(r.first, QByteArray("{\"#c\":\"KesColor\",\"colorSpace\":\"sRGB\",\"hue\":0.25,\"saturation\":0.5,\"brightness\":0.800000011920929,\"alpha\":0.699999988079071}"));
    // Encoding the decoded colour gives the same bytes, since a value already narrowed to float
    // does not change again.
    EXPECT_EQ(r.second, r.first);
    const auto back = KesAs<KesColor>(r.object);
    ASSERT_TRUE(back);
    // Brightness and alpha come back slightly off 0.8 and 0.7, so the comparison has to be the
    // tolerant one.
    EXPECT_TRUE(back->isEqualForAnimationTo(c.get()));
    EXPECT_EQ(back->rgb().red, WDMRGBFromHSB(back->hsb()).red); // the cache is recomputed

    // Keys missing from an archive read as 0.
    KesError error;
    const auto partial = KesAs<KesColor>(KesDecodeJSON("{\"#c\":\"KesColor\",\"hue\":0.4,\"alpha\":1}", &error));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->saturation(), 0);
    EXPECT_EQ(partial->brightness(), 0);
    EXPECT_TRUE(partial->isBlack());

    const auto keyed = KesAs<KesColor>(KesTestKeyedDecoder::unarchiveObject(KesTestKeyedCoder::archiveObject(c)));
    ASSERT_TRUE(keyed);
    // 0.25 is exact in a float, which is why this can be compared without a tolerance.
    EXPECT_EQ(keyed->hue(), 0.25);
    EXPECT_EQ(KesTestKeyedCoder::archiveObject(keyed)->isEqual(KesTestKeyedCoder::archiveObject(c).get()), true);

    // A text or a list where a number belongs fails the decoding; it is not read as 0 the way a
    // missing key is.
    for (const char *bad : {"{\"#c\":\"KesColor\",\"hue\":\"red\"}", "{\"#c\":\"KesColor\",\"hue\":[1]}"}) {
        EXPECT_FALSE(KesDecodeJSON(bad, &error)) << bad;
        EXPECT_EQ(error.domain, KesCodingErrorDomain);
    }
}

TEST(KesColor, StoredComponentsBeyondTheNumberRangeAreRefused)
{
    KesRegisterValuesClasses();
    // Only hue and brightness vary, as text, so that a number reaches the decoder exactly as
    // written.
    const auto stored = [](const char *hue, const char *brightness) {
        return QByteArray("{\"#c\":\"KesColor\",\"colorSpace\":\"sRGB\",\"hue\":") + hue + ",\"saturation\":1,\"brightness\":" + brightness + ",\"alpha\":1}";
    };
    KesError error;
    // At the bound, colours decode and animate: their difference stays finite.
    const auto high = KesAs<KesColor>(KesDecodeJSON(stored("3.4028234663852886e38", "3.4028234663852886e38"), &error));
    const auto low = KesAs<KesColor>(KesDecodeJSON(stored("-3.4028234663852886e38", "-3.4028234663852886e38"), &error));
    ASSERT_TRUE(high && low) << error.message.toStdString();
    // The two bounds are about 6.8e38 apart, far within a double. Between values near the largest
    // double the same difference would overflow to infinity.
    const auto between = asColor(high->interpolateToValue(low, 0.5));
    ASSERT_TRUE(between);
    EXPECT_TRUE(std::isfinite(between->rgb().red) && std::isfinite(between->alpha()));
    // The first two lie just beyond the float range, one on each side; the other two are finite
    // doubles and are refused all the same. Spelling out the first std::pair gives the list its
    // element type.
    for (const auto &[hue, brightness] : {std::pair{"3.5e38", "1"}, {"1", "-3.5e38"}, {"1.7976931348623157e308", "1"}, {"1", "-1e300"}}) {
        EXPECT_FALSE(KesDecodeJSON(stored(hue, brightness), &error)) << hue << " " << brightness;
        EXPECT_EQ(error.domain, KesCodingErrorDomain);
    }
}
