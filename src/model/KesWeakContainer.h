#pragma once
// A weak reference to one immutable object together with the object's address
// taken when the container was made. Equality and hash use the address only,
// so a container stays a usable key after its object is gone.

#include "platform/core/KesObject.h"

#include <cstdint>

class KesWeakContainer;
using KesWeakContainerPtr = std::shared_ptr<const KesWeakContainer>;

class KesWeakContainer final : public KesObject {
public:
    // Asserts "immutableObject != nil".
    static KesWeakContainerPtr weakContainerWithImmutableObject(const KesObjectPtr &immutableObject);
    explicit KesWeakContainer(const KesObjectPtr &immutableObject);

    std::uint64_t pointerToImmutableObject() const { return m_address; }
    // The object, or nil once it has been destroyed.
    KesObjectPtr immutableObject() const { return m_object.lock(); }
    bool isEmpty() const { return m_object.expired(); }

    QString className() const override { return QStringLiteral("KesWeakContainer"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    // "[KesWeakContainer EMPTY 0x…]" or "[KesWeakContainer FULL …]".
    QString description() const override;

private:
    std::weak_ptr<const KesObject> m_object;
    std::uint64_t m_address;
};
