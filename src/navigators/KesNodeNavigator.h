#pragma once
// The path to one node of an expression's syntax tree, by the positions of
// the nodes above it among their parents' subnodes, so that a node deep in a
// parsed expression can be replaced and the tree rebuilt up to a new root
// node, as model navigators rebuild a model. The root of the chain is a
// navigator without a parent on the expression's root node.

#include "language/LLNode.h"
#include "navigators/KesNavigator.h"

#include <cstddef>

class KesNodeNavigator;
using KesNodeNavigatorPtr = std::shared_ptr<const KesNodeNavigator>;

// What a node navigator asks of its parent: the parent node's navigators and
// the parent node rebuilt around a replaced subnode.
class KesNodeNavigatorParent {
public:
    virtual ~KesNodeNavigatorParent() = default;
    // The index must be below the number of subnodes (an internal error otherwise).
    virtual KesNodeNavigatorPtr navigatorToNodeAtIndex(std::size_t index) const = 0;
    // The node with every occurrence of the old subnode replaced by the new one.
    virtual KesObjectPtr navigatedObjectByReplacingNode(const LLNodePtr &oldNode, const LLNodePtr &newNode) const = 0;
};

class KesNodeNavigator : public KesNavigator, public KesNodeNavigatorParent {
protected:
    struct Key {};

public:
    // The node must be an LLNode; the parent a node navigator or nil.
    static KesNodeNavigatorPtr navigatorWithNode(const KesObjectPtr &node, const KesNodeNavigatorPtr &parent, std::size_t index = 0);
    KesNodeNavigator(Key, LLNodePtr node, KesNodeNavigatorPtr parent, std::size_t index);

    const LLNodePtr &node() const { return m_node; }
    KesObjectPtr navigatedObject() const override { return m_node; }
    // The position among the parent's subnodes; 0 without a parent.
    std::size_t index() const { return m_index; }

    // Unchecked: the caller knows the subnode exists.
    KesNodeNavigatorPtr navigatorToSubnodeAtIndex(std::size_t index) const;
    KesNodeNavigatorPtr navigatorToNodeAtIndex(std::size_t index) const override;
    KesObjectPtr navigatedObjectByReplacingNode(const LLNodePtr &oldNode, const LLNodePtr &newNode) const override;
    KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const override;
    using KesNavigator::replaceWith;

    // The new parent's navigator at this navigator's index; with nil, a
    // navigator on the same node without a parent.
    KesNavigatorPtr equivalentNavigatorWithNewParent(const KesNavigatorPtr &parent) const override;

    QString className() const override { return QStringLiteral("KesNodeNavigator"); }

protected:
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    // The subnodes' navigators in order, so the predicate search goes depth first.
    KesNavigatorArray navigatorsSearchedByPredicate() const override;
    QString descriptionSegment() const override;

private:
    KesNodeNavigatorPtr meNode() const { return std::static_pointer_cast<const KesNodeNavigator>(self()); }

    LLNodePtr m_node;
    std::size_t m_index;
};
