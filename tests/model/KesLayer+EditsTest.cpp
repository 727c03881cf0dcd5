/*
 * Exercises the operations that derive an edited layer from an existing one: resizing, moving,
 * flipping, retiming, merging, detaching and duplicating. An edit hands back a layer instead of
 * changing the one it was called on, so the tests can hold the result against the original. They
 * compare pointers where a part must be carried over untouched, and measured bounds where it must
 * change. Small builders make the rectangles, lines and keyframes, while the fixture supplies the
 * evaluation context and the measuring helpers. Misuse is expected to raise an assertion with a
 * given message.
 */
#include "KesTestLayerContext.h"
#include "KesTestSupport.h"
#include "animation/KesTimeInterval.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_Preview.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "model/KesLayer.h"
#include "model/KesSymbol.h"
#include "paths/KesPath.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesStroke.h"
#include "values/KesNumber.h"
#include "KesTestNear.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

#include <cmath>

using kes_test_document::group;
using kes_test_document::numberOf;

namespace {

KesValueProviderPtr num(double value) { return KesNumber::numberWithValue(value); }

// Linear keyframes from one value at 0 to another at 1.
KesValueProviderPtr keyframed(double from, double to)
{
    // Two keyframes enclose one segment, so two values and two times go with a single timing
    // function.
    return KesValueProvider_Keyframed::keyframeProviderWithValueProviders({num(from), num(to)}, {0, 1}, {KesTimingFunction_Linear::timingFunction()});
}

ns::DictionaryPtr values(std::initializer_list<std::pair<const char *, double>> pairs)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &pair : pairs) d->setObject(num(pair.second), QString::fromUtf8(pair.first));
    return d;
}

// A rectangle anchored at its top-left corner (its position), turned about Z by the angle.
KesLayerPtr rectAt(const char *name, double x, double y, double width, double height, double rotationZ = 0)
{
    const KesLayerPtr layer = KesLayer::layerForKind(KesLayerKind_Rectangle, QString::fromUtf8(name))
                                  ->replacingGeometry(KesGeometryFactories::geometryRoundRect(num(x), num(y), num(width), num(height), num(0), 15, 1));
    // For an angle of 0 the attribute isn't touched at all, so an unturned layer gets no rotation
    // provider from here.
    return rotationZ == 0 ? layer : layer->changingAttributes(values({{"rotationZ", rotationZ}}));
}

// A path layer of one straight segment, turned about Z by the angle.
KesLayerPtr lineFrom(const char *name, KesPoint2D from, KesPoint2D to, double rotationZ = 0)
{
    // The position is (0, 0), so the path's points can be read directly as coordinates in the
    // parent as long as the line is unturned.
    const KesLayerPtr layer = KesLayer::layerForKind(KesLayerKind_Bezier, QString::fromUtf8(name))
                                  ->replacingGeometry(KesGeometryFactories::geometryBezier(num(0), num(0), KesPath::pathWithLineFromPoint(from, to),
                                                                                           KesWindingRule_EvenOdd));
    return rotationZ == 0 ? layer : layer->changingAttributes(values({{"rotationZ", rotationZ}}));
}

// A stand-in for the interaction model's build-in: only its interval matters here.
struct IntervalBuild final : KesMagicMoveBuildIn {
    KesTimeInterval interval;
    explicit IntervalBuild(KesTimeInterval i) : interval(i) {}
    KesTimeInterval timeInterval() const override { return interval; }
    KesTimingFunctionPtr timingFunction() const override { return KesTimingFunction_Linear::timingFunction(); }
    unsigned long selection() const override { return 0; }
    bool supportsVelocity() const override { return false; }
    KesMagicMoveBuildPtr retimingOldInterval(KesTimeInterval o, KesTimeInterval n) const override
    {
        // The method is const and the build may be shared, so retiming answers with a new build
        // and leaves this one's interval as it was.
        return std::make_shared<IntervalBuild>(KesTimeIntervalRetime(interval, o, n));
    }
    std::vector<KesObjectPtr> allTransitiveReferences() const override { return {}; }
    std::vector<KesValueProviderPtr> allTransitiveValueProviders() const override { return {}; }
    KesMagicMoveBuildPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const override
    {
        // This build refers to no other objects, so no mapping can alter it and it can stand for
        // itself.
        return std::static_pointer_cast<const KesMagicMoveBuild>(self());
    }
    void encodeWithCoder(KesCoder &) const override {}
    KesValuePtr startValue() const override { return KesNumber::numberWithValue(0); }
    KesMagicMoveBuildPtr replacingStartValue(const KesValuePtr &, KesTimeInterval) const override { return nullptr; }
    // The end value passes straight through, so the build adds no animation of its own to what a
    // test evaluates.
    KesValuePtr valueWithEndValue(const KesValuePtr &end, const KesValuePtr &, const KesEvaluationContext *) const override { return end; }
};

class LayerEdits : public ::testing::Test {
protected:
    // GoogleTest makes a fresh fixture for each test, so a test may alter the context, as by
    // clearing validForEveryLayer, without affecting the others.
    KesTestLayerContext context;

    // The box a rectangle layer covers in its parent.
    cg::Rect frameOf(const KesLayer &layer) const
    {
        const cg::Rect content = layer.geometry()->contentBoundsInContext(context);
        const ca::Transform3D transform = layer.geometry()->transformInContext(context);
        // The union has to start from the null rectangle, which adds nothing to it. A zero
        // rectangle would pull the point (0, 0) into the frame of a layer that lies elsewhere.
        cg::Rect frame = cg::Rect::null();
        const double minX = content.origin.x, minY = content.origin.y;
        const double maxX = minX + content.size.width, maxY = minY + content.size.height;
        // All four corners are transformed because a turn can make a different one the extreme. A
        // 50 × 50 square anchored at (0, 0) and turned by 180 degrees spans -50 to 0 on both axes,
        // so the corner that had the largest coordinates now has the smallest.
        for (const KesPoint2D corner : {KesPoint2D{minX, minY}, KesPoint2D{maxX, minY}, KesPoint2D{minX, maxY}, KesPoint2D{maxX, maxY}}) {
            const KesPoint3D p = KesPoint3DApplyTransform({corner.x, corner.y, 0}, transform);
            // Each corner joins as a rectangle without size, which widens the frame just far
            // enough to reach it. The z coordinate is dropped, so the result is the flat extent in
            // x and y.
            frame = frame.unionWith(cg::Rect(p.x, p.y, 0, 0).standardized());
        }
        return frame;
    }
    cg::Rect boundsOfGroup(const KesLayer &layer) const { return layer.contentBoundsInContext(context, 1); }
    KesSize2D sizeOf(const KesLayerPtr &layer) const { return layer->geometry()->sizeInContext(context); }
};

} // namespace

// ---- resizing

TEST_F(LayerEdits, AGroupHoldingATurnedLayerResizesUniformly)
{
    // 100 × 50: a square at the origin and one turned half round about its corner at (100, 50).
    const KesLayerPtr g = group("G", {rectAt("A", 0, 0, 50, 50), rectAt("B", 100, 50, 50, 50, 180)});
    // B's turn about (100, 50) lays it over (50, 0) to (100, 50), so it meets A at x = 50 and the
    // two fill the box without a gap.
    EXPECT_TRUE(kesNear(boundsOfGroup(*g), cg::Rect(0, 0, 100, 50)));

    // The width asked for is 200 / 100 = 2 times the present one, and the height follows: 50
    // becomes 100 although 50 was requested. In general a turned layer can't be stretched along
    // one axis of its parent without being sheared, which is why one factor has to serve both
    // axes.
    const KesLayerPtr resized = g->adjustingPosition({0, 0, 0}, KesSize2D{200, 50}, context, 1);
    EXPECT_TRUE(kesNear(boundsOfGroup(*resized), cg::Rect(0, 0, 200, 100)));
    // Asking for the height instead keeps the ratio through the width.
    const KesLayerPtr taller = g->adjustingPosition({0, 0, 0}, KesSize2D{100, 100}, context, 1);
    // In both requests the side that differs from the present size sets the factor. Here the
    // height gives 100 / 50 = 2, so the width goes from 100 to 200 though it was asked to stay.
    EXPECT_TRUE(kesNear(boundsOfGroup(*taller), cg::Rect(0, 0, 200, 100)));
    // A resized layer is still the same layer by its ID, unlike a detached or duplicated one,
    // which must get a new ID.
    EXPECT_TRUE(KesIsEqual(resized->redovovID(), g->redovovID()));
}

TEST_F(LayerEdits, AGroupOfUnturnedLayersStretchesOnOneAxis)
{
    const KesLayerPtr g = group("G", {rectAt("A", 0, 0, 50, 50), rectAt("B", 50, 0, 50, 50)});
    // This is the request that scaled both axes in the previous test. With nothing turned, only x
    // is scaled by 2: B goes from x = 50 and width 50 to x = 100 and width 100, and the heights
    // stay at 50.
    const KesLayerPtr resized = g->adjustingPosition({0, 0, 0}, KesSize2D{200, 50}, context, 1);
    EXPECT_TRUE(kesNear(boundsOfGroup(*resized), cg::Rect(0, 0, 200, 50)));
    EXPECT_TRUE(kesNear(frameOf(*resized->sublayers()[1]), cg::Rect(100, 0, 100, 50)));
}

TEST_F(LayerEdits, RequestedSizesAreClampedAgainstTheContent)
{
    // Each side is clamped on its own. In the first row the width of 0 is raised to 0.1 while the
    // height of 20 passes through, since an unturned rectangle doesn't have to keep its ratio.
    struct Row {
        double requestedWidth, requestedHeight, width, height;
    };
    const Row rows[] = {
        {0, 20, 0.1, 20},      // nothing asked becomes a tenth of a point
        {-5, 0.05, 0.1, 0.1},  // anything below a tenth is raised to it
        {250, 75, 250, 75},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.requestedWidth);
        const KesLayerPtr layer = rectAt("R", 0, 0, 100, 50);
        const KesSize2D size = sizeOf(layer->adjustingPosition({0, 0, 0}, KesSize2D{row.requestedWidth, row.requestedHeight}, context, 1));
        EXPECT_NEAR(size.width, row.width, 1e-9);
        EXPECT_NEAR(size.height, row.height, 1e-9);
    }
    // A path without height keeps none, whatever is asked.
    const KesLayerPtr line = lineFrom("L", {0, 0}, {100, 0});
    // The width scales by 30 / 100, but no factor can turn a height of 0 into 30, and 30 / 0 isn't
    // finite. The flat side therefore has to stay at 0 instead of being divided by.
    const KesLayerPtr resized = line->adjustingPosition({0, 0, 0}, KesSize2D{30, 30}, context, 1);
    EXPECT_TRUE(kesNear(resized->geometry()->contentBoundsInContext(context), cg::Rect(0, 0, 30, 0)));
}

TEST_F(LayerEdits, UniformResizingOfContentWithoutWidthKeepsTheClampedSizes)
{
    // A vertical line and, on it, an empty group turned about Z: the group
    // must resize uniformly but its content (x = 10, 0 to 50) has no width,
    // so keeping the height would divide the width by a ratio of 0 (0 / 0).
    // The clamped sizes stand.
    const KesLayerPtr turned = group("H", {})->replacingGeometry(KesGeometryFactories::geometry3DTransform(num(10), num(20)))
                                   ->changingAttributes(values({{"rotationZ", 30}}));
    const KesLayerPtr g = group("G", {lineFrom("L", {10, 0}, {10, 50}), turned});
    const KesLayerPtr resized = g->adjustingPosition({0, 0, 0}, KesSize2D{30, 50}, context, 1);
    const cg::Rect line = resized->sublayers()[0]->geometry()->contentBoundsInContext(context);
    // An exact comparison works here because a width of 0 stays 0 under any finite factor, and a
    // NaN would fail it, as NaN equals nothing.
    EXPECT_EQ(line.size.width, 0);
    EXPECT_NEAR(line.size.height, 50, 1e-9);
    // A NaN from 0 / 0 would spread from the scale into the positions, so the group and both of
    // its sublayers are checked, including the empty one that has no size to show the damage.
    for (const KesLayerPtr &layer : {resized, resized->sublayers()[0], resized->sublayers()[1]}) {
        const KesPoint3D position = layer->geometry()->positionInContext(context);
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << layer->name().toStdString();
    }
}

TEST_F(LayerEdits, ResizingKeepsTheAnchorPointInPlace)
{
    // Resized about its centre, a 100 × 50 rectangle at (0, 0) grows equally on both sides.
    const KesLayerPtr layer = rectAt("R", 0, 0, 100, 50);
    // The anchor is a fraction of the size, here half of each side, so the fixed point is (50,
    // 25). The rectangle grows by 100 × 50, and its origin moves back by half of that, to (-50,
    // -25). The shorter call used in the tests above holds the top-left corner instead.
    const KesLayerPtr resized = layer->adjustingPosition({0, 0, 0}, KesSize2D{200, 100}, KesScale2D{0.5, 0.5}, ca::Transform3D::identity(), context, 1);
    EXPECT_TRUE(kesNear(frameOf(*resized), cg::Rect(-50, -25, 200, 100)));
}

TEST_F(LayerEdits, ResizingRefusesWrongContextsAnd3DContent)
{
    // A turn about X takes the layer out of its parent's plane. A turn about Z stays within the
    // plane, which is why the earlier tests could still resize such content uniformly.
    const KesLayerPtr tilted = rectAt("T", 0, 0, 50, 50)->changingAttributes(values({{"rotationX", 45}}));
    const KesLayerPtr g = group("G", {tilted, rectAt("A", 50, 0, 50, 50)});
    EXPECT_KES_ASSERTION(g->adjustingPosition({0, 0, 0}, KesSize2D{200, 50}, context, 1), "Don\u2019t resize 3D content, it\u2019s not well-defined");
    // The 3D check has to be tried before this flag is cleared. Afterwards the same call on the
    // same tilted content reports the wrong context instead, so the context is checked ahead of
    // the content.
    context.validForEveryLayer = false;
    EXPECT_KES_ASSERTION(g->adjustingPosition({0, 0, 0}, KesSize2D{200, 50}, context, 1), "Sending wrong context to this layer.");
    EXPECT_KES_ASSERTION(g->movingSublayersBy({1, 1, 0}, context), "Sending wrong context to this layer.");
}

// ---- moving, anchors, perspective

TEST_F(LayerEdits, MovingSublayersMovesEachDirectSublayer)
{
    const KesLayerPtr inner = rectAt("I", 5, 5, 10, 10);
    const KesLayerPtr g = group("G", {rectAt("A", 0, 0, 10, 10), group("H", {inner})});
    const KesLayerPtr moved = g->movingSublayersBy({10, 20, 0}, context);
    EXPECT_TRUE(kesNear(frameOf(*moved->sublayers()[0]), cg::Rect(10, 20, 10, 10)));
    // Only the direct sublayers move; what they hold goes with them.
    EXPECT_EQ(moved->sublayers()[1]->sublayers()[0].get(), inner.get());
    // H started at (0, 0), so its new position equals the offset. The move is recorded in H alone,
    // and the inner layer is carried along while its own (5, 5) stays as it was.
    const KesPoint3D position = moved->sublayers()[1]->geometry()->positionInContext(context);
    EXPECT_NEAR(position.x, 10, 1e-9);
    EXPECT_NEAR(position.y, 20, 1e-9);
}

TEST_F(LayerEdits, PerspectiveBelongsToScenes)
{
    const KesLayerPtr root = KesLayer::layerForKind(KesLayerKind_Root, QStringLiteral("Scene"));
    const KesLayerPtr flat = root->replacingPerspective(nullptr);
    EXPECT_FALSE(kes_cast<KesGeometryScene>(flat->geometry())->hasPerspective());
    // Removing a perspective that is already gone returns the very same object, so a caller can
    // tell by pointer that nothing changed.
    EXPECT_EQ(flat->replacingPerspective(nullptr).get(), flat.get());
    // This starts from root and not from flat, whose perspective has just been removed.
    const KesLayerPtr vanishing = root->adjustingVanishingPoint({0.25, 0.75}, context);
    const KesScale2D point = kes_cast<KesGeometryScene>(vanishing->geometry())->perspective()->vanishingPointInContext(context);
    EXPECT_NEAR(point.x, 0.25, 1e-9);
    EXPECT_NEAR(point.y, 0.75, 1e-9);
    // A rectangle's geometry has no place for a perspective, so even a request to remove one is
    // refused, and the message names the class that was required.
    EXPECT_KES_ASSERTION(rectAt("R", 0, 0, 1, 1)->replacingPerspective(nullptr), "KesGeometryScene");
}

// ---- scroll content

TEST_F(LayerEdits, ScrollContentGrowsFromItsHandles)
{
    const KesLayerPtr scroll = KesLayer::layerForKind(KesLayerKind_Scroll, QStringLiteral("S"));
    // The default height is read rather than assumed, so the test rests only on the growth of 20.
    const double before = scroll->geometry()->scrollSizeInContext(context).height;
    // The point's x must be 0, 1 or -1, as the assertion below spells out, so 0.5 names no handle.
    // At {0, 1} a drag of 20 along y adds 20 to the scroll height.
    const KesLayerPtr grown = scroll->adjustingScrollContentWithResizingRectPoint({0, 1}, {0, 20}, context);
    EXPECT_NEAR(grown->geometry()->scrollSizeInContext(context).height, before + 20, 1e-9);
    EXPECT_KES_ASSERTION(scroll->adjustingScrollContentWithResizingRectPoint({0.5, 1}, {0, 20}, context),
                         "KesEqual(rectPoint.x, 0) || KesEqual(ABS(rectPoint.x), 1)");
    EXPECT_KES_ASSERTION(rectAt("R", 0, 0, 1, 1)->adjustingScrollContentWithResizingRectPoint({0, 1}, {0, 20}, context),
                         "self.kind == KesLayerKind_Scroll");
}

// ---- flipping

TEST_F(LayerEdits, FlippingOnlySelectedLeavesTheOthersAlone)
{
    const KesLayerPtr left = rectAt("L", 0, 0, 20, 10);
    const KesLayerPtr other = rectAt("O", 30, 0, 10, 10);
    const KesLayerPtr parent = group("P", {left, other})->replacingSelectedSublayers({left}, nullptr);
    const KesLayerPtr flipped = parent->flippingOnlySelected(true, KesAxis_Y, KesPlane3DMake({50, 0, 0}, {1, 0, 0}), context, 1);
    EXPECT_EQ(flipped->sublayers()[1].get(), other.get());
    // The mirror is the plane x = 50, which sends x to 100 - x. L ran from 0 to 20, so it now runs
    // from 80 to 100.
    EXPECT_TRUE(kesNear(frameOf(*flipped->sublayers()[0]), cg::Rect(80, 0, 20, 10)));
    ASSERT_EQ(flipped->selectedSublayers().size(), 1u);
    // Flipping puts a new object in the place of the selected one. The selection has to follow it,
    // or it would point at a layer that the parent no longer holds.
    EXPECT_EQ(flipped->selectedSublayers()[0].get(), flipped->sublayers()[0].get());
}

TEST_F(LayerEdits, AFlippedGroupMirrorsItsChildrenAboutItsOwnCentre)
{
    const KesLayerPtr g = group("G", {rectAt("A", 0, 0, 10, 10), rectAt("B", 30, 0, 10, 10)});
    // Passing false takes in the sublayers whether or not they are selected. The plane at x = 100
    // concerns the group as a whole; its children live in the group's own coordinates, so they are
    // mirrored about its middle and not in that plane.
    const KesLayerArray flipped = group("P", {g})->sublayersByFlippingOnlySelected(false, KesAxis_Y, KesPlane3DMake({100, 0, 0}, {1, 0, 0}), context, 1);
    const KesLayerPtr children = flipped[0];
    // The group's bounds run from 0 to 40, so its children swap sides about x = 20.
    EXPECT_TRUE(kesNear(frameOf(*children->sublayers()[0]), cg::Rect(30, 0, 10, 10)));
    // With x sent to 40 - x, A's 0 to 10 becomes 30 to 40 and B's 30 to 40 becomes 0 to 10. The
    // order in the array stays the same; only the places are swapped.
    EXPECT_TRUE(kesNear(frameOf(*children->sublayers()[1]), cg::Rect(0, 0, 10, 10)));
}

// ---- retiming

TEST_F(LayerEdits, RetimingPropertiesReachesTheLayersOwnKeyframesOnly)
{
    // The values() helper makes constant numbers only, so a keyframed attribute needs its
    // dictionary built by hand.
    const auto animated = [](const KesLayerPtr &layer) {
        return layer->changingAttributes([] {
            auto d = ns::MutableDictionary::dictionary();
            d->setObject(keyframed(0, 1), QStringLiteral("opacity"));
            return d;
        }());
    };
    // Parent and child get the same kind of keyframes, so a retiming that went down into sublayers
    // would have something to change and would show up as a different child pointer.
    const KesLayerPtr child = animated(rectAt("C", 0, 0, 1, 1));
    const KesLayerPtr layer = animated(rectAt("P", 0, 0, 1, 1))->replacingSublayers({child});
    // Stretching 0 to 1 into 0 to 2 doubles the times, so the last keyframe moves from 1 to 2.
    const KesLayerPtr retimed = layer->retimingPropertiesFromOldInterval({0, 1}, {0, 2});
    const auto opacity = kes_cast<KesValueProvider_Keyframed>(retimed->opacity());
    ASSERT_TRUE(opacity);
    EXPECT_NEAR(opacity->times().back(), 2, 1e-9);
    EXPECT_EQ(retimed->sublayers()[0].get(), child.get());
    // Nothing of a transition to retime: the same layer.
    EXPECT_EQ(layer->retimingTransitionsFromOldInterval({0, 1}, {0, 2}, true).get(), layer.get());
}

TEST_F(LayerEdits, RetimingTransitionsReachesTheBuildsOfPreviewsOnly)
{
    const KesValueProviderPtr keyframes = keyframed(0, 90);
    auto changes = ns::MutableDictionary::dictionary();
    const auto build = std::make_shared<IntervalBuild>(KesTimeInterval{0.5, 1});
    const auto preview = KesValueProvider_PreviewBuildIn::previewWithType(KesTypeNumber, build, KesNumber::numberWithValue(1), false);
    changes->setObject(preview, QStringLiteral("opacity"));
    // The layer carries a preview and plain keyframes side by side. Only the preview has a build
    // to retime, so the keyframes must come back as this same object.
    changes->setObject(keyframes, QStringLiteral("rotationZ"));
    const KesLayerPtr layer = rectAt("P", 0, 0, 1, 1)->changingAttributes(changes);
    const KesLayerPtr retimed = layer->retimingTransitionsFromOldInterval({0, 1}, {0, 2}, false);
    const auto retimedPreview = kes_cast<KesValueProvider_Preview>(retimed->opacity());
    ASSERT_TRUE(retimedPreview);
    // The build's interval is scaled along with the outer one: 0.5 × 2 = 1 for its start and 1 × 2
    // = 2 for its end.
    EXPECT_NEAR(retimedPreview->magicBuild()->timeInterval().min, 1, 1e-9);
    EXPECT_NEAR(retimedPreview->magicBuild()->timeInterval().max, 2, 1e-9);
    EXPECT_EQ(retimed->attributeValueForName(QStringLiteral("rotationZ")).get(), keyframes.get());
}

// ---- transitions

TEST(LayerMerge, NewLayersKeepTheirOrderAndOldOnesTheirPlace)
{
    struct Row {
        std::vector<const char *> oldNames, newNames, expected;
    };
    // In the first row B and C are in both lists and hold the result together: A, found only in
    // the old list, stays ahead of B, and D, found only in the new one, goes between B and C. In
    // the second row nothing is shared, so the old layers come first and the new ones follow.
    const Row rows[] = {
        {{"A", "B", "C"}, {"B", "D", "C"}, {"A", "B", "D", "C"}},
        {{"A", "X"}, {"B"}, {"A", "X", "B"}},
        {{"A", "A", "B"}, {"B"}, {"A", "B"}}, // an old key seen again is placed once
        {{}, {"B", "C"}, {"B", "C"}},
    };
    for (const Row &row : rows) {
        KesLayerArray oldLayers, newLayers;
        // A separate layer is made for each name, so a name in both lists stands for two different
        // objects. Matching therefore can't go by pointer, while the check below can use pointers
        // to tell which list a merged layer came from.
        for (const char *name : row.oldNames) oldLayers.push_back(rectAt(name, 0, 0, 1, 1));
        for (const char *name : row.newNames) newLayers.push_back(rectAt(name, 0, 0, 1, 1));
        const KesLayerArray merged = KesLayer::mergeOldLayers(oldLayers, newLayers);
        // A wrong count must end the test here, because the loop uses the positions in merged to
        // index expected.
        ASSERT_EQ(merged.size(), row.expected.size());
        for (std::size_t i = 0; i < merged.size(); ++i) {
            EXPECT_EQ(merged[i]->name(), QString::fromUtf8(row.expected[i]));
            // A key both lists have is the new list's layer.
            const bool isNew = std::find(newLayers.begin(), newLayers.end(), merged[i]) != newLayers.end();
            // The names are compared as strings, since two equal literals needn't share an address
            // and comparing the raw pointers would be unreliable.
            EXPECT_EQ(isNew, std::find(row.newNames.begin(), row.newNames.end(), std::string(row.expected[i])) != row.newNames.end());
        }
    }
    // The key is the name and the kind: an oval named like a new rectangle is its own layer.
    const KesLayerPtr oval = KesLayer::layerForKind(KesLayerKind_Oval, QStringLiteral("B"));
    EXPECT_EQ(KesLayer::mergeOldLayers({oval}, {rectAt("B", 0, 0, 1, 1)}).size(), 2u);
}

// ---- symbols and duplicates

TEST_F(LayerEdits, SymbolContentLayersByContentMode)
{
    // Resize mode has no content layer, so the answer is null and has to be checked for before
    // use.
    EXPECT_EQ(KesLayer::symbolContentLayerWithName(QStringLiteral("C"), KesSymbolContentMode_Resize, {200, 100}, {100, 100}), nullptr);
    struct Row {
        KesSymbolContentMode mode;
        double scale;
    };
    // The content is 200 × 100 and the space 100 × 100, so the ratios are 100 / 200 = 0.5 and 100
    // / 100 = 1. Fitting takes the smaller, filling the larger, and centring doesn't scale.
    for (const Row row : {Row{KesSymbolContentMode_Center, 1}, Row{KesSymbolContentMode_AspectFit, 0.5}, Row{KesSymbolContentMode_AspectFill, 1}}) {
        SCOPED_TRACE(row.mode);
        const KesLayerPtr layer = KesLayer::symbolContentLayerWithName(QStringLiteral("C"), row.mode, {200, 100}, {100, 100});
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->kind(), KesLayerKind_Rectangle);
        EXPECT_EQ(layer->name(), QStringLiteral("C"));
        EXPECT_TRUE(layer->isClipping());
        EXPECT_TRUE(layer->sublayers().empty());
        const auto geometry = kes_cast<KesGeometryRoundRect>(layer->geometry());
        ASSERT_TRUE(geometry);
        EXPECT_NEAR(numberOf(geometry->scale()), row.scale, 1e-9);
        EXPECT_EQ(geometry->roundedCorners(), 15u);
        EXPECT_EQ(geometry->cornerKind(), 1);
        const auto width = kes_cast<KesAxisSizableLayout_FloatingPosition>(geometry->layoutX());
        ASSERT_TRUE(width);
        // The width is still 200 when the scale is 0.5: the scale is kept beside the size in the
        // geometry and isn't multiplied into it.
        EXPECT_NEAR(sizeOf(layer).width, 200, 1e-9);
        EXPECT_NEAR(numberOf(layer->opacity()), 1, 1e-9);
    }
}

TEST_F(LayerEdits, DetachingASymbolGivesARectangleInItsPlace)
{
    const KesLayerPtr symbol = KesLayer::layerForKind(KesLayerKind_Symbol, QStringLiteral("S"))
                                   ->replacingGeometry(KesGeometryFactories::geometryRect(num(10), num(20), num(30), num(40)));
    const KesLayerPtr detached = symbol->detachedRectangleLayerFromSymbolLayer();
    EXPECT_EQ(detached->kind(), KesLayerKind_Rectangle);
    EXPECT_EQ(detached->name(), QStringLiteral("S"));
    // The rectangle is a layer in its own right, so it can't share the symbol's ID, or one ID
    // would stand for two different layers.
    EXPECT_FALSE(KesIsEqual(detached->redovovID(), symbol->redovovID()));
    EXPECT_EQ(detached->symbol(), nullptr);
    EXPECT_TRUE(kesNear(frameOf(*detached), cg::Rect(10, 20, 30, 40)));
    const auto geometry = kes_cast<KesGeometryRoundRect>(detached->geometry());
    ASSERT_TRUE(geometry);
    // The frame is the same but the layout object must not be. The rectangle gets its own layout
    // in a round-rect geometry instead of sharing the one in the symbol's plain rect geometry.
    EXPECT_NE(geometry->layoutX().get(), kes_cast<KesGeometryRect>(symbol->geometry())->layoutX().get());
    EXPECT_EQ(geometry->cornerKind(), 1);
    EXPECT_KES_ASSERTION(rectAt("R", 0, 0, 1, 1)->detachedRectangleLayerFromSymbolLayer(), "self.kind == KesLayerKind_Symbol");
}

TEST_F(LayerEdits, ATextDuplicatedAsARectangleTakesTheRectanglesStyles)
{
    const KesLayerPtr text = KesLayer::layerForKind(KesLayerKind_Text, QStringLiteral("T"));
    // These two checks fix the starting point. Without a text to lose and a missing stroke to
    // gain, the expectations on the rectangle would prove nothing.
    ASSERT_TRUE(text->text());
    ASSERT_EQ(text->stroke(), nullptr);
    const KesLayerPtr rectangle = text->duplicateAsKind(KesLayerKind_Rectangle, KesLayer::defaultGeometryForKind(KesLayerKind_Rectangle));
    EXPECT_EQ(rectangle->kind(), KesLayerKind_Rectangle);
    EXPECT_EQ(rectangle->text(), nullptr);
    ASSERT_TRUE(rectangle->fill());
    // The fill is a separate object that agrees with the text's in visibility.
    EXPECT_NE(rectangle->fill().get(), text->fill().get());
    EXPECT_EQ(rectangle->fill()->isVisible(), text->fill()->isVisible());
    ASSERT_TRUE(rectangle->stroke());
    // The text had no stroke to pass on, so the rectangle's is present but hidden, and duplicating
    // doesn't add an outline that wasn't there.
    EXPECT_FALSE(rectangle->stroke()->isVisible());
    EXPECT_FALSE(KesIsEqual(rectangle->redovovID(), text->redovovID()));
    EXPECT_KES_ASSERTION(text->duplicateAsKind(KesLayerKind_Rectangle, KesLayer::defaultGeometryForKind(KesLayerKind_Oval)), "Wrong geometry class");
    // Here the geometry does fit the kind, so it is the root kind itself that is refused.
    EXPECT_KES_ASSERTION(text->duplicateAsKind(KesLayerKind_Root, KesLayer::defaultGeometryForKind(KesLayerKind_Root)),
                         "Root layers cannot be crated this way.");
}
