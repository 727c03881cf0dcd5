// Evaluation of the plain, basic and spring animations without running
// them, and the timing functions' single-precision points, value and slope.

#include "platform/core/KesAssert.h"
#include "platform/geometry/CGCubicSolver.h"
#include "platform/layers/CAAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ca {

namespace {

// Answered when an animation has no numeric value. NaN does not equal itself, so callers must test
// for it with std::isnan.
constexpr double kAnimationNaN = std::numeric_limits<double>::quiet_NaN();

cg::CubicPoints evaluationTimingCurve(const MediaTimingFunction &function)
{
    return {function.controlPointAtIndex(0), function.controlPointAtIndex(1), function.controlPointAtIndex(2),
            function.controlPointAtIndex(3)};
}

} // namespace

// ---- Timing functions

MediaTimingFunction MediaTimingFunction::functionWithControlPoints(float c1x, float c1y, float c2x, float c2y)
{
    return {c1x, c1y, c2x, c2y};
}

// Points 0 and 3 are the fixed ends (0, 0) and (1, 1); only 1 and 2 are stored. Any other index
// gives (0, 0).
cg::Point MediaTimingFunction::controlPointAtIndex(long index) const
{
    float values[2] = {0, 0};
    switch (index) {
    case 0: break;
    case 1: values[0] = c1x, values[1] = c1y; break;
    case 2: values[0] = c2x, values[1] = c2y; break;
    case 3: values[0] = 1, values[1] = 1; break;
    default: break;
    }
    return cg::Point(values[0], values[1]);
}

// The x is clamped because the curve is defined from 0 to 1: x = 1.5 gives the value at the end.
double MediaTimingFunction::valueAt(double x) const { return cg::CubicValueAtX(evaluationTimingCurve(*this), std::clamp(x, 0.0, 1.0)); }

double MediaTimingFunction::velocityAtPhase(double phase) const
{
    return cg::CubicSlopeAtX(evaluationTimingCurve(*this), std::clamp(phase, 0.0, 1.0));
}

// ---- The plain animation

bool AnimationBase::isLinear() const { return timingFunction == MediaTimingFunction::linear(); }

// The base has no from and to values to work with; Animation overrides this with a real
// evaluation.
double AnimationBase::valueAtTime(double) const { return kAnimationNaN; }

double AnimationBase::velocityAtTime(double) const { return kAnimationNaN; }

double AnimationBase::maximumValue() const
{
    // No return follows, so this relies on KES_FAIL not coming back.
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("maximumValue"), className(), QString());
}

double AnimationBase::minimumValue() const
{
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("minimumValue"), className(), QString());
}

// ---- Basic and spring animations

QString Animation::className() const { return isSpring() ? QStringLiteral("CASpringAnimation") : QStringLiteral("CABasicAnimation"); }

bool Animation::isNumeric() const
{
    KES_ASSERT_TEXT(byValue.isNil(), "self.byValue == nil", "Animations with .byValue are not supported.");
    // The numeric getters mark a value that is not a number with NaN, so one such end makes the
    // whole animation non-numeric. The evaluation functions below ask this first, and so also pass
    // the byValue assertion.
    return !std::isnan(numericFromValue()) && !std::isnan(numericToValue());
}

AnimationValue Animation::initialValue() const
{
    KES_ASSERT_TEXT(byValue.isNil(), "self.byValue == nil", "Animations with .byValue are not supported.");
    // Only with this fill mode does the from value hold before the start and the to value after
    // the end, which is what the two functions answer.
    KES_ASSERT_TEXT(fillMode == FillMode::Both, "[self.fillMode isEqualToString: kCAFillModeBoth]",
                    "Animations with other .fillMode are not supported.");
    return fromValue;
}

AnimationValue Animation::finalValue() const
{
    KES_ASSERT_TEXT(byValue.isNil(), "self.byValue == nil", "Animations with .byValue are not supported.");
    KES_ASSERT_TEXT(fillMode == FillMode::Both, "[self.fillMode isEqualToString: kCAFillModeBoth]",
                    "Animations with other .fillMode are not supported.");
    return toValue;
}

double Animation::valueAtTime(double time) const
{
    if (!isNumeric()) return kAnimationNaN;
    const double from = numericFromValue(), to = numericToValue();
    if (isSpring()) {
        const double elapsed = time - beginTime;
        // From its duration on, the spring gives exactly the to value, without any remaining
        // oscillation.
        if (elapsed >= duration) return to;
        return from + (to - from) * springProgress(*this, elapsed, relativeInitialVelocity());
    }
    // The phase is the elapsed share of the duration. Going from 10 to 20 in 2 seconds, one second
    // after the start the phase is 0.5; a timing value of 0.5 then gives 15.
    return from + (to - from) * timingFunction.valueAtPhase((time - beginTime) / duration);
}

double Animation::velocityAtTime(double time) const
{
    if (!isNumeric()) return kAnimationNaN;
    const double from = numericFromValue(), to = numericToValue();
    if (isSpring()) {
        const double elapsed = time - beginTime;
        // The spring counts as at rest before its start and from its duration on.
        if (elapsed < 0 || elapsed >= duration) return 0;
        return (to - from) * springVelocity(*this, elapsed, relativeInitialVelocity());
    }
    const double phase = (time - beginTime) / duration;
    if (phase < 0 || phase > 1) return 0;
    // The slope is per unit of phase, so dividing by the duration makes it per unit of time: from
    // 0 to 100 in 0.5 with slope 1 gives 200.
    return (to - from) / duration * timingFunction.velocityAtPhase(phase);
}

double Animation::maximumValue() const
{
    if (!isNumeric()) return kAnimationNaN;
    const double from = numericFromValue(), to = numericToValue();
    double maximum = std::max(from, to);
    if (isSpring()) {
        const double period = springHalfPeriod(*this), velocity = relativeInitialVelocity();
        // A spring can pass its ends, so it is also sampled after one and two half periods. From 0
        // to 100, progress of 1.2 and 0.95 gives 120 and 95, and the maximum is 120.
        maximum = std::max({maximum, from + (to - from) * springProgress(*this, period, velocity),
                            from + (to - from) * springProgress(*this, 2 * period, velocity)});
    }
    return maximum;
}

double Animation::minimumValue() const
{
    if (!isNumeric()) return kAnimationNaN;
    const double from = numericFromValue(), to = numericToValue();
    double minimum = std::min(from, to);
    if (isSpring()) {
        const double period = springHalfPeriod(*this), velocity = relativeInitialVelocity();
        // Both samples are needed because the direction decides which side is passed: from 100 to
        // 0, progress of 1.2 gives -20, below either end.
        minimum = std::min({minimum, from + (to - from) * springProgress(*this, period, velocity),
                            from + (to - from) * springProgress(*this, 2 * period, velocity)});
    }
    return minimum;
}

} // namespace ca
