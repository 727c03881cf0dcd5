/*
 * Checks the rules between irons, the things being pulled, and the magnets that pull them. Irons
 * come first, since a magnet judges a rectangle by its nine points and the line kinds each one
 * accepts. Reach, offsets and kinds are then tested for points, lines and the grid, followed by
 * the intersections that join two magnets into one. The final test carries magnets into another
 * model, where their fate depends on their origin.
 */
#include "KesGeometryTestDoubles.h"
#include "KesTestSupport.h"
#include "geometry/KesIron.h"
#include "geometry/KesMagnet.h"

#include <gtest/gtest.h>

namespace {

// The line is infinite by default, so the two points fix only its place and direction; with false
// they become its ends.
KesMagnetPtr line(KesPoint2D a, KesPoint2D b, KesMagnetLineKind kind, bool infinite = true, KesMagnetStatus status = KesMagnetStatus_Guide,
                  double priority = 1, KesMagnetOriginPtr origin = nullptr)
{
    return KesMagnet_Line::magnetWithLine({a, b}, kind, infinite, priority, std::move(origin), status);
}

KesMagnetPtr point(KesPoint2D p, KesMagnetStatus status = KesMagnetStatus_Guide, double priority = 1)
{
    return KesMagnet_Point::magnetWithPosition(p, priority, nullptr, status);
}

} // namespace

TEST(KesIron, RectangleHasNineImportantPointsWithTheirKinds)
{
    const auto iron = KesIron_Rect::ironRectWithRect(cg::Rect(0, 0, 100, 50));
    const KesPoint2D positions[9] = {{0, 0}, {50, 0}, {100, 0}, {0, 25}, {50, 25}, {100, 25}, {0, 50}, {50, 50}, {100, 50}};
    // Kinds add up as bits. Corners have 3 (1 + 2, both edge kinds), the middles of horizontal
    // edges 9 (1 + 8), those of vertical edges 6 (2 + 4), and the centre 28 (4 + 8 + 16), which
    // has no edge bit.
    const KesMagnetLineKind kinds[9] = {3, 9, 3, 6, 28, 6, 3, 9, 3};
    ASSERT_EQ(iron->importantIronPoints().size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(KesPoint2DEqual(iron->importantIronPoints()[i]->position(), positions[i])) << i;
        EXPECT_EQ(iron->importantIronPoints()[i]->compatibleLineKinds(), kinds[i]) << i;
    }

    const auto moved = std::dynamic_pointer_cast<const KesIron_Rect>(iron->ironByApplyingOffset({10, -5}));
    ASSERT_TRUE(moved);
    EXPECT_TRUE(KesCGRectEqualToRect(moved->rect(), cg::Rect(10, -5, 100, 50)));
    EXPECT_TRUE(KesPoint2DEqual(moved->importantIronPoints()[8]->position(), {110, 45}));

    // A rectangle of zero size keeps its nine points, all in one place, so the indexes stay
    // meaningful.
    const auto empty = KesIron_Rect::ironRectWithRect(cg::Rect(3, 4, 0, 0));
    for (const auto &p : empty->importantIronPoints()) EXPECT_TRUE(KesPoint2DEqual(p->position(), {3, 4}));

    const auto ironPoint = KesIron_Point::ironPointWithPosition({1, 2}, 63);
    const auto same = ironPoint->ironByApplyingOffset({0, 0});
    // Even a zero offset returns a new object, so irons are compared with isEqual and not by
    // address.
    EXPECT_NE(same.get(), ironPoint.get());
    EXPECT_TRUE(same->isEqual(ironPoint.get()));
    EXPECT_EQ(ironPoint->layerInContext(nullptr, nullptr, nullptr), nullptr);
}

TEST(KesMagnet, PointReachIsFiveRootTwoViewPoints)
{
    const KesTestTransformer zoom1(1), zoom2(2);
    const auto magnet = point({0, 0});
    // 5 * √2 is about 7.071, between 7.07 and 7.08. The reach is set in view points, so zoom 2
    // halves it in model space to about 3.536.
    EXPECT_TRUE(magnet->attractsIron(*KesIron_Point::ironPointWithPosition({7.07, 0}, 63), &zoom1));
    EXPECT_FALSE(magnet->attractsIron(*KesIron_Point::ironPointWithPosition({7.08, 0}, 63), &zoom1));
    EXPECT_NEAR(KesMagnet::modelDistanceForViewDistance(magnet->viewSnapDistance(), &zoom2), 3.5355339, 1e-6);
    EXPECT_TRUE(magnet->attractsIron(*KesIron_Point::ironPointWithPosition({3.53, 0}, 63), &zoom2));
    EXPECT_FALSE(magnet->attractsIron(*KesIron_Point::ironPointWithPosition({3.54, 0}, 63), &zoom2));
    // Without a transformer only infinite reaches attract.
    EXPECT_FALSE(magnet->attractsIron(*KesIron_Point::ironPointWithPosition({0.001, 0}, 63), nullptr));
}

TEST(KesMagnet, LineReachDependsOnStatusAndKind)
{
    const KesTestTransformer t;
    // A guide takes the iron at 4.9 but not the one at 500; limiting and hidden lines take both.
    const auto near = KesIron_Point::ironPointWithPosition({10, 4.9}, 63);
    const auto far = KesIron_Point::ironPointWithPosition({10, 500}, 63);
    struct Case { KesMagnetStatus status; bool near, far; } cases[] = {
        {KesMagnetStatus_Guide, true, false}, {KesMagnetStatus_Limiting, true, true}, {KesMagnetStatus_Hidden, true, true}};
    for (const auto &c : cases) {
        const auto m = line({0, 0}, {1, 0}, 1, true, c.status);
        EXPECT_EQ(m->attractsIron(*near, &t), c.near) << c.status;
        EXPECT_EQ(m->attractsIron(*far, &t), c.far) << c.status;
    }

    // A horizontal edge attracts corners and top/bottom middles of a rectangle, never its centre.
    const auto edge = line({0, 0}, {1, 0}, KesMagnetLineKind_HorizontalEdge);
    // The horizontal sides are at y 2 and 22. Only the first is within reach of y = 0, and its
    // offset (0, -2) moves the whole rectangle.
    const auto rect = KesIron_Rect::ironRectWithRect(cg::Rect(0, 2, 40, 20));
    EXPECT_TRUE(edge->attractsIron(*rect, &t));
    const auto offset = edge->attractionOffsetOfIron(*rect, &t);
    EXPECT_TRUE(KesVector2DEqual(offset, {0, -2}));
    // The line passes exactly through the centre, but the centre refuses edge lines and the sides
    // are 12 away. Changing only the kind, as done below, makes it attract.
    const auto centreOnly = line({0, 12}, {1, 12}, KesMagnetLineKind_HorizontalEdge);
    const auto tall = KesIron_Rect::ironRectWithRect(cg::Rect(0, 0, 40, 24)); // centre at y 12, edges far away
    EXPECT_FALSE(centreOnly->attractsIron(*tall, &t));
    EXPECT_TRUE(line({0, 12}, {1, 12}, KesMagnetLineKind_HorizontalCenterLine)->attractsIron(*tall, &t));

    // Finite segment: beyond the end the offset goes to the end point; infinite: perpendicular.
    const auto segment = line({0, 0}, {10, 0}, 63, false);
    // The nearest point of the segment is its end (10, 0), hence (-3, -4). The infinite line has
    // (13, 0) at the same x, so only y moves.
    EXPECT_TRUE(KesVector2DEqual(segment->attractionOffsetOfPoint({13, 4}), {-3, -4}));
    const auto infinite = line({0, 0}, {10, 0}, 63, true);
    EXPECT_TRUE(KesVector2DEqual(infinite->attractionOffsetOfPoint({13, 4}), {0, -4}));

    EXPECT_FALSE(line({0, 0}, {1, 1}, KesMagnetLineKind_Direction)->producesMeasurementLines());
    EXPECT_TRUE(line({0, 0}, {1, 0}, 1)->producesMeasurementLines());
    EXPECT_TRUE(std::isinf(infinite->bounds().size.width));
}

TEST(KesMagnet, GridRoundsHalvesUpAndOnlyAttractsDoubleEdgePoints)
{
    const auto grid = KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0});
    // 2.5 goes to 3 and -2.5 goes to -3, so halves round away from zero.
    EXPECT_TRUE(KesVector2DEqual(grid->attractionOffsetOfPoint({2.5, -2.5}), {0.5, -0.5}));
    // 2.49995 is just short of a half and still goes to 3, so values that miss the half by a tiny
    // amount are treated as halves.
    const KesVector2D nearHalf = grid->attractionOffsetOfPoint({2.49995, 0});
    EXPECT_NEAR(2.49995 + nearHalf.x, 3, 1e-12);
    // The grid lies at 0.25, 0.75, 1.25 and so on; 1.1 is 0.15 from 1.25 but 0.35 from 0.75.
    const auto half = KesMagnet_Grid::magnetWithSize({0.5, 0.5}, {0.25, 0.25});
    const KesVector2D o = half->attractionOffsetOfPoint({1.1, 1.1});
    EXPECT_NEAR(1.1 + o.x, 1.25, 1e-12);

    // The accepted kinds hold both edge bits, 1 and 2. 9 has only the first and 28 has neither, so
    // the grid pulls a rectangle by its corners and not its centre.
    EXPECT_TRUE(grid->isCompatibleWithLineKind(63));
    EXPECT_TRUE(grid->isCompatibleWithLineKind(3));
    EXPECT_FALSE(grid->isCompatibleWithLineKind(9));
    EXPECT_FALSE(grid->isCompatibleWithLineKind(28));
    EXPECT_EQ(grid->ghost().get(), grid.get());
    EXPECT_EQ(grid->priority(), 1);
    EXPECT_EQ(grid->status(), KesMagnetStatus_Grid);

    EXPECT_KES_ASSERTION(KesMagnet_Grid::magnetWithSize({0, 0}, {0, 0})->attractionOffsetOfPoint({1.3, 0}), "Bad grid rounding");
}

TEST(KesMagnet, IntersectionPointAttractsOnlyWhenBothParentsDo)
{
    const KesTestTransformer t;
    const auto vertical = line({100, 0}, {100, 1}, KesMagnetLineKind_VerticalEdge);
    const auto horizontal = line({0, 50}, {1, 50}, KesMagnetLineKind_HorizontalEdge);
    const auto crossings = vertical->intersection(horizontal);
    ASSERT_EQ(crossings.size(), 1u);
    const auto &p = crossings[0];
    EXPECT_TRUE(KesPoint2DEqual(p->position(), {100, 50}));
    // The parents' priorities add up, here 1 + 1.
    EXPECT_EQ(p->priority(), 2);
    EXPECT_EQ(p->status(), KesMagnetStatus_Guide);
    EXPECT_EQ(p->origin(), nullptr);
    EXPECT_TRUE(p->attractsIron(*KesIron_Point::ironPointWithPosition({101, 51}, 63), &t));
    // A point carrying only the vertical-edge kind: the horizontal parent refuses it.
    EXPECT_FALSE(p->attractsIron(*KesIron_Point::ironPointWithPosition({101, 51}, 2), &t));
}

TEST(KesMagnet, IntersectionRules)
{
    // The vertical line is at x = 100: the segment ending at 90 falls short, the one ending at 200
    // crosses it. Between two lines a finite segment counts only up to its ends.
    const auto v = line({100, 0}, {100, 1}, 2);
    const auto shortSegment = line({0, 50}, {90, 50}, 1, false);
    const auto longSegment = line({0, 50}, {200, 50}, 1, false);
    const auto h = line({0, 50}, {1, 50}, 1, true);
    const auto parallel = line({0, 60}, {1, 60}, 1, true);
    const auto limitingA = line({0, 0}, {1, 1}, 16, true, KesMagnetStatus_Limiting, 100);
    const auto limitingB = line({0, 0}, {1, -1}, 16, true, KesMagnetStatus_Limiting, 100);

    EXPECT_TRUE(v->intersection(shortSegment).empty());
    EXPECT_EQ(v->intersection(longSegment).size(), 1u);
    EXPECT_EQ(v->intersection(h).size(), 1u);
    EXPECT_TRUE(h->intersection(parallel).empty());
    EXPECT_TRUE(h->intersection(h).empty());
    // These lines cross at (0, 0), yet nothing is returned: two limiting lines are not combined.
    EXPECT_TRUE(limitingA->intersection(limitingB).empty());
    // One limiting parent is enough to make the crossing limiting and mandatory; its priority is
    // 100 + 1.
    const auto mixed = limitingA->intersection(line({0, 5}, {1, 5}, 1));
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0]->status(), KesMagnetStatus_Limiting);
    EXPECT_TRUE(mixed[0]->isMandatory());
    EXPECT_EQ(mixed[0]->priority(), 101);

    // Parents keep the class order (point, line) whatever the argument order.
    const auto onLine = point({30, 50});
    const auto fromLine = h->intersection(onLine);
    ASSERT_EQ(fromLine.size(), 1u);
    EXPECT_EQ(fromLine[0]->parentMagnets()[0], onLine);
    EXPECT_EQ(fromLine[0]->parentMagnets()[1], h);
    EXPECT_TRUE(point({30, 51})->intersection(h).empty());
    EXPECT_EQ(point({30, 51})->intersection(point({30, 51})).size(), 1u);
    EXPECT_TRUE(point({30, 51})->intersection(point({30, 52})).empty());

    // The grid has no rule for pairing with a line, so it must be kept out of intersections.
    EXPECT_KES_ASSERTION(KesMagnet::intersectionsOfMagnet(KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0}), h), "not handled");
}

TEST(KesMagnet, EquivalentInterfaceFollowsItsOriginAndVanishesWithIt)
{
    const auto kept = std::make_shared<KesTestMagnetOrigin>("layer-1", cg::Rect(0, 0, 10, 10));
    const auto gone = std::make_shared<KesTestMagnetOrigin>("layer-2", cg::Rect(0, 0, 10, 10), true, false);
    const auto m1 = line({0, 0}, {1, 0}, 1, true, KesMagnetStatus_Guide, 1, kept);
    const auto m2 = line({0, 0}, {1, 0}, 1, true, KesMagnetStatus_Guide, 1, gone);
    const auto p2 = KesMagnet_Point::magnetWithPosition({1, 1}, 1, gone, KesMagnetStatus_Guide);

    const auto e1 = std::dynamic_pointer_cast<const KesMagnet_Line>(m1->equivalentInterfaceForModel(nullptr));
    ASSERT_TRUE(e1);
    // The magnet is rebuilt around a new origin object; the equal key shows that it stands for the
    // same thing.
    EXPECT_NE(e1->origin(), kept);
    EXPECT_EQ(e1->origin()->magnetOriginEqualityKey(), "layer-1");
    EXPECT_TRUE(m1->isValidForModel(nullptr));

    EXPECT_FALSE(m2->isValidForModel(nullptr));
    EXPECT_EQ(m2->equivalentInterfaceForModel(nullptr), nullptr);
    EXPECT_EQ(p2->equivalentInterfaceForModel(nullptr), nullptr);
    // With no origin to lose, a magnet stays valid and is carried over.
    const auto noOrigin = point({0, 0});
    EXPECT_TRUE(noOrigin->isValidForModel(nullptr));
    EXPECT_NE(noOrigin->equivalentInterfaceForModel(nullptr), nullptr);
}
