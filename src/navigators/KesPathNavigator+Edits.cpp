// The point, handle, segment and contour edits of point editing. Each builds
// a new path from the navigator's and hands it to replaceWith, so each
// answers the new root object (the new path for a free-standing navigator).

#include "navigators/KesPathNavigator.h"

#include "platform/core/KesAssert.h"

#include <algorithm>
#include <functional>

namespace {

constexpr KesVector2D kZero{0, 0};

// True only when both components count as zero under KesVector2DEqual. A zero handle means the
// curve has no tangent on that side of the point, which is how the edits below recognise a
// straight segment or a sharp side.
bool isZero(KesVector2D handle) { return KesVector2DEqual(handle, kZero); }

// Copies the half-open range from `from` up to but not including `to`, so slice(points, 0, n) is
// the whole contour and equal bounds give an empty array. Nothing is checked here; callers must
// keep from <= to <= size.
KesPathPointArray slice(const KesPathPointArray &points, std::size_t from, std::size_t to)
{
    return KesPathPointArray(points.begin() + static_cast<std::ptrdiff_t>(from), points.begin() + static_cast<std::ptrdiff_t>(to));
}

// `count` points of a closed contour from index `from` on, wrapping past the end.
KesPathPointArray wrapped(const KesPathPointArray &points, std::size_t from, std::size_t count)
{
    // The modulo lets a run start anywhere and cross the closing segment: with four points, from 3
    // and count 3 it takes points 3, 0, 1. `from` may equal the size, which means point 0, but the
    // contour must not be empty when count is above zero.
    KesPathPointArray result;
    result.reserve(count);
    for (std::size_t j = 0; j < count; ++j) result.push_back(points[(from + j) % points.size()]);
    return result;
}

// The contour list without the one at the index, with the replacements appended.
KesPathContourArray movingToTheEnd(const KesPathContourArray &contours, std::size_t index, const KesPathContourArray &replacements)
{
    // With contours A, B, C, index 1 and replacements B1, B2 the result is A, C, B1, B2. Contours
    // after the index move down by one, so contour indexes taken before the edit no longer hold.
    KesPathContourArray result;
    for (std::size_t c = 0; c < contours.size(); ++c)
        if (c != index) result.push_back(contours[c]);
    result.insert(result.end(), replacements.begin(), replacements.end());
    return result;
}

// The path with the contour holding the point replaced, at the end of the
// contour list, by the contours `open` makes of that contour and the point's index.
KesPathPtr openingAtPoint(const KesPath &path, const KesPathPointPtr &point,
                          const std::function<KesPathContourArray(const KesPathContour &contour, std::size_t index)> &open)
{
    // The point is looked up by its address, so it must be an object of this very path and not an
    // equal copy. `open` runs before this function returns, which is why callers may hand in
    // lambdas that capture locals by reference.
    std::size_t index = 0, contourIndex = 0;
    path.getIndex(&index, &contourIndex, point.get());
    return path.replacingContours(movingToTheEnd(path.contours(), contourIndex, open(*path.contours()[contourIndex], index)));
}

} // namespace

// ---- deleting

KesObjectPtr KesPathNavigator::deleteSelection() const
{
    // Even an edit that changes nothing goes through replaceWith, so that the caller receives a
    // root object on this exit as on the others.
    if (m_path->selectedContours().isEmpty()) return replaceWith(m_path);
    KesPathContourArray kept;
    for (const KesPathContourPtr &contour : m_path->contours()) {
        const KesPathPointSet &selected = contour->selectedPoints();
        // An untouched contour is passed on as the same object, so its points keep their identity.
        if (selected.isEmpty()) {
            kept.push_back(contour);
            continue;
        }
        // Deleting the only selected point moves the selection to its neighbour.
        KesPathPointPtr toSelect;
        // Counted per contour, so each contour that loses its one selected point gets a new
        // selection of its own. The test for the centre matters: if only a handle is selected the
        // point survives, and the loop below selects it instead.
        if (selected.count() == 1 && (selected.anyObject()->selection() & KesPathPointSelection_Center)) {
            // The following point is preferred; the preceding one serves when there is none, as at
            // the last point of an open contour.
            toSelect = pointNextToPoint(selected.anyObject());
            if (!toSelect) toSelect = pointPreviousToPoint(selected.anyObject());
        }
        KesPathPointArray points;
        for (const KesPathPointPtr &point : contour->points()) {
            const std::uint64_t selection = point->selection();
            // The centre outranks the handles: a point whose centre is selected goes, whatever
            // handle bits are set beside it.
            if (selection & KesPathPointSelection_Center) continue;
            // Only handles are selected here. Each selected one is set to zero and the point
            // stays, with the selection moved to its centre because the handle that carried it is
            // gone.
            if (selection != 0) {
                KesPathPointPtr cleared = point;
                if (selection & KesPathPointSelection_Entering) cleared = cleared->replacingEnteringHandle(kZero);
                if (selection & KesPathPointSelection_Exiting) cleared = cleared->replacingExitingHandle(kZero);
                points.push_back(cleared->replacingSelection(KesPathPointSelection_Center));
            } else if (point == toSelect) {
                points.push_back(point->replacingSelection(KesPathPointSelection_Center));
            } else {
                points.push_back(point);
            }
        }
        // A contour reduced to one point or none is dropped, so deleting one end of a two-point
        // line removes the whole line. While the path is being extended the contour is kept, since
        // a single point is then a valid start for further points.
        if (points.size() > 1 || m_path->isBeingExtended()) kept.push_back(contour->replacingPoints(std::move(points)));
    }
    return replaceWith(m_path->replacingContours(std::move(kept)));
}

// Deletes what `type` names, independent of what is selected. The centre bit removes the point and
// outranks the handle bits; without it, the named handles are set to zero and the point remains.
KesObjectPtr KesPathNavigator::deletePathPointAtIndex(std::size_t pointIndex, std::uint64_t type, std::size_t contourIndex) const
{
    const KesPathContourPtr &contour = m_path->contours().at(contourIndex);
    KesPathPointArray points = contour->points();
    const KesPathPointPtr point = points.at(pointIndex);
    if (type & KesPathPointSelection_Center) {
        // Three points leave two, which still make a segment. With fewer, removing one would leave
        // a lone point, so all points of the contour go.
        if (points.size() >= 3) points.erase(points.begin() + static_cast<std::ptrdiff_t>(pointIndex));
        else points.clear();
    } else {
        KesPathPointPtr changed = point;
        // The selection is worked out from the point's old bits: a deleted handle loses its bit,
        // because nothing would be left there to be selected.
        std::uint64_t selection = point->selection();
        if (type & KesPathPointSelection_Entering) {
            changed = changed->replacingEnteringHandle(kZero);
            selection &= ~std::uint64_t(KesPathPointSelection_Entering);
        }
        if (type & KesPathPointSelection_Exiting) {
            changed = changed->replacingExitingHandle(kZero);
            selection &= ~std::uint64_t(KesPathPointSelection_Exiting);
        }
        // A point selected only through the deleted handle would drop out of the selection, so its
        // centre takes over: Entering alone minus Entering gives 0, which becomes Center. A point
        // that was not selected before stays unselected.
        if (selection == 0 && point->selection() != 0) selection = KesPathPointSelection_Center;
        points[pointIndex] = changed->replacingSelection(selection);
    }
    return replaceWith(m_path->replacingContourAtIndex(contourIndex, contour->replacingPoints(std::move(points))));
}

KesObjectPtr KesPathNavigator::deleteContourAtIndex(std::size_t contourIndex) const
{
    // An index past the end is tolerated and answers the unchanged path, unlike the point and
    // segment edits, which read the contour with at().
    if (contourIndex >= m_path->contours().size()) return replaceWith(m_path);
    return deleteContoursAtIndexes({contourIndex});
}

// Filters by membership against the original numbering, so the indexes may come in any order,
// repeat, or lie past the end without effect. Deleting contours one after the other would instead
// shift the later indexes.
KesObjectPtr KesPathNavigator::deleteContoursAtIndexes(const std::vector<std::size_t> &contourIndexes) const
{
    KesPathContourArray kept;
    const KesPathContourArray &contours = m_path->contours();
    for (std::size_t c = 0; c < contours.size(); ++c)
        if (std::find(contourIndexes.begin(), contourIndexes.end(), c) == contourIndexes.end()) kept.push_back(contours[c]);
    return replaceWith(m_path->replacingContours(std::move(kept)));
}

// Removes the curve between point a and the next point. A closed contour becomes one open contour;
// an open one is shortened at an end or split in two. The pieces take the old contour's place in
// the list, so the contours before it keep their indexes.
KesObjectPtr KesPathNavigator::removeSegmentAtIndex(std::size_t segmentIndex, std::size_t contourIndex) const
{
    const KesPathContourArray &contours = m_path->contours();
    const KesPathContourPtr &contour = contours.at(contourIndex);
    const KesPathPointArray &points = contour->points();
    const std::size_t n = points.size();
    const std::size_t a = segmentIndex;
    KES_ASSERT(a < n, "Segment index %lu outside of the contour's %lu points.", static_cast<unsigned long>(a), static_cast<unsigned long>(n));
    KesPathContourArray replacement;
    // With four points and a = 1 the open run is 2, 3, 0, 1, so the removed segment 1-2 falls
    // between the new ends and no point is lost. For the closing segment, a = 3, the run starts at
    // index 4, which wraps to point 0.
    if (contour->isClosed()) {
        // Opened at the segment: the point after it first, the point before it last.
        replacement.push_back(KesPathContour::contourWithPoints(wrapped(points, a + 1, n), false));
    } else if (n == 2) {
        // The contour goes.
    } else if (a == 0) {
        // Cutting the first segment would leave point 0 on its own with nothing to join it to, so
        // it goes with the segment. The branch for the last segment, a = n - 2, drops the last
        // point for the same reason.
        replacement.push_back(contour->replacingPoints(slice(points, 1, n)));
    } else if (a == n - 2) {
        replacement.push_back(contour->replacingPoints(slice(points, 0, n - 1)));
    } else {
        // An inner segment leaves at least two points on either side: with five points and a = 2
        // the pieces are 0, 1, 2 and 3, 4.
        replacement.push_back(KesPathContour::contourWithPoints(slice(points, 0, a + 1), false));
        replacement.push_back(KesPathContour::contourWithPoints(slice(points, a + 1, n), false));
    }
    // `replacement` may hold no contour, one or two; splicing it between the untouched neighbours
    // covers all three cases.
    KesPathContourArray result(contours.begin(), contours.begin() + static_cast<std::ptrdiff_t>(contourIndex));
    result.insert(result.end(), replacement.begin(), replacement.end());
    result.insert(result.end(), contours.begin() + static_cast<std::ptrdiff_t>(contourIndex) + 1, contours.end());
    return replaceWith(m_path->replacingContours(std::move(result)));
}

// ---- segments

KesCurve KesPathNavigator::segmentInContour(std::size_t contourIndex, std::size_t pointIndex) const
{
    // Segment i runs from point i to point i + 1, and the modulo makes the last one run back to
    // point 0. Openness is not checked, so for an open contour the caller must stay below the last
    // point to get a segment that is really there.
    const KesPathPointArray &points = m_path->contours().at(contourIndex)->points();
    return KesCurveFromPathPoints(*points.at(pointIndex), *points.at((pointIndex + 1) % points.size()));
}

KesPoint2D KesPathNavigator::positionOfInsertionAtIndex(std::size_t segmentIndex, std::size_t contourIndex, double parameter) const
{
    return KesCurveGetPointAtParameter(segmentInContour(contourIndex, segmentIndex), parameter);
}

KesObjectPtr KesPathNavigator::insertPointAtIndex(std::size_t segmentIndex, std::size_t contourIndex, double parameter) const
{
    const KesPathContourPtr inserted = m_path->contours().at(contourIndex)->insertingPointAtIndex(segmentIndex, parameter);
    // The new point follows the segment's start, hence segmentIndex + 1. It is taken from the
    // inserted contour because the lambda below finds it by address; every other point is
    // deselected, so the insertion ends with the new point alone selected.
    const KesPathPointPtr newPoint = inserted->points().at(segmentIndex + 1);
    const KesPathPtr withPoint = m_path->replacingContourAtIndex(contourIndex, inserted);
    return replaceWith(withPoint->updatingPoints(
        [&](const KesPathPointPtr &point) { return point->replacingSelection(point == newPoint ? std::uint64_t(KesPathPointSelection_Center) : 0); }));
}

// Reshapes or moves one segment so that its point at `parameter` lands on `target`. A segment
// without inner handles is moved as a whole; otherwise the end points stay and the two inner
// control points change.
KesObjectPtr KesPathNavigator::editSegmentInContour(std::size_t contourIndex, std::size_t segmentIndex, double parameter, KesPoint2D target) const
{
    const KesPathContourPtr &contour = m_path->contours().at(contourIndex);
    const KesPathPointArray &points = contour->points();
    const KesPathPointPtr p0 = points.at(segmentIndex);
    const KesPathPointPtr p3 = points.at((segmentIndex + 1) % points.size());
    const double t = parameter;
    // Handles are stored relative to their point; the curve equation needs the control points as
    // positions.
    const KesPoint2D c1 = KesPoint2DAddVector(p0->position(), p0->exitingHandle());
    const KesPoint2D c2 = KesPoint2DAddVector(p3->position(), p3->enteringHandle());
    KesPathPointPtr newP0, newP3;
    // Both control points sit on their ends, so the segment is straight. Both ends move by the
    // vector from the curve's current point to the target, which keeps it straight with the same
    // length and direction, and works for any parameter, 0 and 1 included.
    if (KesPoint2DEqual(c1, p0->position()) && KesPoint2DEqual(c2, p3->position())) {
        const KesPoint2D q = KesCurveGetPointAtParameter(segmentInContour(contourIndex, segmentIndex), t);
        const KesVector2D d = KesVector2DFromPoints(target, q);
        newP0 = p0->replacingPosition(KesPoint2DAddVector(p0->position(), d));
        newP3 = p3 == p0 ? newP0 : p3->replacingPosition(KesPoint2DAddVector(p3->position(), d));
    } else {
        // Both weights vanish at the ends, where no reshaping passes the curve through the target;
        // beyond them (or at no parameter at all) the target is off the segment that is drawn.
        if (KesEqual(t, 0) || KesEqual(t, 1) || !(t >= 0 && t <= 1)) return replaceWith(m_path);
        // A and B are the weights of the two inner control points in the cubic Bézier equation;
        // the ends weigh u³ and t³. At t = 0.5 A and B are both 0.375 and the ends weigh 0.125
        // each.
        const double u = 1 - t;
        const double A = 3 * t * u * u;
        const double B = 3 * t * t * u;
        // Solves one coordinate: A * n1 + B * n2 must equal r, what the ends leave of the target.
        // Of the many solutions it takes the one moving both control points least. With t = 0.5,
        // ends 0 and 8, controls 2 and 6 and target 7, r is 6 and the controls become 6 and 10,
        // each moved by 4. B is a divisor, which is why the parameters 0 and 1 were turned away
        // above.
        const auto solve = [&](double m, double q0, double q3, double k1, double k2, double *n1, double *n2) {
            const double r = m - u * u * u * q0 - t * t * t * q3;
            *n1 = (A * r + B * B * k1 - A * B * k2) / (A * A + B * B);
            *n2 = (r - A * *n1) / B;
        };
        KesPoint2D newC1, newC2;
        solve(target.x, p0->position().x, p3->position().x, c1.x, c2.x, &newC1.x, &newC2.x);
        solve(target.y, p0->position().y, p3->position().y, c1.y, c2.y, &newC1.y, &newC2.y);
        // The change is handed over as an offset of the exiting handle at the start and of the
        // entering handle at the end, with the Keep intent, so the point itself handles what
        // becomes of its opposite handle.
        newP0 = p0->movingHandleBy(KesVector2DFromPoints(newC1, c1), false, KesSymmetryIntent_Keep);
        // A one-point closed contour: both ends are the same point.
        newP3 = (p3 == p0 ? newP0 : p3)->movingHandleBy(KesVector2DFromPoints(newC2, c2), true, KesSymmetryIntent_Keep);
        // The loop below tests for p0 first, so with one shared point newP0 has to carry both
        // handle changes; otherwise the second would be lost.
        if (p3 == p0) newP0 = newP3;
    }
    KesPathPointArray replaced;
    replaced.reserve(points.size());
    for (const KesPathPointPtr &point : points) replaced.push_back(point == p0 ? newP0 : point == p3 ? newP3 : point);
    return replaceWith(m_path->replacingContourAtIndex(contourIndex, contour->replacingPoints(std::move(replaced))));
}

// ---- moving and shaping points

KesObjectPtr KesPathNavigator::moveSelectionByOffset(KesVector2D offset, KesSymmetryIntent symmetryIntent) const
{
    return updatePoints([&](const KesPathPointPtr &point) -> KesPathPointPtr {
        const std::uint64_t selection = point->selection();
        if (selection == 0) return point;
        // Handles are relative to the point, so moving the position carries them along. That is
        // why the centre is tested first: handle bits set beside it must not add the offset again.
        if (selection & KesPathPointSelection_Center) return point->replacingPosition(KesPoint2DAddVector(point->position(), offset));
        const std::uint64_t handles = KesPathPointSelection_Entering | KesPathPointSelection_Exiting;
        // With both handles selected each one gets the offset and the symmetry intent plays no
        // part. A single selected handle goes through movingHandleBy, which is told whether it is
        // the entering one.
        if ((selection & handles) == handles)
            return point->replacingPosition(point->position(), KesVector2DAdd(point->enteringHandle(), offset),
                                            KesVector2DAdd(point->exitingHandle(), offset));
        return point->movingHandleBy(offset, (selection & KesPathPointSelection_Entering) != 0, symmetryIntent);
    });
}

KesObjectPtr KesPathNavigator::setPathPointAtIndex(std::size_t pointIndex, std::size_t contourIndex, KesPoint2D position,
                                                   KesVector2D enteringHandle, KesVector2D exitingHandle) const
{
    const KesPathContourPtr &contour = m_path->contours().at(contourIndex);
    KesPathPointArray points = contour->points();
    points.at(pointIndex) = points[pointIndex]->replacingPosition(position, enteringHandle, exitingHandle);
    return replaceWith(m_path->replacingContourAtIndex(contourIndex, contour->replacingPoints(std::move(points))));
}

KesObjectPtr KesPathNavigator::makeSelectedPointsSharp() const
{
    // Any selection bit counts, so a point with just one handle selected loses both handles. The
    // selection itself is not changed here.
    return updatePoints([](const KesPathPointPtr &point) {
        return point->selection() != 0 ? point->replacingPosition(point->position(), kZero, kZero) : point;
    });
}

KesObjectPtr KesPathNavigator::makeSelectedPointsRound() const
{
    return updatePoints([this](const KesPathPointPtr &point) { return point->selection() != 0 ? roundedPoint(point) : point; });
}

KesObjectPtr KesPathNavigator::togglePoint(const KesPathPointPtr &point) const
{
    // The replacement is built from the current path before the update starts, and only the point
    // at this address is exchanged for it. The selection plays no part in which point is toggled.
    const KesPathPointPtr toggled = point->areHandlesOpposite() ? point->replacingPosition(point->position(), kZero, kZero) : roundedPoint(point);
    return updatePoints([&](const KesPathPointPtr &each) { return each == point ? toggled : each; });
}

// An existing handle is mirrored to the other side, the entering one taking precedence. A point
// with no handles gets a pair parallel to the line between its neighbours.
KesPathPointPtr KesPathNavigator::roundedPoint(const KesPathPointPtr &point) const
{
    const KesVector2D entering = point->enteringHandle();
    const KesVector2D exiting = point->exitingHandle();
    if (!isZero(entering)) return point->replacingExitingHandle(KesVector2DNegate(entering));
    if (!isZero(exiting)) return point->replacingEnteringHandle(KesVector2DNegate(exiting));
    KesPathPointPtr previous = pointPreviousToPoint(point);
    KesPathPointPtr next = pointNextToPoint(point);
    // At an open end the point stands in for its missing neighbour, so the direction comes from
    // the one that exists.
    if (!previous) previous = point;
    if (!next) next = point;
    // The vector points from the next point to the previous one, which is the entering side.
    // Neighbours at (0,0) and (100,0) give an entering handle of (-25,0) and an exiting one of
    // (25,0).
    const KesVector2D g = KesVector2DMultiplyByScalar(KesVector2DFromPoints(previous->position(), next->position()), 0.25);
    const double length = KesVector2DLength(g);
    KesVector2D smooth;
    // Neighbours at the same place, or none at all, give no direction, so a fixed handle is used.
    // Short handles are stretched to 10: neighbours 20 apart would give only 5.
    if (KesEqual(length, 0)) smooth = KesVector2DMake(0, 10);
    else smooth = length >= 10 ? g : KesVector2DWithLength(g, 10);
    return point->replacingPosition(point->position(), smooth, KesVector2DNegate(smooth));
}

// ---- merging and opening

KesObjectPtr KesPathNavigator::mergeSelectedPoints() const
{
    // Replaces the selected points by one at their average position, placed beside the first
    // unselected neighbour found and then connected to the second. Points from several contours
    // can take part. With fewer than two selected points, or no unselected neighbour, the path
    // stays as it is.
    KesPathPointSet selected;
    for (const KesPathContourPtr &contour : m_path->contours())
        for (const KesPathPointPtr &point : contour->selectedPoints()) selected.insert(point);
    if (selected.count() < 2) return replaceWith(m_path);

    KesPoint2D sum{0, 0};
    for (const KesPathPointPtr &point : selected) sum = KesPoint2DAddVector(sum, KesVector2DFromPoint2D(point->position()));
    // Each point weighs the same: (0,0) and (10,4) merge at (5,2).
    const KesPoint2D merged = KesPoint2DMultiplyByScalar(sum, 1.0 / static_cast<double>(selected.count()));

    // `neighbours` and `handles` run in parallel: handles[i] is the selected point's handle facing
    // neighbours[i]. Neighbours that are selected themselves are skipped, since they vanish in the
    // merge.
    KesPathPointArray neighbours;
    std::vector<KesVector2D> handles;
    bool firstLiesBefore = false;
    for (const KesPathPointPtr &point : selected) {
        const KesPathPointPtr previous = pointPreviousToPoint(point);
        if (previous && !selected.contains(previous)) {
            neighbours.push_back(previous);
            handles.push_back(point->enteringHandle());
            // Only the first entry decides the side on which the merged point is inserted; the
            // size test keeps later entries from overwriting it.
            if (handles.size() == 1) firstLiesBefore = true;
        }
        const KesPathPointPtr next = pointNextToPoint(point);
        if (next && !selected.contains(next)) {
            neighbours.push_back(next);
            handles.push_back(point->exitingHandle());
            if (handles.size() == 1) firstLiesBefore = false;
        }
    }
    if (neighbours.empty()) return replaceWith(m_path);

    const KesVector2D first = handles[0];
    const KesVector2D second = handles.size() > 1 ? handles[1] : kZero;
    // The first handle must face the first neighbour: it becomes the entering handle if that
    // neighbour lies before the merged point, and the exiting one if it lies after. With a single
    // neighbour the other handle is zero.
    const KesPathPointPtr mergedPoint = firstLiesBefore
                                            ? KesPathPoint::pointWithPosition(merged, first, second, KesPathPointSelection_Center)
                                            : KesPathPoint::pointWithPosition(merged, second, first, KesPathPointSelection_Center);

    KesPathContourArray contours;
    // Drops the selected points and inserts the merged one directly before or after the first
    // neighbour, which is unselected and so still in its contour. Contours whose points were all
    // selected disappear.
    for (const KesPathContourPtr &contour : m_path->contours()) {
        KesPathPointArray points;
        for (const KesPathPointPtr &point : contour->points()) {
            if (selected.contains(point)) continue;
            if (point == neighbours[0] && !firstLiesBefore) points.push_back(mergedPoint);
            points.push_back(point);
            if (point == neighbours[0] && firstLiesBefore) points.push_back(mergedPoint);
        }
        if (!points.empty()) contours.push_back(KesPathContour::contourWithPoints(std::move(points), contour->isClosed()));
    }
    KesPathPtr result = m_path->replacingContours(std::move(contours));
    // Must come after the rebuild, since the merged point has to be part of the path before it can
    // be joined to the second neighbour.
    if (neighbours.size() >= 2) result = result->connectingPoint(mergedPoint, neighbours[1]);
    return replaceWith(result);
}

KesObjectPtr KesPathNavigator::removeSelectedPointAndOpenPath() const
{
    if (!canRemoveSelectedPointAndOpenPath()) return replaceWith(m_path);
    return replaceWith(openingAtPoint(*m_path, singleSelectedPoint(), [](const KesPathContour &contour, std::size_t k) {
        const KesPathPointArray &points = contour.points();
        const std::size_t n = points.size();
        // Starting behind the removed point and taking n - 1 points leaves out just that one: with
        // four points and k = 1 the open run is 2, 3, 0. An open contour is split into the points
        // before k and those after it.
        if (contour.isClosed()) return KesPathContourArray{KesPathContour::contourWithPoints(wrapped(points, k + 1, n - 1), false)};
        return KesPathContourArray{KesPathContour::contourWithPoints(slice(points, 0, k), false),
                                   KesPathContour::contourWithPoints(slice(points, k + 1, n), false)};
    }));
}

KesObjectPtr KesPathNavigator::duplicateSelectedPointAndOpenPath() const
{
    if (!canDuplicateSelectedPointAndOpenPath()) return replaceWith(m_path);
    const KesPathPointPtr point = singleSelectedPoint();
    return replaceWith(openingAtPoint(*m_path, point, [&point](const KesPathContour &contour, std::size_t k) {
        const KesPathPointArray &points = contour.points();
        const std::size_t n = points.size();
        const KesPathPointPtr end = point->replacingSelection(0);
        if (contour.isClosed()) {
            // The run starts at the selected point and ends with a second point at the same place:
            // four points and k = 1 give 1, 2, 3, 0 and a new 1. Both ends are unselected.
            KesPathPointArray run = wrapped(points, k, n);
            run.front() = end;
            run.push_back(KesPathPoint::pointWithPosition(point->position(), point->enteringHandle(), point->exitingHandle(), 0.0, 0));
            return KesPathContourArray{KesPathContour::contourWithPoints(std::move(run), false)};
        }
        KesPathPointArray head = slice(points, 0, k);
        head.push_back(end);
        // Each contour gets an end of its own: one shared object would move and select as one.
        KesPathPointArray tail{end->clone()};
        const KesPathPointArray rest = slice(points, k + 1, n);
        tail.insert(tail.end(), rest.begin(), rest.end());
        return KesPathContourArray{KesPathContour::contourWithPoints(std::move(head), false), KesPathContour::contourWithPoints(std::move(tail), false)};
    }));
}

// ---- extending

KesObjectPtr KesPathNavigator::addContourAtPosition(KesPoint2D position, KesVector2D handle) const
{
    // Deselecting first leaves the new point as the only selected one, which is how
    // getPathExtensionContourIndex finds the end being extended. The opposite handles make the
    // point smooth from the start.
    KesPathContourArray contours = m_path->updatingPoints([](const KesPathPointPtr &point) { return point->replacingSelection(0); })->contours();
    contours.push_back(KesPathContour::contourWithPoints(
        {KesPathPoint::pointWithPosition(position, KesVector2DNegate(handle), handle, KesPathPointSelection_Center)}, false));
    return replaceWith(m_path->replacingContours(std::move(contours))->replacingIsBeingExtended(true));
}

KesObjectPtr KesPathNavigator::startExtendingFromPoint(const KesPathPointPtr &point) const
{
    const KesPathContourPtr contour = contourContainingPoint(point);
    // Decides on which side the path will grow. At the first point that is the entering side,
    // otherwise the exiting side; the handle there is set opposite to the inner one, so the next
    // segment leaves smoothly. A lone point counts as first.
    const bool isFirst = contour && contour->points().front() == point;
    const KesPathPtr extended = m_path->updatingPoints([&](const KesPathPointPtr &each) -> KesPathPointPtr {
        if (each != point) return each->replacingSelection(0);
        const KesPathPointPtr smooth = isFirst ? each->replacingEnteringHandle(KesVector2DNegate(each->exitingHandle()))
                                               : each->replacingExitingHandle(KesVector2DNegate(each->enteringHandle()));
        return smooth->replacingSelection(KesPathPointSelection_Center);
    });
    return replaceWith(extended->replacingIsBeingExtended(true));
}

KesObjectPtr KesPathNavigator::appendPoint(KesPoint2D position, KesVector2D handle) const
{
    return replaceWith(m_path->appendingPoint(position, handle));
}

KesObjectPtr KesPathNavigator::connectToControlPoint(const KesPathPointPtr &point) const
{
    // Joining the selected end to the given point completes the drawing, so the extending state is
    // ended in the same step and the caller gets one new root object for both.
    return replaceWith(m_path->connectingSelectionToPoint(point)->replacingIsBeingExtended(false));
}

KesObjectPtr KesPathNavigator::finishExtending() const { return replaceWith(m_path->replacingIsBeingExtended(false)); }

// Finds the end at which the path can be or is being extended: exactly one selected point, lying
// at either end of an open contour. Both outputs are set to 0 first, so they are defined even when
// the answer is false.
bool KesPathNavigator::getPathExtensionContourIndex(std::size_t *contourIndex, std::size_t *pointIndex) const
{
    *contourIndex = 0;
    *pointIndex = 0;
    if (m_path->numberOfSelectedPoints() != 1) return false;
    for (std::size_t c = 0; c < m_path->contours().size(); ++c) {
        const KesPathContourPtr &contour = m_path->contours()[c];
        const KesPathPointArray &points = contour->points();
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (points[i]->selection() == 0) continue;
            if (contour->isClosed() || (i != 0 && i + 1 != points.size())) return false;
            // A contour of a single point offers no end while it is being drawn; once the path is
            // no longer being extended, the same point can serve as a start.
            if (points.size() < 2 && m_path->isBeingExtended()) return false;
            *contourIndex = c;
            *pointIndex = i;
            return true;
        }
    }
    return false;
}

// ---- cutting and importing

KesObjectPtr KesPathNavigator::cutSelection() const { return replaceWith(m_path->pathFromSelectionUseInverse(true)); }

KesObjectPtr KesPathNavigator::importSelectedPathPointsFromPathNavigator(const KesPathNavigator &other) const
{
    // Takes the part of the other path that cutSelection leaves out, by passing false instead of
    // true. The taken contours go behind the existing ones, so the indexes of the latter still
    // hold. No transform is applied here between the two navigators' spaces.
    const KesPathPtr taken = other.path()->pathFromSelectionUseInverse(false);
    KesPathContourArray contours = m_path->updatingSelectionUsingPoints({}, false)->contours();
    contours.insert(contours.end(), taken->contours().begin(), taken->contours().end());
    return replaceWith(m_path->replacingContours(std::move(contours)));
}
