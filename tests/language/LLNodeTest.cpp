/*
 * Checks the nodes of the expression language on small trees: how they print, compare, rebuild,
 * list the names they use and report positions. Trees usually come from tree(), which scans and
 * parses a text, while nodes with an unknown tag or a null value are built directly with
 * nodeWithTag. Results are compared as printed text, or by pointer where a test must show that no
 * new node was made.
 */
#include "LanguageTestSupport.h"

namespace {

LLNodePtr tree(const char *text) { return parse(QString::fromUtf8(text)).node; }

TEST(LLNode, YesDescribesAsTrueAtAnEmptyRange)
{
    LLNodePtr yes = LLNode::yes();
    EXPECT_EQ(S(yes->description()), "(TRUE)");
    EXPECT_EQ(R(yes->position()), "{0, 0}");
    EXPECT_EQ(yes->nodeTag(), LLTagTrue);
    EXPECT_FALSE(yes->value());
}

TEST(LLNode, DescriptionHeadsAndUnknownTags)
{
    EXPECT_EQ(S(tree("1 + 2")->description()), "(+ 1 2)");
    EXPECT_EQ(S(tree("0.5 * 'a'")->description()), "(* 0.5 'a')");
    EXPECT_EQ(S(tree("a.x")->description()), "(.x a)");
    EXPECT_EQ(S(tree("FALSE || PI")->description()), "(|| (FALSE) (PI))");
    // Children without subnodes stay on the line of their parent. Once a child has subnodes of its
    // own, every child gets its own line, indented by four blanks.
    EXPECT_EQ(S(tree("a != b >= c")->description()), "(>=\n    (!= a b)\n    c)");
    EXPECT_EQ(S(LLNode::nodeWithTag(99, nullptr, {LLNode::yes()}, {}, nullptr)->description()), "((null) (TRUE))");
}

TEST(LLNode, EquivalenceIgnoresPositionsAndSources)
{
    EXPECT_TRUE(tree("1+2")->isEquivalentTo(tree("1 + 2").get()));
    EXPECT_FALSE(tree("1+2")->isEquivalentTo(tree("2+1").get()));
    EXPECT_FALSE(tree("max(1)")->isEquivalentTo(tree("max(1, 2)").get()));
    auto number = [](KesObjectPtr v) { return LLNode::nodeWithTag(LLTagNumber, v, {}, {}, nullptr); };
    EXPECT_TRUE(number(ns::num(2))->isEquivalentTo(number(ns::num(2.0)).get()));
    auto named = [](long tag) { return LLNode::nodeWithTag(tag, ns::str("f"), {}, {}, nullptr); };
    EXPECT_FALSE(named(LLTagVariable)->isEquivalentTo(named(LLTagFunctionName).get()));
    // Null equals null but not the number 0, and the answer must be the same whichever side holds
    // the null.
    EXPECT_FALSE(number(nullptr)->isEquivalentTo(number(ns::num(0)).get()));
    EXPECT_FALSE(number(ns::num(0))->isEquivalentTo(number(nullptr).get()));
    EXPECT_TRUE(number(nullptr)->isEquivalentTo(number(nullptr).get()));
}

TEST(LLNode, RebuildingKeepsUnchangedNodes)
{
    LLNodePtr sum = tree("a + 2 * b");
    EXPECT_EQ(sum->nodeByReplacingSubnodes(sum->subnodes()).get(), sum.get());
    LLNodePtr other = sum->nodeByReplacingSubnodes({sum->subnodes()[1], sum->subnodes()[0]});
    EXPECT_NE(other.get(), sum.get());
    EXPECT_EQ(R(other->position()), R(sum->position()));

    auto identity = [](const LLNodePtr &n) { return n; };
    // The second function tells which subtrees to prune. With a mapping that changes nothing, both
    // answers must give back the root itself, not an equal copy.
    EXPECT_EQ(sum->replacingObjectsByTransitiveMapping(identity, [](const LLNodePtr &) { return true; }).get(), sum.get());
    EXPECT_EQ(sum->replacingObjectsByTransitiveMapping(identity, [](const LLNodePtr &) { return false; }).get(), sum.get());

    // Every variable becomes 1; the root is never mapped itself.
    auto one = [](const LLNodePtr &n) {
        return n->nodeTag() == LLTagVariable ? LLNode::nodeWithTag(LLTagNumber, ns::num(1.0), {}, n->position(), nullptr) : n;
    };
    LLNodePtr replaced = sum->replacingObjectsByTransitiveMapping(one, [](const LLNodePtr &) { return false; });
    EXPECT_EQ(S(replaced->description()), "(+\n    1\n    (* 2 1))");
    EXPECT_EQ(tree("a")->replacingObjectsByTransitiveMapping(one, [](const LLNodePtr &) { return false; })->nodeTag(), LLTagVariable);
    // A pruned subtree is left as it is.
    LLNodePtr pruned = sum->replacingObjectsByTransitiveMapping(one, [](const LLNodePtr &n) { return n->nodeTag() == LLTagMultiply; });
    // The variable b below the multiplication would have become 1, so the unchanged pointer shows
    // that the mapping did not go down there.
    EXPECT_EQ(pruned->subnodes()[1].get(), sum->subnodes()[1].get());
    EXPECT_EQ(pruned->subnodes()[0]->nodeTag(), LLTagNumber);
}

TEST(LLNode, NamesUsedInATree)
{
    const std::vector<QString> names = tree("max(a, b) + a")->allVariablesAndFunctions();
    // Names come in the order of their first use, and the second a adds no entry.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("max"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(tree("1 + 'a'.length")->allVariablesAndFunctions().empty());
}

TEST(LLNode, PositionWithSubnodesSpansTheSubtree)
{
    LLNodePtr sum = tree("10+2");
    EXPECT_EQ(R(sum->position()), "{2, 1}");
    EXPECT_EQ(R(sum->positionWithSubnodes()), "{0, 4}");
    // The minus is at 2 and the access covers 4 to 6, which gives five characters. The closing
    // parenthesis at 7 belongs to no node and is left out.
    EXPECT_EQ(R(tree("  -(a.x)")->positionWithSubnodes()), "{2, 5}");
    // An empty range at 0 has a last index larger than any other (unsigned words).
    LLNodePtr withYes = LLNode::nodeWithTag(LLTagNot, nullptr, {LLNode::yes()}, LLRange{3, 1}, nullptr);
    // Counting from start 0 to that wrapped last index overflows back to length 0, so the parent's
    // own {3, 1} does not show in the result.
    EXPECT_EQ(R(withYes->positionWithSubnodes()), "{0, 0}");
}

TEST(LLNode, StringFromFloat)
{
    EXPECT_EQ(S(LLNode::stringFromFloat(1.5, 3)), "1.5");
    EXPECT_EQ(S(LLNode::stringFromFloat(2.0, 3)), "2");
    EXPECT_EQ(S(LLNode::stringFromFloat(1.23456, 2)), "1.23");
    EXPECT_EQ(S(LLNode::stringFromFloat(1234567.0, 0)), "1234567");
    // -0.75 is exact in binary, so this is a true tie between -0.7 and -0.8.
    EXPECT_EQ(S(LLNode::stringFromFloat(-0.75, 1)), "-0.8");
}

} // namespace
