/*
 * Hashes and compares objects by their logical identifier instead of their own equality, and packs
 * both functions into a behavior for collections. Both reach the identifier through one checked
 * cast, which asserts that the object adopts the identity interface.
 */
#include "foundation/KesRedovovID.h"

#include "platform/core/KesAssert.h"

namespace {

const KesRedovovIdentity *identityOf(const KesObject *object, const char *condition)
{
    const auto *identity = dynamic_cast<const KesRedovovIdentity *>(object);
    KES_ASSERT_TEXT(identity != nullptr, condition, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesRedovovIdentity"),
                    object ? object->className() : QStringLiteral("nil"), QString());
    return identity;
}

} // namespace

KesHashValue KesHashForRedovovID(const KesObject *object)
{
    const KesRedovovIDPtr id = identityOf(object, "[object conformsToProtocol: @protocol(KesRedovovIdentity)]")->redovovID();
    return id ? id->hash() : 0;
}

bool KesIsEqualForRedovovID(const KesObject *objectA, const KesObject *objectB)
{
    const auto *a = identityOf(objectA, "[objectA conformsToProtocol: @protocol(KesRedovovIdentity)]");
    const auto *b = identityOf(objectB, "[objectB conformsToProtocol: @protocol(KesRedovovIdentity)]");
    // The shortcut comes after both casts, so even an object compared with itself must adopt the
    // interface, and nil fails the assertion.
    if (objectA == objectB) return true;
    return KesIsEqual(a->redovovID(), b->redovovID());
}

const KesCollectionBehaviorPtr &KesCollectionBehaviorForRedovovID()
{
    static const KesCollectionBehaviorPtr behavior =
        std::make_shared<const KesCollectionBehavior>(KesCollectionBehavior{KesHashForRedovovID, KesIsEqualForRedovovID});
    return behavior;
}
