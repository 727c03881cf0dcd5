#pragma once
// The timing of one animated attribute of one layer in a magic-move
// transition: a build-in (a layer only the target scene holds comes in from a
// start value of its own), a build-out (a layer only the source holds goes
// out to an end value of its own) and a rebuild (a layer both hold moves from
// its source value to its target value). Each build holds a timing function,
// its time interval within the transition, the selection of its bar on the
// transition timeline and whether it carries velocity.
//
// The kinds implement the interfaces through which the animation library's
// previews use builds; the shared fields and editing operations live in the
// KesMagicMove_Build base of every kind, reached from any build through
// KesMagicMove_Build::of. Builds are immutable values stored by reference.

#include "animation/KesMagicMoveBuild.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesRedovovID.h"

#include <optional>

class KesMagicMove_Build {
public:
    struct Parts {
        KesTimingFunctionPtr timingFunction;
        KesTimeInterval timeInterval{0, 0};
        unsigned long selection = 0;
        bool supportsVelocity = false;
    };

    virtual ~KesMagicMove_Build() = default;

    // The shared base of a build of one of the three kinds; nil for any other object.
    static const KesMagicMove_Build *of(const KesObject *build);
    static const KesMagicMove_Build *of(const KesMagicMoveBuildPtr &build) { return of(build.get()); }

    const Parts &buildParts() const { return m_parts; }
    KesTime duration() const { return m_parts.timeInterval.max - m_parts.timeInterval.min; }

    // Each answers the build itself when nothing changes, else a clone.
    KesMagicMoveBuildPtr replacingSelection(unsigned long selection) const;
    // A start below 0 (or NaN) is an internal error.
    KesMagicMoveBuildPtr replacingTimeInterval(KesTimeInterval interval) const;
    KesMagicMoveBuildPtr replacingTimingFunction(const KesTimingFunctionPtr &function) const;

    // The interval with the selected parts moved (start for bits 1 or 4, end
    // for bits 2 or 4); bounds that meet or cross come back swapped.
    KesTimeInterval newTimeIntervalByMovingSelection(unsigned long selection, KesTime delta) const;
    // With the flag only the selected parts move (the build itself when none
    // is selected); without it the whole bar moves.
    KesMagicMoveBuildPtr offsettingBy(KesTime delta, bool onlyOffsetSelection) const;
    // The interval mapped linearly from the old span onto the new one.
    KesMagicMoveBuildPtr retimedFromInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const;

    // Timeline edits of the selected edge or bar; nil where the edit is refused
    // (an inverted or empty bar, one edge moved while both are selected).
    KesMagicMoveBuildPtr changingSelectionTime(KesTime time) const;
    KesMagicMoveBuildPtr changingSelectionDuration(KesTime duration) const;
    KesMagicMoveBuildPtr changingSelectionStartTime(KesTime time) const;
    KesMagicMoveBuildPtr changingSelectionTimingFunction(const KesTimingFunctionPtr &function) const;

    // The stored form's shared keys and the check that stored parts are
    // usable as a build (a decoding error otherwise).
    static void encodeParts(const Parts &parts, KesCoder &coder);
    static std::optional<Parts> decodeParts(KesDecoder &decoder);

    // The one formula of every kind: s towards e at local time tau, with
    // velocities in value units per second; the build-in passes no start
    // velocity and the build-out no end velocity.
    KesValuePtr interpolate(const KesValuePtr &start, const KesValuePtr &startVelocity, const KesValuePtr &end,
                            const KesValuePtr &endVelocity, KesTime time) const;

protected:
    // Asserts a timing function, a start at or above 0 and an end not before it.
    explicit KesMagicMove_Build(Parts parts);
    virtual KesMagicMoveBuildPtr receiver() const = 0;
    virtual KesMagicMoveBuildPtr cloneWithParts(Parts parts) const = 0;
    // Begin time, duration and timing function, one per line, after the own value when given.
    QString partsDescription(const QString &className, const void *address, const KesValuePtr &ownValue) const;

private:
    Parts m_parts;
};

// The interface operations every kind answers from its shared base.
template <class Interface>
class KesMagicMove_BuildKind : public Interface, public KesMagicMove_Build, public KesCosmosIdentity, public KesDuplicable {
public:
    KesTimeInterval timeInterval() const override { return buildParts().timeInterval; }
    KesTimingFunctionPtr timingFunction() const override { return buildParts().timingFunction; }
    unsigned long selection() const override { return buildParts().selection; }
    bool supportsVelocity() const override { return buildParts().supportsVelocity; }
    KesMagicMoveBuildPtr retimingOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const override
    {
        return retimedFromInterval(oldInterval, newInterval);
    }
    KesMagicMoveBuildPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const override
    {
        return receiver();
    }
    bool hasKesCosmosID() const override { return true; }
    KesMagicMoveBuildPtr clone() const { return cloneWithParts(buildParts()); }

protected:
    explicit KesMagicMove_BuildKind(Parts parts) : KesMagicMove_Build(std::move(parts)) {}
    KesMagicMoveBuildPtr receiver() const override { return std::static_pointer_cast<const KesMagicMoveBuild>(this->self()); }
};

// What a build-in and a build-out share: a plain value of their own (the
// start or the end value) that they hold, store, duplicate and describe
// alike. Kind is the final class: it is made through its
// buildWithTimingFunction and names the stored key of its value and the key
// older documents used.
template <class Interface, class Kind>
class KesMagicMove_BuildWithValue : public KesMagicMove_BuildKind<Interface> {
public:
    using Parts = KesMagicMove_Build::Parts;

    std::vector<KesObjectPtr> allTransitiveReferences() const override;
    std::vector<KesValueProviderPtr> allTransitiveValueProviders() const override;
    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

protected:
    KesMagicMove_BuildWithValue(Parts parts, KesValuePtr value) : KesMagicMove_BuildKind<Interface>(std::move(parts)), m_value(std::move(value)) {}
    const KesValuePtr &ownValue() const { return m_value; }
    KesMagicMoveBuildPtr cloneWithParts(Parts parts) const override;
    // The build itself when the value is equal and the interval equal within 1e-5.
    KesMagicMoveBuildPtr replacingOwnValue(const KesValuePtr &value, KesTimeInterval interval) const;

private:
    KesValuePtr m_value;
};

class KesMagicMove_BuildIn final : public KesMagicMove_BuildWithValue<KesMagicMoveBuildIn, KesMagicMove_BuildIn> {
public:
    static std::shared_ptr<const KesMagicMove_BuildIn> buildWithTimingFunction(const KesTimingFunctionPtr &function, const KesValuePtr &startValue,
                                                                             KesTimeInterval interval, unsigned long selection, bool supportsVelocity);
    KesMagicMove_BuildIn(Parts parts, KesValuePtr startValue) : KesMagicMove_BuildWithValue(std::move(parts), std::move(startValue)) {}
    static constexpr const char *kValueKey = "startValue";
    static constexpr const char *kOlderValueKey = "startValueProvider";

    KesValuePtr startValue() const override { return ownValue(); }
    KesMagicMoveBuildPtr replacingStartValue(const KesValuePtr &startValue, KesTimeInterval interval) const override
    {
        return replacingOwnValue(startValue, interval);
    }
    // Timed by the context's time of the start value's scene.
    KesValuePtr valueWithEndValue(const KesValuePtr &endValue, const KesValuePtr &endVelocity, const KesEvaluationContext *context) const override;
    QString className() const override { return QStringLiteral("KesMagicMove_BuildIn"); }
};

class KesMagicMove_BuildOut final : public KesMagicMove_BuildWithValue<KesMagicMoveBuildOut, KesMagicMove_BuildOut> {
public:
    static std::shared_ptr<const KesMagicMove_BuildOut> buildWithTimingFunction(const KesTimingFunctionPtr &function, const KesValuePtr &endValue,
                                                                              KesTimeInterval interval, unsigned long selection, bool supportsVelocity);
    KesMagicMove_BuildOut(Parts parts, KesValuePtr endValue) : KesMagicMove_BuildWithValue(std::move(parts), std::move(endValue)) {}
    static constexpr const char *kValueKey = "endValue";
    static constexpr const char *kOlderValueKey = "endValueProvider";

    KesValuePtr endValue() const override { return ownValue(); }
    KesMagicMoveBuildPtr replacingEndValue(const KesValuePtr &endValue, KesTimeInterval interval) const override
    {
        return replacingOwnValue(endValue, interval);
    }
    // Timed by the context's time of the end value's scene.
    KesValuePtr valueWithStartValue(const KesValuePtr &startValue, const KesValuePtr &startVelocity,
                                    const KesEvaluationContext *context) const override;
    QString className() const override { return QStringLiteral("KesMagicMove_BuildOut"); }
};

class KesMagicMove_Rebuild final : public KesMagicMove_BuildKind<KesMagicMoveRebuild> {
public:
    static std::shared_ptr<const KesMagicMove_Rebuild> buildWithTimingFunction(const KesTimingFunctionPtr &function, KesTimeInterval interval,
                                                                             unsigned long selection, bool supportsVelocity);
    explicit KesMagicMove_Rebuild(Parts parts);

    // Without a start value the end value, without an end value the start value.
    KesValuePtr valueWithStartValue(const KesValuePtr &startValue, const KesValuePtr &startVelocity, const KesValuePtr &endValue,
                                    const KesValuePtr &endVelocity, KesTime time) const override;

    std::vector<KesObjectPtr> allTransitiveReferences() const override { return {}; }
    std::vector<KesValueProviderPtr> allTransitiveValueProviders() const override { return {}; }
    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesMagicMove_Rebuild"); }
    QString description() const override;

protected:
    KesMagicMoveBuildPtr cloneWithParts(Parts parts) const override;
};

// Makes the previews of the animation library create builds of these kinds.
void KesInstallMagicMoveBuildFactories();
