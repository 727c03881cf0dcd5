#include "foundation/KesResourceContainer.h"

void KesAddTransitiveResources(ns::MutableSet &set, const KesObject *object, KesResourceSetMode mode)
{
    const KesResourceContainer *container = KesAsResourceContainer(object);
    if (!container) return;
    // Containers without resources of their own (a colour paint) answer nil.
    if (const ns::MutableSetPtr resources = container->allTransitiveResourcesWithMode(mode))
        resources->forEach([&](const KesObjectPtr &resource) { set.addObject(resource); });
}
