#pragma once
// Spring animations of the overlay layers, shaped by the system's own spring
// solver: animationWithSpring makes a layer animation whose motion is
// KesSpringGetValue of the physics it carries, so the layers evaluate and
// paint a spring designed by duration and period without linking this
// library. The handles use it for the rotate handle's spring back.

#include "animation/KesSpring.h"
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
