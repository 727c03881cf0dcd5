#pragma once
// Anything that yields a value in an evaluation context: the six plain
// values (each its own constant provider) and the animated providers of the
// animation subsystem (keyframed, scene time, references, …), which derive
// from this interface.

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesEquatableForAnimation.h"
#include "platform/core/KesObject.h"

#include <functional>
#include <memory>
#include <vector>

class KesEvaluationContext;
class KesValueProvider;
class KesValue;
using KesValueProviderPtr = std::shared_ptr<const KesValueProvider>;
using KesValuePtr = std::shared_ptr<const KesValue>;

// The type codes of the values, relied on by editors, keyframes and assertions.
enum KesType : long {
    KesTypeNumber = 1,
    KesTypeString = 2,
    KesTypeColor = 3,
    KesTypeGradient = 4,
    KesTypeShadow = 5,
    KesTypeImage = 6,
};

// The mapping block of a transitive replacement: (the transitively mapped
// child, the child it stands for) → the replacement; and the prune block: YES
// leaves a child untouched.
using KesTransitiveMapping = std::function<KesObjectPtr(const KesObjectPtr &mapped, const KesObjectPtr &original)>;
using KesTransitivePrune = std::function<bool(const KesObjectPtr &child)>;

class KesValueProvider : public KesObject, public KesCodable, public KesDuplicable, public KesEquatableForAnimation {
public:
    // A provider that can be evaluated without a context.
    virtual KesValueProviderPtr providerEvaluatableWithoutContext() const = 0;
    // The value when no context exists (the default argument of a symbol
    // parameter): by default the value of providerEvaluatableWithoutContext;
    // a provider that answers itself there must say its value itself.
    virtual KesValuePtr valueWithoutContext() const;
    virtual KesType type() const = 0;
    // Providers are immutable: copying answers the receiver.
    KesValueProviderPtr copy() const { return std::static_pointer_cast<const KesValueProvider>(self()); }
    // The value at the context's time (a nil context is allowed).
    virtual KesValuePtr valueInContext(const KesEvaluationContext *context) const = 0;
    // The double of valueInContext (0 when that is no number or missing).
    // Numbers and keyframed numbers answer it without making a number, as
    // the renderer asks it of every animated attribute each frame.
    virtual double doubleValueInContext(const KesEvaluationContext *context) const;
    // The provider that the attribute holds after the user sets a new value.
    virtual KesValueProviderPtr adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider, const KesEvaluationContext *context) const = 0;
    // NO for a provider that an edit must never adjust (one that only a
    // command replaces): a stored field that edits adjust refuses it on reading.
    virtual bool canBeAdjusted() const { return true; }
    virtual std::vector<KesObjectPtr> allTransitiveReferencesAndSelf() const = 0;
    virtual std::vector<KesValueProviderPtr> allTransitiveValueProvidersAndSelf() const = 0;
    virtual bool isValueAlwaysEqualForAnimationTo(const KesValueProvider *other) const = 0;
    virtual KesValueProviderPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const = 0;
    bool isKesValueProvider() const { return true; }
    virtual bool isKesValue() const { return false; }

    // Optional: the value's rate of change; nullptr for providers without one.
    virtual KesValuePtr velocityInContext(const KesEvaluationContext *context) const { (void)context; return nullptr; }
    virtual bool respondsToVelocityInContext() const { return false; }
};

// YES for every value provider and plain value; NO for other objects and nil.
bool KesIsValueProvider(const KesObject *object);
inline bool KesIsValueProvider(const KesObjectPtr &object) { return KesIsValueProvider(object.get()); }
