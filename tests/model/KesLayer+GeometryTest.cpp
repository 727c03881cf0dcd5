/*
 * Checks how layers measure and place themselves: the null, united, selected and finely flattened
 * bounds of groups, boxes with depth, and the transforms that carry a layer into its parent or a
 * sibling. A test builds small layer trees from the fixture helpers, asks them through one shared
 * context and compares the answers with numbers worked out by hand. Layers are treated as values,
 * so a changed layer is the result of a replacing call and the source stays usable. The last tests
 * turn to root layers with perspective and to contexts that a layer must refuse, where the
 * context's own validity settings decide the outcome.
 */
#include "KesLayerContextFixtures.h"
#include "KesTestSupport.h"
#include "foundation/KesLinePath.h"
#include "geometry/KesGeometryFactories.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "geometry/KesGeometryScene.h"
#include "platform/core/KesDynamicType.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kes_layer_context;

namespace {

// The test framework builds a new fixture for each test, so a test may change the context's
// validity settings without affecting the others.
class KesLayerGeometry : public ::testing::Test {
protected:
    Context context;
};

// A context that lays geometries out but belongs to no model of layers.
class LayoutOnlyContext final : public KesLayoutContext, public KesTestContext {
public:
    // Accepting every axis layout leaves the layer's own context check as the thing that refuses
    // this context.
    bool isValidForAxisLayout(const KesAxisLayout *) const override { return true; }
    double parentDimensionForAxisLayout(const KesAxisLayout *) const override { return 0; }
    const KesEvaluationContext *evaluationContext() const override { return this; }
};

} // namespace

TEST_F(KesLayerGeometry, AnEmptyGroupHasTheNullRectangleAndTheNullBox)
{
    // The group is placed away from the origin, so bounds wrongly derived from its position would
    // not pass for empty ones.
    const KesLayerPtr empty = group("G", {}, {{"left", 30}, {"top", 40}});
    EXPECT_TRUE(empty->contentBoundsInContext(context, 1).isNull());
    EXPECT_TRUE(KesBoxIsNull(empty->contentBoxInContext(context, 1)));
    EXPECT_TRUE(empty->selectedSublayerBoundsInContext(context, 1).isNull());
    // Null bounds offer no usable width or height to divide by, so the normalized position has to
    // be a plain (0, 0) rather than a quotient.
    const KesPoint2D normalized = empty->normalizedPositionInLayerSpaceInContext(context, 1);
    EXPECT_EQ(normalized.x, 0);
    EXPECT_EQ(normalized.y, 0);
}

TEST_F(KesLayerGeometry, GroupBoundsUniteTheSublayersPlacedInTheGroup)
{
    // 40 × 20 at (10, 10) and 10 × 30 at (−20, 5).
    const KesLayerPtr a = rectangle("A", 10, 10, 40, 20), b = rectangle("B", -20, 5, 10, 30);
    // Across, the union runs from −20 to 50, which is 70; down, from 5 to B's lower edge at 35,
    // which is 30.
    const KesLayerPtr g = group("G", {a, b});
    EXPECT_TRUE(kesNear(g->contentBoundsInContext(context, 1), cg::Rect(-20, 5, 70, 30)));
    // Straight edges have nothing to subdivide, so the flatness must not change the result.
    for (double flatness : {0.1, 1.0, 10.0}) EXPECT_TRUE(kesNear(g->contentBoundsInContext(context, flatness), cg::Rect(-20, 5, 70, 30)));
    // Only the listed sublayers count: B is left out, and the answer is A's rectangle in the
    // group's space.
    EXPECT_TRUE(kesNear(g->boundsOfSublayers({a}, context, 1), cg::Rect(10, 10, 40, 20)));
    // Planar sublayers at z = 0: the box has no depth.
    const KesBox box = g->contentBoxInContext(context, 1);
    EXPECT_NEAR(box.origin.x, -20, 1e-9);
    EXPECT_NEAR(box.origin.z, 0, 1e-9);
    EXPECT_NEAR(box.size.width, 70, 1e-9);
    EXPECT_NEAR(box.size.depth, 0, 1e-9);
    // The group's anchor is its origin: (0 + 20) / 70 across, (0 − 5) / 30 down its content bounds.
    const KesPoint2D normalized = g->normalizedPositionInLayerSpaceInContext(context, 1);
    EXPECT_NEAR(normalized.x, 20.0 / 70.0, 1e-9);
    EXPECT_NEAR(normalized.y, -5.0 / 30.0, 1e-9);
    // Other kinds answer their geometry's bounds and their anchor.
    EXPECT_TRUE(kesNear(a->contentBoundsInContext(context, 1), cg::Rect(0, 0, 40, 20)));
    // For a rectangle the normalized position is the anchor as given, read without dividing by any
    // bounds, hence the exact comparison.
    const KesPoint2D anchor = rectangle("C", 0, 0, 10, 10, {{"anchorX", 0.25}, {"anchorY", 0.75}})->normalizedPositionInLayerSpaceInContext(context, 1);
    EXPECT_EQ(anchor.x, 0.25);
    EXPECT_EQ(anchor.y, 0.75);
}

TEST_F(KesLayerGeometry, AFinerFlatnessFitsTheBoundsOfCurvesCloser)
{
    // An ellipse of 100 × 40 turned 30°: its extremes lie inside its curve segments, so the
    // flattened outline reaches them only as the flatness scale grows.
    const KesLayerPtr oval = layerOfKind(KesLayerKind_Oval, "O", {{"width", 100}, {"height", 40}, {"anchorX", 0.5}, {"anchorY", 0.5}, {"rotationZ", 30}});
    const KesLayerPtr g = group("G", {oval});
    // The half axes and the turn in radians give the exact width of a rotated ellipse: 2 · √((50 ·
    // cos 30°)² + (20 · sin 30°)²) = 2 · √1975, about 88.88.
    const double a = 50, b = 20, angle = 30 * M_PI / 180;
    const double exactWidth = 2 * std::sqrt(std::pow(a * std::cos(angle), 2) + std::pow(b * std::sin(angle), 2));
    // The flatness acts as a scale: a larger value gives shorter chords. Chords of a convex curve
    // lie inside it, so the coarse outline can only come out narrower.
    const double coarse = g->contentBoundsInContext(context, 0.01).size.width, fine = g->contentBoundsInContext(context, 100).size.width;
    EXPECT_LT(coarse, fine);
    // Within the cubic approximation of the ellipse.
    EXPECT_NEAR(fine, exactWidth, 0.05);
    // A clear gap proves that the flatness reaches the sublayer's outline; if it were dropped on
    // the way, both widths would be equal.
    EXPECT_GT(exactWidth - coarse, 0.5);
}

TEST_F(KesLayerGeometry, SelectedSublayerBoundsCoverTheSelectionOnly)
{
    const KesLayerPtr a = rectangle("A", 0, 0, 10, 10), b = rectangle("B", 100, 0, 10, 10);
    // The selection is set by a replacing call whose result is the layer to ask. With A counted as
    // well, the bounds would start at 0 and be 110 wide.
    const KesLayerPtr g = group("G", {a, b})->replacingSelectedSublayers({b}, nullptr);
    EXPECT_TRUE(kesNear(g->selectedSublayerBoundsInContext(context, 1), cg::Rect(100, 0, 10, 10)));
}

TEST_F(KesLayerGeometry, AQuarterTurnAboutYTurnsWidthIntoDepth)
{
    // No anchor is given, so the turn is about the layer's left edge: a point x along the width
    // goes to z = −x · sin 90°, and the far edge at 40 lands at −40.
    const KesLayerPtr turned = rectangle("T", 10, 10, 40, 20, {{"rotationY", 90}});
    const KesBox box = group("G", {turned})->contentBoxInContext(context, 1);
    // The anchor at (10, 10) stays put; the 40 points of width now run along z, away from the viewer.
    EXPECT_NEAR(box.size.width, 0, 1e-9);
    EXPECT_NEAR(box.size.depth, 40, 1e-9);
    EXPECT_NEAR(box.size.height, 20, 1e-9);
    EXPECT_NEAR(box.origin.x, 10, 1e-9);
    // The origin of a box is its smallest corner, so the box begins at the far end of the turned
    // width and not at the anchor's z of 0.
    EXPECT_NEAR(box.origin.z, -40, 1e-9);
    // A lifted sublayer's box starts at its z.
    const KesBox lifted = group("G", {rectangle("L", 0, 0, 10, 10, {{"z", 25}})})->contentBoxInContext(context, 1);
    EXPECT_NEAR(lifted.origin.z, 25, 1e-9);
    EXPECT_NEAR(lifted.size.depth, 0, 1e-9);
}

TEST_F(KesLayerGeometry, AFlatteningParentSendsDepthToZero)
{
    const KesLayerPtr lifted = rectangle("L", 0, 0, 10, 10, {{"z", 30}});
    // The same lifted sublayer goes into a rectangle, which flattens its content, and into a
    // group, which does not, so a difference in the results comes from the parent alone.
    const KesLayerPtr flat = rectangle("P", 0, 0, 100, 100)->replacingSublayers({lifted});
    const KesLayerPtr deep = group("G", {lifted});
    // The loop below means something only if the two parents really differ in this respect, so the
    // test stops here otherwise.
    ASSERT_TRUE(flat->flattens3DContent());
    ASSERT_FALSE(deep->flattens3DContent());
    for (const KesPoint3D p : {KesPoint3D{0, 0, 0}, KesPoint3D{10, 10, 0}, KesPoint3D{5, 2, 7}}) {
        // The flattened z is exactly 0, even for the point that has a z of its own: (5, 2, 7)
        // gives 0 here and 30 + 7 = 37 in the group.
        EXPECT_EQ(KesPoint3DApplyTransform(p, lifted->transformFromLayerToParent(*flat, context)).z, 0);
        // A matrix that sends z to zero has no inverse. This variant keeps the depth so that
        // points can also be mapped back from the parent to the layer.
        EXPECT_NEAR(KesPoint3DApplyTransform(p, lifted->invertableTransformFromLayerToParent(*flat, context)).z, 30 + p.z, 1e-9);
        EXPECT_NEAR(KesPoint3DApplyTransform(p, lifted->transformFromLayerToParent(*deep, context)).z, 30 + p.z, 1e-9);
    }
    EXPECT_EQ(lifted->scaleFromLayerToParent(*flat, context).z, 0);
    EXPECT_EQ(lifted->scaleFromLayerToParent(*deep, context).z, 1);
}

TEST_F(KesLayerGeometry, TransformsComposeAnchorScaleRotationAndPosition)
{
    // 40 × 20 anchored at its centre, rotated 90° about Z and scaled 2.
    const KesLayerPtr layer = rectangle("R", 10, 10, 40, 20, {{"anchorX", 0.5}, {"anchorY", 0.5}, {"rotationZ", 90}, {"scale", 2}});
    // The expected points are stated relative to the reported position, so they do not depend on
    // how left and top are turned into the position of a centred anchor.
    const KesPoint3D p = layer->positionInContext(context);
    const ca::Transform3D t = layer->transformInContext(context);
    const KesPoint3D corner = KesPoint3DApplyTransform({40, 0, 0}, t);
    // (40, 0) − anchor (20, 10) = (20, −10), scaled (40, −20), turned towards y: (20, 40), placed at the position.
    EXPECT_NEAR(corner.x, p.x + 20, 1e-9);
    EXPECT_NEAR(corner.y, p.y + 40, 1e-9);
    // The origin of the anchor space is the anchor itself, so scale and rotation leave it alone
    // and it lands on the position.
    const KesPoint3D anchorPoint = KesPoint3DApplyTransform({0, 0, 0}, layer->transformFromAnchorToParentOriginInContext(context));
    EXPECT_NEAR(anchorPoint.x, p.x, 1e-9);
    EXPECT_NEAR(anchorPoint.y, p.y, 1e-9);
    // The fields m41 and m42 hold the translation: minus the anchor times the size, −0.5 · 40 and
    // −0.5 · 20, with neither scale nor rotation mixed in.
    EXPECT_NEAR(layer->transformFromOriginToAnchorInContext(context).m41, -20, 1e-9);
    EXPECT_NEAR(layer->transformFromOriginToAnchorInContext(context).m42, -10, 1e-9);
    // The size is the unscaled one, 40 and not 80; the scale is reported separately.
    EXPECT_EQ(layer->sizeInContext(context).width, 40);
    EXPECT_EQ(layer->rotationInContext(context).z, 90);
    EXPECT_EQ(layer->scaleInContext(context).y, 2);
}

TEST_F(KesLayerGeometry, ProjectionOnASiblingIsTheOutlineInTheSiblingsAnchorSpace)
{
    const KesLayerPtr a = rectangle("A", 20, 30, 10, 10);
    const KesLayerPtr b = rectangle("B", 0, 0, 100, 100, {{"anchorX", 0.5}, {"anchorY", 0.5}, {"scale", 2}});
    // In B's anchor-centred space: B's position and scale are undone.
    const KesPoint3D anchor = b->positionInContext(context);
    const cg::Rect projected = KesCGPathGetPathBoundingBox(a->projectionOnSiblingLayer(*b, context));
    // Undoing B takes its position off A's corner (20, 30) and halves the result; the sides of 10
    // become 5 for the same reason.
    EXPECT_TRUE(kesNear(projected, cg::Rect((20 - anchor.x) / 2, (30 - anchor.y) / 2, 5, 5)));
}

TEST_F(KesLayerGeometry, FrameAndVanishingPointBelongToRootLayers)
{
    // The sublayer lies outside the scene's rectangle, so a frame computed from the content
    // instead of the geometry would differ.
    const KesLayerPtr root = KesLayer::layerForKind(KesLayerKind_Root, QStringLiteral("Root"), {rectangle("Far", 500, 500, 10, 10)}, nullptr)
                                 ->replacingGeometry(KesGeometryFactories::geometryScene(100, 200, 320, 480));
    EXPECT_TRUE(kesNear(root->frameInContext(context), cg::Rect(100, 200, 320, 480)));
    const KesLayerPtr plain = rectangle("R", 0, 0, 10, 10);
    EXPECT_FALSE(plain->hasPerspective());
    // A layer that is no root is refused because of its kind. The flat root further down passes
    // that check and is refused for its missing perspective, hence the different texts.
    EXPECT_KES_ASSERTION(plain->frameInContext(context), "This makes sens only on scenes.");
    EXPECT_KES_ASSERTION(plain->vanishingPointInContext(context), "Only Root layer has a vanishing point");
    // The perspective is swapped on the scene geometry itself, so both variants keep the frame and
    // the sublayers of the same root.
    const auto scene = kes_cast<KesGeometryScene>(root->geometry());
    const KesLayerPtr flatRoot = root->replacingGeometry(scene->replacingPerspective(nullptr));
    EXPECT_FALSE(flatRoot->hasPerspective());
    EXPECT_KES_ASSERTION(flatRoot->vanishingPointInContext(context), "perspective != nil");
    const KesLayerPtr deepRoot = root->replacingGeometry(scene->replacingPerspective(KesPerspective::perspectiveWithVanishingPointX(
        KesNumber::numberWithValue(0.25), KesNumber::numberWithValue(0.75), KesNumber::numberWithValue(45))));
    EXPECT_TRUE(deepRoot->hasPerspective());
    EXPECT_EQ(deepRoot->vanishingPointInContext(context).x, 0.25);
    EXPECT_EQ(deepRoot->vanishingPointInContext(context).y, 0.75);
}

// A sublayer brought nearer than the viewer by the scene's perspective has no
// outline; it adds nothing to its parent's bounds (were its missing outline
// read as the zero rectangle, the bounds would reach out to the origin).
TEST_F(KesLayerGeometry, AnOutlineWhollyBehindTheViewerAddsNothingToTheBounds)
{
    // This one stays clear of the origin, so a stray zero rectangle in the union would visibly
    // stretch the bounds to (0, 0).
    const KesLayerPtr front = rectangle("Front", 50, 60, 10, 10);
    const KesLayerPtr behind = rectangle("Behind", 200, 300, 10, 10, {{"z", 10000}});
    const KesLayerPtr root = KesLayer::layerForKind(KesLayerKind_Root, QStringLiteral("Root"), {front, behind}, nullptr)
                                 ->replacingGeometry(KesGeometryFactories::geometryScene(0, 0, 320, 480));
    ASSERT_TRUE(root->hasPerspective());
    // A null path is a regular answer here, and whoever asks for an outline has to check for it
    // before taking a bounding box.
    EXPECT_EQ(behind->outlinePathWithTransform(behind->transformFromLayerToParent(*root, context), 1, context), nullptr);
    EXPECT_TRUE(kesNear(root->sublayerBoundsInContext(context, 1), cg::Rect(50, 60, 10, 10), 1e-9));
    // With no outline at all the union stays null, which is distinct from an empty rectangle at
    // the origin.
    EXPECT_TRUE(root->boundsOfSublayers({behind}, context, 1).isNull());
}

TEST_F(KesLayerGeometry, EveryOperationWithAContextRefusesAWrongOne)
{
    const KesLayerPtr g = group("G", {rectangle("A", 0, 0, 10, 10)});
    // With the general permission off and no layer listed, the context is valid for no layer at
    // all.
    context.inner.validForEveryLayer = false;
    EXPECT_KES_ASSERTION(g->positionInContext(context), "Sending wrong context to this layer.");
    EXPECT_KES_ASSERTION(g->contentBoundsInContext(context, 1), "Sending wrong context to this layer.");
    EXPECT_KES_ASSERTION(g->contentBoxInContext(context, 1), "Sending wrong context to this layer.");
    // Asked as the parent of a geometry, through the layout context.
    const KesLayoutContext &layout = context;
    EXPECT_KES_ASSERTION(g->subgeometryTransformInContext(layout), "Sending wrong context to this layer.");
    EXPECT_KES_ASSERTION(g->invertableSubgeometryTransformInContext(layout), "Sending wrong context to this layer.");
    // The sublayer's geometry asks its parent for a transform, so the refusal comes from the group
    // although the call starts at the child.
    EXPECT_KES_ASSERTION(g->sublayers().front()->geometry()->transformFromLayerToParent(*g, layout), "Sending wrong context to this layer.");
    // A layout context that is no layer's context is wrong for every layer.
    const LayoutOnlyContext layoutOnly;
    EXPECT_KES_ASSERTION(g->subgeometryTransformInContext(layoutOnly), "Sending wrong context to this layer.");
    EXPECT_KES_ASSERTION(g->invertableSubgeometryTransformInContext(layoutOnly), "Sending wrong context to this layer.");
    // Valid for the group but not for its sublayer: the walk into the sublayer refuses.
    context.inner.layers.insert(g.get());
    EXPECT_KES_ASSERTION(g->contentBoundsInContext(context, 1), "Sending wrong context to this layer.");
    // This question takes no context, so it is answered even while the context is being refused.
    EXPECT_FALSE(g->flattens3DContent());
}
