/*
 * Converts bezier paths to and from cg paths, builds simple shapes, writes SVG path data, and
 * tests paths for overlap, equality and being a rectangle. BezierPathEnumerateElements is the walk
 * under the point list, the SVG text and the segment walk. The segment walk reports no curves, so
 * the overlap test flattens both paths before using it. Stroking goes out through a cg path and
 * comes back as a new bezier path. No state is held between calls, and BezierPathAppendRect is the
 * only function that changes a path it is given.
 */
#include "platform/graphics/NSBezierPath+KestorAdditions.h"

#include "platform/core/KesFormat.h"
#include "platform/geometry/CGSegments.h"

#include <QtCore/QStringList>
#include <cmath>
#include <limits>

namespace ns {

// Hands the block the element's end point first and then its two control points, whereas
// elementAtIndex stores a curve as control, control, end. For the other kinds all three arguments
// are the same point, so a block can read the first one without looking at the type.
void BezierPathEnumerateElements(const BezierPath &path, const BezierPathElementBlock &block)
{
    for (std::size_t i = 0; i < path.elementCount(); ++i) {
        cg::Point points[3] = {};
        switch (path.elementAtIndex(i, points)) {
        case BezierPathElement::MoveTo: block(BezierPathElement::MoveTo, points[0], points[0], points[0]); break;
        case BezierPathElement::LineTo: block(BezierPathElement::LineTo, points[0], points[0], points[0]); break;
        case BezierPathElement::CurveTo: block(BezierPathElement::CurveTo, points[2], points[0], points[1]); break;
        case BezierPathElement::ClosePath: block(BezierPathElement::ClosePath, points[0], points[0], points[0]); break;
        }
    }
}

BezierPathPtr BezierPathWithCGPath(const cg::Path &cgPath)
{
    auto path = BezierPath::bezierPath();
    // The current point is tracked because a quadratic can only be raised to a cubic from where it
    // starts. A close moves it back to the start of the subpath, where the next element begins if
    // no move comes between.
    cg::Point current, subpathStart;
    for (const cg::PathElement &e : cgPath.elements()) {
        switch (e.type) {
        case cg::PathElementType::MoveToPoint:
            path->moveToPoint(e.points[0]);
            current = subpathStart = e.points[0];
            break;
        case cg::PathElementType::AddLineToPoint:
            path->lineToPoint(e.points[0]);
            current = e.points[0];
            break;
        case cg::PathElementType::AddQuadCurveToPoint: {
            const cg::Point q = e.points[0], end = e.points[1];
            // Each cubic control point lies two thirds of the way from an end to the quadratic's
            // control point, which gives exactly the same curve. From (0,0) through (3,3) to (6,0)
            // the controls become (2,2) and (4,2).
            const cg::Point c1(current.x + 2.0 / 3.0 * (q.x - current.x), current.y + 2.0 / 3.0 * (q.y - current.y));
            const cg::Point c2(end.x + 2.0 / 3.0 * (q.x - end.x), end.y + 2.0 / 3.0 * (q.y - end.y));
            path->curveToPoint(end, c1, c2);
            current = end;
            break;
        }
        case cg::PathElementType::AddCurveToPoint:
            path->curveToPoint(e.points[2], e.points[0], e.points[1]);
            current = e.points[2];
            break;
        case cg::PathElementType::CloseSubpath:
            path->closePath();
            current = subpathStart;
            break;
        }
    }
    return path;
}

// Answers nullptr for an empty path, so callers must check before dereferencing.
cg::PathRef BezierPathCGPath(const BezierPath &path)
{
    if (path.isEmpty()) return nullptr;
    return path.toPath();
}

// Gives one point per element, in element order, and leaves out the control points of curves. On a
// flattened path these are its vertices.
std::vector<cg::Point> BezierPathAllPathPoints(const BezierPath &path)
{
    std::vector<cg::Point> points;
    points.reserve(path.elementCount());
    BezierPathEnumerateElements(path, [&](BezierPathElement, cg::Point p, cg::Point, cg::Point) { points.push_back(p); });
    return points;
}

// Coordinates are written as stored, without flipping y, and rounded to three decimals. SVG wants
// both control points before the end point, the reverse of the block's argument order. An empty
// path gives an empty string.
QString BezierPathSVGString(const BezierPath &path)
{
    QStringList tokens;
    BezierPathEnumerateElements(path, [&](BezierPathElement type, cg::Point p, cg::Point c1, cg::Point c2) {
        switch (type) {
        case BezierPathElement::MoveTo: tokens << KesFormat("M %.3f,%.3f", p.x, p.y); break;
        case BezierPathElement::LineTo: tokens << KesFormat("L %.3f,%.3f", p.x, p.y); break;
        case BezierPathElement::CurveTo: tokens << KesFormat("C %.3f,%.3f %.3f,%.3f %.3f,%.3f", c1.x, c1.y, c2.x, c2.y, p.x, p.y); break;
        case BezierPathElement::ClosePath: tokens << QStringLiteral("Z"); break;
        }
    });
    return tokens.join(QLatin1Char(' '));
}

// The result is the outline to be filled, not a line to be stroked again. Width, cap, join and
// miter limit shape it; the path's dash pattern is not consulted. An empty path gives a new empty
// path, never nullptr.
BezierPathPtr BezierPathOfStroke(const BezierPath &path)
{
    const cg::PathRef cgPath = BezierPathCGPath(path);
    if (!cgPath) return BezierPath::bezierPath();
    const cg::PathRef outline =
        cg::PathCreateCopyByStrokingPath(*cgPath, nullptr, path.lineWidth(), path.lineCapStyle(), path.lineJoinStyle(), path.miterLimit());
    return BezierPathWithCGPath(*outline);
}

namespace {
// The segments the walk ends with line-to and close elements, each from the
// point the element before it gave.
void kesEachBezierSegment(const BezierPath &path, const std::function<bool(cg::Point from, cg::Point to)> &segment)
{
    // The enumeration cannot be broken off, so once the callback answers true the remaining
    // elements are passed over. Moves and curves report no segment but still update the previous
    // point, from which the next segment starts.
    bool stopped = false, havePrevious = false;
    cg::Point previous;
    BezierPathEnumerateElements(path, [&](BezierPathElement type, cg::Point p, cg::Point, cg::Point) {
        if (stopped) return;
        if (havePrevious && (type == BezierPathElement::LineTo || type == BezierPathElement::ClosePath)) stopped = segment(previous, p);
        previous = p;
        havePrevious = true;
    });
}
} // namespace

bool BezierPathIntersectsWithPath(const BezierPath &path, const BezierPath &other)
{
    if (path.isEmpty() || other.isEmpty()) return false;
    // Growing both boxes by 1 on each side gives a straight line's box some area: a horizontal
    // line of height 0 is tested with height 2. The test only rules out distant paths, so near
    // misses go on to the exact steps below.
    if (!path.controlPointBounds().insetBy(-1, -1).intersects(other.controlPointBounds().insetBy(-1, -1))) return false;
    const BezierPathPtr a = path.bezierPathByFlatteningPath(), b = other.bezierPathByFlatteningPath();
    // Catches a path lying wholly or partly inside the other, where a vertex is enough and no
    // edges need to cross.
    for (const cg::Point p : BezierPathAllPathPoints(*a))
        if (b->containsPoint(p)) return true;
    bool found = false;
    kesEachBezierSegment(*b, [&](cg::Point b1, cg::Point b2) {
        // The opposite containment, checked along with the walk over the other path's segments. It
        // comes before the zero-length test so that the end of a degenerate segment still counts.
        if (a->containsPoint(b2)) return found = true;
        if (cg::PointsEqual(b1, b2)) return false;
        // Two bars crossing like a plus sign have no vertex inside each other, so only comparing
        // every pair of edges finds them. A hit sets found, which stops the inner walk and then
        // the outer one.
        kesEachBezierSegment(*a, [&](cg::Point a1, cg::Point a2) {
            if (cg::PointsEqual(a1, a2)) return false;
            return found = cg::SegmentsIntersect(a1, a2, b1, b2);
        });
        return found;
    });
    return found;
}

std::vector<double> BezierPathDashPattern(const BezierPath &path)
{
    std::vector<double> pattern;
    path.getLineDash(&pattern, nullptr);
    return pattern;
}

double BezierPathDashPhase(const BezierPath &path)
{
    double phase = 0;
    path.getLineDash(nullptr, &phase);
    return phase;
}

void BezierPathAppendRect(BezierPath &path, const cg::Rect &rect)
{
    // Standardizing turns negative sizes round, so the corners run in the same order for any
    // rectangle: origin (10,10) with size (-4,2) starts at (6,10) and goes on to (10,10). The
    // fourth side is drawn by the close.
    const cg::Rect r = rect.standardized();
    path.moveToPoint({r.minX(), r.minY()});
    path.lineToPoint({r.maxX(), r.minY()});
    path.lineToPoint({r.maxX(), r.maxY()});
    path.lineToPoint({r.minX(), r.maxY()});
    path.closePath();
}

BezierPathPtr BezierPathWithRect(const cg::Rect &rect)
{
    auto path = BezierPath::bezierPath();
    BezierPathAppendRect(*path, rect);
    return path;
}

BezierPathPtr BezierPathWithOvalInRect(const cg::Rect &rect)
{
    // The control distance of a cubic quarter circle.
    constexpr double kappa = 0.5522847498307936;
    const cg::Rect r = rect.standardized();
    const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    const double kx = rx * kappa, ky = ry * kappa;
    auto path = BezierPath::bezierPath();
    // Starts at the middle of the maxX side and passes the maxY side first, one cubic per quarter.
    // For a width of 200, rx is 100 and the control points lie about 55.2 from the middle of the
    // side.
    path->moveToPoint({cx + rx, cy});
    path->curveToPoint({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    path->curveToPoint({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    path->curveToPoint({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    path->curveToPoint({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    path->closePath();
    return path;
}

std::size_t BezierPathPointCountForElement(BezierPathElement element)
{
    switch (element) {
    case BezierPathElement::MoveTo:
    case BezierPathElement::LineTo: return 1;
    case BezierPathElement::CurveTo: return 3;
    // A close counts as having no points, so the equality test compares only its kind.
    case BezierPathElement::ClosePath: return 0;
    }
    return 0;
}

namespace {

constexpr double kPathTolerance = 0.0001;

bool kesPathPointsNear(cg::Point a, cg::Point b)
{
    // The exact comparison comes first because subtracting equal infinities gives NaN, which fails
    // any tolerance test. The tolerance is absolute and applies to each coordinate: 1 and 1.00005
    // are near, 1 and 1.0002 are not.
    return (a.x == b.x || std::fabs(a.x - b.x) <= kPathTolerance) && (a.y == b.y || std::fabs(a.y - b.y) <= kPathTolerance);
}

bool kesPathRectsNear(const cg::Rect &a, const cg::Rect &b)
{
    // Two empty paths both have the null rectangle, whose infinite origin
    // only compares equal exactly.
    return kesPathPointsNear(a.origin, b.origin) && kesPathPointsNear({a.size.width, a.size.height}, {b.size.width, b.size.height});
}

} // namespace

// Compares geometry within kPathTolerance, but winding rule and stroke style exactly and only when
// their option bits are set. Elements must match one to one, so the same shape drawn from another
// starting corner is not equal.
bool BezierPathIsEqualToBezierPath(const BezierPath &path, const BezierPath *other, unsigned options)
{
    if (other == &path) return true;
    if (!other) return false;
    if ((options & BezierPathCompareWindingRule) && path.windingRule() != other->windingRule()) return false;
    if (options & BezierPathCompareStrokeStyle) {
        if (path.lineCapStyle() != other->lineCapStyle() || path.lineJoinStyle() != other->lineJoinStyle()) return false;
        if (path.lineWidth() != other->lineWidth() || path.miterLimit() != other->miterLimit() || path.flatness() != other->flatness())
            return false;
        std::vector<double> dashA, dashB;
        double phaseA = 0, phaseB = 0;
        path.getLineDash(&dashA, &phaseA);
        other->getLineDash(&dashB, &phaseB);
        if (dashA.size() != dashB.size() || phaseA != phaseB || dashA != dashB) return false;
    }
    if (!kesPathRectsNear(path.bounds(), other->bounds())) return false;
    if (!kesPathRectsNear(path.controlPointBounds(), other->controlPointBounds())) return false;
    if (path.elementCount() != other->elementCount()) return false;
    // Must come before the current points are compared, since an empty path has none.
    if (path.elementCount() == 0) return true;
    if (!kesPathPointsNear(path.currentPoint(), other->currentPoint())) return false;
    for (std::size_t i = 0; i < path.elementCount(); ++i) {
        cg::Point a[3] = {}, b[3] = {};
        const BezierPathElement kind = path.elementAtIndex(i, a);
        if (other->elementAtIndex(i, b) != kind) return false;
        const std::size_t count = BezierPathPointCountForElement(kind);
        for (std::size_t k = 0; k < count; ++k)
            if (!kesPathPointsNear(a[k], b[k])) return false;
    }
    return true;
}

// Collects the distinct corners of a path made of horizontal and vertical lines, or nothing if it
// has a curve, a slanted or zero-length line, or a number of corners other than four. The starting
// point is not added by the move, only by a line returning to it or by a close.
std::optional<std::set<BezierPathVertex>> BezierPathRectangleVertexes(const BezierPath &path)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    cg::Point move(nan, nan), current(nan, nan);
    std::set<BezierPathVertex> vertexes;
    const std::size_t count = path.elementCount();
    for (std::size_t i = 0; i < count; ++i) {
        cg::Point points[3] = {};
        switch (path.elementAtIndex(i, points)) {
        case BezierPathElement::MoveTo:
            // A move is accepted only as the first element or as a trailing one; anywhere else it
            // would begin a second subpath.
            if (i != 0 && i + 1 != count) return std::nullopt;
            move = current = points[0];
            break;
        case BezierPathElement::LineTo: {
            const cg::Point p = points[0];
            // NaN marks that no move has been seen, so a line without a starting point is refused.
            if (std::isnan(current.x) || std::isnan(current.y)) return std::nullopt;
            const bool xChanges = p.x != current.x, yChanges = p.y != current.y;
            // Exactly one coordinate must change: both changing is a slanted line, neither a line
            // without length.
            if (xChanges == yChanges) return std::nullopt;
            vertexes.insert({p.x, p.y});
            current = p;
            break;
        }
        case BezierPathElement::CurveTo: return std::nullopt;
        case BezierPathElement::ClosePath:
            // With (0,0), (4,0), (4,3), (0,3) and a close, the lines add three corners and the
            // close adds (0,0). If a line already went back to (0,0), the corner is in the set and
            // nothing is added.
            if (!(current == move)) vertexes.insert({move.x, move.y});
            break;
        }
    }
    if (vertexes.size() != 4) return std::nullopt;
    return vertexes;
}

bool BezierPathIsRectangle(const BezierPath &path)
{
    const std::optional<std::set<BezierPathVertex>> vertexes = BezierPathRectangleVertexes(path);
    if (!vertexes) return false;
    const cg::Rect b = path.bounds();
    // Four vertices alone do not make a rectangle: the steps (0,0), (1,0), (1,1), (2,1) also give
    // four. They must therefore equal the corners of the bounds, compared exactly and without
    // kPathTolerance. Bounds without area have fewer than four distinct corners and never match.
    const std::set<BezierPathVertex> corners = {{b.minX(), b.minY()}, {b.minX(), b.maxY()}, {b.maxX(), b.maxY()}, {b.maxX(), b.minY()}};
    return *vertexes == corners;
}

} // namespace ns
