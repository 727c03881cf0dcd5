/*
 * Small inline functions take records of two doubles and return new ones, with no shared state.
 * Conversions between records only change the type, whereas the functions that take a rectangle
 * change the coordinates: relative and unit points count from its origin in whole extents, rect
 * points from its centre in half extents. Functions that divide treat a zero divisor differently,
 * giving 0, 1, NaN or infinity or asserting, so they can't be swapped for one another without
 * checking that case. Angles are in degrees except in KesVector2DRotate.
 */
#pragma once
// The plane's value records: point, vector, size, scale factors and the two
// ways of naming a point relative to a rectangle, with their arithmetic,
// tolerant comparison (KesEqual per field), hashing and description, plus
// helpers on the platform's point and rectangle. Records are passed by value;
// a record with a NaN field is "no result" (test it with the IsBad functions).
// Converting one two-double record into another copies the doubles unchanged.

#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "platform/geometry/CGAffineTransform.h"

#include <QtCore/QString>
#include <algorithm>
#include <cmath>
#include <limits>

// These records have the same layout but are separate types, so a size can't be passed as a vector
// without a named conversion. The fields have no default values: a record declared without an
// initialiser holds indeterminate doubles.
struct KesPoint2D { KesDouble x, y; };
struct KesVector2D { KesDouble x, y; };
struct KesSize2D { KesDouble width, height; };
struct KesScale2D { KesDouble x, y; };
// Relative to a rectangle's centre: −1 the minimum edge, 0 the centre, 1 the maximum edge.
struct KesRectPoint { KesDouble x, y; };
// Relative to a rectangle's origin: 0 the minimum edge, 1 the maximum edge.
struct KesRelativePoint { KesDouble x, y; };

// Declared only by name, which is enough for the by-value parameters in the declarations below and
// keeps the 3D header out of this one.
struct KesPoint3D;
struct KesVector3D;

// ---- Points

inline KesPoint2D KesPoint2DMake(KesDouble x, KesDouble y) { return {x, y}; }
inline KesPoint2D KesPoint2DFromVector2D(KesVector2D v) { return {v.x, v.y}; }
inline KesPoint2D KesPoint2DFromScale2D(KesScale2D s) { return {s.x, s.y}; }
inline KesPoint2D KesPoint2DFromCGPoint(cg::Point p) { return {p.x, p.y}; }
inline cg::Point CGPointFromKesPoint2D(KesPoint2D p) { return cg::Point(p.x, p.y); }
// Carries the -1 to 1 components over as they are. For the position inside a rectangle, use
// KesCGRectPointAtRectPoint.
inline KesPoint2D KesPoint2DFromRectPoint(KesRectPoint p) { return {p.x, p.y}; }

inline bool KesPoint2DEqual(KesPoint2D a, KesPoint2D b) { return KesEqual(a.x, b.x) && KesEqual(a.y, b.y); }
// No tolerance: a point with a NaN field doesn't even equal itself, while -0 and 0 do match.
inline bool KesPoint2DExactlyEqual(KesPoint2D a, KesPoint2D b) { return a.x == b.x && a.y == b.y; }
// Looks for NaN only; an infinite coordinate doesn't count as bad.
inline bool KesPoint2DIsBad(KesPoint2D p) { return std::isnan(p.x) || std::isnan(p.y); }
// hypot avoids the overflow or underflow that squaring very large or very small differences could
// cause.
inline KesDouble KesPoint2DDistance(KesPoint2D a, KesPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }
inline KesPoint2D KesPoint2DAdd(KesPoint2D a, KesPoint2D b) { return {a.x + b.x, a.y + b.y}; }
inline KesPoint2D KesPoint2DAddVector(KesPoint2D p, KesVector2D v) { return {p.x + v.x, p.y + v.y}; }
inline KesPoint2D KesPoint2DSubtractVector(KesPoint2D p, KesVector2D v) { return {p.x - v.x, p.y - v.y}; }
inline KesPoint2D KesPoint2DAddingX(KesPoint2D p, KesDouble d) { return {p.x + d, p.y}; }
inline KesPoint2D KesPoint2DAddingY(KesPoint2D p, KesDouble d) { return {p.x, p.y + d}; }
inline KesPoint2D KesPoint2DMultiplyByScalar(KesPoint2D p, KesDouble s) { return {p.x * s, p.y * s}; }
inline KesPoint2D KesPoint2DMultiply(KesPoint2D a, KesPoint2D b) { return {a.x * b.x, a.y * b.y}; }
inline KesPoint2D KesPoint2DMultiplyByScale2D(KesPoint2D p, KesScale2D s) { return {p.x * s.x, p.y * s.y}; }
inline KesPoint2D KesPoint2DInterpolate(KesPoint2D a, KesPoint2D b, KesDouble t)
{
    return {KesInterpolate(a.x, b.x, t), KesInterpolate(a.y, b.y, t)};
}
inline KesPoint2D KesPoint2DMidpoint(KesPoint2D a, KesPoint2D b) { return KesPoint2DInterpolate(a, b, 0.5); }
inline KesPoint2D KesPoint2DFloor(KesPoint2D p) { return {KesFloor(p.x), KesFloor(p.y)}; }
inline KesPoint2D KesPoint2DCeil(KesPoint2D p) { return {KesCeil(p.x), KesCeil(p.y)}; }
inline KesPoint2D KesPoint2DSharpenedForLineWidth(KesPoint2D p, KesDouble width)
{
    return {KesSharpenCoordinateForLineWidth(p.x, width), KesSharpenCoordinateForLineWidth(p.y, width)};
}
// With alignForLine NO each coordinate rounds to the nearest whole pixel.
inline KesPoint2D KesPoint2DPixelAligned(bool alignForLine, KesPoint2D p, KesDouble width)
{
    return KesPoint2DSharpenedForLineWidth(p, alignForLine ? width : 0);
}
inline KesPoint2D KesPoint2DNormalizedInRect(KesPoint2D p, cg::Rect rect)
{
    // An extent of exactly 0 gives 0, which avoids the division. The result isn't clamped: with
    // origin 10 and width 40, x = 30 gives 0.5 and x = 90 gives 2.
    return {rect.size.width == 0 ? 0 : (p.x - rect.origin.x) / rect.size.width,
            rect.size.height == 0 ? 0 : (p.y - rect.origin.y) / rect.size.height};
}
inline KesHashValue KesPoint2DHash(KesPoint2D p) { return KesHashDoubles(p.x, p.y); }
QString NSStringFromKesPoint2D(KesPoint2D p);

// ---- Vectors (angles in degrees from +x towards +y)

inline KesVector2D KesVector2DMake(KesDouble x, KesDouble y) { return {x, y}; }
// a − b: the vector from the second point to the first.
inline KesVector2D KesVector2DFromPoints(KesPoint2D a, KesPoint2D b) { return {a.x - b.x, a.y - b.y}; }
inline KesVector2D KesVector2DFromPoint2D(KesPoint2D p) { return {p.x, p.y}; }
inline KesVector2D KesVector2DFromSize2D(KesSize2D s) { return {s.width, s.height}; }
inline KesVector2D KesVector2DFromCGPoint(cg::Point p) { return {p.x, p.y}; }
inline cg::Point CGPointFromKesVector2D(KesVector2D v) { return cg::Point(v.x, v.y); }
KesVector2D KesVector2DFromVector3D(KesVector3D v);
KesVector2D KesVector2DFromPoint3D(KesPoint3D p);
inline KesVector2D KesVector2DMakeWithAngle(KesDouble angle, KesDouble length)
{
    // The angle comes in degrees, but cos and sin need radians. An angle of 90 and length 2 give
    // about (0, 2), which points down when y grows downward.
    const KesDouble r = KesDegreesToRadians(angle);
    return {std::cos(r) * length, std::sin(r) * length};
}
inline bool KesVector2DEqual(KesVector2D a, KesVector2D b) { return KesEqual(a.x, b.x) && KesEqual(a.y, b.y); }
inline bool KesVector2DHasSameSigns(KesVector2D a, KesVector2D b) { return KesSign(a.x) == KesSign(b.x) && KesSign(a.y) == KesSign(b.y); }
inline KesDouble KesVector2DLength(KesVector2D v) { return std::hypot(v.x, v.y); }
// atan2 covers the full turn, so the result lies between -180 and 180: (0, 1) gives 90 and (0, -1)
// gives -90.
inline KesDouble KesVector2DAngle(KesVector2D v) { return KesRadiansToDegrees(std::atan2(v.y, v.x)); }
inline KesVector2D KesVector2DNormalize(KesVector2D v)
{
    const KesDouble length = std::hypot(v.x, v.y);
    // A zero vector has no direction, so the length must be above 0; a NaN length fails this test
    // too. (3, 4) has length 5 and becomes (0.6, 0.8).
    KES_ASSERT(length > 0, "Cannot normalize vector of zero length.");
    return {v.x / length, v.y / length};
}
inline KesVector2D KesVector2DMultiplyByScalar(KesVector2D v, KesDouble s) { return {v.x * s, v.y * s}; }
// Normalizes first, so v must not be the zero vector, even when the wanted length is 0. A negative
// length turns the direction round.
inline KesVector2D KesVector2DWithLength(KesVector2D v, KesDouble length) { return KesVector2DMultiplyByScalar(KesVector2DNormalize(v), length); }
inline KesVector2D KesVector2DAdd(KesVector2D a, KesVector2D b) { return {a.x + b.x, a.y + b.y}; }
inline KesVector2D KesVector2DSubtract(KesVector2D a, KesVector2D b) { return {a.x - b.x, a.y - b.y}; }
inline KesVector2D KesVector2DMultiply(KesVector2D a, KesVector2D b) { return {a.x * b.x, a.y * b.y}; }
// Plain division per axis: a zero component in b gives an infinity, or NaN for 0 / 0.
inline KesVector2D KesVector2DDivide(KesVector2D a, KesVector2D b) { return {a.x / b.x, a.y / b.y}; }
inline KesVector2D KesVector2DMultiplyByScale2D(KesVector2D v, KesScale2D s) { return {v.x * s.x, v.y * s.y}; }
inline KesVector2D KesVector2DNegate(KesVector2D v) { return {-v.x, -v.y}; }
inline KesVector2D KesVector2DRound(KesVector2D v) { return {KesRound(v.x), KesRound(v.y)}; }
inline KesDouble KesVector2DDotProduct(KesVector2D a, KesVector2D b) { return a.x * b.x + a.y * b.y; }
// Clockwise as seen with y pointing up: (1, 0) becomes (0, -1), which is towards the top where y
// grows downward.
inline KesVector2D KesVector2DRotateClockwise90(KesVector2D v) { return {v.y, -v.x}; }
// The opposite quarter turn: (1, 0) becomes (0, 1), from +x towards +y.
inline KesVector2D KesVector2DRotateCounterClockwise90(KesVector2D v) { return {-v.y, v.x}; }
// Angle in radians.
inline KesVector2D KesVector2DRotate(KesVector2D v, KesDouble angle)
{
    // Turns from +x towards +y, the sense in which KesVector2DAngle measures, but that function
    // answers in degrees, so its result must be converted first. A quarter turn takes (1, 0) to
    // about (0, 1).
    const KesDouble c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.y * c + v.x * s};
}
inline KesVector2D KesVector2DInterpolate(KesVector2D a, KesVector2D b, KesDouble t)
{
    return {KesInterpolate(a.x, b.x, t), KesInterpolate(a.y, b.y, t)};
}
inline KesHashValue KesVector2DHash(KesVector2D v) { return KesHashDoubles(v.x, v.y); }
QString NSStringFromKesVector2D(KesVector2D v);
inline KesDouble KesVector2DLengthSquared(KesVector2D v) { return v.x * v.x + v.y * v.y; }
inline KesDouble KesPoint2DDistanceSquared(KesPoint2D a, KesPoint2D b)
{
    // Skips the root, which is enough for comparing distances with each other or with a squared
    // limit.
    return KesVector2DLengthSquared(KesVector2DFromPoints(a, b));
}

// The angle in degrees, in [0, 360), swept from the ray vertex→a to the ray vertex→b.
inline KesDouble KesAngleAtVertex(bool clockwise, KesPoint2D a, KesPoint2D vertex, KesPoint2D b)
{
    // Both directions are measured from the vertex. A point that coincides with it gives the zero
    // vector, whose angle is 0, as if it lay towards +x.
    const KesDouble alpha = KesVector2DAngle(KesVector2DFromPoints(a, vertex));
    const KesDouble beta = KesVector2DAngle(KesVector2DFromPoints(b, vertex));
    // Here clockwise means growing angles, from +x towards +y, which looks clockwise where y grows
    // downward. With a at 0 degrees and b at 90, clockwise gives 90; the other way gives -90,
    // which becomes 270 below.
    KesDouble d = clockwise ? beta - alpha : alpha - beta;
    // Both angles lie between -180 and 180, so their difference is never below -360 and one added
    // turn is enough.
    if (d < 0) d += 360;
    return d;
}

// ---- Sizes

inline KesSize2D KesSize2DMake(KesDouble width, KesDouble height) { return {width, height}; }
inline cg::Size CGSizeFromKesSize2D(KesSize2D s) { return cg::Size(s.width, s.height); }
inline KesSize2D KesSize2DFromCGSize(cg::Size s) { return {s.width, s.height}; }
inline bool KesSize2DEqual(KesSize2D a, KesSize2D b) { return KesEqual(a.width, b.width) && KesEqual(a.height, b.height); }
inline bool KesSize2DIsBad(KesSize2D s) { return std::isnan(s.width) || std::isnan(s.height); }
inline KesSize2D KesSize2DAdd(KesSize2D a, KesSize2D b) { return {a.width + b.width, a.height + b.height}; }
// Divides without a special case for equal extents, so 0 / 0 gives NaN here, while
// KesScale2DFromSize2Ds gives 1.
inline KesSize2D KesSize2DDivide(KesSize2D a, KesSize2D b) { return {a.width / b.width, a.height / b.height}; }
inline KesSize2D KesSize2DMultiply(KesSize2D a, KesSize2D b) { return {a.width * b.width, a.height * b.height}; }
inline KesSize2D KesSize2DMultiplyByScalar(KesSize2D s, KesDouble k) { return {s.width * k, s.height * k}; }
// Each field is chosen separately, so the result can mix both sizes: (4, 9) and (6, 2) give (4,
// 2). A NaN field in b is passed over for a's, but one in a stays.
inline KesSize2D KesSize2DMin(KesSize2D a, KesSize2D b) { return {std::min(a.width, b.width), std::min(a.height, b.height)}; }
// +infinity when the height is exactly 0, whatever the width.
inline KesDouble KesSize2DAspectRatio(KesSize2D s) { return s.height == 0 ? INFINITY : s.width / s.height; }
inline KesDouble KesSize2DArea(KesSize2D s) { return s.width * s.height; }
inline KesHashValue KesSize2DHash(KesSize2D s) { return KesHashDoubles(s.width, s.height); }
QString NSStringFromKesSize2D(KesSize2D s);

// ---- Scales

inline KesScale2D KesScale2DMake(KesDouble x, KesDouble y) { return {x, y}; }
inline KesScale2D KesScale2DFromPoint2D(KesPoint2D p) { return {p.x, p.y}; }
inline KesScale2D KesScale2DFromCGPoint(cg::Point p) { return {p.x, p.y}; }
inline cg::Point CGPointFromKesScale2D(KesScale2D s) { return cg::Point(s.x, s.y); }
// a / b per axis, exactly 1 where the two extents are exactly equal (so 0 / 0 gives 1).
inline KesScale2D KesScale2DFromSize2Ds(KesSize2D a, KesSize2D b)
{
    // The equality test also turns two infinite extents into 1, where dividing them would give
    // NaN. A zero extent in b against a non-zero one in a still gives an infinity.
    return {a.width == b.width ? 1.0 : a.width / b.width, a.height == b.height ? 1.0 : a.height / b.height};
}
inline KesScale2D KesScale2DFromSizes(cg::Size a, cg::Size b) { return KesScale2DFromSize2Ds(KesSize2DFromCGSize(a), KesSize2DFromCGSize(b)); }
inline KesScale2D KesScale2DFromPointInRect(KesPoint2D p, cg::Rect rect)
{
    // The same ratio as KesPoint2DNormalizedInRect, but a zero extent isn't replaced by 0: it
    // gives an infinity, or NaN when the point lies on the origin of that axis.
    return {(p.x - rect.origin.x) / rect.size.width, (p.y - rect.origin.y) / rect.size.height};
}
inline bool KesScale2DEqual(KesScale2D a, KesScale2D b) { return KesEqual(a.x, b.x) && KesEqual(a.y, b.y); }
inline KesHashValue KesScale2DHash(KesScale2D s) { return KesHashDoubles(s.x, s.y); }

// ---- Rectangle-relative points

inline KesRelativePoint KesRelativePointMake(KesDouble x, KesDouble y) { return {x, y}; }
inline KesRelativePoint KesRelativePointFromPoint2D(KesPoint2D p) { return {p.x, p.y}; }
inline KesRelativePoint KesRelativePointFromPointInRect(KesPoint2D p, cg::Rect rect)
{
    // A zero extent gives the component 0, which KesCGRectPointAtRelativePoint maps back to the
    // rectangle's origin and not to the point passed in.
    const KesPoint2D n = KesPoint2DNormalizedInRect(p, rect);
    return {n.x, n.y};
}
inline KesPoint2D KesCGRectPointAtRelativePoint(KesRelativePoint r, cg::Rect rect)
{
    // Not limited to the rectangle: components below 0 or above 1 give points outside it.
    return {rect.origin.x + r.x * rect.size.width, rect.origin.y + r.y * rect.size.height};
}
inline KesPoint2D KesCGRectPointAtUnitPoint(KesPoint2D unit, cg::Rect rect)
{
    return {rect.origin.x + unit.x * rect.size.width, rect.origin.y + unit.y * rect.size.height};
}
inline KesPoint2D KesCGRectPointAtRectPoint(KesRectPoint rp, cg::Rect rect)
{
    const KesDouble hw = rect.size.width * 0.5, hh = rect.size.height * 0.5;
    // Starts at the centre and moves by half extents. With origin 10 and width 40 the centre is
    // 30, so -1 gives 10, 0 gives 30 and 1 gives 50.
    return {rp.x * hw + (rect.origin.x + hw), rp.y * hh + (rect.origin.y + hh)};
}

// ---- Rect points: -1 at the minimum edge, 0 at the centre, +1 at the
// maximum edge of each axis (y grows downward, so y = -1 is the top)
inline KesRectPoint KesRectPointMake(KesDouble x, KesDouble y) { return {x, y}; }
// The point in half-extents from the rectangle's centre; a component whose
// half-extent is exactly 0 is NaN.
inline KesRectPoint KesRectPointForPointInRect(KesPoint2D p, cg::Rect rect)
{
    const KesDouble hw = rect.size.width / 2, hh = rect.size.height / 2;
    const KesDouble nan = std::numeric_limits<KesDouble>::quiet_NaN();
    // Undoes KesCGRectPointAtRectPoint when both extents are non-zero: with origin 10 and width
    // 40, x = 40 gives (40 - 10 - 20) / 20 = 0.5. KesRectPointIsNull detects the NaN of an empty
    // axis.
    return {hw == 0 ? nan : (p.x - rect.origin.x - hw) / hw, hh == 0 ? nan : (p.y - rect.origin.y - hh) / hh};
}
// Mirrors through the centre, so the top left corner becomes the bottom right one and the centre
// stays where it is.
inline KesRectPoint KesRectPointGetOpposite(KesRectPoint p) { return {-p.x, -p.y}; }
inline bool KesRectPointEqualToRectPoint(KesRectPoint a, KesRectPoint b) { return KesEqual(a.x, b.x) && KesEqual(a.y, b.y); }
// Taking absolute values lets one test cover the four corners; the middle of an edge fails because
// one component is 0.
inline bool KesRectPointIsCorner(KesRectPoint p) { return KesEqual(std::fabs(p.x), 1) && KesEqual(std::fabs(p.y), 1); }
// NaN or infinite in either component.
inline bool KesRectPointIsNull(KesRectPoint p) { return !KesIsReal(p.x) || !KesIsReal(p.y); }
inline KesHashValue KesHashForRectPoint(KesRectPoint p)
{
    const KesHashValue hashes[2] = {KesHashForDouble(p.x), KesHashForDouble(p.y)};
    return _KesHashCombine(hashes, 2);
}
// "TopLeft" … "Center" for the nine points of -1, 0 and 1, else "[%g,%g]".
QString NSStringFromKesRectPoint(KesRectPoint p);

// ---- Helpers on the platform's point and rectangle

inline bool KesCGPointEqualToPoint(cg::Point a, cg::Point b) { return KesEqual(a.x, b.x) && KesEqual(a.y, b.y); }
inline bool KesCGRectEqualToRect(cg::Rect a, cg::Rect b)
{
    // Compares the stored origin and size, not the area covered, so a rectangle written with a
    // negative width doesn't match its positive form.
    return KesEqual(a.origin.x, b.origin.x) && KesEqual(a.origin.y, b.origin.y) && KesEqual(a.size.width, b.size.width) &&
           KesEqual(a.size.height, b.size.height);
}
// Plain floor without tolerance: 2.999999 goes to 2 and -0.5 to -1.
inline cg::Point KesCGPointFloor(cg::Point p) { return cg::Point(std::floor(p.x), std::floor(p.y)); }
inline cg::Point KesCGRectGetCenter(cg::Rect r) { return cg::Point(r.midX(), r.midY()); }
inline KesPoint2D KesCGRectGetCenterPoint2D(cg::Rect r)
{
    // Works on the stored fields, so it finds the middle for a negative extent too: origin 10 with
    // width -4 gives 8.
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}
inline KesPoint2D KesCGRectGetMinXMinY(cg::Rect r) { return {r.minX(), r.minY()}; }
inline KesPoint2D KesCGRectGetMinXMaxY(cg::Rect r) { return {r.minX(), r.maxY()}; }
inline KesPoint2D KesCGRectGetMaxXMinY(cg::Rect r) { return {r.maxX(), r.minY()}; }
inline KesPoint2D KesCGRectGetMaxXMaxY(cg::Rect r) { return {r.maxX(), r.maxY()}; }
// The origin and the far corner each rounded to the nearest integer (halves away from zero).
inline cg::Rect KesCGRectRound(cg::Rect r)
{
    const KesDouble x0 = std::round(r.origin.x), y0 = std::round(r.origin.y);
    // The far edge is rounded, not the size, so rectangles that share an edge still share it
    // afterwards. Origin 0.4 and width 1.2 end at 1.6, giving 0 to 2 and width 2, where rounding
    // the width alone would give 1.
    const KesDouble x1 = std::round(r.origin.x + r.size.width), y1 = std::round(r.origin.y + r.size.height);
    return cg::Rect(x0, y0, x1 - x0, y1 - y0);
}
// The smallest rectangle on the 1/scale grid that holds the rectangle.
inline cg::Rect KesCGRectIntegralAtScale(cg::Rect r, KesDouble scale)
{
    const KesDouble s = scale;
    // Scales up, grows to whole units and scales back, so scale must not be 0. At scale 2, x = 1.3
    // and width 1 become 2.6 to 4.6, then 2 to 5, and finally x = 1 and width 1.5.
    const cg::Rect integral = cg::Rect(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s).integral();
    // A null rectangle has no position on the grid, so it is passed on without being scaled back.
    if (integral.isNull()) return integral;
    return cg::Rect(integral.origin.x / s, integral.origin.y / s, integral.size.width / s, integral.size.height / s);
}
// The point joins as a rectangle of zero size, which stretches the bounds to reach it without
// adding a margin.
inline cg::Rect KesCGRectUnionWithPoint(cg::Rect r, KesPoint2D p) { return r.unionWith(cg::Rect(p.x, p.y, 0, 0)); }
inline cg::Rect KesCGRectReplacingVerticalSpan(cg::Rect r, KesDouble y, KesDouble height)
{
    // r is the function's own copy, so changing it leaves the caller's rectangle as it was.
    r.origin.y = y;
    r.size.height = height;
    return r;
}
inline cg::Rect KesCGRectCenteredSizeInRect(cg::Size size, cg::Rect rect)
{
    // Takes half the difference off each side, which keeps the centre. A size larger than rect
    // gives a negative inset and grows it: 50 in a width of 30 moves each side out by 10.
    return rect.insetBy((rect.size.width - size.width) / 2, (rect.size.height - size.height) / 2);
}
inline cg::Rect KesCGRectIntegralCenteredInRect(cg::Rect inner, cg::Rect outer)
{
    // Uses only the sizes: neither origin is added, so the result is in coordinates that start at
    // outer's corner. Growing to whole units can enlarge it: width 5 in 10 spans 2.5 to 7.5 and
    // becomes 2 to 8.
    return cg::Rect((outer.size.width - inner.size.width) / 2, (outer.size.height - inner.size.height) / 2,
                    inner.size.width, inner.size.height)
        .integral();
}
// The rectangle of the new size placed so that p keeps its relative position in rect.
inline cg::Rect KesCGRectResizedAroundPoint(cg::Size size, KesPoint2D p, cg::Rect rect)
{
    // With rect from 0 to 100 and p at 25 the relative position is 0.25, so a new width of 200
    // starts at 25 - 50 = -25. Where rect has a zero extent the position is 0, and p becomes the
    // new minimum edge.
    const KesPoint2D r = KesPoint2DNormalizedInRect(p, rect);
    return cg::Rect(p.x - size.width * r.x, p.y - size.height * r.y, size.width, size.height);
}
inline cg::Rect KesCGRectFromPoints(KesPoint2D a, KesPoint2D b)
{
    // The points may be any two opposite corners in either order: (5, 2) and (1, 8) give origin
    // (1, 2) and size (4, 6), and the size is never negative.
    return cg::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}
