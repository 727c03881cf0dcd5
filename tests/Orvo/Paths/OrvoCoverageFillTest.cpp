#include "Orvo/Paths/OrvoCoverageFill.h"

#include "Orvo/Paths/OrvoPath.h"

#include "KesTestSupport.h"
#include "platform/geometry/CGPath.h"

#include <cmath>
#include <numbers>

namespace {

OrvoPoint2DBuffer orvoFillPolyline(std::initializer_list<OrvoFloat2> points) { return OrvoPoint2DBuffer(std::data(points), points.size()); }

OrvoPoint2DBuffer orvoFillSquare(float x, float y, float side)
{
    return orvoFillPolyline({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// A regular polygon of n corners round (c, c) of radius r.
OrvoPoint2DBuffer orvoFillCircle(float c, float r, int n)
{
    OrvoPoint2DBuffer circle;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        circle.append(OrvoFloat2Make(float(c + r * std::cos(a)), float(c + r * std::sin(a))));
    }
    return circle;
}

// A star of n points in a square of the side: 2n corners at radii side / 2
// and side / 4.
OrvoPoint2DBuffer orvoFillStar(float side, int n)
{
    OrvoPoint2DBuffer star;
    for (int i = 0; i < 2 * n; ++i) {
        const double a = std::numbers::pi * i / n;
        const double r = i % 2 == 0 ? side / 2 : side / 4;
        star.append(OrvoFloat2Make(float(side / 2 + r * std::cos(a)), float(side / 2 + r * std::sin(a))));
    }
    return star;
}

double orvoFillArea(const OrvoPoint2DBuffer &triangles)
{
    double area = 0;
    for (std::size_t i = 0; i + 2 < triangles.count(); i += 3) {
        const OrvoFloat2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        area += std::fabs((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y)) / 2;
    }
    return area;
}

// How much of the unit pixel square at (x, y) the triangles cover: every
// rectangle of the fill lies inside one pixel row, so its part is its
// overlap with the square.
double orvoFillCoverageAt(const OrvoPoint2DBuffer &triangles, int x, int y)
{
    double covered = 0;
    for (std::size_t i = 0; i + 5 < triangles.count(); i += 6) {
        const double x0 = std::min(triangles[i].x, triangles[i + 1].x), x1 = std::max(triangles[i].x, triangles[i + 1].x);
        const double y0 = std::min(triangles[i].y, triangles[i + 2].y), y1 = std::max(triangles[i].y, triangles[i + 2].y);
        covered += std::max(0.0, std::min(x1, x + 1.0) - std::max(x0, double(x))) * std::max(0.0, std::min(y1, y + 1.0) - std::max(y0, double(y)));
    }
    return covered;
}

} // namespace

// The fill covers what the shape covers under its rule: the area as a
// whole, and pixels inside, outside and on an edge one by one.
TEST(OrvoCoverageFillTest, TheRectanglesCoverTheShapeUnderItsFillRule)
{
    struct Case {
        const char *name;
        std::vector<OrvoPoint2DBuffer> polylines;
        bool evenOdd;
        double area;
        std::vector<std::pair<QPoint, double>> pixels;
    };
    const double circle = 2000 * 0.5 * 20 * 20 * std::sin(2 * std::numbers::pi / 2000);
    const std::vector<Case> cases = {
        {"square on the grid", {orvoFillSquare(2, 3, 10)}, false, 100, {{{5, 5}, 1}, {{1, 5}, 0}, {{12, 5}, 0}, {{2, 3}, 1}}},
        {"square off the grid by a half", {orvoFillSquare(2.5f, 3, 10)}, false, 100, {{{2, 5}, 0.5}, {{12, 5}, 0.5}, {{6, 6}, 1}}},
        {"many-cornered circle", {orvoFillCircle(24, 20, 2000)}, false, circle, {{{24, 24}, 1}, {{1, 1}, 0}, {{44, 24}, 0}}},
        // Two overlapping squares wound alike: the overlap is covered once
        // under non-zero and left open under even-odd.
        {"overlap, non-zero", {orvoFillSquare(0, 0, 10), orvoFillSquare(5, 5, 10)}, false, 175, {{{7, 7}, 1}, {{2, 2}, 1}, {{12, 12}, 1}}},
        {"overlap, even-odd", {orvoFillSquare(0, 0, 10), orvoFillSquare(5, 5, 10)}, true, 150, {{{7, 7}, 0}, {{2, 2}, 1}, {{12, 12}, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrvoPoint2DBuffer triangles = OrvoCoverageFillTriangles(c.polylines, OrvoFloat2Make(48, 48), 1, c.evenOdd);
        ASSERT_EQ(triangles.count() % 6, 0u);
        // 8-bit coverage per pixel: within half a level on every edge pixel.
        EXPECT_NEAR(orvoFillArea(triangles), c.area, c.area * 0.005);
        for (const auto &[pixel, coverage] : c.pixels) EXPECT_NEAR(orvoFillCoverageAt(triangles, pixel.x(), pixel.y()), coverage, 0.01) << pixel.x() << "," << pixel.y();
    }
}

TEST(OrvoCoverageFillTest, AScaleOfNoSizeOrARasterPastTheBoundFillsNothing)
{
    const std::vector<OrvoPoint2DBuffer> square{orvoFillSquare(0, 0, 10)};
    EXPECT_EQ(OrvoCoverageFillTriangles(square, OrvoFloat2Make(10, 10), 0, false).count(), 0u);
    EXPECT_EQ(OrvoCoverageFillTriangles(square, OrvoFloat2Make(10, 10), NAN, false).count(), 0u);
    EXPECT_EQ(OrvoCoverageFillTriangles(square, OrvoFloat2Make(1e6f, 10), 1, false).count(), 0u);
    std::atomic<bool> givenUp{true};
    EXPECT_EQ(OrvoCoverageFillTriangles(square, OrvoFloat2Make(10, 10), 1, false, &givenUp).count(), 0u);
}

// The coverage scale: the power of two at or above the view's scale, halved
// until the raster fits its bound; nothing for a view scale of no size.
TEST(OrvoCoverageFillTest, TheScaleFollowsTheViewAndStaysWithinTheRasterBound)
{
    struct Case {
        float side;
        double viewScale;
        float scale;
    };
    for (const Case &c : std::vector<Case>{{300, 1, 1}, {300, 1.5, 2}, {300, 0.3, 0.5}, {300, 64, 4}, {4096, 1, 0.5}, {300, 0, 0}, {300, NAN, 0}}) {
        SCOPED_TRACE(c.viewScale);
        EXPECT_EQ(OrvoCoverageFillScale(OrvoFloat2Make(c.side, c.side / 2), c.viewScale), c.scale);
    }
}

// Which fill a path takes: crossings counted properly (touching corners
// and shared ends are not crossings), and paths past either bound filled
// from coverage.
TEST(OrvoCoverageFillTest, CrossingsAndPointsChooseTheFill)
{
    struct Case {
        const char *name;
        std::vector<OrvoPoint2DBuffer> polylines;
        std::size_t crossings;
        bool coverage;
    };
    // Figure eights side by side: one crossing each.
    std::vector<OrvoPoint2DBuffer> eights;
    for (int i = 0; i < 60; ++i) {
        const float x = float(3 * i);
        eights.push_back(orvoFillPolyline({{x, 0}, {x + 2, 2}, {x + 2, 0}, {x, 2}}));
    }
    const std::vector<Case> cases = {
        {"square", {orvoFillSquare(0, 0, 10)}, 0, false},
        {"figure eight", {orvoFillPolyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 1, false},
        {"squares touching at a corner", {orvoFillSquare(0, 0, 10), orvoFillSquare(10, 10, 10)}, 0, false},
        {"overlapping squares", {orvoFillSquare(0, 0, 10), orvoFillSquare(5, 5, 10)}, 2, false},
        {"sixty figure eights", eights, kOrvoExactFillCrossingBound + 1, true},
        {"star of 400 points", {orvoFillStar(300, 400)}, 0, false},
        {"star of 600 points", {orvoFillStar(300, 600)}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OrvoPolylineCrossingCount(c.polylines, kOrvoExactFillCrossingBound), c.crossings);
        EXPECT_EQ(OrvoPolylinesNeedCoverageFill(c.polylines), c.coverage);
    }
}

// A render path decides once, from its own points, and a coverage path's
// key keeps its scale even where it has no curve.
TEST(OrvoCoverageFillTest, APathKeepsItsDecisionAndItsCoverageKeyItsScale)
{
    cg::MutablePath many;
    const OrvoPoint2DBuffer star = orvoFillStar(300, 2000);
    many.moveTo(cg::Point(star[0].x, star[0].y));
    for (std::size_t i = 1; i < star.count(); ++i) many.lineTo(cg::Point(star[i].x, star[i].y));
    many.closeSubpath();
    const OrvoPathPtr path = OrvoPath::pathFromCGPath(std::move(many).copy(), false);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->needsCoverageFill());
    EXPECT_TRUE(path->needsCoverageFill());
    EXPECT_EQ(OrvoPathKey::pathKeyWithPath(path, 2)->scale(), 2.0f);
    const OrvoPathPtr square = OrvoPath::pathFromRect(cg::Rect(0, 0, 10, 10));
    EXPECT_FALSE(square->needsCoverageFill());
    EXPECT_EQ(OrvoPathKey::pathKeyWithPath(square, 2)->scale(), 0.0f);
}
