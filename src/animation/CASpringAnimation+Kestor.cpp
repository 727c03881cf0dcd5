/*
 * Carries a spring on a layer animation and reads it back. Setting one copies its constants and
 * installs callbacks that rebuild the spring from the animation they are handed, so later changes
 * to damping, stiffness or mass alter the motion.
 */
#include "animation/CASpringAnimation+Kestor.h"

#include "platform/core/KesAssert.h"

ca::Animation KesSpringAnimationWithSpring(const KesSpring &spring)
{
    ca::Animation animation;
    KesSpringAnimationSetSpring(animation, spring);
    return animation;
}

void KesSpringAnimationSetSpring(ca::Animation &animation, const KesSpring &spring)
{
    animation.damping = spring.physical.damping;
    animation.stiffness = spring.physical.stiffness;
    animation.mass = spring.physical.mass;
    animation.duration = spring.duration;
    animation.timingFunction = ca::MediaTimingFunction::linear();
    // The callbacks capture nothing, so they do not depend on the lifetime of the spring passed
    // in.
    animation.springProgress = [](const ca::Animation &shaped, double elapsed, double relativeVelocity) {
        return KesSpringGetValue(KesSpringAnimationGetSpring(shaped), elapsed, relativeVelocity);
    };
    animation.springVelocity = [](const ca::Animation &shaped, double elapsed, double relativeVelocity) {
        return KesSpringGetVelocity(KesSpringAnimationGetSpring(shaped), elapsed, relativeVelocity);
    };
    animation.springHalfPeriod = [](const ca::Animation &shaped) { return KesSpringAnimationGetSpring(shaped).damped.period; };
}

KesSpring KesSpringAnimationGetSpring(const ca::Animation &animation)
{
    // The callbacks come through here too, so a timing function replaced after setup trips this
    // during evaluation.
    KES_ASSERT_TEXT(animation.timingFunction == ca::MediaTimingFunction::linear(), "self.isLinear", "What?! Non-linear spring?!");
    return KesSpringMakePhysical(animation.damping, animation.stiffness, animation.mass);
}

ca::MediaTimingFunction KesTimingFunctionWithCurve(const KesCurve &curve)
{
    // A media timing function runs from (0, 0) to (1, 1), so only the two inner control points are
    // passed on.
    const KesCurve unit = KesCurveNormalizedToUnitSquare(curve);
    return ca::MediaTimingFunction::functionWithControlPoints(static_cast<float>(unit.controlPoint1.x), static_cast<float>(unit.controlPoint1.y),
                                                             static_cast<float>(unit.controlPoint2.x), static_cast<float>(unit.controlPoint2.y));
}
