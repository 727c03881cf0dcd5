/*
 * Checks how paints answer for transparency, shader name, equality and hash, and when an image
 * paint may be built. Paints come from factory methods, mostly as shared pointers, and are
 * compared through KesIsEqual or isEqual. The meaning of equality depends on the kind: colours go
 * by components, images by byte buffer and rectangle, gradients by identity, and the invalid
 * marker equals another invalid marker. Image data passes either through a factory that returns
 * nothing for undrawable input, or straight to a constructor that asserts on it.
 */
#include "Orvo/Paints/OrvoPaint.h"

#include "KesTestSupport.h"
#include "values/KesColor.h"
#include "values/WDMRGB.h"

#include <cmath>
#include <limits>

namespace {

// Builds a gradient whose stops differ in alpha alone, spread evenly from 0 to 1, so the
// transparency cases depend on nothing but the alphas.
KesGradientPtr orvoGradientOfAlphas(std::initializer_list<double> alphas)
{
    KesColorArray colors;
    std::vector<double> locations;
    for (double alpha : alphas) {
        colors.push_back(KesColor::colorWithHue(0.3, 0.5, 0.8, alpha));
        // The size is read before the push, so it is the index of the current stop: alphas {1,
        // 0.5, 1} give 0/2, 1/2 and 2/2. The max keeps a single stop from dividing by zero and
        // puts it at 0.
        locations.push_back(double(locations.size()) / std::max<std::size_t>(alphas.size() - 1, 1));
    }
    return KesGradient::gradientWithColors(colors, locations);
}

} // namespace

TEST(OrvoPaint, TransparencyAndShaderNames)
{
    struct Case {
        const char *name;
        OrvoPaintPtr paint;
        bool transparent;
        const char *shader;
    } cases[] = {
        {"the default colour", std::make_shared<const OrvoPaint_Color>(), true, "Color"},
        {"black", OrvoPaint_Color::black(), false, "Color"},
        {"white", OrvoPaint_Color::white(), false, "Color"},
        {"alpha 0.999", OrvoPaint_Color::paintWithColor({1, 1, 1, 0.999f}), true, "Color"},
        {"a NaN alpha", OrvoPaint_Color::paintWithColor({1, 1, 1, std::numeric_limits<float>::quiet_NaN()}), false, "Color"},
        {"opaque stops", OrvoPaint_GradientLinear::paintWithKesGradient(orvoGradientOfAlphas({1, 1, 1}), {0, 0}, {1, 0}), false,
         "GradientLinear"},
        {"one translucent stop", OrvoPaint_GradientRadial::paintWithKesGradient(orvoGradientOfAlphas({1, 0.5, 1}), {0, 0}, 5), true,
         "GradientRadial"},
        {"a translucent last stop", OrvoPaint_GradientAngular::paintWithKesGradient(orvoGradientOfAlphas({1, 0.999}), {0, 0}, 1),
         true, "GradientAngular"},
        {"an image", OrvoPaint_Image::paintWithImageData(QByteArray("png"), cg::Rect(0, 0, 2, 2), true), true, "Image"},
        {"the invalid marker", OrvoPaint_Invalid::paint(), false, "Invalid"},
    };
    // A colour or gradient is transparent here once an alpha lies below 1, wherever that stop
    // stands. NaN is not below 1, so it counts as opaque. An image paint reports transparent
    // without its bytes being a decodable picture.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.paint->isTransparent(), c.transparent);
        EXPECT_EQ(c.paint->shaderPaint(), QString::fromUtf8(c.shader));
    }
    // The base class can be constructed, but asking it for a shader name asserts, so a new kind of
    // paint has to supply its own.
    const OrvoPaint base(false);
    EXPECT_KES_ASSERTION(base.shaderPaint(), "This method is abstract");

    const OrvoPaint_GradientAngularPtr angular =
        OrvoPaint_GradientAngular::paintWithKesGradient(orvoGradientOfAlphas({1, 1}), OrvoFloat2Make(3, 4), 0.5f);
    EXPECT_EQ(angular->center().y, 4);
    EXPECT_EQ(angular->angle(), 0.5f);
    EXPECT_EQ(angular->gradient()->count(), 2u);
}

TEST(OrvoPaint, ColorsEqualByComponents)
{
    // From hue, saturation and brightness, not from the colour's cached components.
    const KesColorPtr orange = KesColor::colorWithHue(0.08, 0.9, 0.7, 0.25);
    const OrvoPaint_ColorPtr paint = OrvoPaint_Color::paintWithKesColor(*orange);
    // The expected channels take the same route as the paint: convert in double, then narrow to
    // float. The comparisons are exact, so converting in float or through another colour space
    // could fail them in the last bit.
    const WDMRGB rgb = WDMRGBFromHSB(WDMHSB{WDMRGBSpace_SRGB, 0.08, 0.9, 0.7});
    EXPECT_EQ(paint->color().x, float(rgb.red));
    EXPECT_EQ(paint->color().y, float(rgb.green));
    EXPECT_EQ(paint->color().z, float(rgb.blue));
    EXPECT_EQ(paint->color().w, 0.25f);

    const OrvoPaint_ColorPtr red = OrvoPaint_Color::red();
    EXPECT_NE(red.get(), OrvoPaint_Color::red().get()); // a new paint on every call
    EXPECT_TRUE(KesIsEqual(red, OrvoPaint_Color::red()));
    EXPECT_EQ(red->hash(), OrvoPaint_Color::red()->hash());
    EXPECT_FALSE(KesIsEqual(red, OrvoPaint_Color::paintWithColor({1, 0, 0, 0.5f})));
    // NaN differs from itself, so a comparison by components alone would make this paint unequal
    // to itself. The same object must still be equal, while two separate NaN paints are not.
    const OrvoPaint_ColorPtr nan = OrvoPaint_Color::paintWithColor({std::nanf(""), 0, 0, 1});
    EXPECT_TRUE(nan->isEqual(nan.get()));
    EXPECT_FALSE(nan->isEqual(OrvoPaint_Color::paintWithColor({std::nanf(""), 0, 0, 1}).get()));
    EXPECT_FALSE(KesIsEqual(OrvoPaint_Color::black(), OrvoPaint_Invalid::paint()));

    // Invalid paints are all equal; gradient paints only to themselves.
    EXPECT_TRUE(KesIsEqual(OrvoPaint_Invalid::paint(), OrvoPaint_Invalid::paint()));
    EXPECT_EQ(OrvoPaint_Invalid::paint()->hash(), OrvoPaint_Invalid::paint()->hash());
    // The same pair as above with the sides swapped: equality between different kinds of paint has
    // to be false from both ends.
    EXPECT_FALSE(KesIsEqual(OrvoPaint_Invalid::paint(), OrvoPaint_Color::black()));
    const KesGradientPtr gradient = orvoGradientOfAlphas({1, 1});
    // Even with the same gradient object and the same end points, a second paint is a different
    // one.
    const OrvoPaintPtr linear = OrvoPaint_GradientLinear::paintWithKesGradient(gradient, {0, 0}, {1, 1});
    EXPECT_TRUE(KesIsEqual(linear, linear));
    EXPECT_FALSE(KesIsEqual(linear, OrvoPaint_GradientLinear::paintWithKesGradient(gradient, {0, 0}, {1, 1})));
}

TEST(OrvoPaint, ImagesEqualOnTheSameBytes)
{
    const QByteArray bytes("encoded image bytes");
    const QByteArray shared = bytes; // the same buffer, as every copy of a model holds it
    // Constructing from a pointer and a size copies the bytes, so this array has equal content at
    // another address.
    const QByteArray separate(bytes.constData(), bytes.size());
    const cg::Rect rect(1, 2, 30, 40);
    const OrvoPaint_ImagePtr paint = OrvoPaint_Image::paintWithImageData(bytes, rect, true);
    // The paint keeps the caller's buffer without a deep copy. The image equality below depends on
    // that, since it goes by address.
    EXPECT_EQ(paint->data().constData(), bytes.constData());

    // The last argument differs from the first paint's and yet both paints are equal with equal
    // hashes, so that flag takes no part in equality.
    const OrvoPaint_ImagePtr same = OrvoPaint_Image::paintWithImageData(shared, rect, false);
    EXPECT_TRUE(KesIsEqual(paint, same));
    EXPECT_EQ(paint->hash(), same->hash());
    EXPECT_FALSE(KesIsEqual(paint, OrvoPaint_Image::paintWithImageData(separate, rect, true)));
    EXPECT_FALSE(KesIsEqual(paint, OrvoPaint_Image::paintWithImageData(bytes, cg::Rect(1, 2, 30, 41), true)));
    // The rect compares as a rectangle: a negative size is the same rectangle.
    EXPECT_TRUE(KesIsEqual(paint, OrvoPaint_Image::paintWithImageData(bytes, cg::Rect(31, 42, -30, -40), true)));
}

TEST(OrvoPaint, ImageOfNoAreaOrNoBytesIsNotBuilt)
{
    // A layer narrowed to a line, an image of no size, a damaged size or empty
    // bytes: no paint, as for a missing resource, instead of a failed assertion.
    const QByteArray bytes("png");
    struct Case {
        const char *name;
        QByteArray data;
        cg::Rect rect;
    } cases[] = {
        {"zero width", bytes, cg::Rect(0, 0, 0, 10)},
        {"zero height", bytes, cg::Rect(5, 5, 10, 0)},
        {"negative area", bytes, cg::Rect(0, 0, -10, 10)},
        {"NaN size", bytes, cg::Rect(0, 0, std::nan(""), 10)},
        {"empty bytes", QByteArray(), cg::Rect(0, 0, 10, 10)},
    };
    // The predicate and the factory must agree on each case. A NaN area is refused because NaN > 0
    // is false, and -10 * 10 gives -100.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(OrvoPaintCanShowData(c.data, c.rect));
        EXPECT_FALSE(OrvoPaint_Image::drawablePaintWithImageData(c.data, c.rect, true));
    }
    EXPECT_TRUE(OrvoPaint_Image::drawablePaintWithImageData(bytes, cg::Rect(0, 0, 1, 1), true));
    // Building one directly stays a programming error.
    EXPECT_KES_ASSERTION(OrvoPaint_Image(QByteArray(), cg::Rect(0, 0, 1, 1), true), "data.length > 0");
    // One argument is bad in each of these two constructions, so each reaches its own assertion.
    EXPECT_KES_ASSERTION(OrvoPaint_Image(bytes, cg::Rect(0, 0, 0, 1), true), "rect.size.width * rect.size.height > 0");
}
