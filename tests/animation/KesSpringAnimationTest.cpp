#include "animation/KesSpringAnimation.h"

#include "platform/layers/CALayer.h"
#include "platform/runloop/KesRunLoop.h"
#include "KesLogCapture.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KesSpringAnimation, CarriesTheSpringAndKeepsItsOwnDuration)
{
    const KesSpring designed = KesSpringMakeTimed(0.5, 0.25);
    const ca::Animation animation = KesSpringAnimationWithSpring(designed);
    EXPECT_TRUE(animation.isSpring());
    EXPECT_EQ(animation.duration, 0.5);
    EXPECT_EQ(animation.timingFunction, ca::MediaTimingFunction::linear());
    const KesSpring read = KesSpringAnimationGetSpring(animation);
    EXPECT_EQ(read.physical.damping, designed.physical.damping);
    EXPECT_EQ(read.physical.stiffness, designed.physical.stiffness);
    EXPECT_EQ(read.physical.mass, designed.physical.mass);
    // The physical spring settles on its own time, 2 m ln(1000) / c.
    EXPECT_NEAR(read.duration, 2 * read.physical.mass * std::log(1000.0) / read.physical.damping, 1e-12);

    ca::Animation eased = animation;
    eased.timingFunction = ca::MediaTimingFunction::easeOut();
    EXPECT_KES_ASSERTION(KesSpringAnimationGetSpring(eased), "What?! Non-linear spring?!");
}

TEST(KesSpringAnimation, ValuesOvershootNearThePeriodAndEndAtTheTarget)
{
    const KesSpring designed = KesSpringMakeTimed(0.5, 0.25);
    ca::Animation animation = KesSpringAnimationWithSpring(designed);
    animation.fromValue = 0;
    animation.toValue = 100;
    animation.beginTime = 10;
    EXPECT_EQ(animation.valueAtTime(10), 0);
    const double period = KesSpringAnimationGetSpring(animation).damped.period;
    EXPECT_GT(animation.valueAtTime(10 + period), 100);
    EXPECT_EQ(animation.valueAtTime(10.5), 100);
    EXPECT_EQ(animation.valueAtTime(11), 100);
    // Before the begin the solver takes the start (and says so).
    KesLogCapture log;
    EXPECT_EQ(animation.valueAtTime(9), 0);
}

TEST(KesSpringAnimation, LayersShowTheSpringOnTheirClock)
{
    const auto clock = std::make_shared<KesManualTimeSource>(50);
    KesRunLoop::main().setClock(clock);
    auto layer = ca::Layer::make();
    ca::TransactionRun(false, [] {});
    ca::Animation spring = KesSpringAnimationWithSpring(KesSpringMakeTimed(0.5, 0.25));
    ca::AddAnimationForKeyPathToValue(*layer, &spring, QStringLiteral("transform.rotation"), 1.0);
    const ca::Animation *running = layer->animationForKey(QStringLiteral("transform.rotation"));
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(running->isSpring());
    EXPECT_EQ(running->fromValue, ca::AnimationValue(0.0));
    clock->advance(0.25);
    EXPECT_GT(layer->presentationValueForKeyPath(QStringLiteral("transform.rotation")).number(), 1);
    clock->advance(0.25);
    EXPECT_NEAR(layer->presentationValueForKeyPath(QStringLiteral("transform.rotation")).number(), 1, 1e-12);
    KesRunLoop::main().setClock(nullptr);
}
