/*
 * Checks layouts along one axis, both sized and point kinds, by building them from value providers
 * and asking for attributes, copies, conversions and stored text. Many checks compare raw
 * pointers, because sharing a provider and holding an equal new one are different results. The
 * model tests work on objects in memory, where bad arguments end in an assertion. The coding tests
 * register the geometry classes, encode with kesEncodeStored and read back through decodeLayout,
 * where bad text gives a null layout and a filled KesError.
 */
#include "geometry/KesAxisPointLayout.h"
#include "platform/core/KesDynamicType.h"
#include "geometry/KesAxisSizableLayout.h"

#include "KesGeometryTestSupport.h"
#include "KesTestSupport.h"
#include "animation/KesAttribute.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

namespace {

using AL = KesAxisSizableLayout_AnchoredLeading;
using AT = KesAxisSizableLayout_AnchoredTrailing;
using FM = KesAxisSizableLayout_FixedMargins;
using FP = KesAxisSizableLayout_FloatingPosition;
using PR = KesAxisSizableLayout_ProportionalResizing;
using PAL = KesAxisPointLayout_AnchoredLeading;
using PAT = KesAxisPointLayout_AnchoredTrailing;
using PFP = KesAxisPointLayout_FloatingPosition;

// Attribute names follow the axis: the same kind of slot is called top or bottom on Y and width on
// X. The order is fixed too, with the anchor first and then the two providers in constructor
// order, so the indices below depend on it.
TEST(KesAxisLayoutModel, DescriptorsAndStoredProviders)
{
    const auto fm = std::make_shared<FM>(KesAxis_Y, kesNum(0.5), kesNum(10), kesNum(20));
    const auto attributes = fm->attributes();
    // An ASSERT stops the test here, since the lines below index up to 2 and would run past the
    // end of a shorter list.
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[0]->name(), QStringLiteral("anchorY"));
    EXPECT_EQ(attributes[0]->kind(), KesAttributeKind_NormalizedPosition);
    EXPECT_EQ(attributes[0]->group(), KesAttributeGroup_Anchor);
    EXPECT_EQ(attributes[0]->effect(), 2ul);
    EXPECT_EQ(attributes[1]->name(), QStringLiteral("topMargin"));
    EXPECT_EQ(attributes[1]->group(), KesAttributeGroup_Position);
    EXPECT_EQ(attributes[2]->name(), QStringLiteral("bottomMargin"));
    EXPECT_EQ(attributes[2]->kind(), KesAttributeKind_Position);
    EXPECT_EQ(attributes[2]->group(), KesAttributeGroup_Dimensions); // the trailing margin sits with the dimensions
    EXPECT_EQ(attributes[2]->effect(), 3ul);

    const auto pr = std::make_shared<PR>(KesAxis_X, kesNum(0.5), kesNum(0.2), kesNum(0.3));
    EXPECT_EQ(pr->attributes()[2]->name(), QStringLiteral("widthRelative"));
    EXPECT_EQ(pr->attributes()[2]->kind(), KesAttributeKind_NormalizedDimension);
    // A point layout lists one attribute only: unlike the sized kinds it has neither an anchor nor
    // a dimension to list.
    const auto pointFP = PFP::layoutForAxis(KesAxis_Y);
    ASSERT_EQ(pointFP->attributes().size(), 1u);
    EXPECT_EQ(pointFP->attributes()[0]->name(), QStringLiteral("topRelative"));
    EXPECT_EQ(pointFP->attributes()[0]->kind(), KesAttributeKind_NormalizedPosition);
    EXPECT_EQ(pointFP->attributes()[0]->effect(), 2ul);

    // Stored providers by name; derived attributes, the other axis and unknown names have none.
    const auto al = AL::layoutForX(kesNum(10), kesNum(40));
    // The lookup must hand back the stored provider object itself, not a new one with an equal
    // value.
    EXPECT_EQ(al->attributeValueForName(QStringLiteral("left")).get(), al->leadingPosition().get());
    EXPECT_EQ(al->attributeValueForName(QStringLiteral("anchorX")).get(), al->anchor().get());
    EXPECT_EQ(al->attributeValueForName(QStringLiteral("right")), nullptr);
    EXPECT_EQ(al->attributeValueForName(QStringLiteral("top")), nullptr);
    EXPECT_EQ(al->attributeValueForName(QStringLiteral("opacity")), nullptr);
    EXPECT_EQ(al->providerForAxisAttribute(KesAxisAttribute_TrailingPosition), nullptr);
    // A leading-anchored layout has no descriptor for a trailing margin, so the answer is null,
    // while its dimension resolves to the name for its own axis.
    EXPECT_EQ(al->attributeForAxisAttribute(KesAxisAttribute_TrailingMargin), nullptr);
    EXPECT_EQ(al->attributeForAxisAttribute(KesAxisAttribute_Dimension)->name(), QStringLiteral("width"));

    // Factories: default anchors and zero providers.
    EXPECT_DOUBLE_EQ(numberOf(al->anchor()), 0);
    const auto at = AT::layoutForAxis(KesAxis_X);
    EXPECT_DOUBLE_EQ(numberOf(at->anchor()), 1);
    EXPECT_DOUBLE_EQ(numberOf(at->trailingPosition()), 0);
    EXPECT_DOUBLE_EQ(numberOf(at->dimension()), 0);
    EXPECT_DOUBLE_EQ(numberOf(FP::layoutForAxis(KesAxis_Y)->anchor()), 0.5);
    // The two layouts differ in axis and in values (10 and 20 against zeros) and still match, so
    // the comparison looks at which attributes a kind is built on and not at what they hold. The
    // leading-anchored layout fails it because it stores a position and a width instead of two
    // margins.
    EXPECT_TRUE(fm->hasIdenticalFundamentalAttributesAsAxisLayout(*FM::layoutForAxis(KesAxis_X)));
    EXPECT_FALSE(fm->hasIdenticalFundamentalAttributesAsAxisLayout(*al));
}

TEST(KesAxisLayoutModel, ChangingAttributesAndMapping)
{
    const auto al = AL::layoutForX(kesNum(10), kesNum(40));
    // Setting the provider already held gives back the receiver, so callers can detect "nothing
    // changed" by comparing pointers.
    EXPECT_EQ(al->changingAttributes(dict({{"left", al->leadingPosition()}})).get(), al.get());
    // Names from the other axis and derived names such as right are ignored rather than refused.
    // One dictionary can therefore be offered to the X and the Y layout, and each takes what
    // belongs to it.
    EXPECT_EQ(al->changingAttributes(dict({{"top", kesNum(1)}, {"height", kesNum(2)}, {"right", kesNum(3)}, {"anchorY", kesNum(1)}})).get(), al.get());
    const auto l = kesNum(20), w = kesNum(60);
    // The static cast relies on a change of attributes keeping the concrete kind. The anchor is
    // not named in the dictionary, so it must be carried over as the same object.
    const auto changed = std::static_pointer_cast<const AL>(al->changingAttributes(dict({{"left", l}, {"width", w}})));
    EXPECT_EQ(changed->leadingPosition().get(), l.get());
    EXPECT_EQ(changed->dimension().get(), w.get());
    EXPECT_EQ(changed->anchor().get(), al->anchor().get());
    // A value under a name the layout does own must be a value provider; a plain string there is a
    // caller error and asserts.
    EXPECT_KES_ASSERTION(al->changingAttributes(dict({{"left", ns::String::string(QStringLiteral("x"))}})), "KesIsValueProvider(provider)");

    const auto point = PAL::layoutForX(kesNum(5));
    EXPECT_EQ(point->changingAttributes(dict({{"top", kesNum(1)}})).get(), point.get());
    EXPECT_DOUBLE_EQ(numberOf(point->changingAttributes(dict({{"left", kesNum(7)}}))->providerForAxisAttribute(KesAxisAttribute_LeadingPosition)), 7);

    // Mapping: the receiver when nothing is replaced; a replaced dimension alone otherwise.
    const auto identity = [](const KesObjectPtr &, const KesObjectPtr &original) { return original; };
    // This is the prune predicate: false lets the mapping go on into the object, true stops it.
    const auto keep = [](const KesObjectPtr &) { return false; };
    EXPECT_EQ(al->replacingObjectsByTransitiveMapping(identity, keep).get(), al.get());
    const auto replacement = kesNum(99);
    // Matches by identity, so only the dimension provider is swapped, and the leading position has
    // to come through as the same object.
    const auto widthOnly = [&](const KesObjectPtr &, const KesObjectPtr &original) -> KesObjectPtr {
        return original.get() == al->dimension().get() ? KesObjectPtr(replacement) : original;
    };
    const auto mapped = std::static_pointer_cast<const AL>(al->replacingObjectsByTransitiveMapping(widthOnly, keep));
    EXPECT_EQ(mapped->dimension().get(), replacement.get());
    EXPECT_EQ(mapped->leadingPosition().get(), al->leadingPosition().get());
    const auto pruneAll = [](const KesObjectPtr &) { return true; };
    // The mapping would replace the width, but a predicate that prunes everything keeps it from
    // being applied, so the receiver comes back.
    EXPECT_EQ(al->replacingObjectsByTransitiveMapping(widthOnly, pruneAll).get(), al.get());
}

TEST(KesAxisLayoutModel, CopiesDuplicatesAndAnimation)
{
    const auto fp = std::make_shared<FP>(KesAxis_X, kesNum(0.5), keyframed(0, 1), kesNum(40));
    // There are three depths of copying. copy() returns the same object, clone() makes a new
    // layout that shares the providers, and duplicateLayout() makes new providers as well. Sharing
    // is fine for clone() because only the layout object has to be distinct.
    EXPECT_EQ(fp->copy().get(), fp.get());
    const auto clone = std::static_pointer_cast<const FP>(fp->clone());
    EXPECT_NE(clone.get(), fp.get());
    EXPECT_EQ(clone->relativePosition().get(), fp->relativePosition().get());
    const auto duplicate = std::static_pointer_cast<const FP>(fp->duplicateLayout());
    EXPECT_NE(duplicate->anchor().get(), fp->anchor().get());
    EXPECT_NE(duplicate->relativePosition().get(), fp->relativePosition().get());
    EXPECT_NE(duplicate->dimension().get(), fp->dimension().get());
    // Duplicating keeps the kind of provider: an animated position stays keyframed and is not
    // flattened to a number.
    EXPECT_TRUE(kes_isKind<KesValueProvider_Keyframed>(duplicate->relativePosition().get()));

    EXPECT_TRUE(fp->hasAnimatedPosition());
    // Only providers that place the layer count. An animated width in a leading-anchored layout
    // leaves the position still, but the second provider of a margin layout is itself a margin, so
    // there it counts.
    EXPECT_FALSE(std::make_shared<AL>(KesAxis_X, kesNum(0), kesNum(1), keyframed(1, 2))->hasAnimatedPosition());
    EXPECT_TRUE(std::make_shared<FM>(KesAxis_X, kesNum(0.5), kesNum(1), keyframed(1, 2))->hasAnimatedPosition());
    const auto animatedPoint = PAL::layoutForX(keyframed(0, 10));
    EXPECT_TRUE(animatedPoint->hasAnimatedPosition());
    // The duplicate of an animated point owns its own provider, so it does not share keyframes
    // with the source.
    EXPECT_NE(animatedPoint->duplicateLayout()->providerForAxisAttribute(KesAxisAttribute_LeadingPosition).get(), animatedPoint->provider().get());

    // The anchor may move only when it is a plain number at the kind's default.
    EXPECT_TRUE(std::make_shared<FP>(KesAxis_X, kesNum(0.50005), kesNum(0), kesNum(1))->allowsMovingAnchorDuringConversion());
    EXPECT_FALSE(std::make_shared<FP>(KesAxis_X, kesNum(0.6), kesNum(0), kesNum(1))->allowsMovingAnchorDuringConversion());
    // Both keyframes equal the default, yet the answer is no, because the provider is animated and
    // not a plain number.
    EXPECT_FALSE(std::make_shared<FP>(KesAxis_X, keyframed(0.5, 0.5), kesNum(0), kesNum(1))->allowsMovingAnchorDuringConversion());
    EXPECT_FALSE(animatedPoint->allowsMovingAnchorDuringConversion());

    const auto anchor = kesNum(0.5);
    // Replacing the anchor with the one held returns the receiver; any other provider is stored as
    // given, even when its value is equal, as 0.5 is here.
    EXPECT_EQ(fp->replacingAnchor(fp->anchor()).get(), fp.get());
    EXPECT_EQ(fp->replacingAnchor(anchor)->anchor().get(), anchor.get());

    // Growing a point: the sized kind of the same name, the point as its anchor point.
    const auto grown = PAT::layoutForAxis(KesAxis_Y)->expandingToSizableLayoutWithDimension(kesNum(30));
    EXPECT_EQ(KesDynamicType(grown), typeid(AT));
    EXPECT_DOUBLE_EQ(numberOf(grown->anchor()), 1);
    EXPECT_DOUBLE_EQ(numberOf(grown->secondProvider()), 30);
    const auto grownPFP = PFP::layoutForAxis(KesAxis_X)->expandingToSizableLayoutWithDimension(kesNum(3));
    EXPECT_EQ(KesDynamicType(grownPFP), typeid(FP));
    EXPECT_DOUBLE_EQ(numberOf(PAL::layoutForX(kesNum(4))->expandingToSizableLayoutWithDimension(kesNum(3))->anchor()), 0);

    EXPECT_TRUE(fp->description().contains(QStringLiteral("relativePosition: ")));
    EXPECT_TRUE(fp->description().contains(QStringLiteral("axis X")));
}

TEST(KesAxisLayoutModel, ValidityAndConstruction)
{
    // The limit lies between the two lists: 0.001 is accepted, while 0.00005 is treated like zero
    // even though it is positive.
    for (double width : {0.001, 1.0}) EXPECT_NO_THROW(AL::layoutForX(kesNum(0), kesNum(width))->assertValidity());
    for (double width : {0.00005, 0.0, -3.0})
        EXPECT_KES_ASSERTION(AL::layoutForX(kesNum(0), kesNum(width))->assertValidity(), "Layout dimension of fundamentalAttribute2 is zero or negative");
    // Animated dimensions, relative dimensions and margins are not checked.
    EXPECT_NO_THROW(std::make_shared<AL>(KesAxis_X, kesNum(0), kesNum(0), keyframed(0, 0))->assertValidity());
    // The factories fill in zero providers, so both of these would throw if relative dimensions or
    // margins went through the same check as a plain width.
    EXPECT_NO_THROW(PR::layoutForAxis(KesAxis_X)->assertValidity());
    EXPECT_NO_THROW(FM::layoutForAxis(KesAxis_X)->assertValidity());

    // These fail in the constructor, before a layout exists, so no layout can be built with a
    // missing provider or without an axis. The expected text names the argument that was refused.
    EXPECT_KES_ASSERTION(std::make_shared<AL>(KesAxis_X, kesNum(0), nullptr, kesNum(1)), "leadingPosition != nil");
    EXPECT_KES_ASSERTION(std::make_shared<PR>(KesAxis_X, kesNum(0), kesNum(0), nullptr), "relativeDimension != nil");
    EXPECT_KES_ASSERTION(std::make_shared<FM>(KesAxis_X, nullptr, kesNum(0), kesNum(1)), "anchor");
    EXPECT_KES_ASSERTION(std::make_shared<PAT>(KesAxis_None, kesNum(0)), "A layout lies on X or Y");
}

// ---- coding

KesAxisLayoutPtr decodeLayout(const std::vector<QByteArray> &texts, KesError *error) { return kesDecodeFirst<KesAxisLayout>(texts, error); }

TEST(KesAxisLayoutCoding, EveryKindRoundTrips)
{
    // Runs before anything is decoded, because a stored text names its class only as a string
    // under "#c".
    KesRegisterGeometryClasses();
    // Covers both axes, plain and keyframed providers and a negative margin. The order matters:
    // the check after the loop picks the floating layout as layouts[6], so new entries belong at
    // the end.
    const std::vector<KesAxisLayoutPtr> layouts = {
        PAL::layoutForY(kesNum(12.5)),
        std::make_shared<PAT>(KesAxis_X, kesNum(3)),
        std::make_shared<PFP>(KesAxis_Y, keyframed(0.25, 0.75)),
        std::make_shared<AL>(KesAxis_X, kesNum(0.25), kesNum(10), kesNum(40)),
        std::make_shared<AT>(KesAxis_Y, kesNum(1), keyframed(5, 15), kesNum(50)),
        std::make_shared<FM>(KesAxis_X, kesNum(0.5), kesNum(-4), kesNum(20)),
        std::make_shared<FP>(KesAxis_Y, kesNum(0.5), kesNum(0.5), kesNum(40)),
        std::make_shared<PR>(KesAxis_X, keyframed(0, 1), kesNum(0.25), kesNum(0.5)),
    };
    KesLayoutTestContext context(240);
    // The original and the decoded layout are evaluated in this one context, so keyframed
    // providers are compared by their value at time 0.5.
    context.time = 0.5;
    for (const KesAxisLayoutPtr &layout : layouts) {
        SCOPED_TRACE(layout->className().toStdString());
        const auto texts = kesEncodeStored(layout);
        ASSERT_FALSE(texts.empty());
        KesError error;
        const KesAxisLayoutPtr back = decodeLayout(texts, &error);
        // A failed ASSERT leaves the whole test, not just this round, so later kinds are not
        // tried; the trace above says which kind it was.
        ASSERT_TRUE(back) << error.message.toStdString();
        EXPECT_EQ(back->className(), layout->className());
        EXPECT_EQ(back->axis(), layout->axis());
        // Compares resolved numbers and not providers, since decoding builds new provider objects.
        // The raw values 0 to 8 are cast to the enumeration, so attributes the kind does not store
        // are asked for too.
        for (long a = 0; a <= 8; ++a) {
            const auto attribute = static_cast<KesAxisAttribute>(a);
            EXPECT_DOUBLE_EQ(back->valueForAxisAttribute(attribute, context), layout->valueForAxisAttribute(attribute, context))
                << NSStringFromKesAxisAttribute(attribute).toStdString();
        }
        EXPECT_EQ(back->hasAnimatedPosition(), layout->hasAnimatedPosition());
    }
    // The stored keys of a floating layout; a plain number reads back as a KesNumber.
    const auto fpText = kesEncodeStored(layouts[6]);
    const QByteArray all = fpText.front();
    for (const char *key : {"\"axis\"", "\"anchor\"", "\"relativePosition\"", "\"dimension\""}) EXPECT_TRUE(all.contains(key)) << all.toStdString();
    KesError error;
    const auto fp = kes_cast<FP>(decodeLayout(fpText, &error));
    ASSERT_TRUE(fp);
    // A plain number is written inline in the layout's text, without an object of its own, and the
    // decoder has to wrap it again.
    EXPECT_TRUE(kes_isKind<KesNumber>(fp->dimension().get()));
    EXPECT_DOUBLE_EQ(numberOf(fp->dimension()), 40);
}

TEST(KesAxisLayoutCoding, ASmallStoredWidthReadsAndWritesAsStored)
{
    KesRegisterGeometryClasses();
    // The width 0.05 is small but above the 0.001 that assertValidity accepts, so it must be
    // neither refused nor raised to some minimum.
    const QByteArray stored(R"({"#r":"id0","#c":"KesAxisSizableLayout_AnchoredLeading","axis":1,"anchor":0,"leadingPosition":3,"dimension":0.05})");
    KesError error;
    const auto layout = kes_cast<AL>(decodeLayout({stored}, &error));
    ASSERT_TRUE(layout) << error.message.toStdString();
    EXPECT_DOUBLE_EQ(numberOf(layout->dimension()), 0.05);
    const std::vector<QByteArray> written = kesEncodeStored(layout);
    ASSERT_EQ(written.size(), 1u);
    const auto back = decodeLayout(written, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    // Writing what was just read must give the same bytes, so repeated opening and saving does not
    // drift.
    EXPECT_EQ(kesEncodeStored(back), written);
    EXPECT_TRUE(written.front().contains("\"dimension\":0.05")) << written.front().toStdString();
}

TEST(KesAxisLayoutCoding, MalformedLayoutsAreErrors)
{
    KesRegisterGeometryClasses();
    // Each text departs from a good layout in one way: an axis that is absent, 0, 7, -1 or a
    // string; an anchor or provider that is absent or null; a provider that is a word or an array;
    // a dimension of 0 or -5.
    const char *texts[] = {
        R"({"#r":"id0","#c":"KesAxisSizableLayout_FloatingPosition","anchor":0.5,"relativePosition":0.5,"dimension":40})",
        R"({"#r":"id0","#c":"KesAxisSizableLayout_FloatingPosition","axis":0,"anchor":0.5,"relativePosition":0.5,"dimension":40})",
        R"({"#r":"id0","#c":"KesAxisSizableLayout_FloatingPosition","axis":7,"anchor":0.5,"relativePosition":0.5,"dimension":40})",
        R"({"#r":"id0","#c":"KesAxisSizableLayout_FloatingPosition","axis":"X","anchor":0.5,"relativePosition":0.5,"dimension":40})",
        R"({"#r":"id0","#c":"KesAxisSizableLayout_FloatingPosition","axis":1,"relativePosition":0.5,"dimension":40})",
        R"({"#r":"id0","#c":"KesAxisSizableLayout_FloatingPosition","axis":1,"anchor":0.5,"dimension":40})",
        R"({"#r":"id0","#c":"KesAxisSizableLayout_FloatingPosition","axis":1,"anchor":0.5,"relativePosition":"half","dimension":40})",
        R"({"#r":"id0","#c":"KesAxisSizableLayout_FloatingPosition","axis":1,"anchor":0.5,"relativePosition":[1],"dimension":40})",
        R"({"#r":"id0","#c":"KesAxisSizableLayout_AnchoredLeading","axis":1,"anchor":0,"leadingPosition":3,"dimension":0})",
        R"({"#r":"id0","#c":"KesAxisSizableLayout_AnchoredTrailing","axis":2,"anchor":1,"trailingPosition":3,"dimension":-5})",
        R"({"#r":"id0","#c":"KesAxisSizableLayout_FixedMargins","axis":1,"anchor":0.5,"leadingMargin":3})",
        R"({"#r":"id0","#c":"KesAxisPointLayout_AnchoredLeading","axis":2})",
        R"({"#r":"id0","#c":"KesAxisPointLayout_FloatingPosition","axis":-1,"relativePosition":0.5})",
        R"({"#r":"id0","#c":"KesAxisPointLayout_AnchoredTrailing","axis":1,"trailingPosition":null})",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        KesError error;
        // A zero dimension, which is an assertion in memory, has to come back as an ordinary error
        // here, with the coding domain and a message to show.
        EXPECT_EQ(decodeLayout({QByteArray(text)}, &error), nullptr);
        EXPECT_EQ(error.domain, KesCodingErrorDomain);
        EXPECT_FALSE(error.message.isEmpty());
    }
    // The same shape, well formed, decodes.
    KesError error;
    // The trailing margin of -2 is deliberate input: margins may be negative, and only plain
    // dimensions have to be positive.
    EXPECT_TRUE(decodeLayout({QByteArray(R"({"#r":"id0","#c":"KesAxisSizableLayout_FixedMargins","axis":1,"anchor":0.5,"leadingMargin":3,"trailingMargin":-2})")},
                       &error))
        << error.message.toStdString();
}

} // namespace
