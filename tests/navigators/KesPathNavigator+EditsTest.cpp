/*
 * Checks the edits of a path navigator: deleting, cutting, merging, inserting, dragging, rounding,
 * opening and extending. An edit answers a new root, which is the path itself for a free-standing
 * navigator and the model for one inside a model; the navigator it was called on keeps its old
 * path, so several tests call many edits on one navigator independently. To continue from a
 * result, a new navigator is made from it. An edit with nothing to do usually answers the same
 * path object, which the tests check by pointer.
 */
#include "KesPathNavigatorFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kes_path_navigators;

namespace {

// A selection is a set of bits. In the expected values below, 1 is the point itself, 2 its
// entering handle and 4 its exiting handle, so 6 means both handles.
const std::uint64_t C = KesPathPointSelection_Center;

// Points at x = 0, 1, 2, … along the axis, the one at `selected` selected as a point.
KesPathContourPtr row(std::size_t count, bool closed, std::size_t selected = 99)
{
    KesPathPointArray points;
    // The default of 99 lies beyond the longest row used here, so no index matches it and nothing
    // is selected.
    for (std::size_t i = 0; i < count; ++i) points.push_back(pt(double(i), 0, i == selected ? C : 0));
    return contour(points, closed);
}

std::vector<std::vector<double>> shapeOf(const KesPathPtr &path)
{
    // One list of x positions for each contour. The y is dropped, so tests where it matters check
    // it separately.
    std::vector<std::vector<double>> contours;
    for (const KesPathContourPtr &c : path->contours()) contours.push_back(xsOf(c));
    return contours;
}

std::vector<bool> closednessOf(const KesPathPtr &path)
{
    std::vector<bool> closed;
    for (const KesPathContourPtr &c : path->contours()) closed.push_back(c->isClosed());
    return closed;
}

using Shape = std::vector<std::vector<double>>;

} // namespace

TEST(PathEdits, DeletingTheSelectionMovesItToANeighbour)
{
    struct Case {
        const char *what;
        KesPathContourArray contours;
        bool extended;
        Shape shape;
        std::vector<std::uint64_t> selections;
    };
    // Deleting point 1 of 0, 1, 2, 3 selects the point that takes its index, here x = 2; after the
    // last point goes, the new last one is selected. A contour left with a single point is
    // dropped, unless the path is being extended, when that point stays and is selected. Deleting
    // a handle keeps the point and moves the selection from the handle, 4, to the point, 1.
    const Case cases[] = {
        {"an inner point", {row(4, false, 1)}, false, {{0, 2, 3}}, {0, 1, 0}},
        {"the last point", {row(4, false, 3)}, false, {{0, 1, 2}}, {0, 0, 1}},
        {"one of two points", {row(2, false, 0), row(3, false)}, false, {{0, 1, 2}}, {0, 0, 0}},
        {"one of two points while extending", {row(2, false, 0)}, true, {{1}}, {1}},
        {"a selected exiting handle", {contour({hp(0, 0, {0, 0}, {3, 3}, 4), pt(1, 0)})}, false, {{0, 1}}, {1, 0}},
    };
    for (const Case &c : cases) {
        const KesPathPtr result = asPath(freeNavigator(c.contours, c.extended, c.extended)->deleteSelection());
        EXPECT_EQ(shapeOf(result), c.shape) << c.what;
        EXPECT_EQ(selectionsOf(result), c.selections) << c.what;
    }
    // Entry 4 of the table is the handle case, so rows added before it would change what is
    // checked here.
    const KesPathPtr zeroed = asPath(freeNavigator(cases[4].contours)->deleteSelection());
    EXPECT_TRUE(kesNear(zeroed->contours()[0]->points()[0]->exitingHandle(), {0, 0}));
    // Nothing selected: the path replaces itself.
    const KesPathNavigatorPtr unselected = freeNavigator({row(3, false)});
    EXPECT_EQ(unselected->deleteSelection(), unselected->path());
    // A bezier whose last point goes leaves its parent layer.
    const KesModelPtr m = nestedModel(pathOf({row(2, false, 0)}));
    // One of the two points is deleted, the rest of the contour is dropped with it, and the path
    // has no points left. In a model this removes the layer itself, so the lookup finds nothing.
    EXPECT_FALSE(layerNamed(modelOf(pathNavigatorTo(m)->deleteSelection()), "Shape"));
}

TEST(PathEdits, DeletingPointsHandlesAndContours)
{
    const KesPathNavigatorPtr navigator = freeNavigator({contour({pt(0, 0), hp(1, 0, {-1, 1}, {1, 1}, 6), pt(2, 0)}), row(2, false)});
    // The arguments are the point's index, the parts to delete and the contour's index.
    EXPECT_EQ(shapeOf(asPath(navigator->deletePathPointAtIndex(1, C, 0))), (Shape{{0, 2}, {0, 1}}));
    // Here a two-point contour becomes empty but keeps its place in the list, whereas deleting the
    // selection drops such a contour.
    EXPECT_EQ(shapeOf(asPath(navigator->deletePathPointAtIndex(0, C, 1))), (Shape{{0, 1, 2}, {}}));
    const KesPathPointPtr entering = asPath(navigator->deletePathPointAtIndex(1, KesPathPointSelection_Entering, 0))->contours()[0]->points()[1];
    EXPECT_TRUE(kesNear(entering->enteringHandle(), {0, 0}));
    EXPECT_TRUE(kesNear(entering->exitingHandle(), {1, 1}));
    // Taking the entering handle, 2, out of the selection 6 leaves 4. When both handles go, as in
    // the next case, no part would remain selected, and the point itself is selected instead.
    EXPECT_EQ(entering->selection(), 4u);
    const KesPathPointPtr both = asPath(navigator->deletePathPointAtIndex(1, 6, 0))->contours()[0]->points()[1];
    EXPECT_EQ(both->selection(), 1u);

    EXPECT_EQ(shapeOf(asPath(navigator->deleteContourAtIndex(0))), (Shape{{0, 1}}));
    // The contours have the indexes 0 and 1, so 2 is out of range; the path comes back unchanged,
    // without a failure.
    EXPECT_EQ(navigator->deleteContourAtIndex(2), navigator->path());
    EXPECT_EQ(shapeOf(asPath(navigator->deleteContoursAtIndexes({1}))), (Shape{{0, 1, 2}}));
    // Free-standing, a path without points has no layer to delete: nothing comes back.
    EXPECT_FALSE(navigator->deleteContoursAtIndexes({0, 1}));
}

TEST(PathEdits, RemovingASegmentOpensOrSplitsTheContour)
{
    struct Case {
        const char *what;
        KesPathContourPtr contour;
        std::size_t segment;
        Shape shape;
    };
    // Segment i starts at point i, and the last segment of a closed contour leads back to point 0.
    // Removing segment 1 of the closed contour opens it between points 1 and 2, so it now starts
    // at 2 and runs on through 3 and 0 to 1. An open contour is split instead, and a piece of only
    // one point is dropped: without segment 0, point 0 is gone as well.
    const Case cases[] = {
        {"segment 1 of closed A B C D", row(4, true), 1, {{2, 3, 0, 1}}},
        {"the closing segment of closed A B C D", row(4, true), 3, {{0, 1, 2, 3}}},
        {"segment 1 of open A B C D E", row(5, false), 1, {{0, 1}, {2, 3, 4}}},
        {"the first segment of an open contour", row(4, false), 0, {{1, 2, 3}}},
        {"the last segment of an open contour", row(4, false), 2, {{0, 1, 2}}},
        {"the segment of a two-point contour", row(2, false), 0, {}},
    };
    for (const Case &c : cases) {
        // The contours before and after show that the pieces go where the old contour was and that
        // its neighbours stay untouched.
        const KesPathPtr result = asPath(freeNavigator({row(2, false), c.contour, row(3, true)})->removeSegmentAtIndex(c.segment, 1));
        Shape expected{{0, 1}};
        expected.insert(expected.end(), c.shape.begin(), c.shape.end());
        expected.push_back({0, 1, 2});
        EXPECT_EQ(shapeOf(result), expected) << c.what;
        // Skips the two neighbours, the last of which is closed on purpose. In the last case only
        // they remain, and the loop does not run.
        for (std::size_t i = 1; i + 1 < result->contours().size(); ++i) EXPECT_FALSE(result->contours()[i]->isClosed()) << c.what;
    }
}

TEST(PathEdits, InsertingAPointKeepsTheShapeAndSelectsIt)
{
    const KesPathNavigatorPtr navigator = freeNavigator({contour({pt(0, 0, C), pt(10, 0), pt(10, 10)})});
    EXPECT_TRUE(kesNear(navigator->positionOfInsertionAtIndex(0, 0, 0.5), {5, 0}));
    // Segment 2 leads from the last point back to the first, and it can be asked for although this
    // contour is not closed.
    const KesCurve segment = navigator->segmentInContour(0, 2);
    EXPECT_TRUE(kesNear(segment.startPoint, {10, 10}) && kesNear(segment.endPoint, {0, 0}));
    // Segment 1 runs from (10, 0) to (10, 10), so its middle is (10, 5). The new point gets index
    // 2 and takes the selection over from point 0.
    const KesPathPtr inserted = asPath(navigator->insertPointAtIndex(1, 0, 0.5));
    EXPECT_EQ(shapeOf(inserted), (Shape{{0, 10, 10, 10}}));
    EXPECT_EQ(selectionsOf(inserted), (std::vector<std::uint64_t>{0, 0, 1, 0}));
    EXPECT_EQ(inserted->contours()[0]->points()[2]->position().y, 5);
}

TEST(PathEdits, DraggingASegmentPassesItThroughThePointer)
{
    // A straight segment moves with the pointer's offset from its point at t.
    const KesPathNavigatorPtr straight = freeNavigator({contour({pt(0, 0), pt(10, 0), pt(20, 20)})});
    // The point at t = 0.5 is (5, 0) and the pointer is at (5, 4), so both ends of the segment
    // move by (0, 4). The third point belongs to no moved end and remains the same object.
    const KesPathPtr moved = asPath(straight->editSegmentInContour(0, 0, 0.5, {5, 4}));
    EXPECT_TRUE(kesNear(moved->contours()[0]->points()[0]->position(), {0, 4}));
    EXPECT_TRUE(kesNear(moved->contours()[0]->points()[1]->position(), {10, 4}));
    EXPECT_EQ(moved->contours()[0]->points()[2], straight->path()->contours()[0]->points()[2]);

    // A curve at t = 0.5: both control points move by (M − Q) × 4/3, and the curve passes M.
    const KesPathPointPtr p0 = hp(0, 0, {-2, -6}, {2, 6}), p3 = hp(12, 0, {-3, 6}, {0, 0});
    const KesPathNavigatorPtr curved = freeNavigator({contour({p0, p3})});
    const KesPoint2D q = curved->positionOfInsertionAtIndex(0, 0, 0.5);
    const KesPoint2D target{q.x + 3, q.y - 1.5};
    const KesPathNavigatorPtr resultNavigator = KesPathNavigatorOfPath(asPath(curved->editSegmentInContour(0, 0, 0.5, target)));
    const KesPathNavigator &result = *resultNavigator;
    const KesCurve before = curved->segmentInContour(0, 0), after = result.segmentInContour(0, 0);
    // At t = 0.5 each inner control point has the weight 3/8, together 3/4, so moving both by d
    // moves the curve by 3/4 of d. To move it by (3, -1.5), d has to be (4, -2).
    const KesVector2D expected{3 * 4.0 / 3, -1.5 * 4.0 / 3};
    EXPECT_TRUE(kesNear(KesVector2DFromPoints(after.controlPoint1, before.controlPoint1), expected, 1e-9));
    EXPECT_TRUE(kesNear(KesVector2DFromPoints(after.controlPoint2, before.controlPoint2), expected, 1e-9));
    EXPECT_TRUE(kesNear(result.positionOfInsertionAtIndex(0, 0, 0.5), target, 1e-9));
    // The entering handle of P0 kept its opposite relation to the moved exiting handle.
    const KesPathPointPtr newP0 = result.path()->contours()[0]->points()[0];
    EXPECT_TRUE(newP0->areHandlesOpposite());

    // At the ends a curve's weights vanish, and beyond them the reshaped curve
    // would pass the target off the segment that is drawn: the path replaces
    // itself, whatever the target.
    for (const double t : {0.0, 1.0, 1e-5, 1 - 1e-5, -0.5, 1.5, 2.0, std::nan("")}) {
        // Both control points together weigh 3t(1 - t). At t = 1e-5 that is about 3e-5, so an
        // offset of 3 would push the handles about 100000 away, and at 0 or 1 it would divide by
        // zero. NaN is in the list because it compares false with everything, so a test that only
        // asks whether t is too small or too large would let it through.
        EXPECT_EQ(curved->editSegmentInContour(0, 0, t, target), curved->path()) << t;
        const KesModelPtr m = nestedModel(curved->path());
        const KesModelPtr after = modelOf(pathNavigatorTo(m)->editSegmentInContour(0, 0, t, target));
        EXPECT_EQ(pathOfLayer(layerNamed(after, "Shape")), curved->path()) << t;
    }
}

TEST(PathEdits, MovingTheSelectionByPartsAndSettingAPoint)
{
    // The four points are selected as a point, by both handles, by the exiting handle only, and
    // not at all, so one move shows how each part behaves.
    const KesPathNavigatorPtr navigator = freeNavigator(
        {contour({hp(0, 0, {-1, 0}, {1, 0}, C), hp(10, 0, {-1, 0}, {1, 0}, 6), hp(20, 0, {-1, 0}, {1, 0}, 4), hp(30, 0, {-1, 0}, {1, 0})})});
    const KesPathPointArray points = asPath(navigator->moveSelectionByOffset({0, 5}, KesSymmetryIntent_Break))->contours()[0]->points();
    EXPECT_TRUE(kesNear(points[0]->position(), {0, 5}));
    // Handles are offsets from their point: when the point moves, they go along with it and their
    // values stay the same.
    EXPECT_TRUE(kesNear(points[0]->exitingHandle(), {1, 0}));
    EXPECT_TRUE(kesNear(points[1]->position(), {10, 0}));
    EXPECT_TRUE(kesNear(points[1]->enteringHandle(), {-1, 5}));
    EXPECT_TRUE(kesNear(points[1]->exitingHandle(), {1, 5}));
    EXPECT_TRUE(kesNear(points[2]->exitingHandle(), {1, 5}));
    // With the breaking intent the opposite handle does not follow, so the entering handle stays
    // where it was.
    EXPECT_TRUE(kesNear(points[2]->enteringHandle(), {-1, 0}));
    EXPECT_EQ(points[3], navigator->path()->contours()[0]->points()[3]);

    // This starts again from the original navigator, so the move above is not part of the result.
    // The point's index comes before the contour's.
    const KesPathPointPtr set = asPath(navigator->setPathPointAtIndex(3, 0, {7, 7}, {1, 2}, {3, 4}))->contours()[0]->points()[3];
    EXPECT_TRUE(kesNear(set->position(), {7, 7}) && kesNear(set->enteringHandle(), {1, 2}) && kesNear(set->exitingHandle(), {3, 4}));
}

TEST(PathEdits, RoundingAndSharpeningPoints)
{
    struct Case {
        const char *what;
        KesPathPointArray points;
        std::size_t index;
        KesVector2D entering, exiting;
    };
    // Handles lie along the line between the neighbours. With neighbours 80 apart they are 20
    // long, but with neighbours 8 apart they are 10 and not 2, so they do not shrink in
    // proportion. A lone point has no neighbours to give a direction and gets vertical handles. An
    // existing handle is mirrored to the other side, and if there are two, the entering one is
    // kept and the exiting one is overwritten.
    const Case cases[] = {
        {"neighbours at (0, 0) and (8, 0)", {pt(0, 0), pt(4, 0), pt(8, 0)}, 1, {-10, 0}, {10, 0}},
        {"neighbours at (0, 0) and (80, 0)", {pt(0, 0), pt(40, 0), pt(80, 0)}, 1, {-20, 0}, {20, 0}},
        {"a lone sharp point", {pt(5, 5)}, 0, {0, 10}, {0, -10}},
        {"an exiting handle only", {hp(0, 0, {0, 0}, {3, 4}), pt(9, 9)}, 0, {-3, -4}, {3, 4}},
        {"an entering handle wins", {hp(0, 0, {1, 2}, {7, 7}), pt(9, 9)}, 0, {1, 2}, {-1, -2}},
    };
    for (const Case &c : cases) {
        const KesPathNavigatorPtr navigator = freeNavigator({contour(c.points)});
        const KesPathPointPtr rounded = navigator->roundedPoint(navigator->path()->contours()[0]->points()[c.index]);
        EXPECT_TRUE(kesNear(rounded->enteringHandle(), c.entering)) << c.what << ": " << rounded->enteringHandle().x << "," << rounded->enteringHandle().y;
        EXPECT_TRUE(kesNear(rounded->exitingHandle(), c.exiting)) << c.what;
    }

    const KesPathNavigatorPtr navigator = freeNavigator({contour({pt(0, 0), pt(4, 0, C), hp(8, 0, {1, 1}, {2, 2})})});
    const KesPathPointPtr round = asPath(navigator->makeSelectedPointsRound())->contours()[0]->points()[1];
    EXPECT_TRUE(kesNear(round->exitingHandle(), {10, 0}));
    const KesPathNavigatorPtr roundNavigator = KesPathNavigatorOfPath(asPath(navigator->makeSelectedPointsRound()));
    EXPECT_TRUE(roundNavigator->areSelectedPointsRound());
    EXPECT_TRUE(KesPathNavigatorOfPath(asPath(roundNavigator->makeSelectedPointsSharp()))->areSelectedPointsSharp());
    // Toggling sharpens opposite handles and rounds the rest.
    const KesPathPointPtr opposite = roundNavigator->path()->contours()[0]->points()[1];
    EXPECT_TRUE(kesNear(asPath(roundNavigator->togglePoint(opposite))->contours()[0]->points()[1]->exitingHandle(), {0, 0}));
    const KesPathPointPtr last = navigator->path()->contours()[0]->points()[2];
    // The handles (1, 1) and (2, 2) point the same way and are not opposite, so toggling rounds
    // the point: the entering handle is kept and the exiting one becomes (-1, -1). The point is
    // not selected, since toggling works on the point it is given.
    EXPECT_TRUE(kesNear(asPath(navigator->togglePoint(last))->contours()[0]->points()[2]->exitingHandle(), {-1, -1}));
}

TEST(PathEdits, MergingSelectedPoints)
{
    // Both ends of one open contour: a closed contour of three points.
    const KesPathPtr closed = asPath(freeNavigator({contour({pt(0, 0, C), pt(10, 0), pt(10, 10), pt(0, 10, C)})})->mergeSelectedPoints());
    // The merged point lies halfway between the two ends: (0, 0) and (0, 10) give (0, 5). It takes
    // the first place, and the four points become three.
    ASSERT_EQ(closed->contours().size(), 1u);
    EXPECT_TRUE(closed->contours()[0]->isClosed());
    EXPECT_EQ(closed->contours()[0]->points().size(), 3u);
    EXPECT_TRUE(closed->contours()[0]->points()[0]->position().x == 0 && closed->contours()[0]->points()[0]->position().y == 5);

    // The end of one contour and the start of another: one contour through the merged point.
    const KesPathPtr joined = asPath(freeNavigator({contour({pt(0, 0), hp(10, 0, {-1, 0}, {0, 0}, C)}),
                                                     contour({hp(20, 0, {0, 0}, {1, 0}, C), pt(30, 0)})})
                                         ->mergeSelectedPoints());
    ASSERT_EQ(joined->contours().size(), 1u);
    EXPECT_EQ(xsOf(joined->contours()[0]), (std::vector<double>{0, 15, 30}));
    // The merged point arrives with the entering handle of the first contour's end and leaves with
    // the exiting handle of the second one's start, so the curves on both sides keep their
    // handles.
    const KesPathPointPtr merged = joined->contours()[0]->points()[1];
    EXPECT_TRUE(kesNear(merged->enteringHandle(), {-1, 0}));
    EXPECT_TRUE(kesNear(merged->exitingHandle(), {1, 0}));
    EXPECT_EQ(merged->selection(), 1u);

    // A run inside a contour becomes one point in its place.
    const KesPathPtr run = asPath(freeNavigator({contour({pt(0, 0), pt(10, 0, C), pt(20, 0, C), pt(30, 0)})})->mergeSelectedPoints());
    EXPECT_EQ(shapeOf(run), (Shape{{0, 15, 30}}));
    const KesPathNavigatorPtr one = freeNavigator({contour({pt(0, 0), pt(10, 0, C)})});
    // A single selected point has nothing to merge with, and the path replaces itself.
    EXPECT_EQ(one->mergeSelectedPoints(), one->path());
}

TEST(PathEdits, OpeningAtTheSelectedPoint)
{
    const KesPathPtr removedClosed = asPath(freeNavigator({row(2, false), row(4, true, 1)})->removeSelectedPointAndOpenPath());
    // The opened contour starts at the point after the removed one: without point 1 it runs 2, 3,
    // 0. When the last point is removed, as in the next case, the start wraps round to point 0.
    EXPECT_EQ(shapeOf(removedClosed), (Shape{{0, 1}, {2, 3, 0}}));
    EXPECT_EQ(closednessOf(removedClosed), (std::vector<bool>{false, false}));
    EXPECT_EQ(shapeOf(asPath(freeNavigator({row(4, true, 3)})->removeSelectedPointAndOpenPath())), (Shape{{0, 1, 2}}));
    const KesPathPtr removedOpen = asPath(freeNavigator({row(5, false, 2), row(2, false)})->removeSelectedPointAndOpenPath());
    // The first piece keeps the contour's place, but the second goes to the end of the list,
    // behind the unrelated contour. Removing a segment, in contrast, puts both pieces side by
    // side.
    EXPECT_EQ(shapeOf(removedOpen), (Shape{{0, 1}, {0, 1}, {3, 4}}));
    const KesPathNavigatorPtr refused = freeNavigator({row(5, false, 1)});
    // Removing point 1 would leave point 0 as a piece of its own, so the edit is refused. Cutting
    // the selection does allow such a piece.
    EXPECT_EQ(refused->removeSelectedPointAndOpenPath(), refused->path());

    // A closed contour of four: one open contour of five whose ends lie together, the copy with radius 0.
    const KesPathContourPtr rounded =
        contour({pt(0, 0), KesPathPoint::pointWithPosition({1, 0}, {0, 0}, {0, 0}, 3.0, C), pt(2, 0), pt(3, 0)}, true);
    const KesPathPtr duplicatedClosed = asPath(freeNavigator({rounded})->duplicateSelectedPointAndOpenPath());
    // The contour starts at the selected point, goes once round and ends at the copy, so x = 1
    // stands at both ends.
    EXPECT_EQ(shapeOf(duplicatedClosed), (Shape{{1, 2, 3, 0, 1}}));
    EXPECT_FALSE(duplicatedClosed->contours()[0]->isClosed());
    EXPECT_EQ(duplicatedClosed->contours()[0]->points().front()->radius(), 3.0);
    EXPECT_EQ(duplicatedClosed->contours()[0]->points().back()->radius(), 0.0);
    EXPECT_EQ(duplicatedClosed->numberOfSelectedPoints(), 0u);
}

TEST(PathEdits, DuplicatingInAnOpenContourMakesTwoEndsOfTheirOwn)
{
    const KesPathContourPtr open = contour({pt(0, 0), pt(1, 0), KesPathPoint::pointWithPosition({2, 0}, {0, 0}, {0, 0}, 3.0, C), pt(3, 0)});
    const KesPathPtr split = asPath(freeNavigator({open})->duplicateSelectedPointAndOpenPath());
    ASSERT_EQ(shapeOf(split), (Shape{{0, 1, 2}, {2, 3}}));
    const KesPathPointPtr end = split->contours()[0]->points().back();
    const KesPathPointPtr start = split->contours()[1]->points().front();
    // The two ends must be separate objects, because the selection below is made by passing a
    // point object: a shared one would stand for both ends. Unlike in the closed case, both keep
    // the radius 3.
    EXPECT_NE(end, start);
    EXPECT_EQ(end->radius(), 3.0);
    EXPECT_EQ(start->radius(), 3.0);
    EXPECT_EQ(split->numberOfSelectedPoints(), 0u);

    // Selecting and moving one end leaves the other where it was.
    const KesPathNavigatorPtr navigator = KesPathNavigatorOfPath(split);
    const KesPathPtr selected = asPath(navigator->updateSelectionUsingPoint(start, KesPathPointType_Center, false));
    EXPECT_EQ(selected->numberOfSelectedPoints(), 1u);
    const KesPathPtr moved = asPath(KesPathNavigatorOfPath(selected)->moveSelectionByOffset({0, 5}, KesSymmetryIntent_Keep));
    EXPECT_TRUE(kesNear(moved->contours()[0]->points().back()->position(), {2, 0}));
    EXPECT_TRUE(kesNear(moved->contours()[1]->points().front()->position(), {2, 5}));
}

TEST(PathEdits, AddingAndExtendingContours)
{
    const KesPathNavigatorPtr navigator = freeNavigator({contour({pt(0, 0, C), hp(10, 0, {-2, 0}, {5, 5})})}, true);
    const KesPathPtr added = asPath(navigator->addContourAtPosition({50, 50}, {3, 0}));
    EXPECT_TRUE(added->isBeingExtended());
    ASSERT_EQ(added->contours().size(), 2u);
    // The new contour's point takes over the selection, so point 0 of the first contour is no
    // longer selected.
    EXPECT_EQ(selectionsOf(added), (std::vector<std::uint64_t>{0, 0, 1}));
    // The vector passed in is (3, 0), and the entering handle is its mirror image.
    EXPECT_TRUE(kesNear(added->contours()[1]->points()[0]->enteringHandle(), {-3, 0}));
    // Both start at 9, which is no valid index here, so that a write can be seen. The contour
    // index is set to 0 although the answer is false, so the outputs mean something only when the
    // call answers true.
    std::size_t c = 9, p = 9;
    EXPECT_TRUE(KesPathNavigatorOfPath(added)->getPathExtensionContourIndex(&c, &p) == false);
    EXPECT_EQ(c, 0u);

    const KesPathPointPtr last = navigator->path()->contours()[0]->points()[1];
    const KesPathPtr extending = asPath(navigator->startExtendingFromPoint(last));
    EXPECT_TRUE(extending->isBeingExtended());
    EXPECT_EQ(selectionsOf(extending), (std::vector<std::uint64_t>{0, 1}));
    // The old exiting handle (5, 5) is replaced by the mirror of the entering handle (-2, 0), so
    // that the contour continues smoothly from its end.
    EXPECT_TRUE(kesNear(extending->contours()[0]->points()[1]->exitingHandle(), {2, 0}));
    EXPECT_TRUE(KesPathNavigatorOfPath(extending)->getPathExtensionContourIndex(&c, &p));
    EXPECT_EQ(c, 0u);
    EXPECT_EQ(p, 1u);
    EXPECT_FALSE(asPath(KesPathNavigatorOfPath(extending)->finishExtending())->isBeingExtended());
    // This builds on the path that is still being extended. Finishing the extension above answered
    // a separate path and left this one as it was.
    const KesPathPtr appended = asPath(KesPathNavigatorOfPath(extending)->appendPoint({20, 0}, {0, 0}));
    EXPECT_EQ(appended->contours()[0]->points().size(), 3u);
    // Only an end of an open contour can be extended: a closed contour has no end, and in the next
    // case point 1 of three lies in the middle.
    EXPECT_FALSE(freeNavigator({row(3, true, 0)})->getPathExtensionContourIndex(&c, &p));
    EXPECT_FALSE(freeNavigator({row(3, false, 1)})->getPathExtensionContourIndex(&c, &p));
}

TEST(PathEdits, CuttingAndImportingPoints)
{
    const KesPathNavigatorPtr navigator = freeNavigator({row(4, false, 1)});
    // Cutting leaves a gap where deleting would join the neighbours to 0, 2, 3. The single point 0
    // stays as a contour of its own.
    EXPECT_EQ(shapeOf(asPath(navigator->cutSelection())), (Shape{{0}, {2, 3}}));

    const KesPathNavigatorPtr source = freeNavigator({contour({pt(5, 0, C), pt(6, 0, C), pt(7, 0)})});
    const KesPathPtr imported = asPath(navigator->importSelectedPathPointsFromPathNavigator(*source));
    EXPECT_EQ(shapeOf(imported), (Shape{{0, 1, 2, 3}, {5, 6}}));
    // Only the selected points of the source are taken, as one new contour at the end. They become
    // the selection, and the target's own selected point loses it.
    EXPECT_EQ(selectionsOf(imported), (std::vector<std::uint64_t>{0, 0, 0, 0, 1, 1}));
    const KesPathPtr nothing = asPath(navigator->importSelectedPathPointsFromPathNavigator(*freeNavigator({row(2, false)})));
    EXPECT_EQ(shapeOf(nothing), (Shape{{0, 1, 2, 3}}));
    // With nothing selected in the source no contour is added, but the target's selection is
    // cleared all the same.
    EXPECT_EQ(nothing->numberOfSelectedPoints(), 0u);
}
