/*
 * Checks queries and transformations on paths: bounds, closest points, crossings with a line,
 * contour length, point mapping, pixel snapping, hashes and text forms. Small hand-made paths give
 * exact expected numbers. Random paths have no such answers, so they are compared with a dense
 * sampling of the same outline, and the tolerances there allow for the spacing of the samples. The
 * order of elements in a path matters throughout, since it settles ties and the order of results.
 */
#include "foundation/CGPath+KestorAdditions.h"
#include "KesTestTransformer.h"

#include "KesTestNear.h"
#include "KesTestSupport.h"

#include <random>

using cg::PathElementType;

namespace {

// Makes five elements: a move, three lines and a close. The fourth edge, from (0, size) back to
// the origin, comes from the close, so code that skips closing segments finds just three edges.
cg::PathRef closedSquare(double size = 10)
{
    cg::MutablePath m;
    m.moveTo(cg::Point(0, 0));
    m.lineTo(cg::Point(size, 0));
    m.lineTo(cg::Point(size, size));
    m.lineTo(cg::Point(0, size));
    m.closeSubpath();
    return m.copy();
}

// A random closed path of lines and cubics.
cg::PathRef randomPath(std::mt19937 &rng, int segments)
{
    std::uniform_real_distribution<double> coord(-100, 100);
    // x before y, point after point: the order of arguments in a call is
    // unspecified, so each coordinate is drawn in a statement of its own.
    const auto point = [&] {
        const double x = coord(rng);
        const double y = coord(rng);
        return cg::Point(x, y);
    };
    cg::MutablePath m;
    m.moveTo(point());
    // Even steps add a cubic and odd steps a line, so 6 segments give three of each, or 8 elements
    // with the move and the close.
    for (int i = 0; i < segments; ++i) {
        if (i % 2) {
            m.lineTo(point());
        } else {
            // Unlike call arguments, the variables of one declaration are initialised from left to
            // right, so the draws keep a fixed order.
            const cg::Point c1 = point(), c2 = point(), end = point();
            m.curveTo(c1, c2, end);
        }
    }
    m.closeSubpath();
    return m.copy();
}

// Dense samples of the outline (curves at 4000 points each).
std::vector<KesPoint2D> samples(const cg::PathRef &path)
{
    std::vector<KesPoint2D> out;
    KesPoint2D current = {0, 0}, start = {0, 0};
    // Both ends are included, so a segment gives 4001 points and a shared joint appears twice. The
    // repeat adds neither length nor a change of side to the sums made from these points.
    auto segment = [&](KesPoint2D a, KesPoint2D b) {
        for (int i = 0; i <= 4000; ++i) out.push_back(KesPoint2DInterpolate(a, b, i / 4000.0));
    };
    for (const auto &e : path->elements()) {
        switch (e.type) {
        // A move adds no sample, but it sets the point to which a later close returns.
        case PathElementType::MoveToPoint: current = start = KesPoint2DFromCGPoint(e.points[0]); break;
        case PathElementType::AddLineToPoint: segment(current, KesPoint2DFromCGPoint(e.points[0])); current = KesPoint2DFromCGPoint(e.points[0]); break;
        case PathElementType::AddCurveToPoint: {
            // An element stores two controls and an end point; the start has to come from the
            // element before it.
            const KesCurve c = {current, KesPoint2DFromCGPoint(e.points[0]), KesPoint2DFromCGPoint(e.points[1]), KesPoint2DFromCGPoint(e.points[2])};
            for (int i = 0; i <= 4000; ++i) out.push_back(KesCurveGetPointAtParameter(c, i / 4000.0));
            current = c.endPoint;
            break;
        }
        case PathElementType::CloseSubpath: segment(current, start); current = start; break;
        default: break;
        }
    }
    return out;
}

// Shifts by 0.1 in x on the way to the root's parent, while the way back returns the point
// unchanged, so the shift influences the snapping but is not taken out of the result.
class Layer : public KesLayerSpaceNavigating {
public:
    ca::Transform3D transformToRootParentInContext(const KesEvaluationContext *) const override { return ca::Transform3D::makeTranslation(0.1, 0, 0); }
    KesPoint3D intersectionPointWithRayCastThroughRootParentSpacePoint(KesPoint3D p, const KesEvaluationContext *) const override { return p; }
};

} // namespace

TEST(KesPathQueries, BoundsOfMoveTosAndNoPath)
{
    cg::MutablePath m;
    m.moveTo(cg::Point(-10, -20));
    m.moveTo(cg::Point(-5, -8));
    // The box spans the two points, from (-10, -20) to (-5, -8), which gives a width of 5 and a
    // height of 12. A single move gives an empty box at its point, while no path or an empty one
    // gives the null box.
    EXPECT_TRUE(kesNear(KesCGPathGetBoundingBox(m.copy()), cg::Rect(-10, -20, 5, 12)));
    EXPECT_TRUE(kesNear(KesCGPathGetPathBoundingBox(m.copy()), cg::Rect(-10, -20, 5, 12)));
    cg::MutablePath one;
    one.moveTo(cg::Point(3, 4));
    EXPECT_TRUE(kesNear(KesCGPathGetBoundingBox(one.copy()), cg::Rect(3, 4, 0, 0)));
    EXPECT_TRUE(KesCGPathGetBoundingBox(nullptr).isNull());
    EXPECT_TRUE(KesCGPathGetBoundingBox(cg::MutablePath().copy()).isNull());
    EXPECT_TRUE(KesCGPathHasOnlyMoveTos(m.copy()));
    EXPECT_TRUE(KesCGPathHasOnlyMoveTos(cg::MutablePath().copy()));
    EXPECT_FALSE(KesCGPathHasOnlyMoveTos(closedSquare()));
    // A move and a close draw nothing but still have a place.
    cg::MutablePath closed;
    closed.moveTo(cg::Point(2, 2));
    closed.closeSubpath();
    EXPECT_TRUE(kesNear(KesCGPathGetBoundingBox(closed.copy()), cg::Rect(2, 2, 0, 0)));
    // The helper for paths made of moves refuses this one, because the close is a second kind of
    // element.
    EXPECT_KES_ASSERTION(KesCGPathGetCorrectBoundsOfPathConstructedFromMoveTos(closed.copy()), "Weird CGPath:");
    // Control points count in one box and not in the other.
    cg::MutablePath arch;
    arch.moveTo(cg::Point(0, 0));
    arch.curveTo(cg::Point(0, 10), cg::Point(10, 10), cg::Point(10, 0));
    EXPECT_TRUE(kesNear(KesCGPathGetBoundingBox(arch.copy()), cg::Rect(0, 0, 10, 10)));
    // The curve peaks halfway, where each control has weight 3/8: 10 * 3/8 + 10 * 3/8 = 7.5. The
    // box above reaches 10 because it takes in the controls themselves.
    EXPECT_TRUE(kesNear(KesCGPathGetPathBoundingBox(arch.copy()), cg::Rect(0, 0, 10, 7.5)));
}

TEST(KesPathQueries, ElementChecks)
{
    EXPECT_EQ(KesCGPathGetNumberOfElements(closedSquare()), 5u);
    EXPECT_EQ(KesCGPathGetNumberOfElements(nullptr), 0u);
    EXPECT_TRUE(KesCGPathConsistsOfLines(closedSquare()));
    EXPECT_TRUE(KesCGPathConsistsOfLines(cg::MutablePath().copy()));
    EXPECT_FALSE(KesCGPathConsistsOfLines(KesCurveCreateCGPath({{0, 0}, {1, 1}, {2, 1}, {3, 0}})));
    EXPECT_TRUE(KesCGPathHasOnlyRealValues(closedSquare()));
    cg::MutablePath bad;
    bad.moveTo(cg::Point(0, 0));
    // The infinite value sits in the second control point, index 1 of the element, which is the
    // point the assertion text names.
    bad.curveTo(cg::Point(1, 1), cg::Point(1, INFINITY), cg::Point(2, 2));
    EXPECT_KES_ASSERTION(KesCGPathHasOnlyRealValues(bad.copy()), "KesIsReal(point1.y)");
    int visited = 0;
    KesCGPathApplyBlock(closedSquare(), [&](const cg::PathElement *e) { visited += e != nullptr; });
    EXPECT_EQ(visited, 5);
}

TEST(KesPathQueries, ClosestPointOnSquare)
{
    const cg::PathRef square = closedSquare();
    struct Row { KesPoint2D query, closest; };
    // The first two queries project onto an edge. For (12, 12) the projections fall beyond the
    // ends of the edges, so the nearest point is the corner (10, 10).
    const Row rows[] = {
        {{5, -3}, {5, 0}}, {{-1, 5}, {0, 5}}, {{12, 12}, {10, 10}}, {{5, 5}, {5, 0}}, // centre: the first segment in element order wins
    };
    for (const Row &r : rows) EXPECT_TRUE(kesNear<KesPoint2D>(KesCGPathClosestPointToPoint(square, r.query), {r.closest.x, r.closest.y}));
    EXPECT_NEAR(KesCGPathDistanceToPoint(square, {5, -3}), 3, 1e-12);
    // The point lies on the right edge, x = 10. The next query, (9, 4), is one unit away and is
    // not counted as on the path.
    EXPECT_TRUE(KesCGPathPassesThroughPoint(square, {10, 4.00001}));
    EXPECT_FALSE(KesCGPathPassesThroughPoint(square, {9, 4}));
    // Without a segment to measure, the answer is the origin, both for no path and for a lone
    // move. A caller cannot tell this from a real closest point at (0, 0).
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCGPathClosestPointToPoint(nullptr, {5, 5}), {0, 0}));
    cg::MutablePath moves;
    moves.moveTo(cg::Point(7, 7));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCGPathClosestPointToPoint(moves.copy(), {5, 5}), {0, 0}));
}

TEST(KesPathQueries, ClosestPointAgainstSampling)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coord(-120, 120);
    for (int n = 0; n < 20; ++n) {
        const cg::PathRef path = randomPath(rng, 6);
        const auto dense = samples(path);
        for (int q = 0; q < 5; ++q) {
            // Values in a braced list are evaluated from left to right, so x is drawn before y and
            // the queries repeat for the fixed seed.
            const KesPoint2D p = {coord(rng), coord(rng)};
            double best = INFINITY;
            for (const KesPoint2D &s : dense) best = std::min(best, KesPoint2DDistance(s, p));
            const double d = KesCGPathDistanceToPoint(path, p);
            // The samples lie on the outline, so the true distance can't exceed the best sampled
            // one except by rounding. The lower bound is looser because the true closest point may
            // fall between two samples.
            EXPECT_LE(d, best + 1e-9);
            EXPECT_GE(d, best - 0.2); // the samples lie up to about 0.1 apart
        }
    }
}

TEST(KesPathQueries, CrossingsWithLines)
{
    const cg::PathRef square = closedSquare();
    // Compares the order as well as the points. The size check leaves just this lambda when it
    // fails, which keeps the loop from reading past the shorter list.
    auto expectPoints = [](const std::vector<KesPoint2D> &got, std::vector<KesPoint2D> want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(kesNear(got[i], want[i]));
    };
    // The two points give a direction, not an extent: the line continues past x = 1 and meets the
    // right edge at x = 10. That crossing comes first because the right edge precedes the closing
    // left edge in the path.
    expectPoints(KesCGPathIntersectionsWithLine(square, {{0, 5}, {1, 5}}), {{10, 5}, {0, 5}});
    // The bottom edge lies along the line and adds no points of its own; the two results are the
    // ends of the right and left edges.
    expectPoints(KesCGPathIntersectionsWithLine(square, {{0, 0}, {1, 0}}), {{10, 0}, {0, 0}});
    // The diagonal meets the corners (0, 0) and (10, 10), each shared by two segments.
    expectPoints(KesCGPathIntersectionsWithLine(square, {{0, 0}, {1, 1}}), {{0, 0}, {10, 10}, {10, 10}, {0, 0}});
    EXPECT_TRUE(KesCGPathIntersectionsWithLine(square, {{0, 20}, {1, 20}}).empty());
    EXPECT_TRUE(KesCGPathIntersectionsWithLine(nullptr, {{0, 20}, {1, 20}}).empty());
    // A straight segment stored as a cubic is crossed.
    cg::MutablePath stored;
    stored.moveTo(cg::Point(0, -6));
    stored.curveTo(cg::Point(0, -2), cg::Point(0, 2), cg::Point(0, 6));
    // The controls are evenly spaced, so y runs as -6 + 12t and reaches 3 at t = 0.75.
    expectPoints(KesCGPathIntersectionsWithLine(stored.copy(), {{-1, 3}, {1, 3}}), {{0, 3}});
    cg::MutablePath quad;
    quad.moveTo(cg::Point(0, 0));
    quad.quadTo(cg::Point(1, 1), cg::Point(2, 0));
    EXPECT_KES_ASSERTION(KesCGPathIntersectionsWithLine(quad.copy(), {{0, 0}, {1, 0}}), "QuadCurve not implemented");
}

TEST(KesPathQueries, CrossingsAgainstSignChanges)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-80, 80);
    for (int n = 0; n < 30; ++n) {
        const cg::PathRef path = randomPath(rng, 8);
        const KesLine2D line = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
        const auto found = KesCGPathIntersectionsWithLine(path, line);
        const auto dense = samples(path);
        const KesVector2D d = KesVector2DFromLine2D(line);
        // The cross product of the line's direction and the vector from the line to p. Its sign
        // tells on which side p lies, and its size does not matter here.
        auto side = [&](KesPoint2D p) { return d.x * (p.y - line.a.y) - d.y * (p.x - line.a.x); };
        // A crossing shows as two neighbouring samples on different sides. Zero is grouped with
        // the positive side, so a sample exactly on the line is not counted twice.
        int changes = 0;
        for (std::size_t i = 1; i < dense.size(); ++i)
            if ((side(dense[i - 1]) < 0) != (side(dense[i]) < 0)) ++changes;
        EXPECT_EQ(static_cast<int>(found.size()), changes) << n;
        for (const KesPoint2D &p : found) {
            // Each point found has to lie on the line and, by the next check, on the path; a
            // matching count alone would not show that.
            EXPECT_NEAR(KesLine2DDistanceToPoint(line, p), 0, 1e-6);
            EXPECT_NEAR(KesCGPathDistanceToPoint(path, p), 0, 1e-6);
        }
    }
}

TEST(KesPathQueries, LongestContour)
{
    cg::MutablePath m;
    m.moveTo(cg::Point(0, 0));
    m.lineTo(cg::Point(10, 0)); // 10, open
    m.moveTo(cg::Point(0, 5));
    m.lineTo(cg::Point(30, 5)); // 30, open: no closing distance
    EXPECT_NEAR(KesCGPathLengthOfLongestContour(m.copy()), 30, 1e-12);
    // The same two contours in the opposite order, so that neither keeping the first length nor
    // keeping the last can pass.
    cg::MutablePath r;
    r.moveTo(cg::Point(0, 5));
    r.lineTo(cg::Point(30, 5));
    r.moveTo(cg::Point(0, 0));
    r.lineTo(cg::Point(10, 0));
    EXPECT_NEAR(KesCGPathLengthOfLongestContour(r.copy()), 30, 1e-12);
    // Three drawn edges of 10 and the closing edge of 10 make 40; a closed contour counts its
    // closing distance.
    EXPECT_NEAR(KesCGPathLengthOfLongestContour(closedSquare()), 40, 1e-12);
    // A circle of cubics against 2πr (the cubic approximation is within 0.03 %).
    cg::MutablePath circle;
    circle.addEllipseInRect(cg::Rect(0, 0, 200, 200));
    // With radius 100 the length is about 628.3, and the tolerance comes to about 0.19.
    EXPECT_NEAR(KesCGPathLengthOfLongestContour(circle.copy()), 2 * M_PI * 100, 0.0003 * 2 * M_PI * 100);
    std::mt19937 rng(9);
    const cg::PathRef random = randomPath(rng, 6);
    const auto dense = samples(random);
    // The random path has a single contour, so the sum over the whole outline can be compared with
    // the longest one.
    double polyline = 0;
    for (std::size_t i = 1; i < dense.size(); ++i) polyline += KesPoint2DDistance(dense[i - 1], dense[i]);
    // The polyline is within 2e-5 of the true length here; the 40-point
    // quadrature of a curve whose speed nearly vanishes (this path has such a
    // bend) is within about 2e-5 of the length, not of a unit.
    EXPECT_NEAR(KesCGPathLengthOfLongestContour(random), polyline, 1e-4 * polyline);
}

TEST(KesPathQueries, MappingAndSnapping)
{
    cg::MutablePath m;
    m.moveTo(cg::Point(0, 0));
    m.curveTo(cg::Point(1, 2), cg::Point(3, 2), cg::Point(4, 0));
    const cg::PathRef cubic = m.copy();
    // A plain shift moves controls and end points alike: (1, 2) becomes (6, 3) and (4, 0) becomes
    // (9, 1). It can't show which displacement the controls follow; the scaling below does.
    const cg::PathRef moved = KesCGPathMappingPoints(cubic, [](KesPoint2D p) { return KesPoint2D{p.x + 5, p.y + 1}; });
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(moved->elements()[1].points[0]), {6, 3}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(moved->elements()[1].points[2]), {9, 1}));
    // The controls are not mapped on their own, which would put their x at 2 and 6. The end point
    // goes from 4 to 8, and adding that 4 to both gives 1 + 4 = 5 and 3 + 4 = 7.
    const cg::PathRef scaled = KesCGPathMappingPoints(cubic, [](KesPoint2D p) { return KesPoint2D{p.x * 2, p.y}; });
    // Only the end point's displacement (4, 0) moves the controls.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(scaled->elements()[1].points[0]), {5, 2}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(scaled->elements()[1].points[1]), {7, 2}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(scaled->elements()[1].points[2]), {8, 0}));
    EXPECT_EQ(KesCGPathMappingPoints(nullptr, [](KesPoint2D p) { return p; }), nullptr);

    // The corner (0, 0) goes to (10, 20) and (1, 1) to (10 + 100, 20 + 50) = (110, 70).
    const cg::PathRef unit = KesCGPathCopyMappingUnitSquareToRect(closedSquare(1), cg::Rect(10, 20, 100, 50));
    EXPECT_TRUE(kesNear(KesCGPathGetBoundingBox(unit), cg::Rect(10, 20, 100, 50)));
    EXPECT_EQ(KesCGPathCopyMappingUnitSquareToRect(nullptr, cg::Rect(0, 0, 1, 1)), nullptr);

    cg::MutablePath line;
    line.moveTo(cg::Point(0.3, 0.3));
    line.lineTo(cg::Point(10.6, 4.2));
    const cg::PathRef sharp = KesCGPathSharpenedForLineWidth(line.copy(), 1);
    // A line of width 1 is centred on half units, so that its edges fall on whole ones: 0.3
    // becomes 0.5, and below 10.6 becomes 10.5 and 4.2 becomes 4.5.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(sharp->elements()[0].points[0]), {0.5, 0.5}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(sharp->elements()[1].points[0]), {10.5, 4.5}));

    // In a layer shifted by 0.1 and shown at twice the size: snapped on the view's half-pixel grid.
    // Twice the model in the view; curves flattened at twice the tolerance.
    const KesTestTransformer transformer(2, {0, 0}, cg::Rect(-1000, -1000, 2000, 2000), 2);
    const Layer layer;
    const cg::PathRef inLayer = KesCGPathSharpenedInLayerForLineWidth(line.copy(), layer, nullptr, transformer, 1);
    // In x, 0.3 + 0.1 = 0.4 is 0.8 in the view, snaps to 0.5 and halves to 0.25. For the second
    // point, (10.6 + 0.1) * 2 = 21.4 snaps to 21.5 and gives 10.75, while y goes from 8.4 to 8.5
    // and gives 4.25.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(inLayer->elements()[0].points[0]), {0.25, 0.25}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(inLayer->elements()[1].points[0]), {10.75, 4.25}));
}

TEST(KesPathQueries, HashAndTextForms)
{
    // Two paths built separately hash alike, so the hash depends on the content and not on the
    // object.
    EXPECT_EQ(KesCGPathHash(closedSquare()), KesCGPathHash(closedSquare()));
    EXPECT_NE(KesCGPathHash(closedSquare()), KesCGPathHash(closedSquare(11)));
    EXPECT_EQ(KesCGPathHash(nullptr), 0u);
    // Rebuilds the hash by hand to fix its recipe. The move's type, 0, is combined with the hash
    // of its point, and that result goes into the total; the close has no points and adds just its
    // type, 4. Changing the order of these steps or the type numbers changes the hash.
    KesHashValue expected = 0;
    KesHashValue h = KesHashForInteger(0);
    KesHashAggregate(&h, KesPoint2DHash({1, 2}));
    KesHashAggregate(&expected, h);
    KesHashAggregate(&expected, KesHashForInteger(4));
    cg::MutablePath m;
    m.moveTo(cg::Point(1, 2));
    m.closeSubpath();
    EXPECT_EQ(KesCGPathHash(m.copy()), expected);

    // Coordinates have three decimals, and the closing edge appears as Z without a line back to
    // the start.
    EXPECT_EQ(KesCGPathSVGString(closedSquare(1)), QStringLiteral("M 0.000,0.000 L 1.000,0.000 L 1.000,1.000 L 0.000,1.000 Z"));
    EXPECT_EQ(KesCGPathSVGString(cg::MutablePath().copy()), QString());
    // Holds a move, a quadratic and a cubic and is left open, so the text forms must end without a
    // closing mark.
    cg::MutablePath all;
    all.moveTo(cg::Point(0, 0));
    all.quadTo(cg::Point(1, 1), cg::Point(2, 0));
    all.curveTo(cg::Point(3, 1), cg::Point(4, 1), cg::Point(5, 0.5));
    EXPECT_EQ(KesCGPathSVGString(all.copy()), QStringLiteral("M 0.000,0.000 Q 1.000,1.000 2.000,0.000 C 3.000,1.000 4.000,1.000 5.000,0.500"));
    // The description names an empty path in words, where the SVG form gives an empty string.
    EXPECT_EQ(KesCGPathDescription(cg::MutablePath().copy()), QStringLiteral("Empty Path"));
    EXPECT_EQ(KesCGPathDescription(all.copy()),
              QStringLiteral("    moveTo: [0.000000, 0.000000]\n    addQuadCurveTo: [1.000000, 1.000000], [2.000000, 0.000000]\n"
                             "    curveTo: [3.000000, 1.000000], [4.000000, 1.000000], [5.000000, 0.500000]\n"));
}
