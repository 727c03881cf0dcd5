/*
 * Runs animation groups on a layer and also evaluates them without running. AnimationGroupBeginRun
 * returns one layer entry for the group and one for each child, all sharing an AnimationGroupRun
 * whose localTime maps the layer clock to the group's line. The run's started and stopped flags
 * keep the delegate to one start and one stop, whether the end comes from a timer or from
 * AnimationGroupRunWasRemoved. The value, velocity and extreme methods instead require a sequence:
 * children on one key path that do not overlap.
 */
#include "platform/layers/CAAnimationGroup+Kestor.h"

#include "platform/core/KesAssert.h"
#include "platform/layers/CALayer.h"
#include "platform/runloop/KesRunLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ca {

namespace {

void groupAssertUnitSpeed(const AnimationBase &animation)
{
    // The end times used here are plain begin plus duration, which hold only at speed 1.
    KES_ASSERT_TEXT(animation.speed == 1, "animation.speed == 1", "Not taking into account .speed property.");
}

// Times summed in steps (a manual clock moved by 0.1 twice) may fall a hair
// short of the end they add up to; within this the group has ended.
constexpr double groupEndTolerance = 1e-9;

// The delegate's notice of the start, once, unless the group stopped first.
void groupTellStart(AnimationGroupRun &run)
{
    // Both timers come through here, so whichever is first gives the notice and the other finds
    // the flag set.
    if (run.started || run.stopped) return;
    run.started = true;
    if (run.group->delegate) run.group->delegate->animationDidStart(*run.group);
}

} // namespace

void AnimationDelegate::animationDidStart(const AnimationGroup &) {}

void AnimationDelegate::animationDidStop(const AnimationGroup &, bool) {}

QVariant AnimationGroup::valueForKey(const QString &key) const
{
    const auto found = values.find(key);
    return found == values.end() ? QVariant() : found->second;
}

double AnimationGroup::activeDuration() const
{
    // Tested first, since 0 times an infinite repeat count would be NaN.
    if (duration <= 0) return 0;
    return repeatCount > 1 ? duration * repeatCount : duration;
}

std::optional<double> AnimationGroupRun::localTime(double now) const
{
    const AnimationGroup &g = *group;
    if (now < g.beginTime) {
        if (g.fillMode == FillMode::Backwards || g.fillMode == FillMode::Both) return 0.0;
        return std::nullopt;
    }
    // Also keeps a duration of 0 away from the divisions below.
    if (g.duration <= 0 || now >= endTime()) {
        // The children are held at the group's last moment; what each then shows follows from its
        // own fill mode.
        if (g.fillMode == FillMode::Forwards || g.fillMode == FillMode::Both) return std::max(0.0, g.duration);
        return std::nullopt;
    }
    // Each repeat starts the group's time line over; the curve shapes the time within it.
    const double elapsed = g.repeatCount > 1 ? std::fmod(now - g.beginTime, g.duration) : now - g.beginTime;
    // With a duration of 2 and three repeats, 5 s after the start is 1 s into the last repeat:
    // phase 0.5, which a linear curve turns into local time 1.
    return g.timingFunction.valueAt(elapsed / g.duration) * g.duration;
}

double AnimationGroupRun::endTime() const { return group->beginTime + group->activeDuration(); }

std::vector<Animation> AnimationGroupBeginRun(Layer &layer, const AnimationGroup &group)
{
    // Copied so that the begin time can be settled without changing the caller's group.
    auto resolved = std::make_shared<AnimationGroup>(group);
    // 0 means when added; localTime and endTime need the absolute moment.
    if (resolved->beginTime == 0) resolved->beginTime = CurrentMediaTime();
    auto run = std::make_shared<AnimationGroupRun>();
    run->group = resolved;

    std::vector<Animation> entries;
    // The group's own entry: it lasts as long as the group, so the layer lists the key until then.
    Animation itself;
    itself.duration = resolved->duration;
    itself.fillMode = FillMode::Both;
    itself.removedOnCompletion = resolved->removedOnCompletion;
    // Through the run, isFinishedAt uses the group's end for this entry, repeats included, and not
    // the duration set above.
    itself.groupRun = run;
    entries.push_back(std::move(itself));
    for (const AnimationBaseRef &child : resolved->animations) {
        const auto *basic = dynamic_cast<const Animation *>(child.get());
        KES_ASSERT_TEXT(basic != nullptr, "[animation isKindOfClass:CABasicAnimation.class]", "Only basic animations run in a group.");
        Animation entry = *basic;
        // progressAt reads only beginTime, which counts on the group's line here: a child
        // beginning at 0.5 with a delay of 0.2 starts at local time 0.7.
        entry.beginTime += entry.delay;
        entry.delay = 0;
        // The group decides for its children, so all entries of the run stay or go alike.
        entry.removedOnCompletion = resolved->removedOnCompletion;
        entry.groupRun = run;
        entries.push_back(std::move(entry));
    }

    if (resolved->delegate) {
        // The notices come from the run loop at the group's start and end, and only while the layer lives.
        const std::weak_ptr<Layer> weakLayer = layer.weak_from_this();
        const double now = CurrentMediaTime();
        auto start = KesRunLoopTimer::timer(std::max(0.0, resolved->beginTime - now), false, [weakLayer, run](KesRunLoopTimer &) {
            if (weakLayer.lock()) groupTellStart(*run);
        });
        start->setFireDate(resolved->beginTime); // due at the next turn when the group begins now
        KesRunLoop::main().addTimer(start, KesRunLoopCommonModes);
        // A group that repeats forever gets no end timer; its stop notice can come only from
        // removal.
        if (std::isfinite(run->endTime())) {
            auto end = KesRunLoopTimer::timer(std::max(0.0, run->endTime() - now), false, [weakLayer, run](KesRunLoopTimer &) {
                if (!weakLayer.lock() || run->stopped) return;
                // The end timer may come first: with a duration of 0 its fire date lies a hair
                // before the start's. Telling the start here keeps the notices in order.
                groupTellStart(*run);
                // Set before the delegate is called, so a removal made from within the callback
                // does not report a second stop.
                run->stopped = true;
                run->group->delegate->animationDidStop(*run->group, true);
            });
            end->setFireDate(run->endTime() - groupEndTolerance);
            KesRunLoop::main().addTimer(end, KesRunLoopCommonModes);
        }
    }
    return entries;
}

void AnimationGroupRunWasRemoved(AnimationGroupRun &run)
{
    // A group past its end finishes through its end notice, even when the layer dropped it first.
    if (run.stopped || CurrentMediaTime() >= run.endTime() - groupEndTolerance) return;
    // Also holds back a start notice still due, so a group removed before it gets the stop alone.
    run.stopped = true;
    if (const std::shared_ptr<AnimationDelegate> delegate = run.group->delegate) {
        // The closure holds the delegate and the group themselves, so the notice does not depend
        // on the run still existing.
        const std::shared_ptr<const AnimationGroup> group = run.group;
        KesRunLoop::main().perform([delegate, group] { delegate->animationDidStop(*group, false); });
    }
}

AnimationGroup AnimationGroup::sequenceWithBeginTime(double beginTime, std::vector<AnimationBaseRef> animations)
{
    AnimationGroup group;
    group.beginTime = beginTime;
    group.animations = std::move(animations);
    double offset = 0;
    for (const AnimationBaseRef &animation : group.animations) {
        groupAssertUnitSpeed(*animation);
        // Writes to the caller's own animation objects, replacing their begin times. Durations of
        // 0.2 and 0.3 give begins of 0 and 0.2 and a group of 0.5.
        animation->beginTime = offset;
        offset += animation->duration;
    }
    group.duration = offset;
    // The times fit by construction; what fails here is an empty list, a child without a key path,
    // or children of different key paths.
    KES_ASSERT_TEXT(group.isSequence(), "group.isSequence", "This constructor promises a sequence.");
    return group;
}

QString AnimationGroup::animatedKeyPath() const
{
    if (animations.empty()) return QString();
    const QString first = animations.front()->animatedKeyPath();
    for (const AnimationBaseRef &animation : animations) {
        const QString keyPath = animation->animatedKeyPath();
        // One null string stands for no children, a child without a key path and children that
        // disagree; isSequence refuses all three.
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
        // Gaps are allowed, overlaps are not: after an end at 0.3 a begin at 0.5 passes and one at
        // 0.2 fails. The first child may not begin below 0.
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
    // The children keep their begin times, so a gap before the first one counts in the duration:
    // children over 0.5 to 1 and 0.2 to 0.8 give 1.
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
    // all_of holds for an empty list, so a group without children is ruled out separately.
    return !animations.empty() &&
           std::all_of(animations.begin(), animations.end(), [](const AnimationBaseRef &a) { return a->isNumeric(); });
}

AnimationBaseRef AnimationGroup::animationForTime(double time) const
{
    if (animations.empty()) return nullptr;
    if (time < animations.front()->beginTime) return animations.front();
    // The first child not yet over wins. With children over 0 to 0.2 and 0.5 to 1, time 0.2 picks
    // the first, and 0.3, in the gap, the second; times after the last end get the last child.
    for (const AnimationBaseRef &animation : animations)
        if (animation->endTime() >= time) return animation;
    return animations.back();
}

double AnimationGroup::valueAtTime(double time) const
{
    KES_ASSERT_TEXT(isSequence(), "self.isSequence", "Not defined for other groups.");
    if (!isNumeric()) return std::numeric_limits<double>::quiet_NaN();
    // Never null here, as isNumeric is false for an empty group.
    return animationForTime(time)->valueAtTime(time);
}

double AnimationGroup::velocityAtTime(double time) const
{
    KES_ASSERT_TEXT(isSequence(), "self.isSequence", "Not defined for other groups.");
    if (!isNumeric()) return std::numeric_limits<double>::quiet_NaN();
    // Where two children meet, this is the velocity of the one ending.
    return animationForTime(time)->velocityAtTime(time);
}

double AnimationGroup::maximumValue() const
{
    KES_ASSERT_TEXT(isSequence(), "self.isSequence", "Not defined for other groups.");
    // The sequence check rules out an empty group, so this start value gives way to a child's
    // number.
    double maximum = -std::numeric_limits<double>::infinity();
    for (const AnimationBaseRef &animation : animations) maximum = std::max(maximum, animation->maximumValue());
    return maximum;
}

double AnimationGroup::minimumValue() const
{
    KES_ASSERT_TEXT(isSequence(), "self.isSequence", "Not defined for other groups.");
    double minimum = std::numeric_limits<double>::infinity();
    // std::min keeps its first argument when the second is NaN, so a child answering NaN leaves
    // the result as it was.
    for (const AnimationBaseRef &animation : animations) minimum = std::min(minimum, animation->minimumValue());
    return minimum;
}

} // namespace ca
