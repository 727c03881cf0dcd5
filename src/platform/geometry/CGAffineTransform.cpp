/*
 * Computes the rotation, product and inverse of 2D affine transforms, each as a new value that
 * leaves its operands alone.
 */
#include "platform/geometry/CGAffineTransform.h"

namespace cg {

AffineTransform AffineTransform::makeRotation(double angle)
{
    const double s = std::sin(angle);
    const double co = std::cos(angle);
    return AffineTransform(co, s, -s, co, 0, 0);
}

AffineTransform AffineTransform::concatenating(const AffineTransform &t2) const
{
    const AffineTransform &t1 = *this;
    return AffineTransform(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                           t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                           t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

AffineTransform AffineTransform::inverted() const
{
    const double det = determinant();
    if (det == 0 || !std::isfinite(det)) return *this;
    // The new translation is the old one sent through the inverted linear part and negated: scale
    // 2 with tx = 10 gives ia = 0.5 and a new tx of −5.
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return AffineTransform(ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id));
}

} // namespace cg
