/*
 * Counts how often each object was added, by keeping a number as the value beside each member of
 * an insertion-ordered table. Adding and removing look up the current number and store a new one,
 * so a member stays in the table just as long as its count is above zero.
 */
#include "platform/core/NSCountedSet.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QStringList>

namespace ns {

// Makes a new set on every call, since the result can be changed by its holder.
CountedSetPtr CountedSet::set() { return std::make_shared<CountedSet>(); }

CountedSetPtr CountedSet::setWithObjects(std::initializer_list<KesObjectPtr> objects)
{
    auto s = set();
    for (const auto &o : objects) s->addObject(o);
    return s;
}

// The cast is unchecked: it relies on addObject and removeObject storing nothing but Number
// objects as values.
std::size_t CountedSet::countOf(const KesObjectPtr &storedCount)
{
    return static_cast<const Number &>(*storedCount).unsignedIntegerValue();
}

std::size_t CountedSet::countForObject(const KesObject *object) const
{
    const std::size_t slot = m_table.find(object);
    return slot == KesOrderedTable::npos ? 0 : countOf(m_table.valueAt(slot));
}

void CountedSet::addObject(KesObjectPtr object)
{
    KES_ASSERT(object != nullptr, "object cannot be nil");
    // Read before the object is moved into the table. An absent object counts 0 and is stored with
    // 1; adding an equal one makes it 2 and keeps the first object.
    const std::size_t n = countForObject(object.get());
    m_table.insert(std::move(object), Number::numberWithUnsignedInteger(n + 1));
}

void CountedSet::removeObject(const KesObject *object)
{
    const std::size_t slot = m_table.find(object);
    if (slot == KesOrderedTable::npos) return;
    const std::size_t n = countOf(m_table.valueAt(slot));
    // The last occurrence removes the member, so no count of 0 is stored; a count of 3 becomes 2
    // and the member keeps its place.
    if (n <= 1) m_table.remove(object);
    else m_table.insert(m_table.keyAt(slot), Number::numberWithUnsignedInteger(n - 1));
}

// Lists each member once whatever its count: a added twice and b once give a, b.
std::vector<KesObjectPtr> CountedSet::allObjects() const
{
    std::vector<KesObjectPtr> out;
    m_table.forEach([&](const KesObjectPtr &k, const KesObjectPtr &) { out.push_back(k); });
    return out;
}

QString CountedSet::description() const
{
    QString out = QStringLiteral("<NSCountedSet> (");
    QStringList items;
    forEach([&](const KesObjectPtr &k, std::size_t n) { items << KesFormat("%@ [%lu]", k, static_cast<unsigned long>(n)); });
    return out + items.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace ns
