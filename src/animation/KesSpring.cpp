/*
 * Models a damped spring moving from 0 to 1, built from a duration and a swing period, from
 * physical constants, or from a duration and a damping ratio. The makers clean their inputs, fill
 * the physical, natural and damped parts, and finish by evaluating the spring itself for its
 * overshoot and remainder. The queries take a spring by value and compute position, velocity and
 * crossing times in closed form, so a spring can be sampled at any time in any order. Unusable
 * numbers are corrected and logged, not refused.
 */
#include "animation/KesSpring.h"

#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double KesSpringSmallestPositive = DBL_MIN; // 2.2250738585072014e-308
constexpr double KesSpringDefaultTolerance = 0.001;

enum class Rule { Real, NonNegative, Positive, NotMoreThan };

// Replaces non-finite input so that the arithmetic after it stays finite. A caller for which
// infinity has a meaning must test for it before cleaning, as KesSpringGetEnvelopeValue does.
double cleanReal(double x)
{
    if (std::isnan(x)) return 0;
    if (x == INFINITY) return 10000;
    if (x == -INFINITY) return -10000;
    return x;
}

// Cleans one input by its rule and logs the correction under the signature
// text of the function that cleans it.
double sanitize(const char *signature, const char *name, Rule rule, double value, double limit = NAN)
{
    // The rule works on the already finite number: under Positive, NaN becomes 0 and then the
    // smallest positive value, while infinity becomes 10000. A NaN limit switches NotMoreThan off.
    double result = cleanReal(value);
    const char *ruleText = "real";
    // Declared out here because ruleText points into its buffer, which must still exist when the
    // warning is formatted.
    QByteArray limitRule;
    switch (rule) {
    case Rule::Real:
        break;
    case Rule::NonNegative:
        ruleText = "nonNegative";
        if (result < 0) result = 0;
        break;
    case Rule::Positive:
        ruleText = "positive";
        if (result < 0) result = 0;
        if (!(result > KesSpringSmallestPositive)) result = KesSpringSmallestPositive;
        break;
    case Rule::NotMoreThan:
        if (!std::isnan(limit) && result > limit) result = limit;
        break;
    }
    if (result != value || std::isnan(value) || std::isnan(result)) {
        if (rule == Rule::NotMoreThan) {
            limitRule = std::strcmp(name, "dampedPeriod") == 0 ? QByteArray("notMoreThan(duration)") : QByteArray("notMoreThan(1)");
            ruleText = limitRule.constData();
        }
        KesLog("%s WARNING: %@", signature,
               KesFormat("Value ‘%s’ must be %s: %@ → %@", name, ruleText,
                         ns::Number::numberWithDouble(value)->description(),
                         ns::Number::numberWithDouble(result)->description()));
    }
    return result;
}

// These texts only label the warnings, telling which function corrected an input.
const char *const SigTimedTolerance = "KesSpring KesSpringMakeTimedTolerance(KesTime, KesTime, KesDouble)";
const char *const SigOscFromPeriod = "struct KesSpringOscillation KesSpringCreateOscillationFromPeriod(KesTime, KesTime)";
const char *const SigPhysFromDamped = "struct KesSpringPhysics KesSpringCreatePhysicsFromDampedAngularFrequency(KesDouble, KesTime, KesDouble)";
const char *const SigMakePhysical = "KesSpring KesSpringMakePhysical(KesDouble, KesDouble, KesDouble)";
const char *const SigCreatePhysics = "struct KesSpringPhysics KesSpringCreatePhysics(KesDouble, KesDouble, KesDouble)";
const char *const SigOscFromPhysical = "struct KesSpringOscillation KesSpringCreateOscillationFromPhysical(struct KesSpringPhysics, KesTime)";
const char *const SigOscByDamping = "struct KesSpringOscillation KesSpringCreateOscillationByDamping(struct KesSpringOscillation, KesDouble)";
const char *const SigMakeRational = "KesSpring KesSpringMakeRational(KesTime, KesDouble)";
const char *const SigPhysFromRatio = "struct KesSpringPhysics KesSpringCreatePhysicsFromDampingRatio(KesDouble, KesTime)";
const char *const SigEnvelope = "KesDouble KesSpringGetEnvelopeValue(KesSpring, KesTime)";
const char *const SigValue = "KesDouble KesSpringGetValue(KesSpring, KesTime, KesDouble)";
const char *const SigVelocity = "KesDouble KesSpringGetVelocity(KesSpring, KesTime, KesDouble)";
const char *const SigTimeAtFinal = "KesTime KesSpringTimeAtFinalValue(KesSpring, NSUInteger)";

// A period here is half a full cycle, the time from one extreme to the next, hence π and not 2π. A
// period of 0.5 s gives an angular frequency of 2π, and a duration of 1 s then counts 2
// oscillations.
KesSpringOscillation KesSpringCreateOscillationFromPeriod(KesTime period, KesTime duration)
{
    period = sanitize(SigOscFromPeriod, "period", Rule::Positive, period);
    duration = sanitize(SigOscFromPeriod, "duration", Rule::Positive, duration);
    KesSpringOscillation o;
    o.period = period;
    o.frequency = 1 / period;
    o.angularFrequency = M_PI / period;
    o.oscillations = duration / period;
    return o;
}

// With mass 1 the envelope is exp(-damping / 2 * t), so this damping makes it equal the tolerance
// exactly at the duration. For 0.001 and 1 s the damping is about 13.8. The tolerance is not
// cleaned here, so the caller must pass a positive one.
KesSpringPhysics KesSpringCreatePhysicsFromDampedAngularFrequency(KesDouble angularFrequency, KesTime duration, KesDouble tolerance)
{
    angularFrequency = sanitize(SigPhysFromDamped, "angularFrequency", Rule::Positive, angularFrequency);
    duration = sanitize(SigPhysFromDamped, "duration", Rule::Positive, duration);
    KesSpringPhysics p;
    p.damping = -2 * std::log(tolerance) / duration;
    // Inverts damped² = natural² - (damping / 2)², so that the spring swings at the requested
    // damped frequency.
    p.stiffness = p.damping * p.damping / 4 + angularFrequency * angularFrequency;
    p.mass = 1;
    p.criticalDamping = 2 * std::sqrt(p.stiffness);
    p.dampingRatio = p.damping / p.criticalDamping;
    return p;
}

KesSpringPhysics KesSpringCreatePhysics(KesDouble damping, KesDouble stiffness, KesDouble mass)
{
    damping = sanitize(SigCreatePhysics, "damping", Rule::Positive, damping);
    stiffness = sanitize(SigCreatePhysics, "stiffness", Rule::Positive, stiffness);
    mass = sanitize(SigCreatePhysics, "mass", Rule::Positive, mass);
    KesSpringPhysics p;
    p.damping = damping;
    p.stiffness = stiffness;
    p.mass = mass;
    p.criticalDamping = 2 * std::sqrt(stiffness * mass);
    p.dampingRatio = damping / p.criticalDamping;
    return p;
}

KesSpringOscillation KesSpringCreateOscillationFromPhysical(KesSpringPhysics physical, KesTime duration)
{
    const double k = sanitize(SigOscFromPhysical, "physical.stiffness", Rule::Positive, physical.stiffness);
    const double m = sanitize(SigOscFromPhysical, "physical.mass", Rule::Positive, physical.mass);
    duration = sanitize(SigOscFromPhysical, "duration", Rule::Positive, duration);
    KesSpringOscillation o;
    // The natural oscillation is the one without damping, so only stiffness and mass enter; the
    // duration merely sets the oscillation count.
    o.angularFrequency = std::sqrt(k / m);
    o.period = M_PI / o.angularFrequency;
    o.frequency = 1 / o.period;
    o.oscillations = duration / o.period;
    return o;
}

KesSpringOscillation KesSpringCreateOscillationByDamping(KesSpringOscillation natural, KesDouble dampingRatio)
{
    natural.angularFrequency = sanitize(SigOscByDamping, "natural.angularFrequency", Rule::Positive, natural.angularFrequency);
    natural.frequency = sanitize(SigOscByDamping, "natural.frequency", Rule::Positive, natural.frequency);
    natural.period = sanitize(SigOscByDamping, "natural.period", Rule::Positive, natural.period);
    natural.oscillations = sanitize(SigOscByDamping, "natural.oscillations", Rule::Positive, natural.oscillations);
    dampingRatio = sanitize(SigOscByDamping, "dampingRatio", Rule::Positive, dampingRatio);
    dampingRatio = sanitize(SigOscByDamping, "dampingRatio", Rule::NotMoreThan, dampingRatio, 1);
    KesSpringOscillation o;
    // Damping slows the swing: a natural frequency of 10 at ratio 0.6 becomes 8. At ratio 1 the
    // result is 0, which makes the period infinite and the oscillation count 0.
    o.angularFrequency = natural.angularFrequency * std::sqrt(1 - dampingRatio * dampingRatio);
    o.period = M_PI / o.angularFrequency;
    o.frequency = 1 / o.period;
    // The natural count times the natural period gives back the duration, which is then divided by
    // the longer damped period.
    o.oscillations = natural.oscillations * natural.period / o.period;
    return o;
}

KesSpringPhysics KesSpringCreatePhysicsFromDampingRatio(KesDouble dampingRatio, KesTime duration)
{
    dampingRatio = sanitize(SigPhysFromRatio, "dampingRatio", Rule::Positive, dampingRatio);
    dampingRatio = sanitize(SigPhysFromRatio, "dampingRatio", Rule::NotMoreThan, dampingRatio, 1);
    duration = sanitize(SigPhysFromRatio, "duration", Rule::Positive, duration);
    KesSpringPhysics p;
    // The constant is -2 ln(0.001), the default tolerance put into the damping formula above; the
    // two must change together.
    p.damping = 13.815510557964274 / duration;
    p.mass = 1;
    p.criticalDamping = p.damping / dampingRatio;
    // Critical damping is 2 * sqrt(stiffness) for mass 1, solved here for the stiffness. One
    // second at ratio 0.5 gives a critical damping of about 27.6 and a stiffness of about 191.
    p.stiffness = (p.criticalDamping / 2) * (p.criticalDamping / 2);
    p.dampingRatio = dampingRatio;
    return p;
}

KesSpring KesSpringZero()
{
    KesSpring s;
    s.duration = 0;
    s.relative = {0, 0, 0};
    s.physical = {0, 0, 0, 0, 0};
    s.natural = {0, 0, 0, 0};
    s.damped = {0, 0, 0, 0};
    return s;
}

// Must run last, since both queries read the physical, natural and damped parts. Released at rest,
// the spring peaks after one damped period, where its value is 1 plus the envelope, so the
// envelope there is the overshoot. With duration 1, period 0.25 and tolerance 0.001 that is
// 0.001^0.25, about 0.18.
void KesSpringFinish(KesSpring &s)
{
    s.relative.overshoot = KesSpringGetEnvelopeValue(s, s.damped.period);
    s.relative.remainder = 1 - KesSpringGetValue(s, s.duration, 0);
}

// The parameters a query reads, cleaned for that query only.
struct Motion {
    double zeta;
    double omega0;
};

// A ratio above 1 is evaluated as 1, so an overdamped spring follows the critically damped curve,
// although its physical part keeps the real ratio.
Motion cleanMotion(const char *signature, const KesSpring &spring)
{
    double zeta = sanitize(signature, "zeta", Rule::Positive, spring.physical.dampingRatio);
    zeta = sanitize(signature, "zeta", Rule::NotMoreThan, zeta, 1);
    const double omega0 = sanitize(signature, "omega0", Rule::Positive, spring.natural.angularFrequency);
    return {zeta, omega0};
}

double envelope(const Motion &m, double t) { return std::exp(-m.zeta * m.omega0 * t); }

} // namespace

KesSpring KesSpringMakeTimed(KesTime duration, KesTime dampedPeriod)
{
    return KesSpringMakeTimedTolerance(duration, dampedPeriod, KesSpringDefaultTolerance);
}

KesSpring KesSpringMakeTimedTolerance(KesTime duration, KesTime dampedPeriod, KesDouble tolerance)
{
    // A period longer than the duration is cut to it, so that at least one swing fits.
    dampedPeriod = sanitize(SigTimedTolerance, "dampedPeriod", Rule::NotMoreThan, dampedPeriod, duration);
    duration = sanitize(SigTimedTolerance, "duration", Rule::Positive, duration);
    dampedPeriod = sanitize(SigTimedTolerance, "dampedPeriod", Rule::Positive, dampedPeriod);
    tolerance = sanitize(SigTimedTolerance, "tolerance", Rule::Positive, tolerance);

    KesSpring s = KesSpringZero();
    s.duration = duration;
    s.relative.tolerance = tolerance;
    s.damped = KesSpringCreateOscillationFromPeriod(dampedPeriod, duration);
    s.physical = KesSpringCreatePhysicsFromDampedAngularFrequency(M_PI / dampedPeriod, duration, tolerance);
    s.natural = KesSpringCreateOscillationFromPhysical(s.physical, duration);
    KesSpringFinish(s);
    return s;
}

KesSpring KesSpringMakePhysical(KesDouble damping, KesDouble stiffness, KesDouble mass)
{
    damping = sanitize(SigMakePhysical, "damping", Rule::Positive, damping);
    stiffness = sanitize(SigMakePhysical, "stiffness", Rule::Positive, stiffness);
    mass = sanitize(SigMakePhysical, "mass", Rule::Positive, mass);

    KesSpring s = KesSpringZero();
    s.relative.tolerance = KesSpringDefaultTolerance;
    // The time at which the envelope falls to the default tolerance; stiffness plays no part.
    // Damping 10 with mass 1 gives about 1.38 s.
    s.duration = -2 * mass * std::log(KesSpringDefaultTolerance) / damping;
    s.physical = KesSpringCreatePhysics(damping, stiffness, mass);
    s.natural = KesSpringCreateOscillationFromPhysical(s.physical, s.duration);
    s.damped = KesSpringCreateOscillationByDamping(s.natural, s.physical.dampingRatio);
    KesSpringFinish(s);
    return s;
}

KesSpring KesSpringMakeRational(KesTime duration, KesDouble dampingRatio)
{
    duration = sanitize(SigMakeRational, "duration", Rule::Positive, duration);
    dampingRatio = sanitize(SigMakeRational, "dampingRatio", Rule::Positive, dampingRatio);
    dampingRatio = sanitize(SigMakeRational, "dampingRatio", Rule::NotMoreThan, dampingRatio, 1);

    KesSpring s = KesSpringZero();
    s.relative.tolerance = KesSpringDefaultTolerance;
    s.duration = duration;
    s.physical = KesSpringCreatePhysicsFromDampingRatio(dampingRatio, duration);
    s.natural = KesSpringCreateOscillationFromPhysical(s.physical, duration);
    s.damped = KesSpringCreateOscillationByDamping(s.natural, dampingRatio);
    KesSpringFinish(s);
    return s;
}

// Rebuilds the spring with the geometric mean of its tolerance and its envelope at the first
// crossing of 1 after the duration. With duration 1, period 0.25 and tolerance 0.001 that crossing
// is at about 1.165 s, where the envelope is about 0.00032, so the new tolerance is about 0.00057.
KesSpring KesSpringMakeRetoleranced(KesSpring spring)
{
    const KesTime t = KesSpringTimeOfFirstCrossingAfterDuration(spring);
    const double tolerance = std::sqrt(KesSpringGetEnvelopeValue(spring, t) * spring.relative.tolerance);
    return KesSpringMakeTimedTolerance(spring.duration, spring.damped.period, tolerance);
}

KesDouble KesSpringGetEnvelopeValue(KesSpring spring, KesTime t)
{
    // Must come before the cleaning, which would turn infinity into 10000. A critically damped
    // spring has an infinite damped period, and KesSpringFinish relies on getting an overshoot of
    // 0 for it.
    if (t >= INFINITY) return 0;
    t = sanitize(SigEnvelope, "t", Rule::NonNegative, t);
    return envelope(cleanMotion(SigEnvelope, spring), t);
}

KesDouble KesSpringGetValue(KesSpring spring, KesTime t, KesDouble u)
{
    t = sanitize(SigValue, "t", Rule::NonNegative, t);
    u = sanitize(SigValue, "initialVelocity", Rule::Real, u);
    const Motion m = cleanMotion(SigValue, spring);
    const double e = envelope(m, t);
    // The critical case has its own formula because the damped frequency is 0 and the general one
    // would divide by it. Both forms start at 0 with velocity u.
    if (m.zeta == 1) return 1 + e * (-1 + (u - m.omega0) * t);
    const double omegaD = sanitize(SigValue, "omegaD", Rule::Positive, spring.damped.angularFrequency);
    const double b = (u - m.zeta * m.omega0) / omegaD;
    return 1 + e * (b * std::sin(omegaD * t) - std::cos(omegaD * t));
}

KesDouble KesSpringGetVelocity(KesSpring spring, KesTime t, KesDouble u)
{
    t = sanitize(SigVelocity, "t", Rule::NonNegative, t);
    // The motion counts as finished from the duration on, so velocity drops to exactly 0 there,
    // while KesSpringGetValue keeps following the curve. Before that this is the exact derivative
    // of the value.
    if (t >= spring.duration) return 0;
    u = sanitize(SigVelocity, "initialVelocity", Rule::Real, u);
    const Motion m = cleanMotion(SigVelocity, spring);
    const double e = envelope(m, t);
    if (m.zeta == 1) return e * (u - m.omega0 * (u - m.omega0) * t);
    const double omegaD = sanitize(SigVelocity, "omegaD", Rule::Positive, spring.damped.angularFrequency);
    const double b = (u - m.zeta * m.omega0) / omegaD;
    return e * (u * std::cos(omegaD * t) + (omegaD - m.zeta * m.omega0 * b) * std::sin(omegaD * t));
}

// The time of crossing number n, counted from 0, through the final value 1 for a spring released
// at rest; an initial velocity would shift it. Crossings lie one damped period apart. A critically
// damped spring released at rest only approaches 1, hence infinity.
KesTime KesSpringTimeAtFinalValue(KesSpring spring, unsigned long n)
{
    const Motion m = cleanMotion(SigTimeAtFinal, spring);
    if (m.zeta == 1) return INFINITY;
    const double omegaD = sanitize(SigTimeAtFinal, "omegaD", Rule::Positive, spring.damped.angularFrequency);
    return ((n + 0.5) * M_PI - std::atan(-m.zeta * m.omega0 / omegaD)) / omegaD;
}

KesTime KesSpringTimeOfFirstCrossingAfterDuration(KesSpring spring)
{
    // Crossing n comes no earlier than n + 0.5 damped periods, so going one past the oscillation
    // count is enough to pass the duration. With duration 1 and period 0.25 the limit is 5, and at
    // tolerance 0.001 crossing 4 already qualifies.
    const double limit = spring.damped.oscillations + 1;
    if (limit < 0 || std::isnan(limit)) return INFINITY;
    // An endless spring never passes its (infinite) duration: stop rather than count forever.
    if (!std::isfinite(spring.duration) || !std::isfinite(limit)) return INFINITY;
    for (unsigned long n = 0; n <= limit; ++n) {
        const KesTime t = KesSpringTimeAtFinalValue(spring, n);
        if (t >= spring.duration) return t;
    }
    return INFINITY;
}
