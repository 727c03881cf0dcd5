#include "KesGeometryTestDoubles.h"
#include "geometry/KesInterface_MeasurementLine.h"
#include "geometry/KesMagneticField.h"
#include "values/KesStrokeGeometry.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <random>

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
    const auto farLayer = std::make_shared<KesTestMagnetOrigin>("far", cg::Rect(0, 100, 20, 30));
    const auto nearLayer = std::make_shared<KesTestMagnetOrigin>("near", cg::Rect(40, 100, 30, 30));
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

TEST(KesMagneticField, AxisLinesMoveAPointAcrossThemOnlyWhateverPointsMadeThem)
{
    // Through (10, 3.3) and (10, 7.1): projecting through the two points put
    // the snapped point 5.7e-14 above where it was.
    const auto f = field({line({10, 3.3}, {10, 7.1}, 2), line({-4, 0.3}, {9.7, 0.3}, 1)});
    const Snap beside = snapPoint(*f, {12.5, 502.7}, KesMagnetSettings_Guides);
    EXPECT_EQ(beside.offset.x, -2.5);
    EXPECT_EQ(beside.offset.y, 0.0);
    // Their crossing is exactly (10, 0.3).
    const Snap corner = snapPoint(*f, {11, 1.5}, KesMagnetSettings_Guides);
    EXPECT_EQ(corner.offset.x, -1.0);
    EXPECT_EQ(corner.offset.y, 0.3 - 1.5);
}

namespace {

// The snapping step exactly as written out step by step, over every magnet of
// the field, with no index and no merging: what the field must answer.
Snap literalSnap(const KesMagneticField &f, const KesIronPtr &iron, KesMagnetSettings settings, KesSnapSettings snap)
{
    const KesInteractionSpaceTransformer *t = f.transformer().get();
    const KesMagnetSettings e = KesMagneticField::effectiveSettingsForSettings(settings, snap);
    std::vector<KesMagnetPtr> ghosts, attracting;
    bool mandatory = false;
    for (const KesMagnetPtr &m : f.magnets()) {
        if (!KesMagneticField::isMagnetAvailableWithSettings(*m, e) || !m->attractsIron(*iron, t)) continue;
        if (m->isMandatory()) {
            ghosts.push_back(m->ghost());
            mandatory = true;
        }
        attracting.push_back(m);
    }
    std::vector<KesMagnetPtr> candidates = attracting;
    for (std::size_t i = 0; i < attracting.size(); ++i)
        for (std::size_t j = i + 1; j < attracting.size(); ++j)
            for (const KesMagnet_PointPtr &p : attracting[i]->intersection(attracting[j]))
                if (p->attractsIronGivenParentsAttract(*iron, t)) candidates.push_back(p);
    double top = 0;
    for (const KesMagnetPtr &c : candidates)
        if ((!mandatory || c->isMandatory()) && c->priority() > top) top = c->priority();
    KesVector2D best = {0, 0};
    double bestLength = INFINITY;
    for (const KesMagnetPtr &c : candidates) {
        if ((mandatory && !c->isMandatory()) || !KesEqual(c->priority(), top)) continue;
        const KesVector2D o = c->attractionOffsetOfIron(*iron, t);
        if (KesVector2DLength(o) < bestLength) {
            best = o;
            bestLength = KesVector2DLength(o);
        }
    }
    const bool guidesOnly = (e & KesMagnetSettings_GuidesOnly) != 0;
    const KesIronPtr moved = guidesOnly ? iron : iron->ironByApplyingOffset(best);
    std::vector<KesMagnetPtr> attracted = ghosts;
    for (const KesMagnetPtr &c : candidates)
        if (c->attractsIron(*moved, t) && KesVector2DEqual(c->attractionOffsetOfIron(*moved, t), {0, 0})) attracted.push_back(c);
    KesVector2D grid = {0, 0};
    if ((e & KesMagnetSettings_Grid) && f.grid()) grid = f.grid()->attractionOffsetOfIron(*moved, t);
    const KesIronPtr final = guidesOnly ? moved : moved->ironByApplyingOffset(grid);
    Snap s;
    s.offset = guidesOnly ? KesVector2D{0, 0} : KesVector2DAdd(grid, best);
    s.interfaces.assign(attracted.begin(), attracted.end());
    for (KesInterfacePtr &l : f.additionalInterfacesForIron(*final, attracted, e)) s.interfaces.push_back(std::move(l));
    return s;
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// What tells two magnets apart for a snapping step: everything but the origin
// (and the points an axis line was made of) for lines, the object for the rest.
QString stepKey(const KesMagnetPtr &m)
{
    const auto *l = m->asLine();
    if (!l) return QString::number(reinterpret_cast<quintptr>(m.get()));
    const KesLine2D line = l->stepLine();
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(bits(line.a.x)).arg(bits(line.a.y)).arg(bits(line.b.x)).arg(bits(line.b.y))
        .arg(l->kind()).arg(l->isInfinite()).arg(bits(l->priority())).arg(l->status()).arg(l->isGhost());
}

// An intersection of the step (not a magnet of the field).
const KesMagnet_Point *crossingOf(const KesInterfacePtr &i, const KesMagneticField &f)
{
    const auto *p = dynamic_cast<const KesMagnet_Point *>(i.get());
    if (!p || p->isGhost() || p->parentMagnets().size() != 2) return nullptr;
    for (const KesMagnetPtr &m : f.magnets())
        if (m.get() == p) return nullptr;
    return p;
}

// The literal answer less the intersections that repeat an earlier one of the
// same two parents (equal but for their origins, in the same order): the same
// point drawn again, which the field lists once.
std::vector<KesInterfacePtr> withoutRepeatedCrossings(const std::vector<KesInterfacePtr> &interfaces, const KesMagneticField &f)
{
    std::vector<KesInterfacePtr> kept;
    QSet<QString> seen;
    for (const KesInterfacePtr &i : interfaces) {
        if (const KesMagnet_Point *p = crossingOf(i, f)) {
            const QString key = stepKey(p->parentMagnets()[0]) + QLatin1Char('|') + stepKey(p->parentMagnets()[1]);
            if (seen.contains(key)) continue;
            seen.insert(key);
        }
        kept.push_back(i);
    }
    return kept;
}

void expectSameInterface(const KesInterfacePtr &got, const KesInterfacePtr &want, const KesMagneticField &f)
{
    if (got == want) return;
    if (const auto *w = dynamic_cast<const KesInterface_MeasurementLine *>(want.get())) {
        const auto *g = dynamic_cast<const KesInterface_MeasurementLine *>(got.get());
        ASSERT_TRUE(g) << KesDescribe(got).toStdString();
        EXPECT_TRUE(bits(g->lineValue().a.x) == bits(w->lineValue().a.x) && bits(g->lineValue().a.y) == bits(w->lineValue().a.y)
                    && bits(g->lineValue().b.x) == bits(w->lineValue().b.x) && bits(g->lineValue().b.y) == bits(w->lineValue().b.y)
                    && g->isMin() == w->isMin())
            << KesDescribe(got).toStdString() << " vs " << KesDescribe(want).toStdString();
        return;
    }
    const auto *w = dynamic_cast<const KesMagnet *>(want.get());
    const auto *g = dynamic_cast<const KesMagnet *>(got.get());
    ASSERT_TRUE(w && g) << KesDescribe(got).toStdString() << " vs " << KesDescribe(want).toStdString();
    if (const KesMagnet_Point *wp = crossingOf(want, f)) {
        const KesMagnet_Point *gp = crossingOf(got, f);
        ASSERT_TRUE(gp) << KesDescribe(got).toStdString();
        EXPECT_TRUE(bits(gp->position().x) == bits(wp->position().x) && bits(gp->position().y) == bits(wp->position().y)
                    && gp->parentMagnets()[0] == wp->parentMagnets()[0] && gp->parentMagnets()[1] == wp->parentMagnets()[1]
                    && bits(gp->priority()) == bits(wp->priority()) && gp->status() == wp->status())
            << KesDescribe(got).toStdString() << " vs " << KesDescribe(want).toStdString();
        return;
    }
    // A ghost: a new copy of the same magnet.
    EXPECT_TRUE(w->isGhost() && g->isGhost() && g->origin() == w->origin() && KesDescribe(got) == KesDescribe(want))
        << KesDescribe(got).toStdString() << " vs " << KesDescribe(want).toStdString();
}

// The field's answer against the literal step's, bit for bit; answers the
// number of repeated crossings the field lists once.
std::size_t expectAnswerOfTheLiteralStep(const KesMagneticField &f, const KesIronPtr &iron, KesMagnetSettings settings, KesSnapSettings snap)
{
    Snap got;
    f.getMagnetizedOffset(&got.offset, &got.interfaces, iron, settings, snap);
    const Snap literal = literalSnap(f, iron, settings, snap);
    EXPECT_EQ(bits(got.offset.x), bits(literal.offset.x));
    EXPECT_EQ(bits(got.offset.y), bits(literal.offset.y));
    const std::vector<KesInterfacePtr> want = withoutRepeatedCrossings(literal.interfaces, f);
    EXPECT_EQ(got.interfaces.size(), want.size());
    if (got.interfaces.size() != want.size()) return 0;
    for (std::size_t i = 0; i < want.size(); ++i) expectSameInterface(got.interfaces[i], want[i], f);
    return literal.interfaces.size() - want.size();
}

} // namespace

TEST(KesMagneticField, AnswersAsTheLiteralStepOnRandomFieldsFullOfEqualLines)
{
    std::mt19937 random(20261215);
    const auto pick = [&](std::initializer_list<double> values) { return *(values.begin() + random() % values.size()); };
    const auto coordinate = [&] { return random() % 8 == 0 ? pick({0, 10, 20, 50}) + (random() % 1000) * 1e-4 : pick({0, 10, 20, 25, 30, 50, -0.0}); };
    std::size_t merged = 0;
    for (int run = 0; run < 150; ++run) {
        std::vector<KesMagnetOriginPtr> origins = {nullptr};
        for (int i = 0; i < 6; ++i)
            origins.push_back(std::make_shared<KesTestMagnetOrigin>(QString::number(i), cg::Rect(coordinate() - 15, coordinate() - 15, pick({5, 8, 12}), pick({4, 9}))));
        // A few distinct lines and points, each repeated with other origins
        // (an axis line through other points), shuffled into one field.
        std::vector<std::function<KesMagnetPtr(KesMagnetOriginPtr)>> kinds;
        for (int i = 0; i < 7; ++i) {
            const double c = coordinate(), d = coordinate();
            const KesMagnetLineKind kind = static_cast<KesMagnetLineKind>(pick({1, 2, 4, 8, 16, 32, 3}));
            const KesMagnetStatus status = random() % 9 == 0 ? KesMagnetStatus_Limiting : (random() % 12 == 0 ? KesMagnetStatus_Hidden : KesMagnetStatus_Guide);
            const double priority = pick({1, 1, 1, 2, -1});
            const int shape = static_cast<int>(random() % 6);
            const bool infinite = random() % 2 == 0;
            kinds.push_back([=, &random](KesMagnetOriginPtr origin) -> KesMagnetPtr {
                const double from = static_cast<double>(random() % 2000) * 0.37 - 300, to = from + static_cast<double>(random() % 97) * 0.83 + 1;
                switch (shape) {
                case 0: case 1: return KesMagnet_Line::magnetWithLine({{c, from}, {c, to}}, kind, true, priority, origin, status);
                case 2: case 3: return KesMagnet_Line::magnetWithLine({{to, c}, {from, c}}, kind, true, priority, origin, status);
                case 4: return KesMagnet_Line::magnetWithLine({{c, d}, {d + 7, c - 3}}, kind, infinite, priority, origin, status);
                default: return KesMagnet_Point::magnetWithPosition({c, d}, priority, origin, status);
                }
            });
        }
        std::vector<KesMagnetPtr> magnets;
        for (int i = 0; i < 40; ++i) magnets.push_back(kinds[random() % kinds.size()](origins[random() % origins.size()]));
        const double zoom = pick({1, 2, 0.5});
        const auto grid = random() % 2 ? KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0}) : nullptr;
        const auto f = KesMagneticField::magneticFieldWithMagnets(magnets, grid, std::make_shared<KesTestTransformer>(zoom), nullptr);
        for (int step = 0; step < 12; ++step) {
            const KesMagnetSettings settings = static_cast<KesMagnetSettings>(pick({5, 1, 3, 7, 9, 17, 0, 4}));
            const KesSnapSettings snap = static_cast<KesSnapSettings>(pick({3, 3, 1, 0}));
            const double x = coordinate() + (random() % 200) * 0.05 - 5, y = coordinate() + (random() % 200) * 0.05 - 5;
            const KesIronPtr iron = random() % 2 ? KesIronPtr(KesIron_Point::ironPointWithPosition({x, y}, pick({63, 1, 2, 3, 12})))
                                                 : KesIronPtr(KesIron_Rect::ironRectWithRect(cg::Rect(x, y, pick({10, -6, 0.5}), pick({5, 20}))));
            SCOPED_TRACE(testing::Message() << "run " << run << " step " << step << " " << KesDescribe(iron).toStdString());
            merged += expectAnswerOfTheLiteralStep(*f, iron, settings, snap);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
    // The fields were full enough that repeated crossings were met.
    EXPECT_GT(merged, 0u);
}

// Layers at whole-number places crowded in one area, as a canvas full of
// scattered layers gives them: hundreds of crossings attract at once, and a
// rectangle at half-pixel places lies at equal distances from several of
// them, so the walk's order breaks the ties. Every reach is taken: one whose
// square leaves the range of doubles, and an unbounded one.
TEST(KesMagneticField, AnswersAsTheLiteralStepAmongCrowdedLayersAtEveryReach)
{
    struct Case {
        int layers;
        double area, zoom;
    };
    const Case cases[] = {{60, 120, 1}, {60, 120, 0.2}, {40, 60, 2}, {20, 400, 1e-120}, {8, 100, 1e-320}};
    std::mt19937 random(51);
    for (const Case &c : cases) {
        std::vector<KesMagnetPtr> magnets;
        for (int i = 0; i < c.layers; ++i) {
            const double x = static_cast<double>(random() % static_cast<unsigned>(c.area)), y = static_cast<double>(random() % static_cast<unsigned>(c.area));
            const double w = static_cast<double>(2 + random() % 20) * 2, h = static_cast<double>(2 + random() % 20) * 2;
            const auto origin = std::make_shared<KesTestMagnetOrigin>(QString::number(i), cg::Rect(x, y, w, h));
            const KesMagnetStatus status = random() % 25 == 0 ? KesMagnetStatus_Limiting : KesMagnetStatus_Guide;
            const double priority = random() % 10 == 0 ? 2 : 1;
            magnets.push_back(KesMagnet_Line::magnetWithLine({{x, y}, {x, y + h}}, 2, true, priority, origin, status));
            magnets.push_back(KesMagnet_Line::magnetWithLine({{x + w, y}, {x + w, y + h}}, 2, true, priority, origin, status));
            magnets.push_back(KesMagnet_Line::magnetWithLine({{x, y}, {x + w, y}}, 1, true, priority, origin, status));
            magnets.push_back(KesMagnet_Line::magnetWithLine({{x, y + h}, {x + w, y + h}}, 1, true, priority, origin, status));
            magnets.push_back(KesMagnet_Line::magnetWithLine({{x + w / 2, y}, {x + w / 2, y + h}}, 8, true, priority, origin, status));
            magnets.push_back(KesMagnet_Line::magnetWithLine({{x, y + h / 2}, {x + w, y + h / 2}}, 4, true, priority, origin, status));
            if (i % 7 == 0) magnets.push_back(KesMagnet_Line::magnetWithLine({{x, y}, {x + w, y + h}}, 16, false, 1, origin, KesMagnetStatus_Guide));
            if (i % 11 == 0) magnets.push_back(KesMagnet_Point::magnetWithPosition({x + w, y}, 1, origin, KesMagnetStatus_Guide));
        }
        const auto f = KesMagneticField::magneticFieldWithMagnets(magnets, KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0}),
                                                                  std::make_shared<KesTestTransformer>(c.zoom), nullptr);
        for (int step = 0; step < 40; ++step) {
            const double x = static_cast<double>(random() % static_cast<unsigned>(c.area)) + (random() % 2 ? 0.5 : 0.25);
            const double y = static_cast<double>(random() % static_cast<unsigned>(c.area)) + (random() % 2 ? 0.5 : 0.75);
            const KesIronPtr iron = step % 4 == 3 ? KesIronPtr(KesIron_Point::ironPointWithPosition({x, y}, 63))
                                                  : KesIronPtr(KesIron_Rect::ironRectWithRect(cg::Rect(x, y, 11, 7)));
            const KesMagnetSettings settings = step % 5 == 4 ? KesMagnetSettings_Guides | KesMagnetSettings_Limiting : kGuidesAndGrid;
            SCOPED_TRACE(testing::Message() << c.layers << " layers at zoom " << c.zoom << ", step " << step << " " << KesDescribe(iron).toStdString());
            expectAnswerOfTheLiteralStep(*f, iron, settings, 3);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// Layers of every size at real-valued places, as dense as 10,000 layers on a
// 3,880 × 2,075 canvas (and whole-number ones, whose half-pixel irons lie at
// equal distances from several crossings): only the crossings nearest the
// iron are walked, which must answer as every pair does, at the zooms that
// bring many or few lines into reach.
TEST(KesMagneticField, AnswersAsTheLiteralStepAmongScatteredLayersOfRealCoordinates)
{
    struct Case {
        int layers;
        double width, height, zoom;
        bool whole;
    };
    const Case cases[] = {{100, 388, 207.5, 1, false}, {100, 388, 207.5, 0.25, false}, {300, 388, 207.5, 4, false}, {150, 300, 160, 1, true}};
    std::mt19937 random(110);
    for (const Case &c : cases) {
        std::uniform_real_distribution<double> x(0, c.width), y(0, c.height), size(20, 120);
        const auto value = [&](std::uniform_real_distribution<double> &d) { return c.whole ? std::round(d(random)) : d(random); };
        std::vector<KesMagnetPtr> magnets;
        for (int i = 0; i < c.layers; ++i) {
            const cg::Rect r(value(x), value(y), value(size), value(size));
            KesTestAddFrameGuideLines(magnets, r, std::make_shared<KesTestMagnetOrigin>(QString::number(i), r));
        }
        const auto f = KesMagneticField::magneticFieldWithMagnets(magnets, KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0}),
                                                                  std::make_shared<KesTestTransformer>(c.zoom), nullptr);
        for (int step = 0; step < 30; ++step) {
            const double px = c.whole ? std::round(x(random)) + 0.5 : x(random), py = c.whole ? std::round(y(random)) + 0.5 : y(random);
            const KesIronPtr iron = step % 5 == 4 ? KesIronPtr(KesIron_Point::ironPointWithPosition({px, py}, 63))
                                                  : KesIronPtr(KesIron_Rect::ironRectWithRect(cg::Rect(px, py, 50, 30)));
            SCOPED_TRACE(testing::Message() << c.layers << " layers at zoom " << c.zoom << ", step " << step << " " << KesDescribe(iron).toStdString());
            expectAnswerOfTheLiteralStep(*f, iron, step % 3 == 2 ? KesMagnetSettings_Guides : kGuidesAndGrid, 3);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// A crossing exactly a point's reach from the iron (7.0710678118654755, the
// length of (5, 5) and of (1, 7), whose squares round below the reach's)
// attracts nothing; a hair nearer it attracts and wins on priority.
TEST(KesMagneticField, CrossingsAtExactlyAPointsReachDoNotAttract)
{
    struct Case {
        double x, y;
        bool attracts;
    };
    const Case cases[] = {{5, 5, false}, {1, 7, false}, {7, 1, false}, {5, 4.999999999, true}, {-1, -7, false}};
    for (const Case &c : cases) {
        // Mandatory lines reach without bound, so both attract the point and their crossing is tested alone.
        const auto f = field({vertical(c.x, 2, KesMagnetStatus_Limiting), horizontal(c.y, 1, KesMagnetStatus_Hidden)});
        const KesIronPtr iron = KesIron_Point::ironPointWithPosition({0, 0}, 63);
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        expectAnswerOfTheLiteralStep(*f, iron, KesMagnetSettings_Guides | KesMagnetSettings_Limiting, 3);
        Snap s;
        f->getMagnetizedOffset(&s.offset, &s.interfaces, iron, KesMagnetSettings_Guides | KesMagnetSettings_Limiting, 3);
        if (c.attracts) EXPECT_TRUE(s.offset.x == c.x && s.offset.y == c.y);
        else EXPECT_TRUE((s.offset.x == c.x && s.offset.y == 0) || (s.offset.x == 0 && s.offset.y == c.y)) << s.offset.x << " " << s.offset.y;
    }
}
