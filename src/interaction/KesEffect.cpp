/*
 * Supplies the base of effects and the callbacks that let a collection treat interchangeable
 * effects as one. Most virtual methods here are placeholders that report an abstract call, and
 * subclasses must override them before they are used. The sharing callbacks take plain objects,
 * cast them to effects and pass the question on to the virtual methods.
 */
#include "interaction/KesEffect.h"

#include "platform/core/KesAssert.h"

#include <typeindex>

std::optional<QString> KesEffect::navigatorClass() const
{
    // The return after the macro only satisfies the signature; it is no default for subclasses to
    // rely on. The same holds for the other abstract methods here.
    KES_ABSTRACT(this);
    return std::nullopt;
}

KesObjectPtr KesEffect::duplicate() const
{
    KES_ABSTRACT(this);
    return nullptr;
}

QString KesEffect::inspectorDescription() const
{
    KES_ABSTRACT(this);
    return {};
}

QString KesEffect::inspectorTitle() const
{
    KES_ABSTRACT(this);
    return {};
}

std::vector<KesValueProviderPtr> KesEffect::allTransitiveValueProviders() const
{
    KES_ABSTRACT(this);
    return {};
}

void KesEffect::encodeWithCoder(KesCoder &) const { KES_ABSTRACT(this); }

bool KesEffect::hasKesCosmosID() const
{
    KES_ABSTRACT(this);
    return false;
}

// Hashes the dynamic class and no fields. Since equality demands the same class, equal effects
// have equal hashes, and a subclass can refine equality without touching the hash.
KesHashValue KesEffect::hashForEffectInstanceSharing() const
{
    return static_cast<KesHashValue>(std::type_index(typeid(*this)).hash_code());
}

bool KesEffect::isEqualForEffectInstanceSharing(const KesModelEffectSource &other) const { return typeid(other) == typeid(*this); }

KesEffectPtr KesEffect::updatingForSceneDiff(const KesSceneDiff &, const KesEvent &) const
{
    KES_ABSTRACT(this);
    return nullptr;
}

// The cast is unchecked, so an override of duplicate() must return an effect.
KesEffectPtr KesEffect::duplicateEffect() const { return std::static_pointer_cast<const KesEffect>(duplicate()); }

KesEffectPtr KesEffect::selfEffect() const { return std::static_pointer_cast<const KesEffect>(self()); }

// ---- sharing callbacks

namespace {

// The cast gives null for a null object as well as for one of another class, and the assertion
// reports both. The callers below still handle null, giving it the hash 0.
const KesEffect *asEffect(const KesObject *object)
{
    const auto *effect = dynamic_cast<const KesEffect *>(object);
    KES_ASSERT(effect != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesEffect"),
               object ? object->className() : QStringLiteral("nil"), QString());
    return effect;
}

} // namespace

KesHashValue KesHashForEffectInstanceSharing(const KesObject *object)
{
    const KesEffect *effect = asEffect(object);
    return effect ? effect->hashForEffectInstanceSharing() : 0;
}

bool KesIsEqualForEffectInstanceSharing(const KesObject *objectA, const KesObject *objectB)
{
    const KesEffect *a = asEffect(objectA);
    const KesEffect *b = asEffect(objectB);
    // Identity has to be tested first: kinds without sharing answer false to the comparison even
    // for themselves, and would otherwise not be found again in a collection. Two nulls also count
    // as equal, in keeping with their common hash 0.
    if (a == b) return true;
    return a && b && a->isEqualForEffectInstanceSharing(*b);
}

const KesCollectionBehaviorPtr &KesEffectInstanceSharingBehavior()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and callers share one behavior object.
    static const KesCollectionBehaviorPtr behavior =
        std::make_shared<const KesCollectionBehavior>(KesCollectionBehavior{&KesHashForEffectInstanceSharing, &KesIsEqualForEffectInstanceSharing});
    return behavior;
}
