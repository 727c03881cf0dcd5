#include "platform/layers/CAAnimationGroup+Kestor.h"

#include "platform/core/KesAssert.h"

#include <algorithm>
#include <limits>

namespace ca {

namespace {

void groupAssertUnitSpeed(const AnimationBase &animation)
{
    KES_ASSERT_TEXT(animation.speed == 1, "animation.speed == 1", "Not taking into account .speed property.");
}

} // namespace

AnimationGroup AnimationGroup::sequenceWithBeginTime(double beginTime, std::vector<AnimationBaseRef> animations)
{
    AnimationGroup group;
    group.beginTime = beginTime;
    group.animations = std::move(animations);
    double offset = 0;
    for (const AnimationBaseRef &animation : group.animations) {
        groupAssertUnitSpeed(*animation);
        animation->beginTime = offset;
        offset += animation->duration;
    }
    group.duration = offset;
    KES_ASSERT_TEXT(group.isSequence(), "group.isSequence", "This constructor promises a sequence.");
    return group;
}

QString AnimationGroup::animatedKeyPath() const
{
    if (animations.empty()) return QString();
    const QString first = animations.front()->animatedKeyPath();
    for (const AnimationBaseRef &animation : animations) {
        const QString keyPath = animation->animatedKeyPath();
        if (keyPath.isNull() || keyPath != first) return QString();
    }
    return first;
}

bool AnimationGroup::isSequence() const
{
    if (animatedKeyPath().isNull()) return false;
    double end = 0;
    for (const AnimationBaseRef &animation : animations) {
        groupAssertUnitSpeed(*animation);
        if (end > animation->beginTime) return false;
        end = animation->endTime();
    }
    return true;
}

void AnimationGroup::adjustTimingToFitAllAnimations()
{
    double end = animations.empty() ? 0 : animations.front()->endTime();
    for (const AnimationBaseRef &animation : animations) {
        groupAssertUnitSpeed(*animation);
        end = std::max(end, animation->endTime());
    }
    beginTime = 0;
    duration = end;
}

bool AnimationGroup::isLinear() const
{
    return AnimationBase::isLinear() &&
           std::all_of(animations.begin(), animations.end(), [](const AnimationBaseRef &a) { return a->isLinear(); });
}

bool AnimationGroup::isNumeric() const
{
    return !animations.empty() &&
           std::all_of(animations.begin(), animations.end(), [](const AnimationBaseRef &a) { return a->isNumeric(); });
}

AnimationBaseRef AnimationGroup::animationForTime(double time) const
{
    if (animations.empty()) return nullptr;
    if (time < animations.front()->beginTime) return animations.front();
    for (const AnimationBaseRef &animation : animations)
        if (animation->endTime() >= time) return animation;
    return animations.back();
}

double AnimationGroup::valueAtTime(double time) const
{
    KES_ASSERT_TEXT(isSequence(), "self.isSequence", "Not defined for other groups.");
    if (!isNumeric()) return std::numeric_limits<double>::quiet_NaN();
    return animationForTime(time)->valueAtTime(time);
}

double AnimationGroup::velocityAtTime(double time) const
{
    KES_ASSERT_TEXT(isSequence(), "self.isSequence", "Not defined for other groups.");
    if (!isNumeric()) return std::numeric_limits<double>::quiet_NaN();
    return animationForTime(time)->velocityAtTime(time);
}

double AnimationGroup::maximumValue() const
{
    KES_ASSERT_TEXT(isSequence(), "self.isSequence", "Not defined for other groups.");
    double maximum = -std::numeric_limits<double>::infinity();
    for (const AnimationBaseRef &animation : animations) maximum = std::max(maximum, animation->maximumValue());
    return maximum;
}

double AnimationGroup::minimumValue() const
{
    KES_ASSERT_TEXT(isSequence(), "self.isSequence", "Not defined for other groups.");
    double minimum = std::numeric_limits<double>::infinity();
    for (const AnimationBaseRef &animation : animations) minimum = std::min(minimum, animation->minimumValue());
    return minimum;
}

} // namespace ca
