#pragma once
// The platform's path: a sequence of elements (move, line, quadratic curve,
// cubic curve, close) in double precision. A Path is immutable and shared
// through PathRef (nullptr is "no path"); MutablePath builds one and copy()
// freezes it. Ellipses and arcs are built from cubic curves; flattening
// replaces every curve by straight segments within an explicit tolerance.
// The default fill rule is non-zero.

#include "platform/geometry/CGAffineTransform.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace cg {

// The platform's element numbering.
enum class PathElementType : int {
    MoveToPoint = 0,
    AddLineToPoint = 1,
    AddQuadCurveToPoint = 2,
    AddCurveToPoint = 3,
    CloseSubpath = 4,
};

struct PathElement {
    PathElementType type = PathElementType::MoveToPoint;
    // Move and line: points[0]. Quadratic: control, end. Cubic: control 1, control 2, end.
    Point points[3];

    int pointCount() const;
    // The point the element ends on (undefined for a close).
    Point endPoint() const { return points[pointCount() - 1]; }
};

enum class FillRule { Winding, EvenOdd };

class Path;
using PathRef = std::shared_ptr<const Path>;

class Path {
public:
    explicit Path(std::vector<PathElement> elements);

    const std::vector<PathElement> &elements() const { return m_elements; }
    std::size_t elementCount() const { return m_elements.size(); }
    bool isEmpty() const { return m_elements.empty(); }
    // The end of the last element (a close returns to its subpath's start);
    // (0, 0) for an empty path.
    Point currentPoint() const;

    // Calls the function once per element, in order.
    void apply(const std::function<void(const PathElement &)> &function) const;

    // All points, control points included. A path that draws nothing (empty,
    // or only move-tos) has the null rectangle; a move-to counts once a
    // segment follows it.
    Rect boundingBox() const;
    // The tight box of the drawn outline: curves by their extrema.
    Rect pathBoundingBox() const;

    // Exact element-wise equality.
    bool isEqual(const Path &other) const;

    // Every subpath closed implicitly; curves are flattened finely enough
    // for containment (within 1/1000 of a unit).
    bool containsPoint(Point p, FillRule rule = FillRule::Winding, const AffineTransform *transform = nullptr) const;

    PathRef copyByTransforming(const AffineTransform &transform) const;
    // Move-tos, line-tos and closes only, every point of every curve within
    // the tolerance of the polyline (each curve is halved until its control
    // points lie within the tolerance of the chord) (a tolerance that is not positive and
    // finite is taken as the coarsest: one segment per curve when infinite
    // or NaN, the finest subdivision when 0).
    PathRef copyByFlattening(double tolerance) const;

    static PathRef makeRect(const Rect &rect, const AffineTransform *transform = nullptr);
    static PathRef makeEllipseInRect(const Rect &rect, const AffineTransform *transform = nullptr);

private:
    std::vector<PathElement> m_elements;
};

class MutablePath {
public:
    MutablePath() = default;
    explicit MutablePath(const Path &path);

    const std::vector<PathElement> &elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    Point currentPoint() const;

    void moveTo(Point p, const AffineTransform *t = nullptr);
    void lineTo(Point p, const AffineTransform *t = nullptr);
    void quadTo(Point control, Point end, const AffineTransform *t = nullptr);
    void curveTo(Point control1, Point control2, Point end, const AffineTransform *t = nullptr);
    void closeSubpath();

    // Move to the origin corner, line-tos along the x edge, to the far
    // corner and back along the y edge, close.
    void addRect(const Rect &rect, const AffineTransform *t = nullptr);
    // Four cubics from (maxX, midY) in the direction of increasing angle, closed.
    void addEllipseInRect(const Rect &rect, const AffineTransform *t = nullptr);
    // A circular arc from startAngle to endAngle (radians). Without clockwise
    // the arc runs towards increasing angle. Begins with a line-to the arc's
    // start when the path has a current point, with a move-to otherwise.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise,
                const AffineTransform *t = nullptr);
    // A circular arc of the given signed sweep (radians).
    void addRelativeArc(Point center, double radius, double startAngle, double delta, const AffineTransform *t = nullptr);
    void addLines(const std::vector<Point> &points, const AffineTransform *t = nullptr);
    void addPath(const Path &path, const AffineTransform *t = nullptr);

    // Room for that many elements in all, for a builder that knows its size.
    void reserve(std::size_t elementCount) { m_elements.reserve(elementCount); }

    // The path built so far; on a builder about to go away the elements move
    // into the path instead of being copied.
    PathRef copy() const &;
    PathRef copy() &&;

private:
    bool hasCurrentPoint() const { return !m_elements.empty(); }
    std::vector<PathElement> m_elements;
    Point m_subpathStart;
};

// The polyline of one cubic within the tolerance: the points after p0, in
// order, appended to out (the last one is p3).
void FlattenCubic(Point p0, Point p1, Point p2, Point p3, double tolerance, std::vector<Point> &out);

} // namespace cg
