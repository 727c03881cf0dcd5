#pragma once
// An immutable hash map whose copies share structure: a trie of 64-way nodes
// over the keys' 64-bit hashes. A copy costs one reference; a change copies
// only the nodes on its key's path, so two maps that differ in a few keys
// share everything else. For caches rebuilt from their previous state: the
// context cache keeps its document-wide indexes in these, so that a cache
// built from the previous one pays for the scenes that changed and not for
// the whole document. The hash must spread keys over all 64 bits (the trie
// takes six bits a level from the lowest up).
//
// A map being filled carries an edit token: nodes made under that token are
// changed in place by later edits under the same token, nodes shared with
// other maps are copied first. Once filled (the token dropped), a map is only
// read, and may be read from any thread.

#include <algorithm>
#include <atomic>
#include <iterator>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <class K, class V, class Hash, class Equal>
class KesPersistentMap {
public:
    // A new token for one map's filling; never handed out twice.
    static std::uint64_t newEditToken()
    {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    const V *find(const K &key) const
    {
        // An empty map answers without hashing: a key's hash may read memory
        // of its own (an identity's bytes), and a first build asks the
        // previous, empty, cache about every layer.
        const Node *node = m_root.get();
        if (!node) return nullptr;
        const std::uint64_t hash = Hash{}(key);
        for (unsigned shift = 0; node; shift += kBits) {
            if (shift >= 64) {
                for (const Slot &slot : node->entries)
                    if (Equal{}(slot.key, key)) return &slot.value;
                return nullptr;
            }
            const std::uint64_t bit = std::uint64_t{1} << ((hash >> shift) & kMask);
            if (!(node->bitmap & bit)) return nullptr;
            const Slot &slot = node->entries[static_cast<std::size_t>(std::popcount(node->bitmap & (bit - 1)))];
            if (!slot.child) return slot.hash == hash && Equal{}(slot.key, key) ? &slot.value : nullptr;
            node = slot.child.get();
        }
        return nullptr;
    }
    bool contains(const K &key) const { return find(key) != nullptr; }
    bool empty() const { return !m_root; }

    // The map of the entries (each key once), made in one pass instead of an
    // edit for each: the entries are bucketed by each node's six bits of
    // their hashes in turn, so that every node is made at its final size.
    // The same trie as assigning the entries one by one under the token.
    static KesPersistentMap withEntries(const std::vector<std::pair<K, V>> &entries, std::uint64_t token)
    {
        std::vector<Item> items, scratch(entries.size());
        items.reserve(entries.size());
        for (const auto &[key, value] : entries) items.push_back(Item{Hash{}(key), &key, &value});
        KesPersistentMap map;
        if (!items.empty()) map.m_root = builtIn(items.data(), items.data() + items.size(), scratch.data(), 0, token);
        return map;
    }

    // Sets the key's value (adding the key when missing).
    void assign(const K &key, const V &value, std::uint64_t token) { m_root = assignIn(m_root, 0, Hash{}(key), key, value, token); }
    // Removes the key when present.
    void erase(const K &key, std::uint64_t token)
    {
        if (!m_root) return;
        bool removed = false;
        m_root = eraseIn(m_root, 0, Hash{}(key), key, token, removed);
    }

private:
    static constexpr unsigned kBits = 6;
    static constexpr std::uint64_t kMask = 63;
    static constexpr std::size_t kSmallNode = 16;

    struct Node;
    using NodePtr = std::shared_ptr<Node>;
    // An entry, or (child set) the subtrie of every key whose hash shares
    // this slot's bits.
    struct Slot {
        std::uint64_t hash = 0;
        K key{};
        V value{};
        NodePtr child;
    };
    // Below 64 bits of hash, a node holds its colliding entries in a list
    // and leaves the bitmap unused.
    struct Node {
        std::uint64_t bitmap = 0;
        std::uint64_t token = 0;
        std::vector<Slot> entries;
    };

    struct Item {
        std::uint64_t hash;
        const K *key;
        const V *value;
    };
    // The node of the items (at least two, or one at the root), which share
    // the bits below the shift; the scratch has room for as many.
    static NodePtr builtIn(Item *first, Item *last, Item *scratch, unsigned shift, std::uint64_t token)
    {
        auto node = std::make_shared<Node>();
        node->token = token;
        const auto size = static_cast<std::size_t>(last - first);
        if (shift >= 64) {
            node->entries.reserve(size);
            for (const Item *item = first; item != last; ++item) node->entries.push_back(Slot{item->hash, *item->key, *item->value, nullptr});
            return node;
        }
        const auto digitOf = [shift](const Item &item) { return (item.hash >> shift) & kMask; };
        if (size <= kSmallNode) {
            // Few items (most nodes below the first levels): put them in
            // order of their digits in place.
            for (Item *item = first + 1; item != last; ++item)
                for (Item *at = item; at != first && digitOf(at[-1]) > digitOf(*at); --at) std::swap(at[-1], *at);
        } else {
            // Many: bucket them by their digits through the scratch.
            std::size_t places[kMask + 1] = {};
            for (const Item *item = first; item != last; ++item) ++places[digitOf(*item)];
            std::size_t next = 0;
            for (std::size_t &place : places) next += std::exchange(place, next);
            for (const Item *item = first; item != last; ++item) scratch[places[digitOf(*item)]++] = *item;
            std::copy(scratch, scratch + size, first);
        }
        std::size_t groups = 0;
        for (const Item *item = first; item != last; ++item)
            if (item == first || digitOf(*item) != digitOf(item[-1])) ++groups;
        node->entries.reserve(groups);
        for (Item *group = first; group != last;) {
            const std::uint64_t digit = digitOf(*group);
            Item *end = group + 1;
            while (end != last && digitOf(*end) == digit) ++end;
            node->bitmap |= std::uint64_t{1} << digit;
            if (end - group == 1) node->entries.push_back(Slot{group->hash, *group->key, *group->value, nullptr});
            else node->entries.push_back(Slot{0, K{}, V{}, builtIn(group, end, scratch, shift + kBits, token)});
            group = end;
        }
        return node;
    }

    static NodePtr editable(const NodePtr &node, std::uint64_t token)
    {
        if (node && node->token == token) return node;
        auto copy = node ? std::make_shared<Node>(*node) : std::make_shared<Node>();
        copy->token = token;
        return copy;
    }

    static NodePtr assignIn(const NodePtr &node, unsigned shift, std::uint64_t hash, const K &key, const V &value, std::uint64_t token)
    {
        NodePtr n = editable(node, token);
        if (shift >= 64) {
            for (Slot &slot : n->entries)
                if (Equal{}(slot.key, key)) {
                    slot.value = value;
                    return n;
                }
            n->entries.push_back(Slot{hash, key, value, nullptr});
            return n;
        }
        const std::uint64_t bit = std::uint64_t{1} << ((hash >> shift) & kMask);
        const auto index = static_cast<std::size_t>(std::popcount(n->bitmap & (bit - 1)));
        if (!(n->bitmap & bit)) {
            n->bitmap |= bit;
            n->entries.insert(n->entries.begin() + static_cast<std::ptrdiff_t>(index), Slot{hash, key, value, nullptr});
            return n;
        }
        Slot &slot = n->entries[index];
        if (slot.child) {
            slot.child = assignIn(slot.child, shift + kBits, hash, key, value, token);
            return n;
        }
        if (slot.hash == hash && Equal{}(slot.key, key)) {
            slot.value = value;
            return n;
        }
        // Two keys in one slot: push the entry down one level and add there.
        NodePtr below = assignIn(nullptr, shift + kBits, slot.hash, slot.key, slot.value, token);
        below = assignIn(below, shift + kBits, hash, key, value, token);
        slot = Slot{0, K{}, V{}, std::move(below)};
        return n;
    }

    static NodePtr eraseIn(const NodePtr &node, unsigned shift, std::uint64_t hash, const K &key, std::uint64_t token, bool &removed)
    {
        if (shift >= 64) {
            for (std::size_t i = 0; i < node->entries.size(); ++i)
                if (Equal{}(node->entries[i].key, key)) {
                    NodePtr n = editable(node, token);
                    n->entries.erase(n->entries.begin() + static_cast<std::ptrdiff_t>(i));
                    removed = true;
                    return n->entries.empty() ? nullptr : n;
                }
            return node;
        }
        const std::uint64_t bit = std::uint64_t{1} << ((hash >> shift) & kMask);
        if (!(node->bitmap & bit)) return node;
        const auto index = static_cast<std::size_t>(std::popcount(node->bitmap & (bit - 1)));
        const Slot &slot = node->entries[index];
        NodePtr child;
        if (slot.child) {
            child = eraseIn(slot.child, shift + kBits, hash, key, token, removed);
            if (!removed) return node;
        } else if (!(slot.hash == hash && Equal{}(slot.key, key))) {
            return node;
        } else {
            removed = true;
        }
        NodePtr n = editable(node, token);
        if (child) {
            n->entries[index].child = std::move(child);
            return n;
        }
        n->bitmap &= ~bit;
        n->entries.erase(n->entries.begin() + static_cast<std::ptrdiff_t>(index));
        return n->entries.empty() ? nullptr : n;
    }

    NodePtr m_root;
};
