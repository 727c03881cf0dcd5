/*
 * Pairs a weak reference with the object's address as an integer. Equality and hash read only the
 * integer, so they stay the same when the object dies.
 */
#include "model/KesWeakContainer.h"

#include "foundation/KesHash.h"
#include "platform/core/KesAssert.h"

#include <typeinfo>

KesWeakContainerPtr KesWeakContainer::weakContainerWithImmutableObject(const KesObjectPtr &immutableObject)
{
    return std::make_shared<const KesWeakContainer>(immutableObject);
}

KesWeakContainer::KesWeakContainer(const KesObjectPtr &immutableObject)
    : m_object(immutableObject), m_address(reinterpret_cast<std::uintptr_t>(immutableObject.get()))
{
    KES_ASSERT_TEXT(immutableObject != nullptr, "immutableObject != nil");
}

bool KesWeakContainer::isEqual(const KesObject *other) const
{
    // The exact type is compared first, which makes the static cast valid; a null other is
    // unequal.
    return other && typeid(*other) == typeid(*this) && static_cast<const KesWeakContainer *>(other)->m_address == m_address;
}

KesHashValue KesWeakContainer::hash() const { return KesHashForInteger(m_address); }

QString KesWeakContainer::description() const
{
    // Locked once, so the object cannot vanish between the test and the formatting.
    const KesObjectPtr object = immutableObject();
    if (!object) return KesFormat("[KesWeakContainer EMPTY 0x%lx]", static_cast<unsigned long>(m_address));
    return KesFormat("[KesWeakContainer FULL %@]", object);
}
