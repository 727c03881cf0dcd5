// View animations on the manual clock: frames, alpha and a view's own
// doubles, group settings and completion, and a view's own animation.
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesViewAnimation.h"

#include "KesTestWidgetApplication.h"

#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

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
