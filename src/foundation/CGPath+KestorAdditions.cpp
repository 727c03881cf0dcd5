/*
 * Builds vector paths, derives changed copies of them and answers geometric questions about them.
 * The builders collect elements in a mutable path and return an immutable copy; the functions that
 * change a finished path write a new element list and leave the old one alone. Most queries make
 * one pass over the elements, carrying the last point and the start of the contour, because an
 * element stores its own points but not where it begins. Those that measure or intersect curves
 * handle cubic ones and fail on quadratic ones.
 */
#include "foundation/CGPath+KestorAdditions.h"

#include "foundation/KesInteractionSpaceTransformer.h"

#include <QtCore/QStringList>
#include <cfloat>

using cg::PathElement;
using cg::PathElementType;

namespace {

KesPoint2D P(cg::Point p) { return KesPoint2DFromCGPoint(p); }
cg::Point toCG(KesPoint2D p) { return CGPointFromKesPoint2D(p); }

// The element list of a path, empty for no path.
const std::vector<PathElement> &elementsOf(const cg::PathRef &path)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<PathElement> none;
    return path ? path->elements() : none;
}

} // namespace

// ---- Shape paths

cg::PathRef KesCGPathForStarInRect(cg::Rect rect, unsigned long numberOfSides, KesDouble innerRadiusRatio)
{
    KES_ASSERT(numberOfSides > 2, "Star must have more than 2 sides");
    // The number of sides is the number of tips: 5 gives a step of 72 degrees and ten vertices,
    // tips and notches in turn.
    const KesDouble delta = 2 * M_PI / numberOfSides;
    const KesDouble cx = rect.midX(), cy = rect.midY(), hw = rect.size.width / 2, hh = rect.size.height / 2;
    cg::MutablePath path;
    for (unsigned long i = 0; i < numberOfSides; ++i) {
        // Starting at 90 degrees and subtracting the sine puts the first tip at the middle of the
        // rectangle's minimum-y edge, (cx, cy - hh).
        const KesDouble theta = i * delta + M_PI / 2;
        const cg::Point outer(cx + std::cos(theta) * hw, cy - std::sin(theta) * hh);
        if (i == 0) path.moveTo(outer);
        else path.lineTo(outer);
        // A notch lies half a step past its tip, 36 degrees for five tips. The ratio scales both
        // half sizes, so at 1 the notches lie on the same ellipse as the tips.
        const KesDouble inner = (i + 0.5) * delta + M_PI / 2;
        path.lineTo(cg::Point(cx + std::cos(inner) * hw * innerRadiusRatio, cy - std::sin(inner) * hh * innerRadiusRatio));
    }
    path.closeSubpath();
    return path.copy();
}

// The vertices lie on the ellipse inscribed in the rectangle, the first at the middle of the
// minimum-y edge. The polygon therefore need not fill the rectangle: four sides give a diamond
// touching the edge midpoints, and a triangle covers three quarters of the height.
cg::PathRef KesCGPathForPolygonInRect(cg::Rect rect, unsigned long numberOfSides)
{
    KES_ASSERT(numberOfSides > 2, "Polygon must have more than 2 sides");
    const KesDouble cx = rect.midX(), cy = rect.midY(), hw = rect.size.width / 2, hh = rect.size.height / 2;
    cg::MutablePath path;
    for (unsigned long i = 0; i < numberOfSides; ++i) {
        const KesDouble theta = (2 * M_PI / numberOfSides) * i + M_PI / 2;
        const cg::Point p(cx + std::cos(theta) * hw, cy - std::sin(theta) * hh);
        if (i == 0) path.moveTo(p);
        else path.lineTo(p);
    }
    path.closeSubpath();
    return path.copy();
}

cg::PathRef KesCGPathForOvalInRect(cg::Rect rect, KesDouble startAngle, KesDouble endAngle, bool closed)
{
    // Both angles are wrapped in float so that a full turn compares equal: 0 and 2π both become 0.
    // Equal angles thus mean the whole ellipse, not an empty arc, and the closed flag plays no
    // part there.
    const float a = std::fmod(static_cast<float>(startAngle), 6.2831855f);
    const float b = std::fmod(static_cast<float>(endAngle), 6.2831855f);
    cg::MutablePath path;
    if (KesEqual(a, b)) {
        // The ellipse of the centred unit square, carried onto the rectangle.
        const cg::AffineTransform t(rect.size.width, 0, 0, rect.size.height, rect.origin.x + 0.5 * rect.size.width,
                                    rect.origin.y + 0.5 * rect.size.height);
        path.addEllipseInRect(cg::Rect(-0.5, -0.5, 1, 1), &t);
        return path.copy();
    }
    const KesDouble w = rect.size.width, h = rect.size.height;
    // A circle of radius w/2 squeezed to the ellipse; an oval without width
    // is built from its height instead and flattened onto its centre line.
    const bool byWidth = w != 0 || h == 0;
    // The arc is drawn as a circle first and scaled afterwards. For 100 by 50 the radius is 50 and
    // y is scaled by 0.5; for 0 by 50 the radius is 25 and x is scaled by 0.
    const KesDouble radius = byWidth ? w / 2 : h / 2;
    path.addArc(cg::Point(0, 0), radius, startAngle, endAngle, false);
    // Going through the centre makes the closed form a pie slice rather than an arc shut by its
    // chord.
    if (closed) {
        path.lineTo(cg::Point(0, 0));
        path.closeSubpath();
    }
    const KesDouble sx = byWidth ? 1 : 0;
    const KesDouble sy = byWidth ? (w != 0 ? h / w : 1) : 1;
    return path.copy()->copyByTransforming(cg::AffineTransform(sx, 0, 0, sy, rect.midX(), rect.midY()));
}

// Adds the edge that leads to the corner and the rounded corner itself, then moves currentPoint to
// where the corner ends, so that the next call finds its incoming edge. The turn is in degrees,
// measured from the direction back along the incoming edge to the outgoing one: -90 for a
// rectangle walked with rising angles. The radius is the distance from the corner to where a plain
// arc would touch the edges.
void KesCGPathAddContinuousCorner(cg::MutablePath &path, KesPoint2D *currentPoint, KesPoint2D corner, KesDouble radius,
                                  KesDouble smoothing, KesDouble turn)
{
    KesPoint2D &c = *currentPoint;
    const KesPoint2D C = corner;
    const KesDouble r = radius, s = smoothing, tau = turn;
    // A zero radius gives a sharp corner, and the line is left out when the path is already there.
    if (KesEqual(r, 0)) {
        if (!KesPoint2DEqual(c, C)) {
            path.lineTo(toCG(C));
            c = C;
        }
        return;
    }
    // Without an incoming edge the corner has no direction.
    if (KesPoint2DEqual(c, C) || KesPoint2DIsBad(c)) return;
    // Points from the corner back along the incoming edge. A is the arc's touching point on that
    // edge and B the one on the outgoing edge, both at distance r from the corner.
    const KesVector2D in = KesVector2DNormalize(KesVector2DFromPoints(c, C));
    const KesPoint2D A = KesPoint2DAddVector(C, KesVector2DMultiplyByScalar(in, r));
    const KesDouble alpha = KesDegreesToRadians(KesVector2DAngle(KesVector2DFromPoints(A, C)) + tau);
    const KesPoint2D B = {C.x + r * std::cos(alpha), C.y + r * std::sin(alpha)};
    // The centre is where the perpendiculars to the two edges at A and B meet. For the corner
    // (100, 0) reached from the left with r = 10 and a turn of -90, A is (90, 0), B is (100, 10)
    // and O is (90, 10).
    const KesPoint2D O = KesLine2DIntersection({A, KesPoint2DAddVector(A, KesVector2DRotateClockwise90(KesVector2DFromPoints(A, C)))},
                                               {B, KesPoint2DAddVector(B, KesVector2DRotateClockwise90(KesVector2DFromPoints(B, C)))});
    const KesDouble R = KesPoint2DDistance(O, A);
    const KesDouble theta = KesVector2DAngle(KesVector2DFromPoints(A, O));
    if (s > 0) {
        // Smoothing takes an equal share off both ends of the arc and gives it to two curves. With
        // s = 0.6 and a turn of -90, an arc from -90 to 0 degrees shrinks to -63 to -27, leaving
        // 36 of its 90 degrees.
        const KesDouble theta1 = theta - 0.5 * s * tau;
        const KesDouble sigma = -(1 - s) * tau;
        const KesDouble theta2 = theta1 + sigma;
        const KesDouble t1 = KesDegreesToRadians(theta1), t2 = KesDegreesToRadians(theta2);
        const KesPoint2D L = {O.x + R * std::cos(t1), O.y + R * std::sin(t1)};
        const KesPoint2D M = {O.x + R * std::cos(t2), O.y + R * std::sin(t2)};
        // The curves need more room than the arc: with r = 10 and s = 0.6 they begin and end 16
        // from the corner instead of 10.
        const KesDouble d = (1 + s) * r;
        const KesPoint2D Pt = KesPoint2DAddVector(C, KesVector2DMultiplyByScalar(in, d));
        // Skipped when the previous corner ended exactly here, which happens when two corners use
        // up a whole side.
        if (!KesPoint2DEqual(Pt, c)) path.lineTo(toCG(Pt));
        // X is where the incoming edge meets the arc's tangent at L. With both control points on
        // the edge and the second also on the tangent, the curve leaves the edge and enters the
        // arc without a kink.
        const KesPoint2D X = KesLine2DIntersection({Pt, C}, {L, {L.x + std::cos(t1 + M_PI / 2), L.y + std::sin(t1 + M_PI / 2)}});
        path.curveTo(toCG(KesPoint2DInterpolate(Pt, X, 0.667)), toCG(X), toCG(L));
        // At full smoothing no sweep is left and the two curves meet directly.
        if (!KesEqual(sigma, 0)) path.addArc(toCG(O), r, t1, t2, false);
        const KesPoint2D Q = KesPoint2DAddVector(C, KesVector2DMultiplyByScalar(KesVector2DNormalize(KesVector2DFromPoints(B, C)), d));
        const KesPoint2D Z = KesLine2DIntersection({Q, C}, {M, {M.x + std::cos(t2 + M_PI / 2), M.y + std::sin(t2 + M_PI / 2)}});
        // The outgoing curve mirrors the incoming one, so its control points come in the opposite
        // order: the tangent crossing first, then the point on the outgoing edge.
        path.curveTo(toCG(Z), toCG(KesPoint2DInterpolate(Q, Z, 0.666)), toCG(Q));
        c = Q;
        return;
    }
    // Without smoothing a single arc does the whole corner, from A to B. It sweeps by the negated
    // turn, so a positive turn has to run clockwise.
    path.addArc(toCG(O), r, KesDegreesToRadians(theta), KesDegreesToRadians(theta - tau), tau > 0);
    c = B;
}

// The radii belong to the corners in the order (min x, min y), (max x, min y), (max x, max y),
// (min x, max y) of a rectangle with positive size. Each is limited to half the shorter side, and
// smoothing takes whatever room is left, up to 0.6.
cg::PathRef KesCGPathForContinuousRoundRect(cg::Rect rect, KesDouble r0, KesDouble r1, KesDouble r2, KesDouble r3)
{
    const KesDouble w = rect.size.width, h = rect.size.height;
    const KesDouble m = std::min(std::fabs(w), std::fabs(h)) / 2;
    cg::MutablePath path;
    // Written as a negated comparison so that a NaN m also lands here; m <= 0 would let it
    // through.
    if (!(m > 0) || !std::isfinite(m)) {
        // No area: the degenerate rectangle itself.
        const KesRectPoint corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            const cg::Point p = toCG(KesCGRectPointAtRectPoint(corners[i], rect));
            if (i == 0) path.moveTo(p);
            else path.lineTo(p);
        }
        path.closeSubpath();
        // A rectangle without height has its corners coincide in pairs, so the line between the
        // two at the far end has no length and is dropped.
        return KesCGPathRemovingRepeatedLineTos(path.copy());
    }
    // The outline is built for the positive size and mirrored onto a
    // rectangle of negative width or height, so every radius stays at the
    // rect point it belongs to and the corners keep their shape.
    const KesDouble aw = std::fabs(w), ah = std::fabs(h);
    const KesDouble radii[4] = {r0, r1, r2, r3};
    KesDouble r[4], s[4];
    for (int k = 0; k < 4; ++k) {
        const KesDouble wanted = std::isnan(radii[k]) ? 0 : std::max(0.0, radii[k]);
        r[k] = std::min(wanted, m);
        // Keeps (1 + s) * r within half the shorter side, so neighbouring corners can't overlap.
        // For 100 by 60, m is 30: a radius of 10 gets 0.6 and reaches 16, 20 gets 0.5 and reaches
        // 30, and 30 gets 0, a plain arc. A zero radius divides to infinity, which the minimum
        // turns into 0.6, so the start point below stays finite.
        s[k] = std::min(0.6, m / r[k] - 1);
    }
    const KesDouble tau = -90;
    const KesPoint2D corners[4] = {{0, 0}, {aw, 0}, {aw, ah}, {0, ah}};
    // The walk starts where corner 0 will end and visits that corner last, so the final corner
    // runs back into the start point and closing adds no visible edge.
    KesPoint2D current = {corners[0].x + (1 + s[0]) * r[0], corners[0].y};
    path.moveTo(toCG(current));
    for (int k : {1, 2, 3, 0}) KesCGPathAddContinuousCorner(path, &current, corners[k], r[k], s[k], tau);
    path.closeSubpath();
    // Flips about the origin, then moves: with x 50 and width -40, the outline's 0 to 40 becomes
    // 50 to 10.
    const cg::AffineTransform mirror(w < 0 ? -1 : 1, 0, 0, h < 0 ? -1 : 1, rect.origin.x, rect.origin.y);
    return KesCGPathRemovingRepeatedLineTos(path.copy()->copyByTransforming(mirror));
}

// Drops a line-to that ends where the path already is. Curves are kept even when they end at their
// start, since they may still form a loop.
cg::PathRef KesCGPathRemovingRepeatedLineTos(const cg::PathRef &path)
{
    if (!path) return path;
    std::vector<PathElement> out;
    out.reserve(path->elementCount());
    KesPoint2D last = {0, 0};
    bool atStart = true, dropped = false;
    for (const PathElement &e : path->elements()) {
        switch (e.type) {
        case PathElementType::MoveToPoint:
            out.push_back(e);
            last = P(e.points[0]);
            atStart = false;
            break;
        case PathElementType::AddLineToPoint:
            // Right after a close, or at the very beginning, there is no tracked point to compare
            // with, so the line is kept.
            if (!atStart && KesPoint2DEqual(P(e.points[0]), last)) dropped = true;
            else out.push_back(e);
            last = P(e.points[0]);
            atStart = false;
            break;
        case PathElementType::AddQuadCurveToPoint:
        case PathElementType::AddCurveToPoint:
            out.push_back(e);
            last = P(e.endPoint());
            atStart = false;
            break;
        case PathElementType::CloseSubpath:
            out.push_back(e);
            atStart = true;
            last = {0, 0};
            break;
        }
    }
    // An unchanged path is returned as the same object, which spares a copy.
    if (!dropped) return path;
    return std::make_shared<const cg::Path>(std::move(out));
}

// ---- Arrows

void KesCGPathAddArrow(cg::MutablePath &path, KesDouble angle, KesDouble length)
{
    // Finds the last two distinct points of the final contour, counting control points, because
    // the line between them gives the direction in which the path ends. A curve whose second
    // handle sits on its end therefore takes its direction from the first handle.
    KesPoint2D start = KesPoint2DBad, last = KesPoint2DBad, previous = KesPoint2DBad;
    auto advance = [&](KesPoint2D q) {
        // A repeated point must not replace previous, or the direction would have no length.
        if (KesPoint2DEqual(q, last)) return;
        previous = last;
        last = q;
    };
    for (const PathElement &e : path.elements()) {
        switch (e.type) {
        case PathElementType::MoveToPoint:
            start = last = P(e.points[0]);
            // A new contour forgets the old direction, so a path ending in a lone move-to gets no
            // arrow.
            previous = KesPoint2DBad;
            break;
        case PathElementType::AddLineToPoint: advance(P(e.points[0])); break;
        case PathElementType::AddCurveToPoint:
            advance(P(e.points[0]));
            advance(P(e.points[1]));
            advance(P(e.points[2]));
            break;
        // A closed contour ends at its start, so the head sits there and follows the closing line.
        case PathElementType::CloseSubpath: advance(start); break;
        case PathElementType::AddQuadCurveToPoint: KES_FAIL("QuadCurve not implemented");
        }
    }
    if (KesPoint2DIsBad(previous) || KesPoint2DIsBad(last)) return;
    // Runs from the tip back along the path; turning it by the angle to either side gives the two
    // barbs. For a path ending from (0, 0) to (10, 0) and a length of 5 it is (-5, 0).
    const KesVector2D v = KesVector2DWithLength(KesVector2DFromPoints(previous, last), length);
    // The head is a new open contour of two strokes and becomes the end of the path, so a second
    // call would put its arrow on the last barb.
    path.moveTo(toCG(KesPoint2DAddVector(last, KesVector2DRotate(v, angle))));
    path.lineTo(toCG(last));
    path.lineTo(toCG(KesPoint2DAddVector(last, KesVector2DRotate(v, -angle))));
}

void KesCGPathAddArrowBetweenPoints(cg::MutablePath &path, KesPoint2D from, KesPoint2D to, KesDouble shaftWidth, KesDouble headWidth,
                                    KesDouble headLength)
{
    const KesDouble L = KesPoint2DDistance(from, to);
    // Two equal points give no direction, so no arrow.
    if (!(L > 0)) return;
    const KesVector2D u = {(to.x - from.x) / L, (to.y - from.y) / L};
    // Maps a frame whose x axis runs from one point to the other, so the outline can be written as
    // if the arrow lay flat. The columns are the unit direction, its quarter turn and the start
    // point.
    const cg::AffineTransform t(u.x, u.y, -u.y, u.x, from.x, from.y);
    // For a distance of 100, a shaft of 4, a head of 12 and a head length of 20, the points are
    // (0, 2), (80, 2), (80, 6), (100, 0) and their mirror images below the axis. The tip has no
    // mirror image, hence seven points.
    const std::vector<cg::Point> points = {
        {0, shaftWidth / 2}, {L - headLength, shaftWidth / 2}, {L - headLength, headWidth / 2}, {L, 0},
        {L - headLength, -headWidth / 2}, {L - headLength, -shaftWidth / 2}, {0, -shaftWidth / 2},
    };
    path.addLines(points, &t);
}

// ---- Element adders

void KesCGPathAddCurveWithRelativeHandles(cg::MutablePath &path, KesVector2D handle1, KesVector2D handle2, KesPoint2D end)
{
    // The first handle is relative to the current point and the second to the end point, so the
    // path must already have a current point.
    const KesPoint2D c = P(path.currentPoint());
    path.curveTo(toCG(KesPoint2DAddVector(c, handle1)), toCG(KesPoint2DAddVector(end, handle2)), toCG(end));
}

void KesCGPathAddCurveOrLineToPoint(cg::MutablePath &path, KesVector2D handle1, KesVector2D handle2, KesPoint2D end)
{
    // Two zero handles describe a straight segment; adding it as a line keeps the path
    // recognisable to KesCGPathConsistsOfLines.
    if (KesVector2DEqual(handle1, {0, 0}) && KesVector2DEqual(handle2, {0, 0})) path.lineTo(toCG(end));
    else KesCGPathAddCurveWithRelativeHandles(path, handle1, handle2, end);
}

// ---- Queries

void KesCGPathApplyBlock(const cg::PathRef &path, const std::function<void(const cg::PathElement *)> &block)
{
    // The block gets a pointer into the path's own element list, good only while that path lives.
    for (const PathElement &e : elementsOf(path)) block(&e);
}

// True for a null or empty path too, as nothing contradicts it.
bool KesCGPathHasOnlyMoveTos(const cg::PathRef &path)
{
    for (const PathElement &e : elementsOf(path))
        if (e.type != PathElementType::MoveToPoint) return false;
    return true;
}

namespace {

// The box of every point of every element.
cg::Rect boxOfAllPoints(const cg::PathRef &path)
{
    // The union starts from the null rectangle, which adds nothing; a zero rectangle would pull
    // the origin into the box.
    cg::Rect box = cg::Rect::null();
    for (const PathElement &e : elementsOf(path))
        for (int i = 0; i < e.pointCount(); ++i) box = box.unionWith(cg::Rect(e.points[i], cg::Size(0, 0)));
    return box;
}

// Used when the path's own box is null. The path must not be a null pointer here; both callers
// have checked that.
cg::Rect boundsFallback(const cg::PathRef &path)
{
    if (path->isEmpty()) return cg::Rect::null();
    if (KesCGPathHasOnlyMoveTos(path)) return KesCGPathGetCorrectBoundsOfPathConstructedFromMoveTos(path);
    // Points that draw nothing, such as a move-to and a close.
    return boxOfAllPoints(path);
}

} // namespace

cg::Rect KesCGPathGetBoundingBox(const cg::PathRef &path)
{
    if (!path) return cg::Rect::null();
    const cg::Rect box = path->boundingBox();
    return box.isNull() ? boundsFallback(path) : box;
}

// Differs from KesCGPathGetBoundingBox in the box it asks for first: this one follows the drawn
// curve, the other also takes in the control points.
cg::Rect KesCGPathGetPathBoundingBox(const cg::PathRef &path)
{
    if (!path) return cg::Rect::null();
    const cg::Rect box = path->pathBoundingBox();
    return box.isNull() ? boundsFallback(path) : box;
}

cg::Rect KesCGPathGetCorrectBoundsOfPathConstructedFromMoveTos(const cg::PathRef &path)
{
    if (!path || path->isEmpty()) return cg::Rect::null();
    // The extremes start reversed so that the first point replaces both. Moves to (1, 5) and (4,
    // 2) give the origin (1, 2) and the size 3 by 3.
    KesPoint2D lo = {DBL_MAX, DBL_MAX}, hi = {-DBL_MAX, -DBL_MAX};
    bool unexpected = false;
    for (const PathElement &e : path->elements()) {
        if (e.type != PathElementType::MoveToPoint) {
            unexpected = true;
            continue;
        }
        lo = {std::min(lo.x, e.points[0].x), std::min(lo.y, e.points[0].y)};
        hi = {std::max(hi.x, e.points[0].x), std::max(hi.y, e.points[0].y)};
    }
    // Asserted after the loop, so one message describes the whole path however many other elements
    // it has.
    KES_ASSERT(!unexpected, "Weird CGPath: %@", KesCGPathDescription(path));
    return cg::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

std::size_t KesCGPathGetNumberOfElements(const cg::PathRef &path) { return elementsOf(path).size(); }

bool KesCGPathConsistsOfLines(const cg::PathRef &path)
{
    for (const PathElement &e : elementsOf(path))
        if (e.type == PathElementType::AddQuadCurveToPoint || e.type == PathElementType::AddCurveToPoint) return false;
    return true;
}

// Doesn't return false: a coordinate that isn't real trips an assertion, and the result is true
// whenever the function returns.
bool KesCGPathHasOnlyRealValues(const cg::PathRef &path)
{
    for (const PathElement &e : elementsOf(path)) {
        switch (e.type) {
        case PathElementType::MoveToPoint:
        case PathElementType::AddLineToPoint: {
            const cg::Point point = e.points[0];
            KES_ASSERT(KesIsReal(point.x));
            KES_ASSERT(KesIsReal(point.y));
            break;
        }
        case PathElementType::AddQuadCurveToPoint: {
            const cg::Point point0 = e.points[0], point1 = e.points[1];
            KES_ASSERT(KesIsReal(point0.x));
            KES_ASSERT(KesIsReal(point0.y));
            KES_ASSERT(KesIsReal(point1.x));
            KES_ASSERT(KesIsReal(point1.y));
            break;
        }
        case PathElementType::AddCurveToPoint: {
            const cg::Point point0 = e.points[0], point1 = e.points[1], point2 = e.points[2];
            KES_ASSERT(KesIsReal(point0.x));
            KES_ASSERT(KesIsReal(point0.y));
            KES_ASSERT(KesIsReal(point1.x));
            KES_ASSERT(KesIsReal(point1.y));
            KES_ASSERT(KesIsReal(point2.x));
            KES_ASSERT(KesIsReal(point2.y));
            break;
        }
        case PathElementType::CloseSubpath: break;
        }
    }
    return true;
}

cg::PathRef KesCGPathCopyMappingUnitSquareToRect(const cg::PathRef &path, cg::Rect rect)
{
    if (!path) return nullptr;
    // Unit coordinates are scaled by the size, then moved by the origin: (0.5, 1) in the rectangle
    // at (10, 20) sized 100 by 50 becomes (60, 70).
    return path->copyByTransforming(cg::AffineTransform(rect.size.width, 0, 0, rect.size.height, rect.origin.x, rect.origin.y));
}

// Calls the mapping once for each element that has points, and on its end point alone. The
// element's other points are moved by the same shift: if an end goes from 10.3 to 10.5 in x, its
// control points move by 0.2 as well.
cg::PathRef KesCGPathMappingPoints(const cg::PathRef &path, const std::function<KesPoint2D(KesPoint2D)> &mapping)
{
    if (!path) return nullptr;
    std::vector<PathElement> out = path->elements();
    for (PathElement &e : out) {
        const int n = e.pointCount();
        if (n == 0) continue;
        const KesPoint2D end = P(e.points[n - 1]);
        const KesPoint2D mapped = mapping(end);
        const KesVector2D shift = KesVector2DFromPoints(mapped, end);
        for (int i = 0; i < n - 1; ++i) e.points[i] = toCG(KesPoint2DAddVector(P(e.points[i]), shift));
        e.points[n - 1] = toCG(mapped);
    }
    return std::make_shared<const cg::Path>(std::move(out));
}

cg::PathRef KesCGPathSharpenedForLineWidth(const cg::PathRef &path, KesDouble lineWidth)
{
    return KesCGPathMappingPoints(path, [lineWidth](KesPoint2D p) { return KesPoint2DSharpenedForLineWidth(p, lineWidth); });
}

cg::PathRef KesCGPathSharpenedInLayerForLineWidth(const cg::PathRef &path, const KesLayerSpaceNavigating &layerNavigator,
                                                  const KesEvaluationContext *context, const KesInteractionSpaceTransformer &transformer,
                                                  KesDouble lineWidth)
{
    // Fetched once, as it is the same for every point. Each point then goes from the layer to the
    // root and on to the view, is sharpened there, where the pixel grid lies, and comes back by a
    // ray cast onto the layer.
    const ca::Transform3D toRoot = layerNavigator.transformToRootParentInContext(context);
    return KesCGPathMappingPoints(path, [&](KesPoint2D p) {
        const KesPoint3D root = KesPoint3DApplyTransform(KesPoint3DFromPoint2D(p), toRoot);
        const KesPoint3D view = KesPoint3DSharpenedForLineWidth(transformer.viewPointForModelPoint(root), lineWidth);
        const KesPoint3D back = transformer.modelPointForViewPoint(view);
        return KesPoint2DFromPoint3D(layerNavigator.intersectionPointWithRayCastThroughRootParentSpacePoint(back, context));
    });
}

// A move-to starts the count again, and the maximum is taken after each element, so the last
// contour counts even if it isn't closed. A triangle with sides 3, 4 and 5 reaches 7 after two
// lines and 12 with the close.
KesDouble KesCGPathLengthOfLongestContour(const cg::PathRef &path)
{
    KesDouble contour = 0, longest = 0;
    KesPoint2D last = {0, 0}, start = {0, 0};
    for (const PathElement &e : elementsOf(path)) {
        switch (e.type) {
        case PathElementType::MoveToPoint:
            contour = 0;
            last = start = P(e.points[0]);
            break;
        case PathElementType::AddLineToPoint: {
            const KesPoint2D p = P(e.points[0]);
            // A straight line is written as a cubic with its handles on its ends, so one function
            // measures both kinds.
            contour += KesCurveLength({last, last, p, p});
            last = p;
            break;
        }
        case PathElementType::AddCurveToPoint: {
            const KesPoint2D end = P(e.points[2]);
            contour += KesCurveLength({last, P(e.points[0]), P(e.points[1]), end});
            last = end;
            break;
        }
        case PathElementType::CloseSubpath: contour += KesPoint2DDistance(last, start); break;
        case PathElementType::AddQuadCurveToPoint: KES_FAIL("QuadCurve not implemented");
        }
        longest = std::max(longest, contour);
    }
    return longest;
}

KesPoint2D KesCGPathClosestPointToPoint(const cg::PathRef &path, KesPoint2D point)
{
    KesPoint2D start = {0, 0}, last = {0, 0}, best = {0, 0};
    // Infinity lets the first candidate win. If nothing is offered, as for an empty path or one of
    // move-tos, the result is the initial (0, 0).
    KesDouble bestDistance = INFINITY;
    auto offer = [&](KesPoint2D candidate) {
        const KesDouble d = KesPoint2DDistance(candidate, point);
        // Strictly nearer, so among equally near points the first along the path is returned.
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    };
    for (const PathElement &e : elementsOf(path)) {
        switch (e.type) {
        case PathElementType::MoveToPoint: start = last = P(e.points[0]); break;
        case PathElementType::AddLineToPoint: {
            const KesPoint2D p = P(e.points[0]);
            if (!KesPoint2DEqual(last, p)) offer(KesLine2DClosestPointOnSegment({last, p}, point));
            last = p;
            break;
        }
        case PathElementType::AddCurveToPoint: {
            const KesPoint2D end = P(e.points[2]);
            const KesCurve curve = {last, P(e.points[0]), P(e.points[1]), end};
            // The curve lies in the box of its control points: when the box is
            // no nearer than the best point so far, no point of the curve can be
            // strictly nearer, and the search is skipped without changing the result.
            const KesDouble x0 = std::min({curve.startPoint.x, curve.controlPoint1.x, curve.controlPoint2.x, end.x});
            const KesDouble x1 = std::max({curve.startPoint.x, curve.controlPoint1.x, curve.controlPoint2.x, end.x});
            const KesDouble y0 = std::min({curve.startPoint.y, curve.controlPoint1.y, curve.controlPoint2.y, end.y});
            const KesDouble y1 = std::max({curve.startPoint.y, curve.controlPoint1.y, curve.controlPoint2.y, end.y});
            // The distance to the box is 0 along an axis where the point lies within its range.
            // For the point (12, 5) and a box from (0, 0) to (10, 4), dx is 2 and dy is 1, about
            // 2.24 in all.
            const KesDouble dx = std::max({x0 - point.x, 0.0, point.x - x1}), dy = std::max({y0 - point.y, 0.0, point.y - y1});
            if (!(std::hypot(dx, dy) >= bestDistance)) offer(KesCurveClosestPointToPoint(curve, point));
            last = end;
            break;
        }
        case PathElementType::CloseSubpath:
            if (!KesPoint2DEqual(last, start)) offer(KesLine2DClosestPointOnSegment({last, start}, point));
            // After a close the current point is the contour's start, from where a following line
            // would continue.
            last = start;
            break;
        case PathElementType::AddQuadCurveToPoint: KES_FAIL("QuadCurve not implemented");
        }
    }
    return best;
}

KesDouble KesCGPathDistanceToPoint(const cg::PathRef &path, KesPoint2D point)
{
    return KesPoint2DDistance(point, KesCGPathClosestPointToPoint(path, point));
}

bool KesCGPathPassesThroughPoint(const cg::PathRef &path, KesPoint2D point) { return KesEqual(KesCGPathDistanceToPoint(path, point), 0); }

// Crossings come in the order of the elements, not along the line, and nothing merges equal ones
// found in neighbouring segments.
std::vector<KesPoint2D> KesCGPathIntersectionsWithLine(const cg::PathRef &path, KesLine2D line)
{
    std::vector<KesPoint2D> found;
    KesPoint2D last = {0, 0}, start = {0, 0};
    auto segment = [&](KesPoint2D a, KesPoint2D b) {
        if (KesPoint2DEqual(a, b)) return;
        const KesPoint2D p = KesLine2DIntersectionWithSegment(line, {a, b});
        if (!KesPoint2DIsBad(p)) found.push_back(p);
    };
    for (const PathElement &e : elementsOf(path)) {
        switch (e.type) {
        case PathElementType::MoveToPoint: last = start = P(e.points[0]); break;
        case PathElementType::AddLineToPoint:
            segment(last, P(e.points[0]));
            last = P(e.points[0]);
            break;
        case PathElementType::AddCurveToPoint: {
            // Three places are enough: a cubic curve that doesn't lie on the line meets it at most
            // three times.
            KesPoint2D out[3];
            const KesPoint2D end = P(e.points[2]);
            const int n = KesCurveIntersectionsWithLine(out, {last, P(e.points[0]), P(e.points[1]), end}, line);
            found.insert(found.end(), out, out + n);
            last = end;
            break;
        }
        case PathElementType::CloseSubpath: segment(last, start); break;
        case PathElementType::AddQuadCurveToPoint: KES_FAIL("QuadCurve not implemented");
        }
    }
    return found;
}

// Each element is hashed on its own, type and points together, before it joins the total. A null
// path and an empty one both give 0.
KesHashValue KesCGPathHash(const cg::PathRef &path)
{
    KesHashValue seed = 0;
    for (const PathElement &e : elementsOf(path)) {
        KesHashValue h = KesHashForInteger(static_cast<KesHashValue>(e.type));
        for (int i = 0; i < e.pointCount(); ++i) KesHashAggregate(&h, KesPoint2DHash(P(e.points[i])));
        KesHashAggregate(&seed, h);
    }
    return seed;
}

QString KesCGPathDescription(const cg::PathRef &path)
{
    if (!path || path->isEmpty()) return QStringLiteral("Empty Path");
    QString text;
    for (const PathElement &e : path->elements()) {
        const cg::Point *p = e.points;
        text += QStringLiteral("    ");
        switch (e.type) {
        case PathElementType::MoveToPoint: text += KesFormat("moveTo: [%f, %f]", p[0].x, p[0].y); break;
        case PathElementType::AddLineToPoint: text += KesFormat("lineTo: [%f, %f]", p[0].x, p[0].y); break;
        case PathElementType::AddQuadCurveToPoint:
            text += KesFormat("addQuadCurveTo: [%f, %f], [%f, %f]", p[0].x, p[0].y, p[1].x, p[1].y);
            break;
        case PathElementType::AddCurveToPoint:
            text += KesFormat("curveTo: [%f, %f], [%f, %f], [%f, %f]", p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case PathElementType::CloseSubpath: text += QStringLiteral("close"); break;
        }
        text += QLatin1Char('\n');
    }
    return text;
}

// Uses absolute commands with three decimals and leaves y as it is, without flipping it. A path
// from (0, 0) to (10, 0), then closed, gives "M 0.000,0.000 L 10.000,0.000 Z"; a null or empty
// path gives an empty string.
QString KesCGPathSVGString(const cg::PathRef &path)
{
    QStringList tokens;
    for (const PathElement &e : elementsOf(path)) {
        const cg::Point *p = e.points;
        switch (e.type) {
        case PathElementType::MoveToPoint: tokens << KesFormat("M %.3f,%.3f", p[0].x, p[0].y); break;
        case PathElementType::AddLineToPoint: tokens << KesFormat("L %.3f,%.3f", p[0].x, p[0].y); break;
        case PathElementType::AddQuadCurveToPoint: tokens << KesFormat("Q %.3f,%.3f %.3f,%.3f", p[0].x, p[0].y, p[1].x, p[1].y); break;
        case PathElementType::AddCurveToPoint:
            tokens << KesFormat("C %.3f,%.3f %.3f,%.3f %.3f,%.3f", p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case PathElementType::CloseSubpath: tokens << QStringLiteral("Z"); break;
        }
    }
    return tokens.join(QLatin1Char(' '));
}
