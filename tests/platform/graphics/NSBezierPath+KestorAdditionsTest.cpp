/*
 * Exercises the helpers that read, convert, compare and outline Bezier paths. Small paths are
 * built by hand, passed through a helper, and checked against SVG text, element lists, bounds or
 * point tests whose values can be worked out on paper. Table-driven tests pair near misses with
 * matches, so a change in a tolerance or in a recognition rule shows up as a named case. Several
 * tests reuse one path and change its style between checks, so the order of those statements
 * matters.
 */
#include "platform/graphics/NSBezierPath+KestorAdditions.h"

#include "platform/graphics/CGPath+Qt.h"

#include "KesTestNear.h"

#include <gtest/gtest.h>

using namespace ns;

namespace {
// Gives five elements: a move, three lines and a close that draws the fourth side. With positive
// sizes the corners run from (x, y) along x first, and tests that nest two of these rely on both
// turning the same way.
BezierPathPtr rectPath(double x, double y, double w, double h)
{
    auto p = BezierPath::bezierPath();
    p->moveToPoint({x, y});
    p->lineToPoint({x + w, y});
    p->lineToPoint({x + w, y + h});
    p->lineToPoint({x, y + h});
    p->closePath();
    return p;
}
} // namespace

TEST(NSBezierPathKestorAdditions, SVGTextAndTheElementWalk)
{
    auto move = BezierPath::bezierPath();
    move->moveToPoint({1, 2.5});
    EXPECT_EQ(BezierPathSVGString(*move), QStringLiteral("M 1.000,2.500"));

    auto triangle = BezierPath::bezierPath();
    triangle->moveToPoint({0, 0});
    triangle->lineToPoint({10, 0});
    triangle->lineToPoint({5, -8.25});
    triangle->closePath();
    EXPECT_EQ(BezierPathSVGString(*triangle), QStringLiteral("M 0.000,0.000 L 10.000,0.000 L 5.000,-8.250 Z"));
    // The close gives the point its subpath began at.
    const std::vector<cg::Point> points = BezierPathAllPathPoints(*triangle);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[3], cg::Point(0, 0));

    auto curve = BezierPath::bezierPath();
    curve->moveToPoint({0, 0});
    // The end point comes first in this call and the two control points follow, while the SVG text
    // below puts the controls first and the end last.
    curve->curveToPoint({9, 9}, {1, 2}, {3, 4});
    EXPECT_EQ(BezierPathSVGString(*curve), QStringLiteral("M 0.000,0.000 C 1.000,2.000 3.000,4.000 9.000,9.000"));
    std::vector<std::array<cg::Point, 3>> walked;
    // The callback also gets the end point before the controls, unlike elementAtIndex, which fills
    // its array in drawing order.
    BezierPathEnumerateElements(*curve, [&](BezierPathElement, cg::Point p, cg::Point c1, cg::Point c2) { walked.push_back({p, c1, c2}); });
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0][1], cg::Point(0, 0)); // a move gives its point in all three places
    EXPECT_EQ(walked[1][0], cg::Point(9, 9));
    EXPECT_EQ(walked[1][1], cg::Point(1, 2));
    EXPECT_EQ(walked[1][2], cg::Point(3, 4));

    // An empty path has three different answers: a null string, a null Core Graphics path and an
    // empty list. Callers of the conversion must therefore check for null before using the result.
    const BezierPath empty;
    EXPECT_EQ(BezierPathSVGString(empty), QString());
    EXPECT_EQ(BezierPathCGPath(empty), nullptr);
    EXPECT_TRUE(BezierPathAllPathPoints(empty).empty());
}

TEST(NSBezierPathKestorAdditions, CoreGraphicsPathsBothWays)
{
    cg::MutablePath cgPath;
    cgPath.moveTo({0, 0});
    // A quadratic segment has one control point, here (3, 3), and has no counterpart among the
    // elements read back below, so it must come back as a cubic.
    cgPath.quadTo({3, 3}, {6, 0});
    cgPath.curveTo({7, 1}, {8, 2}, {9, 3});
    cgPath.lineTo({9, 9});
    cgPath.closeSubpath();
    const BezierPathPtr path = BezierPathWithCGPath(*cgPath.copy());
    ASSERT_EQ(path->elementCount(), 5u);
    cg::Point pts[3];
    ASSERT_EQ(path->elementAtIndex(1, pts), BezierPathElement::CurveTo);
    // Raising the degree moves each end two thirds of the way to the old control: (0, 0) gives (2,
    // 2) and (6, 0) gives (4, 2). The thirds are not exact in binary, hence the near comparison,
    // while the end point is carried over exactly.
    EXPECT_TRUE(kesNear(pts[0], cg::Point(2, 2)));
    EXPECT_TRUE(kesNear(pts[1], cg::Point(4, 2)));
    EXPECT_EQ(pts[2], cg::Point(6, 0));
    ASSERT_EQ(path->elementAtIndex(2, pts), BezierPathElement::CurveTo);
    EXPECT_EQ(pts[0], cg::Point(7, 1));
    EXPECT_EQ(pts[2], cg::Point(9, 3));
    EXPECT_EQ(path->elementAtIndex(4), BezierPathElement::ClosePath);
    // Back to a Core Graphics path: move, cubic, cubic, line, close.
    const cg::PathRef back = BezierPathCGPath(*path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->elementCount(), 5u);
    EXPECT_EQ(back->elements()[1].type, cg::PathElementType::AddCurveToPoint);
    EXPECT_EQ(back->elements()[4].type, cg::PathElementType::CloseSubpath);
}

TEST(NSBezierPathKestorAdditions, IntersectionOfFilledPaths)
{
    // The cases reach the answer in different ways. The plus sign's bars overlap in the square
    // from 4 to 8, yet neither has a corner in the other, so edges must be tested too. The nested
    // squares have no crossing edges, so containment must be tested, and in both directions. Two
    // squares sharing the edge x = 10 count as intersecting although they share no area.
    struct Case {
        const char *name;
        BezierPathPtr a, b;
        bool expected;
    } cases[] = {
        {"the bars of a plus sign cross though no corner lies inside the other", rectPath(0, 4, 12, 4), rectPath(4, 0, 4, 12), true},
        {"a small square inside a large one", rectPath(4, 4, 1, 1), rectPath(0, 0, 10, 10), true},
        {"the large one around the small one", rectPath(0, 0, 10, 10), rectPath(4, 4, 1, 1), true},
        {"grown bounds disjoint", rectPath(0, 0, 10, 10), rectPath(12.5, 0, 10, 10), false},
        {"1.5 points apart: the full test, which finds nothing", rectPath(0, 0, 10, 10), rectPath(11.5, 0, 10, 10), false},
        {"sharing an edge", rectPath(0, 0, 10, 10), rectPath(10, 0, 10, 10), true},
        {"empty", BezierPath::bezierPath(), rectPath(0, 0, 10, 10), false},
    };
    for (const Case &c : cases) EXPECT_EQ(BezierPathIntersectsWithPath(*c.a, *c.b), c.expected) << c.name;
    // Bounds that overlap while the shapes do not: two triangles across a diagonal.
    auto lower = BezierPath::bezierPath(), upper = BezierPath::bezierPath();
    // The long sides lie on x + y = 10 and x + y = 12, so a strip separates the triangles,
    // although their bounds overlap from 2 to 10 on both axes.
    lower->moveToPoint({0, 0}), lower->lineToPoint({10, 0}), lower->lineToPoint({0, 10}), lower->closePath();
    upper->moveToPoint({10, 10}), upper->lineToPoint({10, 2}), upper->lineToPoint({2, 10}), upper->closePath();
    EXPECT_FALSE(BezierPathIntersectsWithPath(*lower, *upper));
    // A curve bulging into the other path is flattened first.
    auto bulge = BezierPath::bezierPath();
    // The curve peaks at three quarters of the control height, 0.75 × 14 = 10.5, at x = 5. That
    // reaches into the rectangle from (4, 9) to (6, 11), which the straight chord along y = 0
    // would miss.
    bulge->moveToPoint({0, 0}), bulge->curveToPoint({10, 0}, {0, 14}, {10, 14}), bulge->closePath();
    EXPECT_TRUE(BezierPathIntersectsWithPath(*bulge, *rectPath(4, 9, 2, 2)));
}

TEST(NSBezierPathKestorAdditions, StrokeOutlinesCoverTheStroke)
{
    auto line = BezierPath::bezierPath();
    line->moveToPoint({0, 0});
    line->lineToPoint({10, 0});
    line->setLineWidth(2);
    const BezierPathPtr butt = BezierPathOfStroke(*line);
    // Half the width of 2 falls on each side of the line, so the outline spans y from -1 to 1, and
    // butt ends add nothing to the length of 10.
    EXPECT_TRUE(kesNear(butt->bounds(), cg::Rect(0, -1, 10, 2)));
    EXPECT_TRUE(butt->containsPoint({5, 0.9}));
    EXPECT_FALSE(butt->containsPoint({5, 1.1}));
    line->setLineCapStyle(cg::LineCap::Square);
    // The outline is made anew because the cap style changed on the line after the first one was
    // built. Square caps add half the width at each end: from -1, 12 long.
    EXPECT_TRUE(kesNear(BezierPathOfStroke(*line)->bounds(), cg::Rect(-1, -1, 12, 2)));
    // An empty path gives an empty outline object, not a null pointer, so the result can be
    // dereferenced directly.
    EXPECT_TRUE(BezierPathOfStroke(BezierPath())->isEmpty());
}

TEST(NSBezierPathKestorAdditions, DashPatternAndWindingRule)
{
    BezierPath path;
    EXPECT_TRUE(BezierPathDashPattern(path).empty());
    EXPECT_EQ(BezierPathDashPhase(path), 0);
    path.setLineDash({4, 2.5}, 1.5);
    EXPECT_EQ(BezierPathDashPattern(path), (std::vector<double>{4, 2.5}));
    EXPECT_EQ(BezierPathDashPhase(path), 1.5);

    // Two squares turning the same way: the inner one is inside by the
    // non-zero rule (the platform's default) and a hole by the odd-even rule.
    auto nested = rectPath(0, 0, 10, 10);
    const BezierPathPtr inner = rectPath(3, 3, 4, 4);
    // Copies the inner square into the same path as a second subpath. The move has to come first
    // to start that subpath, and the default branch can treat the rest as lines because rectPath
    // makes no curves.
    for (std::size_t i = 0; i < inner->elementCount(); ++i) {
        cg::Point p[3];
        switch (inner->elementAtIndex(i, p)) {
        case BezierPathElement::MoveTo: nested->moveToPoint(p[0]); break;
        case BezierPathElement::ClosePath: nested->closePath(); break;
        default: nested->lineToPoint(p[0]); break;
        }
    }
    EXPECT_TRUE(nested->containsPoint({5, 5}));
    EXPECT_TRUE(cg::QPainterPathFromBezierPath(*nested).contains(QPointF(5, 5))); // Qt's path takes the rule over
    // Changing the rule in place must affect later queries, with no points added again. At (5, 5)
    // the winding count is 2, which is non-zero but even; at (1, 1) it is 1, so that point is
    // inside under both rules.
    nested->setWindingRule(WindingRule::EvenOdd);
    EXPECT_FALSE(nested->containsPoint({5, 5}));
    EXPECT_FALSE(cg::QPainterPathFromBezierPath(*nested).contains(QPointF(5, 5)));
    EXPECT_TRUE(nested->containsPoint({1, 1}));
}

TEST(NSBezierPathKestorAdditions, RectanglesAreRecognisedOnlyWhenAxisAlignedAndAlone)
{
    auto rotated = BezierPath::bezierPath();
    rotated->moveToPoint({5, 0});
    rotated->lineToPoint({10, 5});
    rotated->lineToPoint({5, 10});
    rotated->lineToPoint({0, 5});
    rotated->closePath();
    auto curved = rectPath(0, 0, 10, 10);
    // Clears the rectangle's elements, so the path consists of just the points added below.
    curved->removeAllPoints();
    curved->moveToPoint({0, 0});
    curved->lineToPoint({10, 0});
    // Both controls lie on x = 10, so the curve traces the same straight side a line would. The
    // path is refused for its element type and not for its shape.
    curved->curveToPoint({10, 10}, {10, 3}, {10, 7});
    curved->lineToPoint({0, 10});
    curved->closePath();
    auto two = BezierPathWithRect({0, 0, 10, 10});
    BezierPathAppendRect(*two, {20, 20, 5, 5});
    auto open = BezierPath::bezierPath(); // three lines, the fourth side implied by the close
    open->moveToPoint({0, 0});
    open->lineToPoint({0, 4});
    open->lineToPoint({6, 4});
    open->lineToPoint({6, 0});
    open->closePath();
    auto zeroLength = BezierPath::bezierPath();
    zeroLength->moveToPoint({0, 0});
    zeroLength->lineToPoint({10, 0});
    // Repeats the corner (10, 0). The outline is still a square, but the extra element of no
    // length is enough to refuse it.
    zeroLength->lineToPoint({10, 0});
    zeroLength->lineToPoint({10, 10});
    zeroLength->lineToPoint({0, 10});
    zeroLength->closePath();
    // The bounds run from (0, 0) to (20, 10), but (10, 0) and (10, 10) are not corners of them.
    // This case separates the two functions: four corners are found, yet the path is not a
    // rectangle.
    auto slantedClose = BezierPath::bezierPath(); // four corners, but not those of its bounds
    slantedClose->moveToPoint({0, 0});
    slantedClose->lineToPoint({10, 0});
    slantedClose->lineToPoint({10, 10});
    slantedClose->lineToPoint({20, 10});
    slantedClose->closePath();

    const struct {
        const char *name;
        BezierPathPtr path;
        // Tells whether a set of corners is returned at all; the next field tells whether the path
        // also counts as a rectangle, which in this table never holds without the corners.
        bool vertexes;
        bool rectangle;
    } cases[] = {
        {"appended rectangle", BezierPathWithRect({-3, 2, 8, 4}), true, true},
        {"drawn rectangle", rectPath(0, 0, 10, 20), true, true},
        {"close draws the fourth side", open, true, true},
        {"rotated square", rotated, false, false},
        {"a curve element", curved, false, false},
        {"two rectangles", two, false, false},
        {"zero-length line", zeroLength, false, false},
        {"corners not the bounds'", slantedClose, true, false},
        {"oval", BezierPathWithOvalInRect({0, 0, 10, 10}), false, false},
        {"empty", BezierPath::bezierPath(), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BezierPathRectangleVertexes(*c.path).has_value(), c.vertexes);
        EXPECT_EQ(BezierPathIsRectangle(*c.path), c.rectangle);
    }
    const auto corners = BezierPathRectangleVertexes(*BezierPathWithRect({1, 2, 3, 4}));
    ASSERT_TRUE(corners);
    // The corners come back as a set, so neither the starting corner nor the drawing direction
    // matters. The far ones are 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(*corners, (std::set<BezierPathVertex>{{1, 2}, {4, 2}, {4, 6}, {1, 6}}));

    EXPECT_EQ(BezierPathPointCountForElement(BezierPathElement::MoveTo), 1u);
    EXPECT_EQ(BezierPathPointCountForElement(BezierPathElement::LineTo), 1u);
    EXPECT_EQ(BezierPathPointCountForElement(BezierPathElement::CurveTo), 3u);
    EXPECT_EQ(BezierPathPointCountForElement(BezierPathElement::ClosePath), 0u);
    // An element value outside the four kinds above counts no points instead of failing.
    EXPECT_EQ(BezierPathPointCountForElement(BezierPathElement(9)), 0u);
}

TEST(NSBezierPathKestorAdditions, EqualityWithinTheToleranceAndByOptions)
{
    const auto base = rectPath(0, 0, 10, 10);
    // Each variant changes its own copy, because base is the left side of every table row and must
    // keep its default style. This one differs in both width and winding, so it serves the rows
    // for either option.
    auto wide = base->copy();
    wide->setLineWidth(5);
    wide->setWindingRule(WindingRule::EvenOdd);
    auto dashed = base->copy();
    dashed->setLineDash({2, 1}, 0);
    auto otherPhase = base->copy();
    otherPhase->setLineDash({2, 1}, 1);
    auto butt = base->copy();
    butt->setLineCapStyle(cg::LineCap::Round);
    // The two shifts bracket the tolerance: 0.00005 still counts as equal and 0.001 does not.
    const auto nudged = rectPath(0.00005, 0, 10, 10);
    const auto moved = rectPath(0.001, 0, 10, 10);
    // The added move sits on a point the path already has, so the bounds stay the same and the
    // difference lies in the element count.
    auto extraMove = base->copy();
    extraMove->moveToPoint({0, 0});
    const auto reversed = BezierPath::bezierPath(); // same bounds, elements in another order
    reversed->moveToPoint({0, 0});
    reversed->lineToPoint({0, 10});
    reversed->lineToPoint({10, 10});
    reversed->lineToPoint({10, 0});
    reversed->closePath();

    const struct {
        const char *name;
        BezierPathPtr other;
        // With 0 just the elements are compared, and the style and winding differences go
        // unnoticed.
        unsigned options;
        bool equal;
    } cases[] = {
        {"itself", base, 3, true},
        {"width and winding ignored", wide, 0, true},
        {"winding compared", wide, BezierPathCompareWindingRule, false},
        {"width compared", wide, BezierPathCompareStrokeStyle, false},
        {"dash ignored", dashed, 0, true},
        {"dash compared", dashed, BezierPathCompareStrokeStyle, false},
        {"dash phase compared", otherPhase, BezierPathCompareStrokeStyle, false},
        {"cap compared", butt, BezierPathCompareStrokeStyle, false},
        {"same style", base->copy(), 3, true},
        {"moved by 0.00005", nudged, 0, true},
        {"moved by 0.001", moved, 0, false},
        {"one element more", extraMove, 0, false},
        {"other order", reversed, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BezierPathIsEqualToBezierPath(*base, c.other.get(), c.options), c.equal);
    }
    // A null second path is unequal, not an error. Two empty paths are equal, and an empty path
    // differs from a filled one.
    EXPECT_FALSE(BezierPathIsEqualToBezierPath(*base, nullptr, 0));
    EXPECT_TRUE(BezierPathIsEqualToBezierPath(BezierPath(), BezierPath::bezierPath().get(), 3));
    EXPECT_FALSE(BezierPathIsEqualToBezierPath(BezierPath(), base.get(), 0));
}
