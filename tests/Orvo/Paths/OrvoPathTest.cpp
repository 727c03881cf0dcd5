/*
 * Checks how platform paths become stored render paths, how these are flattened into polylines,
 * and how path keys are formed. Conversion closes open subpaths, moves points relative to the
 * bounds' minimum and rounds them down to a 1/256 grid, so the same shape in two places compares
 * and hashes equal. Flattening then turns each subpath into one polyline, with the scale deciding
 * how finely curves are cut. A key combines the path with that scale, and drops the scale for the
 * straight paths tested here.
 */
#include "Orvo/Paths/OrvoPath.h"

#include "KesTestSupport.h"
#include "Orvo/Paths/OrvoFlattening.h"

#include <cmath>
#include <limits>

namespace {

// Runs the callback on a fresh mutable path and returns a copy, so a case can state its path
// inline.
cg::PathRef orvoCGPath(const std::function<void(cg::MutablePath &)> &build)
{
    cg::MutablePath path;
    build(path);
    return path.copy();
}

// Reduces a path to its sequence of element types, which shows inserted and dropped closes without
// comparing coordinates.
std::vector<std::int64_t> orvoTypesOf(const OrvoPath &path)
{
    std::vector<std::int64_t> types;
    for (const OrvoPathElement &e : path.elementsData()) types.push_back(e.type);
    return types;
}

// The quadratic Bézier polynomial evaluated directly, as a reference independent of the flattening
// code.
OrvoFloat2 orvoQuadAt(OrvoFloat2 p0, OrvoFloat2 c, OrvoFloat2 p1, float t)
{
    const float u = 1 - t;
    return {u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y};
}

// The same for a cubic, with weights u³, 3u²t, 3ut² and t³, which sum to 1.
OrvoFloat2 orvoCubicAt(OrvoFloat2 p0, OrvoFloat2 c1, OrvoFloat2 c2, OrvoFloat2 p1, float t)
{
    const float u = 1 - t;
    const auto mix = [&](float a, float b, float c, float d) { return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d; };
    return {mix(p0.x, c1.x, c2.x, p1.x), mix(p0.y, c1.y, c2.y, p1.y)};
}

constexpr std::int64_t kOrvoMove = OrvoPathElementType_Move, kOrvoLine = OrvoPathElementType_Line, kOrvoQuad = OrvoPathElementType_QuadCurve,
                       kOrvoCubic = OrvoPathElementType_CubicCurve, kOrvoClose = OrvoPathElementType_Close;

} // namespace

TEST(OrvoPath, FromPlatformPaths)
{
    // No path, an empty path and a lone move all have nothing to draw and give a null result, so
    // callers must test the pointer before using it.
    EXPECT_FALSE(OrvoPath::pathFromCGPath(nullptr, false));
    EXPECT_FALSE(OrvoPath::pathFromCGPath(orvoCGPath([](cg::MutablePath &) {}), false));
    EXPECT_FALSE(OrvoPath::pathFromCGPath(orvoCGPath([](cg::MutablePath &p) { p.moveTo({3, 4}); }), false));

    struct Case {
        const char *name;
        std::function<void(cg::MutablePath &)> build;
        std::vector<std::int64_t> types;
    } cases[] = {
        {"a move and a line are closed", [](cg::MutablePath &p) { p.moveTo({0, 0}), p.lineTo({5, 5}); }, {kOrvoMove, kOrvoLine, kOrvoClose}},
        {"an open subpath is closed before the next",
         [](cg::MutablePath &p) {
             // The first subpath is left open and the second closed explicitly: one close is
             // inserted before the second move, and none is added at the end.
             p.moveTo({0, 0}), p.lineTo({5, 0}), p.moveTo({10, 0}), p.quadTo({12, 4}, {14, 0}), p.closeSubpath();
         },
         {kOrvoMove, kOrvoLine, kOrvoClose, kOrvoMove, kOrvoQuad, kOrvoClose}},
        {"a closed subpath gets no second close",
         [](cg::MutablePath &p) { p.moveTo({0, 0}), p.curveTo({1, 1}, {2, 1}, {3, 0}), p.closeSubpath(); }, {kOrvoMove, kOrvoCubic, kOrvoClose}},
        {"what comes before the first move draws nothing",
         [](cg::MutablePath &p) { p.lineTo({9, 9}), p.moveTo({0, 0}), p.lineTo({5, 5}); }, {kOrvoMove, kOrvoLine, kOrvoClose}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrvoPathPtr path = OrvoPath::pathFromCGPath(orvoCGPath(c.build), true);
        ASSERT_TRUE(path);
        EXPECT_EQ(orvoTypesOf(*path), c.types);
        EXPECT_TRUE(path->isEvenOdd());
        EXPECT_TRUE(path->isClosed());
    }

    // The curve's controls and end are stored in order, relative to the bounds, quantised.
    const OrvoPathPtr curve = OrvoPath::pathFromCGPath(
        orvoCGPath([](cg::MutablePath &p) { p.moveTo({10.3, 20}), p.curveTo({10.3, 30}, {20.3, 30}, {20.3, 20}); }), false);
    ASSERT_TRUE(curve);
    EXPECT_TRUE(curve->isCurved());
    // 10.3 * 256 is 2636.8, which rounds down to 2636, so the minimum is 10.296875. Later offsets
    // are taken from this rounded minimum, not from 10.3: the second control is 20.3 - 10.296875,
    // about 10.003, and is stored as 10.
    const float x0 = OrvoPathQuantizeFloat(10.3f);
    EXPECT_EQ(curve->bounds().min.x, x0);
    // Element 0 is the move, so the curve is at 1 and the close at 2.
    const OrvoPathElement &cubic = curve->elements()[1];
    EXPECT_EQ(cubic.control1.x, OrvoPathQuantizeFloat(10.3f - x0));
    EXPECT_EQ(cubic.control2.x, OrvoPathQuantizeFloat(20.3f - x0));
    EXPECT_EQ(cubic.point.y, 0);
    EXPECT_EQ(cubic.control1.y, OrvoPathQuantizeFloat(30 - curve->bounds().min.y));
    // A close carries the first point.
    EXPECT_TRUE(OrvoFloat2Equal(curve->elements()[2].point, curve->elements()[0].point));
}

TEST(OrvoPath, QuantisedAndPlaceIndependent)
{
    // 0.3 from the bounds minimum is stored on the 1/256 grid: 76/256.
    OrvoPath path(4, cg::Rect(5, 5, 10, 10), false);
    path.addMoveTo(OrvoFloat2Make(5.3f, 5));
    EXPECT_EQ(path.elements()[0].point.x, 76.0f / 256);
    EXPECT_EQ(path.elements()[0].point.y, 0);
    // -0.001 * 256 is -0.256 and becomes -1, so rounding goes down, not towards zero. Rounding
    // towards zero would make the grid cell around 0 twice as wide as the others.
    EXPECT_EQ(OrvoPathQuantizeFloat(-0.001f), -1.0f / 256);
    EXPECT_EQ(OrvoPathQuantizeFloat(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(OrvoBoundsIsNull(OrvoPath(1, cg::Rect::null(), false).bounds()));

    const OrvoPathPtr a = OrvoPath::pathFromRect(cg::Rect(0, 0, 10, 20));
    // The same size at another origin. Shape and hash match while the bounds differ, so code that
    // shares work between equal paths must take the position from each path's own bounds.
    const OrvoPathPtr b = OrvoPath::pathFromRect(cg::Rect(37, 12, 10, 20));
    EXPECT_EQ(orvoTypesOf(*a), (std::vector<std::int64_t>{kOrvoMove, kOrvoLine, kOrvoLine, kOrvoLine, kOrvoClose}));
    EXPECT_FALSE(a->isCurved());
    EXPECT_TRUE(KesIsEqual(a, b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(OrvoBoundsEqual(a->bounds(), b->bounds()));
    // Straight lines are not subdivided, so scales 1 and 4 give the same points, and the scale
    // does not multiply the coordinates.
    const std::vector<OrvoPoint2DBuffer> polylinesA = a->flattenWithScale(1), polylinesB = b->flattenWithScale(4);
    ASSERT_EQ(polylinesA.size(), 1u);
    EXPECT_EQ(polylinesA, polylinesB);
    // A closed rectangle: five points, the last the first again.
    ASSERT_EQ(polylinesA[0].count(), 5u);
    EXPECT_TRUE(OrvoFloat2Equal(polylinesA[0][4], polylinesA[0][0]));
    // Index 2 is the corner opposite the start, given relative to the bounds.
    EXPECT_TRUE(OrvoFloat2Equal(polylinesA[0][2], OrvoFloat2Make(10, 20)));

    // Another shape, fill rule or size is another path.
    EXPECT_FALSE(KesIsEqual(a, OrvoPath::pathFromRect(cg::Rect(0, 0, 10, 21))));
    // Both sides of this comparison come from the same platform rectangle, so the fill rule is the
    // one difference between them.
    const OrvoPathPtr evenOdd = OrvoPath::pathFromCGPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 20)), true);
    EXPECT_FALSE(KesIsEqual(OrvoPath::pathFromCGPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 20)), false), evenOdd));

    // Points over null bounds are infinite; hashing them stays defined.
    OrvoPath unbounded(2, cg::Rect::null(), false);
    unbounded.addMoveTo(OrvoFloat2Make(1, 2));
    unbounded.addLineTo(OrvoFloat2Make(std::nanf(""), 2));
    // Infinite and NaN coordinates must still hash to a repeatable value.
    EXPECT_EQ(unbounded.hash(), unbounded.hash());

    // The platform path of the stored elements, in path-relative space.
    const cg::PathRef rebuilt = b->buildCGPath();
    EXPECT_EQ(rebuilt->elementCount(), 5u);
    // The source rectangle began at (37, 12), but the rebuilt path begins at the origin; a caller
    // has to move it by the bounds' minimum to put it back in place.
    EXPECT_EQ(rebuilt->boundingBox(), cg::Rect(0, 0, 10, 20));
}

TEST(OrvoPath, ClosingAndItsInvariants)
{
    OrvoPath empty(0, cg::Rect(0, 0, 1, 1), false);
    EXPECT_FALSE(empty.isClosed());
    EXPECT_TRUE(empty.isEmpty());
    // There is no first point for a close to carry, so closing an empty path asserts. Add a move
    // first.
    EXPECT_KES_ASSERTION(empty.close(), "!self.isEmpty");

    OrvoPath twice(4, cg::Rect(0, 0, 1, 1), false);
    twice.addMoveTo(OrvoFloat2Make(0, 0));
    twice.addLineTo(OrvoFloat2Make(1, 1));
    twice.close();
    // Closing a closed path adds nothing: move, line and one close remain, three elements.
    twice.close();
    EXPECT_EQ(twice.elementCount(), 3u);

    // A path that does not begin with a move is a programming error when flattened.
    OrvoPath lineFirst(2, cg::Rect(0, 0, 1, 1), false);
    // addElement is used here to store a line with no move before it. Flattening finds no polyline
    // point to continue from and asserts.
    lineFirst.addElement(OrvoPathElement{OrvoPathElementType_Line, {1, 1}, {0, 0}, {0, 0}});
    lineFirst.addElement(OrvoPathElement{OrvoPathElementType_Close, {1, 1}, {0, 0}, {0, 0}});
    EXPECT_KES_ASSERTION(lineFirst.flattenWithScale(1), "polyline.count > 0");
}

TEST(OrvoFlattening, SegmentCounts)
{
    struct Case {
        const char *name;
        float length;
        std::int32_t segments;
    } cases[] = {
        {"one segment per 4 units", 100, 25},
        {"rounded up", 101, 26},
        {"at least 4", 10, 4},
        {"just past 12", 12.5f, 4},
        {"zero (a zero scale)", 0, 4},
        {"infinite", std::numeric_limits<float>::infinity(), 4},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 4},
        {"past the int32 range", 1e10f, 4},
        {"negative", -100, 4},
    };
    // The count is the length divided by 4, rounded up, with a floor of 4: 101 / 4 = 25.25 gives
    // 26, and 10 / 4 = 2.5 gives 3, raised to 4. Lengths that yield no usable count also fall back
    // to 4: 1e10 / 4 is 2.5e9, beyond the int32 maximum of 2147483647.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OrvoFlatteningSegmentCount(c.length), c.segments);
    }
}

TEST(OrvoFlattening, CurvesFollowTheirPolynomials)
{
    // Legs of 25 and 25 at scale 2: a control polygon 100 long, 25 segments.
    const OrvoFloat2 p0{0, 0}, c{25, 0}, p1{25, 25};
    OrvoPoint2DBuffer quad;
    OrvoFlattenQuadCurve(p0, c, p1, OrvoFloat2Make(2, 2), quad);
    // 25 segments need 26 points, because the curve's start is written as well as its end.
    ASSERT_EQ(quad.count(), 26u);
    EXPECT_TRUE(OrvoFloat2Equal(quad[0], p0));
    EXPECT_TRUE(OrvoFloat2Equal(quad[25], p1));
    // The end points were checked for equality above; the points between may differ from the
    // polynomial by float rounding, hence the tolerance. Point i belongs to t = i / 25, so the
    // steps are even in t, not in arc length.
    for (std::size_t i = 1; i < 25; ++i) {
        const OrvoFloat2 exact = orvoQuadAt(p0, c, p1, float(i) / 25);
        EXPECT_NEAR(quad[i].x, exact.x, 1e-3) << i;
        EXPECT_NEAR(quad[i].y, exact.y, 1e-3) << i;
    }
    OrvoPoint2DBuffer shortQuad;
    // Legs of 5 and 5 are 10 long, which the minimum raises to 4 segments, so 5 points.
    OrvoFlattenQuadCurve({0, 0}, {5, 0}, {5, 5}, OrvoFloat2Make(1, 1), shortQuad);
    EXPECT_EQ(shortQuad.count(), 5u);

    const OrvoFloat2 q0{0, 0}, c1{0, 40}, c2{40, 40}, q1{40, 0};
    OrvoPoint2DBuffer cubic;
    OrvoFlattenCubicCurve(q0, c1, c2, q1, OrvoFloat2Make(1, 1), cubic);
    ASSERT_EQ(cubic.count(), 31u); // 120 long: 30 segments
    EXPECT_TRUE(OrvoFloat2Equal(cubic[30], q1));
    for (std::size_t i = 1; i < 30; ++i) {
        const OrvoFloat2 exact = orvoCubicAt(q0, c1, c2, q1, float(i) / 30);
        EXPECT_NEAR(cubic[i].x, exact.x, 1e-3) << i;
        EXPECT_NEAR(cubic[i].y, exact.y, 1e-3) << i;
    }

    // In a path the curve starts from the previous point, repeated, and the
    // close returns to the first point.
    const OrvoPathPtr path = OrvoPath::pathFromCGPath(orvoCGPath([](cg::MutablePath &p) { p.moveTo({0, 0}), p.quadTo({25, 0}, {25, 25}); }), false);
    ASSERT_TRUE(path);
    const std::vector<OrvoPoint2DBuffer> polylines = path->flattenWithScale(2);
    ASSERT_EQ(polylines.size(), 1u);
    // One point from the move, 26 from the curve and one from the close. Code that walks the
    // polyline must accept the zero-length piece between points 0 and 1.
    EXPECT_EQ(polylines[0].count(), 1 + 26 + 1u);
    EXPECT_TRUE(OrvoFloat2Equal(polylines[0][1], polylines[0][0]));
    EXPECT_TRUE(OrvoFloat2Equal(polylines[0][27], polylines[0][0]));
    // At scale 0 the measured length is 0, so the curve falls back to 4 segments and 5 points
    // instead of vanishing.
    EXPECT_EQ(path->flattenWithScale(0)[0].count(), 1 + 5 + 1u);

    // Two subpaths give two polylines in path order.
    const OrvoPathPtr two = OrvoPath::pathFromCGPath(orvoCGPath([](cg::MutablePath &p) {
        p.addRect(cg::Rect(0, 0, 2, 2));
        p.addRect(cg::Rect(5, 5, 1, 1));
    }), false);
    const std::vector<OrvoPoint2DBuffer> both = two->flattenWithScale(1);
    ASSERT_EQ(both.size(), 2u);
    // Points are relative to the bounds of the whole path, whose minimum is (0, 0), not to those
    // of their own subpath. The distance between subpaths is thus kept.
    EXPECT_TRUE(OrvoFloat2Equal(both[1][0], OrvoFloat2Make(5, 5)));
}

TEST(OrvoPathKey, ScaleOnlyForCurves)
{
    const OrvoPathPtr straight = OrvoPath::pathFromRect(cg::Rect(0, 0, 10, 20));
    const OrvoPathKeyPtr a = OrvoPathKey::pathKeyWithPath(straight, 2);
    // A straight path that is filled exactly flattens alike at each scale, so its key stores 0 and
    // one entry serves them all. A path that needs the coverage fill keeps its scale even without
    // curves.
    EXPECT_EQ(a->scale(), 0);
    // Neither another position nor another scale separates the keys of the same straight shape.
    EXPECT_TRUE(KesIsEqual(a, OrvoPathKey::pathKeyWithPath(OrvoPath::pathFromRect(cg::Rect(3, 3, 10, 20)), 8)));
    EXPECT_EQ(a->hash(), OrvoPathKey::pathKeyWithPath(straight, 8)->hash());

    const OrvoPathPtr curved = OrvoPath::pathFromCGPath(cg::Path::makeEllipseInRect(cg::Rect(0, 0, 10, 10)), false);
    ASSERT_TRUE(curved && curved->isCurved());
    const OrvoPathKeyPtr one = OrvoPathKey::pathKeyWithPath(curved, 1);
    EXPECT_EQ(one->scale(), 1);
    // A curve is cut according to the scale, so a result made for scale 1 must not be found for
    // scale 2.
    EXPECT_FALSE(KesIsEqual(one, OrvoPathKey::pathKeyWithPath(curved, 2)));
    EXPECT_TRUE(KesIsEqual(one, OrvoPathKey::pathKeyWithPath(curved, 1)));
    const OrvoPathKeyPtr nan = OrvoPathKey::pathKeyWithPath(curved, std::nanf(""));
    // As NaN differs from itself, a key with such a scale equals itself as an object but not a
    // second key built the same way; a lookup with a new key would miss.
    EXPECT_TRUE(nan->isEqual(nan.get()));
    EXPECT_FALSE(KesIsEqual(nan, OrvoPathKey::pathKeyWithPath(curved, std::nanf(""))));
}
