/*
 * Compares values by tag and bytes but hashes the bytes alone, so equal values hash alike and the
 * same bytes under two tags merely collide.
 */
#include "platform/core/NSValue.h"

#include <QtCore/QHash>

namespace ns {

bool Value::isEqual(const KesObject *other) const
{
    const auto *o = dynamic_cast<const Value *>(other);
    return o && o->m_type == m_type && o->m_bytes == m_bytes;
}

KesHashValue Value::hash() const { return qHash(m_bytes); }

QString Value::description() const
{
    return QStringLiteral("<") + QString::fromLatin1(m_bytes.toHex()) + QStringLiteral(">");
}

} // namespace ns
