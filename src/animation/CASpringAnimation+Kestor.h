#pragma once
// Spring animations of the overlay layers, shaped by the system's own spring
// solver: animationWithSpring makes a layer animation whose motion is
// KesSpringGetValue of the physics it carries, so the layers evaluate and
// paint a spring designed by duration and period without linking this
// library. The handles use it for the rotate handle's spring back. The
// motion's velocity and half period travel with it, so the layers' evaluation
// (valueAtTime, velocityAtTime, maximumValue, minimumValue of ca::Animation)
// answers for springs too: the value is the end value from the duration on,
// the velocity 0 outside the active time, and the extremes take in the first
// overshoot and swing back. Timing functions made from the foundation's
// curves are here as well, since the layers sit below the foundation.

#include "animation/KesSpring.h"
#include "foundation/KesCurve.h"
#include "platform/layers/CAAnimation.h"

// A new spring animation configured with KesSpringAnimationSetSpring.
ca::Animation KesSpringAnimationWithSpring(const KesSpring &spring);
// Sets the damping, stiffness and mass from the spring's physics, the
// duration to the spring's and the timing to linear; the initial velocity
// and the values stay.
void KesSpringAnimationSetSpring(ca::Animation &animation, const KesSpring &spring);
// The spring the animation's physics describe (KesSpringMakePhysical: its
// duration is 2 m ln(1000) / c, not necessarily the animation's own). The
// animation's timing must be linear ("What?! Non-linear spring?!").
KesSpring KesSpringAnimationGetSpring(const ca::Animation &animation);

// A timing function of the curve mapped into the unit square, its control
// points kept in single precision.
ca::MediaTimingFunction KesTimingFunctionWithCurve(const KesCurve &curve);
