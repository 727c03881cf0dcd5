#pragma once
// A mutable set that counts how often each member was added, as the
// platform's counted sets. Members enumerate in insertion order.

#include "platform/core/NSCollections.h"

namespace ns {

class CountedSet;
using CountedSetPtr = std::shared_ptr<CountedSet>;

class CountedSet final : public KesObject {
public:
    static CountedSetPtr set();
    static CountedSetPtr setWithObjects(std::initializer_list<KesObjectPtr> objects);

    // The number of distinct members.
    std::size_t count() const { return m_table.count(); }
    bool isEmpty() const { return m_table.count() == 0; }
    bool containsObject(const KesObject *object) const { return m_table.find(object) != KesOrderedTable::npos; }
    // 0 for an object that is not a member.
    std::size_t countForObject(const KesObject *object) const;
    void addObject(KesObjectPtr object);
    // Decrements the count; the member leaves at zero.
    void removeObject(const KesObject *object);
    std::vector<KesObjectPtr> allObjects() const;
    template <class F>
    void forEach(F &&f) const
    {
        m_table.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { f(k, countOf(v)); });
    }

    QString className() const override { return QStringLiteral("NSCountedSet"); }
    QString description() const override;

private:
    static std::size_t countOf(const KesObjectPtr &storedCount);

    KesOrderedTable m_table; // member -> its count as a number
};

} // namespace ns
