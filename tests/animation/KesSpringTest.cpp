/*
 * Checks the spring solver against numbers and formulas worked out independently of it. Springs
 * are made from a duration and damped period, from damping, stiffness and mass, or from a duration
 * and damping ratio, and each way fills the same record that the value, velocity, envelope and
 * crossing functions read. The values run from 0 towards 1. A log capture stands in front of the
 * calls, because the solver replaces bad input and reports it in the log, so both the presence and
 * the absence of lines are checked.
 */
#include "animation/KesSpring.h"

#include "platform/core/KesLog.h"
#include "KesLogCapture.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <cmath>

namespace {

// The closed-form position of a spring released at 0 with velocity u, from
// its damping ratio and natural angular frequency alone.
double closedFormValue(double zeta, double omega0, double t, double u)
{
    // The decay that both branches share; it is 1 at the release and shrinks the distance to the
    // target.
    const double e = std::exp(-zeta * omega0 * t);
    // The critical case needs its own form, as the damped frequency below would be 0 and divide by
    // zero. At t = 0 it gives 1 - 1 = 0 with slope omega0 + (u - omega0) = u.
    if (zeta >= 1) return 1 + e * (-1 + (u - omega0) * t);
    const double omegaD = omega0 * std::sqrt(1 - zeta * zeta);
    // The sine term carries the release velocity and the cosine term the distance. At t = 0 the
    // value is 1 - 1 = 0 and the slope is zeta * omega0 + (u - zeta * omega0) = u.
    return 1 + e * ((u - zeta * omega0) / omegaD * std::sin(omegaD * t) - std::cos(omegaD * t));
}

} // namespace

TEST(KesSpring, TimedSpringHasTheExpectedPhysics)
{
    KesLogCapture log;
    const KesSpring s = KesSpringMakeTimed(1, 0.25);
    // The decay must reach the tolerance 0.001 after 1 s, so the damping is 2 ln(1000) / 1 =
    // 13.8155.
    EXPECT_NEAR(s.physical.damping, 13.815510557964274, 1e-12);
    // Stiffness is the damped angular frequency squared plus half the damping squared: (4 pi)^2 +
    // 6.9078^2 = 157.914 + 47.717 = 205.631.
    EXPECT_NEAR(s.physical.stiffness, 205.63075, 1e-4);
    EXPECT_EQ(s.physical.mass, 1);
    EXPECT_NEAR(s.physical.criticalDamping, 28.67966, 1e-4);
    EXPECT_NEAR(s.physical.dampingRatio, 0.481718, 1e-6);
    EXPECT_NEAR(s.natural.period, 0.219082, 1e-6);
    EXPECT_DOUBLE_EQ(s.damped.period, 0.25);
    EXPECT_DOUBLE_EQ(s.damped.frequency, 4);
    // Pi and not 2 pi: a period in this record is half a swing, from one extreme to the next. The
    // count of oscillations, 1 / 0.25 = 4, counts such halves.
    EXPECT_DOUBLE_EQ(s.damped.angularFrequency, M_PI / 0.25);
    EXPECT_DOUBLE_EQ(s.damped.oscillations, 4);
    EXPECT_NEAR(s.relative.overshoot, std::pow(0.001, 0.25), 1e-9);
    EXPECT_NEAR(s.relative.remainder, 0.001, 1e-6);

    EXPECT_NEAR(KesSpringGetValue(s, 0, 0), 0, 1e-12);
    EXPECT_NEAR(KesSpringGetValue(s, 0.25, 0), 1.177828, 1e-6);
    // The first pass through the target comes before the peak at 0.25, and it is the rising one.
    const double crossing = KesSpringTimeAtFinalValue(s, 0);
    EXPECT_NEAR(crossing, 0.164997, 1e-6);
    EXPECT_NEAR(KesSpringGetValue(s, crossing, 0), 1, 1e-12);
    // Four half swings end at a low point, so the value lies below the target by the full envelope
    // of 0.001.
    EXPECT_NEAR(KesSpringGetValue(s, 1, 0), 0.999, 1e-9);
    EXPECT_NEAR(KesSpringGetEnvelopeValue(s, 1), 0.001, 1e-12);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();
}

// Under-, critically and over-damped springs follow the closed form (an
// over-damped spring moves as a critically damped one with its natural frequency).
TEST(KesSpring, ValuesAndVelocitiesFollowTheClosedForm)
{
    KesLogCapture log;
    // The ratio and frequency here feed the closed form and are not always the spring's own: the
    // over-damped case has ratio 30 / 20 = 1.5 but is compared as ratio 1.
    struct Case { const char *name; KesSpring spring; double zeta; double omega0; };
    const Case cases[] = {
        {"under", KesSpringMakePhysical(10, 100, 1), 0.5, 10},
        {"critical", KesSpringMakeRational(1, 1), 1, 13.815510557964274 / 2},
        {"over", KesSpringMakePhysical(30, 100, 1), 1, 10},
    };
    for (const Case &c : cases) {
        for (double u : {0.0, 3.0}) {
            for (double t : {0.0, 0.05, 0.1, 0.3, 0.7}) {
                EXPECT_NEAR(KesSpringGetValue(c.spring, t, u), closedFormValue(c.zeta, c.omega0, t, u), 1e-9) << c.name << " t " << t;
                // Central difference of the closed form.
                const double h = 1e-6;
                // The lower sample is held at 0, so at t = 0 this becomes a one-sided difference.
                // The divisor is therefore the real distance between the samples and not a fixed 2
                // h.
                const double slope = (closedFormValue(c.zeta, c.omega0, t + h, u) - closedFormValue(c.zeta, c.omega0, std::fmax(0.0, t - h), u))
                                     / (t + h - std::fmax(0.0, t - h));
                // From its duration on the solver answers velocity 0, while the closed form still
                // creeps, so the slopes are comparable only before it.
                if (t < c.spring.duration) {
                    EXPECT_NEAR(KesSpringGetVelocity(c.spring, t, u), slope, 1e-4) << c.name << " t " << t;
                }
            }
            EXPECT_NEAR(KesSpringGetVelocity(c.spring, 0, u), u, 1e-12) << c.name;
            EXPECT_EQ(KesSpringGetVelocity(c.spring, c.spring.duration, u), 0) << c.name;
        }
    }
}

TEST(KesSpring, PhysicalAndRationalSprings)
{
    KesLogCapture log;
    const KesSpring s = KesSpringMakePhysical(10, 100, 1);
    EXPECT_NEAR(s.duration, 2 * std::log(1000.0) / 10, 1e-12);
    EXPECT_DOUBLE_EQ(s.physical.criticalDamping, 20);
    EXPECT_DOUBLE_EQ(s.physical.dampingRatio, 0.5);
    EXPECT_DOUBLE_EQ(s.natural.angularFrequency, 10);
    // 10 * sqrt(1 - 0.5^2) = 8.660, and the period below is pi / 8.660 = 0.3628.
    EXPECT_NEAR(s.damped.angularFrequency, 8.660254, 1e-6);
    EXPECT_NEAR(s.damped.period, 0.362760, 1e-6);
    EXPECT_TRUE(log.lines.isEmpty());

    const KesSpring over = KesSpringMakePhysical(30, 100, 1);
    EXPECT_DOUBLE_EQ(over.physical.dampingRatio, 1.5); // kept unreduced in the record
    // Without a swing there is no period, and a spring released at rest approaches the target
    // without passing it; both answers are infinity, not an error.
    EXPECT_TRUE(std::isinf(over.damped.period));
    EXPECT_TRUE(std::isinf(KesSpringTimeAtFinalValue(over, 0)));

    // The envelope is down to 0.001 at the requested duration, whatever the damping ratio.
    for (double ratio : {1.0, 0.5}) EXPECT_NEAR(KesSpringGetEnvelopeValue(KesSpringMakeRational(1, ratio), 1), 0.001, 1e-12);
}

TEST(KesSpring, InputsAreCleanedAndLogged)
{
    KesLogCapture log;
    const KesSpring s = KesSpringMakeTimed(1, 2);
    EXPECT_DOUBLE_EQ(s.damped.period, 1);
    ASSERT_EQ(log.lines.size(), 1);
    // The logged name is that of the variant taking a tolerance, which shows that the two-argument
    // maker hands its input on to it.
    EXPECT_EQ(log.lines[0], QString::fromUtf8("KesSpring KesSpringMakeTimedTolerance(KesTime, KesTime, KesDouble) WARNING: "
                                              "Value ‘dampedPeriod’ must be notMoreThan(duration): 2 → 1"));

    log.lines.clear();
    const KesSpring timed = KesSpringMakeTimed(1, 0.25);
    // Both NaN and -1 count as time 0. The reference calls use a valid time and log nothing, so
    // two lines are expected, the one for NaN first.
    EXPECT_DOUBLE_EQ(KesSpringGetValue(timed, NAN, 0), KesSpringGetValue(timed, 0, 0));
    EXPECT_DOUBLE_EQ(KesSpringGetValue(timed, -1, 0), KesSpringGetValue(timed, 0, 0));
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_TRUE(log.lines[0].contains(QString::fromUtf8("Value ‘t’ must be nonNegative: nan → 0"))) << log.lines[0].toStdString();

    log.lines.clear();
    // An infinite time is valid for the envelope: the decay has simply reached 0, and nothing is
    // logged.
    EXPECT_EQ(KesSpringGetEnvelopeValue(timed, INFINITY), 0);
    EXPECT_TRUE(log.lines.isEmpty());

    // An infinite velocity is replaced by the limit 10000 and reported.
    EXPECT_DOUBLE_EQ(KesSpringGetValue(timed, 0.1, INFINITY), KesSpringGetValue(timed, 0.1, 10000));
    ASSERT_FALSE(log.lines.isEmpty());
    EXPECT_TRUE(log.lines[0].contains(QString::fromUtf8("‘initialVelocity’ must be real"))) << log.lines[0].toStdString();
}

TEST(KesSpring, RetolerancedSpringAndCrossings)
{
    KesLogCapture log;
    const KesSpring s = KesSpringMakeTimed(1, 0.25);
    // Crossings follow each other by one period of 0.25. From 0.165 the first at or after the
    // duration of 1 is 0.165 + 4 * 0.25 = 1.165.
    const double t = KesSpringTimeOfFirstCrossingAfterDuration(s);
    EXPECT_GE(t, 1);
    EXPECT_NEAR(KesSpringGetValue(s, t, 0), 1, 1e-9);
    const KesSpring r = KesSpringMakeRetoleranced(s);
    // The new tolerance is the geometric mean of the envelope at that crossing and the old
    // tolerance: sqrt(0.00032 * 0.001), about 0.00057.
    EXPECT_NEAR(r.relative.tolerance, std::sqrt(KesSpringGetEnvelopeValue(s, t) * 0.001), 1e-15);
    EXPECT_DOUBLE_EQ(r.damped.period, 0.25);
    // The envelopes lie evenly around the target, here 1.001 and 0.999.
    EXPECT_DOUBLE_EQ(KesSpringGetUpperEnvelope(s, 1) + KesSpringGetLowerEnvelope(s, 1), 2);
    // A spring so weak that it never ends answers no crossing instead of counting forever.
    EXPECT_TRUE(std::isinf(KesSpringTimeOfFirstCrossingAfterDuration(KesSpringMakePhysical(1e-320, 100, 1))));
}
