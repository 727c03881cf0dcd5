#include "platform/graphics/NSBezierPath+KestorAdditions.h"

#include "platform/core/KesFormat.h"
#include "platform/geometry/CGSegments.h"

#include <QtCore/QStringList>

namespace ns {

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

cg::PathRef BezierPathCGPath(const BezierPath &path)
{
    if (path.isEmpty()) return nullptr;
    return path.toPath();
}

std::vector<cg::Point> BezierPathAllPathPoints(const BezierPath &path)
{
    std::vector<cg::Point> points;
    points.reserve(path.elementCount());
    BezierPathEnumerateElements(path, [&](BezierPathElement, cg::Point p, cg::Point, cg::Point) { points.push_back(p); });
    return points;
}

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
    if (!path.controlPointBounds().insetBy(-1, -1).intersects(other.controlPointBounds().insetBy(-1, -1))) return false;
    const BezierPathPtr a = path.bezierPathByFlatteningPath(), b = other.bezierPathByFlatteningPath();
    for (const cg::Point p : BezierPathAllPathPoints(*a))
        if (b->containsPoint(p)) return true;
    bool found = false;
    kesEachBezierSegment(*b, [&](cg::Point b1, cg::Point b2) {
        if (a->containsPoint(b2)) return found = true;
        if (cg::PointsEqual(b1, b2)) return false;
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

} // namespace ns
