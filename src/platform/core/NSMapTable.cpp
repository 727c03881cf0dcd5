/*
 * Looks up, stores and lists entries through one ordered table that does the key comparison. A
 * lookup first finds the slot and then reads its value, with the table's npos turned into nil;
 * storing asserts that both parts are non-nil.
 */
#include "platform/core/NSMapTable.h"

#include "platform/core/KesAssert.h"

namespace ns {

MapTablePtr MapTable::strongToStrongObjectsMapTable() { return std::make_shared<MapTable>(); }

KesObjectPtr MapTable::objectForKey(const KesObject *key) const
{
    const std::size_t slot = m_table.find(key);
    return slot == KesOrderedTable::npos ? nullptr : m_table.valueAt(slot);
}

void MapTable::setObject(KesObjectPtr object, KesObjectPtr key)
{
    KES_ASSERT(object != nullptr, "object cannot be nil");
    KES_ASSERT(key != nullptr, "key cannot be nil");
    m_table.insert(std::move(key), std::move(object));
}

std::vector<KesObjectPtr> MapTable::allKeys() const
{
    std::vector<KesObjectPtr> out;
    m_table.forEach([&](const KesObjectPtr &k, const KesObjectPtr &) { out.push_back(k); });
    return out;
}

} // namespace ns
