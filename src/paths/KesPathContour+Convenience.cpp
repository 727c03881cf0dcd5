/*
 * Answers questions about a contour's ends and segments, and reshapes a contour by shifting,
 * reversing or splitting it. The queries only read the points, the selected set and the closed
 * flag. The reshaping methods build a new point array and hand it to replacingPoints, which
 * derives the selected set from the points' bits, so a change of selection is made by giving the
 * new points other bits.
 */
#include "paths/KesPathContour.h"

#include "platform/core/KesAssert.h"

#include <cmath>

namespace {

const KesPoint2D NaNPoint = {NAN, NAN};

bool isZeroHandle(KesVector2D v) { return KesVector2DEqual(v, KesVector2DMake(0, 0)); }

// The entering and exiting bits exchanged; the point bit stays.
std::uint64_t flippedSelection(std::uint64_t s)
{
    const std::uint64_t handles = KesPathPointSelection_Entering | KesPathPointSelection_Exiting;
    std::uint64_t r = s & ~handles;
    if (s & KesPathPointSelection_Entering) r |= KesPathPointSelection_Exiting;
    if (s & KesPathPointSelection_Exiting) r |= KesPathPointSelection_Entering;
    return r;
}

} // namespace

// The n > 0 tests come first because n - 1 on an empty contour would wrap to a huge unsigned
// value. With 3 points, index 2 gives the curve from the last point to the first when closed, and
// the null curve when open.
KesCurve KesPathContour::segmentAtIndex(std::size_t index) const
{
    const std::size_t n = m_points.size();
    if (n > 0 && index < n - 1) return KesCurveFromPathPoints(*m_points[index], *m_points[index + 1]);
    if (n > 0 && index == n - 1 && m_isClosed) return KesCurveFromPathPoints(*m_points[n - 1], *m_points[0]);
    return {NaNPoint, NaNPoint, NaNPoint, NaNPoint};
}

bool KesPathContour::isFirstOrLastPoint(const KesPathPoint *point) const
{
    return !m_points.empty() && (m_points.front().get() == point || m_points.back().get() == point);
}

bool KesPathContour::isOnlyFirstPointSelected() const
{
    return m_selectedPoints.count() == 1 && !m_points.empty() && m_selectedPoints.contains(m_points.front());
}

bool KesPathContour::isOnlyLastPointSelected() const
{
    return m_selectedPoints.count() == 1 && !m_points.empty() && m_selectedPoints.contains(m_points.back());
}

// Comparing with the center bit alone refuses an end point that also has a handle selected. The
// tests before it guarantee one member in the set, so anyObject has something to return.
bool KesPathContour::canBeExtended() const
{
    return (isOnlyFirstPointSelected() || isOnlyLastPointSelected()) && !m_isClosed &&
           m_selectedPoints.anyObject()->selection() == KesPathPointSelection_Center;
}

// A lone point counts as the last one and gives its exiting handle. A point that is not the last
// gives its entering handle, even from the middle of the contour.
KesVector2D KesPathContour::stickingControlPointOfPoint(const KesPathPoint &point) const
{
    return !m_points.empty() && m_points.back().get() == &point ? point.exitingHandle() : point.enteringHandle();
}

// Only the two handles that face the segment count; the first point's entering and the second
// point's exiting handle may have any length.
bool KesPathContour::isSimpleLine() const
{
    return m_points.size() == 2 && !m_isClosed && isZeroHandle(m_points[0]->exitingHandle()) && isZeroHandle(m_points[1]->enteringHandle());
}

double KesPathContour::simpleLineAngle() const
{
    KES_ASSERT_TEXT(isSimpleLine(), "self.isSimpleLine", "");
    return KesVector2DAngle(KesVector2DFromPoints(m_points[1]->position(), m_points[0]->position()));
}

bool KesPathContour::isSingleControlPointSelectedInSimpleLine() const
{
    return isSimpleLine() && m_selectedPoints.count() == 1 && m_selectedPoints.anyObject()->selection() == KesPathPointSelection_Center;
}

KesPathContourPtr KesPathContour::circularShiftBy(std::size_t n) const
{
    KES_ASSERT(m_isClosed, "It doesn't make sense to shift an open path");
    const std::size_t count = m_points.size();
    if (count == 0) return selfContour();
    const std::size_t shift = n % count;
    KesPathPointArray points(count);
    // With 4 points and n = 5 the shift is 1: point 3 lands at 0 and point 0 at 1.
    for (std::size_t j = 0; j < count; ++j) points[(j + shift) % count] = m_points[j];
    return replacingPoints(std::move(points));
}

KesPathContourPtr KesPathContour::flipping() const
{
    KesPathPointArray points;
    points.reserve(m_points.size());
    for (auto it = m_points.rbegin(); it != m_points.rend(); ++it) {
        const KesPathPoint &p = **it;
        // Walked backwards, the way out of a point becomes the way in. Handles and selection bits
        // must swap together, or a different handle would end up selected.
        points.push_back(KesPathPoint::pointWithPosition(p.position(), p.exitingHandle(), p.enteringHandle(), p.radius(), flippedSelection(p.selection())));
    }
    return replacingPoints(std::move(points));
}

KesPathContourPtr KesPathContour::insertingPointAtIndex(std::size_t index, double parameter) const
{
    const std::size_t count = m_points.size();
    KES_ASSERT(count > 0 && (index < count - 1 || (m_isClosed && index == count - 1)), "A point is inserted on a segment of the contour.");
    const std::size_t next = (index + 1) % count;
    const KesPathPoint &a = *m_points[index];
    const KesPathPoint &b = *m_points[next];
    KesCurve first, second;
    KesCurveSplit(KesCurveFromPathPoints(a, b), parameter, &first, &second);

    const KesPathPointPtr newA = KesPathPoint::pointWithPosition(first.startPoint, a.enteringHandle(),
                                                                 KesVector2DFromPoints(first.controlPoint1, first.startPoint), a.radius(), 0);
    // Splitting a line still yields control points away from the new point: from 0 to 8 at 0.5
    // they lie at 2 and 6 around 4. Zero handles keep both halves straight lines without handles.
    const bool straight = isZeroHandle(a.exitingHandle()) && isZeroHandle(b.enteringHandle());
    const KesPathPointPtr inserted =
        straight ? KesPathPoint::pointWithPosition(first.endPoint, {0, 0}, {0, 0}, 0.0, KesPathPointSelection_Center)
                 : KesPathPoint::pointWithPosition(first.endPoint, KesVector2DFromPoints(first.controlPoint2, first.endPoint),
                                                   KesVector2DFromPoints(second.controlPoint1, second.startPoint), 0.0, KesPathPointSelection_Center);
    const KesPathPointPtr newB = KesPathPoint::pointWithPosition(second.endPoint, KesVector2DFromPoints(second.controlPoint2, second.endPoint),
                                                                 b.exitingHandle(), b.radius(), 0);
    KesPathPointArray points = m_points;
    points[index] = newA;
    points[next] = newB;
    // On the closing segment index + 1 equals the count, so the new point goes to the end of the
    // array.
    points.insert(points.begin() + long(index + 1), inserted);
    return replacingPoints(std::move(points));
}
