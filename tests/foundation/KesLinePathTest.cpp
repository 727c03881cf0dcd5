/*
 * Checks paths made of straight segments: building them, flattening curves into them, transforming
 * them, and moving their edges onto the pixel grid for a line width. Most tests build a path with
 * polyline or a KesLinePath factory, call one operation, and compare the resulting corners through
 * expectPoints. Flattening depends on KesCATransform3DGetScaleFactorForPath, which has a test of
 * its own, and the run functions checked in Runs follow the same proportional rule that
 * PixelSnapping expects between snapped edges.
 */
#include "foundation/CGPath+KestorAdditions.h"
#include "KesTestTransformer.h"
#include "foundation/KesLinePath.h"

#include "KesTestNear.h"
#include "KesTestSupport.h"

using cg::PathElementType;

namespace {

// The first point becomes a move-to and the others line-tos, so an empty list gives an empty path.
// The start is not repeated when closed is set; the contour ends with a close element instead.
cg::PathRef polyline(std::vector<KesPoint2D> points, bool closed = false)
{
    cg::MutablePath m;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) m.moveTo(CGPointFromKesPoint2D(points[i]));
        else m.lineTo(CGPointFromKesPoint2D(points[i]));
    }
    if (closed) m.closeSubpath();
    return m.copy();
}

// Reads one point per element, which is complete for moves and lines. On a path with curves it
// would return a control point in place of the end point. Close elements carry no point and are
// skipped, so a closed contour does not list its start twice.
std::vector<KesPoint2D> points(const KesLinePathPtr &line)
{
    std::vector<KesPoint2D> out;
    for (const auto &e : line->path()->elements())
        if (e.pointCount() > 0) out.push_back(KesPoint2DFromCGPoint(e.points[0]));
    return out;
}

// The ASSERT leaves this helper when the counts differ, which keeps the loop from indexing past
// the shorter list. The calling test still carries on.
void expectPoints(const KesLinePathPtr &line, std::vector<KesPoint2D> want)
{
    const auto got = points(line);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(kesNear(got[i], want[i]));
}

} // namespace

TEST(KesLinePath, FactoriesAndChecks)
{
    // The contour runs from the corner of least x and y, along x first. Exactly four points are
    // expected, so the way back to the start is left to the close element.
    const KesLinePathPtr rect = KesLinePath::linePathWithRect(cg::Rect(1, 2, 3, 4));
    expectPoints(rect, {{1, 2}, {4, 2}, {4, 6}, {1, 6}});
    EXPECT_EQ(rect->path()->elements().back().type, PathElementType::CloseSubpath);
    EXPECT_TRUE(kesNear(rect->boundingBox(), cg::Rect(1, 2, 3, 4)));
    const cg::PathRef curve = KesCurveCreateCGPath({{0, 0}, {1, 1}, {2, 1}, {3, 0}});
    EXPECT_KES_ASSERTION(KesLinePath::linePathWithPath(curve), "KesCGPathConsistsOfLines(path)");
    // The unchecked factory keeps the very same path object, curve included. Operations that need
    // straight segments can therefore still meet a curve later.
    EXPECT_EQ(KesLinePath::linePathSkippingCheckWithPath(curve)->path().get(), curve.get());
    EXPECT_TRUE(KesLinePath::linePathWithRect(cg::Rect(0, 0, 1, 1))->description().startsWith(QStringLiteral("KesLinePath 0x")));
    EXPECT_TRUE(KesLinePath::linePathWithRect(cg::Rect(0, 0, 1, 1))->description().contains(QStringLiteral("\n    moveTo: [0.000000, 0.000000]\n")));
}

// The number of points follows the size at which the outline is seen. A transform that enlarges 4
// times and a last argument of 4 refine the outline equally, so both give the same count.
TEST(KesLinePath, FlatteningFollowsTheTransformScale)
{
    cg::MutablePath m;
    m.addEllipseInRect(cg::Rect(0, 0, 100, 100));
    const cg::PathRef circle = m.copy();
    const KesLinePathPtr plain = KesLinePath::linePathByFlatteningPath(circle, ca::Transform3D::identity(), 1);
    const KesLinePathPtr zoomed = KesLinePath::linePathByFlatteningPath(circle, ca::Transform3D::makeScale(4, 4, 1), 1);
    const KesLinePathPtr finer = KesLinePath::linePathByFlatteningPath(circle, ca::Transform3D::identity(), 4);
    EXPECT_TRUE(KesCGPathConsistsOfLines(plain->path()));
    EXPECT_LT(points(plain).size(), points(zoomed).size());
    EXPECT_EQ(points(zoomed).size(), points(finer).size());
    // Within 0.15 of the circle of cubics (itself within 0.03 of the true circle).
    for (const KesPoint2D &p : points(plain)) EXPECT_NEAR(KesPoint2DDistance(p, {50, 50}), 50, 0.03);
    // The loop above looks at the corners, which lie on the curves. This one goes the other way,
    // from the true circle to the outline, and so measures how far the chords cut inside between
    // corners.
    for (double t = 0; t < 2 * M_PI; t += 0.01) {
        const KesPoint2D onCircle = {50 + 50 * std::cos(t), 50 + 50 * std::sin(t)};
        EXPECT_LT(KesCGPathDistanceToPoint(plain->path(), onCircle), 0.15 + 0.03);
    }
    // A transform whose scale cannot be measured (a corner behind the viewer)
    // gives the coarsest outline, one segment per curve; no path gives none.
    ca::Transform3D behind;
    // The turn about y carries x into depth, so a point at x = 100 gets z = 100 and w = 1 - 100 /
    // 5 = -19. A w that is not positive means the point is behind the viewer.
    behind.m34 = -1.0 / 5;
    behind = ca::Transform3D::makeRotation(-M_PI / 2, 0, 1, 0).concatenating(behind);
    EXPECT_EQ(KesCATransform3DGetScaleFactorForPath(circle, behind), 0);
    const KesLinePathPtr flat = KesLinePath::linePathByFlatteningPath(circle, behind, 1);
    // Five points are the move-to and the ends of the ellipse's four curves.
    EXPECT_EQ(points(flat).size(), 5u);
    // The result is still an object, but its path is null, so callers have to look at path() and
    // not at the returned pointer.
    EXPECT_EQ(KesLinePath::linePathByFlatteningPath(nullptr, ca::Transform3D::identity(), 1)->path(), nullptr);

    // A circle a billion units across (or at the float limit) keeps a few
    // hundred points a curve, as near the circle of cubics as they are
    // (within 0.03 of a circle 100 across).
    for (const double size : {1e9, 3.4e38}) {
        SCOPED_TRACE(size);
        cg::MutablePath huge;
        huge.addEllipseInRect(cg::Rect(size, -size, size, size));
        const KesLinePathPtr outline = KesLinePath::linePathByFlatteningPath(huge.copy(), ca::Transform3D::identity(), 1);
        EXPECT_GT(points(outline).size(), 100u);
        EXPECT_LT(points(outline).size(), 4000u);
        // The rectangle starts at (size, -size), which puts the centre at (1.5, -0.5) times size.
        // Dividing by size makes one tolerance serve both magnitudes: 3e-4 of the width is the
        // 0.03 allowed for a circle 100 across.
        for (const KesPoint2D &p : points(outline)) EXPECT_NEAR(KesPoint2DDistance(p, {1.5 * size, -0.5 * size}) / size, 0.5, 3e-4);
    }
}

// When the axes are scaled differently the larger factor counts: 3 and 2 give 3, and 0 and 2 give
// 2. A flat path without height is measured as well. The answer 0 stands for a scale that cannot
// be measured, either because a corner is behind the viewer or because there is no path.
TEST(KesLinePath, ScaleFactor)
{
    const cg::PathRef square = KesLinePath::linePathWithRect(cg::Rect(0, 0, 10, 10))->path();
    EXPECT_DOUBLE_EQ(KesCATransform3DGetScaleFactorForPath(square, ca::Transform3D::makeScale(3, 2, 1)), 3);
    EXPECT_DOUBLE_EQ(KesCATransform3DGetScaleFactorForPath(square, ca::Transform3D::makeScale(0, 2, 1)), 2);
    EXPECT_DOUBLE_EQ(KesCATransform3DGetScaleFactorForPath(polyline({{0, 0}, {10, 0}}), ca::Transform3D::makeScale(3, 2, 1)), 3);
    ca::Transform3D perspective;
    perspective.m34 = -1.0 / 5;
    // At x = 10 the turned corner has w = 1 - 10 / 5 = -1.
    EXPECT_EQ(KesCATransform3DGetScaleFactorForPath(square, ca::Transform3D::makeRotation(-M_PI / 2, 0, 1, 0).concatenating(perspective)), 0);
    EXPECT_EQ(KesCATransform3DGetScaleFactorForPath(nullptr, ca::Transform3D::identity()), 0);
}

TEST(KesLinePath, TransformsAndSpaces)
{
    const KesLinePathPtr rect = KesLinePath::linePathWithRect(cg::Rect(0, 0, 10, 10));
    // The shift of 3 in depth has no effect on the flat result, since there is no perspective.
    expectPoints(rect->transformedBy(ca::Transform3D::makeTranslation(5, 0, 3)), {{5, 0}, {15, 0}, {15, 10}, {5, 10}});
    // A perspective that puts a corner behind the viewer gives no path.
    ca::Transform3D perspective;
    perspective.m34 = -1.0 / 500;
    // The shift applies before the turn of 72 degrees, so x = -1000 becomes a depth of about 951
    // and w is about 1 - 951 / 500 = -0.9. Callers must be ready for a null result.
    EXPECT_EQ(rect->transformedBy(ca::Transform3D::makeRotation(M_PI / 2.5, 0, 1, 0).translatedBy(-1000, 0, 0).concatenating(perspective)), nullptr);
    // The curve is refused even under the identity, so the assertion depends on the path's
    // contents and not on the transform.
    EXPECT_KES_ASSERTION(KesLinePath::linePathSkippingCheckWithPath(KesCurveCreateCGPath({{0, 0}, {1, 1}, {2, 1}, {3, 0}}))
                             ->transformedBy(ca::Transform3D::identity()),
                         "Impossible to transform curved Bezier segment");
    // Twice the model in the view; curves flattened at twice the tolerance.
    const KesTestTransformer doubling(2, {0, 0}, cg::Rect(-1000, -1000, 2000, 2000), 2);
    expectPoints(rect->viewPathForModelPathUsingTransformer(doubling), {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    expectPoints(rect->modelPathForViewPathUsingTransformer(doubling), {{0, 0}, {5, 0}, {5, 5}, {0, 5}});
}

// A run goes from one index to another around a closed contour, and the step that arrives at the
// last index is not counted. From 0 to 2 only the side of 3 counts; from 0 to 0 the run goes all
// the way round, 3 + 4 = 7, without the closing side of 5.
TEST(KesLinePath, Runs)
{
    const std::vector<cg::Point> contour = {{0, 0}, {3, 0}, {3, 4}};
    EXPECT_DOUBLE_EQ(KesLinePath::lengthOfRunInContour(contour, 0, 2), 3);
    EXPECT_DOUBLE_EQ(KesLinePath::lengthOfRunInContour(contour, 0, 0), 7);
    EXPECT_DOUBLE_EQ(KesLinePath::lengthOfRunInContour(contour, 0, 1), 0);
    EXPECT_KES_ASSERTION(KesLinePath::lengthOfRunInContour(contour, 3, 0), "fromIndex < contour.count");
    EXPECT_KES_ASSERTION(KesLinePath::lengthOfRunInContour(contour, 0, 3), "toIndex < contour.count");
    std::vector<cg::Point> moving = {{0, 0}, {1, 0}, {2, 0}, {4, 0}};
    // The offset grows from the first value to the second along the run. The length is 2, so index
    // 1, at distance 1, moves by half of (0, 4). The points at both ends of the run stay put;
    // moving them is left to the caller.
    KesLinePath::translatePointsInRunInContour(moving, 0, 3, {0, 0}, {0, 4});
    EXPECT_EQ(moving[0], cg::Point(0, 0));
    EXPECT_NEAR(moving[1].y, 4 * 1.0 / 2, 1e-12); // run length 2 (to index 3 not counted)
    EXPECT_EQ(moving[3], cg::Point(4, 0));
    // A run of no length keeps its first offset.
    std::vector<cg::Point> still = {{1, 1}, {1, 1}, {1, 1}};
    // All points coincide, so a share of the distance would be 0 / 0. The first offset, (1, 0), is
    // used instead and takes (1, 1) to (2, 1).
    KesLinePath::translatePointsInRunInContour(still, 0, 2, {1, 0}, {5, 0});
    EXPECT_EQ(still[1], cg::Point(2, 1));
}

TEST(KesLinePath, PixelSnapping)
{
    // For width 1 edges go to half coordinates: x = 0.3 and 10.7 become 0.5 and 10.5, and y = 0.3
    // and 5.2 become 0.5 and 5.5.
    expectPoints(KesLinePath::linePathWithRect(cg::Rect(0.3, 0.3, 10.4, 4.9))->sharpenedForLineWidth(1),
                 {{0.5, 0.5}, {10.5, 0.5}, {10.5, 5.5}, {0.5, 5.5}});
    // A horizontal edge is snapped in y alone, so the x of its free ends stays at 0.3 and 10.7.
    // The slanted edge below has no coordinate to snap and is returned unchanged.
    expectPoints(KesLinePath::linePathWithPath(polyline({{0.3, 5.2}, {10.7, 5.2}}))->sharpenedForLineWidth(1), {{0.3, 5.5}, {10.7, 5.5}});
    expectPoints(KesLinePath::linePathWithPath(polyline({{0.3, 5.2}, {10.7, 6.2}}))->sharpenedForLineWidth(1), {{0.3, 5.2}, {10.7, 6.2}});
    // Only the last edge is vertical, and it moves from x = 8 to 8.5. The points before it take
    // the same shift of 0.5 up to the open end, which keeps the shape of the slanted part.
    expectPoints(KesLinePath::linePathWithPath(polyline({{0, 0.2}, {4, 3}, {8, 3.2}, {8, 9.7}}))->sharpenedForLineWidth(1),
                 {{0.5, 0.2}, {4.5, 3}, {8.5, 3.2}, {8.5, 9.7}});
    // Here the snapped edge is in the middle, and its shift spreads to both open ends.
    expectPoints(KesLinePath::linePathWithPath(polyline({{1, 0.2}, {2, 3}, {2, 7}, {5, 9}}))->sharpenedForLineWidth(1),
                 {{1.5, 0.2}, {2.5, 3}, {2.5, 7}, {5.5, 9}});
    // Points between snapped points follow in proportion to the distance along the run.
    const auto run = points(KesLinePath::linePathWithPath(polyline({{0.2, 0}, {0.2, 4.1}, {3, 7}, {3.1, 11}, {6.4, 14}, {6.4, 18}}))
                                ->sharpenedForLineWidth(2));
    ASSERT_EQ(run.size(), 6u);
    EXPECT_TRUE(kesNear<KesPoint2D>(run[1], {0, 4.1}));
    // At width 2 the vertical edges move from 0.2 to 0 and from 6.4 to 6, shifts of -0.2 and -0.4.
    // The points between them go from one shift to the other. The step into the second edge is not
    // counted, so run[3] already has the full -0.4: 3.1 becomes 2.7.
    EXPECT_TRUE(kesNear<KesPoint2D>(run[2], {3 - 0.2 - 0.2 * std::hypot(2.8, 2.9) / (std::hypot(2.8, 2.9) + std::hypot(0.1, 4)), 7}, 1e-9));
    EXPECT_TRUE(kesNear<KesPoint2D>(run[3], {2.7, 11}, 1e-3));
    EXPECT_TRUE(kesNear<KesPoint2D>(run[4], {6, 14}));
    // Repeated points merge; single-point contours vanish; a lone line-to starts at the origin.
    cg::MutablePath m;
    // This first contour is a single move and leaves no trace in the result. The line-to that
    // repeats its own start is merged away as well.
    m.moveTo(cg::Point(9, 9));
    m.moveTo(cg::Point(0.3, 1.2));
    m.lineTo(cg::Point(0.3, 1.2));
    m.lineTo(cg::Point(0.3, 8.4));
    const KesLinePathPtr merged = KesLinePath::linePathWithPath(m.copy())->sharpenedForLineWidth(1);
    expectPoints(merged, {{0.5, 1.2}, {0.5, 8.4}});
    cg::MutablePath lone;
    lone.lineTo(cg::Point(5, 0));
    expectPoints(KesLinePath::linePathWithPath(lone.copy())->sharpenedForLineWidth(1), {{0, 0.5}, {5, 0.5}});
    // A null path comes back as an empty path object, unlike in flattening, where it stays null.
    EXPECT_TRUE(KesLinePath::linePathSkippingCheckWithPath(nullptr)->sharpenedForLineWidth(1)->path()->isEmpty());
}
