#pragma once
// Groups of animations, run on a layer or evaluated.
//
// Running (Layer::addAnimation of a group): the group plays its basic
// animations on its own time line on the layers' clock: the group's begin
// time (0: when added), duration, timing curve (which shapes the time its
// animations see), repeat count (repeatForever never ends) and fill mode.
// An animation's begin time counts from the group's start; the group clips
// it to its own duration. Key-value entries (the "name" value) travel with
// the group, and its delegate hears animationDidStart when the group
// begins and animationDidStop once, at a later turn of the main run loop:
// finished when the group ran to its end, not finished when it was removed
// or replaced before. The group holds its delegate strongly, as the
// platform does; a delegate that may go first clears its own target.
//
// Evaluating: the one kind of group that evaluates is a sequence,
// children of one key path that play one after the other on the group's
// own time line (the children's begin times count from 0; the group's begin
// time is not subtracted when it is evaluated). The children are shared, as
// on the platform: building a sequence sets their begin times.

#include "platform/layers/CAAnimation.h"

#include <QtCore/QVariant>

#include <map>
#include <memory>
#include <vector>

namespace ca {

using AnimationBaseRef = std::shared_ptr<AnimationBase>;
struct AnimationGroup;

// What a running group tells (the platform's CAAnimationDelegate).
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(const AnimationGroup &animation);
    virtual void animationDidStop(const AnimationGroup &animation, bool finished);
};

struct AnimationGroup : AnimationBase {
    std::vector<AnimationBaseRef> animations;
    // How many times the duration runs when the group runs on a layer; 0
    // and 1 run it once; Animation::repeatForever never ends.
    double repeatCount = 0;
    // Whether the layer drops the group once it ran to its end.
    bool removedOnCompletion = true;
    std::shared_ptr<AnimationDelegate> delegate;
    // The group's key-value entries ("name"); a null value for a key never set.
    std::map<QString, QVariant> values;
    QVariant valueForKey(const QString &key) const;
    void setValueForKey(const QString &key, const QVariant &value) { values[key] = value; }
    // The duration times the repeat count (infinite when repeating forever).
    double activeDuration() const;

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

class Layer;

// For the layer adding a group: starts the group's run on the layer (its
// begin time resolved on the clock, the delegate's notices scheduled) and
// answers the entries the layer keeps for it: one that stands for the
// group itself (no key path), then each of its animations, which must be
// basic ones.
std::vector<Animation> AnimationGroupBeginRun(Layer &layer, const AnimationGroup &group);
// For the layer removing a group's entries: a group removed before its
// end stops unfinished (its delegate hears it at a later turn).
void AnimationGroupRunWasRemoved(AnimationGroupRun &run);

} // namespace ca
