/*
 * Supplies address-based identity and a printable form for classes that override neither.
 */
#include "platform/core/KesObject.h"

#include "platform/core/KesFormat.h"

KesObject::~KesObject() = default;

QString KesObject::className() const { return QStringLiteral("NSObject"); }

bool KesObject::isEqual(const KesObject *other) const { return other == this; }

// Uses the address isEqual compares, so equal objects hash alike.
KesHashValue KesObject::hash() const { return static_cast<KesHashValue>(reinterpret_cast<std::uintptr_t>(this)); }

QString KesObject::description() const
{
    // className() is virtual, so overriding it alone changes this text.
    return KesFormat("<%@: %p>", className(), static_cast<const void *>(this));
}

QString KesDescribe(const KesObject *object)
{
    return object ? object->description() : QStringLiteral("(null)");
}
