/*
 * Tests the branch graph, which lays a tree of version nodes out on a grid and answers mouse
 * events through a delegate. The helpers build the trees with no repository behind them, and the
 * nodes are linked before the graph sees them. Giving the graph the root and the focused version
 * runs the layout, whose results land in the nodes themselves, so the checks read them there. The
 * pointer tests share one laid-out tree, use its computed positions as mouse points and compare
 * what the delegate recorded.
 */
#include "panels/core/KesBranchGraph.h"

#include "KesRepositoryFixture.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A version outside any repository, continuing its parent's branch unless it starts one.
KesVersionPtr graphVersion(const KesVersionPtr &parent, bool startsBranch = false, std::int64_t time = 1)
{
    // A null parent sets the new-branch flag whatever startsBranch says, so a root needs no extra
    // argument. The IDs are random, so two calls with equal arguments still give different
    // versions.
    return KesVersion::versionWithModel({.model = KesModel::empty(),
                                         .versionID = KesVersionID::random(),
                                         .info = QStringLiteral("v"),
                                         .user = QStringLiteral("ada"),
                                         .cosmosID = KesCosmosID::random(),
                                         .parentVersion = parent,
                                         .isInitialVersionOfNewBranch = parent == nullptr || startsBranch,
                                         .time = time});
}

// Each call makes a branch of its own with a random ID, so two nodes made with the same branch
// name still hold different branches. A test that compares branches has to assign one node's
// branch to the other.
KesVersionNodePtr nodeFor(const KesVersionPtr &version, const QString &branchName = QStringLiteral("Main"))
{
    auto node = KesVersionNode::node();
    node->version = version;
    node->branch = KesBranch::branchWithBranchID(KesBranchID::random(), version, branchName, KesBranchKind_Normal, false, 1);
    return node;
}

// A straight line of n nodes from the root, each the child of the one before; all on the focused branch.
std::vector<KesVersionNodePtr> line(int n)
{
    std::vector<KesVersionNodePtr> nodes;
    KesVersionPtr v;
    for (int i = 0; i < n; ++i) {
        v = graphVersion(v);
        nodes.push_back(nodeFor(v));
        nodes.back()->isOnFocusedBranch = true;
        if (i > 0) nodes[std::size_t(i - 1)]->addChild(nodes.back());
    }
    return nodes;
}

// Stores each focus, rename and hover in the order it arrives and gives fixed answers about
// phases. A test clears the lists to leave out calls made before the step it checks.
struct RecordingDelegate final : KesBranchViewDelegate {
    std::vector<std::pair<KesVersionPtr, KesBranchPtr>> focuses;
    std::vector<KesBranchPtr> renames;
    std::vector<KesVersionPtr> hovers;
    void branchViewWantsToFocusOnVersion(const KesVersionPtr &v, const KesBranchPtr &b) override { focuses.emplace_back(v, b); }
    void branchViewWantsToRenameBranch(const KesBranchPtr &b) override { renames.push_back(b); }
    void branchViewDidHoverVersion(const KesVersionPtr &v) override { hovers.push_back(v); }
    KesVersionPtr branchViewVersionBetween(const KesVersionPtr &older, const KesVersionPtr &younger, double phase) override
    {
        // There are no versions in between here, so the phase is rounded to one end: 0.49 gives
        // the older version, 0.5 already the younger.
        return phase < 0.5 ? older : younger;
    }
    double branchViewPhaseForVersion(const KesVersionPtr &v, const KesVersionPtr &older, const KesVersionPtr &) override
    {
        return v == older ? 0 : 1;
    }
};

} // namespace

// The layout cases: each builds a tree and checks the grid and drawing data.
struct LayoutCase {
    const char *name;
    std::function<void()> check;
};

// Each case is a lambda that builds its own graph, so no layout carries over. An ASSERT inside one
// returns from that lambda alone, and the loop goes on with the next case.
TEST(KesBranchGraphTest, LaysOutTheGrid)
{
    const LayoutCase cases[] = {
        {"one node",
         [] {
             KesBranchGraph graph([](const QString &) { return 0.0; });
             auto root = line(1).front();
             graph.setRootVersionNode(root, root->version);
             EXPECT_EQ(root->gridWidth(), 1);
             EXPECT_EQ(root->gridHeight, 1);
             EXPECT_EQ(root->drawingPosition.x, 16);
             EXPECT_EQ(root->drawingPosition.y, 30);
             EXPECT_EQ(root->drawingPath, nullptr);
             EXPECT_EQ(root->drawingLabel, QStringLiteral("New Document"));
         }},
        {"a straight branch",
         [] {
             KesBranchGraph graph;
             const auto nodes = line(5);
             graph.setRootVersionNode(nodes.front(), nodes.back()->version);
             for (std::size_t i = 0; i < nodes.size(); ++i) {
                 EXPECT_EQ(nodes[i]->gridX, 0);
                 EXPECT_EQ(nodes[i]->gridY, double(i));
             }
             // gridRightWidth counts the columns beyond the node's own, so a line has 0, while
             // gridHeight includes the node's own row: 5 nodes, 5 rows.
             EXPECT_EQ(nodes.front()->gridRightWidth, 0);
             EXPECT_EQ(nodes.front()->gridHeight, 5);
             EXPECT_EQ(graph.focusedLeafNode(), nodes.back().get());
         }},
        {"two side branches and a continuation",
         [] {
             KesBranchGraph graph;
             auto root = line(1).front();
             auto a = nodeFor(graphVersion(root->version, true), QStringLiteral("A"));
             auto a2 = nodeFor(graphVersion(a->version), QStringLiteral("A"));
             a->addChild(a2);
             auto b = nodeFor(graphVersion(root->version, true), QStringLiteral("B"));
             auto c = nodeFor(graphVersion(root->version), QStringLiteral("Main"));
             root->addChild(a);
             root->addChild(b);
             root->addChild(c);
             graph.setRootVersionNode(root, root->version);
             // Rows follow the order of the children, each subtree in full before the next: a and
             // a2 take 1 and 2, b takes 3, c 4.
             EXPECT_EQ(a->gridY, 1);
             EXPECT_EQ(a2->gridY, 2);
             EXPECT_EQ(b->gridY, 3);
             EXPECT_EQ(c->gridY, 4);
             EXPECT_EQ(b->gridX, 1);
             // The side branch added last sits nearest: b is in column 1, and a starts past b's
             // width, at 1 + 1 = 2. The continuation c stays in the root's column, which leaves 2
             // columns to the right.
             EXPECT_EQ(a->gridX, 1 + b->gridWidth());
             EXPECT_EQ(c->gridX, 0);
             EXPECT_EQ(root->gridHeight, 5);
             EXPECT_EQ(root->gridRightWidth, 2);
         }},
        {"fifty versions in an inner height of 490",
         [] {
             KesBranchGraph graph;
             const auto nodes = line(50);
             // The side node adds a 51st row, so 50 steps share the height: 490 / 50 = 9.8. The
             // tolerance of 1 leaves room for rounded positions.
             auto side = nodeFor(graphVersion(nodes[3]->version, true), QStringLiteral("S"));
             nodes[3]->addChild(side);
             graph.setBoundsSize({5000, 490 + 50});
             graph.setRootVersionNode(nodes.front(), nodes.back()->version);
             // 51 rows over 50 steps at most 10 apart; the side column at most 20 to the right.
             EXPECT_NEAR(nodes[1]->drawingPosition.y - nodes[0]->drawingPosition.y, 490.0 / 50, 1);
             EXPECT_EQ(side->drawingPosition.x - nodes[3]->drawingPosition.x, 20);
         }},
        {"a child one column right at the smaller pitch",
         [] {
             KesBranchGraph graph;
             auto root = line(1).front();
             auto side = nodeFor(graphVersion(root->version, true), QStringLiteral("S"));
             root->addChild(side);
             // Of the height, 50 is kept free, so the single step gets 60 - 50 = 10 and the side
             // node lands at (16 + 20, 30 + 10) = (36, 40).
             graph.setBoundsSize({200, 60}); // row pitch 10 < column pitch 20
             graph.setRootVersionNode(root, root->version);
             ASSERT_NE(side->drawingPath, nullptr);
             const auto &e = side->drawingPath->elements();
             ASSERT_EQ(e.size(), 4u);
             EXPECT_EQ(e[0].type, cg::PathElementType::MoveToPoint);
             EXPECT_EQ(e[1].type, cg::PathElementType::AddLineToPoint);
             EXPECT_EQ(e[2].type, cg::PathElementType::AddCurveToPoint);
             EXPECT_EQ(e[3].type, cg::PathElementType::AddLineToPoint);
             EXPECT_EQ(e[0].points[0], cg::Point(16, 30));
             EXPECT_EQ(e[1].points[0], cg::Point(26, 30)); // x - r: the level run ends 10 short
             // points[2] is the curve's end point, after its two control points. The curve drops
             // the full row pitch of 10, so it already ends at the node.
             EXPECT_EQ(e[2].points[2], cg::Point(36, 40));
         }},
        {"a zero-length level segment",
         [] {
             KesBranchGraph graph;
             auto root = line(1).front();
             auto side = nodeFor(graphVersion(root->version, true), QStringLiteral("S"));
             root->addChild(side);
             graph.setBoundsSize({200, 1000}); // column pitch 20 < row pitch
             graph.setRootVersionNode(root, root->version);
             const auto &e = side->drawingPath->elements();
             ASSERT_EQ(e.size(), 4u);
             // The turn is as wide as the column here, so the level run ends where it began. The
             // empty line is kept, and the path has four elements as in the case above.
             EXPECT_EQ(e[0].points[0], e[1].points[0]);
         }},
        {"a label measuring 61.3",
         [] {
             KesBranchGraph graph([](const QString &) { return 61.3; });
             const auto nodes = line(2);
             graph.setRootVersionNode(nodes.front(), nodes.back()->version);
             const cg::Rect r = nodes[1]->drawingLabelRect;
             // 61.3 plus 10 is 71.3, which rounds up to 72.
             EXPECT_EQ(r.size.width, 72);
             EXPECT_EQ(r.size.height, 16);
             EXPECT_EQ(r.origin.x - nodes[1]->drawingPosition.x, 10);
             EXPECT_EQ(nodes[1]->drawingLabel, QStringLiteral("Main"));
         }},
        {"the focused head has children",
         [] {
             KesBranchGraph graph;
             const auto first = line(2);
             graph.setRootVersionNode(first.front(), first.back()->version);
             KesVersionNode *previous = graph.focusedLeafNode();
             auto next = line(2);
             next.back()->isOnFocusedBranch = false; // the focused head is the root, with a child
             graph.setRootVersionNode(next.front(), next.front()->version);
             // A focused head with a child is no leaf, so the graph keeps the one it had, although
             // that node belongs to the previous tree.
             EXPECT_EQ(graph.focusedLeafNode(), previous);
         }},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(KesBranchGraphTest, RefusesBrokenInvariants)
{
    auto node = line(1).front();
    // This is a second node around the same version: the check compares versions, so a different
    // node object does not pass.
    EXPECT_KES_ASSERTION(node->addChild(nodeFor(node->version)), "child.version != self.version");
    KesBranchGraph graph;
    auto internal = KesVersion::versionWithModel({.model = KesModel::empty(), .versionID = KesVersionID::random(), .info = QStringLiteral("i"),
                                                  .cosmosID = KesCosmosID::random(), .isInitialVersionOfNewBranch = true,
                                                  .kind = KesVersionKind_Internal, .time = 1});
    EXPECT_KES_ASSERTION(graph.setRootVersionNode(node, internal), "focusedVersion.kind != KesVersionKind_Internal");
}

TEST(KesBranchGraphTest, DescribesNodes)
{
    const auto nodes = line(2);
    const QString text = nodes.front()->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("V"))) << text.toStdString();
    EXPECT_EQ(text.count(QLatin1Char('(')), 2);
}

// A root with a side branch S (two nodes) and a continuation C, in a 200 × 300 view.
class KesBranchGraphPointerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        graph.setDelegate(delegate);
        root = line(1).front();
        s1 = nodeFor(graphVersion(root->version, true), QStringLiteral("Side"));
        s2 = nodeFor(graphVersion(s1->version), QStringLiteral("Side"));
        // nodeFor gave s1 and s2 separate branches; they have to share one, since the click test
        // compares the branches it receives.
        s1->branch = s2->branch;
        s1->addChild(s2);
        c = nodeFor(graphVersion(root->version), QStringLiteral("Main"));
        // nodeFor leaves this flag alone. With the root and c flagged and c focused, c is the
        // focused leaf, where the knob rests.
        c->isOnFocusedBranch = true;
        root->isOnFocusedBranch = true;
        root->addChild(s1);
        root->addChild(c);
        graph.setBoundsSize({200, 300});
        graph.setRootVersionNode(root, c->version);
    }
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    KesBranchGraph graph;
    KesVersionNodePtr root, s1, s2, c;
};

TEST_F(KesBranchGraphPointerTest, HitsNodesConnectionsAndLabels)
{
    const KesPoint2D r = root->drawingPosition;
    // A null expected means that no node is hit. The first two rows put the reach of a dot between
    // 5 and 6.5. A point halfway along a connection gives the child it leads to, not the parent,
    // and a label's rectangle counts even while the label is not shown.
    struct Hit {
        const char *name;
        KesPoint2D point;
        KesVersionNode *expected;
    } hits[] = {
        {"5 from a dot", {r.x - 5, r.y}, root.get()},
        {"6.5 from everything", {r.x - 6.5, r.y}, nullptr},
        {"on a connection", {c->drawingPosition.x, (r.y + c->drawingPosition.y) / 2}, c.get()},
        {"a label rectangle without a shown label", {s1->drawingLabelRect.midX(), s1->drawingLabelRect.midY()}, s1.get()},
    };
    for (const Hit &h : hits) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(graph.nodeAtPoint(h.point, root.get(), false), h.expected);
    }
    EXPECT_FALSE(KesBranchGraph::showsLabel(*s1));
    EXPECT_TRUE(KesBranchGraph::showsLabel(*root));
}

TEST_F(KesBranchGraphPointerTest, HoversASideBranchAndClearsOnLeaving)
{
    graph.updateHoversWithPoint(s1->drawingPosition);
    EXPECT_TRUE(s1->isHovered);
    // The highlight runs from the root through the hovered node to the end of its branch, so s2 is
    // included and the sibling c is not.
    EXPECT_TRUE(s1->isOnHoveredBranch && s2->isOnHoveredBranch && root->isOnHoveredBranch);
    EXPECT_FALSE(c->isOnHoveredBranch);
    EXPECT_EQ(graph.hoveredLeafNode(), s2.get());
    EXPECT_FALSE(graph.isScrollLayerVisible());
    EXPECT_TRUE(graph.isHighlighted(*s2));
    EXPECT_FALSE(graph.isHighlighted(*c));
    graph.updateHoversWithPoint({-100, -100});
    KesBranchGraph::applyTransitively(root.get(), [](KesVersionNode &n) { EXPECT_FALSE(n.isHovered || n.isOnHoveredBranch); });
    EXPECT_TRUE(graph.isScrollLayerVisible());
    EXPECT_EQ(delegate->hovers.back(), nullptr);
}

TEST_F(KesBranchGraphPointerTest, ClicksFocusAndDoubleClicksRename)
{
    graph.mouseDown(root->drawingPosition);
    graph.mouseUp(s1->drawingPosition, 1); // released over another node: that node
    ASSERT_EQ(delegate->focuses.size(), 1u);
    EXPECT_EQ(delegate->focuses[0].first, s1->version);
    EXPECT_EQ(delegate->focuses[0].second, s2->branch); // the branch at the end of its continuations
    // The label of s1 is not shown, yet its rectangle takes the click. The second argument of
    // mouseUp is the click count: 1 focuses, 2 renames.
    graph.mouseDown({s1->drawingLabelRect.midX(), s1->drawingLabelRect.midY()});
    graph.mouseUp({s1->drawingLabelRect.midX(), s1->drawingLabelRect.midY()}, 2);
    ASSERT_EQ(delegate->renames.size(), 1u);
    EXPECT_EQ(delegate->renames[0], s1->branch);
}

TEST_F(KesBranchGraphPointerTest, ScrubsWithTheKnob)
{
    const KesPoint2D knob = graph.scrollLayerPosition();
    EXPECT_EQ(knob.y, c->drawingPosition.y);
    graph.updateHoversWithPoint(knob);
    ASSERT_TRUE(graph.isScrollLayerHovered());
    EXPECT_EQ(delegate->hovers.back(), nullptr); // the knob hides the node beneath
    // Cleared so that the checks below cover the press and the release alone.
    delegate->focuses.clear();
    delegate->hovers.clear();
    graph.mouseDown(knob);
    EXPECT_TRUE(graph.isDraggingScrollLayer());
    graph.mouseUp(knob, 1); // pressed and released without moving
    ASSERT_EQ(delegate->focuses.size(), 1u);
    EXPECT_EQ(delegate->focuses[0].first, c->version);
    // Press and release together must report c once, not once each.
    EXPECT_EQ(std::count(delegate->hovers.begin(), delegate->hovers.end(), c->version), 1);
    EXPECT_TRUE(delegate->renames.empty());
    // Positions past either end are clamped: far below gives the focused leaf's version, far above
    // the root's.
    EXPECT_EQ(graph.versionForScrollLayerPosition(10000), c->version);
    EXPECT_EQ(graph.versionForScrollLayerPosition(-10000), root->version);
}

TEST(KesBranchGraphKnobTest, DragsNothingWithoutAFocusedLeaf)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    KesBranchGraph graph;
    graph.setDelegate(delegate);
    auto nodes = line(2);
    nodes.back()->isOnFocusedBranch = false;
    nodes.front()->isOnFocusedBranch = true; // the focused head has a child: no leaf
    graph.setRootVersionNode(nodes.front(), nodes.front()->version);
    // Unlike the layout case that had an earlier tree, this graph has no older leaf to keep, so
    // the pointer is null and a drag has no version to focus.
    ASSERT_EQ(graph.focusedLeafNode(), nullptr);
    graph.updateHoversWithPoint(graph.scrollLayerPosition());
    graph.mouseDown(graph.scrollLayerPosition());
    graph.mouseDragged({16, 1000});
    EXPECT_TRUE(delegate->focuses.empty());
}
