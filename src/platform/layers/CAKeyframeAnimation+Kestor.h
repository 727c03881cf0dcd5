#pragma once
// Keyframe animations of a key path and their evaluation without running:
// values at key times from 0 to 1 of the duration, each segment between two
// key times shaped by its own timing function (linear when there are none),
// in linear mode, or holding each value until the next key time in discrete
// mode. Only numeric values with explicit key times evaluate; a path, the
// paced and cubic modes and a missing key time are not supported.

#include "platform/layers/CAAnimation.h"

#include <vector>

namespace ca {

enum class CalculationMode { Linear, Discrete, Paced, Cubic, CubicPaced };

struct KeyframeAnimation : AnimationBase {
    QString keyPath;
    std::vector<AnimationValue> values;
    // Fractions of the duration, one per value, from 0 to 1.
    std::vector<double> keyTimes;
    // None, or one per segment (one fewer than the values).
    std::vector<MediaTimingFunction> timingFunctions;
    CalculationMode calculationMode = CalculationMode::Linear;
    // Not supported in evaluation: with a path the animation is not numeric.
    cg::PathRef path;

    QString className() const override { return QStringLiteral("CAKeyframeAnimation"); }
    QString animatedKeyPath() const override { return keyPath; }

    // The segment the time falls in: the first whose local phase is not past
    // 1, else the last. The values and key times must agree (see above).
    std::size_t segmentIndexForTime(double time) const;
    // The segment as a basic animation of the key path over its part of the
    // duration, with its timing function (none: linear); nothing else is copied.
    Animation basicAnimationFromSegmentAtIndex(std::size_t index) const;

    // The own timing, the mode and every segment's timing are linear.
    bool isLinear() const override;
    // No path, and every value is a number.
    bool isNumeric() const override;
    // The first and last values; a path or a fill mode other than both fails.
    AnimationValue initialValue() const override;
    AnimationValue finalValue() const override;
    double valueAtTime(double time) const override;
    double velocityAtTime(double time) const override;
    double maximumValue() const override;
    double minimumValue() const override;
};

} // namespace ca
