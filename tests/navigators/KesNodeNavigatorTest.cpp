/*
 * Checks navigation in trees of expression nodes, built here from numbers and sums. Replacing a
 * subnode rebuilds the nodes above it and answers a new root, while the old tree stays as it was
 * and untouched subnodes are shared. The other tests cover attaching a navigator to a new parent
 * or to none, the order of a predicate search, and the failures for a bad index or a wrong class.
 */
#include "KesNavigatorFixtures.h"
#include "navigators/KesNodeNavigator.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

LLNodePtr number(double value) { return LLNode::nodeWithTag(LLTagNumber, ns::Number::numberWithDouble(value), {}, {0, 0}, nullptr); }
LLNodePtr sum(LLNodeArray subnodes) { return LLNode::nodeWithTag(LLTagAdd, nullptr, std::move(subnodes), {0, 0}, nullptr); }

double valueOf(const LLNodePtr &node) { return kes_cast<ns::Number>(node->value())->doubleValue(); }

} // namespace

TEST(NodeNavigator, ReplacingASubnodeRebuildsUpToANewRoot)
{
    // (1 + (2 + 3)): the 3 becomes 7.
    const LLNodePtr inner = sum({number(2), number(3)});
    const LLNodePtr root = sum({number(1), inner});
    const KesNodeNavigatorPtr rootNavigator = KesNodeNavigator::navigatorWithNode(root, nullptr);
    // Index 1 of the root is the inner sum, and index 1 of that is the 3.
    const KesNodeNavigatorPtr three = rootNavigator->navigatorToSubnodeAtIndex(1)->navigatorToSubnodeAtIndex(1);
    EXPECT_EQ(three->index(), 1u);

    const auto newRoot = kes_cast<LLNode>(three->replaceWith(number(7)));
    ASSERT_TRUE(newRoot);
    // Raw pointers are compared to show sharing: the 1 and the 2 are the very nodes of the old
    // tree, and only the inner sum and the root are new.
    EXPECT_EQ(newRoot->subnodes()[0].get(), root->subnodes()[0].get());
    EXPECT_EQ(newRoot->subnodes()[1]->subnodes()[0].get(), inner->subnodes()[0].get());
    EXPECT_DOUBLE_EQ(valueOf(newRoot->subnodes()[1]->subnodes()[1]), 7);
    EXPECT_DOUBLE_EQ(valueOf(root->subnodes()[1]->subnodes()[1]), 3);

    // Found again under the new root: the navigator to the new subnode.
    const KesNodeNavigatorPtr second = rootNavigator->navigatorToSubnodeAtIndex(1);
    const auto again = std::dynamic_pointer_cast<const KesNodeNavigator>(
        second->equivalentNavigatorWithNewParent(KesNodeNavigator::navigatorWithNode(newRoot, nullptr)));
    ASSERT_TRUE(again);
    // The navigator answered holds the rebuilt sum (2 + 7), not the old (2 + 3) that the first
    // navigator still holds.
    EXPECT_EQ(again->node().get(), newRoot->subnodes()[1].get());
    // Without a parent: the same node, standing alone.
    const auto alone = std::dynamic_pointer_cast<const KesNodeNavigator>(second->equivalentNavigatorWithNewParent(nullptr));
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->node().get(), second->node().get());
    EXPECT_EQ(alone->parent(), nullptr);
    // Replacing the root answers the replacement.
    EXPECT_DOUBLE_EQ(valueOf(kes_cast<LLNode>(rootNavigator->replaceWith(number(9)))), 9);
}

TEST(NodeNavigator, PredicateSearchGoesDepthFirstAndIndexesAreChecked)
{
    const LLNodePtr root = sum({sum({number(1), number(2)}), number(3)});
    std::vector<const KesObject *> visited;
    const KesNavigatorPtr found = KesNodeNavigator::navigatorWithNode(root, nullptr)->navigatorToObjectThatSatisfiesPredicate([&](const KesObjectPtr &node) {
        visited.push_back(node.get());
        // Matching by address picks exactly one node. The first sum and both of its numbers are
        // visited before the 3, and the search stops there, after five nodes.
        return node.get() == root->subnodes()[1].get();
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->navigatedObject().get(), root->subnodes()[1].get());
    const std::vector<const KesObject *> order{root.get(), root->subnodes()[0].get(), root->subnodes()[0]->subnodes()[0].get(),
                                               root->subnodes()[0]->subnodes()[1].get(), root->subnodes()[1].get()};
    EXPECT_EQ(visited, order);

    const KesNodeNavigatorPtr navigator = KesNodeNavigator::navigatorWithNode(root, nullptr);
    // The root has two subnodes, so 0 and 1 are valid; the 2 in the message is the count and is
    // itself out of range.
    EXPECT_NE(failureOf([&] { navigator->navigatorToNodeAtIndex(2); }).find("Index of subnode 2 is out of bounds [0 .. 2]."), std::string::npos);
    // The class is checked when the navigator is made, before any navigation takes place.
    EXPECT_NE(failureOf([&] { KesNodeNavigator::navigatorWithNode(KesNumber::numberWithValue(1), nullptr); }).find("Can only navigate this class."),
              std::string::npos);
}
