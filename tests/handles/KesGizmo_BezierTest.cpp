/*
 * Checks the on-canvas bezier handles: where they are hit, what they draw, and when one may stand
 * in for another or take over its layer. A test builds a BezierDocument, takes handles from its
 * path navigator or makes one directly, and probes it through a KesTestTransformer that sets zoom
 * and offset. Hit distances are mostly given in view points and turned into model points by
 * modelAtViewOffset. Picking by front() and back() relies on the order pinned by the first test:
 * extending button, points with their tangents, then segments.
 */
#include "handles/KesGizmoFactory_Bezier.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_BezierFinishExtending.h"
#include "handles/KesGizmo_BezierOutline.h"
#include "handles/KesGizmo_BezierSegment.h"
#include "handles/KesGizmo_BezierStartExtending.h"

#include "KesHandlesFixtures.h"
#include "KesPathNavigatorFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kes_handles_test;
using kes_path_navigators::contour;
using kes_path_navigators::hp;
using kes_path_navigators::pathOf;
using kes_path_navigators::pt;

namespace {

// A bezier layer "B" at (100, 100) in scene "S", optionally turned about z, with the handle factory installed.
struct BezierDocument {
    // Contour coordinates are relative to the layer, so path point (50, 0) lies at model point
    // (150, 100) while the layer is unturned.
    explicit BezierDocument(const KesPathContourArray &contours, bool edited = true, bool extended = false, double rotationZ = 0)
    {
        model = kes_test_document::model({kes_test_document::scene("S", {kes_path_navigators::bezier("B", pathOf(contours, edited, extended), 100, 100)},
                                                                   cg::Rect(0, 0, 600, 600))});
        // Turning is an edit that yields a new model, so it has to come before layer, path and
        // context are taken; taken earlier they would describe the unturned layer.
        if (rotationZ != 0)
            model = kes_navigators::modelOf(navigatorTo(model, "S", "B")->changeAttributes(kes_test_document::numbers({{"rotationZ", rotationZ}})));
        layer = navigatorTo(model, "S", "B");
        path = layer->navigatorToPath();
        context = contextFor(model);
    }
    std::vector<KesObjectPtr> handles() const { return path->bezierGizmos(); }

    // Declared first, so it is in place before the constructor body builds the model and is
    // destroyed after the other members.
    const KesInstalled<KesBezierGizmoFactory>::Override factory{std::make_shared<KesGizmoFactory_Bezier>()};
    KesModelPtr model;
    KesLayerNavigatorPtr layer;
    KesPathNavigatorPtr path;
    KesContextPtr context;
};

// "point 1.0" style labels of a handle list.
QStringList labelsOf(const std::vector<KesObjectPtr> &handles)
{
    // Order is kept, since the tests compare order as well as content. A handle that matches none
    // of the four casts adds no label.
    QStringList out;
    for (const KesObjectPtr &h : handles) {
        if (const auto p = std::dynamic_pointer_cast<const KesGizmo_BezierControlPoint>(h)) {
            // Indexed by pointType(), so the words must follow its values: 0 is the centre, 1 the
            // entering tangent, 2 the exiting one.
            static const char *types[] = {"point", "entering", "exiting"};
            out << QStringLiteral("%1 %2.%3").arg(types[p->pointType()]).arg(p->contourIndex()).arg(p->pointIndex());
        } else if (const auto s = std::dynamic_pointer_cast<const KesGizmo_BezierSegment>(h)) {
            out << QStringLiteral("segment %1.%2").arg(s->contourIndex()).arg(s->pointIndex());
        } else if (std::dynamic_pointer_cast<const KesGizmo_BezierStartExtending>(h)) {
            out << "start";
        } else if (std::dynamic_pointer_cast<const KesGizmo_BezierFinishExtending>(h)) {
            out << "finish";
        }
    }
    return out;
}



} // namespace

// A point is selected here when its last argument is 1. Tangents and the start button both need
// exactly one selected point, and the button also needs that point to be an end of the contour.
TEST(KesGizmo_BezierControlPoint, ListsTangentsOnlyForTheOneSelectedPoint)
{
    struct Case {
        KesPathContourArray contours;
        QStringList expected;
    };
    const KesVector2D in{-5, 0}, out{5, 0};
    // The first point has no curve coming in, so it shows the exiting tangent alone; the last
    // shows the entering one alone. Two selected points give neither tangents nor button, and
    // closing the contour adds a third segment.
    const Case cases[] = {
        {{contour({hp(0, 0, in, out), hp(20, 0, in, out, 1), hp(40, 0, in, out)})},
         {"point 0.0", "point 0.1", "exiting 0.1", "entering 0.1", "point 0.2", "segment 0.0", "segment 0.1"}},
        {{contour({hp(0, 0, in, out, 1), hp(20, 0, in, out), hp(40, 0, in, out)})},
         {"start", "point 0.0", "exiting 0.0", "point 0.1", "point 0.2", "segment 0.0", "segment 0.1"}},
        {{contour({hp(0, 0, in, out), hp(20, 0, in, out), hp(40, 0, in, out, 1)})},
         {"start", "point 0.0", "point 0.1", "point 0.2", "entering 0.2", "segment 0.0", "segment 0.1"}},
        {{contour({hp(0, 0, in, out, 1), hp(20, 0, in, out, 1), hp(40, 0, in, out)})},
         {"point 0.0", "point 0.1", "point 0.2", "segment 0.0", "segment 0.1"}},
        {{contour({pt(0, 0), pt(20, 0), pt(40, 0)}, true)},
         {"point 0.0", "point 0.1", "point 0.2", "segment 0.0", "segment 0.1", "segment 0.2"}},
    };
    for (const Case &c : cases) {
        const BezierDocument doc(c.contours);
        EXPECT_EQ(labelsOf(doc.handles()), c.expected);
    }
}

TEST(KesGizmo_BezierControlPoint, SmoothSharpAndTheHitRadius)
{
    struct Case {
        KesVector2D entering, exiting;
        bool sharp;
    };
    // A point is smooth when both handles are set and point in opposite directions, whatever their
    // lengths. Tilting the second by 0.01, about 0.19 degrees, already makes it sharp, and a zero
    // handle has no direction to match.
    const Case cases[] = {{{10, 0}, {-3, 0}, false}, {{10, 0}, {-3, 0.01}, true}, {{0, 0}, {-3, 0}, true}};
    for (const Case &c : cases) {
        const BezierDocument doc({contour({hp(0, 0, c.entering, c.exiting), pt(30, 30)})});
        EXPECT_EQ(KesGizmo_BezierControlPoint::gizmoWithPathNavigator(doc.path, 0, 0, KesPathPointType_Center)->isSharp(), c.sharp);
    }
    const BezierDocument doc({contour({pt(0, 0), pt(30, 30)})});
    const auto point = KesGizmo_BezierControlPoint::gizmoWithPathNavigator(doc.path, 0, 1, KesPathPointType_Center);
    for (double zoom : hitTableZooms) {
        SCOPED_TRACE(zoom);
        const KesTestTransformer t(zoom, {3.3, 7.7});
        // Hits are measured from the snapped centre, so the probes start there and not at the
        // exact position. The limit of 5 is strict: 4.99 away hits and 5 misses, at each zoom.
        const KesPoint2D centre = KesBezierGizmo::snappedViewPoint(point->positionInRootParentSpaceInContext(doc.context.get()), &t);
        EXPECT_EQ(centre.x - std::floor(centre.x), 0.5);
        EXPECT_TRUE(point->containsPoint(modelAtViewOffset(t, centre, 4.99, 0), doc.context.get(), &t));
        EXPECT_FALSE(point->containsPoint(modelAtViewOffset(t, centre, 0, 5), doc.context.get(), &t));
    }
}

TEST(KesGizmo_BezierControlPoint, DrawsAtZ566AndSubstitutesOnlyOnTheSamePath)
{
    const KesTestTransformer t(2);
    const BezierDocument doc({contour({hp(0, 0, {0, 0}, {10, 0}, 1 | 4), pt(30, 30)})});
    const auto tangent = KesGizmo_BezierControlPoint::gizmoWithPathNavigator(doc.path, 0, 0, KesPathPointType_Exiting);
    EXPECT_TRUE(tangent->isSelected());
    const ca::LayerRef layer = drawnLayer(*tangent, doc.context, t);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->zPosition(), 566);
    // The checks tell the sublayers apart by index: 0 is the knob at the tangent's end, 1 the line
    // leading to it.
    ASSERT_EQ(layer->sublayerCount(), 2u);
    EXPECT_EQ(layer->sublayers()[0]->bounds(), cg::Rect(0, 0, 9, 9));
    EXPECT_EQ(layer->sublayers()[0]->position(), cg::Point(20, 0)); // 10 model units at zoom 2
    tangent->addBuildInAnimationToLayer(layer, doc.context.get(), &t);
    QStringList keys;
    for (const auto &f : animationsOf(layer)) keys << f.keyPath;
    EXPECT_EQ(keys, QStringList({"opacity"}));
    EXPECT_EQ(animationsOf(layer->sublayers()[0]).size(), 2u); // scale and position
    EXPECT_EQ(animationsOf(layer->sublayers()[1]).size(), 1u); // the line grows

    // Same indexes over an equal but distinct path: no substitution, but the layer is recycled.
    const BezierDocument twin({contour({hp(0, 0, {0, 0}, {10, 0}, 1 | 4), pt(30, 30)})});
    // Substitution asks for the very same path object, while recycling only asks whether the drawn
    // layer can be reused. Handles equal for recycling need equal hashes, or a lookup by hash
    // would miss them.
    const auto other = KesGizmo_BezierControlPoint::gizmoWithPathNavigator(twin.path, 0, 0, KesPathPointType_Exiting);
    EXPECT_FALSE(tangent->isEqualForGizmoSubstitution(other.get()));
    EXPECT_TRUE(tangent->isEqualForLayerRecyclation(other.get()));
    EXPECT_EQ(tangent->hashForLayerRecyclation(), other->hashForLayerRecyclation());
    const auto hover = std::dynamic_pointer_cast<const KesGizmo_BezierControlPoint>(tangent->hoverFeedbackGizmosWithExistingGizmos({}, {}, nullptr, &t)[0]);
    EXPECT_TRUE(hover->isHighlighted());
    EXPECT_TRUE(hover->isEqualForGizmoSubstitution(tangent.get()));
    EXPECT_EQ(hover->substitutedGizmo().get(), tangent.get());
}

TEST(KesGizmo_BezierSegment, HitsWithinFourViewPointsInModelUnits)
{
    const BezierDocument doc({contour({pt(0, 0), pt(100, 0)})});
    const auto segment = std::dynamic_pointer_cast<const KesGizmo_BezierSegment>(doc.handles().back());
    ASSERT_TRUE(segment);
    // Four view points at zoom 2 make 2 model units. The segment runs along y = 100 in model
    // space, so y = 101.9 hits and y = 102, exactly on the limit, misses.
    const KesTestTransformer t(2, {10, 10});
    EXPECT_EQ(KesGizmo_BezierSegment::modelBezierInsertionToleranceForTransformer(&t), 2);
    EXPECT_TRUE(segment->containsPoint({150, 101.9, 0}, doc.context.get(), &t));
    EXPECT_FALSE(segment->containsPoint({150, 102, 0}, doc.context.get(), &t));
    // A point off the curve is projected onto it: x = 150 lies halfway between 100 and 200, giving
    // 0.5.
    EXPECT_NEAR(segment->getParameterForPoint({150, 101, 0}, doc.context.get()), 0.5, 1e-6);

    const BezierDocument turned({contour({pt(0, 0), pt(100, 0)})}, true, false, 90);
    const auto turnedSegment = std::dynamic_pointer_cast<const KesGizmo_BezierSegment>(turned.handles().back());
    const KesPoint3D onCurve = turnedSegment->rootParentPointForLayerPoint({50, 0}, turned.context.get());
    const double plain = segment->tangentAngleAtPoint(segment->rootParentPointForLayerPoint({50, 0}, doc.context.get()), doc.context.get());
    const double angle = turnedSegment->tangentAngleAtPoint(onCurve, turned.context.get());
    // Tangents are compared as lines without direction: a difference of 90 gives 450 mod 180 = 90,
    // and one of 270 gives 630 mod 180 = 90, so both count as a quarter turn.
    EXPECT_NEAR(std::fmod(std::abs(angle - plain) + 360, 180), 90, 1e-6); // turned a quarter with the layer
}

TEST(KesGizmo_BezierSegment, PanningRebuildsThePathAndHoveringDoesNot)
{
    const BezierDocument doc({contour({pt(0, 0), hp(100, 0, {-20, 30}, {0, 0})})});
    const auto segment = std::dynamic_pointer_cast<const KesGizmo_BezierSegment>(doc.handles().back());
    const KesTestTransformer t(1);
    const auto layer = std::dynamic_pointer_cast<ca::ShapeLayer>(drawnLayer(*segment, doc.context, t));
    ASSERT_TRUE(layer && layer->path());
    EXPECT_EQ(layer->zPosition(), 400);
    // Holding this reference keeps the first path alive, so a rebuilt path cannot get the same
    // address and the pointer checks below stay meaningful.
    const cg::PathRef first = layer->path();
    const auto hover = std::dynamic_pointer_cast<const KesGizmo>(segment->hoverFeedbackGizmosWithExistingGizmos({}, {}, doc.context.get(), &t)[0]);
    // Drawing the hover copy into the same layer changes the line width and leaves the path object
    // alone.
    drawnLayer(*hover, doc.context, t, layer);
    EXPECT_EQ(layer->path().get(), first.get());
    EXPECT_EQ(layer->lineWidth(), 3);
    // The path is kept in view space, so a new offset makes the old one stale even at the same
    // zoom.
    const KesTestTransformer panned(1, {5, 0});
    drawnLayer(*segment, doc.context, panned, layer);
    EXPECT_NE(layer->path().get(), first.get());
    EXPECT_NEAR(layer->path()->pathBoundingBox().minX(), first->pathBoundingBox().minX() + 5, 1e-9);
    // A hovered segment never takes the plain one's layer.
    EXPECT_FALSE(segment->isEqualForLayerRecyclation(hover.get()));
    EXPECT_TRUE(dynamic_cast<const KesGizmoSubstitutable &>(*hover).isEqualForGizmoSubstitution(segment.get()));
}

TEST(KesGizmo_BezierStartExtending, StandsThirtyViewPointsOutAtEveryZoom)
{
    struct Case {
        KesPathContourArray contours;
        KesVector2D outwards; // in view space, unit
    };
    // Only the direction of outwards counts, since it is scaled to 30 below. In the third case the
    // handle ends at (0, 20), so the way on to (50, 0) is (50, -20), scaled to about (27.85,
    // -11.14).
    const Case cases[] = {
        {{contour({pt(0, 0), pt(50, 0, 1)})}, {1, 0}},                       // last point: away from the previous one
        {{contour({pt(0, 0, 1), pt(50, 0)})}, {-1, 0}},                      // first point
        {{contour({hp(0, 0, {0, 0}, {0, 20}), pt(50, 0, 1)})}, {50, -20}},   // the previous point's exiting handle
        {{contour({pt(10, 10, 1)})}, {0, -1}},                               // one point: layer-space up
    };
    for (const Case &c : cases) {
        const BezierDocument doc(c.contours);
        const auto start = std::dynamic_pointer_cast<const KesGizmo_BezierStartExtending>(doc.handles().front());
        ASSERT_TRUE(start);
        for (double zoom : hitTableZooms) {
            SCOPED_TRACE(zoom);
            const KesTestTransformer t(zoom, {1, 2});
            const KesPoint2D e = start->extendedPointPositionInViewSpaceInContext(doc.context.get(), &t);
            const KesPoint2D s = start->positionInViewSpaceInContext(doc.context.get(), &t);
            // 30 out from the unsnapped end along the direction, then on the pixel grid.
            const KesVector2D expected = KesVector2DWithLength(c.outwards, 30);
            // The exact end is needed because rounding comes last. With end.x at 150.1 and a step
            // of 27.85, the sum 177.95 lands on 177.5; starting from the snapped 150.5 would give
            // 178.5.
            const KesPoint2D end = KesBezierGizmo::viewPoint(start->rootParentPointForLayerPoint(start->point()->position(), doc.context.get()), &t);
            EXPECT_TRUE(KesPoint2DEqual(e, KesPoint2DPixelAligned(true, end, 1)));
            EXPECT_NEAR(s.x, std::floor(end.x + expected.x) + 0.5, 1e-9);
            EXPECT_NEAR(s.y, std::floor(end.y + expected.y) + 0.5, 1e-9);
            // The strict limit of 6.5 is half of the 13-point button, measured from its snapped
            // centre.
            EXPECT_TRUE(start->containsPoint(modelAtViewOffset(t, s, 6.49, 0), doc.context.get(), &t));
            EXPECT_FALSE(start->containsPoint(modelAtViewOffset(t, s, 0, 6.5), doc.context.get(), &t));
        }
    }
    const BezierDocument doc({contour({pt(0, 0), pt(50, 0, 1)})});
    const auto start = std::dynamic_pointer_cast<const KesGizmo_BezierStartExtending>(doc.handles().front());
    const KesTestTransformer t(1);
    const ca::LayerRef layer = drawnLayer(*start, doc.context, t);
    ASSERT_TRUE(layer && layer->sublayerCount() == 2);
    EXPECT_EQ(layer->sublayers()[0]->bounds(), cg::Rect(0, 0, 13, 13));
    EXPECT_EQ(layer->sublayers()[0]->zPosition(), 475);
    EXPECT_EQ(std::dynamic_pointer_cast<ca::ShapeLayer>(layer->sublayers()[1])->lineDashPattern(), (std::vector<double>{1, 3}));
    EXPECT_FALSE(drawnLayer(*start->hidden(), doc.context, t));
}

TEST(KesGizmo_BezierFinishExtending, ReplacesTheButtonWhileExtending)
{
    // The last argument puts the path in its extending state, which brings the finish handle to
    // the front of the list.
    const BezierDocument doc({contour({pt(0, 0), pt(50, 0, 1)})}, true, true);
    const auto handles = doc.handles();
    const auto finish = std::dynamic_pointer_cast<const KesGizmo_BezierFinishExtending>(handles.front());
    ASSERT_TRUE(finish);
    // The start button is made directly here, for point 1 of contour 0. While the path is being
    // extended it neither draws nor hits, even at its exact centre.
    const auto start = KesGizmo_BezierStartExtending::gizmoWithPathNavigator(doc.path, 0, 1);
    const KesTestTransformer t(2);
    EXPECT_FALSE(drawnLayer(*start, doc.context, t));
    EXPECT_FALSE(start->containsPoint(modelAtViewOffset(t, start->positionInViewSpaceInContext(doc.context.get(), &t), 0, 0), doc.context.get(), &t));
    const KesPoint2D e = finish->positionInViewSpaceInContext(doc.context.get(), &t);
    EXPECT_TRUE(finish->containsPoint(modelAtViewOffset(t, e, 7.49, 0), doc.context.get(), &t));
    EXPECT_FALSE(finish->containsPoint(modelAtViewOffset(t, e, 0, 7.5), doc.context.get(), &t));
    const ca::LayerRef layer = drawnLayer(*finish, doc.context, t);
    EXPECT_EQ(layer->bounds(), cg::Rect(0, 0, 15, 15));
    EXPECT_EQ(layer->zPosition(), 800);

    // The outline is for show: it draws a path but is not hit even at (100, 100), where the path's
    // first point lies.
    const auto outline = KesGizmo_BezierOutline::gizmoWithLayerNavigator(doc.layer);
    EXPECT_FALSE(outline->containsPoint({100, 100, 0}, doc.context.get(), &t));
    const auto shape = std::dynamic_pointer_cast<ca::ShapeLayer>(drawnLayer(*outline, doc.context, t));
    ASSERT_TRUE(shape && shape->path());
    EXPECT_EQ(shape->zPosition(), 400);
}
