/*
 * Navigates a tree of LLNode objects, telling each child by its position among the parent's
 * subnodes. Child navigators are made on demand and keep their parent and index. An edit passes
 * the new node to the parent's navigator, which copies its subnode list with the node swapped,
 * while moving to another parent looks up the stored index there.
 */
#include "navigators/KesNodeNavigator.h"

#include "platform/core/KesAssert.h"

KesNodeNavigatorPtr KesNodeNavigator::navigatorWithNode(const KesObjectPtr &node, const KesNodeNavigatorPtr &parent, std::size_t index)
{
    // Must come before the static cast below, which does not check the class itself.
    KES_ASSERT(kes_isKind<LLNode>(node.get()), "Object must be of class %@ (is class %@). %@", QStringLiteral("LLNode"),
               node ? node->className() : QStringLiteral("nil"), QStringLiteral("Can only navigate this class."));
    // The index has meaning only under a parent, so a detached navigator stores 0 whatever was
    // passed.
    return std::make_shared<const KesNodeNavigator>(Key{}, std::static_pointer_cast<const LLNode>(node), parent, parent ? index : 0);
}

KesNodeNavigator::KesNodeNavigator(Key, LLNodePtr node, KesNodeNavigatorPtr parent, std::size_t index)
    : KesNavigator(std::move(parent))
    , m_node(std::move(node))
    , m_index(index)
{
}

KesNodeNavigatorPtr KesNodeNavigator::navigatorToSubnodeAtIndex(std::size_t index) const
{
    return navigatorWithNode(m_node->subnodes().at(index), meNode(), index);
}

KesNodeNavigatorPtr KesNodeNavigator::navigatorToNodeAtIndex(std::size_t index) const
{
    const std::size_t count = m_node->subnodes().size();
    KES_ASSERT(index < count, "Index of subnode %lu is out of bounds [0 .. %tu].", static_cast<unsigned long>(index), count);
    return navigatorToSubnodeAtIndex(index);
}

KesObjectPtr KesNodeNavigator::navigatedObjectByReplacingNode(const LLNodePtr &oldNode, const LLNodePtr &newNode) const
{
    // Works on a copy, since the navigated node is immutable and other holders may share it.
    LLNodeArray subnodes = m_node->subnodes();
    // Matches by pointer, not by index: each slot holding the old node gets the new one, and if
    // none does the list stays as it was.
    for (LLNodePtr &subnode : subnodes)
        if (subnode == oldNode) subnode = newNode;
    return m_node->nodeByReplacingSubnodes(std::move(subnodes));
}

KesObjectPtr KesNodeNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const
{
    KES_ASSERT_CLASS(object, LLNode, QStringLiteral("LLNode"));
    const auto *holder = dynamic_cast<const KesNodeNavigatorParent *>(parent().get());
    return holder->navigatedObjectByReplacingNode(m_node, std::static_pointer_cast<const LLNode>(object));
}

KesNavigatorPtr KesNodeNavigator::equivalentNavigatorWithNewParent(const KesNavigatorPtr &parent) const
{
    // Unlike the base method there is no shortcut for the navigator's own parent, so a new
    // navigator is made even when nothing changes.
    if (!parent) return detachedNavigatorOnObject(m_node);
    return correspondingNavigatorUnderParent(parent);
}

KesNavigatorPtr KesNodeNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const
{
    const auto *holder = dynamic_cast<const KesNodeNavigatorParent *>(parent.get());
    KES_ASSERT(holder != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesNodeNavigator"), parent->className(), QString());
    // Position is the only key, so the node found may be a different one. Index 1 under a parent
    // whose subnodes were reordered names whatever is second now, and an index past the end fails
    // the assertion in navigatorToNodeAtIndex.
    return holder->navigatorToNodeAtIndex(m_index);
}

KesNavigatorPtr KesNodeNavigator::detachedNavigatorOnObject(const KesObjectPtr &object) const { return navigatorWithNode(object, nullptr); }

KesNavigatorArray KesNodeNavigator::navigatorsSearchedByPredicate() const
{
    KesNavigatorArray subnodes;
    subnodes.reserve(m_node->subnodes().size());
    // Subnode order, combined with the base search testing a node before its children, gives a
    // depth-first search from first to last.
    for (std::size_t i = 0; i < m_node->subnodes().size(); ++i) subnodes.push_back(navigatorToSubnodeAtIndex(i));
    return subnodes;
}

// The separator belongs to the lower level, so a root adds none and a chain of three nodes reads
// as three descriptions joined by two separators.
QString KesNodeNavigator::descriptionSegment() const { return (parent() ? QStringLiteral(" > ") : QString()) + m_node->description(); }
