#pragma once
// An immutable hash map whose copies share structure: a trie of 64-way nodes
// over the keys' 64-bit hashes. A copy costs one reference; a change copies
// only the nodes on its key's path, so two maps that differ in a few keys
// share everything else. The context cache keeps its document-wide indexes
// in these, so that a cache built from the previous one pays for the scenes
// that changed and not for the whole document.
//
// A map being filled carries an edit token: nodes made under that token are
// changed in place by later edits under the same token, nodes shared with
// other maps are copied first. Once filled (the token dropped), a map is only
// read, and may be read from any thread. Internal to the context cache.

#include <atomic>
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
