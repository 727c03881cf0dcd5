#include "foundation/KesResourceContainer.h"

void KesAddTransitiveResources(ns::MutableSet &set, const KesObject *object, KesResourceSetMode mode)
{
    const KesResourceContainer *container = KesAsResourceContainer(object);
    if (!container) return;
    container->allTransitiveResourcesWithMode(mode)->forEach([&](const KesObjectPtr &resource) { set.addObject(resource); });
}
