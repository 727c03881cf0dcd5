/*
 * Turns a resource set mode into an empty set whose equality rule is chosen at creation; values
 * outside the enum fail.
 */
#include "foundation/KesResourceSet.h"

#include "foundation/KesEquatableForAnimation.h"
#include "platform/core/KesAssert.h"

ns::MutableSetPtr KesResourceSetForMode(KesResourceSetMode mode)
{
    switch (mode) {
    case KesResourceSetMode_Identity: return ns::MutableSet::set();
    case KesResourceSetMode_Animation: return ns::MutableSet::set(KesCollectionBehaviorForAnimation());
    }
    KES_FAIL("This resource set mode is not handled");
}
