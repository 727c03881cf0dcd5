// View animations on the manual clock: frames, alpha and a view's own
// doubles, group settings and completion, a view's own animation, and the
// repaints of a fading layer tree.
#include "platform/layers/CAAnimation.h"
#include "platform/layers/CALayer.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesLayerAnimationRepaint.h"
#include "platform/ui/KesViewAnimation.h"

#include "KesTestWidgetApplication.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <functional>

namespace {

class DialView final : public QWidget, public KesAnimatableView {
public:
    double animatableValue(const QString &key) const override { return key == QStringLiteral("level") ? level : 0; }
    void setAnimatableValue(const QString &key, double value) override
    {
        if (key == QStringLiteral("level")) level = value;
    }
    std::optional<ca::Animation> animationForKey(const QString &key) const override
    {
        if (key != QStringLiteral("level") || !ownAnimation) return std::nullopt;
        ca::Animation animation = ca::Animation::animationWithTiming(ca::MediaTimingFunction::linear());
        animation.duration = 2;
        animation.beginTime = KesRunLoop::main().now() + 1;
        return animation;
    }
    double level = 0;
    bool ownAnimation = false;
};

class KesViewAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesTestWidgetApplication();
        KesRunLoop::main().setClock(clock);
    }
    void TearDown() override { KesRunLoop::main().reset(); }
    void advance(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runOnce();
    }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(10);
};

TEST_F(KesViewAnimationTest, AGroupsDurationAndCurveShapeTheMoveAndItsCompletionRunsAtTheEnd)
{
    QWidget view;
    view.setGeometry(0, 0, 100, 100);
    int completions = 0;
    KesAnimationContext::runAnimationGroup(
        [&](KesAnimationContext &context) {
            context.duration = 1;
            context.timingFunction = ca::MediaTimingFunction::linear();
            KesViewAnimator::setFrame(&view, cg::Rect(100, 0, 200, 100));
            KesViewAnimator::setAlphaValue(&view, 0);
        },
        [&] { ++completions; });
    EXPECT_EQ(completions, 0);
    advance(0.5);
    EXPECT_EQ(view.geometry(), QRect(50, 0, 150, 100));
    EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(&view), 0.5);
    advance(0.6);
    EXPECT_EQ(view.geometry(), QRect(100, 0, 200, 100));
    EXPECT_EQ(KesViewAnimator::alphaValue(&view), 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(KesViewAnimator::runningAnimationCount(), 0u);

    // A group that starts nothing completes at once.
    KesAnimationContext::runAnimationGroup([](KesAnimationContext &) {}, [&] { ++completions; });
    EXPECT_EQ(completions, 2);
}

TEST_F(KesViewAnimationTest, AViewsOwnAnimationWinsAndANewOneTakesOverFromTheValueShown)
{
    DialView dial;
    dial.ownAnimation = true;
    KesViewAnimator::setAnimatableValue(&dial, QStringLiteral("level"), 10);
    advance(0.5); // before its own begin time
    EXPECT_EQ(dial.level, 0);
    advance(1.5); // halfway through its 2 s
    EXPECT_DOUBLE_EQ(dial.level, 5);
    dial.ownAnimation = false;
    // The default group outside any group: 0.25 s from the value shown.
    KesViewAnimator::setAnimatableValue(&dial, QStringLiteral("level"), 1);
    EXPECT_EQ(KesViewAnimator::runningAnimationCount(), 1u);
    EXPECT_EQ(KesViewAnimator::runningAnimation(&dial, QStringLiteral("level"))->duration, 0.25);
    advance(0.3);
    EXPECT_EQ(dial.level, 1);
}

TEST_F(KesViewAnimationTest, AnAnimationEndsWithItsView)
{
    auto *view = new QWidget();
    KesViewAnimator::setFrame(view, cg::Rect(0, 0, 10, 10));
    delete view;
    advance(0.1);
    EXPECT_EQ(KesViewAnimator::runningAnimationCount(), 0u);
}

} // namespace

// A widget painting a layer tree: while a fade shows, each paint asks for
// the next a frame later on the run loop's clock, and on no other.
class FadingView final : public QWidget {
public:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        repaint.afterPaint(*this, *root);
    }
    ca::LayerRef root = ca::Layer::make();
    KesLayerAnimationRepaint repaint;
    int paints = 0;
};

TEST_F(KesViewAnimationTest, AFadesRepaintsFollowTheLayersClock)
{
    auto view = std::make_unique<FadingView>();
    view->resize(40, 40);
    view->root->setBackgroundColor(ca::ColorMakeSRGB(1, 0, 0));
    ca::AddAnimationForKeyPath(*view->root, QStringLiteral("opacity"), 0, 1, 0.1, ca::MediaTimingFunction::linear());
    view->show();
    const auto paintsAfter = [&](const std::function<void()> &step) {
        const int before = view->paints;
        step();
        QCoreApplication::processEvents();
        return view->paints - before;
    };
    EXPECT_EQ(paintsAfter([] {}), 1) << "the first paint";
    EXPECT_TRUE(view->repaint.isPending());
    // Wall-clock time passing does not move the fade, nor paint it again.
    EXPECT_EQ(paintsAfter([] { QTest::qWait(50); }), 0);
    // Each frame of the layers' clock paints once while the fade runs.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(paintsAfter([&] { advance(KesLayerAnimationRepaint::kFrameInterval); }), 1) << frame;
    // Once it ended, the paint asks for no other.
    EXPECT_EQ(paintsAfter([&] { advance(0.2); }), 1) << "the frame due when it ended";
    EXPECT_FALSE(view->repaint.isPending());
    EXPECT_EQ(paintsAfter([&] { advance(1); }), 0);
    // A frame pending when the view goes fires into nothing.
    ca::AddAnimationForKeyPath(*view->root, QStringLiteral("opacity"), 0, 1, 0.1, ca::MediaTimingFunction::linear());
    view->update();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->repaint.isPending());
    view.reset();
    advance(KesLayerAnimationRepaint::kFrameInterval);
}
