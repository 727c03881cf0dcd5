#include "KesGeometryTestDoubles.h"
#include "geometry/KesInterface_MeasurementLine.h"
#include "geometry/KesMagneticField.h"
#include "values/KesStrokeGeometry.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>

namespace {

constexpr KesMagnetSettings kGuidesAndGrid = KesMagnetSettings_Guides | KesMagnetSettings_Grid;

KesMagnetPtr line(KesPoint2D a, KesPoint2D b, KesMagnetLineKind kind, KesMagnetStatus status = KesMagnetStatus_Guide,
                  double priority = 1, KesMagnetOriginPtr origin = nullptr)
{
    return KesMagnet_Line::magnetWithLine({a, b}, kind, true, priority, std::move(origin), status);
}
KesMagnetPtr vertical(double x, KesMagnetLineKind kind = 2, KesMagnetStatus s = KesMagnetStatus_Guide, double priority = 1,
                      KesMagnetOriginPtr origin = nullptr)
{
    return line({x, 0}, {x, 1}, kind, s, priority, std::move(origin));
}
KesMagnetPtr horizontal(double y, KesMagnetLineKind kind = 1, KesMagnetStatus s = KesMagnetStatus_Guide, double priority = 1,
                        KesMagnetOriginPtr origin = nullptr)
{
    return line({0, y}, {1, y}, kind, s, priority, std::move(origin));
}

KesMagneticFieldPtr field(std::vector<KesMagnetPtr> magnets, std::shared_ptr<const KesMagnet_Grid> grid = nullptr)
{
    return KesMagneticField::magneticFieldWithMagnets(std::move(magnets), std::move(grid), std::make_shared<KesTestTransformer>(), nullptr);
}

struct Snap {
    KesVector2D offset{NAN, NAN};
    std::vector<KesInterfacePtr> interfaces;
};

Snap snapPoint(const KesMagneticField &f, KesPoint2D p, KesMagnetSettings settings = kGuidesAndGrid, KesSnapSettings snap = 3,
               KesMagnetLineKind kinds = 63)
{
    Snap s;
    f.getMagnetizedOffsetOfPoint(&s.offset, &s.interfaces, p, kinds, settings, snap);
    return s;
}

} // namespace

TEST(KesMagneticField, EffectiveSettingsAndAvailability)
{
    struct Case { KesMagnetSettings request; KesSnapSettings snap; KesMagnetSettings effective; } cases[] = {
        {5, 3, 5}, {1, 3, 1}, {4, 3, 4}, {5, 0, 0}, {0, 0, 5}, {5, 1, 1}, {5, 2, 4}, {2 | 8 | 16, 3, 2 | 8 | 16},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KesMagneticField::effectiveSettingsForSettings(c.request, c.snap), c.effective) << c.request << " " << c.snap;

    const auto guide = horizontal(0), limiting = horizontal(0, 1, KesMagnetStatus_Limiting), hidden = horizontal(0, 1, KesMagnetStatus_Hidden);
    const auto grid = KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0});
    EXPECT_TRUE(KesMagneticField::isMagnetAvailableWithSettings(*guide, 1));
    EXPECT_FALSE(KesMagneticField::isMagnetAvailableWithSettings(*guide, 6));
    EXPECT_TRUE(KesMagneticField::isMagnetAvailableWithSettings(*limiting, 2));
    EXPECT_FALSE(KesMagneticField::isMagnetAvailableWithSettings(*limiting, 5));
    EXPECT_TRUE(KesMagneticField::isMagnetAvailableWithSettings(*hidden, 0));
    EXPECT_TRUE(KesMagneticField::isMagnetAvailableWithSettings(*grid, 4));
    EXPECT_FALSE(KesMagneticField::isMagnetAvailableWithSettings(*grid, 3));
}

TEST(KesMagneticField, NearestMagnetWinsAndTheFirstOfEqualsBreaksTies)
{
    const auto a = vertical(10), b = vertical(14), c = vertical(6);
    // 11: a is 1 away, b 3 away.
    EXPECT_TRUE(KesVector2DEqual(snapPoint(*field({b, a}), {11, 100}).offset, {-1, 0}));
    // 10 is 4 from both b (14) and c (6): the earlier in the field wins.
    EXPECT_TRUE(KesVector2DEqual(snapPoint(*field({b, c}), {10, 100}).offset, {4, 0}));
    EXPECT_TRUE(KesVector2DEqual(snapPoint(*field({c, b}), {10, 100}).offset, {-4, 0}));
    // Beyond the 5-point reach nothing attracts.
    EXPECT_TRUE(KesVector2DEqual(snapPoint(*field({a}), {15.5, 100}).offset, {0, 0}));
}

TEST(KesMagneticField, PriorityBeatsDistanceAndIntersectionsBeatTheirParents)
{
    const auto near = vertical(10), strong = vertical(13, 2, KesMagnetStatus_Guide, 100);
    EXPECT_TRUE(KesVector2DEqual(snapPoint(*field({near, strong}), {11, 0}).offset, {2, 0}));

    // The crossing of a vertical and a horizontal guide (priority 2) moves the point onto both.
    const auto v = vertical(100), h = horizontal(50);
    const Snap s = snapPoint(*field({v, h}), {102, 53});
    EXPECT_TRUE(KesVector2DEqual(s.offset, {-2, -3}));
    // Attracted list: both lines and the crossing point, which the moved point touches exactly.
    int lines = 0, points = 0;
    for (const auto &i : s.interfaces) {
        if (dynamic_cast<const KesMagnet_Line *>(i.get())) ++lines;
        if (dynamic_cast<const KesMagnet_Point *>(i.get())) ++points;
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(points, 1);

    // Only negative priorities: nothing wins, the grid still rounds.
    const auto negative = vertical(10, 2, KesMagnetStatus_Guide, -1);
    const Snap g = snapPoint(*field({negative}, KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0})), {11.3, 0.4});
    EXPECT_TRUE(KesVector2DEqual(g.offset, {-0.3, -0.4}));
}

TEST(KesMagneticField, LimitingMagnetsAreMandatoryAndListTheirGhostFirst)
{
    const auto constraint = line({0, 0}, {1, 1}, 63, KesMagnetStatus_Limiting, 100);
    const auto guide = vertical(21);
    const auto f = field({guide, constraint});

    // Without bit 2 the constraint has no effect: the guide snaps.
    const Snap off = snapPoint(*f, {20, 18}, KesMagnetSettings_Guides, 3);
    EXPECT_TRUE(KesVector2DEqual(off.offset, {1, 0}));

    // With bit 2 only mandatory candidates move the point: the crossing (21, 21), mandatory, of higher priority.
    const Snap on = snapPoint(*f, {20, 18}, KesMagnetSettings_Guides | KesMagnetSettings_Limiting, 3);
    EXPECT_TRUE(KesVector2DEqual(on.offset, {1, 3}));
    // Far from the crossing, the constraint alone (not the nearer guide) decides.
    const Snap alone = snapPoint(*f, {20, 10}, KesMagnetSettings_Guides | KesMagnetSettings_Limiting, 3);
    EXPECT_TRUE(KesVector2DEqual(alone.offset, {-5, 5}));
    ASSERT_FALSE(on.interfaces.empty());
    const auto *ghost = dynamic_cast<const KesMagnet *>(on.interfaces[0].get());
    ASSERT_TRUE(ghost);
    EXPECT_TRUE(ghost->isGhost());
    EXPECT_EQ(ghost->status(), KesMagnetStatus_Limiting);

    // A hidden magnet is always available, whatever the settings.
    const auto hidden = horizontal(30, 63, KesMagnetStatus_Hidden, 100);
    EXPECT_TRUE(KesVector2DEqual(snapPoint(*field({hidden}), {5, 0}, 0, 0).offset, {0, 30}));
}

TEST(KesMagneticField, GuidesOnlyLeavesTheIronAndListsWhatItTouches)
{
    const auto touching = vertical(10), near = horizontal(2);
    const Snap s = snapPoint(*field({touching, near}), {10, 0}, KesMagnetSettings_Guides | KesMagnetSettings_GuidesOnly, 3);
    EXPECT_TRUE(KesVector2DEqual(s.offset, {0, 0}));
    std::vector<const KesMagnet *> magnets;
    for (const auto &i : s.interfaces)
        if (const auto *m = dynamic_cast<const KesMagnet *>(i.get())) magnets.push_back(m);
    ASSERT_EQ(magnets.size(), 1u);
    EXPECT_EQ(magnets[0], touching.get());
}

TEST(KesMagneticField, ModelSettingsInvertTheRequestBits)
{
    const auto guide = vertical(10);
    // Guides off in the model, bit 1 set: ignored; bit 1 cleared: used.
    EXPECT_TRUE(KesVector2DEqual(snapPoint(*field({guide}), {11, 0}, KesMagnetSettings_Guides, 2).offset, {0, 0}));
    EXPECT_TRUE(KesVector2DEqual(snapPoint(*field({guide}), {11, 0}, 0, 2).offset, {-1, 0}));
}

TEST(KesMagneticField, GridRoundsPointsAndRectanglesByTheirCorners)
{
    const auto grid = KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0});
    const Snap p = snapPoint(*field({}, grid), {10.4, 20.6});
    EXPECT_TRUE(KesVector2DEqual(p.offset, {-0.4, 0.4}));
    EXPECT_TRUE(p.interfaces.empty());

    // Corners at x 0.3 / 10.6 (width 10.3) and y 0.2 / 5.4: the corner with the shortest rounding offset decides.
    KesVector2D offset;
    field({}, grid)->getMagnetizedOffsetOfRect(&offset, nullptr, cg::Rect(0.3, 0.2, 10.3, 5.2), kGuidesAndGrid, 3);
    EXPECT_TRUE(KesVector2DEqual(offset, {-0.3, -0.2}));

    // No magnets and no grid.
    KesVector2D none{1, 1};
    std::vector<KesInterfacePtr> interfaces{nullptr};
    field({})->getMagnetizedOffsetOfPoint(&none, &interfaces, {3.3, 4.4}, 63, kGuidesAndGrid, 3);
    EXPECT_TRUE(KesVector2DEqual(none, {0, 0}));
    EXPECT_TRUE(interfaces.empty());
}

TEST(KesMagneticField, MeasurementLinesToTheNearestNeighbourOnEachSide)
{
    // The dragged rectangle's top edge snaps to y = 100, shared by two layers to its left at different gaps.
    const auto farLayer = std::make_shared<KesTestOrigin>("far", cg::Rect(0, 100, 20, 30));
    const auto nearLayer = std::make_shared<KesTestOrigin>("near", cg::Rect(40, 100, 30, 30));
    const auto farTop = horizontal(100, 1, KesMagnetStatus_Guide, 1, farLayer);
    const auto nearTop = horizontal(100, 1, KesMagnetStatus_Guide, 1, nearLayer);
    const auto direction = line({0, 0}, {1, 1}, KesMagnetLineKind_Direction);
    const auto f = field({farTop, nearTop, direction});
    std::vector<KesInterfacePtr> interfaces;
    KesVector2D offset;
    f->getMagnetizedOffsetOfRect(&offset, &interfaces, cg::Rect(100, 102, 50, 50), KesMagnetSettings_Guides, 3);
    EXPECT_TRUE(KesVector2DEqual(offset, {0, -2}));
    std::vector<const KesInterface_MeasurementLine *> lines;
    for (const auto &i : interfaces)
        if (const auto *l = dynamic_cast<const KesInterface_MeasurementLine *>(i.get())) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u);
    // From the iron's left edge to the near layer's right edge (gap 30), at the magnet's own minY (100).
    EXPECT_TRUE(KesLine2DEqual(lines[0]->lineValue(), {{100, 100}, {70, 100}}));
    EXPECT_TRUE(lines[0]->isMin());

    // Bit 16: none.
    f->getMagnetizedOffsetOfRect(&offset, &interfaces, cg::Rect(100, 102, 50, 50),
                                 KesMagnetSettings_Guides | KesMagnetSettings_NoMeasurementLines, 3);
    for (const auto &i : interfaces) EXPECT_FALSE(dynamic_cast<const KesInterface_MeasurementLine *>(i.get()));
}

TEST(KesMagneticField, ConvenienceOperationsMoveByTheSnappedOffset)
{
    const auto f = field({vertical(50)});
    const KesPoint3D p = f->magnetizedPoint({52, 7, 3}, 63, nullptr, KesMagnetSettings_Guides, 3);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(p.z, 3);

    // A rect (0, 0, 10, 10) dragged by (38, 5): its right edge at 48 snaps to 50.
    const KesPoint3D moved = f->magnetizedPositionWhenMovingRect(cg::Rect(0, 0, 10, 10), {0, 0, 0}, {38, 5, 0}, nullptr,
                                                                 KesMagnetSettings_Guides, 3);
    EXPECT_NEAR(moved.x, 40, 1e-9);
    const cg::Rect rect = f->magnetizedRectWhenMovingRect(cg::Rect(0, 0, 10, 10), {0, 0, 0}, {38, 5, 0}, nullptr,
                                                          KesMagnetSettings_Guides, 3);
    EXPECT_TRUE(KesCGRectEqualToRect(rect, cg::Rect(40, 5, 10, 10)));

    // A handle at (5, 5) of a layer whose position moves from (0, 0) to (43, 1): the handle lands on x 50.
    const KesPoint3D handle = f->magnetizedPositionWhenMovingPoint({5, 5}, {0, 0, 0}, {43, 1, 0}, nullptr, KesMagnetSettings_Guides, 3);
    EXPECT_NEAR(handle.x, 45, 1e-9);
    EXPECT_NEAR(handle.y, 1, 1e-9);
}

TEST(KesMagneticField, SharpeningGridFollowsTheStroke)
{
    struct Case { double width; KesStrokePlacement placement; KesVector2D offset; KesSize2D size; KesVector2D gridOffset; } cases[] = {
        {1, KesStrokePlacement_Center, {0, 0}, {1, 1}, {0.5, 0.5}},
        {3, KesStrokePlacement_Center, {0, 0}, {1, 1}, {0.5, 0.5}},
        {2, KesStrokePlacement_Center, {0, 0}, {1, 1}, {0, 0}},
        {0.5, KesStrokePlacement_Center, {0.7, 0.7}, {0.5, 0.5}, {0.25, 0.25}},
        {1, KesStrokePlacement_Inside, {0, 0}, {1, 1}, {0, 0}},
        {1, KesStrokePlacement_Outside, {0, 0}, {1, 1}, {0, 0}},
        {0, KesStrokePlacement_Inside, {0.3, 0.2}, {1, 1}, {0.3, 0.2}},
    };
    for (const auto &c : cases) {
        const auto grid = KesMagneticField::sharpeningGridForAlignmentStrokeWidth(c.width, c.placement, c.offset);
        EXPECT_TRUE(KesSize2DEqual(grid->size(), c.size)) << c.width;
        EXPECT_TRUE(KesVector2DEqual(grid->offset(), c.gridOffset)) << c.width << " " << c.placement;
    }
}

// A field finds the axis-parallel lines within reach by their coordinate:
// lines beyond the reach change nothing, and lines at the edge of the reach,
// duplicates and parallel pairs among many give what the near lines alone
// give, at every zoom.
TEST(KesMagneticField, ManyLinesSnapAsTheNearOnesAlone)
{
    const auto describe = [](const Snap &s) {
        QStringList out{QStringLiteral("%1 %2").arg(s.offset.x, 0, 'g', 17).arg(s.offset.y, 0, 'g', 17)};
        for (const KesInterfacePtr &i : s.interfaces) out << KesDescribe(i);
        return out;
    };
    for (const double zoom : {1.0, 2.0, 0.25}) {
        const double reach = 5 / zoom;
        // Near a 10 × 10 rectangle at (100, 100): lines just within and just beyond the
        // reach of each side, a duplicate, a centre line, a slanted line and a point.
        std::vector<KesMagnetPtr> near = {
            horizontal(100 - reach * 0.999999), vertical(110 + reach * 0.999999), horizontal(110 + reach), vertical(100 - reach),
            vertical(110 + reach * 0.999999), vertical(105, 8), horizontal(104.5, 4), line({0, 0}, {1, 1.0000001}, 3),
            KesMagnet_Point::magnetWithPosition({101, 99}, 1, nullptr, KesMagnetStatus_Guide),
        };
        std::vector<KesMagnetPtr> all;
        for (int i = 0; i < 400; ++i) {
            all.push_back(horizontal(-1000 + i * 2.4)); // nothing of these lies within reach
            all.push_back(vertical(300 + i * 1.3));
            if (i % 40 == 0 && static_cast<std::size_t>(i / 40) < near.size()) all.push_back(near[static_cast<std::size_t>(i / 40)]);
        }
        const auto transformer = std::make_shared<KesTestTransformer>(zoom);
        const auto withFar = KesMagneticField::magneticFieldWithMagnets(all, nullptr, transformer, nullptr);
        const auto alone = KesMagneticField::magneticFieldWithMagnets(near, nullptr, transformer, nullptr);
        for (const cg::Rect rect : {cg::Rect(100, 100, 10, 10), cg::Rect(110, 110, -10, -10), cg::Rect(99.5, 100.2, 10, 10)}) {
            Snap a, b;
            withFar->getMagnetizedOffsetOfRect(&a.offset, &a.interfaces, rect, kGuidesAndGrid, 3);
            alone->getMagnetizedOffsetOfRect(&b.offset, &b.interfaces, rect, kGuidesAndGrid, 3);
            EXPECT_EQ(describe(a), describe(b)) << zoom;
            EXPECT_GT(b.interfaces.size(), 2u);
        }
        for (const KesPoint2D point : {KesPoint2D{100, 100}, KesPoint2D{110 + reach * 0.5, 100 - reach * 0.5}, KesPoint2D{105, 104}}) {
            EXPECT_EQ(describe(snapPoint(*withFar, point)), describe(snapPoint(*alone, point))) << zoom;
        }
    }
}
