/*
 * Checks the timing functions themselves: values and velocities over a segment, inverses,
 * velocity-adapting variants, equality, and the paths and text plots drawn from them. The value
 * and velocity calls take a time, the segment's duration, and the velocities at its start and end,
 * which the simple eases ignore and the adaptive and spring functions use. Named curves are shared
 * objects, so many checks compare pointers, while custom, spring and adaptive functions carry
 * parameters and are compared by content. Expected values come from the cubic formula or from hand
 * calculation.
 */
#include "animation/KesTimingFunctionDebugger.h"
#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesTimingFunction_Spring.h"

#include "platform/core/KesLog.h"
#include "KesLogCapture.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <cmath>
#include <random>

namespace {

// The point of a cubic from (0, 0) to (1, 1) at parameter s.
double cubic(double a, double b, double s) { return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s; }

// The control points are written out here and not asked from the function, so the test does not
// compare a curve with itself.
struct NamedCurve {
    const char *name;
    KesTimingFunctionPtr function;
    double p1x, p1y, p2x, p2y;
};

std::vector<NamedCurve> namedCurves()
{
    return {
        {"Linear", KesTimingFunction_Linear::timingFunction(), 0, 0, 1, 1},
        {"Ease In", KesTimingFunction_EaseIn::timingFunction(), 0.42, 0, 1, 1},
        {"Ease Out", KesTimingFunction_EaseOut::timingFunction(), 0, 0, 0.58, 1},
        {"Ease In-Out", KesTimingFunction_EaseInEaseOut::timingFunction(), 0.42, 0, 0.58, 1},
        {"Natural", KesTimingFunction_Natural::timingFunction(), 0.25, 0.1, 0.25, 1},
    };
}

} // namespace

// Each named ease runs through its own control points: sampled at the curve
// parameter s, the function answers y(s) at the time x(s).
TEST(KesTimingFunction, NamedCurvesFollowTheirControlPoints)
{
    for (const NamedCurve &c : namedCurves()) {
        EXPECT_EQ(c.function->name(), QString(c.name));
        // The ends are left out, as they are checked on their own below.
        for (double s = 0.05; s < 1; s += 0.05) {
            const double x = cubic(c.p1x, c.p2x, s), y = cubic(c.p1y, c.p2y, s);
            // For Ease In at s = 0.5, x is 0.1575 + 0.375 + 0.125 = 0.6575 and y is 0.375 + 0.125
            // = 0.5, so the function must answer 0.5 at 1.315 s of 2 s.
            EXPECT_NEAR(c.function->valueAtTime(2 * x, 2, 0, 0), y, 1e-9) << c.name << " s " << s;
        }
        // A segment without length has already ended, so the answer is the end value and there is
        // no division by the duration.
        EXPECT_EQ(c.function->valueAtTime(0, 0, 0, 0), 1) << c.name;
        // Outside the segment the value holds at its nearer end.
        EXPECT_EQ(c.function->valueAtTime(-1, 2, 0, 0), 0) << c.name;
        EXPECT_EQ(c.function->valueAtTime(3, 2, 0, 0), 1) << c.name;
        // The curve has no parameters, so a duplicate is the shared object itself.
        EXPECT_EQ(c.function->duplicate().get(), c.function.get()) << c.name;
        EXPECT_TRUE(c.function->isEqual(c.function->copy().get()));
    }
    const auto linear = KesTimingFunction_Linear::timingFunction();
    EXPECT_NEAR(linear->valueAtTime(0.3, 1, 0, 0), 0.3, 1e-12);
    const KesCurve easeIn = KesTimingFunction_EaseIn::timingFunction()->curve();
    EXPECT_TRUE(KesCurveEqual(easeIn, KesCurveMake({0, 0}, {0.42, 0}, {1, 1}, {1, 1})));
    // Where the plain Newton solve of the platform curve settles, both solves agree.
    for (double x : {0.1, 0.5, 0.9})
        EXPECT_NEAR(KesTimingFunction_EaseIn::timingFunction()->valueAtTime(x, 1, 0, 0), KesCurveValueAtX(easeIn, x), 1e-9);
}

TEST(KesTimingFunction, EndVelocitiesOfTheEases)
{
    const auto easeIn = KesTimingFunction_EaseIn::timingFunction();
    const auto easeOut = KesTimingFunction_EaseOut::timingFunction();
    // The second control point lies on the end (1, 1), so the slope there is taken from the first
    // one: (1 - 0) / (1 - 0.42) = 1 / 0.58.
    EXPECT_NEAR(easeIn->velocityAtTime(1, 1, 0, 0), 1 / 0.58, 1e-9);
    // Velocity is per second, so the same curve stretched over 2 s ends half as fast.
    EXPECT_NEAR(easeIn->velocityAtTime(2, 2, 0, 0), 1 / 0.58 / 2, 1e-9);
    // The mirrored case: the first control point lies on the start, and the slope leads to (0.58,
    // 1).
    EXPECT_NEAR(easeOut->velocityAtTime(0, 1, 0, 0), 1 / 0.58, 1e-9);
    EXPECT_NEAR(easeIn->velocityAtTime(0, 1, 0, 0), 0, 1e-12);
    // Beyond the segment the extended curve is used, not the end.
    const auto easeInOut = KesTimingFunction_EaseInEaseOut::timingFunction();
    EXPECT_GT(std::fabs(easeInOut->velocityAtTime(2, 1, 0, 0) - easeInOut->velocityAtTime(1, 1, 0, 0)), 0.01);
    // A first control point straight above the start: an infinite slope, clamped.
    const auto steep = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0, 0.5}, {1, 1});
    EXPECT_EQ(steep->velocityAtTime(0, 1, 0, 0), 1000);
}

TEST(KesTimingFunction, InversesAndVelocityAdaptingFunctions)
{
    const auto easeIn = KesTimingFunction_EaseIn::timingFunction();
    const auto easeOut = KesTimingFunction_EaseOut::timingFunction();
    // Ease In and Ease Out answer each other's shared object, so inverting twice leads back to the
    // same pointer.
    EXPECT_EQ(easeIn->invertedFunction().get(), easeOut.get());
    EXPECT_EQ(easeOut->invertedFunction().get(), easeIn.get());
    // These three answer themselves. The explicit casts give the list one element type. Natural is
    // included although its points are not mirror images of each other.
    for (KesTimingFunctionPtr f : {KesTimingFunctionPtr(KesTimingFunction_Natural::timingFunction()),
                                   KesTimingFunctionPtr(KesTimingFunction_Linear::timingFunction()),
                                   KesTimingFunctionPtr(KesTimingFunction_EaseInEaseOut::timingFunction())})
        EXPECT_EQ(f->invertedFunction().get(), f.get());

    const auto linear = KesTimingFunction_Linear::timingFunction();
    EXPECT_EQ(linear->velocityAdaptingFunction().get(), linear.get());
    // NaN leaves an end open: its velocity is then taken from the call and not from the function.
    const auto bothFree = KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(NAN, NAN);
    EXPECT_TRUE(KesTimingFunction_EaseInEaseOut::timingFunction()->velocityAdaptingFunction()->isEqual(bothFree.get()));
    EXPECT_TRUE(KesTimingFunction_Natural::timingFunction()->velocityAdaptingFunction()->isEqual(bothFree.get()));
    // Ease In starts flat, and that end becomes open. Its end slope of 1 / 0.58 is kept as a fixed
    // velocity.
    const auto adaptedIn = std::dynamic_pointer_cast<const KesTimingFunction_AdaptiveVelocity>(easeIn->velocityAdaptingFunction());
    ASSERT_TRUE(adaptedIn);
    EXPECT_TRUE(std::isnan(adaptedIn->startVelocity()));
    EXPECT_NEAR(adaptedIn->endVelocity(), 1 / 0.58, 1e-9);
    // On a 2 s segment it ends with slope 2 / 0.58, a velocity of 1 / 0.58.
    EXPECT_NEAR(adaptedIn->velocityAtTime(2 - 1e-9, 2, 0, 0), 1 / 0.58, 1e-6);
    // The reverse of Ease In: the steep start is kept and the flat end is left open.
    const auto adaptedOut = std::dynamic_pointer_cast<const KesTimingFunction_AdaptiveVelocity>(easeOut->velocityAdaptingFunction());
    ASSERT_TRUE(adaptedOut);
    EXPECT_NEAR(adaptedOut->startVelocity(), 1 / 0.58, 1e-9);
    EXPECT_TRUE(std::isnan(adaptedOut->endVelocity()));
}

TEST(KesTimingFunction, EqualityByClassAndContentAndHashesAgree)
{
    const auto easeIn = KesTimingFunction_EaseIn::timingFunction();
    const auto sameCustom = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.42, 0}, {1, 1});
    // Both curves have the same points, but the class is part of equality, so neither direction of
    // the comparison may hold.
    EXPECT_FALSE(easeIn->isEqual(sameCustom.get()));
    EXPECT_FALSE(sameCustom->isEqual(easeIn.get()));

    // Pairs that are equal within 1e-4, straddling any rounding boundary.
    const std::vector<std::pair<KesTimingFunctionPtr, KesTimingFunctionPtr>> equalPairs = {
        {KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.12345, 0.5}, {0.5, 1}),
         KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.12349, 0.5}, {0.5, 1})},
        {KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.49996, 0.5}, {0.5, 1}, QStringLiteral("A")),
         KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.50004, 0.5}, {0.5, 1}, QStringLiteral("A"))},
        {KesTimingFunction_Spring::timingFunctionWithPeriod(0.29996), KesTimingFunction_Spring::timingFunctionWithPeriod(0.30004)},
        {KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(NAN, 1),
         KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(NAN, 1.00001)},
    };
    for (const auto &[a, b] : equalPairs) {
        EXPECT_TRUE(a->isEqual(b.get())) << a->description().toStdString();
        // Equal objects must have equal hashes, or a hash table would miss them. Equality allows
        // 1e-4, so a hash may not use cut-off coordinates: 0.49996 and 0.50004 are equal, yet they
        // would be cut to 0.4999 and 0.5000.
        EXPECT_EQ(a->hash(), b->hash()) << a->description().toStdString();
    }
    const auto spring = KesTimingFunction_Spring::timingFunctionWithPeriod(0.3);
    // A difference of 0.01 is far beyond the tolerance.
    EXPECT_FALSE(spring->isEqual(KesTimingFunction_Spring::timingFunctionWithPeriod(0.31).get()));
    EXPECT_EQ(KesTimingFunction_Jump::timingFunction().get(), KesTimingFunction_Jump::timingFunction()->duplicate().get());
}

// Newton's method alone can stall on a flat derivative or be thrown off; the
// solve must still answer a parameter whose x is the requested one.
TEST(KesTimingFunction, CurveSolveIsBoundedForEveryCurve)
{
    // The fixed seed gives the same random sequence on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    // Curves with trouble spots. In the first, x(s) has derivative 0.75 - 1.5 + 0.75 = 0 at s =
    // 0.5, so a Newton step there would divide by zero.
    const std::vector<KesTimingCurvePoints> hard = {
        {1, 0, 0, 1}, {1, 1, 1, 0}, {0, 1, 1, 0}, {1, 0, 1, 0}, {0.999, 0, 0.001, 1}, {0.5, 0, 0.5, 1},
    };
    std::vector<KesTimingCurvePoints> curves = hard;
    for (int i = 0; i < 300; ++i) curves.push_back({unit(random), unit(random), unit(random), unit(random)});
    for (const auto &c : curves) {
        for (double x = 0; x <= 1.0; x += 0.01) {
            const double s = KesTimingCurveSolveParameter(c, x);
            // The check is fatal, because the comparisons after it say nothing about a parameter
            // that is not finite.
            ASSERT_TRUE(std::isfinite(s));
            // The x reached is compared and not s itself: where the curve is nearly flat, quite
            // different parameters give almost the same x.
            EXPECT_NEAR(cubic(c.p1x, c.p2x, s), x, 1e-7) << c.p1x << " " << c.p2x << " x " << x;
            const double y = KesTimingCurveValueAtX(c, x);
            // With control points inside the unit square the cubic stays inside it too, apart from
            // rounding.
            EXPECT_TRUE(y >= -1e-9 && y <= 1 + 1e-9);
        }
    }
    // NaN has no solution and is passed through.
    EXPECT_TRUE(std::isnan(KesTimingCurveSolveParameter(hard[0], NAN)));
}

TEST(KesTimingFunction, CustomCurvesClampNameAndReplace)
{
    // Each coordinate is clamped to 0 to 1 by itself: 1.2 becomes 1 and -0.1 becomes 0.
    const auto c = KesTimingFunction_Custom::timingFunctionWithControlPoint1({1.2, -0.1}, {0.5, 0.5});
    EXPECT_EQ(c->controlPoint1().x, 1);
    EXPECT_EQ(c->controlPoint1().y, 0);
    EXPECT_EQ(c->name(), QStringLiteral("Custom"));
    // An empty label is kept as a label but does not serve as a name, so the general one is shown.
    EXPECT_EQ(c->replacingLabel(QString())->name(), QStringLiteral("Custom"));
    EXPECT_EQ(c->replacingLabel(QStringLiteral("Snappy"))->name(), QStringLiteral("Snappy"));
    // NaN cannot be clamped by comparison and is replaced by 0.
    EXPECT_EQ(KesTimingFunction_Custom::timingFunctionWithControlPoint1({NAN, 0.2}, {1, 1})->controlPoint1().x, 0);

    const auto labelled = c->replacingLabel(QStringLiteral("Snappy"));
    // A replacement that changes nothing returns the same object, even if the text is another
    // string with equal content.
    EXPECT_EQ(labelled->replacingLabel(QString::fromUtf8("Snappy")).get(), labelled.get());
    EXPECT_NE(c->replacingLabel(QStringLiteral("x")).get(), c.get());
    // The new x differs from the present 1 by less than the tolerance, so no new curve is made.
    EXPECT_EQ(c->replacingControlPoint1({1.00004, 0}).get(), c.get());
    EXPECT_NE(c->replacingControlPoint2({0.6, 0.5}).get(), c.get());
    EXPECT_FALSE(c->isEqual(c->replacingLabel(QString()).get())); // missing is not empty
    EXPECT_EQ(c->velocityAdaptingFunction().get(), c.get());
    // Unlike a named curve, a custom one is duplicated into a new object with equal content.
    EXPECT_NE(c->duplicate().get(), c.get());
    EXPECT_TRUE(c->duplicate()->isEqual(c.get()));

    // The curve is scaled so that its ends become (0, 0) and (1, 1), even though y falls here:
    // (150 - 200) / (100 - 200) = 0.5 and (120 - 200) / (100 - 200) = 0.8.
    const auto fromCurve = KesTimingFunction_Custom::timingFunctionWithCurve({10, 200}, {12, 150}, {18, 120}, {20, 100}, std::nullopt);
    EXPECT_NEAR(fromCurve->controlPoint1().x, 0.2, 1e-12);
    EXPECT_NEAR(fromCurve->controlPoint1().y, 0.5, 1e-12); // 1 − 0.5
    EXPECT_NEAR(fromCurve->controlPoint2().y, 0.8, 1e-12);
}

// The inverse mirrors each control point through (0.5, 0.5) where it is.
TEST(KesTimingFunction, CustomInverseMirrorsEachPointInPlace)
{
    struct Case { KesPoint2D p1, p2, inverse1, inverse2; };
    // The first case has the points of Ease In. Its inverse has those of Ease Out in the opposite
    // order, since each point keeps its place: (0.42, 0) becomes (0.58, 1) as point 1.
    for (const Case &c : {Case{{0.42, 0}, {1, 1}, {0.58, 1}, {0, 0}}, Case{{0.1, 0.7}, {0.6, 0.2}, {0.9, 0.3}, {0.4, 0.8}}}) {
        const auto curve = KesTimingFunction_Custom::timingFunctionWithControlPoint1(c.p1, c.p2, QStringLiteral("In"));
        const auto inverse = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(curve->invertedFunction());
        ASSERT_TRUE(inverse);
        EXPECT_NEAR(inverse->controlPoint1().x, c.inverse1.x, 1e-12);
        EXPECT_NEAR(inverse->controlPoint1().y, c.inverse1.y, 1e-12);
        EXPECT_NEAR(inverse->controlPoint2().x, c.inverse2.x, 1e-12);
        EXPECT_NEAR(inverse->controlPoint2().y, c.inverse2.y, 1e-12);
        // The label described the original direction and is not handed to the inverse.
        EXPECT_FALSE(inverse->label().has_value());
        EXPECT_NE(inverse.get(), curve.get());
    }
}

TEST(KesTimingFunction, JumpsAtTheEndOfTheSegment)
{
    const auto jump = KesTimingFunction_Jump::timingFunction();
    struct Case { double t, d, value; };
    // The value is 0 until the time reaches the duration, and 1 from then on. With no duration it
    // is 1 at once, and a negative time gives 0. The velocities of 5 have no effect.
    for (const Case &c : {Case{0, 1, 0}, Case{0.5, 1, 0}, Case{0.999, 1, 0}, Case{1, 1, 1}, Case{3, 1, 1}, Case{0, 0, 1}, Case{-1, 1, 0}})
        EXPECT_EQ(jump->valueAtTime(c.t, c.d, 5, 5), c.value) << c.t << " of " << c.d;
    EXPECT_EQ(jump->velocityAtTime(0.5, 1, 0, 0), 0);
    EXPECT_EQ(jump->invertedFunction().get(), jump.get());
    EXPECT_EQ(jump->name(), QStringLiteral("Jump"));
}

TEST(KesTimingFunction, AdaptiveVelocityCurves)
{
    const auto free = KesTimingFunction_AdaptiveVelocity::timingFunction();
    struct Case { double phase, flat, straight; };
    // With both end slopes 0 the halves are parabolas: 2 * 0.25^2 = 0.125, and 1 - 2 * 0.25^2 =
    // 0.875. With both slopes 1 the curve is the straight line.
    for (const Case &c : {Case{0.25, 0.125, 0.25}, Case{0.5, 0.5, 0.5}, Case{0.75, 0.875, 0.75}}) {
        EXPECT_NEAR(free->valueAtTime(c.phase, 1, 0, 0), c.flat, 1e-12);
        EXPECT_NEAR(free->valueAtTime(c.phase, 1, 1, 1), c.straight, 1e-12);
    }
    EXPECT_EQ(free->velocityAtTime(0, 1, 0, 0), 0);
    // At time 0 of an empty segment this class answers the start, where the named eases answer 1.
    EXPECT_EQ(free->valueAtTime(0, 0, 0, 0), 0);

    const auto start2 = KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(2, NAN);
    // The call offers 5 and 0.5. The function's own start velocity of 2 overrides the 5, while its
    // open end accepts the 0.5.
    EXPECT_NEAR(start2->velocityAtTime(0, 1, 5, 0.5), 2, 1e-12);
    EXPECT_NEAR(start2->velocityAtTime(1, 1, 5, 0.5), 0.5, 1e-12);
    // Over 2 s a velocity of 1 per second is a slope of 2 over the whole phase; dividing by the
    // duration again must give back 1.
    EXPECT_NEAR(free->velocityAtTime(0, 2, 1, 0), 1, 1e-12);
    EXPECT_NEAR(free->valueAtTime(0.02, 2, 1, 0), 0.02, 1e-3);

    // Inverting swaps the ends: the fixed 2 moves to the end and the open side to the start.
    const auto inverse = std::dynamic_pointer_cast<const KesTimingFunction_AdaptiveVelocity>(start2->invertedFunction());
    EXPECT_TRUE(std::isnan(inverse->startVelocity()));
    EXPECT_EQ(inverse->endVelocity(), 2);
    // The arcs meet smoothly at the middle for any slopes.
    for (double a : {-1.0, 0.0, 2.0}) {
        // The second sample lies just past the middle and falls on the other arc, so a jump in
        // value or slope at the joint would show.
        for (double b : {0.0, 3.0}) {
            EXPECT_NEAR(KesTimingFunction_AdaptiveVelocity::curveValueAtPhase(0.5, a, b),
                        KesTimingFunction_AdaptiveVelocity::curveValueAtPhase(0.5 + 1e-12, a, b), 1e-9);
            EXPECT_NEAR(KesTimingFunction_AdaptiveVelocity::curveSlopeAtPhase(0.5, a, b),
                        KesTimingFunction_AdaptiveVelocity::curveSlopeAtPhase(0.5 + 1e-12, a, b), 1e-9);
            EXPECT_NEAR(KesTimingFunction_AdaptiveVelocity::curveValueAtPhase(1, a, b), 1, 1e-12);
            // The curve must arrive with the requested end slope, here also with values that make
            // it overshoot.
            EXPECT_NEAR(KesTimingFunction_AdaptiveVelocity::curveSlopeAtPhase(1, a, b), b, 1e-12);
        }
    }
}

TEST(KesTimingFunction, SpringSegments)
{
    KesLogCapture log;
    const auto spring = KesTimingFunction_Spring::timingFunctionWithPeriod(0.3);
    // One period after the start the spring is at its first peak. On a 1 s segment the overshoot
    // is 0.001^0.3 = 0.1259.
    EXPECT_NEAR(spring->valueAtTime(0.3, 1, 0, 0), 1 + std::pow(0.001, 0.3), 1e-9);
    EXPECT_NEAR(spring->valueAtTime(0.3, 1, 0, 0), 1.125893, 1e-6);
    EXPECT_EQ(spring->valueAtTime(1, 1, 0, 0), 1);
    // Without a duration the answer depends on the time: the start at 0, the target for a later
    // time.
    EXPECT_EQ(spring->valueAtTime(0, 0, 0, 0), 0);
    EXPECT_EQ(spring->valueAtTime(0.5, 0, 0, 0), 1);
    // The spring takes over the start velocity passed in, and it stands still at the end of the
    // segment.
    EXPECT_NEAR(spring->velocityAtTime(0, 1, 2, 0), 2, 1e-12);
    EXPECT_EQ(spring->velocityAtTime(1, 1, 2, 0), 0);

    const auto long2 = KesTimingFunction_Spring::timingFunctionWithPeriod(2);
    const auto long1 = KesTimingFunction_Spring::timingFunctionWithPeriod(1);
    // A period longer than the segment is cut to its length, so 2 acts like 1 on a 1 s segment.
    // The solver would log a warning for such a period; the empty log below shows that it is cut
    // beforehand.
    EXPECT_DOUBLE_EQ(long2->valueAtTime(0.4, 1, 0, 0), long1->valueAtTime(0.4, 1, 0, 0));
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();

    // Periods below 0.05 are raised to it by the initialiser, and 0.05 itself is accepted.
    EXPECT_EQ(KesTimingFunction_Spring::timingFunctionWithPeriod(0.01)->period(), 0.05);
    EXPECT_EQ(KesTimingFunction_Spring::timingFunctionWithPeriod(0.05)->period(), 0.05);
    // A change within the tolerance returns the same object.
    EXPECT_EQ(spring->replacingPeriod(0.30004).get(), spring.get());
    EXPECT_NE(spring->replacingPeriod(0.31).get(), spring.get());
    EXPECT_EQ(spring->invertedFunction().get(), spring.get());
    // Stored periods are kept; their duplicates are made from the period, so they are at least 0.05 s.
    struct Stored { double period, duplicate; };
    for (const Stored &c : {Stored{0.01, 0.05}, Stored{-3.0, 0.05}, Stored{0.4, 0.4}, Stored{2, 2}}) {
        const auto stored = KesTimingFunction_Spring::timingFunctionWithStoredPeriod(c.period);
        EXPECT_EQ(stored->period(), c.period);
        const auto duplicate = std::dynamic_pointer_cast<const KesTimingFunction_Spring>(stored->duplicate());
        ASSERT_TRUE(duplicate);
        EXPECT_EQ(duplicate->period(), c.duplicate) << c.period;
        // The duplicate equals its source just where the stored period was not raised: 0.01 and -3
        // become 0.05, while 0.4 and 2 are unchanged.
        EXPECT_EQ(duplicate->isEqual(stored.get()), c.period == c.duplicate) << c.period;
    }
    EXPECT_TRUE(std::isnan(KesTimingFunction_Spring::timingFunctionWithStoredPeriod(NAN)->period()));
}

TEST(KesTimingFunctionDebugger, PlotsTheLinearCurve)
{
    const QString plot = KesTimingFunctionDebugger::print(*KesTimingFunction_Linear::timingFunction());
    const QStringList lines = plot.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 14); // title, frame, 9 rows, frame, axis, trailing empty
    EXPECT_EQ(lines[0], QStringLiteral("// Value"));
    // A segment of 1 s is drawn 18 columns wide, and the longer plot below has 36 for 2 s.
    EXPECT_EQ(lines[1], QString::fromUtf8("//  ┌") + QString(18, QChar(0x2500)) + QString::fromUtf8("┐"));
    EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8("// 1│"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[10].startsWith(QString::fromUtf8("// 0│")));
    // The text before the plot takes five characters, so column n is found at index 5 + n.
    EXPECT_EQ(lines[10].mid(5, 1), QStringLiteral("_")); // bottom left
    EXPECT_NE(lines[2].mid(5 + 17, 1), QStringLiteral(" ")); // top right
    EXPECT_EQ(lines[12], QStringLiteral("//   0") + QString(16, QLatin1Char(' ')) + QStringLiteral("1  Time"));

    // At 18 columns a second, 0.05 s would fill less than one; the frame is kept at two columns.
    const QStringList shortPlot = KesTimingFunctionDebugger::print(*KesTimingFunction_Linear::timingFunction(), 0.05, 0, 0, 1).split('\n');
    EXPECT_EQ(shortPlot[1], QString::fromUtf8("//  ┌──┐"));
    const QStringList longPlot = KesTimingFunctionDebugger::print(*KesTimingFunction_Linear::timingFunction(), 2, 0, 0, 1).split('\n');
    EXPECT_EQ(longPlot[3].size(), 5 + 36 + 1);
    // The line must run right up to the frame, so the last two columns of the top row may not be
    // blank.
    for (int column = 34; column < 36; ++column) EXPECT_NE(longPlot[2].mid(5 + column, 1), QStringLiteral(" ")) << column;
    // Overshoot above the maximum draws on the top level.
    const QStringList springPlot = KesTimingFunctionDebugger::print(*KesTimingFunction_Spring::timingFunctionWithPeriod(0.3), 1, 0, 0, 1).split('\n');
    // The overline character marks the upper edge of a row. A spring that exceeds 1 is drawn there
    // and does not leave the plot.
    EXPECT_TRUE(springPlot[2].contains(QChar(0x203E)));
}

TEST(KesTimingFunction, PathsOfTheCurves)
{
    const auto easeIn = KesTimingFunction_EaseIn::timingFunction()->bezierPathWithDuration(2, 0, 0);
    ASSERT_EQ(easeIn->elementCount(), 2u);
    EXPECT_EQ(easeIn->elements()[0].type, cg::PathElementType::MoveToPoint);
    const auto &curve = easeIn->elements()[1];
    ASSERT_EQ(curve.type, cg::PathElementType::AddCurveToPoint);
    // Only x is stretched by the duration: 0.42 * 2 = 0.84. The values stay between 0 and 1.
    EXPECT_NEAR(curve.points[0].x, 0.84, 1e-12);
    EXPECT_EQ(curve.points[0].y, 0);
    EXPECT_EQ(curve.points[1].x, 2);
    EXPECT_EQ(curve.points[2].x, 2);
    EXPECT_EQ(curve.points[2].y, 1);

    const auto jump = KesTimingFunction_Jump::timingFunction()->bezierPathWithDuration(3, 0, 0);
    // The step is drawn with straight pieces and ends at the full value at 3 s.
    ASSERT_EQ(jump->elementCount(), 3u);
    EXPECT_EQ(jump->currentPoint().x, 3);
    EXPECT_EQ(jump->currentPoint().y, 1);
    // The adaptive curve gives an empty path, but not a null one.
    EXPECT_TRUE(KesTimingFunction_AdaptiveVelocity::timingFunction()->bezierPathWithDuration(1, 0, 0)->isEmpty());

    const auto spring = KesTimingFunction_Spring::timingFunctionWithPeriod(0.3);
    const auto path = spring->bezierPathWithDuration(1, 0, 0);
    // One move, then 401 sampled points: 400 equal steps and the start itself.
    ASSERT_EQ(path->elementCount(), 1u + 401u);
    EXPECT_EQ(path->elements()[1].type, cg::PathElementType::AddLineToPoint);
    EXPECT_EQ(path->elements()[1].points[0].x, 0);
    EXPECT_EQ(path->elements()[1].points[0].y, 0);
    // Element 1 is sample 0, so element 121 is sample 120, at 120 / 400 = 0.3 of the segment.
    EXPECT_NEAR(path->elements()[121].points[0].x, 0.3, 1e-12);
    // The path is drawn at half height, which leaves room for the overshoot: 1.1259 becomes about
    // 0.563.
    EXPECT_NEAR(path->elements()[121].points[0].y, 0.5 * spring->valueAtTime(0.3, 1, 0, 0), 1e-12);
    // A negative duration has nothing to sample, so only the opening move remains.
    EXPECT_EQ(spring->bezierPathWithDuration(-1, 0, 0)->elementCount(), 1u);
}
