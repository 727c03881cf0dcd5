#pragma once
// The GPU renderer's small value types and their arithmetic: float vectors
// and colours, 4 × 4 float matrices, integer pixel rectangles and sizes,
// float bounds, and the helpers that make, compare, combine and convert them.
// The renderer works in single-precision floats and whole pixels while the
// model works in doubles; every surface, paint, path, buffer and pass of the
// renderer passes these by value. Nothing here keeps state or allocates,
// except the boxed rectangles and the images of OrvoUtilities+Images.
//
// Integer rectangles take float and double input that may be infinite or NaN
// (bounds transformed through a vanishing w reach them): conversions saturate
// at the int32 range and NaN gives the null rect. Widths, heights, areas and
// offsets are computed in 64 bits and wrapped to 32, as the hardware's
// 32-bit arithmetic would give them, never by overflowing a signed int.

#include "platform/core/NSValue.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/geometry/CGGeometry.h"

#include <QtCore/QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <typeindex>
#include <vector>

class KesColor;

struct alignas(8) OrvoFloat2 {
    float x;
    float y;
};

// Three lanes in sixteen bytes; the fourth lane carries nothing.
struct alignas(16) OrvoFloat3 {
    float x;
    float y;
    float z;
    float unused = 0;
};

struct alignas(16) OrvoFloat4 {
    float x;
    float y;
    float z;
    float w;
};

static_assert(sizeof(OrvoFloat2) == 8);
static_assert(sizeof(OrvoFloat3) == 16);
static_assert(sizeof(OrvoFloat4) == 16);

// Straight (not premultiplied) red, green, blue and alpha.
using OrvoColor = OrvoFloat4;

// A pixel rectangle; the max edges are exclusive. The null rect (min edges at
// INT32_MAX, max edges at INT32_MIN) is the neutral element of union and the
// result of an empty intersection.
struct OrvoIntegralRect {
    std::int32_t minX;
    std::int32_t minY;
    std::int32_t maxX;
    std::int32_t maxY;
};

// The pixel size of a texture, buffer or drawable.
struct OrvoSize {
    std::int32_t width;
    std::int32_t height;
};

// Float bounds; null bounds run from +inf to -inf.
struct OrvoBounds {
    OrvoFloat2 min;
    OrvoFloat2 max;
};

// Column-major 4 × 4: a point p maps to columns[0]·x + columns[1]·y +
// columns[2]·z + columns[3]. Its elements read as a ca::Transform3D row by
// row (columns[0] is m11…m14, columns[3] the translation m41…m44).
struct OrvoMatrix {
    OrvoFloat4 columns[4];
};

// The hash of a class, the same for every object of it within one run: the
// seed of the renderer's hashes of paints, paths and keys.
template <class T>
KesHashValue OrvoClassHash()
{
    return KesHashValue(std::type_index(typeid(T)).hash_code());
}

// The type tag of a boxed OrvoIntegralRect.
inline const QString OrvoIntegralRectObjCType = QStringLiteral("{?=iiii}");

// Floats (tolerance 1e-6; nearest rounds halves away from zero).
bool OrvoFloatIsZero(float x);
bool OrvoFloatEqual(float a, float b);
float OrvoTolerantFloor(float x);
float OrvoTolerantCeil(float x);
float OrvoTolerantFraction(float x);
// min + r · 2^-32 · (max − min) for a uniformly random unsigned 32-bit r.
float OrvoRandomFloat(float min, float max);

// Vectors and colours.
constexpr OrvoFloat2 OrvoFloat2Make(float x, float y) { return OrvoFloat2{x, y}; }
constexpr OrvoFloat3 OrvoFloat3Make(float x, float y, float z) { return OrvoFloat3{x, y, z, 0}; }
constexpr OrvoFloat4 OrvoFloat4Make(float x, float y, float z, float w) { return OrvoFloat4{x, y, z, w}; }
// Exact; NaN is never equal.
bool OrvoFloat2Equal(OrvoFloat2 a, OrvoFloat2 b);
float OrvoFloat3Length(OrvoFloat3 v);
// The colour's cached RGB narrowed to float and its alpha; nil is (0, 0, 0, 0).
OrvoColor OrvoColorFromKesColor(const KesColor *color);
OrvoColor OrvoColorPremultiplied(OrvoColor color);

// Matrices.
OrvoMatrix OrvoMatrixIdentity();
// diag(1, 1, 0, 1): projects onto the plane z = 0.
OrvoMatrix OrvoMatrixFlatten();
OrvoMatrix OrvoMatrixFromCATransform3D(const ca::Transform3D &transform);
// a · b: b applies first (ca::Transform3D's concatenating with the operands swapped).
OrvoMatrix OrvoMatrixMultiply(const OrvoMatrix &a, const OrvoMatrix &b);
// M · translation: the translation applies first.
OrvoMatrix OrvoMatrixTranslate(const OrvoMatrix &m, float tx, float ty, float tz);
// M · scale: the scale applies first.
OrvoMatrix OrvoMatrixScale(const OrvoMatrix &m, float sx, float sy, float sz);
// The length of columns[0]'s (x, y, z): the scale along x.
float OrvoMatrixGetScale(const OrvoMatrix &m);
// x from −1 at minX to +1 at maxX, y from +1 at minY to −1 at maxY (y-down
// pixels onto y-up clip space), depth −(z + near) / (far − near).
OrvoMatrix OrvoMatrixOrthographic(float minX, float maxX, float minY, float maxY, float nearZ, float farZ);
// Perspective of distance d (m34 = −1/d) about the centre.
OrvoMatrix OrvoMatrixPerspective(OrvoFloat2 center, float distance);
// The projective matrix taking the first quadrilateral onto the second (z
// passes through); a degenerate from-quad gives non-finite elements.
OrvoMatrix OrvoMatrixMappingQuad(const OrvoFloat2 from[4], const OrvoFloat2 to[4]);
// M · (x, y, 0, 1) divided by its w.
OrvoFloat4 OrvoMatrixTransformPoint(OrvoFloat2 p, const OrvoMatrix &m);
// M · (x, y, z, 1) divided by its w.
OrvoFloat4 OrvoMatrixTransformPoint3D(OrvoFloat3 p, const OrvoMatrix &m);
// Whether M maps the plane z = 0 without perspective (w stays 1 on it).
bool OrvoMatrixIsAffineInPlane(const OrvoMatrix &m);
// The image of a rect of the plane z = 0 when M maps it without perspective
// onto a rect along the axes (its edges kept horizontal and vertical, mirrored
// or not): min and max of the image. Nothing otherwise.
std::optional<OrvoBounds> OrvoMatrixAxisAlignedImage(const OrvoMatrix &m, OrvoBounds rect);

// Sizes and integer rects.
constexpr OrvoSize OrvoSizeMake(std::int32_t width, std::int32_t height) { return OrvoSize{width, height}; }
bool OrvoSizeEqual(OrvoSize a, OrvoSize b);
constexpr OrvoIntegralRect OrvoIntegralRectMake(std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY)
{
    return OrvoIntegralRect{minX, minY, maxX, maxY};
}
constexpr OrvoIntegralRect OrvoIntegralRectNull()
{
    return OrvoIntegralRect{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
                            std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
}
bool OrvoIntegralRectIsNull(OrvoIntegralRect r);
// maxX − minX and maxY − minY, wrapped to 32 bits (no null test).
std::int32_t OrvoIntegralRectWidth(OrvoIntegralRect r);
std::int32_t OrvoIntegralRectHeight(OrvoIntegralRect r);
OrvoSize OrvoIntegralRectGetSize(OrvoIntegralRect r);
// 0 for the null rect, else width × height wrapped to 32 bits.
std::int32_t OrvoIntegralRectArea(OrvoIntegralRect r);
// Null, or width × height (32-bit product) is 0.
bool OrvoIntegralRectIsEmpty(OrvoIntegralRect r);
bool OrvoIntegralRectEqual(OrvoIntegralRect a, OrvoIntegralRect b);
OrvoIntegralRect OrvoIntegralRectUnion(OrvoIntegralRect a, OrvoIntegralRect b);
OrvoIntegralRect OrvoIntegralRectIntersection(OrvoIntegralRect a, OrvoIntegralRect b);
// The intersection is not null and has an area (touching rects do not intersect).
bool OrvoIntegralRectIntersects(OrvoIntegralRect a, OrvoIntegralRect b);
bool OrvoIntegralRectContains(OrvoIntegralRect outer, OrvoIntegralRect inner);
// Pieces covering a minus b without overlap, in the order top, right, bottom,
// left: [a] when they do not intersect, none when b covers a.
std::vector<OrvoIntegralRect> OrvoIntegralRectSubtract(OrvoIntegralRect a, OrvoIntegralRect b);
OrvoIntegralRect OrvoIntegralRectOffset(OrvoIntegralRect r, std::int32_t dx, std::int32_t dy);
// Grown on every side; the null rect stays null; amount must be >= 0.
OrvoIntegralRect OrvoIntegralRectExpand(OrvoIntegralRect r, std::int32_t amount);
// Clips two rects of equal size, one in a target buffer and one in a source
// buffer, by a bounds rect so that corresponding pixels stay paired. Null or
// empty target or source give null outputs.
void OrvoIntegralRectTargetSourceClip(OrvoIntegralRect targetRect, OrvoIntegralRect sourceRect, OrvoIntegralRect boundsRect,
                                      OrvoIntegralRect *newTargetRect, OrvoIntegralRect *newSourceRect);
// Min edges tolerantly floored, max edges tolerantly ceiled: bounds within
// 1e-6 of whole pixels do not grow by a pixel. Callers test for null bounds first.
OrvoIntegralRect OrvoIntegralRectFromBounds(OrvoBounds bounds);
// The edges truncated toward zero; the null rect for the null rectangle.
OrvoIntegralRect OrvoIntegralRectFromCGRect(const cg::Rect &rect);
cg::Rect OrvoIntegralRectToCGRect(OrvoIntegralRect r);
// "[minX maxX minY maxY]".
QString NSStringFromOrvoIntegralRect(OrvoIntegralRect r);
// Boxing in the platform's value object with the tag "{?=iiii}"; unboxing a
// value of another tag fails "Wrong type.".
ns::ValuePtr valueWithOrvoIntegralRect(OrvoIntegralRect r);
OrvoIntegralRect OrvoIntegralRectValue(const ns::Value &value);

// Float bounds.
constexpr OrvoBounds OrvoBoundsZero() { return OrvoBounds{{0, 0}, {0, 0}}; }
constexpr OrvoBounds OrvoBoundsNull()
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    return OrvoBounds{{inf, inf}, {-inf, -inf}};
}
bool OrvoBoundsIsNull(OrvoBounds b);
// Each edge within 1e-4.
bool OrvoBoundsEqual(OrvoBounds a, OrvoBounds b);
// Edges included.
bool OrvoBoundsContainsPoint(OrvoBounds b, OrvoFloat2 p);
bool OrvoBoundsContainsBounds(OrvoBounds outer, OrvoBounds inner);
OrvoBounds OrvoBoundsUnion(OrvoBounds a, OrvoBounds b);
OrvoBounds OrvoBoundsIntersection(OrvoBounds a, OrvoBounds b);
OrvoBounds OrvoBoundsExpand(OrvoBounds b, float r);
OrvoBounds OrvoBoundsOffset(OrvoBounds b, OrvoFloat2 v);
// The bounds of the four corners transformed (z = 0) and divided by their w;
// the input must not be null.
OrvoBounds OrvoBoundsTransform(OrvoBounds b, const OrvoMatrix &m);
OrvoBounds OrvoBoundsFromCGRect(const cg::Rect &rect);
cg::Rect OrvoBoundsToCGRect(OrvoBounds b);
// How far a blur of the radius spreads content: ceil(max(r, 0)) × 3.7.
float OrvoBlurExtent(float radius);
