/*
 * Takes 2D and 3D transforms apart by looking at what they do to the axes. The 3D decomposition
 * works on the matrix rows, the flatness test maps the corners of the unit square, and the 2D
 * scales come from the first row and the determinant. The mean scale builds on the 2D scale, and
 * the logging rectangle function checks the rotation before it hands over to the plain bounding
 * box.
 */
#include "foundation/KesTransformHelpers.h"

#include "platform/core/KesLog.h"

void KesCATransform3DDecompose(const ca::Transform3D &t, KesRotation3D *outRotation, KesDouble *outMeanScale)
{
    const KesVector3D row1 = {t.m11, t.m12, t.m13}, row2 = {t.m21, t.m22, t.m23}, row3 = {t.m31, t.m32, t.m33};
    const KesDouble sx = KesVector3DLength(row1), sy = KesVector3DLength(row2), sz = KesVector3DLength(row3);
    const KesVector3D r1 = KesVector3DMultiplyByScalar(row1, 1 / sx);
    const KesVector3D r2 = KesVector3DMultiplyByScalar(row2, 1 / sy);
    const KesVector3D r3 = KesVector3DMultiplyByScalar(row3, 1 / sz);
    if (outRotation) {
        // hypot is not negative, so y stays between -90 and 90 degrees. A quarter turn about z has
        // the first row (0, 1, 0), which gives z = atan2(1, 0) = 90.
        KesRotation3D r = {KesRadiansToDegrees(std::atan2(r2.z, r3.z)), KesRadiansToDegrees(std::atan2(-r1.z, std::hypot(r1.x, r1.y))),
                           KesRadiansToDegrees(std::atan2(r1.y, r1.x))};
        if (r.y == 0) r.y = 0; // −0 is stored as +0
        // A zero third row makes r3 zero times infinity, so NaN, and the x angle with it; x and y
        // are then reported as 0 and only z is kept.
        if (KesEqual(sz, 0)) r.x = r.y = 0;
        *outRotation = r;
    }
    // The z scale does not count: row lengths 2 and 4 with m44 = 1 give 3.
    if (outMeanScale) *outMeanScale = (sx + sy) / 2 / t.m44;
}

bool KesCATransform3DGetAffineTransformIfFlat(const ca::Transform3D &t, cg::AffineTransform *out)
{
    // Cleared before the tests, so a false result leaves all zeros and no stale transform.
    if (out) *out = cg::AffineTransform(0, 0, 0, 0, 0, 0);
    const KesPoint3D O = KesPoint3DApplyTransform({0, 0, 0}, t), X = KesPoint3DApplyTransform({1, 0, 0}, t);
    const KesPoint3D Y = KesPoint3DApplyTransform({0, 1, 0}, t), XY = KesPoint3DApplyTransform({1, 1, 0}, t);
    auto parallel = [](KesVector3D a, KesVector3D b) {
        const KesVector3D u = KesVector3DNormalize(a), v = KesVector3DNormalize(b);
        return KesVector3DEqual(u, v) || KesVector3DEqual(u, KesVector3DNegate(v));
    };
    // Perspective makes opposite sides converge, so both pairs of sides must stay parallel.
    if (!parallel(KesVector3DDifference(O, Y), KesVector3DDifference(X, XY))) return false;
    if (!parallel(KesVector3DDifference(O, X), KesVector3DDifference(Y, XY))) return false;
    // The images of the axes relative to the origin's image, then that image as translation: O
    // (10, 20), X (12, 20), Y (10, 23) give 2, 0, 0, 3, 10, 20.
    if (out) *out = cg::AffineTransform(X.x - O.x, X.y - O.y, Y.x - O.x, Y.y - O.y, O.x, O.y);
    return true;
}

// Compares entry by entry, so matrices that differ only by a common factor are not equal.
bool KesCATransform3DEqual(const ca::Transform3D &a, const ca::Transform3D &b)
{
    const KesDouble x[16] = {a.m11, a.m12, a.m13, a.m14, a.m21, a.m22, a.m23, a.m24, a.m31, a.m32, a.m33, a.m34, a.m41, a.m42, a.m43, a.m44};
    const KesDouble y[16] = {b.m11, b.m12, b.m13, b.m14, b.m21, b.m22, b.m23, b.m24, b.m31, b.m32, b.m33, b.m34, b.m41, b.m42, b.m43, b.m44};
    for (int i = 0; i < 16; ++i)
        if (!KesEqual(x[i], y[i])) return false;
    return true;
}

QString NSStringFromCATransform3D(const ca::Transform3D &t)
{
    return KesFormat("m11 = %f, m12 = %f, m13 = %f, m14 = %f, m21 = %f, m22 = %f, m23 = %f, m24 = %f, m31 = %f, m32 = %f, m33 = %f, "
                     "m34 = %f, m41 = %f, m42 = %f, m43 = %f, m44 = %f",
                     t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24, t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44);
}

// Needs a or b to be nonzero, as the height divides by the width. For a = 0, b = 2, c = -3, d = 0
// the result is 2 by 3.
cg::Size KesAffineTransformScale(const cg::AffineTransform &t)
{
    const KesDouble width = std::sqrt(t.a * t.a + t.b * t.b);
    return cg::Size(width, (t.a * t.d - t.b * t.c) / width);
}

KesDouble KesAffineTransformMeanScale(const cg::AffineTransform &t)
{
    const cg::Size s = KesAffineTransformScale(t);
    const KesDouble product = s.width * s.height;
    // The product is the determinant again; its sign is set aside for the root and restored below,
    // so 2 by -8 gives -4.
    const KesDouble root = std::sqrt(std::fabs(product));
    return product < 0 ? -root : root;
}

cg::Rect KesAffineTransformEnclosingRect(const cg::AffineTransform &t, cg::Rect rect)
{
    if (rect.isNull() || rect.isInfinite()) return rect;
    return rect.applying(t);
}

namespace {
// The import's error log.
template <class... Args>
void logImportError(const char *format, const Args &...args)
{
    KesLog("PDF Import Error: %@", KesFormat(format, args...));
}
} // namespace

cg::Rect KesAffineTransformRect(const cg::AffineTransform &t, cg::Rect rect)
{
    // Only a warning; the box is still computed. Mirroring in x also triggers it, since atan2(0,
    // -1) is half a turn.
    if (KesAffineTransformRotation(t) != 0) logImportError("Rotating a rectangle may have unexpected result.");
    return KesAffineTransformEnclosingRect(t, rect);
}
