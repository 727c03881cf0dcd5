/*
 * Checks how an attribute takes an edit, what it reports about itself, how lists of attributes are
 * ordered under titles, and how one survives JSON. An edit goes in as a proposed value together
 * with an evaluation context, whose mode and time decide the outcome for animated attributes. What
 * comes back is a limited value, a changed animation, or null when nothing needs to change. The
 * coding test registers the animation classes before it encodes or decodes.
 */
#include "animation/KesAttribute.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"

#include "KesTestContext.h"
#include "KesTestSupport.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

namespace {

// The final 0 is the effect, so these attributes claim no influence on path or geometry; tests
// that need one call attributeWithName themselves.
KesAttributePtr attribute(const char *name, KesObjectPtr value, KesAttributeKind kind, KesAttributeGroup group = KesAttributeGroup_Other,
                          bool animated = true)
{
    return KesAttribute::attributeWithName(QString::fromUtf8(name), std::move(value), kind, group, animated, 0);
}

// For edits that end in a number. Tests that expect null or the very same object call
// valueForAdjustingWithValue directly, since this conversion would hide the difference.
double adjusted(const KesAttributePtr &a, double v, const KesEvaluationContext *c)
{
    return kesDouble(std::dynamic_pointer_cast<const KesValue>(a->valueForAdjustingWithValue(kesNumber(v), c)));
}

// Flattens the mixed list of title strings and attributes so that its order can be compared at
// once. An entry of another class would leave no trace here.
QStringList titlesAndNames(const std::vector<KesObjectPtr> &list)
{
    QStringList out;
    for (const auto &o : list) {
        if (auto s = kes_cast<ns::String>(o)) out << s->text();
        else if (auto a = kes_cast<KesAttribute>(o)) out << a->name();
    }
    return out;
}

} // namespace

TEST(KesAttribute, AdjustingClampsToTheKind)
{
    KesTestContext c;
    // 1.7 is cut to the ratio's maximum of 1 and -3 is raised to the dimension's minimum of 0.1.
    // Angles have no limits, so two full turns stay 720.
    EXPECT_EQ(adjusted(attribute("opacity", kesNumber(0.5), KesAttributeKind_Ratio), 1.7, &c), 1);
    EXPECT_EQ(adjusted(attribute("width", kesNumber(10), KesAttributeKind_Dimension), -3, &c), 0.1);
    EXPECT_EQ(adjusted(attribute("rotationZ", kesNumber(0), KesAttributeKind_Angle), 720, &c), 720);

    const auto current = kesNumber(5);
    const auto animated = attribute("left", current, KesAttributeKind_Position);
    // Null means that there is nothing to change, here because the proposed value is the current
    // one.
    EXPECT_EQ(animated->valueForAdjustingWithValue(current, &c), nullptr);
    EXPECT_EQ(animated->valueForAdjustingWithValue(kesNumber(5.00001), &c), nullptr); // the plain value answers itself
    const auto fixed = attribute("left", current, KesAttributeKind_Position, KesAttributeGroup_Position, false);
    const auto replacement = kesNumber(5.00001);
    // Without animation a nearly equal value is not taken for no change: the very object passed in
    // comes back.
    EXPECT_EQ(fixed->valueForAdjustingWithValue(replacement, &c).get(), replacement.get());
    EXPECT_EQ(animated->valueForAdjustingWithValue(nullptr, &c), nullptr);

    const auto flag = attribute("numberOfSides", ns::Number::numberWithInteger(2), KesAttributeKind_Sides);
    // Plain numbers are limited as well, not only animation values: one side becomes the minimum
    // of three.
    EXPECT_EQ(kes_cast<ns::Number>(flag->valueForAdjustingWithValue(ns::Number::numberWithInteger(1), &c))->doubleValue(), 3);
    const auto text = ns::String::string(QStringLiteral("x"));
    // A text has no order to limit it by, so it passes through untouched even for a kind with a
    // minimum.
    EXPECT_EQ(flag->valueForAdjustingWithValue(text, &c).get(), text.get());

    // Not animated: replaced outright even while recording.
    KesTestContext recording;
    // With an animated attribute this mode would set a keyframe at time 1; here the result has to
    // be the plain 0.7.
    recording.mode = KesRecordingMode_Recording;
    recording.time = 1;
    EXPECT_EQ(adjusted(attribute("opacity", kesNumber(0.5), KesAttributeKind_Ratio, KesAttributeGroup_Blending, false), 0.7, &recording), 0.7);
}

TEST(KesAttribute, AnimatedValuesAbsorbTheEdit)
{
    // Two keyframes, 0.5 at time 0 and 0.95 at time 1, with one timing function for the interval
    // between them.
    const auto animation = KesValueProvider_Keyframed::keyFrameValueProviderWithType(
        KesTypeNumber, nullptr, {kesNumber(0.5), kesNumber(0.95)}, {0, 1}, {KesTimingFunction_Linear::timingFunction()}, nullptr, nullptr);
    const auto opacity = attribute("opacity", animation, KesAttributeKind_Ratio, KesAttributeGroup_Blending);
    KesTestContext c;
    // At time 1 the animation stands at 0.95, so asking for 1.5 would mean a shift of 0.55. The
    // ratio's maximum leaves room for only 1 - 0.95 = 0.05, and both keyframes move by that: 0.5
    // to 0.55 and 0.95 to 1.
    c.time = 1;
    // Outside recording the whole animation shifts, limited so every keyframe stays at most 1.
    const auto shifted = std::dynamic_pointer_cast<const KesValueProvider_Keyframed>(opacity->valueForAdjustingWithValue(kesNumber(1.5), &c));
    ASSERT_TRUE(shifted);
    EXPECT_NEAR(kesDouble(std::dynamic_pointer_cast<const KesValue>(shifted->values()[0])), 0.55, 1e-12);
    EXPECT_NEAR(kesDouble(std::dynamic_pointer_cast<const KesValue>(shifted->values()[1])), 1, 1e-12);
    // While recording a keyframe is set at the current time.
    c.mode = KesRecordingMode_Recording;
    c.time = 0.5;
    const auto keyed = std::dynamic_pointer_cast<const KesValueProvider_Keyframed>(opacity->valueForAdjustingWithValue(kesNumber(0.2), &c));
    ASSERT_TRUE(keyed);
    // The new keyframe is sorted in between the existing ones, which keep their times.
    EXPECT_EQ(keyed->times(), (std::vector<double>{0, 0.5, 1}));
}

TEST(KesAttribute, FieldsLimitsAndNames)
{
    const auto a = KesAttribute::attributeWithName(QStringLiteral("cornerRadius"), kesNumber(4), KesAttributeKind_Magnitude,
                                                   KesAttributeGroup_Shape, true, 7);
    EXPECT_TRUE(a->affectsPath());
    EXPECT_TRUE(a->affectsGeometry());
    // Of the 7 passed in, only the two low bits are kept: 7 & 3 = 3.
    EXPECT_EQ(a->effect(), 3u);
    EXPECT_EQ(a->type(), KesTypeNumber);
    EXPECT_EQ(a->min()->doubleValue(), 0);
    // Magnitude has no maximum, so the limit itself is null, while the interval below needs a
    // number and uses 1000000 in its place.
    EXPECT_EQ(a->max(), nullptr);
    EXPECT_EQ(a->allowedMasterHookInterval().min, 0);
    EXPECT_EQ(a->allowedMasterHookInterval().max, 1000000);
    // A boolean is an ns::Number too, but it has type 0 and not KesTypeNumber.
    EXPECT_EQ(attribute("x", ns::Number::numberWithBool(true), KesAttributeKind_Other)->type(), 0);
    EXPECT_EQ(a->displayName(), QStringLiteral("Corner Radius"));
    // Most names are split at their capitals, some have wording of their own. For arguments,
    // everything up to the second underscore is dropped and the rest kept as written, so My_Size
    // keeps its underscore; with nothing after the type, the name is empty.
    const std::pair<const char *, const char *> names[] = {
        {"outerShadow_shadow", "Outer Shadow"}, {"characterSpacing", "Letter Spacing"}, {"canBeUsedAsSymbol", "Can Be Used as Symbol"},
        {"vanishingPointY", "Vanishing Y"}, {"string", "Text"}, {"argument_1F2E_Title", "Title"},
        {"argument_number_My_Size", "My_Size"}, {"argument_number", ""}};
    for (const auto &[name, display] : names) EXPECT_EQ(KesAttribute::displayNameForAttributeName(name), QString::fromUtf8(display)) << name;

    // Only the value changes; name and effect carry over.
    const auto replaced = a->attributeByReplacingValue(kesNumber(8));
    EXPECT_EQ(replaced->name(), a->name());
    EXPECT_EQ(replaced->effect(), 3u);
    const auto duplicate = std::dynamic_pointer_cast<const KesAttribute>(a->duplicate());
    // A duplicate gets a value object of its own and does not count as equal to its source.
    EXPECT_NE(duplicate->value().get(), a->value().get());
    EXPECT_FALSE(a->isEqual(duplicate.get()));

    // The values are keyed by name. `a` and `replaced` share one name, so the later value wins,
    // and the attribute without a value is left out, which leaves a single entry.
    auto values = KesAttribute::valuesFromAttributes({a, replaced, attribute("other", nullptr, KesAttributeKind_Other)});
    EXPECT_EQ(values->count(), 1u);
    EXPECT_EQ(values->objectForKey(QStringLiteral("cornerRadius")).get(), replaced->value().get());
}

TEST(KesAttribute, OrderedWithTitles)
{
    const auto w = attribute("width", kesNumber(1), KesAttributeKind_Dimension, KesAttributeGroup_Dimensions);
    const auto h = attribute("height", kesNumber(1), KesAttributeKind_Dimension, KesAttributeGroup_Dimensions);
    const auto r = attribute("rotationZ", kesNumber(1), KesAttributeKind_Angle, KesAttributeGroup_Rotation);
    const auto anchor = attribute("anchorX", kesNumber(1), KesAttributeKind_NormalizedPosition, KesAttributeGroup_Anchor);
    // Groups follow a fixed order whatever the order of the input, so the dimensions come before
    // the rotation although it was passed first.
    EXPECT_EQ(titlesAndNames(KesAttribute::orderedAttributesWithTitles({r, w, h})),
              (QStringList{"Dimensions", "width", "height", "Transforms", "rotationZ"}));
    // Rotation and anchor share one title, which appears once, and rotation leads even when the
    // anchor comes first in the list.
    EXPECT_EQ(titlesAndNames(KesAttribute::orderedAttributesWithTitles({anchor, r})), (QStringList{"Transforms", "rotationZ", "anchorX"}));
    // 15 belongs to no title. Such an attribute must raise an assertion, as it would otherwise
    // vanish from the list without notice.
    const auto stray = attribute("odd", kesNumber(1), KesAttributeKind_Other, static_cast<KesAttributeGroup>(15));
    EXPECT_KES_ASSERTION(KesAttribute::orderedAttributesWithTitles({stray}), "Some attributes were not placed into titledAttributes");
}

TEST(KesAttribute, Coding)
{
    // The JSON names the class of each object under "#c", so the classes have to be known before
    // anything is decoded.
    KesRegisterAnimationClasses();
    const auto plain = KesAttribute::attributeWithName(QStringLiteral("isClosed"), ns::Number::numberWithBool(true), KesAttributeKind_Other,
                                                       KesAttributeGroup_Shape, false, 1);
    KesError error;
    QByteArray plainJSON, providedJSON;
    const auto plainBack = kesRoundTrip<KesAttribute>(plain, &error, &plainJSON);
    // A boolean is no animation value, and the JSON has to say so for it to be read back as a
    // plain number. The usual case, a value provider, is left unwritten, as the second round trip
    // shows.
    EXPECT_TRUE(plainJSON.contains("\"usesValueProvider\":false")) << plainJSON.toStdString();
    ASSERT_TRUE(plainBack) << error.message.toStdString();
    EXPECT_TRUE(kes_cast<ns::Number>(plainBack->value())->boolValue());
    // The effect of 1 travels with the attribute: the path flag is still set after decoding.
    EXPECT_TRUE(plainBack->affectsPath());

    const auto provided = attribute("left", kesNumber(3), KesAttributeKind_Position, KesAttributeGroup_Position);
    const auto back = kesRoundTrip<KesAttribute>(provided, &error, &providedJSON);
    EXPECT_FALSE(providedJSON.contains("usesValueProvider")) << providedJSON.toStdString();
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->name(), QStringLiteral("left"));
    EXPECT_EQ(kesDouble(std::dynamic_pointer_cast<const KesValue>(back->value())), 3);
    EXPECT_EQ(back->kind(), KesAttributeKind_Position);
    EXPECT_TRUE(back->isAnimated());

    // A kind from a damaged document is refused, not asserted.
    KesError damaged;
    KesTestIdentifiers ids;
    EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs({QByteArray(R"({"#c": "KesAttribute", "#r": "a", "name": "x", "kind": 99, "value": 1})")}, &ids, &damaged));
    EXPECT_FALSE(damaged.message.isEmpty());
}
