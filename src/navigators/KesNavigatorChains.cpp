/*
 * Compares, trims and steps along navigator chains by walking their parent links.
 * KesNavigatorAncestors lists a chain from the node up to the root, and the functions that align
 * or rebuild chains read that list backwards to work from the root down. Levels match when their
 * navigated objects are equal, so separate navigators to one node count as the same level.
 */
#include "navigators/KesNavigatorChains.h"

#include "platform/core/KesAssert.h"

KesNavigatorArray KesNavigatorAncestors(const KesNavigatorPtr &navigator)
{
    KesNavigatorArray ancestors;
    for (KesNavigatorPtr level = navigator; level; level = level->parent()) ancestors.push_back(level);
    return ancestors;
}

KesNavigatorPtr KesDeepestCommonAncestorOfNavigators(const KesNavigatorPtr &a, const KesNavigatorPtr &b)
{
    const KesNavigatorArray ancestorsA = KesNavigatorAncestors(a);
    const KesNavigatorArray ancestorsB = KesNavigatorAncestors(b);
    const std::size_t n = std::min(ancestorsA.size(), ancestorsB.size());
    KesNavigatorPtr deepest;
    for (std::size_t k = 0; k < n; ++k) {
        // The lists end with the root, so counting back from each end aligns chains of different
        // depth. With sizes 4 and 3, k = 0 compares the roots at indexes 3 and 2, and k = 2
        // compares indexes 1 and 0.
        const KesNavigatorPtr &levelA = ancestorsA[ancestorsA.size() - 1 - k];
        const KesNavigatorPtr &levelB = ancestorsB[ancestorsB.size() - 1 - k];
        if (!KesIsEqual(levelA->navigatedObject(), levelB->navigatedObject())) break;
        deepest = levelA;
    }
    return deepest;
}

KesNavigatorPtr KesEquivalentNavigatorTrimmedWithAncestor(const KesNavigatorPtr &navigator, const KesObjectPtr &object)
{
    const KesNavigatorArray ancestors = KesNavigatorAncestors(navigator);
    // From the root down: the highest level of the object.
    std::size_t ancestorIndex = ancestors.size();
    // The test reads i before decrementing it, so the unsigned index visits 0 and then stops
    // without wrapping round.
    for (std::size_t i = ancestors.size(); i-- > 0;) {
        if (KesIsEqual(ancestors[i]->navigatedObject(), object)) {
            ancestorIndex = i;
            break;
        }
    }
    KES_ASSERT_TEXT(ancestorIndex < ancestors.size(), "ancestorIndex < ancestors.count", "There is no such ancestor for given navigator");
    KesNavigatorPtr trimmed = ancestors[ancestorIndex]->equivalentNavigatorWithNewParent(nullptr);
    // Every level below the new root must be made again, because a navigator's parent is fixed.
    // For a list of layer, scene, model trimmed at the scene, ancestorIndex is 1 and only the
    // layer at index 0 is rebuilt.
    for (std::size_t i = ancestorIndex; i-- > 0;) {
        trimmed = ancestors[i]->equivalentNavigatorWithNewParent(trimmed);
        KES_ASSERT(trimmed != nullptr, "A trimmed chain lost level %ld", static_cast<long>(i));
    }
    return trimmed;
}

bool KesNavigatorIsInsideObject(const KesNavigatorPtr &navigator, const KesObject *object)
{
    for (const KesNavigator *level = navigator.get(); level; level = level->parent().get()) {
        if (level->navigatedObject().get() == object) return true;
    }
    return false;
}

KesObjectPtr KesRootObjectOfNavigator(const KesNavigatorPtr &navigator)
{
    if (!navigator) return nullptr;
    const KesNavigator *level = navigator.get();
    while (level->parent()) level = level->parent().get();
    return level->navigatedObject();
}

KesNavigatorPtr KesNavigatorStepTowardNavigator(const KesNavigatorPtr &a, const KesNavigatorPtr &b)
{
    if (KesIsEqual(a->navigatedObject(), b->navigatedObject())) return b;
    const KesNavigatorPtr common = KesDeepestCommonAncestorOfNavigators(a, b);
    if (common && KesIsEqual(a->navigatedObject(), common->navigatedObject())) {
        // Climbs from B until the parent is A's object, leaving the level just below A. The common
        // ancestor lies on B's chain, so the climb is sure to meet it.
        KesNavigatorPtr step = b;
        while (step->parent() && !KesIsEqual(step->parent()->navigatedObject(), common->navigatedObject())) step = step->parent();
        return step;
    }
    // A is not above B, so the way leads up first; at a root this is nullptr.
    return a->parent();
}
