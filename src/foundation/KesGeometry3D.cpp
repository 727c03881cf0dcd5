/*
 * Carries out the longer spatial computations: rotation, reflection, closest points, plane
 * intersection, box union and the projection of flat shapes. Line problems are solved in
 * parametric form, a + t(b - a): the code finds t from dot products and then walks that far from
 * a. Reflection builds on the plane intersection, so its failure result, a NaN point, passes
 * straight through. No function keeps state between calls.
 */
#include "foundation/KesGeometry3D.h"

KesPoint3D KesPoint3DRotateAboutAxis(KesPoint3D p, KesDouble angle, KesPoint3D center, KesVector3D axis)
{
    // The matrix turns about the origin, so p is first made relative to center and the centre is
    // added back afterwards. The angle is given in degrees.
    const ca::Transform3D r = ca::Transform3D::makeRotation(KesDegreesToRadians(angle), axis.x, axis.y, axis.z);
    const KesPoint3D q = KesPoint3DApplyTransform(KesPoint3DFromVector3D(KesVector3DDifference(p, center)), r);
    return KesPoint3DAddVector(center, KesVector3DFromPoint3D(q));
}

KesPoint3D KesPoint3DReflectedInPlane(KesPoint3D p, KesPlane3D plane)
{
    // The line runs from p along the normal, so q is the foot of the perpendicular and p's mirror
    // image lies as far beyond it. For p = (0, 0, 5) and the plane z = 2, q is (0, 0, 2) and the
    // result's z is 2 * 2 - 5 = -1.
    const KesPoint3D q = KesPlane3DIntersectionWithLine({p, KesPoint3DAddVector(p, plane.normal)}, plane);
    return {2 * q.x - p.x, 2 * q.y - p.y, 2 * q.z - p.z};
}

QString NSStringFromKesPoint3D(KesPoint3D p) { return KesFormat("[%g, %g, %g]", p.x, p.y, p.z); }
QString NSStringFromKesVector3D(KesVector3D v) { return KesFormat("[%f, %f, %f]", v.x, v.y, v.z); }
QString NSStringFromKesRotation3D(KesRotation3D r) { return KesFormat("[%f, %f, %f]", r.x, r.y, r.z); }
QString NSStringFromKesLine3D(KesLine3D l)
{
    return KesFormat("[%@ -- %@]", NSStringFromKesPoint3D(l.a), NSStringFromKesPoint3D(l.b));
}
QString NSStringFromKesPlane3D(KesPlane3D plane)
{
    return KesFormat("<Plane p: %@ normal: %@", NSStringFromKesPoint3D(plane.p), NSStringFromKesVector3D(plane.normal));
}

KesPoint3D KesLine3DClosestPoint(bool infinite, KesLine3D l, KesPoint3D p)
{
    const KesVector3D d = KesVector3DDifference(l.b, l.a);
    KesDouble t = KesVector3DDotProduct(KesVector3DDifference(p, l.a), d) / KesVector3DDotProduct(d, d);
    // A line whose ends coincide gives 0 / 0, and clamp would let that NaN through, so the segment
    // form falls back to l.a. The infinite form keeps the NaN. With a = (0, 0, 0), b = (4, 0, 0)
    // and p = (6, 3, 0), t is 24 / 16 = 1.5: the segment answers (4, 0, 0), the line (6, 0, 0).
    if (!infinite) t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    return KesPoint3DAddVector(l.a, KesVector3DMultiplyByScalar(d, t));
}

KesPoint3D KesPlane3DIntersectionWithLine(KesLine3D line, KesPlane3D plane)
{
    const KesVector3D d = KesVector3DDifference(line.b, line.a);
    const KesDouble u = KesVector3DDotProduct(d, plane.normal);
    // A line parallel to the plane has no single crossing, even when it lies in the plane, so both
    // cases give the NaN point.
    if (KesEqual(u, 0)) return KesPoint3DBad;
    // t is not limited to 0..1, so the crossing may lie outside the stretch from a to b.
    const KesDouble t = (KesVector3DDotProduct(KesVector3DFromPoint3D(plane.p), plane.normal) -
                         KesVector3DDotProduct(KesVector3DFromPoint3D(line.a), plane.normal)) / u;
    return KesPoint3DAddVector(line.a, KesVector3DMultiplyByScalar(d, t));
}

KesBox KesBoxUnion(KesBox a, KesBox b)
{
    // A null box must be left out before the arithmetic: its infinite origin would make the upper
    // corner, and so the size, infinite.
    if (KesBoxIsNull(a)) return b;
    if (KesBoxIsNull(b)) return a;
    const KesPoint3D lo = {std::min(a.origin.x, b.origin.x), std::min(a.origin.y, b.origin.y), std::min(a.origin.z, b.origin.z)};
    const KesPoint3D hi = {std::max(KesBoxGetMaxX(a), KesBoxGetMaxX(b)), std::max(KesBoxGetMaxY(a), KesBoxGetMaxY(b)),
                           std::max(KesBoxGetMaxZ(a), KesBoxGetMaxZ(b))};
    return {lo, {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}};
}

std::vector<KesLine3D> KesBoxGetEdgeLines(KesBox box)
{
    // Each index is 0 for the origin side or 1 for the far side along x, y and z.
    auto C = [&](int i, int j, int k) {
        return KesPoint3D{box.origin.x + i * box.size.width, box.origin.y + j * box.size.height, box.origin.z + k * box.size.depth};
    };
    return {
        {C(0, 0, 0), C(1, 0, 0)}, {C(1, 0, 0), C(1, 0, 1)}, {C(1, 0, 1), C(0, 0, 1)}, {C(0, 0, 1), C(0, 0, 0)},
        {C(0, 1, 0), C(1, 1, 0)}, {C(1, 1, 0), C(1, 1, 1)}, {C(1, 1, 1), C(0, 1, 1)}, {C(0, 1, 1), C(0, 1, 0)},
        {C(0, 0, 0), C(0, 1, 0)}, {C(1, 0, 0), C(1, 1, 0)}, {C(1, 0, 1), C(1, 1, 1)}, {C(0, 0, 1), C(0, 1, 1)},
    };
}

cg::Rect KesCGRectApplyTransform3D(cg::Rect rect, const ca::Transform3D &t)
{
    const KesRectPoint corners[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    // The bounds start inside out so that the first corner replaces them. A NaN coordinate loses
    // each comparison and leaves them as they were.
    KesDouble x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const KesRectPoint &c : corners) {
        // All four corners are needed because a rotation or perspective can make a different one
        // outermost. There is no test for w here, so a corner behind the viewer still counts, at
        // its mirrored place.
        const KesPoint2D p = KesPoint2DApplyTransform3D(KesCGRectPointAtRectPoint(c, rect), t);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return cg::Rect(x0, y0, x1 - x0, y1 - y0);
}

KesDouble KesTransformAngle(KesDouble angle, KesPoint2D p, const ca::Transform3D &t)
{
    const KesDouble r = KesDegreesToRadians(angle);
    // The angle is carried by a second point one unit from p, and the result is the direction
    // between the two images. Under perspective that direction depends on where p lies. Doubling x
    // turns 45 degrees into a direction of about 26.6 degrees.
    const KesPoint2D q = {p.x + std::cos(r), p.y + std::sin(r)};
    const KesPoint3D tq = KesPoint3DApplyTransform(KesPoint3DFromPoint2D(q), t);
    const KesPoint3D tp = KesPoint3DApplyTransform(KesPoint3DFromPoint2D(p), t);
    return KesVector2DAngle({tq.x - tp.x, tq.y - tp.y});
}
