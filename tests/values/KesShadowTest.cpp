#include "values/KesShadow.h"

#include "KesTestSupport.h"
#include "KesValuesTestSupport.h"
#include "values/KesNumber.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/graphics/NSShadow.h"

namespace {
KesShadowPtr shadow(double x, double y, double blur, KesColorPtr color = KesColor::black())
{
    return KesShadow::shadowWithColor(color, KesVector2D{x, y}, blur);
}
KesShadowPtr as(const KesValuePtr &v) { return KesAs<KesShadow>(v); }
} // namespace

TEST(KesShadow, ArithmeticPartByPart)
{
    const KesShadowPtr a = shadow(0, 0, 0, KesColor::red()), b = shadow(10, -20, 8, KesColor::blue());
    const KesShadowPtr mid = as(a->interpolateToValue(b, 0.5));
    EXPECT_TRUE(KesVector2DEqual(mid->offset(), {5, -10}));
    EXPECT_EQ(mid->blurRadius(), 4);
    EXPECT_TRUE(mid->color()->isEqualForAnimationTo(KesColor::red()->interpolateToValue(KesColor::blue(), 0.5).get()));

    struct Case { const char *name; KesValuePtr result; KesVector2D offset; double blur; };
    const KesShadowPtr p = shadow(3, 4, 4), q = shadow(1, 2, 10);
    const Case cases[] = {
        {"add", p->add(q), {4, 6}, 14},
        {"subtract", p->subtract(q), {2, 2}, -6},
        {"multiply", p->multiply(q), {3, 8}, 40},
        {"multiplyByConstant", p->multiplyByConstant(-2), {-6, -8}, -8},
        {"extrapolate", p->interpolateToValue(q, 2), {-1, 0}, 16},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(KesVector2DEqual(as(c.result)->offset(), c.offset)) << c.name;
        EXPECT_EQ(as(c.result)->blurRadius(), c.blur) << c.name;
    }
    const KesShadowPtr zero = KesShadow::zero();
    EXPECT_EQ(zero->multiply(p).get(), zero.get());
    const KesShadowPtr sum = as(zero->add(p));
    EXPECT_TRUE(KesVector2DEqual(sum->offset(), p->offset()));
    EXPECT_EQ(sum->blurRadius(), p->blurRadius());
    EXPECT_TRUE(sum->color()->isEqualForAnimationTo(KesColor::zero()->add(p->color()).get()));
    EXPECT_KES_ASSERTION(p->add(KesNumber::numberWithValue(2)), "[other isKindOfClass: [KesShadow class]]");
    EXPECT_KES_ASSERTION(p->interpolateToValue(q, NAN), "KesIsReal(red)");
}

TEST(KesShadow, FlipsAndReplacements)
{
    const KesShadowPtr s = shadow(3, 4, 5);
    EXPECT_TRUE(KesVector2DEqual(s->flippingAboutAxis(KesAxis_X)->offset(), {3, -4}));
    EXPECT_TRUE(KesVector2DEqual(s->flippingAboutAxis(KesAxis_Y)->offset(), {-3, 4}));
    const KesShadowPtr centred = shadow(0, 0, 5);
    EXPECT_EQ(centred->flippingAboutAxis(KesAxis_X).get(), centred.get());
    EXPECT_KES_ASSERTION(s->flippingAboutAxis(KesAxis(0)), "axis == KesAxis_X || axis == KesAxis_Y");

    EXPECT_EQ(s->replacingBlurRadius(5.00005).get(), s.get());
    EXPECT_NE(s->replacingBlurRadius(6).get(), s.get());
    EXPECT_EQ(s->replacingOffset({3.00001, 4}).get(), s.get());
    EXPECT_EQ(s->replacingColor(s->color()).get(), s.get());
    EXPECT_NE(s->replacingColor(KesColor::black()).get(), s.get()); // equal but another object
    const KesShadowPtr c = shadow(2, 3, 5);
    EXPECT_TRUE(KesCircle2DEqual(c->circle(), KesCircle2DMake(2, 3, 5)));
    EXPECT_EQ(c->replacingCircle(c->circle()).get(), c.get());
    const KesShadowPtr moved = c->replacingCircle(KesCircle2DMake(-1, 7, 2));
    EXPECT_TRUE(KesVector2DEqual(moved->offset(), {-1, 7}));
    EXPECT_EQ(moved->blurRadius(), 2);
    EXPECT_NE(c->replacingColor(KesColor::red(), c->offset(), c->blurRadius()).get(), c.get());
}

TEST(KesShadow, EqualityAndStoredForms)
{
    EXPECT_TRUE(shadow(1, 2, 3)->isEqualForAnimationTo(shadow(1.00005, 2, 3.00005).get()));
    EXPECT_FALSE(shadow(1, 2, 3)->isEqualForAnimationTo(shadow(1, 2, 3, KesColor::red()).get()));
    EXPECT_EQ(shadow(1, 2, 3)->hashForAnimation(), shadow(1, 2, 3)->hashForAnimation());
    const auto d = KesAs<KesShadow>(shadow(1, 2, 3)->duplicate());
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isEqualForAnimationTo(shadow(1, 2, 3).get()));

    const KesJSONRoundTrip r = KesRoundTripJSON(shadow(4, -2.5, 15, KesColor::black()->replacingAlpha(0.5)));
    EXPECT_EQ(r.first, QByteArray("{\"#c\":\"KesShadow\",\"color\":{\"#c\":\"KesColor\",\"colorSpace\":\"sRGB\",\"hue\":0.0,\"saturation\":0.0,"
                                  "\"brightness\":0.0,\"alpha\":0.5},\"offsetX\":4.0,\"offsetY\":-2.5,\"blurRadius\":15.0}"));
    EXPECT_EQ(r.second, r.first);
    ASSERT_TRUE(KesAs<KesShadow>(r.object));

    KesError error;
    const auto bare = KesAs<KesShadow>(KesDecodeJSON("{\"#c\":\"KesShadow\",\"color\":{\"#c\":\"KesColor\",\"alpha\":1}}", &error));
    ASSERT_TRUE(bare) << error.message.toStdString();
    EXPECT_TRUE(KesVector2DEqual(bare->offset(), {0, 0}));
    EXPECT_EQ(bare->blurRadius(), 0);
    const auto keyed = KesAs<KesShadow>(KesTestKeyedDecoder::unarchiveObject(KesTestKeyedCoder::archiveObject(shadow(1, 2, 3))));
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->offset().y, 2);
    EXPECT_FALSE(KesDecodeJSON("{\"#c\":\"KesShadow\",\"offsetX\":1}", &error));
    EXPECT_FALSE(KesDecodeJSON("{\"#c\":\"KesShadow\",\"color\":5}", &error));
}

// A platform shadow converts as it is, with no axis flip; without a colour it takes the platform's default, black at a third.
TEST(KesShadow, FromPlatformShadows)
{
    const cg::Color red = *cg::ColorSpaceColorWithComponents(cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::SRGB), {1, 0, 0});
    const KesShadowPtr coloured = KesShadow::shadowFromNSShadow(ns::Shadow{red, cg::Size(3, -4), 5});
    EXPECT_TRUE(KesVector2DEqual(coloured->offset(), {3, -4}));
    EXPECT_EQ(coloured->blurRadius(), 5);
    EXPECT_TRUE(coloured->color()->isEqualForAnimationTo(KesColor::colorWithNSColor(red).get()));
    const KesShadowPtr plain = KesShadow::shadowFromNSShadow(ns::Shadow{});
    EXPECT_TRUE(plain->color()->isEqualForAnimationTo(KesColor::colorWithRed(0, 0, 0, 1.0 / 3.0).get()));
    EXPECT_TRUE(KesVector2DEqual(plain->offset(), {0, 0}));
    EXPECT_EQ(plain->blurRadius(), 0);
}
