#pragma once
// Taking transforms apart and building them: the rotation angles and mean
// scale of a 3D transform, its affine part and the test whether it maps the
// plane without perspective, rotations in degrees, tolerant equality; and the
// decomposition of 2D affine transforms (rotation, scale, translation) with
// which imported content is read.

#include "foundation/KesGeometry3D.h"

// Each output only when its pointer is not null.
void KesCATransform3DDecompose(const ca::Transform3D &t, KesRotation3D *outRotation, KesDouble *outMeanScale);
inline cg::AffineTransform KesCATransform3DGetAffineTransform(const ca::Transform3D &t) { return t.affineTransform(); }
// YES when the unit square maps onto a parallelogram; out (cleared first) gets the equivalent affine transform.
bool KesCATransform3DGetAffineTransformIfFlat(const ca::Transform3D &t, cg::AffineTransform *out);
inline ca::Transform3D KesCATransform3DMakeRotationXDegrees(KesDouble angle)
{
    return ca::Transform3D::makeRotation(KesDegreesToRadians(angle), 1, 0, 0);
}
inline ca::Transform3D KesCATransform3DMakeRotationYDegrees(KesDouble angle)
{
    return ca::Transform3D::makeRotation(KesDegreesToRadians(angle), 0, 1, 0);
}
inline ca::Transform3D KesCATransform3DMakeRotationZDegrees(KesDouble angle)
{
    return ca::Transform3D::makeRotation(KesDegreesToRadians(angle), 0, 0, 1);
}
bool KesCATransform3DEqual(const ca::Transform3D &a, const ca::Transform3D &b);
QString NSStringFromCATransform3D(const ca::Transform3D &t);

// ---- Decomposition of affine transforms (m11 = a, m12 = b, m21 = c, m22 = d, tX, tY)

// atan2(m12, m11), in radians.
inline KesDouble KesAffineTransformRotation(const cg::AffineTransform &t) { return std::atan2(t.b, t.a); }
// Width: the length of the x axis' image; height: the determinant over the width (negative when mirrored).
cg::Size KesAffineTransformScale(const cg::AffineTransform &t);
// The signed square root of the determinant.
KesDouble KesAffineTransformMeanScale(const cg::AffineTransform &t);
inline cg::Point KesAffineTransformTranslation(const cg::AffineTransform &t) { return cg::Point(t.tx, t.ty); }
inline cg::AffineTransform KesAffineTransformWithScale(KesDouble x, KesDouble y) { return cg::AffineTransform::identity().scaledBy(x, y); }
inline cg::AffineTransform KesAffineTransformWithTranslate(KesDouble x, KesDouble y)
{
    return cg::AffineTransform::identity().translatedBy(x, y);
}
inline cg::AffineTransform KesAffineTransformWithRotationByRadians(KesDouble angle)
{
    return cg::AffineTransform::identity().rotatedBy(angle);
}
inline cg::AffineTransform KesAffineTransformWithRotationByDegrees(KesDouble angle)
{
    return KesAffineTransformWithRotationByRadians(KesDegreesToRadians(angle));
}
// The bounding box of the transformed corners; a null or infinite rectangle is returned unchanged.
cg::Rect KesAffineTransformEnclosingRect(const cg::AffineTransform &t, cg::Rect rect);
// The same, warning in the import log when the transform rotates.
cg::Rect KesAffineTransformRect(const cg::AffineTransform &t, cg::Rect rect);
