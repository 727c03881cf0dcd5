/*
 * Checks how a spring travels inside a layer animation and how that animation is then evaluated.
 * The tests design a unit spring, wrap it, set start, target and begin time, and compare values
 * and velocities with the spring read back from the animation. The unit spring runs from 0 to 1 on
 * its own time, so the animation shifts by its begin time and scales by target minus start. One
 * test lets a layer run the spring on a hand-driven clock, and the last one turns a curve into a
 * timing function of the unit square.
 */
#include "animation/CASpringAnimation+Kestor.h"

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
    // The animation holds the designed duration exactly, while the duration read back further down
    // is derived from the damping and is compared with a tolerance.
    EXPECT_EQ(animation.duration, 0.5);
    EXPECT_EQ(animation.timingFunction, ca::MediaTimingFunction::linear());
    const KesSpring read = KesSpringAnimationGetSpring(animation);
    EXPECT_EQ(read.physical.damping, designed.physical.damping);
    EXPECT_EQ(read.physical.stiffness, designed.physical.stiffness);
    EXPECT_EQ(read.physical.mass, designed.physical.mass);
    // The physical spring settles on its own time, 2 m ln(1000) / c.
    EXPECT_NEAR(read.duration, 2 * read.physical.mass * std::log(1000.0) / read.physical.damping, 1e-12);

    // The easing is set on a copy, so the assertion comes from the timing function alone. The
    // spring already shapes the motion, and an easing on top would bend its time.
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
    // One damped period is half a swing, here 0.25 s, where the spring stands at its first peak: 1
    // + 0.001^(0.25 / 0.5) = 1.0316, so about 103.2.
    EXPECT_GT(animation.valueAtTime(10 + period), 100);
    // The bare spring is still a tolerance of 0.001 short at its duration, which would give 99.9.
    // The exact 100 shows that the animation answers its target from the end on.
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
    // No start is set here. The check on fromValue below shows that the running animation begins
    // at 0, the rotation of a new layer.
    ca::AddAnimationForKeyPathToValue(*layer, &spring, QStringLiteral("transform.rotation"), 1.0);
    const ca::Animation *running = layer->animationForKey(QStringLiteral("transform.rotation"));
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(running->isSpring());
    EXPECT_EQ(running->fromValue, ca::AnimationValue(0.0));
    // A quarter second is one damped period, so the layer shows the first peak, about 1.03, rather
    // than a halfway value.
    clock->advance(0.25);
    EXPECT_GT(layer->presentationValueForKeyPath(QStringLiteral("transform.rotation")).number(), 1);
    clock->advance(0.25);
    EXPECT_NEAR(layer->presentationValueForKeyPath(QStringLiteral("transform.rotation")).number(), 1, 1e-12);
    // The main run loop is shared, so the manual clock has to come off again. Otherwise later
    // tests would read a time that stands still.
    KesRunLoop::main().setClock(nullptr);
}

TEST(KesSpringAnimation, VelocityAndExtremesFollowTheSolver)
{
    const KesSpring designed = KesSpringMakeTimed(0.5, 0.25);
    ca::Animation rise = KesSpringAnimationWithSpring(designed);
    rise.fromValue = 0;
    rise.toValue = 100;
    rise.beginTime = 2;
    const KesSpring spring = KesSpringAnimationGetSpring(rise);
    EXPECT_EQ(rise.className(), QStringLiteral("CASpringAnimation"));
    EXPECT_EQ(rise.velocityAtTime(2), 0);
    EXPECT_EQ(rise.initialVelocityAtBegin(), 0);
    EXPECT_EQ(rise.velocityAtTime(1.5), 0);
    EXPECT_EQ(rise.finalVelocity(), 0);
    EXPECT_EQ(rise.velocityAtTime(9), 0);
    // The unit spring's velocity is scaled by the span of 100. The offsets stay inside the 0.5 s
    // duration, because the velocity is 0 after it.
    for (double t : {0.05, 0.1, 0.3}) EXPECT_DOUBLE_EQ(rise.velocityAtTime(2 + t), 100 * KesSpringGetVelocity(spring, t, 0));
    // The value leaves F flat: a numeric slope near the begin is small against the average speed.
    EXPECT_LT(rise.valueAtTime(2.001), 1);
    EXPECT_GT(rise.maximumValue(), 100);
    // Released without velocity, the spring is highest at its first peak, one damped period after
    // the begin.
    EXPECT_DOUBLE_EQ(rise.maximumValue(), 100 * KesSpringGetValue(spring, spring.damped.period, 0));
    EXPECT_EQ(rise.minimumValue(), 0);

    // The same motion upside down: it falls to about 100 - 103.2 = -3.2, and its highest value is
    // the start.
    ca::Animation fall = rise;
    fall.fromValue = 100;
    fall.toValue = 0;
    EXPECT_LT(fall.minimumValue(), 0);
    EXPECT_EQ(fall.maximumValue(), 100);

    // With an initial velocity in the value's units it moves off at once.
    ca::Animation thrown = rise;
    thrown.initialVelocity = 400;
    // The span is 100, so the spring gets 400 / 100 = 4 per second, and scaling back gives 400.
    EXPECT_NEAR(thrown.velocityAtTime(2), 400, 1e-9);

    // F = T: the relative velocity is not finite; the solver replaces it and says so.
    ca::Animation still = rise;
    still.toValue = 0;
    {
        KesLogCapture log;
        // The span is zero, so a finite spring value leaves the result at 0.
        EXPECT_EQ(still.valueAtTime(2.1), 0);
        EXPECT_EQ(still.velocityAtTime(2.1), 0);
        EXPECT_TRUE(log.contains("WARNING"));
    }

    ca::Animation eased = rise;
    eased.timingFunction = ca::MediaTimingFunction::easeIn();
    EXPECT_KES_ASSERTION(eased.valueAtTime(2.1), "(self.isLinear) What?! Non-linear spring?!");
    EXPECT_KES_ASSERTION(eased.maximumValue(), "What?! Non-linear spring?!");
}

TEST(KesTimingFunctionWithCurve, NormalisesIntoTheUnitSquareInSinglePrecision)
{
    // The ends (10, 5) and (20, 9) become (0, 0) and (1, 1). The inner points give x = (12 - 10) /
    // 10 = 0.2 and (14 - 10) / 10 = 0.4, and y = 0 / 4 = 0 and 4 / 4 = 1.
    const KesCurve curve{KesPoint2DMake(10, 5), KesPoint2DMake(12, 5), KesPoint2DMake(14, 9), KesPoint2DMake(20, 9)};
    const ca::MediaTimingFunction function = KesTimingFunctionWithCurve(curve);
    EXPECT_EQ(function.controlPointAtIndex(1), cg::Point(double(0.2f), 0));
    EXPECT_EQ(function.controlPointAtIndex(2), cg::Point(double(0.4f), 1));
    // Values that single precision cannot hold are rounded to it.
    const ca::MediaTimingFunction third =
        KesTimingFunctionWithCurve({KesPoint2DMake(0, 0), KesPoint2DMake(1.0 / 3, 0.1), KesPoint2DMake(0.7, 1), KesPoint2DMake(1, 1)});
    EXPECT_EQ(third.controlPointAtIndex(1).x, double(float(1.0 / 3)));
    // A third differs between single and double precision, so this fails if the rounding is
    // dropped.
    EXPECT_NE(third.controlPointAtIndex(1).x, 1.0 / 3);
}
