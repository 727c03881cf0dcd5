/*
 * Checks shadow containers and blurs as style values that are changed by making another object,
 * with the old one left as it was. Changes go in as a dictionary keyed by attribute name, and many
 * checks compare raw pointers, because a change that alters nothing must hand back the very same
 * object and an altered one must keep sharing its untouched parts. Duplication is held to the
 * opposite rule: the copy may share neither its shadow nor the shadow's colour. The stored forms
 * then go through encode and decode, covering round trips, values left out of the text, and
 * damaged input that must end in an error.
 */
#include "KesLogCapture.h"
#include "KesStylesTestSupport.h"
#include "KesTestSupport.h"

#include "styles/KesBlur.h"
#include "styles/KesShadowContainer.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"

#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"
#include "platform/core/KesDynamicType.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace kes_styles_test;

namespace {
// Dereferences the cast without a check, so the object must really be a KesShadow; a keyframed
// shadow provider would not do. The reference owns nothing, so something else has to keep the
// shadow alive while it is used.
const KesShadow &shadowOf(const KesObjectPtr &object) { return *kes_cast<KesShadow>(object); }
} // namespace

// Follows one default outer container through its attributes, changes, flips, equality and
// duplication. The container called outer must stay unaltered throughout, since later checks still
// compare against it.
TEST(KesShadowContainer, DefaultsAttributesAndChanges)
{
    const auto outer = KesShadowContainer::defaultOuterShadow();
    EXPECT_FALSE(outer->isVisible());
    EXPECT_EQ(outer->attributePrefix(), QStringLiteral("outerShadow_"));
    EXPECT_EQ(KesShadowContainer::emptyInnerShadow()->attributePrefix(), QStringLiteral("innerShadow_"));
    const KesShadow &shadow = shadowOf(outer->shadow());
    EXPECT_TRUE(shadow.color()->isBlack());
    EXPECT_EQ(shadow.offset().x, 0);
    EXPECT_EQ(shadow.offset().y, 10);
    EXPECT_EQ(shadow.blurRadius(), 15);

    const auto attributes = outer->attributes();
    // The order is part of the check: the lines below index the same vector, with the shadow at 0
    // and the visibility flag at 1. Only the shadow is reported as animated.
    EXPECT_EQ(names(attributes), (std::vector<QString>{QStringLiteral("outerShadow_shadow"), QStringLiteral("outerShadow_isVisible")}));
    EXPECT_TRUE(attributes[0]->isAnimated());
    EXPECT_FALSE(attributes[1]->isAnimated());
    EXPECT_EQ(attributes[0]->group(), KesAttributeGroup_Shadows);
    EXPECT_EQ(attributes[1]->group(), KesAttributeGroup_Shadows);

    // Turning visibility on makes a new container, yet the shadow pointer is carried over rather
    // than copied.
    const auto shown = outer->changingAttributes(*changes({{QStringLiteral("outerShadow_isVisible"), ns::Number::numberWithBool(true)}}));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->shadow().get(), outer->shadow().get());
    // Keys are matched with their prefix included, so an innerShadow_ key means nothing to an
    // outer container. The next two lines set values the container already holds, and these also
    // return the same object.
    EXPECT_EQ(outer->changingAttributes(*changes({{QStringLiteral("innerShadow_isVisible"), ns::Number::numberWithBool(true)}})).get(), outer.get());
    EXPECT_EQ(outer->changingAttributes(*changes({{QStringLiteral("outerShadow_isVisible"), ns::Number::numberWithBool(false)}})).get(), outer.get());
    EXPECT_EQ(outer->changingAttributes(*changes({{QStringLiteral("outerShadow_shadow"), outer->shadow()}})).get(), outer.get());
    const auto equal = KesShadowContainer::defaultShadow();
    // The result must hold the very object passed in. A shadow that merely compares equal to the
    // present one may not be dropped in favour of it.
    EXPECT_EQ(outer->changingAttributes(*changes({{QStringLiteral("outerShadow_shadow"), equal}}))->shadow().get(), equal.get());
    // The two attributes refuse wrong input by different checks: the shadow slot asks for a value
    // provider, which a plain number is not, while the flag asks for an object of a particular
    // class, which a shadow is not.
    EXPECT_KES_ASSERTION(outer->changingAttributes(*changes({{QStringLiteral("outerShadow_shadow"), ns::Number::numberWithBool(true)}})),
                         "KesIsValueProvider(provider)");
    EXPECT_KES_ASSERTION(outer->changingAttributes(*changes({{QStringLiteral("outerShadow_isVisible"), equal}})), "Object must be of class");
    EXPECT_KES_ASSERTION(KesShadowContainer::containerWithShadow(nullptr, true, KesAttributeOuterShadowPrefix), "Nil shadows are no longer supported");

    const auto offsetShadow = KesShadow::shadowWithColor(KesColor::red(), KesVector2D{4, 6}, 2);
    const auto container = KesShadowContainer::containerWithShadow(offsetShadow, true, KesAttributeInnerShadowPrefix);
    // Flipping negates the offset across the axis: about X the offset (4, 6) has its y turned to
    // -6, and about Y its x becomes -4. The result is a dictionary of changes under the
    // container's own prefix, and here it holds the shadow alone.
    const auto aboutX = container->attributesForFlippingAboutAxis(KesAxis_X, nullptr);
    EXPECT_EQ(aboutX->count(), 1u);
    EXPECT_EQ(shadowOf(aboutX->objectForKey(QStringLiteral("innerShadow_shadow"))).offset().y, -6);
    const auto aboutY = container->attributesForFlippingAboutAxis(KesAxis_Y, nullptr);
    EXPECT_EQ(shadowOf(aboutY->objectForKey(QStringLiteral("innerShadow_shadow"))).offset().x, -4);

    EXPECT_TRUE(outer->isEqualForCoding(KesShadowContainer::defaultOuterShadow().get()));
    // The first inequality comes from containers with different prefixes, the second from the
    // visibility flag, as shown still shares its shadow with outer.
    EXPECT_FALSE(outer->isEqualForCoding(KesShadowContainer::defaultInnerShadow().get()));
    EXPECT_FALSE(outer->isEqualForCoding(shown.get()));
    EXPECT_NE(kes_cast<KesShadowContainer>(outer->duplicate())->shadow().get(), outer->shadow().get());

    // With nothing pruned and each object mapped to itself, the traversal has no replacement to
    // make and must return the original container instead of an equal rebuilt one.
    const KesTransitivePrune noPrune = [](const KesObjectPtr &) { return false; };
    const KesTransitiveMapping identity = [](const KesObjectPtr &, const KesObjectPtr &original) { return original; };
    EXPECT_EQ(outer->replacingObjectsByTransitiveMapping(identity, noPrune).get(), outer.get());
}

// duplicate() short-cuts the field table's duplicate: both give a container
// of its own with a shadow of its own (and, for a shadow value, a colour of
// its own), equal in every part to the original and to each other.
TEST(KesShadowContainer, DuplicateMatchesTheTablesDuplicate)
{
    // Two shadows at times 0 and 1 need one timing function for the single interval between them.
    // This makes a container whose shadow is not a KesShadow, so duplication also has to cope with
    // an animated provider.
    const auto keyframed = KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
        {KesShadowContainer::defaultShadow(), KesShadow::shadowWithColor(KesColor::red(), KesVector2D{4, -6}, 2)}, {0, 1},
        {KesTimingFunction_Linear::timingFunction()});
    const struct {
        const char *name;
        KesShadowContainerPtr container;
    } cases[] = {
        {"default outer", KesShadowContainer::defaultOuterShadow()},
        {"default inner", KesShadowContainer::defaultInnerShadow()},
        {"visible", KesShadowContainer::containerWithShadow(KesShadowContainer::defaultShadow(), true, KesAttributeOuterShadowPrefix)},
        {"coloured and offset", KesShadowContainer::containerWithShadow(KesShadow::shadowWithColor(KesColor::colorWithHue(0.3, 0.5, 0.7, 0.25), KesVector2D{-3.5, 8}, 0.5), true,
                                                                        KesAttributeInnerShadowPrefix)},
        {"zero, negative blur", KesShadowContainer::containerWithShadow(KesShadow::shadowWithColor(KesColor::zero(), KesVector2D{0, 0}, -1), false,
                                                                        KesAttributeOuterShadowPrefix)},
        {"empty prefix", KesShadowContainer::containerWithShadow(KesShadow::zero(), true, QStringLiteral(""))},
        {"keyframed", KesShadowContainer::containerWithShadow(keyframed, true, KesAttributeOuterShadowPrefix)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto fast = kes_cast<KesShadowContainer>(c.container->duplicate());
        // Serves as the yardstick: whatever the general route produces, the quick one has to
        // match.
        const auto general = c.container->duplicateThroughTable();
        ASSERT_TRUE(fast);
        ASSERT_TRUE(general);
        for (const auto &copy : {fast, general}) {
            EXPECT_NE(copy.get(), c.container.get());
            EXPECT_NE(copy->shadow().get(), c.container->shadow().get());
            // A copy that had taken over the original's self pointer would pass the pointer checks
            // above but fail here, and so would a copied shadow.
            EXPECT_EQ(copy->self().get(), copy.get());
            EXPECT_EQ(copy->shadow()->self().get(), copy->shadow().get());
            // Equality is asked in both directions, so a comparison that looks at only one side's
            // fields cannot pass unnoticed.
            EXPECT_TRUE(copy->isEqualForCoding(c.container.get()));
            EXPECT_TRUE(c.container->isEqualForCoding(copy.get()));
        }
        EXPECT_NE(fast->shadow().get(), general->shadow().get());
        EXPECT_EQ(fast->isVisible(), general->isVisible());
        EXPECT_EQ(fast->attributePrefix(), general->attributePrefix());
        // Qt treats a null and an empty QString as equal, so the comparison above cannot tell them
        // apart; a prefix lost in copying needs this separate check.
        EXPECT_FALSE(fast->attributePrefix().isNull());
        EXPECT_EQ(KesDynamicType(fast->shadow()), KesDynamicType(general->shadow()));
        EXPECT_TRUE(fast->shadow()->isEqualForAnimationTo(general->shadow().get()));
        EXPECT_EQ(encode(fast), encode(general));
        // The cast gives null for the keyframed case, which has no single colour or offset to
        // read, so that case ends with the general checks above.
        if (const auto original = kes_cast<KesShadow>(c.container->shadow())) {
            const auto fastShadow = kes_cast<KesShadow>(fast->shadow());
            const auto generalShadow = kes_cast<KesShadow>(general->shadow());
            ASSERT_TRUE(fastShadow && generalShadow);
            EXPECT_NE(fastShadow->color().get(), original->color().get());
            EXPECT_NE(generalShadow->color().get(), original->color().get());
            // Both colour forms are read, hue from hsb and red from rgb, and compared without
            // tolerance, so rounding on just one of the two routes would show.
            EXPECT_EQ(fastShadow->color()->hsb().hue, generalShadow->color()->hsb().hue);
            EXPECT_EQ(fastShadow->color()->alpha(), generalShadow->color()->alpha());
            EXPECT_EQ(fastShadow->color()->rgb().red, generalShadow->color()->rgb().red);
            EXPECT_EQ(fastShadow->offset().x, generalShadow->offset().x);
            EXPECT_EQ(fastShadow->offset().y, generalShadow->offset().y);
            EXPECT_EQ(fastShadow->blurRadius(), generalShadow->blurRadius());
        }
    }
}

TEST(KesShadowContainer, StoredForms)
{
    const auto visible = KesShadowContainer::containerWithShadow(KesShadowContainer::defaultShadow(), true, KesAttributeOuterShadowPrefix);
    const auto texts = encode(visible);
    ASSERT_EQ(texts.size(), 1u);
    // A visible container leaves the flag out of its text, so a missing key has to be read back as
    // true; the decoded object below confirms it.
    EXPECT_FALSE(texts[0].contains("isVisible")) << texts[0].toStdString();
    KesError error;
    const auto back = kes_cast<KesShadowContainer>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(encode(back), texts);

    const auto hidden = encode(KesShadowContainer::defaultInnerShadow());
    // False must be written out, because leaving it away would bring a hidden shadow back as
    // visible.
    EXPECT_TRUE(hidden[0].contains(R"("isVisible":false)")) << hidden[0].toStdString();
    EXPECT_FALSE(kes_cast<KesShadowContainer>(decode(hidden, &error))->isVisible());

    // The shadow has no fallback: without its key the whole container is refused. A number in its
    // place is refused as well, with an error that names the key.
    EXPECT_EQ(decode({R"({"#c":"KesShadowContainer","#r":"s","attributePrefix":"outerShadow_"})"}, &error), nullptr);
    EXPECT_TRUE(error.message.contains(QStringLiteral("No JSON object for key: shadow"))) << error.message.toStdString();
    EXPECT_EQ(decode({R"({"#c":"KesShadowContainer","#r":"s","shadow":3,"attributePrefix":"outerShadow_"})"}, &error), nullptr);
    EXPECT_TRUE(error.message.contains(QStringLiteral("shadow"))) << error.message.toStdString();
}

// Covers the blur's defaults, its changes and its stored text. Radius and kind differ in type: the
// radius is a value provider, the kind a plain integer.
TEST(KesBlur, DefaultsChangesAndStoredForms)
{
    const auto blur = KesBlur::defaultBlur();
    EXPECT_EQ(blur->kind(), KesBlurKind_Layer);
    // static_pointer_cast checks nothing at run time, so this reading relies on the radius being a
    // plain value and not an animated provider.
    EXPECT_EQ(KesNumberOf(std::static_pointer_cast<const KesValue>(blur->radius())).doubleValue(), 10);
    // An empty blur is nil, unlike the empty inner shadow, which is a real container. Callers have
    // to test before using it.
    EXPECT_EQ(KesBlur::emptyBlur(), nullptr);
    const auto background = KesBlur::blurWithKind(KesBlurKind_Background, 3.5);
    EXPECT_EQ(background->kind(), KesBlurKind_Background);
    EXPECT_EQ(KesNumberOf(std::static_pointer_cast<const KesValue>(background->radius())).doubleValue(), 3.5);

    EXPECT_EQ(names(blur->attributes()), (std::vector<QString>{QStringLiteral("blurRadius"), QStringLiteral("blurKind")}));
    EXPECT_EQ(blur->attributes()[0]->group(), KesAttributeGroup_Blur);
    EXPECT_EQ(blur->changingAttributes(*ns::Dictionary::dictionary()).get(), blur.get());
    EXPECT_EQ(blur->changingAttributes(*changes({{QStringLiteral("blurRadius"), blur->radius()}})).get(), blur.get());
    // Integer 1 stands for the background kind, here as in the stored text below. The radius
    // provider is shared with the old blur.
    const auto changed = blur->changingAttributes(*changes({{QStringLiteral("blurKind"), ns::Number::numberWithInteger(1)}}));
    EXPECT_EQ(changed->kind(), KesBlurKind_Background);
    EXPECT_EQ(changed->radius().get(), blur->radius().get());
    EXPECT_KES_ASSERTION(blur->changingAttributes(*changes({{QStringLiteral("blurRadius"), ns::Number::numberWithInteger(1)}})),
                         "KesIsValueProvider(provider)");

    const auto texts = encode(background);
    // Compares the exact bytes, so key order and number format are fixed too: 3.5 is written as it
    // stands and the kind as the integer 1.
    EXPECT_EQ(QString::fromUtf8(texts.at(0)), QStringLiteral(R"({"#c":"KesBlur","#r":"id0","radius":3.5,"kind":1})"));
    KesError error;
    const auto back = kes_cast<KesBlur>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(encode(back), texts);

    // Must exist before the decode below, or the report about the kind would not be in its text.
    const KesLogCapture capture;
    // A kind that is out of range is softer than a missing one: 5 is logged and read as the layer
    // blur, while a text with no kind at all is refused further down.
    const auto clamped = kes_cast<KesBlur>(decode({R"({"#c":"KesBlur","#r":"b","radius":2,"kind":5})"}, &error));
    ASSERT_TRUE(clamped) << error.message.toStdString();
    EXPECT_EQ(clamped->kind(), KesBlurKind_Layer);
    EXPECT_TRUE(capture.text().contains(QStringLiteral("kind: Unexpected enum KesBlurKind value of 5"))) << capture.text().toStdString();

    EXPECT_EQ(decode({R"({"#c":"KesBlur","#r":"b","radius":2})"}, &error), nullptr);
    EXPECT_TRUE(error.message.contains(QStringLiteral("No JSON object for key: kind"))) << error.message.toStdString();
    EXPECT_EQ(decode({R"({"#c":"KesBlur","#r":"b","kind":0})"}, &error), nullptr);
    EXPECT_TRUE(error.message.contains(QStringLiteral("No JSON object for key: radius"))) << error.message.toStdString();
    EXPECT_EQ(decode({R"({"#c":"KesBlur","#r":"b","radius":"wide","kind":0})"}, &error), nullptr);
}
