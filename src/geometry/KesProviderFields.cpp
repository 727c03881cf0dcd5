#include "geometry/KesProviderFields.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

KesValueProviderPtr KesAsValueProvider(const KesObjectPtr &object) { return std::dynamic_pointer_cast<const KesValueProvider>(object); }

KesValueProviderPtr KesDuplicateProvider(const KesValueProviderPtr &provider)
{
    return provider ? KesAsValueProvider(provider->duplicate()) : nullptr;
}

KesValueProviderPtr KesRequestedProvider(const KesAttributeDictionaryPtr &values, const QString &name, const KesValueProviderPtr &stored)
{
    const KesObjectPtr value = values ? values->objectForKey(name) : nullptr;
    if (!value || value.get() == stored.get()) return stored;
    KES_ASSERT(KesIsValueProvider(value), "KesIsValueProvider(provider)");
    return KesAsValueProvider(value);
}

KesValueProviderPtr KesMappedProvider(const KesValueProviderPtr &stored, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune)
{
    if (prune(stored)) return stored;
    const KesObjectPtr mapped = mapping(stored->replacingObjectsByTransitiveMapping(mapping, prune), stored);
    if (mapped.get() == stored.get()) return stored;
    const KesValueProviderPtr provider = KesAsValueProvider(mapped);
    KES_ASSERT(provider, "KesIsValueProvider(provider)");
    return provider->copy();
}
