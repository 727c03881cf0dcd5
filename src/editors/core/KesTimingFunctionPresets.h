#pragma once
// The timing-function editor's presets, without widgets: the tag of each
// pop-up item (0 a labelled curve or nothing, 1 jump, 2 linear, 3 ease in,
// 4 ease out, 5 ease in-out, 6 natural, 7 spring, 8 an unlabelled custom
// curve), the function an item makes for the current function and the
// segment's duration, and the spring's tooltip. Kinds are tested in the
// order jump, linear, the three eases, natural, custom, spring. A function
// outside the table or a tag outside 0 … 8 is a programming error.

#include "animation/KesTimingFunction.h"

#include <QtCore/QString>
#include <functional>

class KesTimingFunction_Spring;

class KesTimingFunctionPresets {
public:
    static constexpr long lastPresetTag = 8;
    // The period a spring item makes, as a fraction of the duration.
    static constexpr double springPeriodFraction = 0.25;

    // Nothing gives 0, as does a custom curve with a label.
    static long tagForTimingFunction(const KesTimingFunctionPtr &function);
    // Tag 0 makes nothing; tag 8 keeps a cubic current function's control
    // points and otherwise starts from (0.375, 0.125), (0.5, 0.75).
    static KesTimingFunctionPtr timingFunctionForTag(long tag, const KesTimingFunctionPtr &current, double duration);
    // "Jump" … "Custom", the titles of the fixed items by tag (1 … 8).
    static QString titleForTag(long tag);

    // Six lines for a spring (the record for the duration, each number
    // through the formatter and followed by a no-break space in the first
    // line); the empty string without one.
    static QString springToolTip(const KesTimingFunction_Spring *spring, double duration, const std::function<QString(double)> &format);

    KesTimingFunctionPresets() = delete;
};
