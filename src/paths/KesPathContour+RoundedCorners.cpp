/*
 * Replaces corners that have room for their radius by two points joined by a curve that
 * approximates an arc. Segment lengths are measured first, then each radius is limited by its
 * neighbours, and last the points are rewritten in a circular copy, where each cut also adjusts
 * the facing handles of the adjacent points. The ends of an open contour are never rounded.
 */
#include "paths/KesCircularMutableArray.h"
#include "paths/KesPathContour.h"

#include "foundation/KesMath.h"

#include <algorithm>

namespace {

// The length of a cubic's handle that approximates a quarter circle of radius 1.
constexpr double ArcHandleFactor = 0.552275;

// The vector scaled to the length; a vector with no direction stays zero.
KesVector2D withLength(KesVector2D v, double length)
{
    return KesVector2DLength(v) > 0 ? KesVector2DWithLength(v, length) : KesVector2DMake(0, 0);
}

// The curve split where its arc length from the start equals the length.
void splitAtLength(const KesCurve &curve, double length, KesCurve *nearPiece, KesCurve *farPiece)
{
    KesCurveSplit(curve, KesCurveParameterAtLength(curve, length), nearPiece, farPiece);
}

} // namespace

KesPathContourPtr KesPathContour::applyingRoundedCorners() const
{
    const std::size_t n = m_points.size();
    if (n == 0) return selfContour();
    // Adding n keeps a negative index in range: with 4 points, -1 % 4 is -1 in C++, and becomes 3
    // here.
    const auto radiusAt = [&](long i) { return m_points[std::size_t(((i % long(n)) + long(n)) % long(n))]->radius(); };

    // The length of every segment that a rounding may cut.
    std::vector<double> lengths(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t next = (i + 1) % n;
        if (KesEqual(m_points[i]->radius(), 0) && KesEqual(m_points[next]->radius(), 0)) continue;
        lengths[i] = KesCurveLength(KesCurveFromPathPoints(*m_points[i], *m_points[next]));
    }

    // Each rounding stays within the neighbours' requests and leaves a unit of the segment between two cuts.
    std::vector<double> effective(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double lp = lengths[(i + n - 1) % n];
        const double ln = lengths[i];
        if (KesEqual(lp, 0) || KesEqual(ln, 0)) continue;
        const double rp = radiusAt(long(i) - 1);
        const double rn = radiusAt(long(i) + 1);
        // With radius 8, a previous segment of 10 whose other end asks for 3, and ample room
        // ahead, the limit is max(5, 7) - 1 = 6. Very short segments can give a negative limit,
        // hence the clamp at 0.
        effective[i] = std::max(0.0, std::min({m_points[i]->radius(), std::max(0.5 * lp, lp - rp) - 1, std::max(0.5 * ln, ln - rn) - 1}));
    }

    KesCircularMutableArray<KesPathPointPtr> d(m_points);
    // Index in d of original point i; it runs ahead of i by one for each corner already split.
    long k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool isEnd = !m_isClosed && (i == 0 || i == n - 1);
        const double r = effective[i];
        if (isEnd || !KesLess(0, r)) {
            k += 1;
            continue;
        }
        // Read from d, not m_points, because earlier roundings have already replaced neighbours
        // and changed their handles.
        const KesPathPointPtr p = d[k];
        const KesPathPointPtr q = d[k - 1];
        const KesPathPointPtr nextPoint = d[k + 1];
        const double handleLength = ArcHandleFactor * r;

        KesCurve incomingNear, incomingFar;
        // Reversed so that the length counts from the corner. The far piece then ends at q, and
        // its second control point gives q's new exiting handle.
        splitAtLength(KesCurveReversed(KesCurveFromPathPoints(*q, *p)), r, &incomingNear, &incomingFar);
        const std::size_t count = d.count();
        d.replaceObjectAtIndex(std::size_t((k - 1 + long(count)) % long(count)),
                               q->replacingExitingHandle(KesVector2DFromPoints(incomingFar.controlPoint2, q->position())));
        const KesPoint2D s1 = incomingNear.endPoint;
        d.replaceObjectAtIndex(std::size_t(k), KesPathPoint::pointWithPosition(
                                                   s1, KesVector2DFromPoints(incomingFar.controlPoint1, s1),
                                                   withLength(KesVector2DFromPoints(incomingNear.controlPoint2, s1), handleLength), 0.0, 0));

        KesCurve outgoingNear, outgoingFar;
        splitAtLength(KesCurveFromPathPoints(*p, *nextPoint), r, &outgoingNear, &outgoingFar);
        const KesPoint2D s2 = outgoingNear.endPoint;
        const KesPathPointPtr b = KesPathPoint::pointWithPosition(s2, withLength(KesVector2DFromPoints(outgoingNear.controlPoint2, s2), handleLength),
                                                                  KesVector2DFromPoints(outgoingFar.controlPoint1, s2), 0.0, 0);
        // Past the last element the point is appended, so index 0 stays the start of the contour.
        if (std::size_t(k + 1) == d.count()) d.addObject(b);
        else d.insertObject(b, std::size_t(k + 1));
        d.replaceObjectAtIndex(std::size_t(k + 2), nextPoint->replacingEnteringHandle(KesVector2DFromPoints(outgoingFar.controlPoint2, nextPoint->position())));
        k += 2;
    }
    return replacingPoints(d.array());
}
