#pragma once
// Groups of animations and the one kind of group that evaluates: a sequence,
// children of one key path that play one after the other on the group's
// own time line (the children's begin times count from 0; the group's begin
// time is not subtracted when it is evaluated). The children are shared, as
// on the platform: building a sequence sets their begin times.

#include "platform/layers/CAAnimation.h"

#include <memory>
#include <vector>

namespace ca {

using AnimationBaseRef = std::shared_ptr<AnimationBase>;

struct AnimationGroup : AnimationBase {
    std::vector<AnimationBaseRef> animations;

    // A group beginning at the time whose children follow each other: each
    // begins where the one before ends, and the group lasts them all. The
    // children must have speed 1 and one key path.
    static AnimationGroup sequenceWithBeginTime(double beginTime, std::vector<AnimationBaseRef> animations);

    QString className() const override { return QStringLiteral("CAAnimationGroup"); }
    // One key path, no child beginning before 0 or before the one before it ends.
    bool isSequence() const;
    // Begins the group at 0 and makes it last until its last child ends.
    void adjustTimingToFitAllAnimations();
    // The children's key path when all have the same one; null otherwise.
    QString animatedKeyPath() const override;
    bool isLinear() const override;
    bool isNumeric() const override;
    double valueAtTime(double time) const override;
    double velocityAtTime(double time) const override;
    // The first child before its begin, else the first child not ended, else the last.
    AnimationBaseRef animationForTime(double time) const;
    double maximumValue() const override;
    double minimumValue() const override;
};

} // namespace ca
