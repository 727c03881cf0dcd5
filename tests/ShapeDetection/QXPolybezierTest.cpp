// Outlines into rings of vertices: what parses, what is dropped or removed, and the ring's queries.

#include "ShapeDetection/QXPolybezier.h"

#include "ShapeDetection/Detectors/QXRectangle.h"
#include "ShapeDetection/Utilities/QXArithmetics.h"
#include "platform/core/KesAssert.h"
#include "KesTestShapePaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace kes_test;

namespace {

// Draws a closed rectangle and then moves back to its start. The trailing move opens no second
// contour, so the parser still has to answer one ring of four vertices.
ns::BezierPathPtr rectangleWithCloseAndMove()
{
    ns::BezierPathPtr path = polygonPath({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    path->moveToPoint({0, 0});
    return path;
}

// Leaves out the close and ends `miss` above the start instead. With 0.014 the end counts as the
// start and the fifth point adds no vertex; with 0.02 it lies beyond the 0.015 tolerance, the
// contour stays open and no ring results.
ns::BezierPathPtr unclosed(double miss)
{
    return polygonPath({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, miss}}, false);
}

// Here a complete second triangle follows the move, unlike the bare trailing move above. A ring
// holds one contour, so the whole outline is refused rather than cut down to its first triangle.
ns::BezierPathPtr twoContours()
{
    ns::BezierPathPtr path = polygonPath({{0, 0}, {10, 0}, {10, 10}});
    path->moveToPoint({20, 20});
    path->lineToPoint({30, 20});
    path->lineToPoint({30, 30});
    path->closePath();
    return path;
}

// The curve's end lies √(0.01² + 0.01²) ≈ 0.0141 from its start, just under 0.015, while its
// controls reach some 50 away. Length is therefore judged by the end points, not by how far the
// curve swings out.
ns::BezierPathPtr tinySegment()
{
    ns::BezierPathPtr path = ns::BezierPath::bezierPath();
    path->moveToPoint({0, 0});
    path->lineToPoint({100, 0});
    path->curveToPoint({100.01, 0.01}, {140, 30}, {60, 30}); // shorter than the tolerance: dropped
    path->lineToPoint({100, 50});
    path->lineToPoint({0, 50});
    path->closePath();
    return path;
}

// Two moves in a row: the second replaces the first. Were the first kept, (500, 500) would turn up
// as a vertex or count as a contour of its own.
ns::BezierPathPtr moveInsideContour()
{
    ns::BezierPathPtr path = ns::BezierPath::bezierPath();
    path->moveToPoint({500, 500});
    path->moveToPoint({0, 0});
    path->lineToPoint({100, 0});
    path->lineToPoint({100, 50});
    path->lineToPoint({0, 50});
    path->closePath();
    return path;
}

// The path comes back to (100, 0) and then goes on to (0, 50), so two separate vertices would
// share one position. Such an outline gives no ring.
ns::BezierPathPtr repeatedPosition()
{
    return polygonPath({{0, 0}, {100, 0}, {50, 50}, {100, 0}, {0, 50}});
}

// Unlike repeatedPosition, nothing but the close follows the return to (100, 0). The returning
// line adds no fourth vertex, and the ring keeps the three distinct positions.
ns::BezierPathPtr closingLineFromUsedPosition()
{
    // The last line ends where the second vertex is; the close then starts from there.
    ns::BezierPathPtr path = ns::BezierPath::bezierPath();
    path->moveToPoint({0, 0});
    path->lineToPoint({100, 0});
    path->lineToPoint({100, 50});
    path->lineToPoint({100, 0});
    path->closePath();
    return path;
}

TEST(QXPolybezierTest, OutlinesParseIntoRings)
{
    // Each row builds its path on demand and gives the ring expected from it, in order. The order
    // matters for the removed vertices: with a collinear start at (50, 0), the ring begins at the
    // next corner, (100, 0), and ends at (0, 0).
    const struct {
        const char *name;
        std::function<ns::BezierPathPtr()> path;
        int vertices; // -1: no polybezier
        std::vector<cg::Point> positions;
    } cases[] = {
        {"close then move", rectangleWithCloseAndMove, 4, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {"unclosed within 0.015", [] { return unclosed(0.014); }, 4, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {"unclosed 0.02 away", [] { return unclosed(0.02); }, -1, {}},
        {"two closed contours", twoContours, -1, {}},
        {"three collinear points", [] { return polygonPath({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {0, 50}}); }, 4,
         {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {"collinear start point", [] { return polygonPath({{50, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}); }, 4,
         {{100, 0}, {100, 50}, {0, 50}, {0, 0}}},
        {"segment under 0.015", tinySegment, 4, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {"move inside the contour", moveInsideContour, 4, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {"position repeated exactly", repeatedPosition, -1, {}},
        {"closing line from a used position", closingLineFromUsedPosition, 3, {{0, 0}, {100, 0}, {100, 50}}},
        {"empty path", [] { return ns::BezierPath::bezierPath(); }, -1, {}},
        {"zero bounds", [] { return polygonPath({{0, 0}, {0.001, 0}, {0.001, 0.001}}); }, -1, {}},
        {"line before a move", [] {
             ns::BezierPathPtr p = polygonPath({{0, 0}, {10, 0}, {10, 10}});
             ns::BezierPathPtr q = ns::BezierPath::bezierPath();
             // Starts at 1 to skip the opening move and copies only the lines, so the new path
             // begins with a line that has no current point. The buffer holds three points because
             // a curve element fills that many.
             for (std::size_t i = 1; i < p->elementCount(); ++i) {
                 cg::Point pts[3];
                 if (p->elementAtIndex(i, pts) == ns::BezierPathElement::LineTo) q->lineToPoint(pts[0]);
             }
             return q;
         }, -1, {}},
    };
    for (const auto &c : cases) {
        const QXPolybezierPtr polybezier = QXPolybezier::polybezierFromNSBezierPath(*c.path());
        // -1 has to be handled before the cast to std::size_t below, which would turn it into a
        // huge count.
        if (c.vertices < 0) {
            EXPECT_EQ(polybezier, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(polybezier, nullptr) << c.name;
        // Fatal on purpose: the loop after it indexes the ring by the number of expected
        // positions, so a shorter ring would be read past its end.
        ASSERT_EQ(polybezier->count(), std::size_t(c.vertices)) << c.name << ": " << polybezier->debugDescription().toStdString();
        for (std::size_t i = 0; i < c.positions.size(); ++i) EXPECT_TRUE(QXEqualPoints(polybezier->vertices()[i]->position(), c.positions[i])) << c.name << " " << i;
    }
}

// Straight sides have zero controls, even at vertices away from the origin. If the dropped curve
// left its controls behind, the vertex at (100, 0) would count as curved although the side that
// bent there is gone.
TEST(QXPolybezierTest, DroppedSegmentTakesItsControlsAlong)
{
    const QXPolybezierPtr polybezier = QXPolybezier::polybezierFromNSBezierPath(*tinySegment());
    ASSERT_NE(polybezier, nullptr);
    for (const QXVertexPtr &vertex : polybezier->vertices()) {
        EXPECT_EQ(vertex->precedingControl(), cg::PointZero) << vertex->debugDescription().toStdString();
        EXPECT_EQ(vertex->succeedingControl(), cg::PointZero) << vertex->debugDescription().toStdString();
        EXPECT_FALSE(vertex->isCurved());
    }
}

TEST(QXPolybezierTest, RingQueries)
{
    const QXPolybezierPtr polybezier = QXPolybezier::polybezierFromNSBezierPath(*rectangleWithCloseAndMove());
    ASSERT_NE(polybezier, nullptr);
    const auto &ring = polybezier->vertices();
    // Indices wrap in both directions and over more than one turn: with four vertices, -1 gives 3,
    // 4 gives 0 and -5 gives -5 + 8 = 3.
    EXPECT_EQ(polybezier->vertexForIndex(-1), ring[3]);
    EXPECT_EQ(polybezier->vertexForIndex(4), ring[0]);
    EXPECT_EQ((*polybezier)[-5], ring[3]);
    EXPECT_EQ(ring[0]->predecessor(), ring[3]);
    EXPECT_EQ(ring[3]->successor(), ring[0]);
    EXPECT_EQ(polybezier->indexOfVertex(ring[2].get()), 2u);
    EXPECT_NEAR(ring[0]->angle(), 3 * std::numbers::pi / 2, 1e-12); // from (0,50)-side to (100,0)-side, counterclockwise
    EXPECT_TRUE(ring[0]->isSharp());
    EXPECT_FALSE(polybezier->containsCurvedVertices());
    // The sides alternate between 100 and 50, so there is no common distance, and NaN says so.
    EXPECT_TRUE(std::isnan(polybezier->commonDistanceBetweenVertices()));
    // The printed lengths are the nearest multiples of 0.015: 100 / 0.015 ≈ 6666.7, and 6667 ×
    // 0.015 = 100.005; 50 / 0.015 ≈ 3333.3, and 3333 × 0.015 = 49.995. The vertices themselves
    // keep their drawn positions.
    EXPECT_EQ(polybezier->description(), QStringLiteral("4 vertices, {0, 0} 100.005×49.995"));
    EXPECT_EQ(ring[1]->description(), QStringLiteral("{100.005, 0} 270°"));

    // A second parse is refused: the ring exists.
    auto mutableRing = std::const_pointer_cast<QXPolybezier>(polybezier);
    // The callback would answer true, so the false comes from the refusal itself. The count
    // afterwards shows that the refused call left the ring as it was.
    EXPECT_FALSE(mutableRing->parseSegmentCount(1, [](std::size_t) { return true; }));
    EXPECT_EQ(polybezier->count(), 4u);

    // Redrawn: a move and four curves, no close.
    const ns::BezierPathPtr redrawn = polybezier->bezierPath();
    ASSERT_EQ(redrawn->elementCount(), 5u);
    cg::Point points[3];
    // Straight sides are redrawn as curves too. The third point of a curve is its end, and the
    // last one ends on the first vertex, which closes the outline without a close element.
    EXPECT_EQ(redrawn->elementAtIndex(4, points), ns::BezierPathElement::CurveTo);
    EXPECT_EQ(points[2], cg::Point(0, 0));

    // Equal by value, not identity.
    const QXPolybezierPtr again = QXPolybezier::polybezierFromNSBezierPath(*rectangleWithCloseAndMove());
    EXPECT_TRUE(polybezier->isEqual(again.get()));
    EXPECT_EQ(polybezier->hash(), again->hash());
    EXPECT_TRUE(ring[1]->isEqual(again->vertices()[1].get()));
    EXPECT_FALSE(ring[1]->isEqual(again->vertices()[2].get()));
}

// Bounds without any extent give nothing: the second rectangle has width 0 and height 0.01. A unit
// rectangle does give an object, but one without a parse in progress, so moveTo and close answer
// false.
TEST(QXPolybezierTest, BoundsAloneMakeNoRing)
{
    EXPECT_EQ(QXPolybezier::polybezierWithBounds(cg::Rect::null()), nullptr);
    EXPECT_EQ(QXPolybezier::polybezierWithBounds({0.01, 0, 0, 0.01}), nullptr);
    EXPECT_NE(QXPolybezier::polybezierWithBounds({0, 0, 1, 1}), nullptr);
    // Element steps outside a parse are refused.
    auto polybezier = QXPolybezier::polybezierWithBounds({0, 0, 1, 1});
    EXPECT_FALSE(polybezier->moveTo({0, 0}));
    EXPECT_FALSE(polybezier->close());
}

// Sides count as equal when their ratio is near enough to 1: 100 / 101 ≈ 0.990 passes, 100 / 102 ≈
// 0.980 does not. The common distance for the first ring is 100, not the mean of 100.5.
TEST(QXPolybezierTest, CommonDistances)
{
    const struct {
        const char *name;
        std::vector<cg::Point> ring;
        double expected; // NaN: none
    } cases[] = {
        // Sides 100, 101, 100, 101: ratio 0.990 stays within the tolerance.
        {"100 101 100 101", {{0, 0}, {100, 0}, {100, 101}, {0, 101}}, 100},
        {"100 102 100 102", {{0, 0}, {100, 0}, {100, 102}, {0, 102}}, NAN},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10},
    };
    for (const auto &c : cases) {
        const QXPolybezierPtr polybezier = QXPolybezier::polybezierFromNSBezierPath(*polygonPath(c.ring));
        ASSERT_NE(polybezier, nullptr) << c.name;
        const double d = polybezier->commonDistanceBetweenVertices();
        // NaN is unequal to itself, so a missing distance needs its own test; EXPECT_NEAR would
        // fail even when both sides are NaN.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(d)) << c.name << ": " << d;
        else
            EXPECT_NEAR(d, c.expected, 1e-9) << c.name;
    }
    const QXPolybezierPtr square = QXPolybezier::polybezierFromNSBezierPath(*polygonPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // The overload with a point measures from that point to the vertices. From the centre (5, 5)
    // each corner is √50 away; from (4, 5) the corners are √41 ≈ 6.4 and √61 ≈ 7.8 away, too far
    // apart to share a distance.
    EXPECT_NEAR(QXVertex::commonDistanceOfVertices(square->vertices(), {5, 5}), std::sqrt(50), 1e-9);
    EXPECT_TRUE(std::isnan(QXVertex::commonDistanceOfVertices(square->vertices(), {4, 5})));
    EXPECT_TRUE(std::isnan(QXVertex::averagePointOfVertices({}).x));
}

// Both the factory and the constructor of the base assert. A call that returns normally reaches
// ADD_FAILURE, and an exception of another type escapes the catch and fails the test as well.
TEST(QXShapeTest, TheBaseIsAbstract)
{
    const struct {
        const char *name;
        std::function<void()> call;
    } cases[] = {
        {"create from a polybezier", [] { QXShape::createFromPolybezier(nullptr); }},
        {"make one", [] { std::make_shared<QXShape>(); }},
    };
    for (const auto &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const KesAssertionError &error) {
            EXPECT_EQ(error.failure.message, QStringLiteral("This class is abstract.")) << c.name;
        }
    }
    const QXRectanglePtr rectangle = QXRectangle::rectangleWithCenter({1, 2}, {3, 4}, 0);
    // Compares pointers: copy() hands back the same instance, so a copy shares its state with the
    // original.
    EXPECT_EQ(rectangle->copy(), rectangle);
    // Only the end of the text is compared. The numbers are again multiples of 0.015: 1 becomes 67
    // × 0.015 = 1.005, 2 becomes 1.995, 4 becomes 4.005, and 3 is exactly 200 × 0.015.
    EXPECT_TRUE(rectangle->debugDescription().endsWith(QStringLiteral(": Rectangle: {1.005, 1.995} 0° 3×4.005>")))
        << rectangle->debugDescription().toStdString();
}

} // namespace
