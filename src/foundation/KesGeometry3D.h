/*
 * Provides small value records and mostly inline arithmetic on them, with no shared state. Points
 * and vectors have the same fields but are separate types, so moving between them takes an
 * explicit conversion. Points, vectors, lines, planes and flat shapes all go through one routine
 * for the homogeneous transform, and the stricter forms test the divisor before calling it.
 * Failure is reported as NaN coordinates, which later arithmetic carries along, so callers test
 * results with the IsBad functions.
 */
#pragma once
// Spatial records (point, vector, rotation, scale, size, line, plane, box)
// and the mapping of points, lines, rectangles and angles through the
// platform's 3D transform (row vectors, homogeneous divide). A point at or
// behind the viewer of a perspective transform has no image in the "InFront"
// forms: the NaN point.

#include "foundation/KesLine2D.h"
#include "platform/geometry/CATransform3D.h"

#include <vector>

struct KesPoint3D { KesDouble x, y, z; };
// A displacement rather than a place: transforming one cancels any translation, which moves a
// point.
struct KesVector3D { KesDouble x, y, z; };
// Degrees about the x, y and z axes.
struct KesRotation3D { KesDouble x, y, z; };
struct KesScale3D { KesDouble x, y, z; };
struct KesSize3D { KesDouble width, height, depth; };
// The same two points serve as the ends of a segment or as two places on an endless line; the
// function called decides which.
struct KesLine3D { KesPoint3D a, b; };
// The normal is stored normalised.
struct KesPlane3D { KesPoint3D p; KesVector3D normal; };
// The far corner is not stored but computed as origin + size, and the union takes sizes to be zero
// or more.
struct KesBox { KesPoint3D origin; KesSize3D size; };

// NaN is unequal even to itself, so this value is recognised through KesPoint3DIsBad and not by
// comparing with ==.
inline constexpr KesPoint3D KesPoint3DBad = {NAN, NAN, NAN};
// The infinite origin sets the null box apart from an empty box at a real place. A zero-sized box
// at (0, 0, 0) still stretches a union to reach the origin, while the null box adds nothing.
inline constexpr KesBox KesBoxNull = {{INFINITY, INFINITY, INFINITY}, {0, 0, 0}};

// ---- Points

inline KesPoint3D KesPoint3DMake(KesDouble x, KesDouble y, KesDouble z) { return {x, y, z}; }
inline KesPoint3D KesPoint3DFromCGPoint(cg::Point p) { return {p.x, p.y, 0}; }
inline KesPoint3D KesPoint3DFromPoint2D(KesPoint2D p) { return {p.x, p.y, 0}; }
inline KesPoint3D KesPoint3DFromVector3D(KesVector3D v) { return {v.x, v.y, v.z}; }
// Drops z without any perspective divide, so a projection has to be applied beforehand.
inline cg::Point CGPointFromKesPoint3D(KesPoint3D p) { return cg::Point(p.x, p.y); }
inline KesPoint2D KesPoint2DFromPoint3D(KesPoint3D p) { return {p.x, p.y}; }
inline bool KesPoint3DEqual(KesPoint3D a, KesPoint3D b) { return KesEqual(a.x, b.x) && KesEqual(a.y, b.y) && KesEqual(a.z, b.z); }
// One NaN coordinate is enough to make the whole point bad; infinite coordinates are not bad.
inline bool KesPoint3DIsBad(KesPoint3D p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }
inline KesPoint3D KesPoint3DAddVector(KesPoint3D p, KesVector3D v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }
inline KesPoint3D KesPoint3DMultiplyByScalar(KesPoint3D p, KesDouble s) { return {s * p.x, s * p.y, s * p.z}; }
inline KesPoint3D KesPoint3DAddingX(KesPoint3D p, KesDouble d) { return {p.x + d, p.y, p.z}; }
inline KesPoint3D KesPoint3DAddingY(KesPoint3D p, KesDouble d) { return {p.x, p.y + d, p.z}; }
inline KesPoint3D KesPoint3DAddingZ(KesPoint3D p, KesDouble d) { return {p.x, p.y, p.z + d}; }
inline KesPoint3D KesPoint3DSharpenedForLineWidth(KesPoint3D p, KesDouble w)
{
    return {KesSharpenCoordinateForLineWidth(p.x, w), KesSharpenCoordinateForLineWidth(p.y, w), KesSharpenCoordinateForLineWidth(p.z, w)};
}
inline KesPoint3D KesPoint3DRoundedToMultiple(KesPoint3D p, KesDouble step)
{
    return {KesRoundToMultiple(p.x, step), KesRoundToMultiple(p.y, step), KesRoundToMultiple(p.z, step)};
}
inline KesPoint3D KesPoint3DInterpolate(KesPoint3D a, KesPoint3D b, KesDouble t)
{
    return {KesInterpolate(a.x, b.x, t), KesInterpolate(a.y, b.y, t), KesInterpolate(a.z, b.z, t)};
}
inline KesPoint3D KesPoint3DMidpoint(KesPoint3D a, KesPoint3D b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5}; }
inline KesDouble KesPoint3DDistance(KesPoint3D a, KesPoint3D b)
{
    const KesDouble dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// Ignores depth: (0, 0, 0) and (3, 4, 12) are 5 apart here and 13 apart in space.
inline KesDouble KesPoint3DDistanceXY(KesPoint3D a, KesPoint3D b) { return std::hypot(a.x - b.x, a.y - b.y); }
inline KesPoint3D KesPoint3DApplyTransform(KesPoint3D p, const ca::Transform3D &t)
{
    // The point is a row vector on the left of the matrix, so the translation comes from the
    // fourth row, m41 to m43.
    const KesDouble x = p.x * t.m11 + p.y * t.m21 + p.z * t.m31 + t.m41;
    const KesDouble y = p.x * t.m12 + p.y * t.m22 + p.z * t.m32 + t.m42;
    const KesDouble z = p.x * t.m13 + p.y * t.m23 + p.z * t.m33 + t.m43;
    const KesDouble w = p.x * t.m14 + p.y * t.m24 + p.z * t.m34 + t.m44;
    // An affine transform has w = 1 and the divide changes nothing. With m34 = -1/500, a point at
    // z = 250 has w = 0.5 and its x and y double. A w of zero gives infinite or NaN coordinates.
    return {x / w, y / w, z / w};
}
inline KesPoint3D KesPoint3DApplyTransformInFront(KesPoint3D p, const ca::Transform3D &t)
{
    const KesDouble w = p.x * t.m14 + p.y * t.m24 + p.z * t.m34 + t.m44;
    // Written as a negated test so that a NaN w is refused along with zero and negative ones. With
    // m34 = -1/500, z = 600 gives w = -0.2, and dividing by it would flip the point to the
    // opposite side.
    if (!(w > 0)) return KesPoint3DBad;
    return KesPoint3DApplyTransform(p, t);
}
KesPoint3D KesPoint3DRotateAboutAxis(KesPoint3D p, KesDouble angle, KesPoint3D center, KesVector3D axis);
struct KesPlane3D;
KesPoint3D KesPoint3DReflectedInPlane(KesPoint3D p, KesPlane3D plane);
QString NSStringFromKesPoint3D(KesPoint3D p);

// ---- Vectors

inline KesVector3D KesVector3DMake(KesDouble x, KesDouble y, KesDouble z) { return {x, y, z}; }
inline KesVector3D KesVector3DFromPoint3D(KesPoint3D p) { return {p.x, p.y, p.z}; }
inline KesVector3D KesVector3DFromVector2D(KesVector2D v) { return {v.x, v.y, 0}; }
inline KesVector3D KesVector3DDifference(KesPoint3D a, KesPoint3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline bool KesVector3DEqual(KesVector3D a, KesVector3D b) { return KesEqual(a.x, b.x) && KesEqual(a.y, b.y) && KesEqual(a.z, b.z); }
inline bool KesVector3DIsBad(KesVector3D v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }
inline KesVector3D KesVector3DAdd(KesVector3D a, KesVector3D b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline KesVector3D KesVector3DSubtract(KesVector3D a, KesVector3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline KesVector3D KesVector3DMultiply(KesVector3D a, KesVector3D b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline KesVector3D KesVector3DDivide(KesVector3D a, KesVector3D b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
inline KesVector3D KesVector3DMultiplyByScalar(KesVector3D v, KesDouble s) { return {s * v.x, s * v.y, s * v.z}; }
inline KesVector3D KesVector3DNegate(KesVector3D v) { return {-v.x, -v.y, -v.z}; }
inline KesDouble KesVector3DLength(KesVector3D v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// Without a zero test: a zero vector gives NaN components.
inline KesVector3D KesVector3DNormalize(KesVector3D v)
{
    // The length is not checked, so callers that may hold a zero vector must test before or after.
    const KesDouble l = KesVector3DLength(v);
    return {v.x / l, v.y / l, v.z / l};
}
inline KesDouble KesVector3DDotProduct(KesVector3D a, KesVector3D b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments matters: x cross y gives z, and swapping them negates the result.
// Parallel vectors give the zero vector.
inline KesVector3D KesVector3DCrossProduct(KesVector3D a, KesVector3D b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline KesVector3D KesVector3DApplyTransform(KesVector3D v, const ca::Transform3D &t)
{
    // Subtracting the image of the origin removes the translation: a shift by 10 along x takes (1,
    // 0, 0) to (11, 0, 0) - (10, 0, 0) = (1, 0, 0). Under perspective the result holds only for a
    // vector starting at the origin.
    return KesVector3DDifference(KesPoint3DApplyTransform(KesPoint3DFromVector3D(v), t), KesPoint3DApplyTransform({0, 0, 0}, t));
}
QString NSStringFromKesVector3D(KesVector3D v);

// ---- Rotations, scales, sizes

inline KesRotation3D KesRotation3DMake(KesDouble x, KesDouble y, KesDouble z) { return {x, y, z}; }
// Adds the angles axis by axis, which is not in general the same as performing one rotation after
// the other. Sums are not wrapped: 270 and 180 give 450.
inline KesRotation3D KesRotation3DAdd(KesRotation3D a, KesRotation3D b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
QString NSStringFromKesRotation3D(KesRotation3D r);
inline KesScale3D KesScale3DMake(KesDouble x, KesDouble y, KesDouble z) { return {x, y, z}; }
inline KesScale3D KesScale3DMultiply(KesScale3D a, KesScale3D b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline KesSize3D KesSize3DMake(KesDouble w, KesDouble h, KesDouble d) { return {w, h, d}; }
inline KesSize3D KesSize3DFromCGSize(cg::Size s) { return {s.width, s.height, 0}; }
inline bool KesSize3DEqual(KesSize3D a, KesSize3D b)
{
    return KesEqual(a.width, b.width) && KesEqual(a.height, b.height) && KesEqual(a.depth, b.depth);
}
inline bool KesSize3DIsBad(KesSize3D s) { return std::isnan(s.width) || std::isnan(s.height) || std::isnan(s.depth); }

// ---- Lines and planes

inline KesLine3D KesLine3DMake(KesPoint3D a, KesPoint3D b) { return {a, b}; }
inline KesLine3D KesLine3DFromLine2D(KesLine2D l) { return {KesPoint3DFromPoint2D(l.a), KesPoint3DFromPoint2D(l.b)}; }
inline KesLine2D KesLine2DFromLine3D(KesLine3D l) { return KesLine2DMake(KesPoint2DFromPoint3D(l.a), KesPoint2DFromPoint3D(l.b)); }
// The direction is one unit along z, so used as an infinite line it finds the point of a plane at
// a given x and y. A plane that runs parallel to z gives the NaN point.
inline KesLine3D KesLine3DMakeZRay(KesDouble x, KesDouble y) { return {{x, y, 0}, {x, y, 1}}; }
inline bool KesLine3DIsBad(KesLine3D l) { return KesPoint3DIsBad(l.a) || KesPoint3DIsBad(l.b); }
KesPoint3D KesLine3DClosestPoint(bool infinite, KesLine3D line, KesPoint3D p);
inline KesPoint3D KesLine3DClosestPointOnSegment(KesLine3D l, KesPoint3D p) { return KesLine3DClosestPoint(false, l, p); }
inline KesPoint3D KesLine3DClosestPointOnLine(KesLine3D l, KesPoint3D p) { return KesLine3DClosestPoint(true, l, p); }
inline KesLine3D KesLine3DApplyTransform(KesLine3D l, const ca::Transform3D &t)
{
    // Each end is tested separately and the line is not clipped, so a line that passes the viewer
    // comes back with one NaN end.
    return {KesPoint3DApplyTransformInFront(l.a, t), KesPoint3DApplyTransformInFront(l.b, t)};
}
inline KesLine3D KesLine3DApplyTransformAllowingBehind(KesLine3D l, const ca::Transform3D &t)
{
    // An end behind the viewer is divided by its negative w. It still lies on the projected
    // endless line, but the stretch between the two results is then not the image of the segment.
    return {KesPoint3DApplyTransform(l.a, t), KesPoint3DApplyTransform(l.b, t)};
}
QString NSStringFromKesLine3D(KesLine3D l);
// Planes should be built here: filling the record directly skips the normalising that the distance
// test in KesPlane3DContainsPoint depends on. A zero normal becomes NaN.
inline KesPlane3D KesPlane3DMake(KesPoint3D p, KesVector3D normal) { return {p, KesVector3DNormalize(normal)}; }
inline KesPlane3D KesPlane3DApplyTransform(KesPlane3D plane, const ca::Transform3D &t)
{
    return {KesPoint3DApplyTransform(plane.p, t), KesVector3DNormalize(KesVector3DApplyTransform(plane.normal, t))};
}
KesPoint3D KesPlane3DIntersectionWithLine(KesLine3D line, KesPlane3D plane);
inline bool KesPlane3DContainsPoint(KesPlane3D plane, KesPoint3D p)
{
    // With a unit normal this dot product is the signed distance from the plane, so the comparison
    // with zero does not depend on the length of the normal first given.
    return KesEqual(0, KesVector3DDotProduct(KesVector3DDifference(p, plane.p), plane.normal));
}
inline bool KesPlane3DHasSameNormal(KesPlane3D a, KesPlane3D b) { return KesVector3DEqual(a.normal, b.normal); }
inline bool KesPlane3DIsParallelToPlane(KesPlane3D a, KesPlane3D b)
{
    // Planes facing opposite ways are parallel too, so the negated normal is also tried;
    // KesPlane3DHasSameNormal tells the two facings apart.
    return KesVector3DEqual(a.normal, b.normal) || KesVector3DEqual(a.normal, KesVector3DNegate(b.normal));
}
QString NSStringFromKesPlane3D(KesPlane3D plane);

// ---- Boxes

inline KesBox KesBoxMake(KesPoint3D origin, KesSize3D size) { return {origin, size}; }
// The box is flat, in the plane z = 0. A depth of zero alone does not make it null.
inline KesBox KesBoxFromCGRect(cg::Rect r) { return {{r.origin.x, r.origin.y, 0}, {r.size.width, r.size.height, 0}}; }
// The null box is not bad, since its infinities are not NaN; code that must exclude both needs
// both tests.
inline bool KesBoxIsBad(KesBox b) { return KesPoint3DIsBad(b.origin) || KesSize3DIsBad(b.size); }
inline bool KesBoxIsNull(KesBox b)
{
    return KesEqual(b.origin.x, INFINITY) && KesEqual(b.origin.y, INFINITY) && KesEqual(b.origin.z, INFINITY) &&
           KesEqual(b.size.width, 0) && KesEqual(b.size.height, 0) && KesEqual(b.size.depth, 0);
}
inline bool KesBoxEqual(KesBox a, KesBox b) { return KesPoint3DEqual(a.origin, b.origin) && KesSize3DEqual(a.size, b.size); }
inline KesDouble KesBoxGetMaxX(KesBox b) { return b.origin.x + b.size.width; }
inline KesDouble KesBoxGetMaxY(KesBox b) { return b.origin.y + b.size.height; }
inline KesDouble KesBoxGetMaxZ(KesBox b) { return b.origin.z + b.size.depth; }
KesBox KesBoxUnion(KesBox a, KesBox b);
// The twelve edges: the face at the origin's y, the face at y + height, then the four edges along y.
std::vector<KesLine3D> KesBoxGetEdgeLines(KesBox box);

// ---- Planar things through a 3D transform

inline KesPoint2D KesPoint2DApplyTransform3D(KesPoint2D p, const ca::Transform3D &t)
{
    // The flat point is lifted to z = 0, and the depth it gains from the transform is thrown away
    // after the divide.
    return KesPoint2DFromPoint3D(KesPoint3DApplyTransform(KesPoint3DFromPoint2D(p), t));
}
inline KesPoint2D KesPoint2DApplyTransform3DInFront(KesPoint2D p, const ca::Transform3D &t)
{
    // A point without an image comes back with NaN in both coordinates.
    return KesPoint2DFromPoint3D(KesPoint3DApplyTransformInFront(KesPoint3DFromPoint2D(p), t));
}
inline KesLine2D KesLine2DApplyTransform3D(KesLine2D l, const ca::Transform3D &t)
{
    // Uses the form that refuses points behind the viewer, unlike KesCGRectApplyTransform3D, so
    // either end of the result may be NaN.
    return KesLine2DMake(KesPoint2DApplyTransform3DInFront(l.a, t), KesPoint2DApplyTransform3DInFront(l.b, t));
}
cg::Rect KesCGRectApplyTransform3D(cg::Rect rect, const ca::Transform3D &t);
KesDouble KesTransformAngle(KesDouble angle, KesPoint2D p, const ca::Transform3D &t);
