#include "platform/booleans/CGPathBooleans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace cg;

namespace {

PathRef rect(double x, double y, double w, double h) { return Path::makeRect(Rect(x, y, w, h)); }

// The filled area, measured on a grid of cell centres under the rule.
double areaOf(const PathRef &path, FillRule rule = FillRule::Winding, double step = 0.5)
{
    if (!path || path->isEmpty()) return 0;
    const Rect box = path->boundingBox();
    double area = 0;
    for (double y = box.origin.y + step / 2; y < box.origin.y + box.size.height; y += step)
        for (double x = box.origin.x + step / 2; x < box.origin.x + box.size.width; x += step)
            if (path->containsPoint({x, y}, rule)) area += step * step;
    return area;
}

// Two nested squares turning the same way: a hole under even-odd only.
PathRef nestedSameWay()
{
    MutablePath path;
    path.addRect(Rect(0, 0, 10, 10));
    path.addRect(Rect(3, 3, 4, 4));
    return path.copy();
}

} // namespace

TEST(CGPathBooleans, TheThreeOperationsOnOverlappingSquares)
{
    const struct {
        const char *name;
        PathOperation operation;
        double area;
        Point inside, outside;
    } cases[] = {
        {"union", PathOperation::Union, 175, {12, 12}, {2, 12}},
        {"intersection", PathOperation::Intersection, 25, {7, 7}, {2, 2}},
        {"difference", PathOperation::Difference, 75, {2, 2}, {7, 7}},
        {"exclusive or", PathOperation::ExclusiveOr, 150, {12, 12}, {7, 7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PathRef result = PathByCombining(rect(0, 0, 10, 10), rect(5, 5, 10, 10), c.operation);
        ASSERT_TRUE(result);
        // The result fills the same under both rules.
        EXPECT_NEAR(areaOf(result, FillRule::Winding), c.area, 1e-9);
        EXPECT_NEAR(areaOf(result, FillRule::EvenOdd), c.area, 1e-9);
        EXPECT_TRUE(result->containsPoint(c.inside));
        EXPECT_FALSE(result->containsPoint(c.outside));
    }
}

// Outlines combined one after another: an operand that encloses nothing
// (no subpath, a line, a lone point) gives an operand back as it is.
TEST(CGPathBooleans, NonEmptyCombiningAnswersOperandsOfEmptyBoxesAsTheyAre)
{
    const PathRef square = rect(0, 0, 10, 10);
    MutablePath line;
    line.moveTo({0, 20});
    line.lineTo({30, 20});
    const PathRef flat = line.copy();
    const PathRef none = std::make_shared<const Path>(std::vector<PathElement>{});
    const struct {
        const char *name;
        PathRef first, second;
        PathOperation operation;
        PathRef expected;
    } cases[] = {
        {"union, empty second", square, flat, PathOperation::Union, square},
        {"union, empty first", flat, square, PathOperation::Union, square},
        {"exclusive or, empty second", square, none, PathOperation::ExclusiveOr, square},
        {"exclusive or, empty first", none, square, PathOperation::ExclusiveOr, square},
        {"difference, empty second", square, flat, PathOperation::Difference, square},
        {"difference, empty first", flat, square, PathOperation::Difference, flat},
        {"intersection, empty second", square, flat, PathOperation::Intersection, flat},
        {"intersection, empty first", none, square, PathOperation::Intersection, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathByCombiningNonEmpty(c.first, FillRule::Winding, c.second, FillRule::EvenOdd, c.operation), c.expected);
    }
    EXPECT_TRUE(PathByCombiningNonEmpty(nullptr, FillRule::Winding, nullptr, FillRule::Winding, PathOperation::Union)->isEmpty());
    // Both enclosing something: the computation.
    EXPECT_NEAR(areaOf(PathByCombiningNonEmpty(square, FillRule::Winding, rect(5, 5, 10, 10), FillRule::Winding, PathOperation::ExclusiveOr)), 150, 1e-9);
}

TEST(CGPathBooleans, CurvesStayCurves)
{
    const PathRef circle = Path::makeEllipseInRect(Rect(0, 0, 20, 20));
    const PathRef half = PathByCombining(circle, rect(10, -5, 20, 30), PathOperation::Difference);
    ASSERT_TRUE(half);
    int cubics = 0;
    for (const PathElement &element : half->elements()) cubics += element.type == PathElementType::AddCurveToPoint;
    EXPECT_GE(cubics, 2);
    EXPECT_NEAR(areaOf(half, FillRule::Winding, 0.1), M_PI * 100 / 2, 1.0);
    // The cut runs through two of the circle's curve ends, which the graph
    // only resolves once the operand is moved by a trace.
    EXPECT_NEAR(half->pathBoundingBox().size.width, 10, 1e-3);
}

TEST(CGPathBooleans, EachOperandIsReadByItsOwnFillRule)
{
    // Non-zero: the inner square is filled, so nothing of the probe is left;
    // even-odd: the probe inside the hole stays whole.
    const PathRef probe = rect(4, 4, 2, 2);
    const PathRef winding = PathByCombining(probe, FillRule::Winding, nestedSameWay(), FillRule::Winding, PathOperation::Difference);
    const PathRef evenOdd = PathByCombining(probe, FillRule::Winding, nestedSameWay(), FillRule::EvenOdd, PathOperation::Difference);
    ASSERT_TRUE(winding && evenOdd);
    EXPECT_TRUE(winding->isEmpty());
    EXPECT_NEAR(areaOf(evenOdd), 4, 1e-9);

    // A ring made the non-zero way (the hole turning back) keeps its hole.
    MutablePath ring;
    ring.addRect(Rect(0, 0, 10, 10));
    ring.addLines({{3, 3}, {3, 7}, {7, 7}, {7, 3}});
    ring.closeSubpath();
    const PathRef lifted = PathByCombining(ring.copy(), rect(20, 0, 1, 1), PathOperation::Union);
    ASSERT_TRUE(lifted);
    EXPECT_NEAR(areaOf(lifted), 100 - 16 + 1, 1e-9);
    EXPECT_FALSE(lifted->containsPoint({5, 5}));
}

TEST(CGPathBooleans, EmptyDegenerateAndCoincidentOperands)
{
    const PathRef square = rect(0, 0, 10, 10);
    const PathRef empty = std::make_shared<const Path>(std::vector<PathElement>{});
    EXPECT_NEAR(areaOf(PathByCombining(nullptr, square, PathOperation::Union)), 100, 1e-9);
    EXPECT_TRUE(PathByCombining(square, empty, PathOperation::Intersection)->isEmpty());
    EXPECT_NEAR(areaOf(PathByCombining(square, nullptr, PathOperation::Difference)), 100, 1e-9);
    EXPECT_TRUE(PathByCombining(empty, square, PathOperation::Difference)->isEmpty());
    // Disjoint shapes have no common area.
    EXPECT_TRUE(PathByCombining(square, rect(20, 20, 5, 5), PathOperation::Intersection)->isEmpty());

    // Shared edges, the same square twice, a zero-area sliver and a lone
    // move-to: a result or nullptr, never a crash.
    MutablePath sliver;
    sliver.moveTo({0, 0});
    sliver.lineTo({10, 0});
    sliver.lineTo({20, 0});
    sliver.closeSubpath();
    MutablePath lone;
    lone.moveTo({3, 3});
    const PathRef others[] = {rect(10, 0, 10, 10), rect(0, 0, 10, 10), rect(0, 0, 10, 5), sliver.copy(), lone.copy()};
    for (const PathRef &other : others)
        for (PathOperation operation : {PathOperation::Union, PathOperation::Intersection, PathOperation::Difference, PathOperation::ExclusiveOr}) {
            const PathRef result = PathByCombining(square, other, operation);
            if (result && operation == PathOperation::Union) {
                EXPECT_GE(areaOf(result), 100 - 1e-9);
            }
        }
    const PathRef same = PathByCombining(square, rect(0, 0, 10, 10), PathOperation::Union);
    if (same) {
        EXPECT_NEAR(areaOf(same), 100, 1e-9);
    }

    // A coordinate that is not finite cannot be computed.
    EXPECT_EQ(PathByCombining(square, rect(std::numeric_limits<double>::quiet_NaN(), 0, 1, 1), PathOperation::Union), nullptr);
}

TEST(CGPathBooleans, SharedEdgesLeaveNoSlivers)
{
    // B shares three edges with A; C and D only touch along an edge.
    const PathRef a = rect(0, 0, 100, 100);
    const PathRef b = rect(0, 0, 50, 100);
    const PathRef difference = PathByCombining(a, b, PathOperation::Difference);
    ASSERT_TRUE(difference);
    EXPECT_NEAR(difference->pathBoundingBox().minX(), 50, 1e-3);
    EXPECT_NEAR(areaOf(difference), 5000, 1);
    const PathRef same = PathByCombining(a, rect(0, 0, 100, 100), PathOperation::Union);
    ASSERT_TRUE(same);
    EXPECT_NEAR(same->pathBoundingBox().size.width, 100, 1e-3);
    const PathRef touching = PathByCombining(rect(0, 0, 10, 10), rect(10, 0, 10, 10), PathOperation::Intersection);
    ASSERT_TRUE(touching);
    EXPECT_TRUE(touching->isEmpty());
    const PathRef joined = PathByCombining(rect(0, 0, 10, 10), rect(10, 0, 10, 10), PathOperation::Union);
    ASSERT_TRUE(joined);
    int moves = 0;
    for (const PathElement &element : joined->elements()) moves += element.type == PathElementType::MoveToPoint;
    EXPECT_EQ(moves, 1);
    EXPECT_NEAR(areaOf(joined), 200, 1);
}

TEST(CGPathBooleans, AContourThatCrossesItselfIsReadByItsWinding)
{
    // A stroker's inner outline of a 100 × 50 rectangle stroked 20 wide: it
    // doubles back at every join, making four small loops at the corners.
    MutablePath band;
    band.addLines({{0, -10}, {110, -10}, {110, 60}, {-10, 60}, {-10, -10}});
    band.closeSubpath();
    band.addLines({{10, 0}, {10, 50}, {0, 50}, {0, 40}, {100, 40}, {100, 50}, {90, 50}, {90, 0}, {100, 0}, {100, 10}, {0, 10}, {0, 0}});
    band.closeSubpath();
    const PathRef inside = PathByCombining(band.copy(), rect(0, 0, 100, 50), PathOperation::Intersection);
    ASSERT_TRUE(inside);
    EXPECT_NEAR(areaOf(inside, FillRule::Winding), 5000 - 80 * 30, 1);
    EXPECT_FALSE(inside->containsPoint({50, 25}));
    EXPECT_TRUE(inside->containsPoint({5, 5}));
}
