/*
 * Decides and hashes animation equality by testing an object's class at run time. The global
 * functions assert conformance and add an identity and exact-class test, then hand over to the kes
 * functions, which ask an adopter itself, walk an array pair by pair, or fall back to the
 * platform's isEqual and hash. Arrays recurse through the kes functions, so the class test covers
 * the outermost pair and not the elements. The collection behaviour wraps the global pair, so hash
 * and equality have to change together.
 */
#include "foundation/KesEquatableForAnimation.h"

#include "foundation/KesHash.h"
#include "foundation/KesArrayAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <typeinfo>

namespace {

QString classNameOf(const KesObject *object) { return object ? object->className() : QStringLiteral("nil"); }

#define KES_ASSERT_ANIMATABLE(object)                                                                     \
    KES_ASSERT(KesConformsToEquatableForAnimation(object), "Object must conform to %@ (is class %@). %@", \
               QStringLiteral("KesEquatableForAnimation"), classNameOf(object), QString())

} // namespace

bool KesConformsToEquatableForAnimation(const KesObject *object)
{
    if (!object) return false;
    return dynamic_cast<const KesEquatableForAnimation *>(object) || dynamic_cast<const ns::Number *>(object)
        || dynamic_cast<const ns::Array *>(object) || dynamic_cast<const ns::Null *>(object);
}

KesHashValue KesHashForAnimation(const KesObject *object)
{
    KES_ASSERT_ANIMATABLE(object);
    return kes::hashForAnimation(object);
}

bool KesIsEqualForAnimation(const KesObject *objectA, const KesObject *objectB)
{
    KES_ASSERT_ANIMATABLE(objectA);
    KES_ASSERT_ANIMATABLE(objectB);
    // Identity is settled before the classes are compared. typeid on the dereferenced pointers
    // gives the exact run-time class, so an array and a mutable array with equal elements differ
    // here, although isEqualForAnimationTo in kes would match them.
    if (objectA == objectB) return true;
    if (typeid(*objectA) != typeid(*objectB)) return false;
    return kes::isEqualForAnimationTo(objectA, objectB);
}

const KesCollectionBehaviorPtr &KesCollectionBehaviorForAnimation()
{
    // Built on the first call and kept for the whole run, so every caller shares one behaviour
    // object and the returned reference stays valid.
    static const KesCollectionBehaviorPtr behavior = std::make_shared<const KesCollectionBehavior>(KesCollectionBehavior{
        [](const KesObject *o) { return KesHashForAnimation(o); },
        [](const KesObject *a, const KesObject *b) { return KesIsEqualForAnimation(a, b); }});
    return behavior;
}

namespace kes {

bool isEqualForAnimationTo(const KesObject *receiver, const KesObject *other)
{
    KES_ASSERT_ANIMATABLE(receiver);
    if (const auto *e = dynamic_cast<const KesEquatableForAnimation *>(receiver)) return e->isEqualForAnimationTo(other);
    if (const auto *a = dynamic_cast<const ns::Array *>(receiver)) {
        const auto *b = dynamic_cast<const ns::Array *>(other);
        // An argument that is nil or no array leaves b null and answers false without reading it.
        return b && isEqualForAnimationTo(*a, *b);
    }
    // The null object equals only itself, so comparing addresses is enough.
    if (dynamic_cast<const ns::Null *>(receiver)) return receiver == other;
    return receiver->isEqual(other); // numbers compare by value
}

KesHashValue hashForAnimation(const KesObject *receiver)
{
    KES_ASSERT_ANIMATABLE(receiver);
    if (const auto *e = dynamic_cast<const KesEquatableForAnimation *>(receiver)) return e->hashForAnimation();
    if (const auto *a = dynamic_cast<const ns::Array *>(receiver)) return hashForAnimation(*a);
    return receiver->hash();
}

bool isEqualForAnimationTo(const ns::Array &receiver, const ns::Array &other)
{
    // With the counts equal, every element has a partner before the pairs are walked; two empty
    // arrays have no pair that could differ.
    if (receiver.count() != other.count()) return false;
    return evaluatePairsWithArray(receiver, other, [](std::size_t, const KesObjectPtr &myObject, const KesObjectPtr &otherObject) {
        KES_ASSERT(KesConformsToEquatableForAnimation(myObject.get()), "Object must conform to %@ (is class %@). %@",
                   QStringLiteral("KesEquatableForAnimation"), classNameOf(myObject.get()), QString());
        KES_ASSERT(KesConformsToEquatableForAnimation(otherObject.get()), "Object must conform to %@ (is class %@). %@",
                   QStringLiteral("KesEquatableForAnimation"), classNameOf(otherObject.get()), QString());
        return isEqualForAnimationTo(myObject.get(), otherObject.get());
    });
}

KesHashValue hashForAnimation(const ns::Array &receiver)
{
    // An empty array hashes to 0. Elements are folded with the same per-element function family
    // that equality uses, so arrays with matching elements hash alike.
    KesHashValue seed = 0;
    for (const auto &object : receiver) {
        KES_ASSERT_ANIMATABLE(object.get());
        KesHashAggregate(&seed, hashForAnimation(object.get()));
    }
    return seed;
}

std::size_t indexOfObjectEqualForAnimationTo(const ns::Array &receiver, const KesObject *object)
{
    for (std::size_t i = 0; i < receiver.count(); ++i) {
        const KesObject *containedObject = receiver[i].get();
        KES_ASSERT_ANIMATABLE(containedObject);
        // The contained element is the receiver, so its own rule decides. Only the elements are
        // asserted to conform, not the object searched for.
        if (isEqualForAnimationTo(containedObject, object)) return i;
    }
    return ns::Array::npos;
}

bool containsObjectEqualForAnimationTo(const ns::Array &receiver, const KesObject *object)
{
    return indexOfObjectEqualForAnimationTo(receiver, object) != ns::Array::npos;
}

} // namespace kes
