#pragma once
// What the magic-move previews need of a transition's builds. The interaction
// model's builds (build-in, build-out, rebuild) implement these interfaces and
// install the KesMagicMoveBuildFactory through which a preview creates a new
// build.

#include "animation/KesTimeInterval.h"
#include "animation/KesTimingFunction.h"
#include "values/KesValue.h"

#include <vector>

class KesMagicMoveBuild;
using KesMagicMoveBuildPtr = std::shared_ptr<const KesMagicMoveBuild>;

class KesMagicMoveBuild : public KesObject, public KesCodable {
public:
    virtual KesTimeInterval timeInterval() const = 0;
    virtual KesTimingFunctionPtr timingFunction() const = 0;
    virtual unsigned long selection() const = 0;
    virtual bool supportsVelocity() const = 0;
    // The build with its interval mapped from the old span onto the new one.
    virtual KesMagicMoveBuildPtr retimingOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const = 0;
    virtual std::vector<KesObjectPtr> allTransitiveReferences() const = 0;
    virtual std::vector<KesValueProviderPtr> allTransitiveValueProviders() const = 0;
    // The build with its contained values mapped (the receiver when nothing changes).
    virtual KesMagicMoveBuildPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const = 0;
};

class KesMagicMoveBuildIn : public KesMagicMoveBuild {
public:
    // The value the layer builds in from.
    virtual KesValuePtr startValue() const = 0;
    virtual KesMagicMoveBuildPtr replacingStartValue(const KesValuePtr &startValue, KesTimeInterval interval) const = 0;
    virtual KesValuePtr valueWithEndValue(const KesValuePtr &endValue, const KesValuePtr &endVelocity, const KesEvaluationContext *context) const = 0;

    // A new build from the installed factory.
    static KesMagicMoveBuildPtr buildWithTimingFunction(const KesTimingFunctionPtr &function, const KesValuePtr &startValue,
                                                        KesTimeInterval interval, unsigned long selection, bool supportsVelocity);
};

class KesMagicMoveBuildOut : public KesMagicMoveBuild {
public:
    // The value the layer builds out to.
    virtual KesValuePtr endValue() const = 0;
    virtual KesMagicMoveBuildPtr replacingEndValue(const KesValuePtr &endValue, KesTimeInterval interval) const = 0;
    virtual KesValuePtr valueWithStartValue(const KesValuePtr &startValue, const KesValuePtr &startVelocity,
                                            const KesEvaluationContext *context) const = 0;

    // A new build from the installed factory.
    static KesMagicMoveBuildPtr buildWithTimingFunction(const KesTimingFunctionPtr &function, const KesValuePtr &endValue,
                                                        KesTimeInterval interval, unsigned long selection, bool supportsVelocity);
};

class KesMagicMoveRebuild : public KesMagicMoveBuild {
public:
    virtual KesValuePtr valueWithStartValue(const KesValuePtr &startValue, const KesValuePtr &startVelocity, const KesValuePtr &endValue,
                                            const KesValuePtr &endVelocity, KesTime time) const = 0;
};

// What a preview asks of the context beyond evaluation: the span in which a
// new build is placed (the transition scene's animation span).
class KesPreviewEvaluationContext {
public:
    virtual ~KesPreviewEvaluationContext() = default;
    virtual KesTimeInterval maximalTimeIntervalForNewMagicBuildOfPreview(const KesValueProvider *preview) const = 0;
};
