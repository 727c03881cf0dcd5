/*
 * Checks the damper's value against the closed formula of a critically damped spring, and that it
 * snaps to its end once close enough. Time comes from a manual clock, so a test advances the clock
 * and then calls update to move the value; a new damper already holds the value for the time
 * passed since its start.
 */
#include "animation/KesDamper.h"

#include "platform/runloop/KesTimeSource.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KesDamper, EqualEndsFinishAtOnce)
{
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    const auto d = KesDamper::damperWithStartTime(clock->now(), 5, 5.00005, clock);
    EXPECT_EQ(d->currentValue, 5.00005);
    EXPECT_TRUE(d->isFinished());
}

TEST(KesDamper, FollowsTheCriticallyDampedCurveAndSnaps)
{
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    const auto d = KesDamper::damperWithStartTime(clock->now(), 0, 100, clock);
    EXPECT_EQ(d->currentValue, 0);
    // The formula's rate is 5 * sqrt(8), about 14.14 per second.
    const double omega = 5 * std::sqrt(0.4 * 20);
    double snapTime = NAN;
    // Drive it at 60 Hz from the injected clock.
    for (int frame = 1; frame <= 120; ++frame) {
        clock->advance(1.0 / 60);
        d->update();
        const double dt = frame / 60.0;
        const double expected = 100 - 100 * (1 + omega * dt) * std::exp(-omega * dt);
        if (d->isFinished()) {
            if (std::isnan(snapTime)) snapTime = dt;
            EXPECT_EQ(d->currentValue, 100);
        } else {
            EXPECT_NEAR(d->currentValue, expected, 1e-5);
        }
    }
    // After 0.83 seconds the formula leaves about 0.01 of the 100 to go.
    EXPECT_NEAR(snapTime, 0.83, 0.02);

    // A start 0.1 seconds back gives omega * dt = sqrt(2), hence the closed form below, without
    // any update.
    const auto tenth = KesDamper::damperWithStartTime(clock->now() - 0.1, 0, 100, clock);
    EXPECT_NEAR(tenth->currentValue, 100 * (1 - (1 + std::sqrt(2.0)) * std::exp(-std::sqrt(2.0))), 1e-5);
    EXPECT_NEAR(tenth->currentValue, 41.3, 0.05);
}

TEST(KesDamper, CoarseToleranceSnapsEarlyAndOldDampersAreDone)
{
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    // With 80 in place of the 20 in the omega above, the formula leaves about 0.060 after 0.16
    // seconds and 0.037 after 0.18, on either side of the 0.05 passed here.
    const auto zoom = KesDamper::damperWithStartTime(clock->now(), 1, 2, 0.05, 80, clock);
    clock->advance(0.16);
    zoom->update();
    EXPECT_FALSE(zoom->isFinished());
    clock->advance(0.02);
    zoom->update();
    EXPECT_TRUE(zoom->isFinished());
    EXPECT_EQ(zoom->currentValue, 2);

    const auto old = KesDamper::damperWithStartTime(clock->now() - 1000, -3, 7, clock);
    EXPECT_EQ(old->currentValue, 7);
}
