/*
 * Keeps a reference-counted graph in which the root holds one extra reference to its own node. A
 * rebuild is an update applied to an empty graph. An update adds and counts the new objects first
 * and then releases the old root, which drops whatever nothing else refers to.
 */
#include "mirror/KesMirrorHeldObjects.h"

void KesMirrorHeldObjects::clear()
{
    m_root.clear();
    m_nodes.clear();
}

void KesMirrorHeldObjects::rebuild(const QString &root, const QMap<QString, QStringList> &references)
{
    clear();
    std::vector<KesJSONEncodedObject> all;
    all.reserve(static_cast<std::size_t>(references.size()));
    for (auto it = references.cbegin(); it != references.cend(); ++it) {
        KesJSONEncodedObject object;
        object.cosmosID = it.key();
        object.children = it.value();
        all.push_back(std::move(object));
    }
    applyUpdate(root, all);
}

void KesMirrorHeldObjects::applyUpdate(const QString &newRoot, const std::vector<KesJSONEncodedObject> &encoded)
{
    // All nodes go in before any reference is counted, so a child listed after its parent is still
    // found. Counts start at 0, so the objects must not be held yet.
    for (const KesJSONEncodedObject &object : encoded) m_nodes.insert(object.cosmosID, Node{0, object.children});
    for (const KesJSONEncodedObject &object : encoded)
        for (const QString &child : object.children) {
            const auto found = m_nodes.find(child);
            if (found != m_nodes.end()) ++found->references;
        }
    const QString oldRoot = m_root;
    m_root = newRoot;
    if (const auto found = m_nodes.find(newRoot); found != m_nodes.end()) ++found->references;
    // Released last, so shared objects survive: with old root A and new root B both referring to
    // C, C goes from 1 to 2 and back to 1, while A falls to 0 and goes.
    if (!oldRoot.isEmpty()) release(oldRoot);
}

void KesMirrorHeldObjects::release(const QString &cosmosID)
{
    // Iteratively: a chain of dropped objects may be long.
    std::vector<QString> pending{cosmosID};
    while (!pending.empty()) {
        const QString id = std::move(pending.back());
        pending.pop_back();
        const auto found = m_nodes.find(id);
        if (found == m_nodes.end() || --found->references > 0) continue;
        const QStringList children = found->children;
        m_nodes.erase(found);
        for (const QString &child : children) pending.push_back(child);
    }
}
