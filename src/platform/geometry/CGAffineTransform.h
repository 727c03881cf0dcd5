#pragma once
// The platform's 2D affine transform {a, b, c, d, tx, ty} applied to row
// vectors: (x, y) → (x·a + y·c + tx, x·b + y·d + ty). A positive rotation
// turns the x axis towards the y axis (counter-clockwise in the y-up plane).
// concatenating(t2) applies the receiver first, then t2; translatedBy,
// scaledBy and rotatedBy put the new step before the receiver, as the
// platform does (the step acts first, in the receiver's own space).

#include "platform/geometry/CGGeometry.h"

namespace cg {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr AffineTransform identity() { return AffineTransform(); }
    static constexpr AffineTransform makeTranslation(double x, double y) { return AffineTransform(1, 0, 0, 1, x, y); }
    static constexpr AffineTransform makeScale(double sx, double sy) { return AffineTransform(sx, 0, 0, sy, 0, 0); }
    // Angle in radians.
    static AffineTransform makeRotation(double angle);

    bool isIdentity() const { return *this == identity(); }
    friend constexpr bool operator==(const AffineTransform &l, const AffineTransform &r)
    {
        return l.a == r.a && l.b == r.b && l.c == r.c && l.d == r.d && l.tx == r.tx && l.ty == r.ty;
    }

    // The receiver, then t2.
    AffineTransform concatenating(const AffineTransform &t2) const;
    AffineTransform translatedBy(double x, double y) const { return makeTranslation(x, y).concatenating(*this); }
    AffineTransform scaledBy(double sx, double sy) const { return makeScale(sx, sy).concatenating(*this); }
    AffineTransform rotatedBy(double angle) const { return makeRotation(angle).concatenating(*this); }
    double determinant() const { return a * d - b * c; }
    // The inverse; a singular transform is returned unchanged, as the platform does.
    AffineTransform inverted() const;

    Point apply(Point p) const { return Point(p.x * a + p.y * c + tx, p.x * b + p.y * d + ty); }
};

inline Point Point::applying(const AffineTransform &t) const { return t.apply(*this); }
inline Size Size::applying(const AffineTransform &t) const
{
    return Size(width * t.a + height * t.c, width * t.b + height * t.d);
}

} // namespace cg
