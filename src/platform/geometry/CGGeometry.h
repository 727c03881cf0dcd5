#pragma once
// The platform's planar records in double precision: point, size and
// rectangle with the platform's semantics. The null rectangle (origin at
// +infinity) is "no rectangle"; negative sizes are legal and every edge query
// standardises them; unions ignore the null rectangle; point containment is
// half-open (the minimum edges belong to the rectangle, the maximum ones do
// not). Qt's geometry classes are not these: they appear only where drawing
// hands over to Qt.

#include <cmath>
#include <limits>

namespace cg {

struct AffineTransform;

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    // Exact equality, as the platform compares points.
    friend constexpr bool operator==(const Point &a, const Point &b) { return a.x == b.x && a.y == b.y; }
    Point applying(const AffineTransform &t) const;
};

inline constexpr Point PointZero{0, 0};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}

    friend constexpr bool operator==(const Size &a, const Size &b) { return a.width == b.width && a.height == b.height; }
    // Sizes transform as vectors: the translation is ignored.
    Size applying(const AffineTransform &t) const;
};

inline constexpr Size SizeZero{0, 0};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    // The null rectangle: no rectangle at all (the empty result of an
    // intersection, the neutral element of a union).
    static constexpr Rect null()
    {
        return Rect(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 0);
    }
    // The infinite rectangle, which holds every point.
    static constexpr Rect infinite()
    {
        return Rect(-std::numeric_limits<double>::max() / 2, -std::numeric_limits<double>::max() / 2,
                    std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    }
    static constexpr Rect zero() { return Rect(0, 0, 0, 0); }

    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    bool isInfinite() const;
    // Null, or without width or without height.
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    // The same rectangle with a non-negative size (the null rectangle stays null).
    Rect standardized() const;

    double minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
    double maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
    double midX() const { return origin.x + size.width * 0.5; }
    double minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
    double maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
    double midY() const { return origin.y + size.height * 0.5; }
    double width() const { return std::fabs(size.width); }
    double height() const { return std::fabs(size.height); }

    // Both standardised, then exactly equal; null equals null.
    bool equalTo(const Rect &other) const;
    // Field-wise exact comparison without standardising.
    friend constexpr bool operator==(const Rect &a, const Rect &b) { return a.origin == b.origin && a.size == b.size; }

    // Half-open: minX <= x < maxX and minY <= y < maxY. The null rectangle holds nothing.
    bool contains(Point p) const;
    // Every point of other lies in the receiver (a null other is in nothing).
    bool contains(const Rect &other) const;

    // The smallest rectangle that holds both; a null operand is ignored, so
    // a zero-size rectangle still adds its point.
    Rect unionWith(const Rect &other) const;
    // The common part, or the null rectangle when the two do not overlap
    // (rectangles that only touch share a zero-extent rectangle).
    Rect intersection(const Rect &other) const;
    bool intersects(const Rect &other) const { return !intersection(other).isNull(); }

    // Moved inwards by dx and dy on each side; the null rectangle when the
    // result would have a negative extent.
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;
    // The smallest rectangle of whole numbers that holds the receiver: the
    // minimum edges round down, the maximum edges round up (null and
    // infinite rectangles are returned unchanged).
    Rect integral() const;
    // The bounding box of the four transformed corners (null stays null).
    Rect applying(const AffineTransform &t) const;
};

} // namespace cg
