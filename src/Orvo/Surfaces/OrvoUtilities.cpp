/*
 * Carries out the renderer's arithmetic on floats, matrices, float bounds and pixel rects as free
 * functions with no shared state. Bounds go through a matrix corner by corner, have their edges
 * floored or ceiled, and pass a saturating conversion into pixel rects, which the set operations
 * then intersect, subtract or clip. Intersections, and the union of bounds, detour through
 * cg::Rect and come back by the matching conversion. Null rects and null bounds are inverted, min
 * edges above max edges, so their widths and heights mean nothing. Matrices act on column vectors,
 * so the right-hand factor of a product reaches the point first.
 */
#include "Orvo/Surfaces/OrvoUtilities.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "values/KesColor.h"

#include <QtCore/QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {

// Absolute, not relative: from 16 upwards neighbouring floats lie at least 2^-19, about 1.9e-6,
// apart, so there only equal values pass.
constexpr double kOrvoTolerance = 1e-6;
constexpr double kOrvoBoundsTolerance = 1e-4;

// Two's-complement wrap of a 64-bit result to 32 bits (defined since C++20).
std::int32_t orvoWrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// A whole number (already floored, ceiled or truncated) as int32, saturated;
// false for NaN.
bool orvoSaturatedInt32(double v, std::int32_t *out)
{
    // Tested first because NaN fails both range comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(v)) return false;
    // Infinities and out-of-range values are caught by these two branches, since casting them is
    // undefined too: 3e9 becomes 2147483647.
    if (v >= double(std::numeric_limits<std::int32_t>::max())) *out = std::numeric_limits<std::int32_t>::max();
    else if (v <= double(std::numeric_limits<std::int32_t>::min())) *out = std::numeric_limits<std::int32_t>::min();
    else *out = static_cast<std::int32_t>(v);
    return true;
}

// Each edge saturates on its own, but a single NaN edge makes the whole rect null, so a partly
// filled r is never returned.
OrvoIntegralRect orvoSaturatedRect(double minX, double minY, double maxX, double maxY)
{
    OrvoIntegralRect r;
    if (!orvoSaturatedInt32(minX, &r.minX) || !orvoSaturatedInt32(minY, &r.minY) || !orvoSaturatedInt32(maxX, &r.maxX)
        || !orvoSaturatedInt32(maxY, &r.maxY))
        return OrvoIntegralRectNull();
    return r;
}

// Treats the point as (x, y, z, 1), hence columns[3] is added unscaled. The w of the result is not
// divided out here.
OrvoFloat4 orvoMatrixApply(const OrvoMatrix &m, float x, float y, float z)
{
    const OrvoFloat4 *c = m.columns;
    return OrvoFloat4{c[0].x * x + c[1].x * y + c[2].x * z + c[3].x, c[0].y * x + c[1].y * y + c[2].y * z + c[3].y,
                      c[0].z * x + c[1].z * y + c[2].z * z + c[3].z, c[0].w * x + c[1].w * y + c[2].w * z + c[3].w};
}

// A w of 0 yields infinite or NaN coordinates instead of a failure; orvoSaturatedRect accepts both
// further on.
OrvoFloat4 orvoDividedByW(OrvoFloat4 p) { return OrvoFloat4{p.x / p.w, p.y / p.w, p.z / p.w, 1}; }

// 3 × 3 matrices in double, column-major: m[column][row].
struct OrvoMatrix3 {
    double m[3][3];
};

OrvoMatrix3 orvoMultiply3(const OrvoMatrix3 &a, const OrvoMatrix3 &b)
{
    // Has to start zeroed, because the loops add into it.
    OrvoMatrix3 r{};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 3; ++k) r.m[c][row] += a.m[k][row] * b.m[c][k];
    return r;
}

// The inverse by cofactors; a singular matrix gives non-finite elements.
OrvoMatrix3 orvoInverse3(const OrvoMatrix3 &a)
{
    const auto e = [&](int row, int column) { return a.m[column][row]; };
    // Cofactors of the first row with their signs. They give the determinant and, divided by it,
    // the first column of the inverse.
    const double c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    const double c01 = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
    const double c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    const double det = e(0, 0) * c00 + e(0, 1) * c01 + e(0, 2) * c02;
    const double inv = 1.0 / det;
    OrvoMatrix3 r;
    // r(row, column) = cofactor(column, row) / det.
    r.m[0][0] = c00 * inv;
    r.m[0][1] = c01 * inv;
    r.m[0][2] = c02 * inv;
    r.m[1][0] = (e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2)) * inv;
    r.m[1][1] = (e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0)) * inv;
    r.m[1][2] = (e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1)) * inv;
    r.m[2][0] = (e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1)) * inv;
    r.m[2][1] = (e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2)) * inv;
    r.m[2][2] = (e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0)) * inv;
    return r;
}

// [p0 p1 p2] with its columns scaled by M⁻¹ · p3, the points as (x, y, 1).
OrvoMatrix3 OrvoProjectiveBasis(const OrvoFloat2 p[4])
{
    OrvoMatrix3 m;
    for (int c = 0; c < 3; ++c) {
        m.m[c][0] = p[c].x;
        m.m[c][1] = p[c].y;
        m.m[c][2] = 1;
    }
    // Solves p3 = v0·p0 + v1·p1 + v2·p2. For the unit square (0,0), (1,0), (0,1), (1,1) v is (−1,
    // 1, 1). If the first three points lie on one line, m is singular and v is not finite.
    const OrvoMatrix3 inverse = orvoInverse3(m);
    double v[3];
    for (int row = 0; row < 3; ++row) v[row] = inverse.m[0][row] * p[3].x + inverse.m[1][row] * p[3].y + inverse.m[2][row];
    // Once scaled, the matrix takes the three unit vectors to multiples of p0, p1 and p2, and (1,
    // 1, 1) to p3. OrvoMatrixMappingQuad relies on these four correspondences.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m.m[c][row] *= v[c];
    return m;
}

} // namespace

bool OrvoFloatIsZero(float x) { return std::fabs(double(x)) < kOrvoTolerance; }
// Two equal infinities do not compare equal, as their difference is NaN.
bool OrvoFloatEqual(float a, float b) { return std::fabs(double(a - b)) < kOrvoTolerance; }

// Snaps to the nearest whole number before flooring, so rounding noise does not cost a whole unit:
// 2.9999998 gives 3, where std::floor gives 2. For an infinite x the difference is NaN, the test
// fails and std::floor returns the infinity unchanged.
float OrvoTolerantFloor(float x)
{
    const float nearest = std::round(x);
    return std::fabs(double(x - nearest)) < kOrvoTolerance ? nearest : std::floor(x);
}

// Mirror of OrvoTolerantFloor: 3.0000002 gives 3, where std::ceil gives 4.
float OrvoTolerantCeil(float x)
{
    const float nearest = std::round(x);
    return std::fabs(double(x - nearest)) < kOrvoTolerance ? nearest : std::ceil(x);
}

// Can fall slightly below 0 when the floor snapped upwards: 2.9999998 gives about −2.4e-7. Callers
// cannot count on a result in [0, 1).
float OrvoTolerantFraction(float x) { return x - OrvoTolerantFloor(x); }

float OrvoRandomFloat(float min, float max)
{
    // A float keeps 24 significant bits, so the largest draws round up to 2^32 and max itself can
    // be returned.
    const float r = float(QRandomGenerator::global()->generate());
    return min + r * 0x1p-32f * (max - min);
}

bool OrvoFloat2Equal(OrvoFloat2 a, OrvoFloat2 b) { return a.x == b.x && a.y == b.y; }
float OrvoFloat3Length(OrvoFloat3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

OrvoColor OrvoColorFromKesColor(const KesColor *color)
{
    if (!color) return OrvoColor{0, 0, 0, 0};
    const WDMRGB rgb = color->rgb();
    return OrvoColor{float(rgb.red), float(rgb.green), float(rgb.blue), float(color->alpha())};
}

// Expects straight colour; a second pass over the result would multiply by alpha twice.
OrvoColor OrvoColorPremultiplied(OrvoColor c) { return OrvoColor{c.x * c.w, c.y * c.w, c.z * c.w, c.w}; }

OrvoMatrix OrvoMatrixIdentity() { return OrvoMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
OrvoMatrix OrvoMatrixFlatten() { return OrvoMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}}; }

// Rows become columns without moving an element in order: the source multiplies row vectors from
// the left, OrvoMatrix column vectors from the right, so both describe the same mapping.
OrvoMatrix OrvoMatrixFromCATransform3D(const ca::Transform3D &t)
{
    return OrvoMatrix{{{float(t.m11), float(t.m12), float(t.m13), float(t.m14)},
                       {float(t.m21), float(t.m22), float(t.m23), float(t.m24)},
                       {float(t.m31), float(t.m32), float(t.m33), float(t.m34)},
                       {float(t.m41), float(t.m42), float(t.m43), float(t.m44)}}};
}

OrvoMatrix OrvoMatrixMultiply(const OrvoMatrix &a, const OrvoMatrix &b)
{
    OrvoMatrix r;
    for (int c = 0; c < 4; ++c) {
        const OrvoFloat4 &v = b.columns[c];
        const OrvoFloat4 *k = a.columns;
        // Column c of the product is a applied to column c of b, which is why b acts on a point
        // before a.
        r.columns[c] = OrvoFloat4{k[0].x * v.x + k[1].x * v.y + k[2].x * v.z + k[3].x * v.w,
                                  k[0].y * v.x + k[1].y * v.y + k[2].y * v.z + k[3].y * v.w,
                                  k[0].z * v.x + k[1].z * v.y + k[2].z * v.z + k[3].z * v.w,
                                  k[0].w * v.x + k[1].w * v.y + k[2].w * v.z + k[3].w * v.w};
    }
    return r;
}

// In a chain the last call acts first: translating the identity by 10 in x and then scaling it by
// 2 maps x = 3 to 3 · 2 + 10 = 16.
OrvoMatrix OrvoMatrixTranslate(const OrvoMatrix &m, float tx, float ty, float tz)
{
    OrvoMatrix t = OrvoMatrixIdentity();
    t.columns[3] = OrvoFloat4{tx, ty, tz, 1};
    return OrvoMatrixMultiply(m, t);
}

OrvoMatrix OrvoMatrixScale(const OrvoMatrix &m, float sx, float sy, float sz)
{
    OrvoMatrix s = OrvoMatrixIdentity();
    s.columns[0].x = sx;
    s.columns[1].y = sy;
    s.columns[2].z = sz;
    return OrvoMatrixMultiply(m, s);
}

// Never negative, so a mirrored x axis reads the same as an unmirrored one, and a different scale
// along y goes unnoticed.
float OrvoMatrixGetScale(const OrvoMatrix &m)
{
    const OrvoFloat4 &c = m.columns[0];
    return OrvoFloat3Length(OrvoFloat3Make(c.x, c.y, c.z));
}

// With minX 0 and maxX 200, x = 50 maps to 2/200 · 50 − 1 = −0.5. Depth runs from 0 at z = −nearZ
// to 1 at z = −farZ. Each pair of limits must differ, or the divisions give non-finite elements.
OrvoMatrix OrvoMatrixOrthographic(float minX, float maxX, float minY, float maxY, float nearZ, float farZ)
{
    const float width = maxX - minX;
    const float height = maxY - minY;
    const float depth = farZ - nearZ;
    return OrvoMatrix{{{2 / width, 0, 0, 0},
                       {0, -2 / height, 0, 0},
                       {0, 0, -1 / depth, 0},
                       {-(minX + maxX) / width, (minY + maxY) / height, -nearZ / depth, 1}}};
}

OrvoMatrix OrvoMatrixPerspective(OrvoFloat2 center, float distance)
{
    ca::Transform3D perspective;
    perspective.m34 = -1.0 / double(distance);
    // Moves the centre to the origin, applies the perspective and moves it back, so the centre is
    // the vanishing point. A point at height z gets w = 1 − z/distance: at half the distance w is
    // 0.5 and its offset from the centre doubles. Points with z = 0 stay put.
    const ca::Transform3D t = ca::Transform3D::makeTranslation(-double(center.x), -double(center.y), 0)
                                  .concatenating(perspective)
                                  .concatenating(ca::Transform3D::makeTranslation(center.x, center.y, 0));
    return OrvoMatrixFromCATransform3D(t);
}

// Goes from the first quad back to the unit vectors and on to the second quad, so from[i] lands on
// to[i] and both arrays must list their corners in the same order.
OrvoMatrix OrvoMatrixMappingQuad(const OrvoFloat2 from[4], const OrvoFloat2 to[4])
{
    const OrvoMatrix3 h = orvoMultiply3(OrvoProjectiveBasis(to), orvoInverse3(OrvoProjectiveBasis(from)));
    const auto f = [&](int column, int row) { return float(h.m[column][row]); };
    // Spreads the 3 × 3 matrix over x, y and w: its third row becomes the w row and its third
    // column the translation. Points must be divided by w afterwards, as OrvoMatrixTransformPoint
    // does.
    return OrvoMatrix{{{f(0, 0), f(0, 1), 0, f(0, 2)}, {f(1, 0), f(1, 1), 0, f(1, 2)}, {0, 0, 1, 0}, {f(2, 0), f(2, 1), 0, f(2, 2)}}};
}

OrvoFloat4 OrvoMatrixTransformPoint(OrvoFloat2 p, const OrvoMatrix &m) { return orvoDividedByW(orvoMatrixApply(m, p.x, p.y, 0)); }
OrvoFloat4 OrvoMatrixTransformPoint3D(OrvoFloat3 p, const OrvoMatrix &m) { return orvoDividedByW(orvoMatrixApply(m, p.x, p.y, p.z)); }

// w = m14 x + m24 y + m44 on the plane: 1 everywhere only when both slopes are 0.
bool OrvoMatrixIsAffineInPlane(const OrvoMatrix &m) { return m.columns[0].w == 0 && m.columns[1].w == 0 && m.columns[3].w == 1; }

std::optional<OrvoBounds> OrvoMatrixAxisAlignedImage(const OrvoMatrix &m, OrvoBounds rect)
{
    if (!OrvoMatrixIsAffineInPlane(m)) return std::nullopt;
    // Three corners are enough, since without perspective the image is a parallelogram and the
    // fourth corner follows from them.
    const OrvoFloat4 p0 = orvoMatrixApply(m, rect.min.x, rect.min.y, 0);
    const OrvoFloat4 p1 = orvoMatrixApply(m, rect.max.x, rect.min.y, 0);
    const OrvoFloat4 p2 = orvoMatrixApply(m, rect.min.x, rect.max.y, 0);
    // Compared exactly, so the slightest tilt is refused. A quarter turn is refused as well,
    // because it makes the horizontal edge vertical; NaN coordinates also fail here.
    if (p1.y != p0.y || p2.x != p0.x) return std::nullopt;
    return OrvoBounds{{std::min(p0.x, p1.x), std::min(p0.y, p2.y)}, {std::max(p0.x, p1.x), std::max(p0.y, p2.y)}};
}

bool OrvoSizeEqual(OrvoSize a, OrvoSize b) { return a.width == b.width && a.height == b.height; }

bool OrvoIntegralRectIsNull(OrvoIntegralRect r) { return OrvoIntegralRectEqual(r, OrvoIntegralRectNull()); }
// The null rect has width 1, not 0 or less: INT32_MIN − INT32_MAX is −4294967295, which wraps to
// 1. Height behaves alike, so neither can serve as a null test.
std::int32_t OrvoIntegralRectWidth(OrvoIntegralRect r) { return orvoWrap32(std::int64_t(r.maxX) - r.minX); }
std::int32_t OrvoIntegralRectHeight(OrvoIntegralRect r) { return orvoWrap32(std::int64_t(r.maxY) - r.minY); }
OrvoSize OrvoIntegralRectGetSize(OrvoIntegralRect r) { return OrvoSize{OrvoIntegralRectWidth(r), OrvoIntegralRectHeight(r)}; }

std::int32_t OrvoIntegralRectArea(OrvoIntegralRect r)
{
    // Without this test the null rect would have area 1 · 1 = 1 and count as having pixels.
    if (OrvoIntegralRectIsNull(r)) return 0;
    return orvoWrap32(std::int64_t(OrvoIntegralRectWidth(r)) * OrvoIntegralRectHeight(r));
}

bool OrvoIntegralRectIsEmpty(OrvoIntegralRect r) { return OrvoIntegralRectIsNull(r) || OrvoIntegralRectArea(r) == 0; }

bool OrvoIntegralRectEqual(OrvoIntegralRect a, OrvoIntegralRect b)
{
    return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

OrvoIntegralRect OrvoIntegralRectUnion(OrvoIntegralRect a, OrvoIntegralRect b)
{
    return OrvoIntegralRect{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

OrvoIntegralRect OrvoIntegralRectIntersection(OrvoIntegralRect a, OrvoIntegralRect b)
{
    // Needed before the conversion: a null rect would become a cg::Rect of width −4294967295, not
    // the null rectangle.
    if (OrvoIntegralRectIsNull(a) || OrvoIntegralRectIsNull(b)) return OrvoIntegralRectNull();
    return OrvoIntegralRectFromCGRect(OrvoIntegralRectToCGRect(a).intersection(OrvoIntegralRectToCGRect(b)));
}

bool OrvoIntegralRectIntersects(OrvoIntegralRect a, OrvoIntegralRect b)
{
    const OrvoIntegralRect i = OrvoIntegralRectIntersection(a, b);
    return !OrvoIntegralRectIsNull(i) && OrvoIntegralRectArea(i) != 0;
}

// A null inner rect counts as contained in every outer rect, since the intersection is then null
// as well.
bool OrvoIntegralRectContains(OrvoIntegralRect outer, OrvoIntegralRect inner)
{
    return OrvoIntegralRectEqual(OrvoIntegralRectIntersection(outer, inner), inner);
}

std::vector<OrvoIntegralRect> OrvoIntegralRectSubtract(OrvoIntegralRect a, OrvoIntegralRect b)
{
    if (!OrvoIntegralRectIntersects(a, b)) return {a};
    // A shortcut: with i equal to a, all four pieces below would have no area anyway.
    if (OrvoIntegralRectContains(b, a)) return {};
    const OrvoIntegralRect i = OrvoIntegralRectIntersection(a, b);
    // The pieces run round the hole like a pinwheel, each taking one corner of a. For a = (0, 0,
    // 10, 10) and b = (3, 3, 6, 6) their areas are 18, 24, 28 and 21, together 91 = 100 − 9.
    const OrvoIntegralRect pieces[4] = {
        {a.minX, a.minY, i.maxX, i.minY}, // top
        {i.maxX, a.minY, a.maxX, i.maxY}, // right
        {i.minX, i.maxY, a.maxX, a.maxY}, // bottom
        {a.minX, i.minY, i.minX, a.maxY}, // left
    };
    std::vector<OrvoIntegralRect> result;
    // Where b reaches an edge of a, the piece on that side has no width or height and is dropped,
    // so fewer than four may come back.
    for (const OrvoIntegralRect &piece : pieces)
        if (!OrvoIntegralRectIsNull(piece) && OrvoIntegralRectArea(piece) != 0) result.push_back(piece);
    return result;
}

OrvoIntegralRect OrvoIntegralRectOffset(OrvoIntegralRect r, std::int32_t dx, std::int32_t dy)
{
    return OrvoIntegralRect{orvoWrap32(std::int64_t(r.minX) + dx), orvoWrap32(std::int64_t(r.minY) + dy),
                            orvoWrap32(std::int64_t(r.maxX) + dx), orvoWrap32(std::int64_t(r.maxY) + dy)};
}

OrvoIntegralRect OrvoIntegralRectExpand(OrvoIntegralRect r, std::int32_t amount)
{
    KES_ASSERT(amount >= 0, "amount >= 0");
    // Moving the edges of the null rect would turn it into an ordinary inverted rect that no
    // longer tests as null.
    if (OrvoIntegralRectIsNull(r)) return r;
    return OrvoIntegralRect{orvoWrap32(std::int64_t(r.minX) - amount), orvoWrap32(std::int64_t(r.minY) - amount),
                            orvoWrap32(std::int64_t(r.maxX) + amount), orvoWrap32(std::int64_t(r.maxY) + amount)};
}

void OrvoIntegralRectTargetSourceClip(OrvoIntegralRect targetRect, OrvoIntegralRect sourceRect, OrvoIntegralRect boundsRect,
                                      OrvoIntegralRect *newTargetRect, OrvoIntegralRect *newSourceRect)
{
    KES_ASSERT(newTargetRect && newSourceRect);
    if (OrvoIntegralRectIsEmpty(targetRect) || OrvoIntegralRectIsEmpty(sourceRect)) {
        *newTargetRect = *newSourceRect = OrvoIntegralRectNull();
        return;
    }
    const OrvoIntegralRect s = OrvoIntegralRectIntersection(boundsRect, sourceRect);
    const OrvoIntegralRect t = OrvoIntegralRectIntersection(boundsRect, targetRect);
    using W = std::int64_t;
    // How far each edge must move inwards: min edges by the larger demand of the two rects, max
    // edges by the more negative one. Applying the same move to both keeps pixels paired. With
    // bounds (0, 0, 100, 100), source (0, 0, 50, 50) and target (80, 10, 130, 60), dMaxX is min(0,
    // −30) = −30, giving source (0, 0, 20, 50) and target (80, 10, 100, 60). The sums are 64-bit
    // because the edges of a null intersection can lie further than 32 bits away.
    const W dMinX = std::max(W(s.minX) - sourceRect.minX, W(t.minX) - targetRect.minX);
    const W dMinY = std::max(W(s.minY) - sourceRect.minY, W(t.minY) - targetRect.minY);
    const W dMaxX = std::min(W(s.maxX) - sourceRect.maxX, W(t.maxX) - targetRect.maxX);
    const W dMaxY = std::min(W(s.maxY) - sourceRect.maxY, W(t.maxY) - targetRect.maxY);
    *newSourceRect = OrvoIntegralRect{orvoWrap32(sourceRect.minX + dMinX), orvoWrap32(sourceRect.minY + dMinY),
                                      orvoWrap32(sourceRect.maxX + dMaxX), orvoWrap32(sourceRect.maxY + dMaxY)};
    *newTargetRect = OrvoIntegralRect{orvoWrap32(targetRect.minX + dMinX), orvoWrap32(targetRect.minY + dMinY),
                                      orvoWrap32(targetRect.maxX + dMaxX), orvoWrap32(targetRect.maxY + dMaxY)};
    // These fail when the clips leave no common part, for instance when one rect lies wholly
    // outside the bounds and its null intersection puts the min edge above the max edge. Callers
    // must pass rects that both meet the bounds.
    KES_ASSERT(newSourceRect->minX <= newSourceRect->maxX, "newSourceRect->minX <= newSourceRect->maxX");
    KES_ASSERT(newSourceRect->minY <= newSourceRect->maxY, "newSourceRect->minY <= newSourceRect->maxY");
    KES_ASSERT(newTargetRect->minX <= newTargetRect->maxX, "newTargetRect->minX <= newTargetRect->maxX");
    KES_ASSERT(newTargetRect->minY <= newTargetRect->maxY, "newTargetRect->minY <= newTargetRect->maxY");
}

OrvoIntegralRect OrvoIntegralRectFromBounds(OrvoBounds b)
{
    // Null bounds still come out as the null rect, because their infinities saturate to exactly
    // its edges.
    return orvoSaturatedRect(OrvoTolerantFloor(b.min.x), OrvoTolerantFloor(b.min.y), OrvoTolerantCeil(b.max.x), OrvoTolerantCeil(b.max.y));
}

OrvoIntegralRect OrvoIntegralRectFromCGRect(const cg::Rect &rect)
{
    if (rect.isNull()) return OrvoIntegralRectNull();
    // Truncation shrinks positive edges and moves negative ones up: a span from −1.5 to 2.7
    // becomes −1 to 2. Use OrvoIntegralRectFromBounds where partly covered pixels must be kept.
    return orvoSaturatedRect(std::trunc(rect.origin.x), std::trunc(rect.origin.y), std::trunc(rect.origin.x + rect.size.width),
                             std::trunc(rect.origin.y + rect.size.height));
}

cg::Rect OrvoIntegralRectToCGRect(OrvoIntegralRect r)
{
    // Subtracts in double, which holds every int32 difference exactly; OrvoIntegralRectWidth would
    // wrap for rects wider than 2147483647.
    return cg::Rect(r.minX, r.minY, double(r.maxX) - double(r.minX), double(r.maxY) - double(r.minY));
}

QString NSStringFromOrvoIntegralRect(OrvoIntegralRect r) { return KesFormat("[%d %d %d %d]", r.minX, r.maxX, r.minY, r.maxY); }

ns::ValuePtr valueWithOrvoIntegralRect(OrvoIntegralRect r) { return ns::Value::valueWithRecord(r, OrvoIntegralRectObjCType); }

OrvoIntegralRect OrvoIntegralRectValue(const ns::Value &value)
{
    KES_ASSERT(value.objCType() == OrvoIntegralRectObjCType, "Wrong type.");
    OrvoIntegralRect r = OrvoIntegralRectNull();
    value.getValue(&r);
    return r;
}

bool OrvoBoundsIsNull(OrvoBounds b)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    // All four edges must be infinite the right way round; bounds unlimited on some sides only, or
    // with a NaN edge, are not null.
    return b.min.x >= inf && b.min.y >= inf && b.max.x <= -inf && b.max.y <= -inf;
}

bool OrvoBoundsEqual(OrvoBounds a, OrvoBounds b)
{
    // Infinity minus infinity is NaN, so null bounds do not even equal themselves here; test them
    // with OrvoBoundsIsNull.
    const auto near = [](float u, float v) { return std::fabs(double(u) - double(v)) < kOrvoBoundsTolerance; };
    return near(a.min.x, b.min.x) && near(a.min.y, b.min.y) && near(a.max.x, b.max.x) && near(a.max.y, b.max.y);
}

bool OrvoBoundsContainsPoint(OrvoBounds b, OrvoFloat2 p)
{
    return b.min.x <= p.x && p.x <= b.max.x && b.min.y <= p.y && p.y <= b.max.y;
}

// Null inner bounds are not contained in finite ones, unlike a null rect in
// OrvoIntegralRectContains.
bool OrvoBoundsContainsBounds(OrvoBounds outer, OrvoBounds inner)
{
    return OrvoBoundsContainsPoint(outer, inner.min) && OrvoBoundsContainsPoint(outer, inner.max);
}

OrvoBounds OrvoBoundsUnion(OrvoBounds a, OrvoBounds b)
{
    return OrvoBoundsFromCGRect(OrvoBoundsToCGRect(a).unionWith(OrvoBoundsToCGRect(b)));
}

OrvoBounds OrvoBoundsIntersection(OrvoBounds a, OrvoBounds b)
{
    if (OrvoBoundsIsNull(a) || OrvoBoundsIsNull(b)) return OrvoBoundsNull();
    return OrvoBoundsFromCGRect(OrvoBoundsToCGRect(a).intersection(OrvoBoundsToCGRect(b)));
}

OrvoBounds OrvoBoundsExpand(OrvoBounds b, float r)
{
    if (OrvoBoundsIsNull(b)) return b;
    return OrvoBounds{{b.min.x - r, b.min.y - r}, {b.max.x + r, b.max.y + r}};
}

OrvoBounds OrvoBoundsOffset(OrvoBounds b, OrvoFloat2 v) { return OrvoBounds{{b.min.x + v.x, b.min.y + v.y}, {b.max.x + v.x, b.max.y + v.y}}; }

OrvoBounds OrvoBoundsTransform(OrvoBounds b, const OrvoMatrix &m)
{
    KES_ASSERT(!OrvoBoundsIsNull(b));
    OrvoBounds r = OrvoBoundsNull();
    // All four corners are needed, since a rotation or perspective can make any of them the
    // extreme one.
    const OrvoFloat2 corners[4] = {b.min, {b.min.x, b.max.y}, {b.max.x, b.min.y}, b.max};
    for (const OrvoFloat2 corner : corners) {
        const OrvoFloat4 p = OrvoMatrixTransformPoint(corner, m);
        // The running value stands first on purpose: std::min and std::max return their first
        // argument when the comparison with NaN fails, so a NaN coordinate leaves the bounds as
        // they were.
        r.min.x = std::min(r.min.x, p.x);
        r.min.y = std::min(r.min.y, p.y);
        r.max.x = std::max(r.max.x, p.x);
        r.max.y = std::max(r.max.y, p.y);
    }
    return r;
}

OrvoBounds OrvoBoundsFromCGRect(const cg::Rect &rect)
{
    if (rect.isNull()) return OrvoBoundsNull();
    return OrvoBounds{{float(rect.origin.x), float(rect.origin.y)},
                      {float(rect.origin.x + rect.size.width), float(rect.origin.y + rect.size.height)}};
}

cg::Rect OrvoBoundsToCGRect(OrvoBounds b)
{
    // Plain subtraction would give null bounds an infinite origin and a width of −inf, so they are
    // passed on as the null rectangle.
    if (OrvoBoundsIsNull(b)) return cg::Rect::null();
    return cg::Rect(b.min.x, b.min.y, b.max.x - b.min.x, b.max.y - b.min.y);
}

float OrvoBlurExtent(float radius) { return float(std::ceil(std::max(radius, 0.0f)) * 3.7); }
