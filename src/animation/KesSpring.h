#pragma once
// A damped harmonic oscillator that starts at 0 and settles at 1. Plain
// functions over a plain record; every input is first cleaned into its valid
// range and each correction is logged, so no input is refused.

#include "foundation/KesMath.h"
#include "foundation/KesTime.h"

struct KesSpringRelative {
    KesDouble tolerance; // fraction of the envelope at which the spring counts as settled
    KesDouble remainder; // 1 − position at the duration, starting without velocity
    KesDouble overshoot; // envelope at the damped period: the first overshoot above 1
};

struct KesSpringPhysics {
    KesDouble damping;
    KesDouble stiffness;
    KesDouble mass;
    KesDouble criticalDamping;
    KesDouble dampingRatio;
};

struct KesSpringOscillation {
    KesTime period; // half a cycle
    KesDouble frequency;
    KesDouble angularFrequency;
    KesDouble oscillations;
};

struct KesSpring {
    KesTime duration;
    KesSpringRelative relative;
    KesSpringPhysics physical;
    KesSpringOscillation natural;
    KesSpringOscillation damped;
};

KesSpring KesSpringMakeTimed(KesTime duration, KesTime dampedPeriod);
KesSpring KesSpringMakeTimedTolerance(KesTime duration, KesTime dampedPeriod, KesDouble tolerance);
KesSpring KesSpringMakePhysical(KesDouble damping, KesDouble stiffness, KesDouble mass);
KesSpring KesSpringMakeRational(KesTime duration, KesDouble dampingRatio);
KesSpring KesSpringMakeRetoleranced(KesSpring spring);

KesDouble KesSpringGetEnvelopeValue(KesSpring spring, KesTime t);
KesDouble KesSpringGetValue(KesSpring spring, KesTime t, KesDouble initialVelocity);
KesDouble KesSpringGetVelocity(KesSpring spring, KesTime t, KesDouble initialVelocity);
KesTime KesSpringTimeAtFinalValue(KesSpring spring, unsigned long n);
KesTime KesSpringTimeOfFirstCrossingAfterDuration(KesSpring spring);
inline KesDouble KesSpringGetUpperEnvelope(KesSpring spring, KesTime t) { return 1 + KesSpringGetEnvelopeValue(spring, t); }
inline KesDouble KesSpringGetLowerEnvelope(KesSpring spring, KesTime t) { return 1 - KesSpringGetEnvelopeValue(spring, t); }
