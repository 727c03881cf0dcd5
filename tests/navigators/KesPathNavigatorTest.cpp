/*
 * Checks what a path navigator answers about its path and what it returns when the path is edited,
 * selected or replaced. Navigators come in two forms here: nested ones, reached through a model
 * with layers, whose edits answer a whole new model, and free ones, whose edits answer just a
 * path. Edits leave the navigator on its old path, so tests look at the returned root or find the
 * path there again. Expected selections are written as lists of bit masks, one per point across
 * the contours in order.
 */
#include "KesPathNavigatorFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kes_path_navigators;

namespace {

// Selections are bit masks, and many tests write them as plain numbers: 1 is this centre bit, 2
// the entering handle and 4 the exiting handle. So 5 is a point selected together with its exiting
// handle.
const std::uint64_t C = KesPathPointSelection_Center;

// With the default of 0 no corner is selected, which the check for null bounds further down
// depends on.
KesPathPtr square(std::uint64_t firstSelection = 0)
{
    return pathOf({contour({pt(0, 0, firstSelection), pt(10, 0), pt(10, 10), pt(0, 10)}, true)});
}

// Finds the layer by name in the given root, because an edit answers a new model and the older one
// keeps its old path.
KesPathPtr shapePath(const KesObjectPtr &root) { return pathOfLayer(layerNamed(modelOf(root), "Shape")); }

} // namespace

TEST(PathNavigator, IsMadeForBezierLayersOnlyAndDescribesItsContours)
{
    const KesModelPtr m = nestedModel(square());
    const KesPathNavigatorPtr navigator = pathNavigatorTo(m);
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->path(), pathOfLayer(layerNamed(m, "Shape")));
    EXPECT_EQ(navigator->layerNavigator()->layer()->name(), QStringLiteral("Shape"));
    EXPECT_EQ(navigator->magnetParent(), navigator->layerNavigator());
    // "Other" is no bezier layer, so neither kind of path navigator can be made for it.
    EXPECT_FALSE(navigatorTo(m, "Home", "Other")->navigatorToPath());
    EXPECT_FALSE(navigatorTo(m, "Home", "Other")->magnetNavigatorToPath());
    EXPECT_TRUE(navigatorTo(m, "Home", "Shape")->magnetNavigatorToPath());
    EXPECT_TRUE(navigator->description().startsWith(navigator->layerNavigator()->description()));
    EXPECT_TRUE(navigator->description().endsWith(QStringLiteral(" >> PATH (1 contour)")));

    struct Case {
        std::size_t contours;
        const char *text;
    };
    // The plural starts above one, so zero contours also read "0 contour". A free navigator has no
    // layer description in front, hence the comparison of the whole text.
    for (const Case &c : {Case{0, " >> PATH (0 contour)"}, Case{1, " >> PATH (1 contour)"}, Case{3, " >> PATH (3 contours)"}}) {
        KesPathContourArray contours;
        for (std::size_t i = 0; i < c.contours; ++i) contours.push_back(contour({pt(0, 0), pt(1, 1)}));
        EXPECT_EQ(freeNavigator(contours)->description(), QString::fromUtf8(c.text));
    }
    // A rectangle layer in place of a path has to fail the class check, and the failure text must
    // name the condition.
    EXPECT_NE(failureOf([&] { KesPathNavigator::navigatorWithPath(rect("R"), nullptr); }).find("[path isKindOfClass: [KesPath class]]"),
              std::string::npos);
}

TEST(PathNavigator, ReplacingCarriesThePathUpOrDeletesTheLayer)
{
    const KesModelPtr m = nestedModel(square());
    const KesPathNavigatorPtr navigator = pathNavigatorTo(m);
    const KesPathPtr moved = navigator->path()->movingByOffset({5, 0});
    const KesModelPtr replaced = modelOf(navigator->replaceWith(moved));
    EXPECT_EQ(shapePath(replaced), moved);
    // Re-found in the newer model, the navigator names the new path; the free-standing form answers paths.
    const auto again = std::dynamic_pointer_cast<const KesPathNavigator>(navigator->equivalentNavigatorWithNewRootObject(replaced));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path(), moved);
    EXPECT_EQ(std::dynamic_pointer_cast<const KesPathNavigator>(navigator->equivalentNavigatorWithNewRootObject(KesObjectPtr(replaced)))->path(), moved);
    EXPECT_EQ(freeNavigator({})->replaceWith(moved), moved);
    // Without a parent the navigator still holds the same path, but it no longer belongs to a
    // layer.
    const KesNavigatorPtr detached = navigator->equivalentNavigatorWithNewParent(nullptr);
    EXPECT_FALSE(detached->parent());
    EXPECT_EQ(detached->navigatedObject(), navigator->path());
    // Asking for the parent it already has gives back the navigator itself, not a copy.
    EXPECT_EQ(navigator->equivalentNavigatorWithNewParent(navigator->parent()), navigator);
    EXPECT_NE(failureOf([&] { navigator->equivalentNavigatorWithNewParent(navigatorTo(m, "Home", "Other")); })
                  .find("KesPathNavigator's newParent is not a layer with KesGeometryBezier"),
              std::string::npos);

    // A path without points takes its layer away; its sibling and parents stay.
    const KesModelPtr emptied = modelOf(navigator->replaceWith(KesPath::pathWithContours({})));
    EXPECT_FALSE(layerNamed(emptied, "Shape"));
    ASSERT_TRUE(layerNamed(emptied, "Inner"));
    EXPECT_EQ(layerNamed(emptied, "Inner")->sublayers().size(), 1u);
    // The emptied model has no "Shape" layer any more, so there is nothing for the navigator to
    // point to and the answer is null.
    EXPECT_FALSE(navigator->equivalentNavigatorWithNewRootObject(emptied));
    EXPECT_FALSE(freeNavigator({})->replaceWith(KesPath::pathWithContours({})));
}

TEST(PathNavigator, EditingTwoGroupsDeepMarksThePathAndStoppingEndsItAtTheBezier)
{
    const KesModelPtr m = nestedModel(square());
    const KesModelPtr edited = modelOf(pathNavigatorTo(m)->edit());
    EXPECT_TRUE(shapePath(edited)->isEdited());
    // Editing has to mark the whole chain: Outer selects and edits Inner, Inner selects and edits
    // Shape, and the model edits the scene. If one level were missed, the path would be marked as
    // edited inside a group that is not.
    const KesLayerPtr outer = layerNamed(edited, "Outer");
    const KesLayerPtr inner = layerNamed(edited, "Inner");
    ASSERT_EQ(outer->selectedSublayers().size(), 1u);
    EXPECT_EQ(outer->selectedSublayers()[0], inner);
    EXPECT_EQ(outer->editedSublayer(), inner);
    ASSERT_EQ(inner->selectedSublayers().size(), 1u);
    EXPECT_EQ(inner->selectedSublayers()[0]->name(), QStringLiteral("Shape"));
    EXPECT_EQ(inner->editedSublayer()->name(), QStringLiteral("Shape"));
    EXPECT_EQ(edited->editedScene()->name(), QStringLiteral("Home"));
    EXPECT_TRUE(edited->selectedEvents().empty());
    EXPECT_FALSE(edited->editedEvent());

    // Only the innermost level is undone. Shape stays selected in Inner but is no longer edited
    // there, while Outer goes on editing Inner.
    const KesModelPtr stopped = modelOf(pathNavigatorTo(edited)->stopEditing());
    EXPECT_FALSE(shapePath(stopped)->isEdited());
    const KesLayerPtr innerAfter = layerNamed(stopped, "Inner");
    ASSERT_EQ(innerAfter->selectedSublayers().size(), 1u);
    EXPECT_EQ(innerAfter->selectedSublayers()[0]->name(), QStringLiteral("Shape"));
    EXPECT_FALSE(innerAfter->editedSublayer());
    EXPECT_EQ(layerNamed(stopped, "Outer")->editedSublayer(), innerAfter);

    // Stopping drops contours of fewer than two points; with none left the layer goes.
    const KesModelPtr lone = modelOf(pathNavigatorTo(nestedModel(pathOf({contour({pt(1, 1)})}, true, true)))->stopEditing());
    EXPECT_FALSE(layerNamed(lone, "Shape"));
}

TEST(PathNavigatorSelection, SelectingPointsPartsContoursAndRectangles)
{
    const KesPathPointPtr a = pt(0, 0, C), b = hp(10, 0, {-1, 0}, {1, 0}, 5), c = pt(10, 10);
    const KesPathNavigatorPtr navigator = freeNavigator({contour({a, b, c}), contour({pt(50, 50, C), pt(60, 60)})});
    // With false the new selection replaces the old one in all contours: only the exiting bit of c
    // is left, and the selected point of the second contour is cleared too.
    EXPECT_EQ(selectionsOf(asPath(navigator->updateSelectionUsingPoint(c, KesPathPointType_Exiting, false))),
              (std::vector<std::uint64_t>{0, 0, 4, 0, 0}));
    // With true only the named part is toggled. The mask of b goes from 5 to 4, as its centre bit
    // drops out and its exiting bit stays, and the other points keep theirs.
    EXPECT_EQ(selectionsOf(asPath(navigator->updateSelectionUsingPoint(b, KesPathPointType_Center, true))),
              (std::vector<std::uint64_t>{1, 4, 0, 1, 0}));
    // Points are looked up by identity: a new point at (0, 0) is not a, although it has the same
    // position.
    EXPECT_NE(failureOf([&] { navigator->updateSelectionUsingPoint(pt(0, 0), KesPathPointType_Center, true); })
                  .find("The navigated path does not contain the point."),
              std::string::npos);
    // The result holds centre bits only and covers no other contour, so the 5 of b becomes 0 and
    // both points of contour 1 become 1.
    EXPECT_EQ(selectionsOf(asPath(navigator->selectContour(1))), (std::vector<std::uint64_t>{0, 0, 0, 1, 1}));
    // An index past the last contour is no failure; it clears the selection.
    EXPECT_EQ(selectionsOf(asPath(navigator->selectContour(7))), (std::vector<std::uint64_t>{0, 0, 0, 0, 0}));
    // Selecting all also drops handle bits: b goes from 5 to 1.
    EXPECT_EQ(selectionsOf(asPath(navigator->selectAll())), (std::vector<std::uint64_t>{1, 1, 1, 1, 1}));

    // Rectangles are in scene space: the layer sits at (100, 20); maximum edges lie outside.
    const KesModelPtr m = nestedModel(pathOf({contour({pt(0, 0), pt(10, 0), pt(10, 10)})}), 100, 20);
    KesTestSceneContext context;
    const KesPathNavigatorPtr placed = pathNavigatorTo(m);
    // The points lie at (100, 20), (110, 20) and (110, 30) in the scene. The rectangle ends at x
    // 110 and y 30, edges that do not count, so just the first is inside; half a unit more takes
    // in all three.
    const KesPathPointSet inside = placed->pathPointsInRect(cg::Rect(100, 20, 10, 10), context);
    ASSERT_EQ(inside.count(), 1u);
    EXPECT_EQ(inside.anyObject(), placed->path()->contours()[0]->points()[0]);
    EXPECT_EQ(placed->pathPointsInRect(cg::Rect(100, 20, 10.5, 10.5), context).count(), 3u);
    EXPECT_TRUE(freeNavigator({contour({pt(0, 0), pt(1, 1)})})->pathPointsInRect(cg::Rect(-5, -5, 10, 10), context).isEmpty());
}

TEST(PathNavigatorQueries, SelectedPointsAndHandles)
{
    struct Case {
        std::uint64_t first, second;
        bool singlePoint, singleHandle; // exactly one point with any selection; exactly one lone handle
        double x; // NaN: none
    };
    // The queries count differently. In 1/3 two points have a selection, but only the first has
    // the centre alone, and its x of 0 is answered. In 1/2 the second point adds a lone handle,
    // and then no position is given. In 3/0 one point is selected, but with a handle as well, so
    // there is again no position.
    const Case cases[] = {
        {1, 0, true, false, 0}, {1, 3, false, false, 0}, {1, 2, false, true, NAN}, {1, 1, false, false, NAN},
        {0, 4, true, true, NAN}, {3, 0, true, false, NAN}, {0, 0, false, false, NAN},
    };
    for (const Case &c : cases) {
        const KesPathNavigatorPtr navigator = freeNavigator({contour({pt(0, 0, c.first), pt(5, 0, c.second), pt(9, 9)})});
        SCOPED_TRACE(testing::Message() << c.first << "/" << c.second);
        EXPECT_EQ(navigator->singleSelectedPoint() != nullptr, c.singlePoint);
        EXPECT_EQ(navigator->isSingleHandleSelected(), c.singleHandle);
        const KesPoint2D position = navigator->singleSelectedControlPointPosition();
        // NaN equals nothing, not even itself, so the missing position needs its own check.
        if (std::isnan(c.x)) EXPECT_TRUE(KesPoint2DIsBad(position));
        else EXPECT_EQ(position.x, c.x);
        EXPECT_EQ(navigator->isSingleControlPointSelected(), !std::isnan(c.x));
    }

    // A lone handle can have an opposite one inside an open contour or on a closed one, not at an open end.
    EXPECT_FALSE(freeNavigator({contour({pt(0, 0, 4), pt(5, 0), pt(9, 9)})})->isSelectedAHandleThatCanHaveOppositeHandle());
    EXPECT_TRUE(freeNavigator({contour({pt(0, 0), pt(5, 0, 2), pt(9, 9)})})->isSelectedAHandleThatCanHaveOppositeHandle());
    EXPECT_TRUE(freeNavigator({contour({pt(0, 0, 4), pt(5, 0), pt(9, 9)}, true)})->isSelectedAHandleThatCanHaveOppositeHandle());
    // The mask 5 contains the centre bit; 6 is both handles without it, so no control point is
    // selected.
    EXPECT_TRUE(freeNavigator({contour({pt(0, 0, 5), pt(5, 0)})})->selectionIncludesControlPoint());
    EXPECT_FALSE(freeNavigator({contour({pt(0, 0, 6), pt(5, 0)})})->selectionIncludesControlPoint());

    // The tangents (-3, 1) and (3, -1) point in exactly opposite directions, which makes the point
    // round.
    const KesPathNavigatorPtr round = freeNavigator({contour({hp(0, 0, {-3, 1}, {3, -1}, C), pt(5, 0)})});
    EXPECT_TRUE(round->areSelectedPointsRound());
    EXPECT_FALSE(round->areSelectedPointsSharp());
    // Only the selected first point, which has no tangents, is judged. The bent tangents of the
    // second do not matter.
    const KesPathNavigatorPtr sharp = freeNavigator({contour({pt(0, 0, C), hp(5, 0, {-3, 1}, {3, 1})})});
    EXPECT_FALSE(sharp->areSelectedPointsRound());
    EXPECT_TRUE(sharp->areSelectedPointsSharp());
    // With nothing selected no point speaks against either answer, so both round and sharp are
    // true.
    EXPECT_TRUE(freeNavigator({contour({pt(0, 0), pt(5, 0)})})->areSelectedPointsRound());
    EXPECT_TRUE(freeNavigator({contour({pt(0, 0), pt(5, 0)})})->areSelectedPointsSharp());
}

TEST(PathNavigatorQueries, WhatCanBeMergedRemovedAndDuplicated)
{
    // Builds a row of points with one selected. An index at or past the count selects none, which
    // the call with index 9 uses.
    const auto selectingAt = [](std::size_t count, std::size_t index, bool closed) {
        KesPathPointArray points;
        for (std::size_t i = 0; i < count; ++i) points.push_back(pt(double(i), 0, i == index ? C : 0));
        return freeNavigator({contour(points, closed)});
    };
    // Removing point 2 of an open five leaves 0, 1 and 3, 4, two points on each side, whereas
    // removing point 1 would leave point 0 alone. Duplicating needs only an inner point, and on a
    // closed contour it works anywhere.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(selectingAt(5, i, false)->canRemoveSelectedPointAndOpenPath(), i == 2) << i;
        EXPECT_EQ(selectingAt(5, i, false)->canDuplicateSelectedPointAndOpenPath(), i != 0 && i != 4) << i;
        EXPECT_TRUE(selectingAt(5, i, true)->canDuplicateSelectedPointAndOpenPath()) << i;
    }
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(selectingAt(3, i, true)->canRemoveSelectedPointAndOpenPath());
    // Taking one of two points from a closed contour would leave a single point, so it is refused;
    // with three points two remain.
    EXPECT_FALSE(selectingAt(2, 0, true)->canRemoveSelectedPointAndOpenPath());
    EXPECT_FALSE(selectingAt(5, 9, false)->canDuplicateSelectedPointAndOpenPath());

    struct Case {
        const char *what;
        KesPathContourArray contours;
        bool canMerge;
    };
    // Merging needs selected points that are neighbours in one run or are facing ends of two open
    // contours. Points 1 and 3 with an unselected 2 between them do not qualify, and neither does
    // one point or a closed contour selected whole.
    const Case cases[] = {
        {"a whole closed contour", {contour({pt(0, 0, C), pt(1, 0, C), pt(1, 1, C)}, true)}, false},
        {"the end of one open contour and the start of another", {contour({pt(0, 0), pt(1, 0, C)}), contour({pt(5, 0, C), pt(6, 0)})}, true},
        {"two separated points inside one contour", {contour({pt(0, 0), pt(1, 0, C), pt(2, 0), pt(3, 0, C), pt(4, 0)})}, false},
        {"a run inside a contour", {contour({pt(0, 0), pt(1, 0, C), pt(2, 0, C), pt(3, 0)})}, true},
        {"one point", {contour({pt(0, 0), pt(1, 0, C), pt(2, 0)})}, false},
    };
    for (const Case &c : cases) EXPECT_EQ(freeNavigator(c.contours)->canMergeSelectedPoints(), c.canMerge) << c.what;
}

TEST(PathNavigatorQueries, NeighboursNearestPointsAreaAndBounds)
{
    const KesPathPointPtr a = pt(0, 0), b = pt(10, 0), c = pt(10, 10);
    const KesPathNavigatorPtr open = freeNavigator({contour({a, b, c})});
    const KesPathNavigatorPtr closed = freeNavigator({contour({a, b, c}, true)});
    // An open contour has nothing before its first or after its last point. The closed one wraps
    // around, so c comes before a and a follows c.
    EXPECT_FALSE(open->pointPreviousToPoint(a));
    EXPECT_EQ(open->pointNextToPoint(a), b);
    EXPECT_FALSE(open->pointNextToPoint(c));
    EXPECT_EQ(closed->pointPreviousToPoint(a), c);
    EXPECT_EQ(closed->pointNextToPoint(c), a);
    EXPECT_FALSE(open->pointNextToPoint(pt(0, 0)));
    EXPECT_FALSE(open->contourContainingPoint(pt(0, 0)));
    EXPECT_EQ(open->contourContainingPoint(b), open->path()->contours()[0]);
    EXPECT_FALSE(open->areAllContoursClosed());
    EXPECT_TRUE(closed->areAllContoursClosed());
    // No contours means no open one, so the answer is true.
    EXPECT_TRUE(freeNavigator({})->areAllContoursClosed());
    EXPECT_EQ(open->numberOfPathPointsInAllContours(), 3u);
    // The point index comes first and the contour index second: point 2 of contour 0 is c.
    EXPECT_EQ(open->positionOfPointAtIndex(2, 0).y, 10);

    // Ties keep the point met first; the second contour wins when strictly nearer.
    const KesPathNavigatorPtr two = freeNavigator({contour({pt(0, 0), pt(10, 0)}), contour({pt(5, 3), pt(20, 20)})});
    std::size_t point = 9, contourIndex = 9;
    // From (5, 0) both points of the first contour are 5 away and (5, 3) is 3 away, so point 0 of
    // contour 1 wins. In the next call the two distances are equal and the earlier point is kept.
    two->getIndexOfControlPointNearestToPoint(&point, &contourIndex, {5, 0});
    EXPECT_EQ(contourIndex, 1u);
    EXPECT_EQ(point, 0u);
    freeNavigator({contour({pt(0, 0), pt(10, 0)})})->getIndexOfControlPointNearestToPoint(&point, &contourIndex, {5, 0});
    EXPECT_EQ(point, 0u);
    EXPECT_EQ(contourIndex, 0u);
    freeNavigator({})->getIndexOfControlPointNearestToPoint(&point, &contourIndex, {5, 0});
    EXPECT_EQ(point, 0u);

    EXPECT_TRUE(closed->contourHasArea(0));
    // Area does not need a closed contour: the same three corners have it while open.
    EXPECT_TRUE(open->contourHasArea(0));
    // Collinear positions, with zero handles on the same line through the origin.
    EXPECT_FALSE(freeNavigator({contour({pt(0, 0), pt(5, 0), pt(10, 0)})})->contourHasArea(0));
    // Both positions lie on one line, but the entering handle of (0, 4) leaves it, and that is
    // enough to give the contour an area.
    EXPECT_TRUE(freeNavigator({contour({pt(0, 0), hp(10, 0, {0, 4}, {0, 0})})})->contourHasArea(0));

    // Bounds in scene space: the selected point and the end of the selected tangent, not the other parts.
    const KesModelPtr m = nestedModel(pathOf({contour({hp(0, 0, {-2, 0}, {4, 0}, 4), pt(10, 10, C), hp(30, 30, {1, 1}, {1, 1})})}), 100, 20);
    KesTestSceneContext context;
    const cg::Rect bounds = pathNavigatorTo(m)->boundsOfSelectedControlPointsInRootParentInContext(context);
    // The exiting handle ends at 100 + 4 = 104, 20 and the selected point lies at 110, 30, which
    // gives a box 6 wide and 10 high. The unselected point at (30, 30) would have stretched it.
    EXPECT_TRUE(bounds.equalTo(cg::Rect(104, 20, 6, 10))) << bounds.origin.x << "," << bounds.origin.y << " " << bounds.size.width;
    // With nothing selected the bounds are the null rectangle, which differs from an empty one at
    // the origin.
    EXPECT_TRUE(pathNavigatorTo(nestedModel(square()))->boundsOfSelectedControlPointsInRootParentInContext(context).isNull());
}

TEST(PathNavigatorQueries, CopyingNeedsSelectedPoints)
{
    EXPECT_FALSE(freeNavigator({contour({pt(0, 0), pt(1, 0)})})->canBeCopyPasted());
    EXPECT_TRUE(freeNavigator({contour({pt(0, 0, C), pt(1, 0)})})->canBeCopyPasted());
    KesTestSceneContext context;
    EXPECT_TRUE(freeNavigator({contour({pt(0, 0, C), pt(1, 0)})})->additionalCopyPasteItemsInContext(context).empty());
    // Selected points make the path fit for copying, yet a free path has no layer or model around
    // it to build the copy from, so no navigator is returned.
    EXPECT_EQ(freeNavigator({contour({pt(0, 0, C), pt(1, 0)})})->navigatorForCopyPaste(), nullptr);
}

TEST(PathNavigatorQueries, TheCopiedPathLiesInAModelOfOnlyItsLayer)
{
    const KesModelPtr m = nestedModel(pathOf({contour({pt(0, 0, C), pt(10, 0), pt(10, 10, C)})}));
    // Editing selects the bezier layer in Inner, which the copy keeps alone,
    // directly under the scene's root.
    const KesPathNavigatorPtr editing = pathNavigatorTo(modelOf(pathNavigatorTo(m)->edit()));
    const auto copied = std::dynamic_pointer_cast<const KesPathNavigator>(editing->navigatorForCopyPaste());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->path(), editing->path());
    const KesLayerNavigatorPtr inner = copied->layerNavigator()->navigatorToParentLayer();
    EXPECT_EQ(inner->layer()->name(), "Inner");
    // The copy drops the sibling that Inner holds next to Shape in the full model.
    EXPECT_EQ(namesOf(inner->layer()->sublayers()), QStringList({"Shape"}));
    // The parent of Inner is now the scene's root and not Outer, and Inner is its only child.
    EXPECT_EQ(namesOf(inner->navigatorToParentLayer()->layer()->sublayers()), QStringList({"Inner"}));
    EXPECT_EQ(copied->layerNavigator()->navigatorToParentModel()->model()->scenes().size(), 1u);
    EXPECT_EQ(copied->copyPasteNavigatorObject(), copied);

    // Not selected in its parent: nothing to carry the points.
    EXPECT_EQ(pathNavigatorTo(m)->navigatorForCopyPaste(), nullptr);
}
