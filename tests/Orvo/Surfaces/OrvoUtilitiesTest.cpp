/*
 * Pins the arithmetic that the surface code builds on: tolerant rounding, integer pixel rects,
 * float bounds, matrices and colours. The integer rects and the float bounds each have a null
 * value that unions ignore and intersections return, and much of the suite checks that it survives
 * the other operations. Conversions run from bounds and CGRects to integer rects, where fractions,
 * infinities and NaN need a defined result. Matrices are compared with the 3D transforms they come
 * from, which fixes the order in which combined steps apply.
 */
#include "Orvo/Surfaces/OrvoUtilities.h"

#include "KesTestSupport.h"
#include "values/KesColor.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kOrvoTestInf = std::numeric_limits<float>::infinity();
constexpr float kOrvoTestNaN = std::numeric_limits<float>::quiet_NaN();
// The two extremes also form the null rect's edges, and they are where the conversions from
// floating point saturate.
constexpr std::int32_t kOrvoTestMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kOrvoTestMin = std::numeric_limits<std::int32_t>::min();

// The arguments are the edges minX, minY, maxX, maxY, not an origin and a size: (1, 2, 4, 6) is 3
// wide and 4 high.
OrvoIntegralRect orvoRect(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) { return OrvoIntegralRectMake(a, b, c, d); }

std::string orvoShownRect(OrvoIntegralRect r) { return NSStringFromOrvoIntegralRect(r).toStdString(); }

// Compares the printed forms, so a failure shows the edges. All four edges are in the text, so
// equal text means equal rects.
#define EXPECT_ORVO_RECT(actual, expected) EXPECT_EQ(orvoShownRect(actual), orvoShownRect(expected))

// Compares lane by lane within 1e-5, since products of rotations round differently depending on
// how they were formed. A failure names its column.
void expectOrvoMatrixNear(const OrvoMatrix &actual, const OrvoMatrix &expected)
{
    for (int c = 0; c < 4; ++c) {
        const OrvoFloat4 &a = actual.columns[c], &e = expected.columns[c];
        EXPECT_NEAR(a.x, e.x, 1e-5) << "column " << c;
        EXPECT_NEAR(a.y, e.y, 1e-5) << "column " << c;
        EXPECT_NEAR(a.z, e.z, 1e-5) << "column " << c;
        EXPECT_NEAR(a.w, e.w, 1e-5) << "column " << c;
    }
}

OrvoMatrix orvoDiagonal(float a, float b, float c, float d) { return OrvoMatrix{{{a, 0, 0, 0}, {0, b, 0, 0}, {0, 0, c, 0}, {0, 0, 0, d}}}; }

} // namespace

TEST(OrvoUtilities, VectorLayout)
{
    // The GPU's vector types: three lanes take sixteen bytes, aligned as four.
    EXPECT_EQ(sizeof(OrvoFloat3), 16u);
    EXPECT_EQ(alignof(OrvoFloat3), 16u);
    EXPECT_EQ(sizeof(OrvoMatrix), 64u);
    EXPECT_EQ(sizeof(OrvoIntegralRect), 16u);
    // The square root of 4 + 9 + 36 is exactly 7.
    EXPECT_FLOAT_EQ(OrvoFloat3Length(OrvoFloat3Make(2, 3, 6)), 7);
    // Equality follows the floating-point rules and not the bits: NaN differs from itself, while
    // the two zeros are equal.
    EXPECT_FALSE(OrvoFloat2Equal(OrvoFloat2Make(kOrvoTestNaN, 0), OrvoFloat2Make(kOrvoTestNaN, 0)));
    EXPECT_TRUE(OrvoFloat2Equal(OrvoFloat2Make(1, -0.0f), OrvoFloat2Make(1, 0)));
}

// Values that arithmetic has pushed slightly off a whole number must not gain or lose a pixel.
// Floor and ceil therefore both return the whole number when the input is within about 1e-6 of it:
// 2.0000004 ceils to 2, not 3, and 2.9999996 floors to 3, not 2. Further off, as at 2.00001, they
// behave as usual.
TEST(OrvoUtilities, TolerantRounding)
{
    struct Case {
        const char *name;
        float x, floor, ceil;
    } cases[] = {
        {"within the tolerance above a whole number", 2.0000004f, 2, 2},
        {"within the tolerance below a whole number", 2.9999996f, 3, 3},
        {"a fraction floors and ceils", 2.5f, 2, 3},
        {"negative fraction", -2.5f, -3, -2},
        {"negative near a whole number", -1.0000004f, -1, -1},
        {"just outside the tolerance", 2.00001f, 2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OrvoTolerantFloor(c.x), c.floor);
        EXPECT_EQ(OrvoTolerantCeil(c.x), c.ceil);
    }
    EXPECT_NEAR(OrvoTolerantFraction(2.25f), 0.25f, 1e-7);
    // The fraction is measured from the tolerant floor, here 3, so it can come out slightly
    // negative instead of close to 1.
    EXPECT_EQ(OrvoTolerantFraction(2.9999996f), 2.9999996f - 3.0f);
    // The pairs around here lie on either side of the 1e-6 tolerance: 9e-7 counts as zero and 2e-6
    // does not.
    EXPECT_TRUE(OrvoFloatIsZero(9e-7f));
    EXPECT_FALSE(OrvoFloatIsZero(2e-6f));
    EXPECT_TRUE(OrvoFloatEqual(1.0f, 1.0000005f));
    EXPECT_FALSE(OrvoFloatEqual(1.0f, 1.00001f));
    // The draws are random, so this checks the range and not particular values; both ends are
    // allowed.
    for (int i = 0; i < 100; ++i) {
        const float r = OrvoRandomFloat(-2, 6);
        EXPECT_GE(r, -2);
        EXPECT_LE(r, 6);
    }
}

TEST(OrvoIntegralRect, NullEmptyAndArea)
{
    // The null rect is inside out: its minimum edges are the largest integer and its maximum edges
    // the smallest. Taking the minimum and maximum of edges in a union then gives back the other
    // rect unchanged.
    const OrvoIntegralRect null = OrvoIntegralRectNull();
    EXPECT_ORVO_RECT(null, orvoRect(kOrvoTestMax, kOrvoTestMax, kOrvoTestMin, kOrvoTestMin));
    EXPECT_TRUE(OrvoIntegralRectIsNull(null));
    EXPECT_TRUE(OrvoIntegralRectIsEmpty(null));
    // Width and height of the null rect both wrap to 1, so their plain product would be 1. The
    // area has to come out as 0 all the same, or the null rect would not count as empty.
    EXPECT_EQ(OrvoIntegralRectArea(null), 0);
    // The null rect's width is INT32_MIN − INT32_MAX, wrapped as 32-bit arithmetic does.
    EXPECT_EQ(OrvoIntegralRectWidth(null), 1);
    EXPECT_EQ(OrvoIntegralRectHeight(null), 1);

    const OrvoIntegralRect a = orvoRect(0, 0, 10, 10);
    EXPECT_ORVO_RECT(OrvoIntegralRectUnion(a, null), a);
    EXPECT_ORVO_RECT(OrvoIntegralRectUnion(null, a), a);
    EXPECT_ORVO_RECT(OrvoIntegralRectIntersection(a, null), null);
    EXPECT_ORVO_RECT(OrvoIntegralRectUnion(a, orvoRect(20, -5, 30, 3)), orvoRect(0, -5, 30, 10));
    // The larger of the minimum edges and the smaller of the maximum edges: max(0, 5) = 5, max(0,
    // -5) = 0, min(10, 30) = 10, min(10, 3) = 3.
    EXPECT_ORVO_RECT(OrvoIntegralRectIntersection(a, orvoRect(5, -5, 30, 3)), orvoRect(5, 0, 10, 3));
    // Edge by edge this would give the inverted rect (20, 20, 10, 10); disjoint rects have to
    // yield the null rect itself.
    EXPECT_ORVO_RECT(OrvoIntegralRectIntersection(a, orvoRect(20, 20, 30, 30)), null);
    EXPECT_EQ(OrvoIntegralRectArea(orvoRect(1, 2, 4, 6)), 12);
    EXPECT_TRUE(OrvoSizeEqual(OrvoIntegralRectGetSize(orvoRect(1, 2, 4, 6)), OrvoSizeMake(3, 4)));

    // Rects that only touch along an edge share a rect without area.
    const OrvoIntegralRect touching = orvoRect(10, 0, 20, 10);
    // The shared edge is (10, 0, 10, 10), 0 wide and 10 high. It is empty but not null, so testing
    // an intersection for null does not tell whether two rects overlap; OrvoIntegralRectIntersects
    // does.
    const OrvoIntegralRect edge = OrvoIntegralRectIntersection(a, touching);
    EXPECT_FALSE(OrvoIntegralRectIsNull(edge));
    EXPECT_TRUE(OrvoIntegralRectIsEmpty(edge));
    EXPECT_FALSE(OrvoIntegralRectIntersects(a, touching));
    EXPECT_TRUE(OrvoIntegralRectIntersects(a, orvoRect(9, 9, 20, 20)));
    // Containment includes shared edges: a right edge of 10 still fits, 11 does not.
    EXPECT_TRUE(OrvoIntegralRectContains(a, orvoRect(2, 2, 10, 10)));
    EXPECT_FALSE(OrvoIntegralRectContains(a, orvoRect(2, 2, 11, 10)));

    // Widths and areas past 32 bits wrap instead of overflowing.
    EXPECT_EQ(OrvoIntegralRectWidth(orvoRect(kOrvoTestMin, 0, kOrvoTestMax, 1)), -1);
    // 65536 × 65536 is 2^32, which wraps to 0. Emptiness agrees with the wrapped area, so this
    // huge rect counts as empty on the next line.
    EXPECT_EQ(OrvoIntegralRectArea(orvoRect(0, 0, 65536, 65536)), 0);
    EXPECT_TRUE(OrvoIntegralRectIsEmpty(orvoRect(0, 0, 65536, 65536)));
    // The product 2147549184 does not fit a signed 32-bit integer and wraps to -2147418112. The
    // expected value is multiplied unsigned because signed overflow is undefined in C++.
    EXPECT_EQ(OrvoIntegralRectArea(orvoRect(0, 0, 65536, 32769)), std::int32_t(std::uint32_t(65536) * 32769u));
}

// The two conversions round differently. Bounds grow outward, with the tolerant floor for minimum
// edges and the tolerant ceil for maximum edges, so partly covered pixels are kept. CGRects have
// their edges truncated toward zero and may lose such pixels.
TEST(OrvoIntegralRect, FromBoundsAndCGRect)
{
    struct Case {
        const char *name;
        OrvoBounds bounds;
        OrvoIntegralRect expected;
    } fromBounds[] = {
        {"within 1e-6 of whole pixels, grown outward otherwise", {{0.0000004f, 2.5f}, {9.9999996f, 7.5f}}, orvoRect(0, 2, 10, 8)},
        {"negative edges", {{-1.5f, -0.0000004f}, {-0.5f, 3.2f}}, orvoRect(-2, 0, 0, 4)},
        {"infinite edges saturate", {{-kOrvoTestInf, -1e20f}, {kOrvoTestInf, 3e9f}}, orvoRect(kOrvoTestMin, kOrvoTestMin, kOrvoTestMax, kOrvoTestMax)},
        {"a NaN edge gives the null rect", {{0, kOrvoTestNaN}, {10, 10}}, OrvoIntegralRectNull()},
    };
    for (const Case &c : fromBounds) {
        SCOPED_TRACE(c.name);
        EXPECT_ORVO_RECT(OrvoIntegralRectFromBounds(c.bounds), c.expected);
    }

    struct RectCase {
        const char *name;
        cg::Rect rect;
        OrvoIntegralRect expected;
    } fromRects[] = {
        {"truncated toward zero", cg::Rect(-1.7, 2.9, 5.5, 1.2), orvoRect(-1, 2, 3, 4)},
        {"the null rectangle", cg::Rect::null(), OrvoIntegralRectNull()},
        {"the infinite rectangle saturates", cg::Rect::infinite(), orvoRect(kOrvoTestMin, kOrvoTestMin, kOrvoTestMax, kOrvoTestMax)},
        {"a NaN size gives the null rect", cg::Rect(0, 0, std::nan(""), 4), OrvoIntegralRectNull()},
    };
    for (const RectCase &c : fromRects) {
        SCOPED_TRACE(c.name);
        EXPECT_ORVO_RECT(OrvoIntegralRectFromCGRect(c.rect), c.expected);
    }
    // The way back turns edges into an origin and a size: 4 - 1 = 3 wide and 8 - 2 = 6 high.
    EXPECT_EQ(OrvoIntegralRectToCGRect(orvoRect(1, 2, 4, 8)), cg::Rect(1, 2, 3, 6));
}

// The pieces must cover what is left of the first rect without overlapping, and their order is
// part of the expectation.
TEST(OrvoIntegralRect, Subtract)
{
    const OrvoIntegralRect a = orvoRect(0, 0, 10, 10);
    struct Case {
        const char *name;
        OrvoIntegralRect b;
        std::vector<OrvoIntegralRect> pieces;
    } cases[] = {
        {"the left half leaves the right half", orvoRect(-5, -5, 5, 15), {orvoRect(5, 0, 10, 10)}},
        {"a hole: top, right, bottom, left", orvoRect(3, 4, 6, 7), {orvoRect(0, 0, 6, 4), orvoRect(6, 0, 10, 7), orvoRect(3, 7, 10, 10), orvoRect(0, 4, 3, 10)}},
        {"disjoint gives a itself", orvoRect(20, 20, 30, 30), {a}},
        {"touching gives a itself", orvoRect(10, 0, 20, 10), {a}},
        {"covering gives nothing", orvoRect(-1, -1, 11, 11), {}},
        {"the lower right corner", orvoRect(5, 5, 15, 15), {orvoRect(0, 0, 10, 5), orvoRect(0, 5, 5, 10)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<OrvoIntegralRect> pieces = OrvoIntegralRectSubtract(a, c.b);
        // Stops the test when the counts differ, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_ORVO_RECT(pieces[i], c.pieces[i]);
    }
}

// The target and source rects describe the same pixels in two places. Whatever the bounds cut from
// one has to be cut from the matching side of the other, or the copied picture would shift or
// stretch.
TEST(OrvoIntegralRect, TargetSourceClip)
{
    OrvoIntegralRect target, source;
    // A source partly left of the bounds and a target partly below them: both
    // lose the same columns and rows, so pixels stay paired.
    OrvoIntegralRectTargetSourceClip(orvoRect(30, 45, 40, 55), orvoRect(-4, 0, 6, 10), orvoRect(0, 0, 50, 50), &target, &source);
    EXPECT_ORVO_RECT(source, orvoRect(0, 0, 6, 5));
    EXPECT_ORVO_RECT(target, orvoRect(34, 45, 40, 50));
    // Here the target loses 5 columns and 5 rows at its far sides, so the source keeps its origin
    // and shrinks there too.
    OrvoIntegralRectTargetSourceClip(orvoRect(45, 45, 55, 55), orvoRect(0, 0, 10, 10), orvoRect(0, 0, 50, 50), &target, &source);
    EXPECT_ORVO_RECT(source, orvoRect(0, 0, 5, 5));
    EXPECT_ORVO_RECT(target, orvoRect(45, 45, 50, 50));

    // A null target, or an empty source as in the second call, sets both outputs to the null rect,
    // replacing what the calls above left in them.
    OrvoIntegralRectTargetSourceClip(OrvoIntegralRectNull(), orvoRect(0, 0, 10, 10), orvoRect(0, 0, 50, 50), &target, &source);
    EXPECT_TRUE(OrvoIntegralRectIsNull(target) && OrvoIntegralRectIsNull(source));
    OrvoIntegralRectTargetSourceClip(orvoRect(0, 0, 10, 10), orvoRect(0, 0, 0, 10), orvoRect(0, 0, 50, 50), &target, &source);
    EXPECT_TRUE(OrvoIntegralRectIsNull(target) && OrvoIntegralRectIsNull(source));
    // Callers pass rects that overlap the bounds; one outside them inverts the result.
    EXPECT_KES_ASSERTION(OrvoIntegralRectTargetSourceClip(orvoRect(0, 0, 10, 10), orvoRect(100, 0, 110, 10), orvoRect(0, 0, 50, 50), &target, &source),
                         "newSourceRect->minX <= newSourceRect->maxX");
}

TEST(OrvoIntegralRect, OffsetExpandTextAndBoxing)
{
    EXPECT_ORVO_RECT(OrvoIntegralRectOffset(orvoRect(1, 2, 3, 4), 10, -20), orvoRect(11, -18, 13, -16));
    // Adding 1 to the largest integer wraps to the smallest, so the moved rect is inverted and no
    // error is raised.
    EXPECT_ORVO_RECT(OrvoIntegralRectOffset(orvoRect(0, 0, kOrvoTestMax, 1), 1, 0), orvoRect(1, 0, kOrvoTestMin, 1));
    EXPECT_ORVO_RECT(OrvoIntegralRectExpand(orvoRect(1, 2, 3, 4), 2), orvoRect(-1, 0, 5, 6));
    // Growing the null rect's edges by 5 would turn it into an ordinary inverted rect that no
    // longer tests as null, so it has to be passed through unchanged.
    EXPECT_ORVO_RECT(OrvoIntegralRectExpand(OrvoIntegralRectNull(), 5), OrvoIntegralRectNull());
    EXPECT_KES_ASSERTION(OrvoIntegralRectExpand(orvoRect(1, 2, 3, 4), -1), "amount >= 0");

    // The text groups by axis, minX maxX minY maxY, which is not the argument order of
    // OrvoIntegralRectMake.
    EXPECT_EQ(NSStringFromOrvoIntegralRect(orvoRect(1, 2, 3, 4)), QStringLiteral("[1 3 2 4]"));

    const ns::ValuePtr box = valueWithOrvoIntegralRect(orvoRect(-1, 2, 3, 40));
    EXPECT_EQ(box->objCType(), QStringLiteral("{?=iiii}"));
    EXPECT_ORVO_RECT(OrvoIntegralRectValue(*box), orvoRect(-1, 2, 3, 40));
    // The payload is a proper integer rect and just the type string is different, which shows that
    // unboxing checks the recorded type and not the contents.
    const ns::ValuePtr other = ns::Value::valueWithRecord(orvoRect(1, 2, 3, 4), QStringLiteral("{CGRect={CGPoint=dd}{CGSize=dd}}"));
    EXPECT_KES_ASSERTION(OrvoIntegralRectValue(*other), "Wrong type.");
}

// Covers the float counterpart of the integer rects. Bounds hold two corners, so {{1, 2}, {5, 8}}
// is 4 wide and 6 high.
TEST(OrvoBounds, NullEqualityAndSetOperations)
{
    const OrvoBounds null = OrvoBoundsNull();
    const OrvoBounds b{{1, 2}, {5, 8}};
    EXPECT_TRUE(OrvoBoundsIsNull(null));
    // Bounds of zero size at the origin are a real place and take part in unions, unlike the null
    // bounds.
    EXPECT_FALSE(OrvoBoundsIsNull(OrvoBoundsZero()));
    // Bounds compare with a coarser tolerance than single floats: a difference of 5e-5 passes and
    // one of 2e-4 does not.
    EXPECT_TRUE(OrvoBoundsEqual(b, OrvoBounds{{1.00005f, 2}, {5, 8}}));
    EXPECT_FALSE(OrvoBoundsEqual(b, OrvoBounds{{1.0002f, 2}, {5, 8}}));

    // Null wins an intersection and drops out of a union, whichever side it stands on. A union can
    // therefore be accumulated starting from null.
    EXPECT_TRUE(OrvoBoundsIsNull(OrvoBoundsIntersection(null, b)));
    EXPECT_TRUE(OrvoBoundsIsNull(OrvoBoundsIntersection(b, null)));
    EXPECT_TRUE(OrvoBoundsEqual(OrvoBoundsUnion(null, b), b));
    EXPECT_TRUE(OrvoBoundsEqual(OrvoBoundsUnion(b, null), b));
    EXPECT_TRUE(OrvoBoundsIsNull(OrvoBoundsUnion(null, null)));
    EXPECT_TRUE(OrvoBoundsEqual(OrvoBoundsUnion(b, OrvoBounds{{-1, 4}, {2, 9}}), OrvoBounds{{-1, 2}, {5, 9}}));
    EXPECT_TRUE(OrvoBoundsEqual(OrvoBoundsIntersection(b, OrvoBounds{{-1, 4}, {2, 9}}), OrvoBounds{{1, 4}, {2, 8}}));
    EXPECT_TRUE(OrvoBoundsIsNull(OrvoBoundsIntersection(b, OrvoBounds{{10, 10}, {12, 12}})));

    EXPECT_TRUE(OrvoBoundsIsNull(OrvoBoundsExpand(null, 3)));
    EXPECT_TRUE(OrvoBoundsEqual(OrvoBoundsExpand(b, 1), OrvoBounds{{0, 1}, {6, 9}}));
    EXPECT_TRUE(OrvoBoundsEqual(OrvoBoundsOffset(b, OrvoFloat2Make(-1, 1)), OrvoBounds{{0, 3}, {4, 9}}));
    // The maximum corner belongs to the bounds, so a point exactly on it is inside.
    EXPECT_TRUE(OrvoBoundsContainsPoint(b, OrvoFloat2Make(5, 8)));
    EXPECT_FALSE(OrvoBoundsContainsPoint(b, OrvoFloat2Make(5.01f, 8)));
    EXPECT_TRUE(OrvoBoundsContainsBounds(b, b));
    EXPECT_FALSE(OrvoBoundsContainsBounds(b, OrvoBounds{{0, 2}, {5, 8}}));

    // Null has to map to null in both directions; the two types represent it separately, so a
    // plain conversion of the numbers would not do.
    EXPECT_TRUE(OrvoBoundsIsNull(OrvoBoundsFromCGRect(cg::Rect::null())));
    EXPECT_TRUE(OrvoBoundsToCGRect(null).isNull());
    EXPECT_TRUE(OrvoBoundsEqual(OrvoBoundsFromCGRect(cg::Rect(1, 2, 4, 6)), b));
    EXPECT_EQ(OrvoBoundsToCGRect(b), cg::Rect(1, 2, 4, 6));
}

TEST(OrvoBounds, TransformAndBlurExtent)
{
    const OrvoBounds b{{0, 0}, {10, 20}};
    OrvoMatrix rotation = OrvoMatrixFromCATransform3D(ca::Transform3D::makeRotation(M_PI / 2, 0, 0, 1));
    // A quarter turn sends (x, y) to (-y, x), so the corner (10, 20) lands on (-20, 10). The
    // result is the upright box around the four turned corners.
    EXPECT_TRUE(OrvoBoundsEqual(OrvoBoundsTransform(b, rotation), OrvoBounds{{-20, 0}, {0, 10}}));
    // The scale is added last but applies to points first: 10 × 2 + 5 = 25 and 20 × 3 + 6 = 66. In
    // the other order the move would be scaled too.
    const OrvoMatrix moved = OrvoMatrixScale(OrvoMatrixTranslate(OrvoMatrixIdentity(), 5, 6, 0), 2, 3, 1);
    EXPECT_TRUE(OrvoBoundsEqual(OrvoBoundsTransform(b, moved), OrvoBounds{{5, 6}, {25, 66}}));
    // Corners are divided by their w.
    OrvoMatrix halving = OrvoMatrixIdentity();
    halving.columns[3].w = 2;
    EXPECT_TRUE(OrvoBoundsEqual(OrvoBoundsTransform(b, halving), OrvoBounds{{0, 0}, {5, 10}}));

    // The expected extents fit a radius rounded up to a whole number and multiplied by 3.7: 2.2
    // becomes 3 and gives 11.1, the same as a radius of 3, and 0.1 becomes 1 and gives 3.7. Zero
    // and negative radii reach nowhere.
    struct Case {
        float radius, extent;
    } cases[] = {{-3, 0}, {0, 0}, {2.2f, 11.1f}, {3, 11.1f}, {0.1f, 3.7f}};
    for (const Case &c : cases) EXPECT_FLOAT_EQ(OrvoBlurExtent(c.radius), c.extent) << c.radius;
}

TEST(OrvoMatrix, ConversionAndProducts)
{
    ca::Transform3D t;
    // The entries set here have distinct values, so a transposed or swapped one shows up. Row n of
    // the transform becomes column n of the matrix: m14 lands in the w lane of the first column,
    // m34 in that of the third.
    t.m11 = 1, t.m12 = 2, t.m13 = 3, t.m14 = 4, t.m41 = 41, t.m42 = 42, t.m43 = 43, t.m44 = 44, t.m34 = 34;
    const OrvoMatrix m = OrvoMatrixFromCATransform3D(t);
    EXPECT_EQ(m.columns[0].x, 1);
    EXPECT_EQ(m.columns[0].w, 4);
    EXPECT_EQ(m.columns[2].w, 34);
    EXPECT_EQ(m.columns[3].x, 41);
    EXPECT_EQ(m.columns[3].w, 44);

    // Translate and scale apply before the matrix, as the 3D transform's own do.
    const ca::Transform3D rotation = ca::Transform3D::makeRotation(0.3, 0, 0, 1);
    expectOrvoMatrixNear(OrvoMatrixTranslate(OrvoMatrixFromCATransform3D(rotation), 3, 4, 5),
                     OrvoMatrixFromCATransform3D(rotation.translatedBy(3, 4, 5)));
    expectOrvoMatrixNear(OrvoMatrixScale(OrvoMatrixFromCATransform3D(rotation), 2, 3, 4),
                     OrvoMatrixFromCATransform3D(rotation.scaledBy(2, 3, 4)));
    // In a product the right matrix applies first.
    const ca::Transform3D shift = ca::Transform3D::makeTranslation(7, 0, 0);
    // Concatenating reads left to right, shift and then rotation, whereas the matrix product names
    // the rotation first. Swapping the operands on one side alone would turn the shift's
    // direction.
    expectOrvoMatrixNear(OrvoMatrixMultiply(OrvoMatrixFromCATransform3D(rotation), OrvoMatrixFromCATransform3D(shift)),
                     OrvoMatrixFromCATransform3D(shift.concatenating(rotation)));
    // A rotation keeps lengths, so the scale still reads 2.5, although the turned matrix holds
    // about 2.39 (2.5 × cos 0.3) in its first entry.
    EXPECT_FLOAT_EQ(OrvoMatrixGetScale(OrvoMatrixScale(OrvoMatrixFromCATransform3D(rotation), 2.5f, 1, 1)), 2.5f);
    expectOrvoMatrixNear(OrvoMatrixFlatten(), orvoDiagonal(1, 1, 0, 1));
    // Flattening drops z and leaves w at 1, so x and y are not rescaled by a later division.
    const OrvoFloat4 p = OrvoMatrixTransformPoint3D(OrvoFloat3Make(1, 2, 3), OrvoMatrixFlatten());
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(p.w, 1);
}

TEST(OrvoMatrix, Projections)
{
    const float width = 800, height = 600;
    // Maps a space with y pointing down to clip space with y pointing up: y = 0 goes to 1 and y =
    // 600 to -1. Depth runs from 0 to 1 with larger z nearer, so z = 10000 gives 0, z = -10000
    // gives 1 and z = 0 gives 0.5.
    const OrvoMatrix ortho = OrvoMatrixOrthographic(0, width, 0, height, -10000, 10000);
    struct Case {
        OrvoFloat3 point;
        float x, y, depth;
    } cases[] = {
        {OrvoFloat3Make(0, 0, 10000), -1, 1, 0},
        {OrvoFloat3Make(width, height, -10000), 1, -1, 1},
        {OrvoFloat3Make(width / 2, height / 2, 0), 0, 0, 0.5f},
    };
    for (const Case &c : cases) {
        const OrvoFloat4 p = OrvoMatrixTransformPoint3D(c.point, ortho);
        EXPECT_NEAR(p.x, c.x, 1e-6);
        EXPECT_NEAR(p.y, c.y, 1e-6);
        EXPECT_NEAR(p.z, c.depth, 1e-6);
    }

    // The perspective about a centre leaves the centre and z = 0 points in place
    // and shrinks what lies behind.
    const OrvoMatrix perspective = OrvoMatrixPerspective(OrvoFloat2Make(100, 50), 500);
    EXPECT_NEAR(perspective.columns[2].w, -1.0f / 500, 1e-9);
    const OrvoFloat4 onPlane = OrvoMatrixTransformPoint(OrvoFloat2Make(130, 80), perspective);
    EXPECT_NEAR(onPlane.x, 130, 1e-4);
    EXPECT_NEAR(onPlane.y, 80, 1e-4);
    // At z = -500 the entry -1/500 makes w = 1 + 500/500 = 2, which halves the distance to the
    // centre: 100 + (150 - 100) / 2 = 125. The y value already lies on the centre and stays at 50.
    const OrvoFloat4 behind = OrvoMatrixTransformPoint3D(OrvoFloat3Make(150, 50, -500), perspective);
    EXPECT_NEAR(behind.x, 125, 1e-3);
    EXPECT_NEAR(behind.y, 50, 1e-3);

    const OrvoFloat2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const OrvoFloat2 doubled[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // Not a parallelogram: the opposite corners add up to (70, 45) and (50, 30). An affine matrix
    // cannot reach all four, so this quad exercises the perspective part and the division by w.
    const OrvoFloat2 quad[4] = {{10, 5}, {50, 0}, {60, 40}, {0, 30}};
    expectOrvoMatrixNear(OrvoMatrixMappingQuad(quad, quad), OrvoMatrixIdentity());
    expectOrvoMatrixNear(OrvoMatrixMappingQuad(unit, doubled), orvoDiagonal(2, 2, 1, 1));
    const OrvoMatrix projective = OrvoMatrixMappingQuad(unit, quad);
    for (int i = 0; i < 4; ++i) {
        const OrvoFloat4 p = OrvoMatrixTransformPoint(unit[i], projective);
        EXPECT_NEAR(p.x, quad[i].x, 1e-3) << i;
        EXPECT_NEAR(p.y, quad[i].y, 1e-3) << i;
    }
    // Three of these corners lie on one line, so no invertible mapping exists. The result is not
    // finite and nothing is asserted, which leaves the check to the caller.
    const OrvoFloat2 collinear[4] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}};
    EXPECT_FALSE(std::isfinite(OrvoMatrixMappingQuad(collinear, quad).columns[0].x));
}

TEST(OrvoColor, FromKesColorAndPremultiplied)
{
    // No colour at all converts to clear and not to opaque black.
    const OrvoColor none = OrvoColorFromKesColor(nullptr);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.w, 0);
    const KesColorPtr red = KesColor::colorWithHue(0, 1, 1, 0.5);
    const OrvoColor c = OrvoColorFromKesColor(red.get());
    // The components are taken over without multiplying by the alpha of 0.5; premultiplying is the
    // separate step tested below.
    EXPECT_FLOAT_EQ(c.x, float(red->rgb().red));
    EXPECT_FLOAT_EQ(c.y, float(red->rgb().green));
    EXPECT_FLOAT_EQ(c.w, 0.5f);
    // Red, green and blue are multiplied by alpha, 0.8 × 0.5 = 0.4, while alpha itself stays 0.5.
    // Applying the step twice would therefore darken the colour.
    const OrvoColor p = OrvoColorPremultiplied(OrvoFloat4Make(0.8f, 0.4f, 0.2f, 0.5f));
    EXPECT_FLOAT_EQ(p.x, 0.4f);
    EXPECT_FLOAT_EQ(p.y, 0.2f);
    EXPECT_FLOAT_EQ(p.z, 0.1f);
    EXPECT_FLOAT_EQ(p.w, 0.5f);
}
