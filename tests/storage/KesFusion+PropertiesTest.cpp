/*
 * Tests how a three-way merge settles the values of a single layer and its parts: fill, paint,
 * stroke, geometry, axis layouts and attributes. The merge calls take the common ancestor, then
 * side A, then side B. A value changed on one side survives, a change of kind or class beats value
 * edits inside the old one, and A wins where both sides changed the same thing. Helpers build
 * small parts that differ in chosen values. Checks on get() demand the very object of a side,
 * while same() and numberOf() compare values, so the two are not interchangeable.
 */
#include "KesFusionFixtures.h"
#include "KesTestSupport.h"
#include "foundation/KesEquatableForAnimation.h"
#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryShapes.h"
#include "storage/KesFusion.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"
#include "KesTestDocument.h"
#include "platform/core/KesDynamicType.h"

#include <gtest/gtest.h>

using kes_test_document::numberOf;

using namespace fusion_test;

namespace {

KesValueProviderPtr number(double value) { return KesNumber::numberWithValue(value); }
KesValueProviderPtr color(double r, double g, double b) { return KesColor::colorWithRed(r, g, b, 1); }

// Null never counts as the same, not even against null, so a missing attribute fails the
// expectation instead of passing unnoticed.
bool same(const KesObjectPtr &x, const KesObjectPtr &y) { return x && y && KesIsEqualForAnimation(x, y); }

KesLayerPtr withFill(const KesLayerPtr &l, const KesPaintPtr &paint) { return l->replacingFill(KesFill::fillWithPaint(paint, true, KesAttributeFillPrefix)); }

// Only the stops and the start X vary between calls; the other three points are fixed, so two
// gradients made here can differ in just those two values.
KesPaintPtr gradient(const KesValueProviderPtr &stops, double startX)
{
    return KesPaintGradientAxial::paintGradientAxialWithGradient(stops, number(startX), number(0), number(0.5), number(1), KesAttributeFillPrefix);
}
KesValueProviderPtr stops(double r) { return KesGradient::gradientWithColors({KesColor::colorWithRed(r, 0, 0, 1), KesColor::colorWithRed(0, 0, 1, 1)}); }

KesGeometryPtr rectGeometry(double x, double y, double w, double h) { return KesGeometryFactories::geometryRect(number(x), number(y), number(w), number(h)); }
KesGeometryPtr ovalGeometry(double x, double y, double w, double h) { return KesGeometryFactories::geometryOval(number(x), number(y), number(w), number(h)); }

KesAxisLayoutPtr trailingX(double trailing, double width)
{
    return std::make_shared<const KesAxisSizableLayout_AnchoredTrailing>(KesAxis_X, number(1), number(trailing), number(width));
}
KesAxisLayoutPtr trailingY(double trailing, double height)
{
    return std::make_shared<const KesAxisSizableLayout_AnchoredTrailing>(KesAxis_Y, number(1), number(trailing), number(height));
}

} // namespace

TEST(KesFusionProperties, ShortcutsAnswerOneSideWhole)
{
    const KesLayerPtr o = rect("R");
    const KesLayerPtr a = o->changingAttributes(changes({{"opacity", number(0.5)}}));
    // In turn: both sides hold the same change, only A changed, only B changed. Comparing pointers
    // shows that the side's own object comes back; an equal copy would fail.
    EXPECT_EQ(KesFusion::mergeLayerO(o, a, a).get(), a.get());
    EXPECT_EQ(KesFusion::mergeLayerO(o, a, o).get(), a.get());
    EXPECT_EQ(KesFusion::mergeLayerO(o, o, a).get(), a.get());
    // A part absent on every side stays absent.
    EXPECT_EQ(KesFusion::mergeTextO(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(KesFusion::mergeFillO(nullptr, nullptr, nullptr), nullptr);
}

TEST(KesFusionProperties, ChangesToDifferentValuesCombineAndAWinsConflicts)
{
    const KesLayerPtr o = rect("R");
    // Both sides set fill_color, which is the conflict. The lock is changed by A alone, and the
    // opacity and name by B alone, so these must all come through together.
    const KesLayerPtr a = o->changingAttributes(changes({{"fill_color", color(1, 0, 0)}, {"isLocked", ns::Number::numberWithBool(true)}}));
    const KesLayerPtr b = o->changingAttributes(changes({{"opacity", number(0.25)}, {"fill_color", color(0, 0, 1)}}))->replacingName(QStringLiteral("S"));
    const KesLayerPtr merged = KesFusion::mergeLayerO(o, a, b);
    EXPECT_TRUE(same(merged->attributeValueForName(QStringLiteral("fill_color")), color(1, 0, 0)));
    EXPECT_DOUBLE_EQ(numberOf(merged->opacity()), 0.25);
    EXPECT_TRUE(merged->isLocked());
    EXPECT_EQ(merged->name(), QStringLiteral("S"));
    // The merged layer keeps the ancestor's identity, which is what lets it stand for the same
    // layer in the merged document.
    EXPECT_TRUE(KesIsEqual(merged->redovovID(), o->redovovID()));

    // B alone changes the colour: B's colour; A alone: A's.
    const KesLayerPtr onlyB = KesFusion::mergeLayerO(o, o->changingAttributes(changes({{"opacity", number(0.5)}})),
                                                     o->changingAttributes(changes({{"fill_color", color(0, 1, 0)}})));
    EXPECT_TRUE(same(onlyB->attributeValueForName(QStringLiteral("fill_color")), color(0, 1, 0)));
    EXPECT_DOUBLE_EQ(numberOf(onlyB->opacity()), 0.5);
}

TEST(KesFusionProperties, TheMergedLayerHasNoSublayersSelectionOrEditedSublayer)
{
    const KesLayerPtr child = rect("C");
    const KesLayerPtr o = group("G", {child});
    const KesLayerPtr a = o->replacingSelectedSublayers({child}, child);
    // B needs a change of its own here: if it were the ancestor itself, the merge would hand back
    // A whole, with its child and selection.
    const KesLayerPtr b = o->changingAttributes(changes({{"opacity", number(0.5)}}));
    const KesLayerPtr merged = KesFusion::mergeLayerO(o, a, b);
    // A single-layer merge settles the layer's own values and leaves the children out, so a caller
    // that wants them must attach them afterwards.
    EXPECT_TRUE(merged->sublayers().empty());
    EXPECT_TRUE(merged->selectedSublayers().empty());
    EXPECT_EQ(merged->editedSublayer(), nullptr);
    EXPECT_EQ(merged->animationGroup().get(), o->animationGroup().get());
}

TEST(KesFusionProperties, BehavioursFollowTheirMerge)
{
    struct Case {
        KesLayerBehavior o, a, b, merged;
    };
    // From None, X on one side and Y on the other add up to XY. Other pairs of differing changes
    // give A's behaviour. In the third row A's None wins over Rotatable, because taking a
    // behaviour away is a change too. The last two rows change one side only, and that side
    // stands.
    const Case cases[] = {
        {KesLayerBehavior_None, KesLayerBehavior_DraggableX, KesLayerBehavior_DraggableY, KesLayerBehavior_DraggableXY},
        {KesLayerBehavior_None, KesLayerBehavior_Rotatable, KesLayerBehavior_DraggableY, KesLayerBehavior_Rotatable},
        {KesLayerBehavior_DraggableX, KesLayerBehavior_None, KesLayerBehavior_Rotatable, KesLayerBehavior_None},
        {KesLayerBehavior_None, KesLayerBehavior_DraggableY, KesLayerBehavior_Rotatable, KesLayerBehavior_DraggableY},
        {KesLayerBehavior_None, KesLayerBehavior_None, KesLayerBehavior_DraggableX, KesLayerBehavior_DraggableX},
        {KesLayerBehavior_None, KesLayerBehavior_DraggableX, KesLayerBehavior_None, KesLayerBehavior_DraggableX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.o << " " << c.a << " " << c.b);
        // Opacity on both sides makes both changed whatever the behaviours.
        const KesLayerPtr o = rect("R")->replacingBehavior(c.o);
        const KesLayerPtr a = o->replacingBehavior(c.a)->changingAttributes(changes({{"opacity", number(0.5)}}));
        const KesLayerPtr b = o->replacingBehavior(c.b)->changingAttributes(changes({{"opacity", number(0.7)}}));
        EXPECT_EQ(KesFusion::mergeLayerO(o, a, b)->behavior(), c.merged);
    }
}

TEST(KesFusionProperties, PaintKindOnOneSideBeatsValuesOnTheOther)
{
    const KesLayerPtr o = rect("R");
    const KesLayerPtr a = withFill(o, gradient(stops(1), 0.5));
    const KesLayerPtr b = o->changingAttributes(changes({{"fill_color", color(0, 0, 1)}}));
    const KesFillPtr merged = KesFusion::mergeFillO(o->fill(), a->fill(), b->fill());
    // B's new blue belongs to the old paint, which A has replaced, so it is dropped and A's paint
    // object is used unaltered.
    EXPECT_EQ(merged->paint().get(), a->fill()->paint().get());

    // Both chose a gradient: stops from A, the start point from B.
    const KesFillPtr base = a->fill();
    // The base has stops(1) and start 0.5. A changes only the stops, to stops(0.2), and B only the
    // start, to 0.1, so the result holds 0.2 and 0.1. A's start comes from its own number(0.5)
    // call and must be compared by value: if it counted as a change, A would win and the start
    // would stay 0.5.
    const KesFillPtr stopsA = withFill(o, gradient(stops(0.2), 0.5))->fill();
    const KesFillPtr startB = withFill(o, gradient(stops(1), 0.1))->fill();
    const KesPaintPtr both = KesFusion::mergeFillO(base, stopsA, startB)->paint();
    EXPECT_EQ(both->paintKind(), KesPaintKind_Gradient);
    EXPECT_TRUE(same(both->attributeValueForName(QStringLiteral("fill_gradient")), stops(0.2)));
    EXPECT_DOUBLE_EQ(numberOf(both->attributeValueForName(QStringLiteral("fill_gradientStartPointX"))), 0.1);

    // A null paint has kind none: a side that adds a paint beats a side that keeps none.
    const KesPaintPtr colour = KesPaintColor::paintColorWithColor(color(1, 0, 0), KesAttributeFillPrefix);
    EXPECT_EQ(KesFusion::mergePaintO(nullptr, colour, nullptr).get(), colour.get());
}

TEST(KesFusionProperties, StrokeWidthAndDashPatternBothSurvive)
{
    const KesStrokePtr o = KesStroke::defaultStroke()->replacingWidth(number(1));
    const KesStrokePtr a = o->replacingWidth(number(2));
    const KesStrokePtr b = o->replacingPattern(KesStrokePatternDashed::defaultPattern());
    // Width and pattern are separate values of the stroke: A's width of 2 and B's dashes do not
    // compete.
    const KesStrokePtr merged = KesFusion::mergeStrokeO(o, a, b);
    EXPECT_DOUBLE_EQ(numberOf(merged->width()), 2);
    ASSERT_NE(merged->pattern(), nullptr);
    EXPECT_EQ(merged->pattern()->kind(), KesStrokePatternKind_Dashed);

    // Both dashed, with different dash and gap: each value merges on its own.
    const KesStrokePatternPtr dashed = KesStrokePatternDashed::patternWithDash(number(10), number(10), number(0), KesAttributeStrokePrefix);
    // Against a base of dash 10 and gap 10, A shortens the dash to 4 and B the gap to 6, so the
    // merged pattern is 4 and 6.
    const KesStrokePatternPtr dashA = KesStrokePatternDashed::patternWithDash(number(4), number(10), number(0), KesAttributeStrokePrefix);
    const KesStrokePatternPtr gapB = KesStrokePatternDashed::patternWithDash(number(10), number(6), number(0), KesAttributeStrokePrefix);
    const auto pattern = std::dynamic_pointer_cast<const KesStrokePatternDashed>(KesFusion::mergePatternO(dashed, dashA, gapB));
    ASSERT_TRUE(pattern);
    EXPECT_DOUBLE_EQ(numberOf(pattern->dash()), 4);
    EXPECT_DOUBLE_EQ(numberOf(pattern->gap()), 6);
}

TEST(KesFusionProperties, GeometriesMergeByClassThenValueByValue)
{
    const KesGeometryPtr o = rectGeometry(0, 0, 100, 50);
    // A another class, B moved: A's geometry whole.
    const KesGeometryPtr oval = ovalGeometry(0, 0, 100, 50);
    EXPECT_EQ(KesFusion::mergeGeometryO(o, oval, rectGeometry(30, 0, 100, 50)).get(), oval.get());
    // The mirror case: B's new class beats A's move, although A wins when both change the same
    // value.
    EXPECT_EQ(KesFusion::mergeGeometryO(o, rectGeometry(30, 0, 100, 50), oval).get(), oval.get());

    // One class: positions and sizes merge one by one.
    const KesGeometryPtr merged = KesFusion::mergeGeometryO(o, rectGeometry(30, 0, 100, 50), rectGeometry(0, 0, 100, 80));
    // Left goes from 0 to 30 on A and height from 50 to 80 on B; the merged rectangle has both.
    EXPECT_DOUBLE_EQ(numberOf(merged->attributeValueForName(QStringLiteral("left"))), 30);
    EXPECT_DOUBLE_EQ(numberOf(merged->attributeValueForName(QStringLiteral("height"))), 80);

    // A changes the horizontal resizing (another layout class), B the height.
    const KesGeometryPtr resized = o->replacingAxisLayoutX(trailingX(20, 100), o->axisLayoutForAxis(KesAxis_Y));
    // Each axis is settled by itself: X takes A's new layout with its right distance of 20, while
    // Y, whose class nobody changed, takes B's height of 80.
    const KesGeometryPtr both = KesFusion::mergeGeometryO(o, resized, rectGeometry(0, 0, 100, 80));
    EXPECT_EQ(KesDynamicType(both->axisLayoutForAxis(KesAxis_X)), typeid(KesAxisSizableLayout_AnchoredTrailing));
    EXPECT_DOUBLE_EQ(numberOf(both->attributeValueForName(QStringLiteral("right"))), 20);
    EXPECT_DOUBLE_EQ(numberOf(both->attributeValueForName(QStringLiteral("height"))), 80);
}

// Both sides replacing a geometry or an axis layout by one of the same new
// class take A's object (the ancestor's attributes belong to another class).
TEST(KesFusionProperties, BothSidesChoosingOneNewClassTakeAsObject)
{
    const KesGeometryPtr o = rectGeometry(0, 0, 100, 50);
    const KesGeometryPtr ovalA = ovalGeometry(10, 0, 100, 50), ovalB = ovalGeometry(0, 0, 100, 90);
    // Merging value by value would give an oval with left 10 and height 90. The ancestor is a
    // rectangle, so there is no common oval to measure those changes against, and A's oval is
    // taken whole.
    EXPECT_EQ(KesFusion::mergeGeometryO(o, ovalA, ovalB).get(), ovalA.get());

    const KesAxisLayoutPtr layoutO = o->axisLayoutForAxis(KesAxis_Y);
    const KesAxisLayoutPtr layoutA = trailingY(5, 50), layoutB = trailingY(9, 50);
    EXPECT_EQ(KesFusion::mergeAxisLayoutO(layoutO, layoutA, layoutB).get(), layoutA.get());
    // The same choice reached through a whole geometry: the Y layouts conflict and bottom is A's
    // 5, not B's 9. The X layout is passed back unchanged because the call takes both axes.
    const KesGeometryPtr geometry = KesFusion::mergeGeometryO(o, o->replacingAxisLayoutX(o->axisLayoutForAxis(KesAxis_X), layoutA),
                                                              o->replacingAxisLayoutX(o->axisLayoutForAxis(KesAxis_X), layoutB));
    EXPECT_DOUBLE_EQ(numberOf(geometry->attributeValueForName(QStringLiteral("bottom"))), 5);
}

TEST(KesFusionProperties, BrokenInvariantsStopTheMerge)
{
    const KesLayerPtr o = rect("R");
    // Starting from the ancestor's parts changes just the kind and geometry.
    const KesLayerPtr oval = KesLayer::layerWithParts([&] {
        KesLayer::Parts parts = o->parts();
        parts.kind = KesLayerKind_Oval;
        parts.geometry = ovalGeometry(0, 0, 50, 50);
        return parts;
    }());
    // B is renamed so that both sides differ from the ancestor; with B unchanged, the merge could
    // return A before comparing kinds. The expected text is the asserted condition itself, so
    // rewording that assertion means updating it here.
    EXPECT_KES_ASSERTION(KesFusion::mergeLayerO(o, oval, o->replacingName(QStringLiteral("S"))), "layerO.kind == layerA.kind");

    const KesShadowContainerPtr outer = KesShadowContainer::defaultOuterShadow();
    // Flipping the visibility gives B a real change while its prefix stays the ancestor's, so the
    // mismatch lies with A's inner shadow alone.
    const KesShadowContainerPtr changedOuter = KesShadowContainer::containerWithShadow(outer->shadow(), !outer->isVisible(), outer->attributePrefix());
    EXPECT_KES_ASSERTION(KesFusion::mergeShadowO(outer, KesShadowContainer::defaultInnerShadow(), changedOuter),
                         "KES_EQUAL_OBJECTS(shadowO.attributePrefix, shadowA.attributePrefix)");

    const KesAxisLayoutPtr sizable = rectGeometry(0, 0, 10, 10)->axisLayoutForAxis(KesAxis_X);
    const KesAxisLayoutPtr point = KesGeometryFactories::geometry3DTransform(number(0), number(0))->axisLayoutForAxis(KesAxis_X);
    // Layouts may change class only within one superclass. The trailing layout passes as a
    // replacement for a sizable one in the tests above, but a point layout does not.
    EXPECT_KES_ASSERTION(KesFusion::mergeAxisLayoutO(sizable, point, trailingX(1, 10)), "layoutO.superclass == layoutA.superclass");
}

TEST(KesFusionProperties, AttributesPickThreeWaysByAnimationEquality)
{
    const KesFillPtr o = KesFill::defaultFill();
    const KesFillPtr a = o->changingAttributes(*changes({{"fill_color", color(1, 0, 0)}}));
    // Both chose equal colours in distinct instances: A's instance.
    const KesFillPtr b = o->changingAttributes(*changes({{"fill_color", KesColor::colorWithRed(1, 0, 0, 1)}}));
    // The first argument supplies the names to look up; the values come from the three containers
    // after it. Both sides changed the colour to equal values, and the pointer check tells A's
    // instance from B's.
    const ns::DictionaryPtr merged = KesFusion::mergeAttributes(o->attributes(), o.get(), a.get(), b.get());
    EXPECT_EQ(merged->objectForKey(QStringLiteral("fill_color")).get(), a->attributeValueForName(QStringLiteral("fill_color")).get());
    // A name no container answers is left out.
    const ns::DictionaryPtr none = KesFusion::mergeAttributes(o->attributes(), nullptr, nullptr, nullptr);
    // With three null containers nobody answers for a name, so the result is an empty dictionary
    // and not the values held in the first argument.
    EXPECT_EQ(none->count(), 0u);
}
