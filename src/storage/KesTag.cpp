/*
 * Makes shared tags and renames them from server entries; a tag's version and time come from
 * construction, and an update changes neither.
 */
#include "storage/KesTag.h"

#include "platform/core/KesAssert.h"

KesTag::KesTag(KesVersionIDPtr versionID, QString name, std::int64_t time) : m_versionID(std::move(versionID)), m_name(std::move(name)), m_time(time) {}

KesTagPtr KesTag::tagWithVersionID(KesVersionIDPtr versionID, QString name, std::int64_t time)
{
    return std::make_shared<KesTag>(std::move(versionID), std::move(name), time);
}

void KesTag::updateWithEntry(const KesServerTagEntry &entry)
{
    KES_ASSERT(KesIsEqual(entry.versionID(), m_versionID));
    m_name = entry.name();
}
