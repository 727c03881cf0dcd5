#pragma once
// What an event does when its cause fires. Effects are immutable values
// stored as objects of their own, so events that hold one effect object keep
// holding one object through storage, edits and renames. Only transitions can
// be interchangeable for sharing; every other kind is shared only where one
// object was put into several events. Each kind of effect is a subclass.

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesRedovovID.h"
#include "interaction/KesInteractionForward.h"
#include "model/KesModelEventSource.h"

#include <optional>

class KesSceneDiff;
class KesValueProvider;
using KesValueProviderPtr = std::shared_ptr<const KesValueProvider>;

class KesEffect : public KesModelEffectSource, public KesCodable, public KesDuplicable, public KesCosmosIdentity {
public:
    // The class of the navigator that edits an effect of this kind, by name;
    // nothing when the kind has none.
    virtual std::optional<QString> navigatorClass() const;
    // An equal-valued effect of the same class that is another object.
    KesObjectPtr duplicate() const override;
    // The one line the inspector shows for the effect, and the name of its kind there.
    virtual QString inspectorDescription() const;
    virtual QString inspectorTitle() const;
    // The value providers the effect holds, which the evaluation context must know about.
    virtual std::vector<KesValueProviderPtr> allTransitiveValueProviders() const;
    void encodeWithCoder(KesCoder &coder) const override;
    // Every kind is stored as an object of its own (answered by each kind).
    bool hasKesCosmosID() const override;
    // All effects of one class hash alike, so equality decides.
    KesHashValue hashForEffectInstanceSharing() const final;
    // YES for another effect of exactly this class; kinds refine it.
    bool isEqualForEffectInstanceSharing(const KesModelEffectSource &other) const override;

    // The effect to keep once the scenes change as the diff describes (the
    // event holds the effect): the receiver, an updated effect, or nil when
    // the event no longer applies.
    virtual KesEffectPtr updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const;

    // The duplicate, typed.
    KesEffectPtr duplicateEffect() const;

protected:
    // The receiver, typed, for kinds that answer themselves.
    KesEffectPtr selfEffect() const;
};

// The sharing callbacks of collections of effects (hash first, then
// equality): the very same effect, or one interchangeable with it. Both
// objects must be effects (asserted).
KesHashValue KesHashForEffectInstanceSharing(const KesObject *object);
bool KesIsEqualForEffectInstanceSharing(const KesObject *objectA, const KesObject *objectB);
const KesCollectionBehaviorPtr &KesEffectInstanceSharingBehavior();

// What every kind that is no transition answers alike: no navigator of its
// own, no value providers, stored as an object of its own, and never
// interchangeable with another object for sharing.
#define KES_EFFECT_WITHOUT_SHARING                                                                      \
    std::optional<QString> navigatorClass() const override { return std::nullopt; }                    \
    std::vector<KesValueProviderPtr> allTransitiveValueProviders() const override { return {}; }       \
    bool hasKesCosmosID() const override { return true; }                                              \
    bool isEqualForEffectInstanceSharing(const KesModelEffectSource &) const override { return false; }
