/*
 * Builds and measures the curve a cable follows, as a start point plus elements that store just
 * their own end. An element's start is the end of the one before it, so the element methods take
 * the start as an argument and the measuring and drawing loops carry a running previous point that
 * must advance after each element. radiusForPorts and arcPathFromPorts work from the same stub
 * ends and the same bend helpers, so a radius from the first fits the second when the stub lengths
 * agree. Finished paths are then offset, moved, reversed, measured or turned into platform paths.
 */
#include "handles/KesArcPath.h"

#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"

#include <cmath>

namespace {

// The angle of the point seen from the centre, in (−180, 180].
double kesArcAngleFromCenter(KesPoint2D center, KesPoint2D point) { return KesVector2DAngle(KesVector2DFromPoints(point, center)); }

// A' on the line through B' along B's outward vector: the ports face each other straight.
bool kesArcPortsAligned(KesPoint2D aEnd, KesPoint2D bEnd, KesVector2D uB)
{
    // Callers test this before any bend is computed, because an aligned pair has no perpendicular
    // part and therefore no bend centre.
    return KesEqual(KesLine2DDistanceToPoint(KesLine2DMakeWithVector(bEnd, uB), aEnd), 0);
}

// The part of B' − A' perpendicular to A's axis.
KesVector2D kesArcPerpendicularPart(KesPoint2D aEnd, KesPoint2D bEnd, KesVector2D uA)
{
    // The share along A's axis is found by projection and taken away, which needs uA to have
    // length 1. With A' (0, 0), B' (100, 60) and uA (1, 0) the dot product is 100, the foot is
    // (100, 0) and the result is (0, 60).
    const KesVector2D ab = KesVector2DFromPoints(bEnd, aEnd);
    const KesPoint2D foot = KesPoint2DAddVector(aEnd, KesVector2DMultiplyByScalar(uA, KesVector2DDotProduct(ab, uA)));
    return KesVector2DFromPoints(bEnd, foot);
}

// The centre of the first of two equal arcs from A' (tangent to A's axis) meeting at the midpoint of A' and B'.
KesPoint2D kesArcBendCenter(KesPoint2D aEnd, KesPoint2D bEnd, KesVector2D m)
{
    const KesPoint2D j = KesPoint2DMidpoint(aEnd, bEnd);
    // Tangency to A's axis puts the centre on the line through A' along m; passing through A' and
    // the midpoint puts it on their perpendicular bisector. With A' (0, 0), B' (100, 60) and m (0,
    // 60) the midpoint is (50, 30) and the centre (0, 56.67). m must not be zero.
    return KesLine2DIntersection(KesLine2DMakeWithVector(aEnd, m), KesLine2DPerpendicularBisector(aEnd, j));
}

} // namespace

// ---- KesArcElement

KesArcElement::KesArcElement(KesPoint2D center, KesPoint2D endPoint, bool isClockWise, bool isLine)
    : m_endPoint(endPoint), m_center(center), m_isClockWise(isClockWise), m_isLine(isLine)
{
    // A line carries a NaN centre by design, so the centre is checked for arcs alone.
    if (KesPoint2DIsBad(endPoint) || (!isLine && KesPoint2DIsBad(center))) KesLog("bad point");
}

// Angles jump at ±180, hence the shift of b. From 170 to −170 clockwise, b becomes 190 and the
// sweep is 20; counter-clockwise b stays −170 and the sweep is 340. Equal angles are not shifted,
// so a start that coincides with the end means a sweep of 0, not a full circle.
void KesArcElement::sweepAngles(KesPoint2D start, double *a, double *b) const
{
    *a = kesArcAngleFromCenter(m_center, start);
    *b = kesArcAngleFromCenter(m_center, m_endPoint);
    if (!m_isClockWise && *a < *b) *b -= 360;
    if (m_isClockWise && *b < *a) *b += 360;
}

double KesArcElement::angleWithStartPoint(KesPoint2D start) const
{
    if (m_isLine) return 0;
    double a, b;
    sweepAngles(start, &a, &b);
    return m_isClockWise ? b - a : a - b;
}

double KesArcElement::lengthWithStartPoint(KesPoint2D start) const
{
    if (m_isLine) return KesPoint2DDistance(start, m_endPoint);
    return KesDegreesToRadians(angleWithStartPoint(start)) * KesPoint2DDistance(start, m_center);
}

double KesArcElement::distanceFromPoint(KesPoint2D point, KesPoint2D start) const
{
    // An element without extent counts as a single point, whichever kind it is.
    if (KesEqual(KesPoint2DDistance(m_endPoint, start), 0)) return KesPoint2DDistance(point, start);
    if (m_isLine) return KesLine2DSegmentDistanceToPoint(KesLine2D{start, m_endPoint}, point);
    const double radius = KesPoint2DDistance(m_endPoint, m_center);
    // From the centre the whole arc is equally far away, and the direction scaled further down
    // would have no length.
    if (KesPoint2DEqual(point, m_center)) return radius;
    // The ends are the answer unless a point within the sweep is closer. That point can lie only
    // where the line through the centre and the given point cuts the circle.
    double best = std::min(KesPoint2DDistance(point, start), KesPoint2DDistance(point, m_endPoint));
    const double s = kesArcAngleFromCenter(m_center, start), e = kesArcAngleFromCenter(m_center, m_endPoint);
    // The range is kept growing, so a counter-clockwise arc is entered from its end to its start.
    const double rangeStart = m_isClockWise ? s : e;
    double rangeEnd = m_isClockWise ? e : s;
    if (rangeEnd < rangeStart) rangeEnd += 360;
    const KesVector2D towards = KesVector2DWithLength(KesVector2DFromPoints(point, m_center), radius);
    for (const KesPoint2D onCircle : {KesPoint2DAddVector(m_center, towards), KesPoint2DSubtractVector(m_center, towards)}) {
        double angle = kesArcAngleFromCenter(m_center, onCircle);
        // Lifts the angle into a range that passes 180: with a range of 170 to 190, a candidate at
        // −175 becomes 185 and is accepted.
        if (angle < rangeStart) angle += 360;
        if (rangeStart <= angle && angle <= rangeEnd) best = std::min(best, KesPoint2DDistance(point, onCircle));
    }
    return best;
}

KesPoint2D KesArcElement::interpolateWithPreviousPoint(KesPoint2D start, double phase) const
{
    if (m_isLine) return KesPoint2DInterpolate(start, m_endPoint, phase);
    double a, b;
    sweepAngles(start, &a, &b);
    const double radius = KesPoint2DDistance(m_endPoint, m_center);
    // For a counter-clockwise arc b is not above a, so the same formula runs backwards: a = 90, b
    // = 0 and phase 0.25 give 67.5.
    return KesPoint2DAddVector(m_center, KesVector2DMakeWithAngle(a + (b - a) * phase, radius));
}

bool operator==(const KesArcElement &a, const KesArcElement &b)
{
    if (!KesPoint2DEqual(a.m_endPoint, b.m_endPoint) || a.m_isLine != b.m_isLine) return false;
    // For a line the centre is NaN and the turn has no meaning, so the comparison ends with the
    // end point.
    return a.m_isLine || (KesPoint2DEqual(a.m_center, b.m_center) && a.m_isClockWise == b.m_isClockWise);
}

KesHashValue KesArcElement::hash() const
{
    // Hashes just what operator== compares for a line; mixing in the turn or centre could give
    // equal lines different hashes.
    if (m_isLine) return KesHashCombine({KesHashForInteger(m_isLine), KesPoint2DHash(m_endPoint)});
    return KesHashCombine(
        {KesHashForInteger(m_isLine), KesHashForInteger(m_isClockWise), KesPoint2DHash(m_endPoint), KesPoint2DHash(m_center)});
}

QString KesArcElement::description() const
{
    if (m_isLine) return KesFormat("line to: %@", NSStringFromKesPoint2D(m_endPoint));
    return KesFormat("%@ arc around center %@ to %@", QString::fromLatin1(m_isClockWise ? "clockwise" : "counter-clockwise"),
                     NSStringFromKesPoint2D(m_center), NSStringFromKesPoint2D(m_endPoint));
}

// ---- KesArcPath

KesArcPath::KesArcPath(KesPoint2D startPoint, std::vector<KesArcElement> elements, bool isHorizontal)
    : m_startPoint(startPoint), m_elements(std::move(elements)), m_isHorizontal(isHorizontal)
{
}

KesArcPath KesArcPath::arcPathByAddingLineWithEndPoint(KesPoint2D endPoint) const
{
    // Extends a copy, which lets arcPathFromPorts continue one base path in several branches.
    std::vector<KesArcElement> elements = m_elements;
    elements.push_back(KesArcElement::arcElementWithEndPoint(endPoint));
    return KesArcPath(m_startPoint, std::move(elements), m_isHorizontal);
}

KesArcPath KesArcPath::arcPathByAddingArcWithCenter(KesPoint2D center, KesPoint2D endPoint, bool isClockWise) const
{
    std::vector<KesArcElement> elements = m_elements;
    elements.push_back(KesArcElement::arcElementWithCenter(center, endPoint, isClockWise));
    return KesArcPath(m_startPoint, std::move(elements), m_isHorizontal);
}

double KesArcPath::radiusForPorts(const KesCablePort &a, const KesCablePort &b, double radiusLimit, double offsetAtA, double offsetAtB,
                                  double scale)
{
    const KesVector2D uA = a.unitVector(), uB = b.unitVector();
    const KesPoint2D aEnd = KesPoint2DAddVector(a.position(), KesVector2DMultiplyByScalar(uA, offsetAtA * scale));
    const KesPoint2D bEnd = KesPoint2DAddVector(b.position(), KesVector2DMultiplyByScalar(uB, offsetAtB * scale));
    if (kesArcPortsAligned(aEnd, bEnd, uB)) return radiusLimit;
    const KesPoint2D center = kesArcBendCenter(aEnd, bEnd, kesArcPerpendicularPart(aEnd, bEnd, uA));
    // For stub ends (0, 0) and (100, 60) with A pointing along x, the two equal arcs have radius
    // 56.67: a limit of 40 gives 40, a limit of 100 gives 56.67.
    return std::min(radiusLimit, KesPoint2DDistance(center, aEnd));
}

KesArcPath KesArcPath::arcPathFromPorts(const KesCablePort &a, const KesCablePort &b, double radius, double lineLengthAtA,
                                        double lineLengthAtB, double paddingAtB)
{
    const KesVector2D uA = a.unitVector(), uB = b.unitVector();
    const KesPoint2D pA = a.position(), pB = b.position();
    const KesPoint2D aEnd = KesPoint2DAddVector(pA, KesVector2DMultiplyByScalar(uA, lineLengthAtA));
    const KesPoint2D bEnd = KesPoint2DAddVector(pB, KesVector2DMultiplyByScalar(uB, lineLengthAtB));
    // The padding sets this last point alone and takes no part in the bend.
    const KesPoint2D end = KesPoint2DAddVector(pB, KesVector2DMultiplyByScalar(uB, paddingAtB));
    KesArcPath path = KesArcPath(pA, {}, a.isHorizontal()).arcPathByAddingLineWithEndPoint(aEnd);
    if (kesArcPortsAligned(aEnd, bEnd, uB)) return path.arcPathByAddingLineWithEndPoint(bEnd).arcPathByAddingLineWithEndPoint(end);

    const KesVector2D m = kesArcPerpendicularPart(aEnd, bEnd, uA);
    const KesPoint2D j = KesPoint2DMidpoint(aEnd, bEnd);
    const KesPoint2D c = kesArcBendCenter(aEnd, bEnd, m);
    const double s = KesPoint2DDistance(c, aEnd);
    // Arcs larger than s could not meet half-way, so a larger radius is cut down to s.
    const double r = std::min(radius, s);
    // The first arc turns clockwise when B' lies to the clockwise side of A's outward direction.
    // The second arc takes the opposite turn, which makes the S.
    const bool turn = KesAngleAtVertex(true, KesPoint2DAddVector(aEnd, uA), aEnd, bEnd) < 180;
    if (KesEqual(r, s)) {
        // The second centre is the first mirrored through the midpoint: for A' (0, 0), B' (100,
        // 60) and c (0, 56.67) it is (100, 3.33), again 56.67 from B'.
        const KesPoint2D c2 = KesPoint2DSubtractVector(bEnd, KesVector2DFromPoints(c, aEnd));
        return path.arcPathByAddingArcWithCenter(c, j, turn).arcPathByAddingArcWithCenter(c2, bEnd, !turn).arcPathByAddingLineWithEndPoint(end);
    }
    // Two arcs of radius r joined by a straight piece: an inner common tangent of the two circles.
    const KesVector2D mUnit = KesVector2DNormalize(m);
    // Each centre sits r from its stub end, perpendicular to the stub, so the arcs continue the
    // stubs without a corner. With the same ends and r = 20 they are (0, 20) and (100, 40).
    const KesPoint2D c1 = KesPoint2DAddVector(aEnd, KesVector2DMultiplyByScalar(mUnit, r));
    const KesPoint2D c2 = KesPoint2DSubtractVector(bEnd, KesVector2DMultiplyByScalar(mUnit, r));
    KesPoint2D t[2];
    // A tangent from c1 touches the circle of radius 2r around c2 at t. Moving that tangent by r
    // towards c2 gives the straight piece: q and rk each lie r from their own centre, and rk − q
    // equals t − c1.
    KesPoint2DIntersectionsOfCircleWithItsTangentsThroughPoint(&t[0], &t[1], c1, KesCircle2D{c2, 2 * r});
    KesPoint2D q[2], rk[2];
    for (int k = 0; k < 2; ++k) {
        q[k] = KesPoint2DAddVector(c1, KesVector2DMultiplyByScalar(KesVector2DFromPoints(c2, t[k]), 0.5));
        rk[k] = KesPoint2DMidpoint(t[k], c2);
    }
    if (KesPoint2DEqual(q[0], rk[0])) return path.arcPathByAddingLineWithEndPoint(bEnd).arcPathByAddingLineWithEndPoint(pB);
    // Measured from B' back to rk in this direction, the angle is the sweep of the second arc, so
    // the tangent with the shorter arc wins over the one that loops round.
    const int k = KesAngleAtVertex(turn, bEnd, c2, rk[0]) < KesAngleAtVertex(turn, bEnd, c2, rk[1]) ? 0 : 1;
    return path.arcPathByAddingArcWithCenter(c1, q[k], turn)
        .arcPathByAddingLineWithEndPoint(rk[k])
        .arcPathByAddingArcWithCenter(c2, bEnd, !turn)
        .arcPathByAddingLineWithEndPoint(end);
}

KesArcPath KesArcPath::arcPathWithOffset(double distance) const
{
    // Leading elements that end on the start point give no direction to offset from, so they are
    // dropped; if nothing else remains, the path is returned as it is.
    std::size_t first = 0;
    while (first < m_elements.size() && KesEqual(KesPoint2DDistance(m_elements[first].endPoint(), m_startPoint), 0)) ++first;
    if (first == m_elements.size()) return *this;
    const KesArcElement &lead = m_elements[first];
    KesVector2D offset;
    if (lead.isLine()) {
        offset = KesVector2DWithLength(KesVector2DRotateCounterClockwise90(KesVector2DFromPoints(lead.endPoint(), m_startPoint)), distance);
    } else {
        // A clockwise arc has its centre to the right of travel, so a positive distance moves the
        // start towards the centre, and away from it on a counter-clockwise arc.
        const KesVector2D towardsCenter = KesVector2DFromPoints(lead.center(), m_startPoint);
        const double length = KesVector2DLength(towardsCenter);
        offset = length > 0 ? KesVector2DMultiplyByScalar(towardsCenter, (lead.isClockWise() ? distance : -distance) / length)
                            : KesVector2D{NAN, NAN};
    }
    if (std::isnan(offset.x) || std::isnan(offset.y)) return *this;
    // Saved because the loop replaces offset at each arc, while the start point needs the first
    // one.
    const KesVector2D startOffset = offset;
    std::vector<KesArcElement> elements;
    for (std::size_t i = first; i < m_elements.size(); ++i) {
        const KesArcElement &e = m_elements[i];
        if (e.isLine()) {
            // A line reuses the offset of the element before it, which keeps it parallel only
            // where the elements join without a corner.
            elements.push_back(KesArcElement::arcElementWithEndPoint(KesPoint2DAddVector(e.endPoint(), offset)));
            continue;
        }
        if (KesPoint2DEqual(e.endPoint(), e.center())) continue;
        const KesVector2D radial = KesVector2DFromPoints(e.endPoint(), e.center());
        // Arcs keep their centre and change radius: at distance 6 a radius of 50 becomes 44
        // clockwise and 56 counter-clockwise.
        const double radius = KesVector2DLength(radial) + (e.isClockWise() ? -distance : distance);
        const KesPoint2D end = KesPoint2DAddVector(e.center(), KesVector2DWithLength(radial, radius));
        elements.push_back(KesArcElement::arcElementWithCenter(e.center(), end, e.isClockWise()));
        offset = KesVector2DFromPoints(end, e.endPoint());
    }
    return KesArcPath(KesPoint2DAddVector(m_startPoint, startOffset), std::move(elements), m_isHorizontal);
}

KesArcPath KesArcPath::arcPathTranslatedBy(KesVector2D vector) const
{
    std::vector<KesArcElement> elements;
    elements.reserve(m_elements.size());
    for (const KesArcElement &e : m_elements) {
        // Centre and end move together, so radius and turn stay the same; a line keeps its NaN
        // centre.
        elements.emplace_back(e.isLine() ? e.center() : KesPoint2DAddVector(e.center(), vector), KesPoint2DAddVector(e.endPoint(), vector),
                              e.isClockWise(), e.isLine());
    }
    return KesArcPath(KesPoint2DAddVector(m_startPoint, vector), std::move(elements), m_isHorizontal);
}

KesArcPath KesArcPath::reversed() const
{
    if (m_elements.empty()) return *this;
    std::vector<KesArcElement> elements;
    elements.reserve(m_elements.size());
    // Each element, taken from the last, now ends where it used to start. A path P to Q to R
    // becomes R to Q to P, with arcs keeping their centre and flipping their turn.
    for (std::size_t i = m_elements.size(); i-- > 0;) {
        const KesArcElement &e = m_elements[i];
        const KesPoint2D start = i == 0 ? m_startPoint : m_elements[i - 1].endPoint();
        elements.push_back(e.isLine() ? KesArcElement::arcElementWithEndPoint(start)
                                      : KesArcElement::arcElementWithCenter(e.center(), start, !e.isClockWise()));
    }
    return KesArcPath(m_elements.back().endPoint(), std::move(elements), m_isHorizontal);
}

cg::PathRef KesArcPath::CGPath() const
{
    cg::MutablePath path;
    path.moveTo(CGPointFromKesPoint2D(m_startPoint));
    KesPoint2D previous = m_startPoint;
    for (const KesArcElement &e : m_elements) {
        const double r = KesPoint2DDistance(previous, e.center());
        // With a chord longer than r the root below is NaN and the test fails, so such an arc, a
        // half circle for instance, goes to the arc call.
        const double chord = KesPoint2DDistance(e.endPoint(), previous);
        // An arc that differs from its chord by less than half a unit is drawn as the chord.
        if (e.isLine() || std::isnan(r) || r - std::sqrt(r * r - chord * chord) < 0.5) {
            path.lineTo(CGPointFromKesPoint2D(e.endPoint()));
        } else {
            // The platform's arc call's clockwise is decreasing angle, the opposite of a clockwise turn on the y-down screen.
            path.addArc(CGPointFromKesPoint2D(e.center()), r, KesDegreesToRadians(kesArcAngleFromCenter(e.center(), previous)),
                        KesDegreesToRadians(kesArcAngleFromCenter(e.center(), e.endPoint())), !e.isClockWise());
        }
        previous = e.endPoint();
    }
    return std::move(path).copy();
}

cg::PathRef KesArcPath::flatCGPathWithEvenDistributionOfControlPoints() const
{
    const double step = length() / 100;
    cg::MutablePath path;
    path.moveTo(CGPointFromKesPoint2D(m_startPoint));
    // Distance from the start of the next element to the next sample, so the spacing runs on
    // across joints. With a step of 2 and a first element of 13, the last sample there is at 12
    // and carried becomes 1.
    double carried = 0;
    KesPoint2D previous = m_startPoint;
    for (const KesArcElement &e : m_elements) {
        const double h = e.lengthWithStartPoint(previous);
        // Skips empty elements, which would divide by zero, and a zero step, with which the loop
        // would not advance.
        if (h != 0 && step > 0) {
            double phase = carried / h;
            for (; phase < 1; phase += step / h) path.lineTo(CGPointFromKesPoint2D(e.interpolateWithPreviousPoint(previous, phase)));
            carried = (phase - 1) * h;
        }
        previous = e.endPoint();
    }
    if (carried > 0 && !m_elements.empty()) path.lineTo(CGPointFromKesPoint2D(m_elements.back().endPoint()));
    return std::move(path).copy();
}

double KesArcPath::length() const
{
    double total = 0;
    KesPoint2D previous = m_startPoint;
    for (const KesArcElement &e : m_elements) {
        total += e.lengthWithStartPoint(previous);
        previous = e.endPoint();
    }
    return total;
}

double KesArcPath::distanceFromPoint(KesPoint2D point) const
{
    double best = 10000;
    KesPoint2D previous = m_startPoint;
    for (const KesArcElement &e : m_elements) {
        best = std::min(best, e.distanceFromPoint(point, previous));
        previous = e.endPoint();
    }
    return best;
}

bool KesArcPath::isEqualTo(const KesArcPath &other) const
{
    return KesPoint2DEqual(m_startPoint, other.m_startPoint) && m_elements == other.m_elements;
}

KesHashValue KesArcPath::hash() const
{
    // Leaves out the horizontal flag, as isEqualTo does, so paths that compare equal despite
    // different flags are not hashed apart by it.
    KesHashValue seed = KesPoint2DHash(m_startPoint);
    for (const KesArcElement &e : m_elements) KesHashAggregate(&seed, e.hash());
    return seed;
}

QString KesArcPath::description() const
{
    QString text = QStringLiteral("ArcPath \n") + KesFormat("- startPoint: %@\n", NSStringFromKesPoint2D(m_startPoint));
    for (const KesArcElement &e : m_elements) text += KesFormat("- %@\n", e.description());
    return text;
}
