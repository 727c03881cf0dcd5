/*
 * Checks that walking a layer's attributes through light views tells a reader the same as the list
 * of attribute descriptors. A table of named cases builds layers of different kinds, paints,
 * strokes, effects, layouts and animated values. For each case the test first takes the descriptor
 * list, then visits the layer and compares view after view with the descriptor at the same
 * position, so order and count are checked along with the contents. Values are compared by
 * expectSameValue, which treats numbers apart from other objects.
 */
#include "KesLayerContextFixtures.h"
#include "animation/KesAttribute.h"
#include "animation/KesAttributeVisit.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometry.h"
#include "model/KesAnimationGroup.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesStrokePattern.h"
#include "KesTestDocument.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kes_layer_context;

namespace {

// Sets one attribute by name and returns the changed layer, so calls can be nested to set several.
KesLayerPtr withValue(const KesLayerPtr &layer, const char *name, const KesObjectPtr &value)
{
    return layer->changingAttributes(kes_test_document::changes({{name, value}}));
}

// Opacity-like values 0.2 at 0 and 0.9 at 1, with the one timing function that two keyframes need.
// When driven, the provider also holds a reference to the left attribute of a layer named Driver.
KesValueProviderPtr keyframed(bool driven)
{
    KesValueProvider_Keyframed::Values values{KesNumber::numberWithValue(0.2), KesNumber::numberWithValue(0.9)};
    KesValueProvider_Keyframed::TimingFunctions functions{KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(0, 0)};
    const auto driver = driven ? KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Driver"), QStringLiteral("left"))
                               : nullptr;
    return KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, driver, values, {0, 1}, functions, nullptr, nullptr);
}

// The empty argument list picks this one over the fixtures' rectangle, which takes a name and
// numbers.
KesLayerPtr rectangle() { return layerOfKind(KesLayerKind_Rectangle, "R"); }
KesLayerPtr filledWith(const KesPaintPtr &paint) { return rectangle()->replacingFill(KesFill::defaultFill()->replacingPaint(paint)); }
// A resizable geometry visits the layouts it holds: two kinds whose fields
// differ show an axis visited twice or in the other's place.
template <class X, class Y>
KesLayerPtr laidOutBy()
{
    // Width and height differ, so the two axes hold different numbers as well as different kinds
    // of layout.
    const KesLayerPtr layer = layerOfKind(KesLayerKind_Oval, "L", {{"width", 40}, {"height", 30}});
    const KesGeometryPtr &geometry = layer->geometry();
    const Context context;
    // Converted from the layout the oval already has on that axis, with X for the horizontal and Y
    // for the vertical one.
    const KesAxisLayoutPtr x = X::convertFromAxisLayout(*geometry->axisLayoutForAxis(KesAxis_X), context);
    const KesAxisLayoutPtr y = Y::convertFromAxisLayout(*geometry->axisLayoutForAxis(KesAxis_Y), context);
    return layer->replacingGeometry(geometry->replacingAxisLayoutX(x, y));
}

// Holds a way to make the layer and not the layer, so a case is built when the test reaches it,
// and its name goes into the failure messages.
struct Case {
    const char *name;
    std::function<KesLayerPtr()> make;
};

const std::vector<Case> &cases()
{
    // Built on the first call and kept until the program ends, which is why a reference can be
    // returned.
    static const std::vector<Case> all{
        {"rectangle", [] { return layerOfKind(KesLayerKind_Rectangle, "L", {{"left", 4}, {"cornerRadius", 3}}); }},
        {"oval", [] { return layerOfKind(KesLayerKind_Oval, "L", {{"startAngle", 30}}); }},
        {"star", [] { return layerOfKind(KesLayerKind_Star, "L"); }},
        {"polygon", [] { return layerOfKind(KesLayerKind_Polygon, "L"); }},
        {"bezier", [] { return layerOfKind(KesLayerKind_Bezier, "L"); }},
        {"text", [] { return layerOfKind(KesLayerKind_Text, "L"); }},
        {"group", [] { return layerOfKind(KesLayerKind_Group, "L", {}, {rectangle()}); }},
        {"scroll", [] { return layerOfKind(KesLayerKind_Scroll, "L"); }},
        {"root", [] { return layerOfKind(KesLayerKind_Root, "L", {}, {rectangle()}); }},
        {"symbol", [] { return layerOfKind(KesLayerKind_Symbol, "L"); }},
        {"axial gradient fill", [] { return filledWith(KesPaintGradientAxial::defaultPaintWithAttributePrefix(KesAttributeFillPrefix)); }},
        {"radial gradient stroke",
         [] {
             // A stroke's paint is made with the stroke prefix, where the fill cases pass the fill
             // prefix.
             const KesPaintPtr paint = KesPaintGradientRadial::defaultPaintWithAttributePrefix(KesAttributeStrokePrefix);
             return rectangle()->replacingStroke(KesStroke::defaultStroke()->replacingPaint(paint));
         }},
        {"angular gradient fill", [] { return filledWith(KesPaintGradientAngular::defaultPaintWithAttributePrefix(KesAttributeFillPrefix)); }},
        {"image fill", [] { return filledWith(KesPaintImage::defaultPaintWithAttributePrefix(KesAttributeFillPrefix)); }},
        {"video fill", [] { return filledWith(KesPaintVideo::defaultPaintWithAttributePrefix(KesAttributeFillPrefix)); }},
        {"dashed stroke",
         [] { return rectangle()->replacingStroke(KesStroke::defaultStroke()->replacingPattern(KesStrokePatternDashed::defaultPattern())); }},
        {"partial stroke",
         [] { return rectangle()->replacingStroke(KesStroke::defaultStroke()->replacingPattern(KesStrokePatternPartial::defaultPattern())); }},
        {"shadows",
         [] {
             // Both shadows end up on one layer, because the inner one is added to the layer that
             // already has the outer.
             const KesLayerPtr outer = rectangle()->replacingOuterShadow(KesShadowContainer::defaultOuterShadow());
             return outer->replacingInnerShadow(KesShadowContainer::defaultInnerShadow());
         }},
        {"blur", [] { return rectangle()->replacingBlur(KesBlur::blurWithKind(1, 6)); }},
        {"animation group",
         [] { return rectangle()->replacingAnimationGroup(KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_BuildIn)); }},
        {"keyframed opacity", [] { return withValue(rectangle(), "opacity", keyframed(false)); }},
        {"driven position", [] { return withValue(layerOfKind(KesLayerKind_Oval, "L"), "left", keyframed(true)); }},
        {"margins across, proportional down", laidOutBy<KesAxisSizableLayout_FixedMargins, KesAxisSizableLayout_ProportionalResizing>},
        {"trailing across, floating down", laidOutBy<KesAxisSizableLayout_AnchoredTrailing, KesAxisSizableLayout_FloatingPosition>},
        {"flags and behaviour", [] {
             // One boolean number and one integer number, so the comparison of number kinds has
             // two different kinds to tell apart.
             return withValue(withValue(rectangle(), "isMask", ns::Number::numberWithBool(true)), "behavior", ns::Number::numberWithInteger(2));
         }},
    };
    return all;
}

// The number's kind and value, or the object's identity: what a reader of the descriptor's value sees.
void expectSameValue(const KesObjectPtr &expected, const KesAttributeView &view, const QString &where)
{
    const KesObjectPtr value = view.value();
    // A null expected value is no number either: the cast gives null and the checks at the end
    // then require the view to hold null too.
    if (const auto *number = dynamic_cast<const ns::Number *>(expected.get())) {
        // A table's scalar field holds no object; a listed descriptor's number is its own.
        if (view.object()) {
            EXPECT_EQ(view.object(), value.get()) << where.toStdString();
        }
        // The cast gives null for a missing value as well as for one of another class, so the next
        // line catches both. It leaves this helper only, and the caller goes on.
        const auto *seen = dynamic_cast<const ns::Number *>(value.get());
        ASSERT_NE(seen, nullptr) << where.toStdString();
        // Asked apart from equality, so that a number of another kind is noticed even if the two
        // should count as equal.
        EXPECT_EQ(seen->kind(), number->kind()) << where.toStdString();
        EXPECT_TRUE(KesIsEqual(value, expected)) << where.toStdString();
        return;
    }
    // Anything but a number must be the very same object, not an equal one, both as the held
    // object and as the value.
    EXPECT_EQ(view.object(), expected.get()) << where.toStdString();
    EXPECT_EQ(value.get(), expected.get()) << where.toStdString();
}

} // namespace

TEST(KesLayerAttributeVisit, HandsWhatTheDescriptorsHoldInTheirOrder)
{
    for (const Case &c : cases()) {
        const KesLayerPtr layer = c.make();
        ASSERT_NE(layer, nullptr) << c.name;
        const std::vector<KesAttributePtr> attributes = layer->attributes();
        std::size_t i = 0;
        // The callback counts in i and reads the locals by reference, so the visit has to be done
        // when the call returns.
        layer->visitAttributes([&](const KesAttributeView &view) {
            const QString where = QStringLiteral("%1, attribute %2").arg(QString::fromUtf8(c.name)).arg(i);
            // Guards the index below when the visit hands out more views than there are
            // descriptors. It returns from the callback only, so a surplus view is reported and
            // the visit goes on.
            ASSERT_LT(i, attributes.size()) << where.toStdString();
            // Advances i after where was made, so the messages carry the position of the attribute
            // being compared.
            const KesAttribute &expected = *attributes[i++];
            EXPECT_EQ(view.name(), expected.name()) << where.toStdString();
            EXPECT_TRUE(view.hasName(expected.name())) << where.toStdString();
            // The name must match in full: for opacity, neither opacityx nor, on the next line,
            // opacit may be accepted.
            EXPECT_FALSE(view.hasName(expected.name() + QLatin1Char('x'))) << where.toStdString();
            EXPECT_FALSE(view.hasName(expected.name().chopped(1))) << where.toStdString();
            EXPECT_EQ(view.kind(), expected.kind()) << where.toStdString();
            EXPECT_EQ(view.group(), expected.group()) << where.toStdString();
            EXPECT_EQ(view.isAnimated(), expected.isAnimated()) << where.toStdString();
            // Only the two low bits are compared, since 3 is binary 11; a view's effect of 6 would
            // count as 2. Higher bits in the view do not fail the check.
            EXPECT_EQ(view.effect() & 3ul, expected.effect()) << where.toStdString();
            expectSameValue(expected.value(), view, where);
            // A provider field is a provider's, and only there.
            if (view.providerField()) {
                // A provider field may be empty, so a null value passes; a plain number or another
                // object there does not.
                EXPECT_TRUE(!expected.value() || dynamic_cast<const KesValueProvider *>(expected.value().get())) << where.toStdString();
            }
            // A descriptor made from the view has to match the listed one. Its value is compared
            // for equality and not identity, because a number may be a new object.
            const KesAttributePtr made = view.attribute();
            EXPECT_EQ(made->name(), expected.name()) << where.toStdString();
            EXPECT_EQ(made->effect(), expected.effect()) << where.toStdString();
            EXPECT_EQ(made->kind(), expected.kind()) << where.toStdString();
            EXPECT_TRUE(KesIsEqual(made->value(), expected.value())) << where.toStdString();
        });
        // Catches a visit that ends early, which the checks inside the callback cannot see.
        EXPECT_EQ(i, attributes.size()) << c.name;
    }
}
