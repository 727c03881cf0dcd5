#pragma once
// The platform's plain collections: arrays, sets and dictionaries of objects,
// immutable and shared, with mutable subclasses for building. Plain
// collections never hold nil. Sets and dictionaries enumerate in insertion
// order, so every walk "in set order" is deterministic. A set or dictionary
// may carry a collection behaviour (a hash and an equality function) that
// replaces its members' own identity; mutable copies keep it.

#include "platform/core/KesObject.h"
#include "platform/core/KesSeededHash.h"

#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <vector>

struct KesCollectionBehavior {
    std::function<KesHashValue(const KesObject *)> hash;
    std::function<bool(const KesObject *, const KesObject *)> equal;
};
using KesCollectionBehaviorPtr = std::shared_ptr<const KesCollectionBehavior>;

namespace ns {

class Array;
class MutableArray;
class Set;
class MutableSet;
class Dictionary;
class MutableDictionary;
using ArrayPtr = std::shared_ptr<const Array>;
using MutableArrayPtr = std::shared_ptr<MutableArray>;
using SetPtr = std::shared_ptr<const Set>;
using MutableSetPtr = std::shared_ptr<MutableSet>;
using DictionaryPtr = std::shared_ptr<const Dictionary>;
using MutableDictionaryPtr = std::shared_ptr<MutableDictionary>;

class Array : public KesObject {
public:
    using Storage = std::vector<KesObjectPtr>;

    static ArrayPtr array();
    static ArrayPtr arrayWithObjects(Storage objects);
    static ArrayPtr arrayWithObjects(std::initializer_list<KesObjectPtr> objects) { return arrayWithObjects(Storage(objects)); }
    Array() = default;
    explicit Array(Storage objects);

    std::size_t count() const { return m_objects.size(); }
    bool isEmpty() const { return m_objects.empty(); }
    // Asserts the index is in range (a caller's error, as the platform's range exception).
    const KesObjectPtr &objectAtIndex(std::size_t index) const;
    const KesObjectPtr &operator[](std::size_t index) const { return objectAtIndex(index); }
    KesObjectPtr firstObject() const { return m_objects.empty() ? nullptr : m_objects.front(); }
    KesObjectPtr lastObject() const { return m_objects.empty() ? nullptr : m_objects.back(); }
    bool containsObject(const KesObject *object) const { return indexOfObject(object) != npos; }
    std::size_t indexOfObject(const KesObject *object) const;            // by isEqual
    std::size_t indexOfObjectIdenticalTo(const KesObject *object) const; // by identity
    const Storage &objects() const { return m_objects; }
    Storage::const_iterator begin() const { return m_objects.begin(); }
    Storage::const_iterator end() const { return m_objects.end(); }

    // An immutable array answers itself; a mutable one answers a new immutable copy.
    virtual ArrayPtr copy() const;
    MutableArrayPtr mutableCopy() const;
    bool isMutable() const;

    QString className() const override { return QStringLiteral("NSArray"); }
    KesObjectKind objectKind() const override { return KesObjectKind::Array; }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return m_objects.size(); }
    QString description() const override;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1) >> 1; // NSNotFound

protected:
    Storage m_objects;
};

class MutableArray final : public Array {
public:
    static MutableArrayPtr array();
    using Array::Array;
    void addObject(KesObjectPtr object);
    void insertObject(KesObjectPtr object, std::size_t index);
    void removeObjectAtIndex(std::size_t index);
    void removeObject(const KesObject *object); // every equal element
    void removeLastObject();
    void removeAllObjects() { m_objects.clear(); }
    void replaceObjectAtIndex(std::size_t index, KesObjectPtr object);
    Storage &storage() { return m_objects; }
    ArrayPtr copy() const override;
    QString className() const override { return QStringLiteral("NSMutableArray"); }
};

// Insertion-ordered hash table of members (and values, for dictionaries).
class KesOrderedTable {
public:
    explicit KesOrderedTable(KesCollectionBehaviorPtr behavior = nullptr) : m_behavior(std::move(behavior)) {}
    const KesCollectionBehaviorPtr &behavior() const { return m_behavior; }
    std::size_t count() const { return m_count; }
    // The slot holding a key equal to the given one, or npos.
    std::size_t find(const KesObject *key) const;
    // Inserts or, for an equal key already present, replaces its value (the stored key stays).
    void insert(KesObjectPtr key, KesObjectPtr value);
    bool remove(const KesObject *key);
    void clear();
    const KesObjectPtr &keyAt(std::size_t slot) const { return m_keys[slot]; }
    const KesObjectPtr &valueAt(std::size_t slot) const { return m_values[slot]; }
    // Live slots in insertion order.
    template <class F>
    void forEach(F &&f) const
    {
        for (std::size_t i = 0; i < m_keys.size(); ++i)
            if (m_keys[i]) f(m_keys[i], m_values[i]);
    }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    KesHashValue hashOf(const KesObject *key) const;
    bool equal(const KesObject *a, const KesObject *b) const;
    void compact();

    KesCollectionBehaviorPtr m_behavior;
    std::vector<KesObjectPtr> m_keys; // nullptr marks a removed slot
    std::vector<KesObjectPtr> m_values;
    // By the keys' hashes, seeded: a decoded dictionary's keys and a decoded
    // set's members come from the file, and their own hashes are fixed.
    std::unordered_multimap<KesHashValue, std::size_t, KesSeededValueHasher> m_index;
    std::size_t m_count = 0;
};

class Set : public KesObject {
public:
    static SetPtr set();
    static SetPtr setWithObjects(const std::vector<KesObjectPtr> &objects, KesCollectionBehaviorPtr behavior = nullptr);
    static SetPtr setWithObjects(std::initializer_list<KesObjectPtr> objects) { return setWithObjects(std::vector<KesObjectPtr>(objects)); }
    explicit Set(KesCollectionBehaviorPtr behavior = nullptr) : m_table(std::move(behavior)) {}
    explicit Set(KesOrderedTable table) : m_table(std::move(table)) {}

    std::size_t count() const { return m_table.count(); }
    bool isEmpty() const { return m_table.count() == 0; }
    bool containsObject(const KesObject *object) const { return m_table.find(object) != KesOrderedTable::npos; }
    // The member equal to the object, or nullptr.
    KesObjectPtr member(const KesObject *object) const;
    KesObjectPtr anyObject() const;
    std::vector<KesObjectPtr> allObjects() const; // in set order
    const KesCollectionBehaviorPtr &behavior() const { return m_table.behavior(); }
    bool isSubsetOfSet(const Set &other) const;
    template <class F>
    void forEach(F &&f) const { m_table.forEach([&](const KesObjectPtr &k, const KesObjectPtr &) { f(k); }); }

    virtual SetPtr copy() const;
    MutableSetPtr mutableCopy() const; // keeps the behaviour
    bool isMutable() const;

    QString className() const override { return QStringLiteral("NSSet"); }
    KesObjectKind objectKind() const override { return KesObjectKind::Set; }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return count(); }
    QString description() const override;

protected:
    KesOrderedTable m_table;
};

class MutableSet final : public Set {
public:
    static MutableSetPtr set(KesCollectionBehaviorPtr behavior = nullptr);
    using Set::Set;
    // Adding a member equal to one present keeps the one present.
    void addObject(KesObjectPtr object);
    void removeObject(const KesObject *object) { m_table.remove(object); }
    void removeAllObjects() { m_table.clear(); }
    SetPtr copy() const override;
    QString className() const override { return QStringLiteral("NSMutableSet"); }
};

class Dictionary : public KesObject {
public:
    static DictionaryPtr dictionary();
    static DictionaryPtr dictionaryWithObjects(const std::vector<KesObjectPtr> &values, const std::vector<KesObjectPtr> &keys,
                                               KesCollectionBehaviorPtr behavior = nullptr);
    // {key, value} pairs.
    static DictionaryPtr dictionaryWithPairs(std::initializer_list<std::pair<KesObjectPtr, KesObjectPtr>> pairs);
    explicit Dictionary(KesCollectionBehaviorPtr behavior = nullptr) : m_table(std::move(behavior)) {}
    explicit Dictionary(KesOrderedTable table) : m_table(std::move(table)) {}

    std::size_t count() const { return m_table.count(); }
    bool isEmpty() const { return m_table.count() == 0; }
    KesObjectPtr objectForKey(const KesObject *key) const;
    KesObjectPtr objectForKey(const QString &key) const;
    std::vector<KesObjectPtr> allKeys() const;   // in key-list order
    std::vector<KesObjectPtr> allValues() const; // in the same order
    const KesCollectionBehaviorPtr &behavior() const { return m_table.behavior(); }
    template <class F>
    void forEach(F &&f) const { m_table.forEach(f); }

    virtual DictionaryPtr copy() const;
    MutableDictionaryPtr mutableCopy() const; // keeps the behaviour
    bool isMutable() const;

    QString className() const override { return QStringLiteral("NSDictionary"); }
    KesObjectKind objectKind() const override { return KesObjectKind::Dictionary; }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return count(); }
    QString description() const override;

protected:
    KesOrderedTable m_table;
};

class MutableDictionary final : public Dictionary {
public:
    static MutableDictionaryPtr dictionary(KesCollectionBehaviorPtr behavior = nullptr);
    using Dictionary::Dictionary;
    void setObject(KesObjectPtr value, KesObjectPtr key); // asserts both are non-nil
    void setObject(KesObjectPtr value, const QString &key);
    void removeObjectForKey(const KesObject *key) { m_table.remove(key); }
    void removeAllObjects() { m_table.clear(); }
    DictionaryPtr copy() const override;
    QString className() const override { return QStringLiteral("NSMutableDictionary"); }
};

} // namespace ns
