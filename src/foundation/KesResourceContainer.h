#pragma once
// Objects that hold resources (pictures, movies), directly or somewhere below
// them. Documents gather the resources of a tree to store each one once, and
// share content-equal resources by handing the gathered set back down.

#include "foundation/KesResourceSet.h"
#include "platform/core/KesObject.h"

class KesResourceContainer {
public:
    virtual ~KesResourceContainer() = default;
    // Every resource held, transitively, in a new set made by KesResourceSetForMode.
    virtual ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const = 0;
    // The object with each resource replaced by its equal member of the set.
    virtual KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const = 0;
};

// The object as a resource container; nullptr for nil and for objects that hold none.
inline const KesResourceContainer *KesAsResourceContainer(const KesObject *object)
{
    return dynamic_cast<const KesResourceContainer *>(object);
}

// Adds the resources of the object, when it holds any, to the set.
void KesAddTransitiveResources(ns::MutableSet &set, const KesObject *object, KesResourceSetMode mode);
