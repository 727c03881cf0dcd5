#pragma once
// An animated attribute: an immutable list of keyframes (a time and a value
// each) joined by segments, each shaped by its own timing function. The time
// is the scene's time, or, for a driven animation (a hook), the value of
// another layer's attribute. Every edit answers the provider to store in the
// receiver's place: the receiver itself when nothing changes.

#include "animation/KesTimeInterval.h"
#include "animation/KesTimingFunction.h"
#include "platform/core/KesConstructionKey.h"
#include "animation/KesValueProviderReference.h"
#include "foundation/KesResourceContainer.h"
#include "foundation/KesValidator.h"
#include "platform/core/NSIndexSet.h"
#include "values/KesValue.h"

#include <functional>
#include <utility>
#include <vector>

class KesValueProvider_Keyframed;
using KesValueProvider_KeyframedPtr = std::shared_ptr<const KesValueProvider_Keyframed>;
class KesNumber;

class KesValueProvider_Keyframed final : public KesValueProvider, public KesResourceContainer, public KesValidable {
public:
    using Values = std::vector<KesValueProviderPtr>;
    using Times = std::vector<KesTime>;
    using TimingFunctions = std::vector<KesTimingFunctionPtr>;
    using TimeProvider = KesValueProvider_LayerAttributeReferencePtr;

    // The designated constructor; checks the invariants.
    static KesValueProvider_KeyframedPtr make(KesType type, TimeProvider timeProvider, Values values, Times times,
                                              TimingFunctions timingFunctions, ns::IndexSetPtr selectedKeyframeIndexes,
                                              ns::IndexSetPtr selectedTimingFunctionIndexes, KesValuePtr enteringVelocity,
                                              KesValuePtr exitingVelocity);
    // Without velocities.
    static KesValueProvider_KeyframedPtr keyFrameValueProviderWithType(KesType type, TimeProvider timeProvider, Values values, Times times,
                                                                       TimingFunctions timingFunctions,
                                                                       ns::IndexSetPtr selectedKeyframeIndexes,
                                                                       ns::IndexSetPtr selectedTimingFunctionIndexes);
    // The type of the first value, no time provider, nothing selected.
    static KesValueProvider_KeyframedPtr keyframeProviderWithValueProviders(Values values, Times times, TimingFunctions timingFunctions);
    // One keyframe of the value at the time.
    static KesValueProvider_KeyframedPtr keyframeProviderWithTimeProvider(TimeProvider timeProvider, KesTime time,
                                                                          const KesValueProviderPtr &value);
    // Recording starts here: a keyframe of the original value at 0, then the new value set at the time.
    static KesValueProviderPtr beginKeyframeRecordingFromOriginalValue(const KesValuePtr &originalValue,
                                                                       const KesValueProviderPtr &newValueProvider,
                                                                       TimeProvider timeProvider, KesTime time);

    // ---- Fields
    KesType type() const override { return m_type; }
    const TimeProvider &timeProvider() const { return m_timeProvider; }
    const Values &values() const { return m_values; }
    const Times &times() const { return m_times; }
    const TimingFunctions &timingFunctions() const { return m_timingFunctions; }
    const ns::IndexSetPtr &selectedKeyframeIndexes() const { return m_selectedKeyframeIndexes; }
    const ns::IndexSetPtr &selectedTimingFunctionIndexes() const { return m_selectedTimingFunctionIndexes; }
    const KesValuePtr &enteringVelocity() const { return m_enteringVelocity; }
    const KesValuePtr &exitingVelocity() const { return m_exitingVelocity; }

    // ---- Queries
    bool isHooked() const { return m_timeProvider != nullptr; }
    // Whether a hooked animation lives anywhere in the process: without one,
    // no tree holds a hook, and none need be looked for.
    static bool anyHookedAlive();
    bool hooksToLayerWithName(const QString &layerName, const QString &attributeName) const;
    KesTimingFunctionPtr defaultTimingFunction() const;
    KesTime timeInContext(const KesEvaluationContext *context) const;
    KesValuePtr valueInContext(const KesEvaluationContext *context) const override;
    KesValuePtr valueAtTime(KesTime t, const KesEvaluationContext *context) const;
    double doubleValueInContext(const KesEvaluationContext *context) const override;
    KesValuePtr velocityInContext(const KesEvaluationContext *context) const override;
    bool respondsToVelocityInContext() const override { return true; }
    KesTime durationAtIndex(std::size_t segment) const;
    KesTimeInterval animationTimeInterval() const;
    bool hasKeyframeAtTime(KesTime t) const { return indexOfTime(t) >= 0; }
    long indexOfTime(KesTime t) const;
    bool isValueAlwaysEqualForAnimationTo(const KesValueProvider *value) const override;
    KesValueProviderPtr providerEvaluatableWithoutContext() const override { return copy(); }
    KesValuePtr valueWithoutContext() const override;
    // Images only: the keyframe values' resources (an empty set for other types).
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    // Images only: the keyframe values with their resources shared from the set.
    KesValueProviderPtr reusingTransitiveResources(const ns::Set &resources) const;
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override { return reusingTransitiveResources(resources); }
    void validateUsingValidator(KesValidator &validator) const override;
    std::vector<KesObjectPtr> allTransitiveReferencesAndSelf() const override;
    std::vector<KesValueProviderPtr> allTransitiveValueProvidersAndSelf() const override;
    KesValueProviderPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;

    // ---- Boundary velocities (numbers only); velocities are phase per second when normalized.
    KesValuePtr absoluteVelocityForNormalizedVelocity(double velocity, std::size_t segment, const KesEvaluationContext *context) const;
    double normalizedVelocityForAbsoluteVelocity(const KesValuePtr &velocity, std::size_t segment, const KesEvaluationContext *context) const;
    double normalizedStartVelocityForFunctionAtIndex(std::size_t segment, const KesEvaluationContext *context) const;
    double normalizedEndVelocityForFunctionAtIndex(std::size_t segment, const KesEvaluationContext *context) const;

    // ---- Replacing parts
    KesValueProvider_KeyframedPtr replacingKeyframeValueProvider(const KesValueProviderPtr &value, std::size_t index) const;
    KesValueProvider_KeyframedPtr insertingKeyframeValueProvider(const KesValueProviderPtr &value, KesTime time,
                                                                 const KesTimingFunctionPtr &timingFunction, std::size_t index) const;
    KesValueProvider_KeyframedPtr replacingTimingFunctions(const TimingFunctions &timingFunctions) const;
    KesValueProvider_KeyframedPtr replacingTimingFunction(const KesTimingFunctionPtr &timingFunction, std::size_t index) const;
    KesValueProvider_KeyframedPtr replacingTimeProvider(const TimeProvider &timeProvider) const;
    KesValueProvider_KeyframedPtr replacingEnteringVelocity(const KesValuePtr &entering, const KesValuePtr &exiting) const;
    KesValueProvider_KeyframedPtr replacingTimingFunctionsWithVelocityAdaptiveFunctions() const;
    KesValueProvider_KeyframedPtr replacingValues(const Values &values) const;

    // ---- Keyframes at times
    KesValueProvider_KeyframedPtr settingNewKeyframeValueProvider(const KesValueProviderPtr &value, KesTime time) const;
    KesValueProvider_KeyframedPtr adjustingWithValueProviderAtTime(const KesValueProviderPtr &value, KesTime time) const;
    KesValueProvider_KeyframedPtr insertingNewKeyframeAtTime(KesTime time, const KesEvaluationContext *context) const;
    KesValueProvider_KeyframedPtr removingKeyframeAtTime(KesTime time) const;
    KesValueProvider_KeyframedPtr togglingKeyframeInContext(const KesEvaluationContext *context) const;

    // ---- Values
    KesValueProvider_KeyframedPtr changingValuesOfKeyframes(const ns::IndexSetPtr &keyframes, const KesValueProviderPtr &value) const;
    KesValueProvider_KeyframedPtr addingToAllValues(const KesValuePtr &delta) const;
    KesValueProviderPtr adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider, const KesEvaluationContext *context) const override;
    KesValueProviderPtr limitValueForAdjusting(const KesValueProviderPtr &newValueProvider, const std::shared_ptr<const KesNumber> &min,
                                               const std::shared_ptr<const KesNumber> &max, const KesEvaluationContext *context) const;

    // ---- Selections, retiming and deleting
    using TimeMapping = std::function<KesTime(std::size_t index, KesTime time)>;
    KesValueProvider_KeyframedPtr replacingSelectedKeyframeIndexes(const ns::IndexSetPtr &keyframes, const ns::IndexSetPtr &timingFunctions) const;
    KesValueProvider_KeyframedPtr changingTimes(const TimeMapping &mapping, bool onlyChangeSelection) const;
    KesValueProvider_KeyframedPtr offsettingByDelta(KesTime delta, bool onlyOffsetSelection) const;
    KesValueProvider_KeyframedPtr changingStartTimeOfSelection(KesTime time) const;
    KesValueProvider_KeyframedPtr changingDurationOfSelection(KesTime duration) const;
    KesValueProvider_KeyframedPtr changingTimeOfSelection(KesTime time) const;
    KesValueProvider_KeyframedPtr changingTimingFunctionOfSelection(const KesTimingFunctionPtr &timingFunction) const;
    KesValueProvider_KeyframedPtr retimingOldTimeInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const;
    // A plain value when nothing stays.
    KesValueProviderPtr deletingKeyframes(const ns::IndexSetPtr &keyframes, const ns::IndexSetPtr &timingFunctions,
                                          const KesEvaluationContext *context) const;
    KesValueProviderPtr deletingSelectionInContext(const KesEvaluationContext *context) const;
    KesValueProviderPtr deletingAllKeyframesInContext(const KesEvaluationContext *context) const;

    // ---- Identity and coding
    KesObjectPtr duplicate() const override;
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    // Refuses (with a decoding error) a stored animation that breaks the invariants.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesValueProvider_Keyframed"); }
    QString description() const override;

    // Only make() holds the key, so every animation passes its invariant checks.
    explicit KesValueProvider_Keyframed(KesConstructionKey<KesValueProvider_Keyframed>);
    ~KesValueProvider_Keyframed() override;

private:
    KesValueProvider_KeyframedPtr selfKeyframed() const { return std::static_pointer_cast<const KesValueProvider_Keyframed>(self()); }
    KesValuePtr valueOf(std::size_t index, const KesEvaluationContext *context) const;
    // The keyframe a time stands on (onKeyframe) or the keyframe that ends
    // the segment it falls in.
    std::size_t keyframeAtOrAfter(KesTime t, bool *onKeyframe) const;
    double valueChange(std::size_t segment, const KesEvaluationContext *context) const;
    // The normalized start and end velocities a segment's function is given (none when it ignores them).
    std::pair<double, double> segmentVelocities(std::size_t segment, const KesEvaluationContext *context) const;
    KesValueProvider_KeyframedPtr rebuilt(Values values, Times times, TimingFunctions functions, ns::IndexSetPtr keyframes,
                                          ns::IndexSetPtr segments) const;

    // When every keyframe value is a plain KesNumber, the keyframes as the
    // evaluation path reads them, next to the provider's other hot fields, so
    // that a frame over many attributes touches few cache lines per
    // attribute: m_count times, then as many values, number objects and
    // segment functions (the last keyframe has none). The objects are owned
    // by m_values and m_timingFunctions. Null for other animations.
    union PlainWord {
        double d;
        const KesNumber *number;
        const KesTimingFunction *function;
    };
    const PlainWord *m_plain = nullptr;
    std::size_t m_count = 0;
    TimeProvider m_timeProvider;
    // Up to four keyframes (most animations) are held in the provider itself.
    static constexpr std::size_t kInlinePlainKeyframes = 4;
    PlainWord m_inlinePlain[4 * kInlinePlainKeyframes];
    std::unique_ptr<PlainWord[]> m_largePlain;
    KesType m_type = static_cast<KesType>(0);
    Values m_values;
    Times m_times;
    TimingFunctions m_timingFunctions;
    ns::IndexSetPtr m_selectedKeyframeIndexes;
    ns::IndexSetPtr m_selectedTimingFunctionIndexes;
    KesValuePtr m_enteringVelocity;
    KesValuePtr m_exitingVelocity;
};

// The double of the provider's value in the context; 0 when it has none.
double KesValueProviderDoubleValueInContext(const KesValueProvider *provider, const KesEvaluationContext *context);
