#pragma once
// How interfaces are recognised again from one overlay update to the next:
// hash and equality pairs for layer recycling (classes are not compared),
// gizmo substitution and haptic feedback (objects of different classes
// differ). Each asserts that its objects adopt the protocol it reads
// ("Object must conform to %@ (is class %@). %@"). The behaviours serve the
// platform sets and dictionaries; the hasher and equal types serve the
// standard containers.

#include "geometry/KesInterface.h"
#include "platform/core/NSCollections.h"

KesHashValue KesHashForLayerRecyclation(const KesObject *object);
bool KesIsEqualForLayerRecyclation(const KesObject *a, const KesObject *b);
KesHashValue KesHashForGizmoSubstitution(const KesObject *object);
bool KesIsEqualForGizmoSubstitution(const KesObject *a, const KesObject *b);
KesHashValue KesHashForHapticFeedback(const KesObject *object);
bool KesIsEqualForHapticFeedback(const KesObject *a, const KesObject *b);

const KesCollectionBehaviorPtr &KesLayerRecyclationBehavior();
const KesCollectionBehaviorPtr &KesGizmoSubstitutionBehavior();
const KesCollectionBehaviorPtr &KesHapticFeedbackBehavior();

struct KesLayerRecyclationHash {
    std::size_t operator()(const KesInterfacePtr &i) const { return static_cast<std::size_t>(KesHashForLayerRecyclation(i.get())); }
};
struct KesLayerRecyclationEqual {
    bool operator()(const KesInterfacePtr &a, const KesInterfacePtr &b) const { return KesIsEqualForLayerRecyclation(a.get(), b.get()); }
};
