/*
 * Evaluates keyframe animations at a given time without running them. The time becomes a phase of
 * the duration, the phase picks the segment between two key times, and that segment is handed on
 * as a basic animation, which does the interpolation and gives the velocity. Value and velocity
 * queries first make sure that the values are numbers and answer NaN otherwise. Nothing is cached,
 * so a change to the values or key times shows in the next query.
 */
#include "platform/layers/CAKeyframeAnimation+Kestor.h"

#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ca {

namespace {

constexpr double kKeyframeNaN = std::numeric_limits<double>::quiet_NaN();

const char *keyframeValueClassName(const AnimationValue &value)
{
    // Indexed by kind(), so the order must follow the numbering of the kinds; a kind past the end
    // takes the last name.
    static const char *const names[] = {"nil", "NSNumber", "NSValue", "NSValue", "NSValue", "CGColor", "CGPath"};
    return names[std::min<std::size_t>(value.kind(), std::size(names) - 1)];
}

} // namespace

std::size_t KeyframeAnimation::segmentIndexForTime(double time) const
{
    KES_ASSERT_TEXT(!values.empty(), "self.values.count > 0");
    KES_ASSERT_TEXT(values.size() == keyTimes.size(), "self.values.count == self.keyTimes.count", "Only explicit timing is supported.");
    KES_ASSERT_TEXT(timingFunctions.empty() || values.size() - 1 == timingFunctions.size(),
                    "self.timingFunctions.count == 0 || self.values.count - 1 == self.timingFunctions.count");
    KES_ASSERT_TEXT(keyTimes.front() == 0, "self.keyTimes.firstObject.doubleValue == 0");
    KES_ASSERT_TEXT(keyTimes.back() == 1, "self.keyTimes.lastObject.doubleValue == 1");
    const double phase = (time - beginTime) / duration;
    const std::size_t count = values.size();
    // With begin time 10, duration 4 and key times 0, 0.25 and 1, time 12 has phase 0.5: its local
    // phase is 2 in the first segment and 1/3 in the second, so the answer is 1. Time 11 falls
    // exactly on the inner key time and stays in the earlier segment. A time before the begin has
    // a negative local phase and gets segment 0.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // A NaN local phase (two equal key times) compares false and goes on.
        const double local = (phase - keyTimes[i]) / (keyTimes[i + 1] - keyTimes[i]);
        if (local <= 1) return i;
    }
    // Reached when the phase is past 1. One key time cannot be both 0 and 1, so the checks above
    // imply at least two values and the subtraction does not wrap.
    return count - 2;
}

Animation KeyframeAnimation::basicAnimationFromSegmentAtIndex(std::size_t index) const
{
    KES_ASSERT_TEXT(index + 1 < values.size(), "index < self.values.count - 1", "Out of range.");
    KES_ASSERT_TEXT(index + 1 < keyTimes.size(), "index < self.keyTimes.count - 1", "Out of range.");
    Animation segment;
    segment.keyPath = keyPath;
    // The segment lies on the same time line as the whole animation, so callers pass their time on
    // unchanged. Begin time 10, duration 4 and key times 0.25 and 1 give a segment that begins at
    // 11 and lasts 3.
    segment.beginTime = beginTime + duration * keyTimes[index];
    segment.duration = duration * (keyTimes[index + 1] - keyTimes[index]);
    if (index < timingFunctions.size()) segment.timingFunction = timingFunctions[index];
    segment.fromValue = values[index];
    segment.toValue = values[index + 1];
    return segment;
}

bool KeyframeAnimation::isLinear() const
{
    if (!AnimationBase::isLinear() || calculationMode != CalculationMode::Linear) return false;
    return std::all_of(timingFunctions.begin(), timingFunctions.end(),
                       [](const MediaTimingFunction &f) { return f == MediaTimingFunction::linear(); });
}

bool KeyframeAnimation::isNumeric() const
{
    // The empty list has to be refused here, since all_of is true for it; valueAtTime reads the
    // front value relying on this.
    if (path || values.empty()) return false;
    return std::all_of(values.begin(), values.end(), [](const AnimationValue &v) { return v.isNumber(); });
}

AnimationValue KeyframeAnimation::initialValue() const
{
    KES_ASSERT_TEXT(!path, "self.path == nil", "Animations alogn .path are not supported.");
    KES_ASSERT_TEXT(fillMode == FillMode::Both, "[self.fillMode isEqualToString: kCAFillModeBoth]",
                    "Animations with other .fillMode are not supported.");
    return values.empty() ? AnimationValue() : values.front();
}

AnimationValue KeyframeAnimation::finalValue() const
{
    KES_ASSERT_TEXT(!path, "self.path == nil", "Animations alogn .path are not supported.");
    KES_ASSERT_TEXT(fillMode == FillMode::Both, "[self.fillMode isEqualToString: kCAFillModeBoth]",
                    "Animations with other .fillMode are not supported.");
    return values.empty() ? AnimationValue() : values.back();
}

double KeyframeAnimation::valueAtTime(double time) const
{
    if (!isNumeric()) return kKeyframeNaN;
    // A lone value holds at every time and needs no key times; it must return before
    // segmentIndexForTime, whose checks it could not meet.
    if (values.size() == 1) return values.front().number();
    const std::size_t index = segmentIndexForTime(time);
    const Animation segment = basicAnimationFromSegmentAtIndex(index);
    if (calculationMode == CalculationMode::Discrete) return segment.numericFromValue();
    KES_ASSERT_TEXT(calculationMode == CalculationMode::Linear, "[self.calculationMode isEqualToString: kCAAnimationLinear]",
                    "Only linear and discrete modes are supported.");
    return segment.valueAtTime(time);
}

double KeyframeAnimation::velocityAtTime(double time) const
{
    if (!isNumeric()) return kKeyframeNaN;
    if (values.size() == 1 || calculationMode == CalculationMode::Discrete) return 0;
    KES_ASSERT_TEXT(calculationMode == CalculationMode::Linear, "[self.calculationMode isEqualToString: kCAAnimationLinear]",
                    "Only linear and discrete modes are supported.");
    // Outside the duration segmentIndexForTime would still answer the first or last segment, so
    // these times are settled here. Both end points count as inside.
    if (time < beginTime || time > beginTime + duration) return 0;
    return basicAnimationFromSegmentAtIndex(segmentIndexForTime(time)).velocityAtTime(time);
}

double KeyframeAnimation::maximumValue() const
{
    if (!isNumeric()) return kKeyframeNaN;
    // The first value replaces the infinity, which never comes out because isNumeric refuses an
    // empty list. Only the keyframe values are compared, so a timing curve that overshoots them is
    // not accounted for.
    double maximum = -std::numeric_limits<double>::infinity();
    for (const AnimationValue &value : values) {
        KES_ASSERT_TEXT(value.isNumber(), "[wrappedValue isKindOfClass: [NSNumber class]]", "Object must be of class %@ (is class %@). %@",
                        QStringLiteral("NSNumber"), QString::fromLatin1(keyframeValueClassName(value)), QString());
        maximum = std::max(maximum, value.number());
    }
    return maximum;
}

double KeyframeAnimation::minimumValue() const
{
    if (!isNumeric()) return kKeyframeNaN;
    double minimum = std::numeric_limits<double>::infinity();
    for (const AnimationValue &value : values) {
        KES_ASSERT_TEXT(value.isNumber(), "[wrappedValue isKindOfClass: [NSNumber class]]", "Object must be of class %@ (is class %@). %@",
                        QStringLiteral("NSNumber"), QString::fromLatin1(keyframeValueClassName(value)), QString());
        minimum = std::min(minimum, value.number());
    }
    return minimum;
}

} // namespace ca
