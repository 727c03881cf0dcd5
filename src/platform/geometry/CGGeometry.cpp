/*
 * Implements the rectangle operations on top of the edge queries minX to maxY, which already allow
 * for negative sizes. Most operations deal with the null rectangle first, because its infinite
 * origin would spoil the arithmetic that follows. Results are new rectangles; the receiver is not
 * changed.
 */
#include "platform/geometry/CGGeometry.h"
#include "platform/geometry/CGAffineTransform.h"

#include <algorithm>

namespace cg {

bool Rect::isInfinite() const
{
    return *this == infinite();
}

Rect Rect::standardized() const
{
    // isNull() needs just one infinite coordinate, so different field values can be null; this
    // returns the one canonical form.
    if (isNull()) return null();
    Rect r = *this;
    // The origin moves to the opposite edge: x = 10 with width −4 becomes x = 6 with width 4.
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

bool Rect::equalTo(const Rect &other) const
{
    if (isNull() || other.isNull()) return isNull() && other.isNull();
    return standardized() == other.standardized();
}

bool Rect::contains(Point p) const
{
    if (isNull()) return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect &other) const
{
    if (isNull() || other.isNull()) return false;
    // The maximum edges are compared inclusively, unlike in the point test, so a rectangle
    // contains itself.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

Rect Rect::unionWith(const Rect &other) const
{
    if (isNull()) return other.standardized();
    if (other.isNull()) return standardized();
    const double x0 = std::min(minX(), other.minX());
    const double y0 = std::min(minY(), other.minY());
    const double x1 = std::max(maxX(), other.maxX());
    const double y1 = std::max(maxY(), other.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::intersection(const Rect &other) const
{
    if (isNull() || other.isNull()) return null();
    const double x0 = std::max(minX(), other.minX());
    const double y0 = std::max(minY(), other.minY());
    const double x1 = std::min(maxX(), other.maxX());
    const double y1 = std::min(maxY(), other.maxY());
    // Strict comparisons let rectangles that share just an edge through, with a width or height of
    // 0.
    if (x1 < x0 || y1 < y0) return null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::insetBy(double dx, double dy) const
{
    if (isNull()) return null();
    Rect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    // A width of 10 inset by 5 leaves a legal width of 0; inset by 6 it would be −2, which gives
    // null.
    if (r.size.width < 0 || r.size.height < 0) return null();
    return r;
}

Rect Rect::offsetBy(double dx, double dy) const
{
    if (isNull()) return null();
    Rect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

Rect Rect::integral() const
{
    if (isNull() || isInfinite()) return *this;
    // Edges are rounded, not the size: a span from −0.5 to 1.2 becomes −1 to 2, width 3.
    const double x0 = std::floor(minX());
    const double y0 = std::floor(minY());
    const double x1 = std::ceil(maxX());
    const double y1 = std::ceil(maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::applying(const AffineTransform &t) const
{
    if (isNull()) return null();
    const Point corners[4] = {t.apply(Point(minX(), minY())), t.apply(Point(maxX(), minY())),
                              t.apply(Point(minX(), maxY())), t.apply(Point(maxX(), maxY()))};
    // A rotation or mirroring can make a different corner the smallest, so all four are compared.
    double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point &c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace cg
