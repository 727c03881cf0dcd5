/*
 * Checks which handles and magnets a path navigator gives out. For handles, the fixture installs a
 * factory that records each request as text, so a test compares lists such as "point 0.0",
 * "segment 0.1 from 5" and thereby also the order in which the navigator asked. The magnet tests
 * need no factory: they pass a rectangle or just a context to the navigator and read the order,
 * kind, status and origin of what comes back. Magnet lists are read by index, so their order
 * matters as much as their content.
 */
#include "KesPathNavigatorFixtures.h"

#include "geometry/KesNavigatorMagnetOrigins.h"
#include "navigators/KesBezierGizmoFactory.h"

#include <gtest/gtest.h>

using namespace kes_path_navigators;

namespace {

const std::uint64_t C = KesPathPointSelection_Center;

// A handle the recording factory made: what was asked, as text.
class RecordedGizmo final : public KesObject {
public:
    explicit RecordedGizmo(QString text) : text(std::move(text)) {}
    QString text;
    QString className() const override { return QStringLiteral("RecordedGizmo"); }
};

// Builds no real handles: the overrides ignore the navigator and turn their other arguments into
// text, contour index before point index. A wrong index or type from the navigator then shows up
// as a differing string.
class RecordingFactory final : public KesBezierGizmoFactory {
public:
    KesObjectPtr controlPointGizmo(const KesPathNavigatorPtr &, std::size_t c, std::size_t p, KesPathPointType type) const override
    {
        // The numeric value of the type picks the word, so this order has to follow the enum: 0
        // gives "point", 1 "entering" and 2 "exiting".
        static const char *const names[] = {"point", "entering", "exiting"};
        return made(QStringLiteral("%1 %2.%3").arg(QString::fromUtf8(names[type])).arg(c).arg(p));
    }
    KesObjectPtr segmentGizmo(const KesPathNavigatorPtr &, const KesCurve &curve, std::size_t c, std::size_t p) const override
    {
        // The start's x shows which curve came with the indices: the segment that leaves (5, 0) as
        // the second of contour 0 reads "segment 0.1 from 5".
        return made(QStringLiteral("segment %1.%2 from %3").arg(c).arg(p).arg(curve.startPoint.x));
    }
    KesObjectPtr startExtendingGizmo(const KesPathNavigatorPtr &, std::size_t c, std::size_t p) const override
    {
        return made(QStringLiteral("start %1.%2").arg(c).arg(p));
    }
    KesObjectPtr finishExtendingGizmo(const KesPathNavigatorPtr &, std::size_t c, std::size_t p) const override
    {
        return made(QStringLiteral("finish %1.%2").arg(c).arg(p));
    }

private:
    static KesObjectPtr made(const QString &text) { return std::make_shared<const RecordedGizmo>(text); }
};

class PathGizmos : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each TEST_F, so this override exists before the
    // test body starts and lives as long as that one test.
    const KesInstalled<KesBezierGizmoFactory>::Override installed{std::make_shared<RecordingFactory>()};

    // Keeps the order of the handles. It reads the text of a RecordedGizmo, so the handles must
    // come from the recording factory.
    static QStringList texts(const std::vector<KesObjectPtr> &gizmos)
    {
        QStringList out;
        for (const KesObjectPtr &g : gizmos) out << kes_cast<RecordedGizmo>(g)->text;
        return out;
    }
};

// Null for a magnet of another class, which is why callers assert on it before reading the line.
// The result is a borrowed pointer and must not outlive the magnet.
const KesMagnet_Line *line(const KesMagnetPtr &magnet) { return dynamic_cast<const KesMagnet_Line *>(magnet.get()); }

} // namespace

TEST_F(PathGizmos, OnlyEditedPathsAndSimpleLinesShowHandles)
{
    // The middle point has tangents, so this is not a simple line and shows nothing until the path
    // is edited.
    const KesPathContourPtr curve = contour({pt(0, 0), hp(5, 0, {-1, 0}, {1, 0}), pt(9, 0)});
    EXPECT_TRUE(freeNavigator({curve})->bezierGizmos().empty());
    EXPECT_EQ(texts(freeNavigator({contour({pt(0, 0), pt(9, 0)})})->bezierGizmos()), QStringList({"point 0.0", "point 0.1"}));
    // Points of both contours come before the segments. The open contour of three points has two
    // segments; the closed one of two points also has two, the second leading back from x 30.
    EXPECT_EQ(texts(freeNavigator({curve, contour({pt(20, 0), pt(30, 0)}, true)}, true)->bezierGizmos()),
              QStringList({"point 0.0", "point 0.1", "point 0.2", "point 1.0", "point 1.1", "segment 0.0 from 0", "segment 0.1 from 5",
                           "segment 1.0 from 20", "segment 1.1 from 30"}));
}

TEST_F(PathGizmos, TangentsOnlyForASingleSelectedPointAndNeverOutward)
{
    // All three points have both tangents, so only the selection and the open or closed shape
    // decide which tangent handles appear.
    const auto handled = [](std::uint64_t a, std::uint64_t b, std::uint64_t c, bool closed) {
        return contour({hp(0, 0, {-1, 0}, {1, 0}, a), hp(5, 0, {-1, 0}, {1, 0}, b), hp(9, 0, {-1, 0}, {1, 0}, c)}, closed);
    };
    struct Case {
        const char *what;
        KesPathContourPtr contour;
        QStringList gizmos;
    };
    // No curve enters the first point of an open contour, so only its exiting tangent is listed;
    // the last point has only the entering one. When closed, the first point gets both, exiting
    // first.
    const Case cases[] = {
        {"the first point of an open contour", handled(C, 0, 0, false), {"start 0.0", "point 0.0", "exiting 0.0", "point 0.1", "point 0.2"}},
        {"the last point of an open contour", handled(0, 0, C, false), {"start 0.2", "point 0.0", "point 0.1", "point 0.2", "entering 0.2"}},
        {"the first point of a closed contour", handled(C, 0, 0, true), {"point 0.0", "exiting 0.0", "entering 0.0", "point 0.1", "point 0.2"}},
        {"two selected points", handled(C, C, 0, false), {"point 0.0", "point 0.1", "point 0.2"}},
    };
    for (const Case &c : cases) {
        const KesPathNavigatorPtr navigator = freeNavigator({c.contour}, true);
        EXPECT_EQ(texts(navigator->controlPointGizmos()), c.gizmos) << c.what;
        EXPECT_EQ(navigator->segmentGizmos().size(), c.contour->isClosed() ? 3u : 2u) << c.what;
    }
    // A zero tangent gets no handle.
    EXPECT_EQ(texts(freeNavigator({contour({pt(0, 0), pt(5, 0, C), pt(9, 0)})}, true)->controlPointGizmos()),
              QStringList({"point 0.0", "point 0.1", "point 0.2"}));
}

TEST_F(PathGizmos, TheExtensionHandleStartsOrFinishes)
{
    const KesPathContourPtr open = contour({pt(0, 0), pt(5, 0), pt(9, 0, C)});
    const KesPathNavigatorPtr starting = freeNavigator({open}, true);
    EXPECT_EQ(kes_cast<RecordedGizmo>(starting->extensionGizmo())->text, QStringLiteral("start 0.2"));
    EXPECT_EQ(kes_cast<RecordedGizmo>(starting->startExtendingGizmo())->text, QStringLiteral("start 0.2"));
    const KesPathNavigatorPtr finishing = freeNavigator({open}, true, true);
    EXPECT_EQ(kes_cast<RecordedGizmo>(finishing->extensionGizmo())->text, QStringLiteral("finish 0.2"));
    EXPECT_FALSE(finishing->startExtendingGizmo());
    // The extension handle heads the list, ahead of the points.
    EXPECT_EQ(texts(finishing->controlPointGizmos()).front(), QStringLiteral("finish 0.2"));
    EXPECT_FALSE(freeNavigator({contour({pt(0, 0), pt(5, 0, C), pt(9, 0)})}, true)->extensionGizmo());
}

TEST(PathMagnets, EachVisiblePointGivesTwoAxesAndAPoint)
{
    // The layer sits at (100, 20) in the scene: magnets are in scene space.
    const KesModelPtr m = nestedModel(pathOf({contour({pt(0, 0), pt(10, 0, C), pt(500, 0)})}), 100, 20);
    const KesPathNavigatorPtr navigator = pathNavigatorTo(m);
    KesTestSceneContext context;
    // With the layer's offset the points lie at x 100, 110 and 600. The last is outside this
    // rectangle, so two points with three magnets each make six.
    const cg::Rect visible(0, 0, 300, 300);
    const std::vector<KesMagnetPtr> all = navigator->magnetsForVisibleRect(visible, false, false, true, nullptr, &context);
    ASSERT_EQ(all.size(), 6u);
    const KesMagnetLineKind horizontalCenterLine = 4;
    // The magnets of point i sit at 3i, 3i + 1 and 3i + 2: horizontal axis, vertical axis, point.
    // For i = 1 these are 3, 4 and 5, all at (110, 20).
    for (std::size_t i = 0; i < 2; ++i) {
        const KesPoint2D p{100.0 + 10 * double(i), 20};
        ASSERT_TRUE(line(all[3 * i]) && line(all[3 * i + 1]));
        EXPECT_EQ(line(all[3 * i])->kind(), horizontalCenterLine);
        EXPECT_EQ(line(all[3 * i + 1])->kind(), horizontalCenterLine);
        EXPECT_TRUE(line(all[3 * i])->isInfinite());
        EXPECT_TRUE(kesNear(line(all[3 * i])->line().a, p) && kesNear(line(all[3 * i])->line().b, {p.x + 1, p.y}));
        EXPECT_TRUE(kesNear(line(all[3 * i + 1])->line().b, {p.x, p.y + 1}));
        const auto *point = dynamic_cast<const KesMagnet_Point *>(all[3 * i + 2].get());
        ASSERT_TRUE(point);
        EXPECT_TRUE(kesNear(point->position(), p));
        EXPECT_TRUE(point->parentMagnets().empty());
        for (std::size_t k = 0; k < 3; ++k) {
            const KesMagnetPtr &magnet = all[3 * i + k];
            EXPECT_EQ(magnet->priority(), 1.0);
            EXPECT_EQ(magnet->status(), KesMagnetStatus_Guide);
            const auto origin = std::dynamic_pointer_cast<const KesPathPointMagnetOrigin>(magnet->origin());
            ASSERT_TRUE(origin);
            EXPECT_EQ(origin->pointIndex(), long(i));
            EXPECT_EQ(origin->contourIndex(), 0);
            EXPECT_TRUE(kesNear(origin->position(), p));
            EXPECT_EQ(origin->parent(), navigator);
        }
    }
    // Selected points can be left out.
    EXPECT_EQ(navigator->magnetsForVisibleRect(visible, true, false, false, nullptr, &context).size(), 3u);
}

TEST(PathMagnets, AStraightLineWithOneSelectedEndAddsItsDirection)
{
    KesTestSceneContext context;
    const cg::Rect visible(-100, -100, 300, 300);
    const KesPathNavigatorPtr navigator = freeNavigator({contour({pt(0, 0, C), pt(30, 40)})});
    const std::vector<KesMagnetPtr> magnets = navigator->magnetsForVisibleRect(visible, false, false, false, nullptr, &context);
    // The selected end gives nothing; the other its three; then the direction.
    ASSERT_EQ(magnets.size(), 4u);
    ASSERT_TRUE(line(magnets[3]));
    // Another kind than the axes have, and no origin, tell the direction apart from the magnets of
    // a point.
    EXPECT_EQ(line(magnets[3])->kind(), KesMagnetLineKind(32));
    EXPECT_FALSE(magnets[3]->origin());
    EXPECT_TRUE(kesNear(line(magnets[3])->line().b, {30, 40}));
    EXPECT_EQ(navigator->magnetsForVisibleRect(visible, false, false, true, nullptr, &context).size(), 3u);
    // Two equal ends have no direction.
    EXPECT_EQ(freeNavigator({contour({pt(5, 5, C), pt(5, 5)})})->magnetsForVisibleRect(visible, false, false, false, nullptr, &context).size(), 3u);
}

TEST(PathMagnets, AMovedTangentSnapsToItsPointItsAxesAndItsDirection)
{
    KesTestSceneContext context;
    // Selection 2 is the entering handle, so the direction checked below is (-3, 4) and not the
    // exiting (6, 0).
    const KesPathNavigatorPtr navigator = freeNavigator({contour({hp(0, 0, {-3, 4}, {6, 0}, 2), pt(5, 5)})});
    const std::vector<KesMagnetPtr> magnets = navigator->magnetsForMovingSelectedHandleInContext(&context);
    ASSERT_EQ(magnets.size(), 4u);
    EXPECT_TRUE(dynamic_cast<const KesMagnet_Point *>(magnets[0].get()));
    EXPECT_EQ(magnets[0]->status(), KesMagnetStatus_Guide);
    // The point only guides, while the two axes and the direction limit the movement.
    for (std::size_t i = 1; i < 4; ++i) {
        ASSERT_TRUE(line(magnets[i]));
        EXPECT_EQ(magnets[i]->status(), KesMagnetStatus_Limiting);
        EXPECT_FALSE(magnets[i]->origin());
    }
    EXPECT_TRUE(kesNear(line(magnets[3])->line().b, {-3, 4}));
    // A zero tangent has no direction of its own.
    EXPECT_EQ(freeNavigator({contour({pt(0, 0, 4), pt(5, 5)})})->magnetsForMovingSelectedHandleInContext(&context).size(), 3u);
}
