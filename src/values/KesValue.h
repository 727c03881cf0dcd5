#pragma once
// The plain, immutable values of animatable attributes (numbers, strings,
// colours, gradients, shadows, images). A value is its own constant value
// provider, interpolates towards another value of its class, may support
// arithmetic, and has a zero and a random instance (static members of each
// class). Plain equality is identity; comparison by content goes through
// isEqualForAnimationTo.

#include "foundation/KesValidator.h"
#include "values/KesValueProvider.h"

#include <functional>

class KesValue : public KesValueProvider, public KesNoValidation {
public:
    // The value-provider operations as every value answers them.
    KesValuePtr valueInContext(const KesEvaluationContext *context) const override;
    KesValueProviderPtr providerEvaluatableWithoutContext() const override { return copy(); }
    KesValuePtr valueWithoutContext() const override { return selfValue(); }
    KesValueProviderPtr adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider, const KesEvaluationContext *context) const override;
    std::vector<KesObjectPtr> allTransitiveReferencesAndSelf() const override { return {}; }
    std::vector<KesValueProviderPtr> allTransitiveValueProvidersAndSelf() const override { return {copy()}; }
    bool isValueAlwaysEqualForAnimationTo(const KesValueProvider *other) const override { return isEqualForAnimationTo(other); }
    KesValueProviderPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const override { return copy(); }
    bool isKesValue() const override { return true; }
    bool hasKesCosmosID() const override { return false; }
    // Coding defaults compare by animation equality.
    bool isEqualForCoding(const KesObject *defaultValue) const override { return defaultValue && isEqualForAnimationTo(defaultValue); }

    // The value protocol. The argument must be of the receiver's class; the
    // phase is not clamped. Arithmetic may only be called when
    // supportsArithmetics answers YES.
    virtual KesValuePtr interpolateToValue(const KesValuePtr &other, double phase) const = 0;
    virtual KesValuePtr add(const KesValuePtr &other) const = 0;
    virtual KesValuePtr subtract(const KesValuePtr &other) const = 0;
    virtual KesValuePtr multiply(const KesValuePtr &other) const = 0;
    virtual KesValuePtr multiplyByConstant(double constant) const = 0;
    virtual bool supportsArithmetics() const = 0;
    // The zero of the receiver's class (its class operation zero), so that
    // code holding any value can ask for the neutral value of its class.
    virtual KesValuePtr zeroOfClass() const = 0;

    KesValuePtr selfValue() const { return std::static_pointer_cast<const KesValue>(self()); }
};

// What an attribute holding a plain value holds after the user sets a new
// value: the current value when nothing changed, the new value outside
// recording (or in the driver editor), else a keyframed provider that starts
// recording from the current value (through the installed KesKeyframeRecorder).
KesValueProviderPtr KesValueAdjustedForKeyframe(const KesValuePtr &currentValue, const KesValueProviderPtr &newValueProvider,
                                                const KesEvaluationContext *context);

// "Object must be of class %@ (is class %@). %@" with the given condition text.
void KesValueAssertKindFailed(const char *file, int line, const char *place, const char *condition, const QString &expected, const KesObject *found);
#define KES_ASSERT_VALUE_KIND(object, Type, condition)                                                        \
    do {                                                                                                      \
        if (!::kes_isKind<Type>(object)) [[unlikely]]                                                         \
            ::KesValueAssertKindFailed(__FILE__, __LINE__, __PRETTY_FUNCTION__, condition, QStringLiteral(#Type), object);         \
    } while (0)
