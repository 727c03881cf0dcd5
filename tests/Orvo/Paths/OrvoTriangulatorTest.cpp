#include "Orvo/Paths/OrvoTriangulator.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"
#include "Orvo/Paths/OrvoConstrainedTriangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace {

OrvoPoint2DBuffer orvoTriPolyline(std::initializer_list<OrvoFloat2> points) { return OrvoPoint2DBuffer(std::data(points), points.size()); }

OrvoPoint2DBuffer orvoTriRect(float minX, float minY, float maxX, float maxY, bool clockwise = false)
{
    if (clockwise) return orvoTriPolyline({{minX, minY}, {minX, maxY}, {maxX, maxY}, {maxX, minY}});
    return orvoTriPolyline({{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}});
}

double orvoTriSignedArea(OrvoFloat2 a, OrvoFloat2 b, OrvoFloat2 c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
}

// The area the triangles cover, counting overlaps twice: it equals the
// region's area only when the triangles tile it.
double orvoTriCoveredArea(const OrvoPoint2DBuffer &triangles)
{
    double area = 0;
    for (std::size_t i = 0; i + 2 < triangles.count(); i += 3) area += std::fabs(orvoTriSignedArea(triangles[i], triangles[i + 1], triangles[i + 2])) / 2;
    return area;
}

// How many triangles hold the point strictly inside; the point is nudged
// off the diagonals a triangulation may cut through it.
int orvoTriCoverCount(const OrvoPoint2DBuffer &triangles, OrvoFloat2 sample)
{
    const OrvoFloat2 p{sample.x + 0.00137f, sample.y + 0.00291f};
    int count = 0;
    for (std::size_t i = 0; i + 2 < triangles.count(); i += 3) {
        const double d1 = orvoTriSignedArea(triangles[i], triangles[i + 1], p), d2 = orvoTriSignedArea(triangles[i + 1], triangles[i + 2], p),
                     d3 = orvoTriSignedArea(triangles[i + 2], triangles[i], p);
        if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0)) ++count;
    }
    return count;
}

std::set<std::pair<float, float>> orvoTriPointSet(const OrvoPoint2DBuffer &points)
{
    std::set<std::pair<float, float>> set;
    for (const OrvoFloat2 &p : points.data()) set.insert({p.x, p.y});
    return set;
}

} // namespace

TEST(OrvoTriangulator, CoversTheFilledRegion)
{
    const OrvoPoint2DBuffer square = orvoTriRect(0, 0, 10, 10);
    const OrvoPoint2DBuffer squareHole = orvoTriRect(3, 3, 7, 7, true);
    // A hole of 0.25 × 0.2 = 0.05 square units, one of 0.5 × 0.24 = 0.12.
    const OrvoPoint2DBuffer smallHole = orvoTriRect(5, 5, 5.25f, 5.2f, true);
    const OrvoPoint2DBuffer keptHole = orvoTriRect(5, 5, 5.5f, 5.24f, true);
    struct Case {
        const char *name;
        std::vector<OrvoPoint2DBuffer> polylines;
        bool evenOdd;
        double area;
        std::vector<OrvoFloat2> inside, outside;
    } cases[] = {
        {"one rectangle", {orvoTriRect(0, 0, 10, 20)}, false, 200, {{5, 10}, {0.5f, 19.5f}}, {{11, 5}, {-1, 1}}},
        {"a clockwise rectangle", {orvoTriRect(0, 0, 10, 20, true)}, false, 200, {{5, 10}}, {{11, 5}}},
        {"overlapping rectangles, non-zero: their union", {orvoTriRect(0, 0, 10, 10), orvoTriRect(5, 5, 15, 15)}, false, 175, {{2, 2}, {7, 7}, {12, 12}}, {{12, 2}}},
        {"overlapping rectangles, even-odd: the overlap left out", {orvoTriRect(0, 0, 10, 10), orvoTriRect(5, 5, 15, 15)}, true, 150, {{2, 2}, {12, 12}}, {{7, 7}, {12, 2}}},
        // The hole's corners move one unit (1/10000) inward before it is cut out.
        {"a square with a square hole: the ring", {square, squareHole}, false, 100 - 3.9998 * 3.9998, {{1, 1}, {8, 5}}, {{5, 5}, {3.01f, 3.01f}}},
        {"a hole of 0.05 square units is filled over", {square, smallHole}, false, 100, {{5.1f, 5.1f}}, {}},
        {"a hole of 0.12 square units is cut out", {square, keptHole}, false, 100 - 0.4998 * 0.2398, {}, {{5.25f, 5.12f}}},
        {"a degenerate polyline vanishes", {square, orvoTriPolyline({{20, 20}, {30, 30}, {40, 40}})}, false, 100, {{5, 5}}, {{30.1f, 30}}},
        {"nothing", {}, false, 0, {}, {{0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrvoPoint2DBuffer triangles = OrvoTriangulatePolylines(c.polylines, nullptr, c.evenOdd);
        EXPECT_EQ(triangles.count() % 3, 0u);
        EXPECT_NEAR(orvoTriCoveredArea(triangles), c.area, 1e-3);
        for (const OrvoFloat2 &p : c.inside) EXPECT_EQ(orvoTriCoverCount(triangles, p), 1) << p.x << ", " << p.y;
        for (const OrvoFloat2 &p : c.outside) EXPECT_EQ(orvoTriCoverCount(triangles, p), 0) << p.x << ", " << p.y;
    }
}

TEST(OrvoTriangulator, PointsOfTheTriangles)
{
    // A rectangle is two triangles of its own corners.
    const OrvoPoint2DBuffer rectangle = OrvoTriangulatePolylines({orvoTriRect(0, 0, 10, 20)}, nullptr, false);
    EXPECT_EQ(rectangle.count(), 6u);
    EXPECT_EQ(orvoTriPointSet(rectangle), (std::set<std::pair<float, float>>{{0, 0}, {10, 0}, {10, 20}, {0, 20}}));

    // A point repeated where a curve starts is no point of its own.
    const OrvoPoint2DBuffer plain = OrvoTriangulatePolylines({orvoTriPolyline({{0, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}})}, nullptr, false);
    const OrvoPoint2DBuffer repeated =
        OrvoTriangulatePolylines({orvoTriPolyline({{0, 0}, {10, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}})}, nullptr, false);
    EXPECT_EQ(repeated.count(), plain.count());
    EXPECT_EQ(orvoTriPointSet(repeated), orvoTriPointSet(plain));
    EXPECT_NEAR(orvoTriCoveredArea(repeated), orvoTriCoveredArea(plain), 1e-6);

    // Coordinates come back through integer units of 1/10000, truncated.
    const OrvoPoint2DBuffer fine = OrvoTriangulatePolylines({orvoTriRect(0, 0, 1.00004f, 1)}, nullptr, false);
    EXPECT_EQ(orvoTriPointSet(fine), (std::set<std::pair<float, float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

TEST(OrvoTriangulator, ClipPolylinesIntersect)
{
    const std::vector<OrvoPoint2DBuffer> clip{orvoTriRect(5, -5, 20, 5)};
    const OrvoPoint2DBuffer triangles = OrvoTriangulatePolylines({orvoTriRect(0, 0, 10, 10)}, &clip, false);
    EXPECT_NEAR(orvoTriCoveredArea(triangles), 25, 1e-6);
    EXPECT_EQ(orvoTriPointSet(triangles), (std::set<std::pair<float, float>>{{5, 0}, {10, 0}, {10, 5}, {5, 5}}));
    // An empty clip array is no clip.
    const std::vector<OrvoPoint2DBuffer> none;
    EXPECT_NEAR(orvoTriCoveredArea(OrvoTriangulatePolylines({orvoTriRect(0, 0, 10, 10)}, &none, false)), 100, 1e-6);
}

TEST(OrvoTriangulator, CoordinatesOutOfRangeStopTheAdding)
{
    // Adding stops at the first polyline with a coordinate Clipper cannot
    // take (beyond its range, or not finite, which has no integer at all);
    // those added before it are drawn.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const float bad : {nan, inf, -inf, 1e16f}) {
        SCOPED_TRACE(bad);
        KesLogCapture log;
        const OrvoPoint2DBuffer triangles = OrvoTriangulatePolylines(
            {orvoTriRect(0, 0, 10, 10), orvoTriPolyline({{20, 0}, {bad, 0}, {30, 10}}), orvoTriRect(40, 0, 50, 10)}, nullptr, false);
        EXPECT_NEAR(orvoTriCoveredArea(triangles), 100, 1e-6);
        EXPECT_EQ(orvoTriCoverCount(triangles, {45, 5}), 0);
        EXPECT_EQ(log.lines, QStringList{QStringLiteral("*** Exception Clipper.AddPaths ***")});
    }
}

TEST(OrvoTriangulator, RefusedPolygonDrawsNothing)
{
    // The triangulation's own checks refuse a point that is not finite
    // (Clipper never hands one on): nothing is appended, one line logged.
    KesLogCapture log;
    OrvoPoint2DBuffer output = orvoTriPolyline({{1, 2}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(OrvoTriangulateConstrainedPolygon({{0, 0}, {10, 0}, {nan, 10}}, {}, output));
    EXPECT_EQ(output, orvoTriPolyline({{1, 2}}));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("Path triangulation refused a polygon of 3 points and 0 holes; it draws nothing"))) << log.lines[0].toStdString();

    // A hole touching its outer contour at a point is not refused.
    OrvoPoint2DBuffer touching;
    EXPECT_TRUE(OrvoTriangulateConstrainedPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{5, 0}, {7, 5}, {5, 8}, {3, 5}}}, touching));
    EXPECT_NEAR(orvoTriCoveredArea(touching), 84, 1e-6);
    EXPECT_EQ(orvoTriCoverCount(touching, {5, 4}), 0);
    EXPECT_EQ(orvoTriCoverCount(touching, {1, 1}), 1);
    EXPECT_EQ(log.lines.size(), 1);
}
