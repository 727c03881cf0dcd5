/*
 * Exercises the three gradient paints, axial, radial and angular, through attributes, edits,
 * placement, mirroring and the stored text form. Small helpers build number providers and axial
 * paints, and the tests then look at the result of each call on a paint. Edits answer a paint
 * rather than altering the old one, so many checks compare pointers: the same pointer means
 * nothing was copied, a different one means a new object was made. Geometry is held relative to
 * the bounds, and only the placement tests turn it into points.
 */
#include "KesStylesTestSupport.h"
#include "KesTestSupport.h"

#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"

#include "platform/core/NSScalars.h"
#include "platform/geometry/CGGeometry.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

using namespace kes_styles_test;

namespace {

KesValueProviderPtr num(double v) { return KesNumber::numberWithValue(v); }
// Takes the object as it comes out of a dictionary or a getter and casts it to a value first, so
// one helper serves both geometry providers and flipped attributes.
double valueOf(const KesObjectPtr &object) { return KesNumberOf(std::dynamic_pointer_cast<const KesValue>(object)).doubleValue(); }

// The order is start x, start y, end x, end y, as fractions of the bounds. The prefix decides
// which attribute names the paint answers to.
KesPaintGradientAxialPtr axial(double sx, double sy, double ex, double ey, const QString &prefix = QStringLiteral("fill_"))
{
    return KesPaintGradientAxial::paintGradientAxialWithGradient(KesPaint::defaultGradient(), num(sx), num(sy), num(ex), num(ey), prefix);
}

} // namespace

TEST(KesPaintGradient, AttributesPerKind)
{
    // The names and kinds lists run in parallel: entry i of both describes attribute i of the
    // paint, so a new attribute needs an entry in each, at the same place.
    struct Case { const char *name; KesPaintPtr paint; KesGradientKind kind; std::vector<QString> names; std::vector<KesAttributeKind> kinds; };
    const Case cases[] = {
        {"axial", KesPaintGradientAxial::defaultPaintWithAttributePrefix(QStringLiteral("fill_")), KesGradientKind_Axial,
         {"fill_gradient", "fill_gradientStartPointX", "fill_gradientStartPointY", "fill_gradientEndPointX", "fill_gradientEndPointY"},
         {KesAttributeKind_Other, KesAttributeKind_NormalizedPosition, KesAttributeKind_NormalizedPosition, KesAttributeKind_NormalizedPosition,
          KesAttributeKind_NormalizedPosition}},
        {"radial", KesPaintGradientRadial::defaultPaintWithAttributePrefix(QStringLiteral("stroke_")), KesGradientKind_Radial,
         {"stroke_gradient", "stroke_gradientCenterPointX", "stroke_gradientCenterPointY", "stroke_gradientRadius"},
         {KesAttributeKind_Other, KesAttributeKind_NormalizedPosition, KesAttributeKind_NormalizedPosition, KesAttributeKind_NormalizedDimension}},
        {"angular", KesPaintGradientAngular::defaultPaintWithAttributePrefix(QStringLiteral("fill_")), KesGradientKind_Angular,
         {"fill_gradient", "fill_gradientCenterPointX", "fill_gradientCenterPointY"},
         {KesAttributeKind_Other, KesAttributeKind_NormalizedPosition, KesAttributeKind_NormalizedPosition}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The default factories answer a plain paint pointer, so the cast both checks the family
        // and opens up the gradient getters.
        const auto gradient = std::dynamic_pointer_cast<const KesPaintGradient>(c.paint);
        ASSERT_TRUE(gradient);
        EXPECT_EQ(gradient->paintKind(), KesPaintKind_Gradient);
        EXPECT_EQ(gradient->gradientKind(), c.kind);
        const auto attributes = gradient->attributes();
        EXPECT_EQ(names(attributes), c.names);
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            EXPECT_EQ(attributes[i]->kind(), c.kinds[i]);
            // The group follows from the prefix alone: "fill_" gives the fill group, and the
            // radial case with "stroke_" gives the stroke group.
            EXPECT_EQ(attributes[i]->group(), gradient->attributePrefix() == "fill_" ? KesAttributeGroup_Fill : KesAttributeGroup_Stroke);
            EXPECT_TRUE(attributes[i]->isAnimated());
            // Lookup by name must hand out the very provider that the attribute list carries, not
            // an equal copy.
            EXPECT_EQ(gradient->attributeValueForName(c.names[i]).get(), attributes[i]->value().get());
        }
        EXPECT_EQ(gradient->content().get(), gradient->gradient().get());
    }
}

TEST(KesPaintGradient, ChangesCloneOnceAndKeepTheRest)
{
    const auto paint = axial(0.2, 0.3, 0.8, 0.9);
    // A key with another prefix does not concern this paint, so it answers itself.
    EXPECT_EQ(paint->changingAttributes(*changes({{QStringLiteral("stroke_gradientStartPointX"), num(1)}})).get(), paint.get());
    // Setting the provider that is already in place counts as no change either, and no clone is
    // made.
    EXPECT_EQ(paint->changingAttributes(*changes({{QStringLiteral("fill_gradientStartPointX"), paint->startPointX()}})).get(), paint.get());

    const auto x = num(0.1), y = num(0.4);
    // Two keys in one dictionary end up in a single new paint, and the parts not named keep their
    // old provider objects.
    const auto changed = std::dynamic_pointer_cast<const KesPaintGradientAxial>(
        paint->changingAttributes(*changes({{QStringLiteral("fill_gradientStartPointX"), x}, {QStringLiteral("fill_gradientEndPointY"), y}})));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->startPointX().get(), x.get());
    EXPECT_EQ(changed->endPointY().get(), y.get());
    EXPECT_EQ(changed->startPointY().get(), paint->startPointY().get());
    EXPECT_EQ(changed->gradient().get(), paint->gradient().get());
    // The radius is no attribute of an axial paint and carries a proper number, so it is the null
    // given for the gradient that trips the provider check.
    EXPECT_KES_ASSERTION(paint->changingAttributes(*changes({{QStringLiteral("fill_gradientRadius"), num(1)}, {QStringLiteral("fill_gradient"), ns::Null::null()}})),
                         "KesIsValueProvider(provider)");

    // The new content keeps the very same geometry providers.
    const auto reversed = KesPaint::defaultGradient()->reversing();
    // Swapping the content answers a paint of the same kind, which is why the cast to axial must
    // succeed.
    const auto replaced = std::dynamic_pointer_cast<const KesPaintGradientAxial>(paint->replacingContent(reversed));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->gradient().get(), reversed.get());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(replaced->geometry()[i].get(), paint->geometry()[i].get());

    // Duplicating goes deeper than an edit: each of the four geometry providers becomes a new
    // object, where replacing the content shared them.
    const auto duplicated = std::dynamic_pointer_cast<const KesPaintGradientAxial>(paint->duplicatePaint());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NE(duplicated->geometry()[i].get(), paint->geometry()[i].get());

    // A fill hands its dictionary down to its gradient paint.
    const auto fill = KesFill::fillWithPaint(paint, true, QStringLiteral("fill_"));
    const auto changedFill = fill->changingAttributes(*changes({{QStringLiteral("fill_gradientStartPointX"), x}}));
    EXPECT_EQ(changedFill->paint()->attributeValueForName(QStringLiteral("fill_gradientStartPointX")).get(), x.get());

    // Never pruning lets the mapping reach the numbers inside the paint.
    const KesTransitivePrune noPrune = [](const KesObjectPtr &) { return false; };
    // Returning the original for each object means nothing changed, so the paint itself must come
    // back instead of an equal copy.
    const KesTransitiveMapping identity = [](const KesObjectPtr &, const KesObjectPtr &original) { return original; };
    EXPECT_EQ(paint->replacingObjectsByTransitiveMapping(identity, noPrune).get(), paint.get());
    // Numbers become zero and other objects pass on their mapped form. Returning the original
    // there would throw away the replacements made further down.
    const KesTransitiveMapping zeroNumbers = [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
        return kes_isKind<KesNumber>(original.get()) ? KesObjectPtr(KesNumber::zero()) : mapped;
    };
    const auto mapped = std::dynamic_pointer_cast<const KesPaintGradientAxial>(paint->replacingObjectsByTransitiveMapping(zeroNumbers, noPrune));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(valueOf(mapped->endPointX()), 0);
    // The mapping swaps only KesNumber objects, so the gradient must survive as the same object
    // while the end point x drops from 0.8 to 0.
    EXPECT_EQ(mapped->gradient().get(), paint->gradient().get());
}

TEST(KesPaintGradient, PlacementInBounds)
{
    const auto defaultAxial = std::dynamic_pointer_cast<const KesPaintGradientAxial>(KesPaintGradientAxial::defaultPaintWithAttributePrefix("fill_"));
    const cg::Rect small{{0, 0}, {40, 30}};
    // The default axis runs down the middle, from (0.5, 0) to a y of 1. In a 40 by 30 box that
    // gives x = 0.5 * 40 = 20, and y from 0 to 30.
    EXPECT_DOUBLE_EQ(defaultAxial->startPointInBounds(small, nullptr).x, 20);
    EXPECT_DOUBLE_EQ(defaultAxial->startPointInBounds(small, nullptr).y, 0);
    EXPECT_DOUBLE_EQ(defaultAxial->endPointInBounds(small, nullptr).y, 30);

    const auto radial = std::dynamic_pointer_cast<const KesPaintGradientRadial>(KesPaintGradientRadial::defaultPaintWithAttributePrefix("fill_"));
    // The centre adds the origin of the box: 10 + 0.5 * 200 = 110 and 20 + 0.5 * 100 = 70. The
    // radius scales with the longer side, 0.5 * 200 = 100.
    const KesCircle2D circle = radial->circleInBounds(cg::Rect{{10, 20}, {200, 100}}, nullptr);
    EXPECT_DOUBLE_EQ(circle.center.x, 110);
    EXPECT_DOUBLE_EQ(circle.center.y, 70);
    EXPECT_DOUBLE_EQ(circle.radius, 100);
    // The longer side counts whichever way the box lies, so 50 by 80 and 80 by 50 both give 80.
    EXPECT_DOUBLE_EQ(KesPaintGradientRadial::radiusMultiplierForBoundingBox(cg::Rect{{0, 0}, {50, 80}}), 80);
    EXPECT_DOUBLE_EQ(KesPaintGradientRadial::radiusMultiplierForBoundingBox(cg::Rect{{0, 0}, {80, 50}}), 80);

    const auto angular = std::dynamic_pointer_cast<const KesPaintGradientAngular>(KesPaintGradientAngular::defaultPaintWithAttributePrefix("fill_"));
    EXPECT_DOUBLE_EQ(angular->centerPointInBounds(small, nullptr).x, 20);
    EXPECT_DOUBLE_EQ(angular->centerPointInBounds(small, nullptr).y, 15);
}

TEST(KesPaintGradient, FlippingMirrorsRelativeCoordinates)
{
    const auto paint = axial(0.2, 0.3, 0.6, 0.9);
    // Flipping about X turns y into 1 - y, so 0.3 becomes 0.7 and 0.9 becomes 0.1. The answer is a
    // dictionary of changes holding just the two y entries; the paint is left as it was.
    const auto aboutX = paint->attributesForFlippingAboutAxis(KesAxis_X, nullptr);
    EXPECT_EQ(aboutX->count(), 2u);
    // Subtracting from 1 is not exact in binary floating point, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(valueOf(aboutX->objectForKey(QStringLiteral("fill_gradientStartPointY"))), 0.7, 1e-12);
    EXPECT_NEAR(valueOf(aboutX->objectForKey(QStringLiteral("fill_gradientEndPointY"))), 0.1, 1e-12);
    EXPECT_EQ(aboutX->objectForKey(QStringLiteral("fill_gradientStartPointX")), nullptr);
    const auto aboutY = paint->attributesForFlippingAboutAxis(KesAxis_Y, nullptr);
    EXPECT_NEAR(valueOf(aboutY->objectForKey(QStringLiteral("fill_gradientStartPointX"))), 0.8, 1e-12);

    const auto radial = KesPaintGradientRadial::paintGradientRadialWithGradient(KesPaint::defaultGradient(), num(0.25), num(0.5), num(2), "stroke_");
    // Only the centre x moves, 1 - 0.25 = 0.75. The radius has no direction and stays out of the
    // dictionary.
    const auto radialFlip = radial->attributesForFlippingAboutAxis(KesAxis_Y, nullptr);
    EXPECT_EQ(radialFlip->count(), 1u);
    EXPECT_NEAR(valueOf(radialFlip->objectForKey(QStringLiteral("stroke_gradientCenterPointX"))), 0.75, 1e-12);

    // About Y an angular paint mirrors its centre and reverses its gradient.
    const auto angular = KesPaintGradientAngular::paintGradientAngularWithGradient(KesPaint::defaultGradient(), num(0.25), num(0.5), "fill_");
    const auto angularFlip = angular->attributesForFlippingAboutAxis(KesAxis_Y, nullptr);
    EXPECT_NEAR(valueOf(angularFlip->objectForKey(QStringLiteral("fill_gradientCenterPointX"))), 0.75, 1e-12);
    const auto reversed = kes_cast<KesGradient>(angularFlip->objectForKey(QStringLiteral("fill_gradient")));
    ASSERT_TRUE(reversed);
    // White standing first shows that the colour order was turned round, not merely that some
    // gradient was put in.
    EXPECT_TRUE(reversed->colors()[0]->isWhite());
    // Flipping needs a real axis; KesAxis_None is a caller's mistake and asserts.
    EXPECT_KES_ASSERTION(angular->attributesForFlippingAboutAxis(KesAxis_None, nullptr), "axis");
}

TEST(KesPaintGradient, StoredForms)
{
    const auto radial = KesPaintGradientRadial::defaultPaintWithAttributePrefix("fill_");
    // Centre coordinates at their default of 0.5 are left out of the text, while the radius is
    // written even at its default, as the last key.
    const auto texts = encode(radial);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0].contains("centerPoint")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].endsWith(R"("radius":0.5})")) << texts[0].toStdString();
    KesError error;
    const auto back = std::dynamic_pointer_cast<const KesPaintGradientRadial>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    // The coordinate missing from the text is filled in again as 0.5, and encoding once more must
    // give the same bytes.
    EXPECT_DOUBLE_EQ(valueOf(back->centerPointX()), 0.5);
    EXPECT_EQ(encode(back), texts);

    // The end y of 1.5 lies outside the bounds and must still come back unchanged, as stored
    // positions are not clamped to 0..1.
    for (const KesPaintPtr &paint : {KesPaintPtr(axial(0.125, 0.25, 0.75, 1.5, "stroke_")),
                                     KesPaintPtr(KesPaintGradientAngular::paintGradientAngularWithGradient(KesPaint::defaultGradient(), num(0.25), num(0.5), "fill_"))}) {
        const auto written = encode(paint);
        const auto read = decode(written, &error);
        ASSERT_TRUE(read) << error.message.toStdString();
        EXPECT_EQ(read->className(), paint->className());
        EXPECT_EQ(encode(read), written);
    }
    // The two centre coordinates are left out independently: x at 0.25 is written, y at 0.5 is
    // not.
    const auto angularTexts = encode(KesPaintGradientAngular::paintGradientAngularWithGradient(KesPaint::defaultGradient(), num(0.25), num(0.5), "fill_"));
    EXPECT_TRUE(angularTexts[0].contains(R"("centerPointX":0.25)")) << angularTexts[0].toStdString();
    EXPECT_FALSE(angularTexts[0].contains("centerPointY")) << angularTexts[0].toStdString();

    // A properly encoded gradient is spliced into the texts below, so each of those cases fails
    // for its own reason and not because of the gradient.
    const QByteArray gradient = encode(KesPaint::defaultGradient()).at(0);
    struct Case { const char *name; QByteArray text; const char *message; };
    // Required keys that are missing are named in the message. A value of the wrong class or type
    // is refused too, even for a centre coordinate that could have been left out.
    const Case cases[] = {
        {"axial without an end", R"({"#c":"KesPaintGradientAxial","#r":"a","attributePrefix":"fill_","gradient":)" + gradient + R"(,"startPointX":0,"startPointY":0,"endPointX":1})", "No JSON object for key: endPointY"},
        {"radial without radius", R"({"#c":"KesPaintGradientRadial","#r":"a","attributePrefix":"fill_","gradient":)" + gradient + "}", "No JSON object for key: radius"},
        {"no gradient", R"({"#c":"KesPaintGradientAngular","#r":"a","attributePrefix":"fill_"})", "No JSON object for key: gradient"},
        {"a colour as gradient", R"({"#c":"KesPaintGradientAngular","#r":"a","attributePrefix":"fill_","gradient":{"#c":"KesColor","hue":0,"saturation":0,"brightness":0,"alpha":1}})", "gradient"},
        {"a centre that is no number", R"({"#c":"KesPaintGradientAngular","#r":"a","attributePrefix":"fill_","gradient":)" + gradient + R"(,"centerPointX":"left"})", "centerPointX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh error for each case keeps an earlier message from satisfying a later check.
        KesError failure;
        EXPECT_EQ(decode(std::vector<QByteArray>{c.text}, &failure), nullptr);
        EXPECT_TRUE(failure.message.contains(QString::fromUtf8(c.message))) << failure.message.toStdString();
    }
}
