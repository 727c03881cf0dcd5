/*
 * Implements an immutable identifier compared by its bytes. Creation asserts the length, and
 * equality and hash both use the same bytes, so equal identifiers hash alike.
 */
#include "platform/net/VyneTaggedID.h"

#include "platform/core/KesAssert.h"

#include <QtCore/QHashFunctions>

VyneTaggedIDPtr VyneTaggedID::taggedID(const QByteArray &bytes) { return std::make_shared<const VyneTaggedID>(bytes); }

VyneTaggedID::VyneTaggedID(QByteArray bytes) : m_bytes(std::move(bytes))
{
    KES_ASSERT(m_bytes.size() == ByteCount, "bytes.length == 16");
}

bool VyneTaggedID::isEqual(const KesObject *other) const
{
    // The cast gives null for a null pointer or another kind of object, and both compare unequal.
    const auto *id = dynamic_cast<const VyneTaggedID *>(other);
    return id && id->m_bytes == m_bytes;
}

KesHashValue VyneTaggedID::hash() const { return static_cast<KesHashValue>(qHash(m_bytes)); }

QString VyneTaggedID::description() const { return QStringLiteral("<VyneTaggedID %1>").arg(QString::fromLatin1(m_bytes.toHex())); }
