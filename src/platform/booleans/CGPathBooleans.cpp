// The path booleans over lib2geom's intersection graph. The graph reads each
// operand by the even-odd rule, so an operand under the non-zero rule is
// first reduced to contours that do not overlap: each of its contours is
// kept as an outer boundary, as a hole, or dropped when both its sides are
// filled, and these are combined from the largest contour inwards. That is
// exact for contours that do not cross one another (every shape, glyph and
// stroke outline the editor makes); crossing ones are read as the graph
// reads them. The result's contours are then turned so that holes run
// against their outer boundaries, which makes it fill the same under both
// rules.

#include "platform/booleans/CGPathBooleans.h"

#include <2geom/bezier-curve.h>
#include <2geom/exception.h>
#include <2geom/intersection-graph.h>
#include <2geom/path-intersection.h>
#include <2geom/path.h>
#include <2geom/pathvector.h>
#include <2geom/transforms.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace cg {
namespace {

bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Geom::Point geomPoint(Point p) { return Geom::Point(p.x, p.y); }

// The operand's subpaths, each closed; subpaths without a segment are left
// out. Empty when a coordinate is not finite.
std::optional<Geom::PathVector> pathVectorOf(const Path &path)
{
    Geom::PathVector vector;
    std::optional<Geom::Path> current;
    Point start;
    Point last;
    auto finish = [&] {
        if (current && !current->empty()) {
            current->close(true);
            vector.push_back(std::move(*current));
        }
        current.reset();
    };
    auto ensureStarted = [&] {
        if (!current) current.emplace(geomPoint(last));
    };
    for (const PathElement &element : path.elements()) {
        for (int index = 0; index < element.pointCount(); ++index)
            if (!isFinite(element.points[index])) return std::nullopt;
        switch (element.type) {
        case PathElementType::MoveToPoint:
            finish();
            start = last = element.points[0];
            current.emplace(geomPoint(last));
            break;
        case PathElementType::AddLineToPoint:
            ensureStarted();
            if (!(element.points[0] == last)) current->appendNew<Geom::LineSegment>(geomPoint(element.points[0]));
            last = element.points[0];
            break;
        case PathElementType::AddQuadCurveToPoint:
            ensureStarted();
            current->appendNew<Geom::QuadraticBezier>(geomPoint(element.points[0]), geomPoint(element.points[1]));
            last = element.points[1];
            break;
        case PathElementType::AddCurveToPoint:
            ensureStarted();
            current->appendNew<Geom::CubicBezier>(geomPoint(element.points[0]), geomPoint(element.points[1]), geomPoint(element.points[2]));
            last = element.points[2];
            break;
        case PathElementType::CloseSubpath:
            finish();
            // The platform's current point after a close is the subpath's start.
            last = start;
            break;
        }
    }
    finish();
    return vector;
}

PathRef pathOf(const Geom::PathVector &vector)
{
    MutablePath result;
    for (const Geom::Path &contour : vector) {
        if (contour.empty()) continue;
        const Geom::Point first = contour.initialPoint();
        result.moveTo({first[Geom::X], first[Geom::Y]});
        for (std::size_t index = 0; index < contour.size_open(); ++index) {
            const Geom::Curve &curve = contour[index];
            const Geom::Point end = curve.finalPoint();
            const auto *bezier = dynamic_cast<const Geom::BezierCurve *>(&curve);
            const unsigned order = bezier ? bezier->order() : 1;
            if (order == 2) {
                const Geom::Point c = bezier->controlPoint(1);
                result.quadTo({c[Geom::X], c[Geom::Y]}, {end[Geom::X], end[Geom::Y]});
            } else if (order == 3) {
                const Geom::Point c1 = bezier->controlPoint(1);
                const Geom::Point c2 = bezier->controlPoint(2);
                result.curveTo({c1[Geom::X], c1[Geom::Y]}, {c2[Geom::X], c2[Geom::Y]}, {end[Geom::X], end[Geom::Y]});
            } else {
                // Lines, and any other curve kind the graph might hand back, as chords.
                result.lineTo({end[Geom::X], end[Geom::Y]});
            }
        }
        result.closeSubpath();
    }
    return std::move(result).copy();
}

// Twice the signed area of the contour, from a few points of every curve:
// only its sign is read.
double signedArea(const Geom::Path &contour)
{
    double area = 0;
    Geom::Point previous = contour.initialPoint();
    for (std::size_t index = 0; index < contour.size_closed(); ++index) {
        const Geom::Curve &curve = contour[index];
        for (int step = 1; step <= 8; ++step) {
            const Geom::Point next = curve.pointAt(step / 8.0);
            area += previous[Geom::X] * next[Geom::Y] - next[Geom::X] * previous[Geom::Y];
            previous = next;
        }
    }
    return area;
}

// A point on the contour away from its corners: halfway along its longest curve.
Geom::Point pointOn(const Geom::Path &contour)
{
    if (contour.size_closed() == 0) return contour.initialPoint();
    std::size_t longest = 0;
    double length = -1;
    for (std::size_t index = 0; index < contour.size_closed(); ++index) {
        const double chord = Geom::distance(contour[index].initialPoint(), contour[index].finalPoint());
        if (chord > length) length = chord, longest = index;
    }
    return contour[longest].pointAt(0.5);
}

// Outer boundaries counter-clockwise (positive area), holes clockwise, each
// by how many other contours hold it.
Geom::PathVector oriented(const Geom::PathVector &vector)
{
    Geom::PathVector result;
    for (std::size_t index = 0; index < vector.size(); ++index) {
        const Geom::Path &path = vector[index];
        const Geom::Point on = pointOn(path);
        int depth = 0;
        for (std::size_t other = 0; other < vector.size(); ++other)
            if (other != index && vector[other].winding(on) != 0) ++depth;
        const bool wantsPositive = depth % 2 == 0;
        if ((signedArea(path) > 0) == wantsPositive) result.push_back(path);
        else result.push_back(path.reversed());
    }
    return result;
}

// The area of contours that do not cross, holes counted off.
double areaOf(const Geom::PathVector &vector)
{
    double area = 0;
    for (const Geom::Path &path : oriented(vector)) area += signedArea(path) / 2;
    return area;
}

// Whether a point halfway along some curve of the contours lies inside, or
// outside, the other operand, read by the even-odd rule as the graph reads it.
bool hasPointInside(const Geom::PathVector &contours, const Geom::PathVector &other)
{
    for (const Geom::Path &path : contours)
        for (std::size_t index = 0; index < path.size_closed(); ++index)
            if (other.winding(path[index].pointAt(0.5)) % 2 != 0) return true;
    return false;
}

bool hasPointOutside(const Geom::PathVector &contours, const Geom::PathVector &other)
{
    for (const Geom::Path &path : contours)
        for (std::size_t index = 0; index < path.size_closed(); ++index)
            if (!path[index].isDegenerate() && other.winding(path[index].pointAt(0.5)) % 2 == 0) return true;
    return false;
}

std::optional<Geom::PathVector> combineUnchecked(const Geom::PathVector &a, const Geom::PathVector &b, PathOperation operation);

// The graph can miss crossings where edges meet at curve ends or run along
// each other, and then answers a wrong area without failing. Every answer is
// checked against the operands' areas: the union and the intersection
// together cover each operand's area once, and the difference is the first
// operand without the intersection.
std::optional<Geom::PathVector> combineChecked(const Geom::PathVector &a, const Geom::PathVector &b, PathOperation operation)
{
    try {
        return combineUnchecked(a, b, operation);
    } catch (...) {
        // Overlapping edges meet in infinitely many points; the library
        // throws plain error codes as well as its exceptions for that.
        return std::nullopt;
    }
}
std::optional<Geom::PathVector> combineUnchecked(const Geom::PathVector &a, const Geom::PathVector &b, PathOperation operation)
{
    Geom::PathIntersectionGraph graph(a, b);
    if (!graph.valid()) return std::nullopt;
    const Geom::PathVector both = graph.getIntersection();
    const double areaA = areaOf(a), areaB = areaOf(b), common = areaOf(both);
    const double tolerance = 1e-3 * std::max({std::abs(areaA), std::abs(areaB), 1e-6});
    Geom::PathVector result;
    switch (operation) {
    case PathOperation::Union: {
        result = graph.getUnion();
        if (std::abs(areaOf(result) + common - areaA - areaB) > tolerance) return std::nullopt;
        break;
    }
    case PathOperation::Intersection: {
        result = both;
        if (std::abs(areaOf(graph.getUnion()) + common - areaA - areaB) > tolerance) return std::nullopt;
        break;
    }
    case PathOperation::Difference: {
        result = graph.getAminusB();
        if (std::abs(areaOf(result) + common - areaA) > tolerance) return std::nullopt;
        break;
    }
    case PathOperation::ExclusiveOr: {
        // Each operand without the other, side by side: the two parts
        // never overlap, so together they cover exactly one operand's area.
        result = graph.getAminusB();
        const Geom::PathVector other = graph.getBminusA();
        if (std::abs(areaOf(result) + common - areaA) > tolerance || std::abs(areaOf(other) + common - areaB) > tolerance) return std::nullopt;
        result.insert(result.end(), other.begin(), other.end());
        break;
    }
    }
    if (common < -tolerance || common > std::min(areaA, areaB) + tolerance) return std::nullopt;
    // Missed crossings make the graph read an operand as wholly inside or
    // wholly outside the other, and then the common area is that operand's
    // to the last digits: the operands' own points say otherwise.
    const double exact = 1e-9 * std::max({std::abs(areaA), std::abs(areaB), 1e-6});
    if (std::abs(common - areaA) <= exact && hasPointOutside(a, b)) return std::nullopt;
    if (std::abs(common - areaB) <= exact && hasPointOutside(b, a)) return std::nullopt;
    if (std::abs(common) <= exact && (hasPointInside(a, b) || hasPointInside(b, a))) return std::nullopt;
    return result;
}

Geom::PathVector combine(const Geom::PathVector &a, const Geom::PathVector &b, PathOperation operation)
{
    if (a.empty()) return operation == PathOperation::Union || operation == PathOperation::ExclusiveOr ? b : Geom::PathVector();
    if (b.empty()) return operation == PathOperation::Intersection ? Geom::PathVector() : a;
    if (std::optional<Geom::PathVector> result = combineChecked(a, b, operation)) return *result;
    // Edges that run along each other, or cross at curve ends, mislead the
    // graph. Growing the second operand about its centre by far less than
    // anything drawn (shrinking it for an intersection) takes such edges just
    // past the first operand's, so shared edges leave no sliver behind and
    // shapes that only touch still have nothing in common. The smallest
    // change that the graph resolves is kept.
    const Geom::OptRect box = b.boundsFast();
    if (!box) throw Geom::Exception("the second operand has no bounds", __FILE__, __LINE__);
    const Geom::Point centre = box->midpoint();
    const double direction = operation == PathOperation::Intersection ? -1 : 1;
    for (const double step : {1e-7, 1e-6, 1e-5, 1e-4}) {
        const double factor = 1 + direction * step;
        const Geom::PathVector moved = b * Geom::Translate(-centre) * Geom::Scale(factor) * Geom::Translate(centre);
        if (std::optional<Geom::PathVector> result = combineChecked(a, moved, operation)) return *result;
    }
    throw Geom::Exception("the operands could not be combined", __FILE__, __LINE__);
}

// A path time of the contour from the crossing finder's number (curve index
// plus the time on that curve).
Geom::PathTime pathTime(const Geom::Path &contour, double time)
{
    const std::size_t count = contour.size_closed();
    double index = std::floor(time);
    double t = time - index;
    if (index >= static_cast<double>(count)) index = static_cast<double>(count) - 1, t = 1;
    if (index < 0) index = 0, t = 0;
    return Geom::PathTime(static_cast<std::size_t>(index), t);
}

// Whether the contour, drawn as a polyline through eight points of every
// curve, crosses itself: a sweep along x over the segments, far cheaper than
// the exact search, which then only runs where this finds a crossing.
bool mayCrossItself(const Geom::Path &contour)
{
    std::vector<Geom::Point> points{contour.initialPoint()};
    for (std::size_t index = 0; index < contour.size_closed(); ++index)
        for (int step = 1; step <= 8; ++step) points.push_back(contour[index].pointAt(step / 8.0));
    const std::size_t count = points.size() - 1;
    if (count < 3) return false;
    std::vector<std::size_t> order(count);
    for (std::size_t index = 0; index < count; ++index) order[index] = index;
    const auto minX = [&](std::size_t s) { return std::min(points[s][Geom::X], points[s + 1][Geom::X]); };
    const auto maxX = [&](std::size_t s) { return std::max(points[s][Geom::X], points[s + 1][Geom::X]); };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return minX(a) < minX(b); });
    const auto side = [](Geom::Point a, Geom::Point b, Geom::Point c) { return Geom::cross(b - a, c - a); };
    const auto cross = [&](std::size_t s, std::size_t t) {
        // Neighbours share an end, and so do the last and the first segment.
        if (s + 1 == t || t + 1 == s || (s == 0 && t == count - 1) || (t == 0 && s == count - 1)) return false;
        const Geom::Point a = points[s], b = points[s + 1], c = points[t], d = points[t + 1];
        const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
        return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
               std::max(std::abs(d1), std::abs(d2)) > 0 && std::max(std::abs(d3), std::abs(d4)) > 0;
    };
    std::vector<std::size_t> active;
    for (const std::size_t segment : order) {
        const double left = minX(segment);
        active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t other) { return maxX(other) < left; }), active.end());
        const double low = std::min(points[segment][Geom::Y], points[segment + 1][Geom::Y]);
        const double high = std::max(points[segment][Geom::Y], points[segment + 1][Geom::Y]);
        for (const std::size_t other : active) {
            if (std::max(points[other][Geom::Y], points[other + 1][Geom::Y]) < low) continue;
            if (std::min(points[other][Geom::Y], points[other + 1][Geom::Y]) > high) continue;
            if (cross(segment, other)) return true;
        }
        active.push_back(segment);
    }
    return false;
}

// The contour cut at the points where it crosses itself into loops that do
// not (a stroker's outline doubles back at inner joins); the winding
// everywhere stays what the contour gave.
void appendLoops(const Geom::Path &contour, Geom::PathVector &loops, int depth = 0)
{
    Geom::Crossings crossings;
    if (depth < 32 && contour.size_closed() > 2 && mayCrossItself(contour)) {
        try {
            crossings = Geom::self_crossings(contour);
        } catch (...) {
            crossings.clear();
        }
    }
    const double end = static_cast<double>(contour.size_closed());
    for (const Geom::Crossing &crossing : crossings) {
        const double a = std::min(crossing.ta, crossing.tb), b = std::max(crossing.ta, crossing.tb);
        // A touch at one point of the contour, or where it closes, cuts nothing.
        if (b - a < 1e-6 || (a < 1e-6 && end - b < 1e-6)) continue;
        Geom::Path loop = contour.portion(pathTime(contour, a), pathTime(contour, b));
        Geom::Path rest = contour.portion(pathTime(contour, b), pathTime(contour, a), true);
        if (loop.empty() || rest.empty()) continue;
        loop.close(true);
        rest.close(true);
        // The finder also reports a contour's own points where curves meet
        // or run close: a cut that leaves next to no area on one side is none.
        const double whole = std::abs(signedArea(contour));
        if (std::abs(signedArea(loop)) <= 1e-9 * whole || std::abs(signedArea(rest)) <= 1e-9 * whole) continue;
        appendLoops(loop, loops, depth + 1);
        appendLoops(rest, loops, depth + 1);
        return;
    }
    loops.push_back(contour);
}

// The contours of a non-zero operand as an area the even-odd graph reads the same.
Geom::PathVector withoutOverlaps(const Geom::PathVector &operand)
{
    Geom::PathVector vector;
    for (const Geom::Path &contour : operand) appendLoops(contour, vector);
    if (vector.size() < 2) return vector;
    struct Contour {
        const Geom::Path *path;
        double area;
        bool isHole;
    };
    std::vector<Contour> contours;
    for (std::size_t index = 0; index < vector.size(); ++index) {
        const Geom::Path &path = vector[index];
        const double area = signedArea(path);
        if (area == 0) continue;
        const Geom::Point on = pointOn(path);
        int outside = 0;
        for (std::size_t other = 0; other < vector.size(); ++other)
            if (other != index) outside += vector[other].winding(on);
        const int inside = outside + (area > 0 ? 1 : -1);
        // Filled on both sides: the contour bounds nothing.
        if (outside != 0 && inside != 0) continue;
        contours.push_back({&path, std::abs(area), outside != 0});
    }
    std::stable_sort(contours.begin(), contours.end(), [](const Contour &a, const Contour &b) { return a.area > b.area; });
    Geom::PathVector area;
    for (const Contour &contour : contours) {
        Geom::PathVector one;
        one.push_back(*contour.path);
        area = combine(area, one, contour.isHole ? PathOperation::Difference : PathOperation::Union);
    }
    return area;
}

} // namespace

PathRef PathByCombining(const PathRef &first, FillRule firstRule, const PathRef &second, FillRule secondRule, PathOperation operation)
{
    const std::optional<Geom::PathVector> a = first ? pathVectorOf(*first) : Geom::PathVector();
    const std::optional<Geom::PathVector> b = second ? pathVectorOf(*second) : Geom::PathVector();
    if (!a || !b) return nullptr;
    try {
        const Geom::PathVector areaA = firstRule == FillRule::Winding ? withoutOverlaps(*a) : *a;
        const Geom::PathVector areaB = secondRule == FillRule::Winding ? withoutOverlaps(*b) : *b;
        return pathOf(oriented(combine(areaA, areaB, operation)));
    } catch (...) {
        return nullptr;
    }
}

PathRef PathByCombiningNonEmpty(const PathRef &first, FillRule firstRule, const PathRef &second, FillRule secondRule, PathOperation operation)
{
    const auto enclosesNothing = [](const PathRef &path) { return !path || path->boundingBox().isEmpty(); };
    const auto asIs = [](const PathRef &path) { return path ? path : std::make_shared<const Path>(std::vector<PathElement>{}); };
    const bool firstEmpty = enclosesNothing(first), secondEmpty = enclosesNothing(second);
    if (!firstEmpty && !secondEmpty) return PathByCombining(first, firstRule, second, secondRule, operation);
    switch (operation) {
    case PathOperation::Union:
    case PathOperation::ExclusiveOr: return asIs(firstEmpty ? second : first);
    case PathOperation::Difference: return asIs(first);
    case PathOperation::Intersection: return asIs(firstEmpty ? first : second);
    }
    return nullptr;
}

} // namespace cg
