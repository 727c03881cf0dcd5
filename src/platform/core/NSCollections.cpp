/*
 * Implements arrays over a vector, and sets and dictionaries over one insertion-ordered table. The
 * factories fill a mutable collection through its checked setters and hand out an immutable copy.
 * Lookups, inserts and removals in sets and dictionaries go through the table's find, which gives
 * a slot number shared by the key and value vectors. Removal leaves an empty slot until
 * compaction, so slot numbers hold only until the table next changes. Copies share the elements
 * themselves; only the containers are separate.
 */
#include "platform/core/NSCollections.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

namespace ns {

namespace {
QString describeList(const QString &open, const QString &close, const std::vector<QString> &items)
{
    QString out = open;
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += QStringLiteral("\n    ") + items[i];
        if (i + 1 < items.size()) out += QLatin1Char(',');
    }
    // Two items a and b in parentheses give "(", "    a,", "    b" and ")" on lines of their own;
    // no items give "()" on one line.
    out += items.empty() ? close : QStringLiteral("\n") + close;
    return out;
}
} // namespace

// MARK: Array

Array::Array(Storage objects) : m_objects(std::move(objects))
{
    // Checked once here, so the other methods can dereference elements without testing them.
    for (const auto &o : m_objects) KES_ASSERT(o != nullptr, "Plain collections cannot hold nil");
}

ArrayPtr Array::array()
{
    // One empty array serves all callers, which works because it is handed out as const.
    static const ArrayPtr empty = std::make_shared<const Array>();
    return empty;
}

ArrayPtr Array::arrayWithObjects(Storage objects) { return std::make_shared<const Array>(std::move(objects)); }

const KesObjectPtr &Array::objectAtIndex(std::size_t index) const
{
    // The upper bound is computed signed so that an empty array reports [0 .. -1] instead of a
    // huge unsigned number.
    KES_ASSERT(index < m_objects.size(), "index %lu beyond bounds [0 .. %ld]", index, static_cast<long>(m_objects.size()) - 1);
    return m_objects[index];
}

// Linear search giving the first match. A miss gives Array::npos, which is half the range of
// size_t and differs from KesOrderedTable::npos, so the two must not be mixed.
std::size_t Array::indexOfObject(const KesObject *object) const
{
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (KesIsEqual(m_objects[i].get(), object)) return i;
    return npos;
}

std::size_t Array::indexOfObjectIdenticalTo(const KesObject *object) const
{
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object) return i;
    return npos;
}

ArrayPtr Array::copy() const { return std::static_pointer_cast<const Array>(self()); }

// Copies the vector of pointers: adding or removing in the copy leaves this array alone, but both
// hold the same elements.
MutableArrayPtr Array::mutableCopy() const { return std::make_shared<MutableArray>(m_objects); }

// Goes by the object's real type, so a MutableArray held through an ArrayPtr still answers true.
bool Array::isMutable() const { return dynamic_cast<const MutableArray *>(this) != nullptr; }

// The cast accepts mutable and immutable arrays alike, so they are equal when their elements are
// equal in the same order. Equal arrays have equal counts, which keeps hash() consistent with
// this.
bool Array::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *a = dynamic_cast<const Array *>(other);
    if (!a || a->count() != count()) return false;
    for (std::size_t i = 0; i < count(); ++i)
        if (!KesIsEqual(m_objects[i].get(), a->m_objects[i].get())) return false;
    return true;
}

QString Array::description() const
{
    std::vector<QString> items;
    for (const auto &o : m_objects) items.push_back(KesDescribe(o));
    return describeList(QStringLiteral("("), QStringLiteral(")"), items);
}

MutableArrayPtr MutableArray::array() { return std::make_shared<MutableArray>(); }

void MutableArray::addObject(KesObjectPtr object)
{
    KES_ASSERT(object != nullptr, "object cannot be nil");
    m_objects.push_back(std::move(object));
}

void MutableArray::insertObject(KesObjectPtr object, std::size_t index)
{
    KES_ASSERT(object != nullptr, "object cannot be nil");
    // An index equal to the size is allowed and appends; the other index methods require an
    // existing element.
    KES_ASSERT(index <= m_objects.size(), "index %lu beyond bounds [0 .. %lu]", index, m_objects.size());
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
}

void MutableArray::removeObjectAtIndex(std::size_t index)
{
    KES_ASSERT(index < m_objects.size(), "index %lu beyond bounds", index);
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
}

void MutableArray::removeObject(const KesObject *object)
{
    std::erase_if(m_objects, [&](const KesObjectPtr &o) { return KesIsEqual(o.get(), object); });
}

void MutableArray::removeLastObject()
{
    KES_ASSERT(!m_objects.empty(), "removeLastObject of an empty array");
    m_objects.pop_back();
}

void MutableArray::replaceObjectAtIndex(std::size_t index, KesObjectPtr object)
{
    KES_ASSERT(object != nullptr, "object cannot be nil");
    KES_ASSERT(index < m_objects.size(), "index %lu beyond bounds", index);
    m_objects[index] = std::move(object);
}

// A snapshot: changes made to this array afterwards do not show in the copy.
ArrayPtr MutableArray::copy() const { return std::make_shared<const Array>(m_objects); }

// MARK: Ordered table

namespace {

// Tables of up to this many slots keep no index and are searched along
// their keys: a decoded document holds many small sets and dictionaries,
// and an index costs them a node per entry.
constexpr std::size_t kLinearSlots = 8;

} // namespace

// The hash and the equality of a behaviour fall back separately. A behaviour that supplies only
// one of them must still give equal keys equal hashes, or find will miss them.
KesHashValue KesOrderedTable::hashOf(const KesObject *key) const
{
    return m_behavior && m_behavior->hash ? m_behavior->hash(key) : key->hash();
}

bool KesOrderedTable::equal(const KesObject *a, const KesObject *b) const
{
    if (m_behavior && m_behavior->equal) return m_behavior->equal(a, b);
    return KesIsEqual(a, b);
}

// Every live slot is in the index exactly when there are more than
// kLinearSlots slots; either way a key matches when it is equal and hashes
// alike.
std::size_t KesOrderedTable::find(const KesObject *key) const
{
    if (!key) return npos;
    // The limit counts slots, removed ones included, not live entries. insert and remove use the
    // same measure, so all three agree on whether the index is in use.
    if (m_keys.size() <= kLinearSlots) {
        for (std::size_t slot = 0; slot < m_keys.size(); ++slot) {
            const KesObject *stored = m_keys[slot].get();
            // The hash is compared too, so that a small table gives the same answer as an indexed
            // one, where a key with another hash would not be found.
            if (stored && equal(stored, key) && hashOf(stored) == hashOf(key)) return slot;
        }
        return npos;
    }
    // Different keys may share a hash (all arrays of one length do), so each candidate is still
    // compared for equality.
    auto [first, last] = m_index.equal_range(hashOf(key));
    for (auto it = first; it != last; ++it)
        if (equal(m_keys[it->second].get(), key)) return it->second;
    return npos;
}

// An equal key keeps its slot, and so its place in the order; only a new key is appended.
void KesOrderedTable::insert(KesObjectPtr key, KesObjectPtr value)
{
    KES_ASSERT(key != nullptr, "key cannot be nil");
    const std::size_t slot = find(key.get());
    if (slot != npos) { m_values[slot] = std::move(value); return; }
    if (m_keys.empty()) {
        m_keys.reserve(4);
        m_values.reserve(4);
    }
    m_keys.push_back(std::move(key));
    m_values.push_back(std::move(value));
    ++m_count;
    // The ninth slot switches the table to indexed lookup, so all live slots are entered at once,
    // the new one included. With two of the first eight removed, seven entries are made. The index
    // is empty at this point, since the slot count shrinks only in clear and compact, which both
    // empty it.
    if (m_keys.size() == kLinearSlots + 1) {
        for (std::size_t i = 0; i < m_keys.size(); ++i)
            if (m_keys[i]) m_index.emplace(hashOf(m_keys[i].get()), i);
    } else if (m_keys.size() > kLinearSlots + 1) {
        m_index.emplace(hashOf(m_keys.back().get()), m_keys.size() - 1);
    }
}

bool KesOrderedTable::remove(const KesObject *key)
{
    const std::size_t slot = find(key);
    if (slot == npos) return false;
    // The index entry has to go first, while the slot still holds the key whose hash locates it.
    // Among entries with that hash, the slot number picks the right one.
    if (m_keys.size() > kLinearSlots) {
        auto [first, last] = m_index.equal_range(hashOf(m_keys[slot].get()));
        for (auto it = first; it != last; ++it)
            if (it->second == slot) { m_index.erase(it); break; }
    }
    // The slot is emptied, not erased, so later slots keep the numbers the index holds and the
    // order stays.
    m_keys[slot] = nullptr;
    m_values[slot] = nullptr;
    --m_count;
    // Compacting only when fewer than half the slots are live spreads its cost over many removals.
    // With 17 slots it runs once 7 entries remain, as 7 < 17 / 2 = 8.
    if (m_keys.size() > 16 && m_count < m_keys.size() / 2) compact();
    return true;
}

void KesOrderedTable::clear()
{
    m_keys.clear();
    m_values.clear();
    m_index.clear();
    m_count = 0;
}

// Moves live entries together in their order. Slot numbers change, so the index is emptied and
// built anew, or left empty when at most kLinearSlots remain. m_count must already be the number
// of live entries.
void KesOrderedTable::compact()
{
    std::vector<KesObjectPtr> keys, values;
    keys.reserve(m_count);
    values.reserve(m_count);
    m_index.clear();
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (!m_keys[i]) continue;
        keys.push_back(std::move(m_keys[i]));
        values.push_back(std::move(m_values[i]));
    }
    m_keys = std::move(keys);
    m_values = std::move(values);
    if (m_keys.size() > kLinearSlots)
        for (std::size_t i = 0; i < m_keys.size(); ++i) m_index.emplace(hashOf(m_keys[i].get()), i);
}

// MARK: Set

SetPtr Set::set()
{
    static const SetPtr empty = std::make_shared<const Set>();
    return empty;
}

// Of several equal objects the first is kept. The behaviour travels with the table into the
// immutable copy.
SetPtr Set::setWithObjects(const std::vector<KesObjectPtr> &objects, KesCollectionBehaviorPtr behavior)
{
    auto s = std::make_shared<MutableSet>(std::move(behavior));
    for (const auto &o : objects) s->addObject(o);
    return s->copy();
}

// Answers the stored member, which may be a different object from the equal one passed in.
KesObjectPtr Set::member(const KesObject *object) const
{
    const std::size_t slot = m_table.find(object);
    return slot == KesOrderedTable::npos ? nullptr : m_table.keyAt(slot);
}

KesObjectPtr Set::anyObject() const
{
    // forEach cannot stop early, so the walk continues after the first live member is taken; an
    // empty set gives nullptr.
    KesObjectPtr first;
    m_table.forEach([&](const KesObjectPtr &k, const KesObjectPtr &) { if (!first) first = k; });
    return first;
}

std::vector<KesObjectPtr> Set::allObjects() const
{
    std::vector<KesObjectPtr> out;
    out.reserve(count());
    forEach([&](const KesObjectPtr &k) { out.push_back(k); });
    return out;
}

// Members are looked up in the other set, so its behaviour decides what counts as equal. The empty
// set is a subset of any set.
bool Set::isSubsetOfSet(const Set &other) const
{
    bool subset = true;
    forEach([&](const KesObjectPtr &k) { if (subset && !other.containsObject(k.get())) subset = false; });
    return subset;
}

SetPtr Set::copy() const { return std::static_pointer_cast<const Set>(self()); }

// Adds the members one by one, so the copy starts without the removed slots this table may hold.
MutableSetPtr Set::mutableCopy() const
{
    auto s = std::make_shared<MutableSet>(behavior());
    forEach([&](const KesObjectPtr &k) { s->addObject(k); });
    return s;
}

bool Set::isMutable() const { return dynamic_cast<const MutableSet *>(this) != nullptr; }

// Equal counts and one inclusion are enough because members are distinct; order plays no part.
bool Set::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *s = dynamic_cast<const Set *>(other);
    return s && s->count() == count() && isSubsetOfSet(*s);
}

QString Set::description() const
{
    std::vector<QString> items;
    forEach([&](const KesObjectPtr &k) { items.push_back(KesDescribe(k)); });
    return describeList(QStringLiteral("{("), QStringLiteral(")}"), items);
}

MutableSetPtr MutableSet::set(KesCollectionBehaviorPtr behavior) { return std::make_shared<MutableSet>(std::move(behavior)); }

// Members are stored as keys with a null value, so whether a slot is live is told by its key
// alone.
void MutableSet::addObject(KesObjectPtr object)
{
    KES_ASSERT(object != nullptr, "object cannot be nil");
    // Inserting keeps the stored member of an equal one.
    m_table.insert(std::move(object), nullptr);
}

// Copies the whole table, with its index, removed slots and behaviour.
SetPtr MutableSet::copy() const { return std::make_shared<const Set>(m_table); }

// MARK: Dictionary

DictionaryPtr Dictionary::dictionary()
{
    static const DictionaryPtr empty = std::make_shared<const Dictionary>();
    return empty;
}

// values[i] belongs to keys[i]. When a key repeats, the last value wins but the first key and its
// position stay.
DictionaryPtr Dictionary::dictionaryWithObjects(const std::vector<KesObjectPtr> &values, const std::vector<KesObjectPtr> &keys,
                                                KesCollectionBehaviorPtr behavior)
{
    KES_ASSERT(values.size() == keys.size(), "count of objects (%lu) differs from count of keys (%lu)", values.size(), keys.size());
    auto d = std::make_shared<MutableDictionary>(std::move(behavior));
    for (std::size_t i = 0; i < keys.size(); ++i) d->setObject(values[i], keys[i]);
    return d->copy();
}

DictionaryPtr Dictionary::dictionaryWithPairs(std::initializer_list<std::pair<KesObjectPtr, KesObjectPtr>> pairs)
{
    auto d = std::make_shared<MutableDictionary>();
    for (const auto &[k, v] : pairs) d->setObject(v, k);
    return d->copy();
}

// Since setObject asserts that values are not nil, nullptr here means the key is absent.
KesObjectPtr Dictionary::objectForKey(const KesObject *key) const
{
    const std::size_t slot = m_table.find(key);
    return slot == KesOrderedTable::npos ? nullptr : m_table.valueAt(slot);
}

KesObjectPtr Dictionary::objectForKey(const QString &key) const
{
    // A temporary on the stack is enough, because the table uses the key only for comparing and
    // does not store it.
    const String k(key);
    return objectForKey(&k);
}

std::vector<KesObjectPtr> Dictionary::allKeys() const
{
    std::vector<KesObjectPtr> out;
    out.reserve(count());
    m_table.forEach([&](const KesObjectPtr &k, const KesObjectPtr &) { out.push_back(k); });
    return out;
}

// Walks the same slots as allKeys, so the two lists match index by index.
std::vector<KesObjectPtr> Dictionary::allValues() const
{
    std::vector<KesObjectPtr> out;
    out.reserve(count());
    m_table.forEach([&](const KesObjectPtr &, const KesObjectPtr &v) { out.push_back(v); });
    return out;
}

DictionaryPtr Dictionary::copy() const { return std::static_pointer_cast<const Dictionary>(self()); }

MutableDictionaryPtr Dictionary::mutableCopy() const
{
    auto d = std::make_shared<MutableDictionary>(behavior());
    m_table.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { d->setObject(v, k); });
    return d;
}

bool Dictionary::isMutable() const { return dynamic_cast<const MutableDictionary *>(this) != nullptr; }

bool Dictionary::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *d = dynamic_cast<const Dictionary *>(other);
    if (!d || d->count() != count()) return false;
    bool equal = true;
    m_table.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        // A key missing from the other dictionary comes back as nullptr and so counts as a
        // difference. The lookup follows the other dictionary's behaviour.
        if (equal && !KesIsEqual(v, d->objectForKey(k.get()))) equal = false;
    });
    return equal;
}

QString Dictionary::description() const
{
    std::vector<QString> items;
    // Each entry ends in its own semicolon, the last one too, so describeList with its separating
    // commas does not fit.
    m_table.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { items.push_back(KesDescribe(k) + QStringLiteral(" = ") + KesDescribe(v) + QLatin1Char(';')); });
    QString out = QStringLiteral("{");
    for (const auto &i : items) out += QStringLiteral("\n    ") + i;
    out += items.empty() ? QStringLiteral("}") : QStringLiteral("\n}");
    return out;
}

MutableDictionaryPtr MutableDictionary::dictionary(KesCollectionBehaviorPtr behavior)
{
    return std::make_shared<MutableDictionary>(std::move(behavior));
}

// Takes the value first, while the table takes the key first. Setting a key again replaces the
// value in place.
void MutableDictionary::setObject(KesObjectPtr value, KesObjectPtr key)
{
    KES_ASSERT(value != nullptr, "object cannot be nil (key: %@)", key);
    KES_ASSERT(key != nullptr, "key cannot be nil");
    m_table.insert(std::move(key), std::move(value));
}

void MutableDictionary::setObject(KesObjectPtr value, const QString &key) { setObject(std::move(value), String::string(key)); }

DictionaryPtr MutableDictionary::copy() const { return std::make_shared<const Dictionary>(m_table); }

} // namespace ns
