#pragma once
// A mutable key-to-object table, as the platform's map tables with strong
// keys and values compared by isEqual and hash. Entries enumerate in
// insertion order.

#include "platform/core/NSCollections.h"

namespace ns {

class MapTable;
using MapTablePtr = std::shared_ptr<MapTable>;

class MapTable final : public KesObject {
public:
    static MapTablePtr strongToStrongObjectsMapTable();

    std::size_t count() const { return m_table.count(); }
    // nil for a missing key.
    KesObjectPtr objectForKey(const KesObject *key) const;
    void setObject(KesObjectPtr object, KesObjectPtr key); // both non-nil
    void removeObjectForKey(const KesObject *key) { m_table.remove(key); }
    void removeAllObjects() { m_table.clear(); }
    std::vector<KesObjectPtr> allKeys() const;

    QString className() const override { return QStringLiteral("NSMapTable"); }

private:
    KesOrderedTable m_table;
};

} // namespace ns
