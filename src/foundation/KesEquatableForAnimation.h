#pragma once
// Equality for animation: two values that would animate into each other
// without any visible change count as the same. Values adopt the interface;
// the platform's numbers, arrays and the null object answer it through the
// free functions below.

#include "platform/core/KesObject.h"
#include "platform/core/NSCollections.h"

class KesEquatableForAnimation {
public:
    virtual ~KesEquatableForAnimation() = default;
    virtual bool isEqualForAnimationTo(const KesObject *other) const = 0;
    // Objects equal for animation must hash alike.
    virtual KesHashValue hashForAnimation() const = 0;
};

// Whether the object answers animation equality: adopters of the interface,
// numbers, arrays (mutable ones included) and the null object. nil does not.
bool KesConformsToEquatableForAnimation(const KesObject *object);

// The object's hashForAnimation; the object must conform (asserted).
KesHashValue KesHashForAnimation(const KesObject *object);
// The same object is always equal to itself; objects of different exact
// classes never are; otherwise a's isEqualForAnimationTo: b. Both must conform.
bool KesIsEqualForAnimation(const KesObject *a, const KesObject *b);
inline bool KesIsEqualForAnimation(const KesObjectPtr &a, const KesObjectPtr &b) { return KesIsEqualForAnimation(a.get(), b.get()); }

// {KesHashForAnimation, KesIsEqualForAnimation}: sets and dictionaries that
// count content-equal values once.
const KesCollectionBehaviorPtr &KesCollectionBehaviorForAnimation();

namespace kes {

// The receiver's own isEqualForAnimationTo: / hashForAnimation, whatever its
// class (adopters and the platform classes); the receiver must conform.
bool isEqualForAnimationTo(const KesObject *receiver, const KesObject *other);
KesHashValue hashForAnimation(const KesObject *receiver);

// Arrays: equal counts and every pair equal for animation (the receiver's
// element asked), with no class comparison; the hash folds the elements'.
bool isEqualForAnimationTo(const ns::Array &receiver, const ns::Array &other);
KesHashValue hashForAnimation(const ns::Array &receiver);
// The first element that answers YES with the object as argument, or npos.
std::size_t indexOfObjectEqualForAnimationTo(const ns::Array &receiver, const KesObject *object);
bool containsObjectEqualForAnimationTo(const ns::Array &receiver, const KesObject *object);

} // namespace kes
