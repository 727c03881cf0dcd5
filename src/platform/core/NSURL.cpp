/*
 * Parses addresses strictly and compares URL objects by the QUrl inside, which is also what gets
 * hashed, so equal objects hash alike.
 */
#include "platform/core/NSURL.h"

#include <QtCore/QHash>

namespace ns {

URLPtr URL::URLWithString(const QString &text) { return std::make_shared<const URL>(QUrl(text, QUrl::StrictMode)); }

bool URL::isEqual(const KesObject *other) const
{
    const auto *typed = dynamic_cast<const URL *>(other);
    return typed && typed->m_url == m_url;
}

KesHashValue URL::hash() const { return qHash(m_url, 0); }

} // namespace ns
