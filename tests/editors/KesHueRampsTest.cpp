// The triangle and ring colour ramps as controls: the triangle's corners
// (also turned with the hue), its knob taking presses outside it, presses
// outside both reaching the widget behind, the ring's hues round its centre
// and its snap, its hole and outside passed on, and the extra report of a
// drag that ends off its starting value only.
#include "editors/KesCircularColorRampView.h"
#include "editors/KesTriangleColorRampView.h"

#include "../controls/KesControlsEventScript.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kesShiftDown = 0x20000;

// The values and tracking of a ramp at each of its actions.
template <class Ramp> class KesRampTarget final : public KesActionTarget {
public:
    explicit KesRampTarget(Ramp *ramp) : m_ramp(ramp) {}
    void performAction(const QString &, KesPlatformControl *) override { tracking.push_back(m_ramp->isTracking()); }
    std::vector<bool> tracking;

private:
    Ramp *m_ramp;
};

// A widget behind the ramps that counts the presses reaching it.
class KesPressesBehind final : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

class KesHueRampsTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        window.resize(240, 240);
        behind = new KesPressesBehind(&window);
        behind->setGeometry(0, 0, 240, 240);
        ring = new KesCircularColorRampView(&window);
        ring->setGeometry(20, 20, 200, 200);
        triangle = new KesTriangleColorRampView({200, 200}, &window);
        triangle->move(20, 20);
        ringTarget = std::make_shared<KesRampTarget<KesCircularColorRampView>>(ring);
        triangleTarget = std::make_shared<KesRampTarget<KesTriangleColorRampView>>(triangle);
        ring->setAction(QStringLiteral("hueDidChange:"));
        ring->setTarget(ringTarget);
        triangle->setAction(QStringLiteral("colorDidChange:"));
        triangle->setTarget(triangleTarget);
        window.show();
    }
    template <class Ramp> void click(Ramp &ramp, cg::Point point, std::uint64_t flags = 0, std::vector<cg::Point> drags = {})
    {
        input->setModifierFlags(flags);
        for (cg::Point drag : drags) dragTo(ramp, drag);
        releaseAt(ramp, drags.empty() ? point : drags.back());
        ramp.mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, ramp, point, flags));
        input->setModifierFlags(0);
    }
    // A press as the window system delivers it, at a point of the widget.
    void pressFromWindowSystem(QWidget &widget, QPoint point) { QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, point); }

    QWidget window;
    KesPressesBehind *behind = nullptr;
    KesCircularColorRampView *ring = nullptr;
    KesTriangleColorRampView *triangle = nullptr;
    std::shared_ptr<KesRampTarget<KesCircularColorRampView>> ringTarget;
    std::shared_ptr<KesRampTarget<KesTriangleColorRampView>> triangleTarget;
};

} // namespace

TEST_F(KesHueRampsTest, TheTrianglesCornersAreTheHueWhiteAndBlackAlsoWhenTurned)
{
    const KesTriangle t = triangle->triangle();
    EXPECT_DOUBLE_EQ(triangle->triangleRadius(), 72);
    struct Case {
        const char *name;
        double hue;
        KesPoint2D corner;
        double saturation, brightness;
    };
    const std::vector<Case> cases = {
        {"vertex a", 0, t.a, 1, 1},
        {"vertex b", 0, t.b, 0, 1},
        {"vertex c", 0, t.c, 1, 0},
        {"vertex b turned by a quarter", 0.25, t.b, 0, 1},
        {"vertex c turned by 0.6", 0.6, t.c, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        triangle->setHue(c.hue);
        triangle->setSaturation(0.5);
        triangle->setBrightness(0.5);
        click(*triangle, triangle->turnedPoint({c.corner.x, c.corner.y}));
        EXPECT_NEAR(triangle->saturation(), c.saturation, 1e-9);
        EXPECT_NEAR(triangle->brightness(), c.brightness, 1e-9);
        EXPECT_FALSE(triangle->isTracking());
        EXPECT_FALSE(triangle->isHighlighted());
    }
    // Turned by a quarter, the hue corner points right, where the ring's knob for 0.25 is.
    triangle->setHue(0.25);
    const cg::Point corner = triangle->turnedPoint({t.a.x, t.a.y});
    EXPECT_NEAR(corner.x, 100 + 72, 1e-9);
    EXPECT_NEAR(corner.y, 100, 1e-9);
    EXPECT_NEAR(ring->knobRectForHue(0.25).midX(), 100 + 89, 1e-9);
    EXPECT_NEAR(ring->knobRectForHue(0.25).midY(), 100, 1e-9);
}

TEST_F(KesHueRampsTest, TheTrianglesKnobTakesPressesOutsideItAndOtherPressesGoBehind)
{
    triangle->setHue(0);
    triangle->setSaturation(1);
    triangle->setBrightness(1);
    const KesTriangle t = triangle->triangle();
    // Just above vertex a: outside the triangle, on the knob.
    const cg::Point onKnob(t.a.x, t.a.y + 8);
    EXPECT_FALSE(KesTriangleContainsPoint(t, {onKnob.x, onKnob.y}));
    EXPECT_EQ(triangle->hitTest({onKnob.x + 20, onKnob.y + 20}), triangle);
    EXPECT_EQ(triangle->hitTest({20 + 2, 20 + 2}), nullptr);
    EXPECT_EQ(triangle->hitTest({20 + 100, 20 + 100}), triangle);

    // From the window system: a press on the knob starts a drag, one in a corner goes behind.
    releaseAt(*triangle, onKnob);
    pressFromWindowSystem(*triangle, triangle->qtPointFromPoint(onKnob).toPoint());
    EXPECT_EQ(triangleTarget->tracking, (std::vector<bool>{true, true}));
    EXPECT_EQ(behind->presses, 0);
    pressFromWindowSystem(*triangle, QPoint(3, 3));
    EXPECT_EQ(triangleTarget->tracking.size(), 2u);
    EXPECT_EQ(behind->presses, 1);
}

TEST_F(KesHueRampsTest, TheRingsHueRunsClockwiseFromTheTopAndSnaps)
{
    struct Case {
        const char *name;
        cg::Point point;
        std::uint64_t flags;
        double hue;
    };
    const double r = 89, a = 100 * M_PI / 180;
    const std::vector<Case> cases = {
        {"straight above the centre", {100, 11}, 0, 1.0},
        {"straight right", {189, 100}, 0, 0.25},
        {"Shift at 100 degrees from the top", {100 + r * std::sin(a), 100 - r * std::cos(a)}, kesShiftDown, 0.25},
        {"straight below", {100, 189}, 0, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ring->setHue(0.9);
        click(*ring, c.point, c.flags);
        EXPECT_NEAR(ring->hue(), c.hue, 1e-9);
        EXPECT_NEAR(ring->doubleValue(), c.hue, 1e-9);
    }
    EXPECT_NEAR(ring->knobRectForHue(0).midY(), 100 - 89, 1e-9);
    EXPECT_DOUBLE_EQ(ring->knobRectForHue(0).width(), 23);
}

TEST_F(KesHueRampsTest, TheRingsHoleAndOutsideAreNotTaken)
{
    triangle->hide();
    EXPECT_EQ(ring->hitTest({20 + 100, 20 + 100}), nullptr);
    EXPECT_EQ(ring->hitTest({20 + 2, 20 + 2}), nullptr);
    EXPECT_EQ(ring->hitTest({20 + 100, 20 + 10}), ring);
    pressFromWindowSystem(*ring, QPoint(100, 100));
    pressFromWindowSystem(*ring, QPoint(2, 2));
    EXPECT_EQ(behind->presses, 2);
    EXPECT_TRUE(ringTarget->tracking.empty());
}

TEST_F(KesHueRampsTest, ADragEndingOnItsStartingValueSendsNoExtraReport)
{
    // Pressed and released on the current value: the press and the release only.
    ring->setHue(0.25);
    click(*ring, {189, 100});
    EXPECT_EQ(ringTarget->tracking, (std::vector<bool>{true, true}));
    ringTarget->tracking.clear();
    click(*ring, {189, 100}, 0, {{100, 189}});
    EXPECT_EQ(ringTarget->tracking, (std::vector<bool>{true, true, true, false}));
    EXPECT_NEAR(ring->hue(), 0.5, 1e-9);

    const KesTriangle t = triangle->triangle();
    triangle->setHue(0);
    triangle->setSaturation(1);
    triangle->setBrightness(1);
    click(*triangle, {t.a.x, t.a.y});
    EXPECT_EQ(triangleTarget->tracking, (std::vector<bool>{true, true}));
    triangleTarget->tracking.clear();
    click(*triangle, {t.a.x, t.a.y}, 0, {{t.b.x, t.b.y}});
    EXPECT_EQ(triangleTarget->tracking, (std::vector<bool>{true, true, true, false}));
    EXPECT_NEAR(triangle->saturation(), 0, 1e-9);
}
