/*
 * Checks the handle that marks a scene's vanishing point, both as a pointer target and as a layer
 * tree. The hit tests go from view points back to model points, so the tolerance is measured on
 * screen. The drawing tests pass one root layer through repeated draws, because fading and resting
 * depend on what the previous draw left in it. Whether the projection section is disclosed in the
 * context decides if the tree shows, while hits ignore it.
 */
#include "handles/KesGizmo_Perspective.h"

#include "KesHandlesFixtures.h"
#include "geometry/KesGeometryScene.h"
#include "model/KesModelSettings.h"

#include <gtest/gtest.h>

using namespace kes_handles_test;

namespace {

struct PerspectiveDocument {
    KesModelPtr model = kes_test_document::model({kes_test_document::scene("S", {rect("R", 30, 40, 20, 20)})});
    KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("S"))->navigatorToRootLayer();
    // The closed case still discloses another section bit, so hiding the tree hangs on bit 0x1
    // itself and not on the mask being empty.
    KesContextPtr context(bool projectionOpen) const
    {
        return contextFor(model, KesModelSettings::modelSettings()->replacingDisclosedSections(projectionOpen ? 0x1 : 0x2));
    }
};

// A null recycled layer asks for a new tree; handing back the root of an earlier draw lets the
// handle compare against it and animate the difference. The lambda fills the local by reference,
// so it has to run before this returns.
ca::LayerRef drawPerspective(const KesGizmo_Perspective &gizmo, const KesContextPtr &context, const KesTestTransformer &t, const ca::LayerRef &recycled)
{
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = gizmo.layerInContext(context.get(), &t, recycled); });
    return layer;
}

} // namespace

TEST(KesGizmo_Perspective, HitStrictlyWithinFourAndAHalfWhateverTheInspectorShows)
{
    const PerspectiveDocument doc;
    ASSERT_TRUE(dynamic_cast<const KesGeometryScene &>(*doc.root->layer()->geometry()).hasPerspective());
    const auto gizmo = KesGizmo_Perspective::gizmoWithLayerNavigator(doc.root);
    for (bool open : {true, false}) {
        const KesContextPtr context = doc.context(open);
        for (double zoom : {0.5, 1.0, 4.0}) {
            SCOPED_TRACE(zoom);
            const KesTestTransformer t(zoom, {2, 2});
            // Offsets are added in view space and then mapped back. At zoom 4 a distance of 4.5
            // view points is 1.125 model units, at zoom 0.5 it is 9, and the result must be the
            // same.
            const KesPoint2D v = t.viewPoint2DForModelPoint(gizmo->vanishingPointInModelSpaceInContext(*context));
            const auto at = [&](double dx, double dy) { return t.modelPointForViewPoint({v.x + dx, v.y + dy, 0}); };
            EXPECT_FALSE(gizmo->containsPoint(at(4.5, 0), context.get(), &t));
            EXPECT_TRUE(gizmo->containsPoint(at(0, 4.49), context.get(), &t));
        }
    }
}

TEST_F(HandleClock, TheTreeShowsWithTheProjectionSectionAndRestsWhileHidden)
{
    const PerspectiveDocument doc;
    const KesTestTransformer t(1);
    const auto gizmo = KesGizmo_Perspective::gizmoWithLayerNavigator(doc.root);
    const ca::LayerRef root = drawPerspective(*gizmo, doc.context(true), t, nullptr);
    ASSERT_NE(root, nullptr);
    // The tests rely on this order: 0 is the box outline, 1 to 4 are the lines from the vanishing
    // point to the content corners, and 5 is the marker itself.
    ASSERT_EQ(root->sublayerCount(), 6u);
    EXPECT_EQ(root->opacity(), 1);
    EXPECT_EQ(root->zPosition(), 500);
    EXPECT_TRUE(KesGizmo::wasVisible(root));
    const auto shape = [&](std::size_t i) { return std::dynamic_pointer_cast<ca::ShapeLayer>(root->sublayerAtIndex(i)); };
    // All content lies in the scene's plane: no box outline.
    EXPECT_EQ(shape(0)->opacity(), 0);
    EXPECT_EQ(shape(0)->lineWidth(), 1);
    const cg::Point v = shape(5)->position();
    EXPECT_EQ(shape(5)->bounds(), cg::Rect(0, 0, 9, 9));
    EXPECT_NE(shape(5)->contents(), nullptr);
    // A 9 point wide marker needs its centre on a half point to have its edges on whole ones: a
    // centre at 40.5 spans 36 to 45.
    EXPECT_EQ(v.x - std::floor(v.x), 0.5);
    const cg::Rect content = doc.root->layer()->contentBoundsInContext(*doc.context(true), 1);
    // The order matters, since line i is compared with corners[i - 1]: both left corners come
    // first, then both right ones, each pair with minY before maxY.
    const cg::Point corners[4] = {{content.minX(), content.minY()}, {content.minX(), content.maxY()}, {content.maxX(), content.minY()},
                                  {content.maxX(), content.maxY()}};
    for (std::size_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shape(i)->lineWidth(), 0.5);
        EXPECT_FALSE(shape(i)->fillColor().has_value());
        ASSERT_EQ(shape(i)->path()->elementCount(), 2u);
        EXPECT_EQ(shape(i)->path()->elements()[0].points[0], v);
        const cg::Point end = shape(i)->path()->elements()[1].points[0];
        EXPECT_NEAR(end.x, corners[i - 1].x, 1e-9);
        EXPECT_NEAR(end.y, corners[i - 1].y, 1e-9);
    }

    // Closing the section fades the tree out; while it stays closed nothing is recomputed.
    clock->advance(1);
    EXPECT_EQ(drawPerspective(*gizmo, doc.context(false), t, root), root);
    const ca::Animation *fade = root->animationForKey(QStringLiteral("opacity"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->fromValue, ca::AnimationValue(1.0));
    EXPECT_EQ(fade->toValue, ca::AnimationValue(0.0));
    EXPECT_EQ(fade->duration, 0.2);
    // A position no draw would compute serves as a marker. If the second hidden draw laid the tree
    // out again, it would overwrite (-7, -7).
    shape(5)->setPosition(cg::Point(-7, -7));
    EXPECT_EQ(drawPerspective(*gizmo, doc.context(false), t, root), root);
    EXPECT_EQ(shape(5)->position(), cg::Point(-7, -7));
    // Hidden layers build out without a fade; opening again fades in with fresh geometry.
    gizmo->addBuildOutAnimationToLayer(root, doc.context(false).get(), &t);
    EXPECT_EQ(root->animationForKey(QStringLiteral("opacity"))->toValue, ca::AnimationValue(0.0));
    // One second outlasts the 0.2 second fade, so the animation is gone and the next build-out
    // starts from a layer at rest.
    clock->advance(1);
    EXPECT_TRUE(root->animationKeys().empty());
    gizmo->addBuildOutAnimationToLayer(root, doc.context(false).get(), &t);
    EXPECT_TRUE(root->animationKeys().empty());
    EXPECT_EQ(drawPerspective(*gizmo, doc.context(true), t, root), root);
    // The planted (-7, -7) is replaced by the real vanishing point, which shows that reopening
    // lays the tree out again before it fades in.
    EXPECT_EQ(shape(5)->position(), v);
    EXPECT_EQ(root->animationForKey(QStringLiteral("opacity"))->toValue, ca::AnimationValue(1.0));
}

TEST(KesGizmo_Perspective, ANewHiddenTreeStartsTransparent)
{
    const PerspectiveDocument doc;
    const KesTestTransformer t(1);
    const auto gizmo = KesGizmo_Perspective::gizmoWithLayerNavigator(doc.root);
    // With no recycled layer there is no earlier state to fade from, so opacity 0 has to be set
    // directly on the new root.
    const ca::LayerRef root = drawPerspective(*gizmo, doc.context(false), t, nullptr);
    EXPECT_EQ(root->opacity(), 0);
    EXPECT_FALSE(KesGizmo::wasVisible(root));
    gizmo->addBuildInAnimationToLayer(root, doc.context(false).get(), &t);
    EXPECT_TRUE(root->animationKeys().empty()); // an invisible handle does not fade in
}
