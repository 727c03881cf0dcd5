#include "handles/KesArcPath.h"
#include "handles/KesCablePort.h"

#include "KesTestNear.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

namespace {

KesCablePort port(KesPoint2D position, KesCablePortSide side) { return KesCablePort(0, position, side, cg::Rect(0, 0, 375, 667)); }

// The points of a platform path's elements, in order (one per move or line).
std::vector<KesPoint2D> pointsOf(const cg::Path &path)
{
    std::vector<KesPoint2D> points;
    for (const cg::PathElement &e : path.elements())
        if (e.type == cg::PathElementType::MoveToPoint || e.type == cg::PathElementType::AddLineToPoint)
            points.push_back(KesPoint2DFromCGPoint(e.points[0]));
    return points;
}

} // namespace

TEST(KesCablePort, PortsDivideTheSideEvenlyAndKnowTheirDirection)
{
    const cg::Rect frame(0, 0, 375, 667);
    const std::vector<KesCablePort> right = KesCablePort::arrayWithPortsAtSide(KesCablePortSide_Right, 3, frame, 1);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_TRUE(kesNear(right[0].position(), {375, 333.5}));
    EXPECT_EQ(right[0].sceneIndex(), 3u);
    EXPECT_EQ(right[0].description(), QStringLiteral("Port 3 [375, 333.5]"));

    const std::vector<KesCablePort> top = KesCablePort::arrayWithPortsAtSide(KesCablePortSide_Top, 0, frame, 3);
    ASSERT_EQ(top.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(kesNear(top[i].position(), {93.75 * double(i + 1), 0}));
    EXPECT_TRUE(KesCablePort::arrayWithPortsAtSide(KesCablePortSide_Left, 0, frame, 0).empty());
    const std::vector<KesCablePort> left = KesCablePort::arrayWithPortsAtSide(KesCablePortSide_Left, 0, cg::Rect(10, 20, 30, 40), 2);
    EXPECT_TRUE(kesNear(left[0].position(), {10, 20 + 40 / 3.0})); // from the top down
    EXPECT_TRUE(kesNear(left[1].position(), {10, 20 + 80 / 3.0}));
    const std::vector<KesCablePort> bottom = KesCablePort::arrayWithPortsAtSide(KesCablePortSide_Bottom, 0, cg::Rect(10, 20, 30, 40), 1);
    EXPECT_TRUE(kesNear(bottom[0].position(), {25, 60}));

    struct Case {
        KesCablePortSide side;
        KesVector2D unit;
        bool horizontal;
    };
    for (const Case &c : {Case{KesCablePortSide_Left, {-1, 0}, true}, Case{KesCablePortSide_Right, {1, 0}, true},
                          Case{KesCablePortSide_Top, {0, -1}, false}, Case{KesCablePortSide_Bottom, {0, 1}, false}}) {
        const KesCablePort p = port({0, 0}, c.side);
        EXPECT_EQ(p.unitVector().x, c.unit.x) << c.side;
        EXPECT_EQ(p.unitVector().y, c.unit.y) << c.side;
        EXPECT_EQ(p.isHorizontal(), c.horizontal) << c.side;
    }
    // A view-space copy keeps the scene, the side and the model frame.
    const KesCablePort copy = right[0].portWithPosition({750, 667});
    EXPECT_EQ(copy.side(), KesCablePortSide_Right);
    EXPECT_EQ(copy.sceneIndex(), 3u);
    EXPECT_EQ(copy.rect(), frame);

    const KesCablePort undecided = port({0, 0}, KesCablePortSide_Undecided);
    EXPECT_FALSE(undecided.isHorizontal());
    EXPECT_KES_ASSERTION(undecided.unitVector(), "The port side needs to be known at this point.");
    EXPECT_KES_ASSERTION(KesCablePort::arrayWithPortsAtSide(KesCablePortSide_Undecided, 0, frame, 1),
                         "The port side needs to be known at this point.");
}

TEST(KesArcPath, TheBendIsTwoEqualArcsMeetingHalfWayBetweenTheStubs)
{
    // Ports whose stubs (length 10) end at A' (0, 0) leaving right and B' (14, 20) on a Left side.
    const KesCablePort a = port({-10, 0}, KesCablePortSide_Right);
    const KesCablePort b = port({24, 20}, KesCablePortSide_Left);
    EXPECT_NEAR(KesArcPath::radiusForPorts(a, b, 50, 10, 10, 1), 7.45, 1e-9);
    EXPECT_NEAR(KesArcPath::radiusForPorts(a, b, 5, 10, 10, 1), 5, 1e-9);      // the limit caps it
    EXPECT_NEAR(KesArcPath::radiusForPorts(a, b, 50, 5, 5, 2), 7.45, 1e-9);    // offsets count times the scale

    const KesArcPath path = KesArcPath::arcPathFromPorts(a, b, 50, 10, 10, 6.5);
    ASSERT_EQ(path.elements().size(), 4u) << path.description().toStdString();
    EXPECT_TRUE(kesNear(path.startPoint(), {-10, 0}));
    EXPECT_TRUE(path.isHorizontal());
    const std::vector<KesArcElement> &e = path.elements();
    EXPECT_TRUE(e[0].isLine());
    EXPECT_TRUE(kesNear(e[0].endPoint(), {0, 0}));
    EXPECT_FALSE(e[1].isLine());
    EXPECT_TRUE(e[1].isClockWise()); // right, then down: clockwise on the screen
    EXPECT_TRUE(kesNear(e[1].center(), {0, 7.45}));
    EXPECT_TRUE(kesNear(e[1].endPoint(), {7, 10}));
    EXPECT_FALSE(e[2].isClockWise());
    EXPECT_TRUE(kesNear(e[2].center(), {14, 12.55}));
    EXPECT_TRUE(kesNear(e[2].endPoint(), {14, 20}));
    EXPECT_TRUE(e[3].isLine());
    EXPECT_TRUE(kesNear(e[3].endPoint(), {24 - 6.5, 20}));

    // Ports facing each other on one line: three straight pieces, and the limit as the radius.
    const KesCablePort c = port({0, 100}, KesCablePortSide_Right), d = port({300, 100}, KesCablePortSide_Left);
    EXPECT_EQ(KesArcPath::radiusForPorts(c, d, 50, 13, 13, 1), 50);
    const KesArcPath straight = KesArcPath::arcPathFromPorts(c, d, 50, 13, 13, 6.5);
    ASSERT_EQ(straight.elements().size(), 3u);
    for (const KesArcElement &piece : straight.elements()) EXPECT_TRUE(piece.isLine());
    EXPECT_TRUE(kesNear(straight.elements()[0].endPoint(), {13, 100}));
    EXPECT_TRUE(kesNear(straight.elements()[1].endPoint(), {287, 100}));
    EXPECT_TRUE(kesNear(straight.elements()[2].endPoint(), {293.5, 100}));

    // Far apart along the axis: two arcs of the limit joined by a straight middle piece tangent to both.
    const KesCablePort f = port({0, 0}, KesCablePortSide_Bottom), g = port({40, 400}, KesCablePortSide_Top);
    const KesArcPath bend = KesArcPath::arcPathFromPorts(f, g, 50, 13, 13, 6.5);
    ASSERT_EQ(bend.elements().size(), 5u) << bend.description().toStdString();
    const KesArcElement &first = bend.elements()[1], &middle = bend.elements()[2], &second = bend.elements()[3];
    EXPECT_FALSE(first.isClockWise()); // down, then to the right: counter-clockwise on the screen
    EXPECT_TRUE(second.isClockWise());
    EXPECT_TRUE(kesNear(first.center(), {50, 13}));
    EXPECT_TRUE(kesNear(second.center(), {-10, 387}));
    EXPECT_NEAR(KesPoint2DDistance(first.endPoint(), first.center()), 50, 1e-9);
    EXPECT_NEAR(KesPoint2DDistance(middle.endPoint(), second.center()), 50, 1e-9);
    // The middle piece is perpendicular to both radii where it touches.
    const KesVector2D along = KesVector2DFromPoints(middle.endPoint(), first.endPoint());
    EXPECT_NEAR(KesVector2DDotProduct(along, KesVector2DFromPoints(first.endPoint(), first.center())), 0, 1e-6);
    EXPECT_NEAR(KesVector2DDotProduct(along, KesVector2DFromPoints(middle.endPoint(), second.center())), 0, 1e-6);
    EXPECT_TRUE(kesNear(bend.elements()[4].endPoint(), {40, 400 - 6.5}));
    EXPECT_FALSE(bend.isHorizontal());
}

TEST(KesArcPath, OffsetTranslateAndReverseMakeNewPaths)
{
    const KesArcPath line = KesArcPath::arcPathWithStartPoint({0, 0}).arcPathByAddingLineWithEndPoint({100, 0});
    EXPECT_TRUE(line.arcPathWithOffset(0) == line);
    const KesArcPath down = line.arcPathWithOffset(5);
    EXPECT_TRUE(kesNear(down.startPoint(), {0, 5})); // to the right of travel: below a right-going line
    EXPECT_TRUE(kesNear(down.elements()[0].endPoint(), {100, 5}));
    EXPECT_TRUE(kesNear(line.arcPathWithOffset(-5).startPoint(), {0, -5}));

    // A clockwise quarter from (0, 0) around (0, 10) to (10, 10), then a line down.
    const KesArcPath arc = KesArcPath::arcPathWithStartPoint({0, 0})
                               .arcPathByAddingArcWithCenter({0, 10}, {10, 10}, true)
                               .arcPathByAddingLineWithEndPoint({10, 30});
    const KesArcPath inner = arc.arcPathWithOffset(2);
    EXPECT_TRUE(kesNear(inner.startPoint(), {0, 2}));
    EXPECT_TRUE(kesNear(inner.elements()[0].endPoint(), {8, 10})); // radius 10 − 2
    EXPECT_TRUE(kesNear(inner.elements()[1].endPoint(), {8, 30}));
    const KesArcPath outer = arc.arcPathWithOffset(-2);
    EXPECT_TRUE(kesNear(outer.elements()[0].endPoint(), {12, 10}));
    // Leading pieces of no length are skipped; a path of nothing but them is itself.
    const KesArcPath stalled = KesArcPath::arcPathWithStartPoint({0, 0}).arcPathByAddingLineWithEndPoint({0, 0});
    EXPECT_TRUE(stalled.arcPathWithOffset(3) == stalled);
    EXPECT_EQ(stalled.arcPathByAddingLineWithEndPoint({10, 0}).arcPathWithOffset(3).elements().size(), 1u);

    const KesArcPath moved = arc.arcPathTranslatedBy({5, -5});
    EXPECT_TRUE(kesNear(moved.startPoint(), {5, -5}));
    EXPECT_TRUE(kesNear(moved.elements()[0].center(), {5, 5}));
    EXPECT_TRUE(kesNear(moved.elements()[1].endPoint(), {15, 25}));

    // A line then a clockwise arc reverses to a counter-clockwise arc then a line to the start.
    const KesArcPath lineArc = KesArcPath::arcPathWithStartPoint({-10, 0})
                                   .arcPathByAddingLineWithEndPoint({0, 0})
                                   .arcPathByAddingArcWithCenter({0, 10}, {10, 10}, true);
    const KesArcPath back = lineArc.reversed();
    EXPECT_TRUE(kesNear(back.startPoint(), {10, 10}));
    ASSERT_EQ(back.elements().size(), 2u);
    EXPECT_FALSE(back.elements()[0].isLine());
    EXPECT_FALSE(back.elements()[0].isClockWise());
    EXPECT_TRUE(kesNear(back.elements()[0].center(), {0, 10}));
    EXPECT_TRUE(kesNear(back.elements()[0].endPoint(), {0, 0}));
    EXPECT_TRUE(back.elements()[1].isLine());
    EXPECT_TRUE(kesNear(back.elements()[1].endPoint(), {-10, 0}));
    EXPECT_NEAR(back.length(), lineArc.length(), 1e-9);
    EXPECT_TRUE(back.reversed() == lineArc);
}

TEST(KesArcPath, MeasuresDistancesAndSamples)
{
    const KesArcElement quarter = KesArcElement::arcElementWithCenter({0, 10}, {10, 10}, true);
    EXPECT_NEAR(quarter.angleWithStartPoint({0, 0}), 90, 1e-9);
    EXPECT_NEAR(KesArcElement::arcElementWithCenter({0, 10}, {10, 10}, false).angleWithStartPoint({0, 0}), 270, 1e-9);
    EXPECT_NEAR(quarter.lengthWithStartPoint({0, 0}), 5 * M_PI, 1e-9);
    EXPECT_TRUE(kesNear(quarter.interpolateWithPreviousPoint({0, 0}, 0.5), {10 * std::sqrt(0.5), 10 - 10 * std::sqrt(0.5)}));
    struct Case {
        KesPoint2D point;
        double distance;
    };
    for (const Case &c : {Case{{0, 10}, 10},                            // the centre
                          Case{{20, 0}, std::hypot(20.0, 10.0) - 10},          // nearest on the arc itself
                          Case{{-5, 0}, 5},                               // beyond the start, off the arc's range
                          Case{{10, 20}, 10}}) {                          // below the end
        EXPECT_NEAR(quarter.distanceFromPoint(c.point, {0, 0}), c.distance, 1e-9) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(KesArcPath::arcPathWithStartPoint({0, 0}).distanceFromPoint({1, 1}), 10000);
    EXPECT_EQ(KesArcPath::arcPathWithStartPoint({0, 0}).arcPathByAddingLineWithEndPoint({1, 0}).distanceFromPoint({1e6, 0}), 10000);

    // A path 300 long samples every 3 units, the start point twice, carrying the spacing across elements.
    const KesArcPath run = KesArcPath::arcPathWithStartPoint({0, 0})
                               .arcPathByAddingLineWithEndPoint({100.5, 0})
                               .arcPathByAddingLineWithEndPoint({300, 0});
    EXPECT_NEAR(run.length(), 300, 1e-9);
    const std::vector<KesPoint2D> samples = pointsOf(*run.flatCGPathWithEvenDistributionOfControlPoints());
    ASSERT_GE(samples.size(), 101u);
    EXPECT_TRUE(kesNear(samples[0], {0, 0}));
    EXPECT_TRUE(kesNear(samples[1], {0, 0}));
    for (std::size_t i = 2; i + 1 < samples.size(); ++i) EXPECT_NEAR(KesPoint2DDistance(samples[i], samples[i - 1]), 3, 1e-6) << i;
    // The closing line to the end is at most one step (the samples' sum may stop a rounding short of it).
    EXPECT_LE(KesPoint2DDistance(samples.back(), samples[samples.size() - 2]), 3 + 1e-6);
    EXPECT_TRUE(kesNear(samples.back(), {300, 0}, 1e-6));
    EXPECT_EQ(KesArcPath::arcPathWithStartPoint({4, 4}).flatCGPathWithEvenDistributionOfControlPoints()->elementCount(), 1u);

    // Flat arcs draw as their chord: 100 − √(100² − 5²) ≈ 0.125; 20 away gives ≈ 2.02, an arc.
    const auto drawn = [](double chord) {
        // The end on the circle of radius 100 around (0, 100), the chord long from (0, 0).
        const double angle = 2 * std::asin(chord / 200);
        const KesPoint2D onCircle{100 * std::sin(angle), 100 - 100 * std::cos(angle)};
        return KesArcPath::arcPathWithStartPoint({0, 0}).arcPathByAddingArcWithCenter({0, 100}, onCircle, true).CGPath();
    };
    EXPECT_EQ(drawn(5)->elements().back().type, cg::PathElementType::AddLineToPoint);
    const cg::PathRef curved = drawn(20);
    EXPECT_EQ(curved->elements().back().type, cg::PathElementType::AddCurveToPoint);
    // The arc turns clockwise on the screen: its middle lies right of and below the chord's start.
    const cg::Point mid = curved->elements().back().points[2];
    EXPECT_GT(mid.x, 0);
    EXPECT_GT(mid.y, 0);
    for (const cg::PathElement &e : curved->elements())
        for (int i = 0; i < (e.type == cg::PathElementType::AddCurveToPoint ? 3 : 1); ++i) EXPECT_GE(e.points[i].y, -1e-9);
}

TEST(KesArcPath, EqualityHashAndDescriptions)
{
    const KesArcElement line = KesArcElement::arcElementWithEndPoint({1, 2});
    const KesArcElement arc = KesArcElement::arcElementWithCenter({0, 0}, {1, 2}, true);
    EXPECT_FALSE(line == arc);
    EXPECT_TRUE(arc == KesArcElement::arcElementWithCenter({0, 0.00001}, {1, 2}, true));
    EXPECT_FALSE(arc == KesArcElement::arcElementWithCenter({0, 0}, {1, 2}, false));
    EXPECT_EQ(line.hash(), KesArcElement::arcElementWithEndPoint({1, 2}).hash());
    EXPECT_NE(line.hash(), arc.hash());
    EXPECT_EQ(line.description(), QStringLiteral("line to: [1, 2]"));
    EXPECT_EQ(arc.description(), QStringLiteral("clockwise arc around center [0, 0] to [1, 2]"));
    const KesArcPath a(KesPoint2D{0, 0}, {line, arc}, true), b(KesPoint2D{0, 0}, {line, arc}, false);
    EXPECT_TRUE(a == b); // the flag takes no part
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_FALSE(a == KesArcPath(KesPoint2D{0, 0}, {line}, true));
    EXPECT_EQ(a.description(),
              QStringLiteral("ArcPath \n- startPoint: [0, 0]\n- line to: [1, 2]\n- clockwise arc around center [0, 0] to [1, 2]\n"));
}
