#pragma once
// What makes the builds a magic-move preview places: a build-in from its
// start value, a build-out to its end value. The interaction model
// implements it with its own builds and installs it through
// KesInstalled<KesMagicMoveBuildFactory> when its classes are registered;
// asking a preview for a new build before one is installed is a programming
// error.

#include "animation/KesMagicMoveBuild.h"
#include "platform/core/KesInstalled.h"

class KesMagicMoveBuildFactory {
public:
    virtual ~KesMagicMoveBuildFactory() = default;
    virtual KesMagicMoveBuildPtr buildIn(const KesTimingFunctionPtr &function, const KesValuePtr &startValue, KesTimeInterval interval,
                                         unsigned long selection, bool supportsVelocity) const = 0;
    virtual KesMagicMoveBuildPtr buildOut(const KesTimingFunctionPtr &function, const KesValuePtr &endValue, KesTimeInterval interval,
                                          unsigned long selection, bool supportsVelocity) const = 0;
};
