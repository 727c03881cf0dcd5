#include "styles/KesAttributeContainer.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

namespace kes_styles {

KesObjectPtr changeForName(const ns::Dictionary &changes, const QString &name)
{
    return changes.objectForKey(name);
}

KesValueProviderPtr changedProvider(const ns::Dictionary &changes, const QString &name, const KesValueProviderPtr &current)
{
    const KesObjectPtr provider = changes.objectForKey(name);
    if (!provider || provider.get() == current.get()) return nullptr;
    KES_ASSERT(KesIsValueProvider(provider), "%@", name);
    return std::dynamic_pointer_cast<const KesValueProvider>(provider);
}

} // namespace kes_styles
