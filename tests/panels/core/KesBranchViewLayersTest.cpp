// The branch graph's layer tree: its order and parts, a new version growing
// out of its parent, the layer of a vanished furthest version passing on,
// vanished versions leaving, and nothing before the first tree.
#include "panels/core/KesBranchViewLayers.h"

#include "artwork/KesArtSheetEditor.h"
#include "platform/layers/CAAnimation.h"
#include "platform/layers/CALayer+KestorAdditions.h"

#include "KesRepositoryFixture.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

class KesBranchViewLayersTest : public KesRepositoryTest {
protected:
    // The tree of one line: the root and the versions given, the last the focused head.
    KesVersionNodePtr lineTree(const std::vector<KesVersionPtr> &versions, const KesBranchPtr &branch)
    {
        KesVersionNodePtr root, last;
        for (const KesVersionPtr &v : versions) {
            auto node = KesVersionNode::node();
            node->version = v;
            node->branch = branch;
            node->isOnFocusedBranch = true;
            if (last) last->addChild(node);
            else root = node;
            last = node;
        }
        return root;
    }
    void show(const KesVersionNodePtr &root, const KesVersionPtr &focused, bool animate)
    {
        graph.setBoundsSize(size);
        graph.setRootVersionNode(root, focused);
        layers.update(graph, animate, size);
    }
    cg::Size size{200, 400};
    ca::LayerRef viewLayer = ca::Layer::make();
    KesBranchGraph graph;
    KesBranchViewLayers layers{viewLayer};
};

TEST_F(KesBranchViewLayersTest, OrdersTheTreeAndItsParts)
{
    KesVersionPtr root = start();
    KesVersionPtr a = edit("a");
    EXPECT_TRUE(viewLayer->sublayers().empty());
    layers.update(graph, false, size); // no root: nothing at all
    EXPECT_TRUE(viewLayer->sublayers().empty());

    show(lineTree({root, a}, mainBranch()), a, false);
    const KesBranchViewLayers::NodeLayer *rootLayer = layers.nodeLayerForVersion(root);
    const KesBranchViewLayers::NodeLayer *aLayer = layers.nodeLayerForVersion(a);
    ASSERT_TRUE(rootLayer && aLayer);
    EXPECT_EQ(viewLayer->sublayers(), (std::vector<ca::LayerRef>{layers.backgroundLayer(), layers.scrollLayer(), rootLayer->layer}));
    EXPECT_EQ(rootLayer->layer->sublayers(), (std::vector<ca::LayerRef>{rootLayer->connection, rootLayer->dot, rootLayer->ring,
                                                                        rootLayer->labelBackground, rootLayer->labelText, aLayer->layer}));
    const struct {
        const char *name;
        ca::LayerRef layer;
        double z;
    } parts[] = {{"label", aLayer->labelBackground, 0}, {"connection", aLayer->connection, 90}, {"dot", aLayer->dot, 100},
                 {"ring", aLayer->ring, 250}, {"knob", layers.scrollLayer(), 200}};
    for (const auto &p : parts) EXPECT_EQ(p.layer->zPosition(), p.z) << p.name;
    EXPECT_EQ(layers.backgroundLayer()->position(), cg::Point(-1, 1));
    EXPECT_EQ(layers.backgroundLayer()->bounds(), cg::Rect(0, 0, 202, 400));
    EXPECT_EQ(layers.scrollLayer()->bounds(), cg::Rect(0, 0, 14, 14));
    EXPECT_EQ(layers.scrollLayer()->cornerRadius(), 7);
    EXPECT_EQ(layers.scrollLayer()->borderWidth(), 2);
    ASSERT_EQ(layers.scrollLayer()->sublayerCount(), 1u);
    EXPECT_EQ(layers.scrollLayer()->sublayers()[0]->position(), cg::Point(7, 7));
    EXPECT_EQ(layers.scrollLayer()->sublayers()[0]->bounds(), cg::Rect(0, 0, 4, 4));
    // The node layer sits at its offset from its parent's point.
    const KesVersionNode &aNode = *graph.rootVersionNode()->children()[0];
    EXPECT_EQ(aLayer->layer->position(),
              cg::Point(aNode.drawingPosition.x - graph.rootVersionNode()->drawingPosition.x, aNode.drawingPosition.y - graph.rootVersionNode()->drawingPosition.y));
    // Labels only at the root and the heads.
    EXPECT_FALSE(rootLayer->labelText->isHidden());
    EXPECT_FALSE(aLayer->labelText->isHidden());

    // A resize moves everything at once.
    size = {200, 600};
    graph.setBoundsSize(size);
    layers.update(graph, false, size);
    EXPECT_EQ(layers.backgroundLayer()->bounds(), cg::Rect(0, 0, 202, 600));
    EXPECT_TRUE(aLayer->layer->animationKeys().empty());
}

TEST_F(KesBranchViewLayersTest, GrowsANewVersionOutOfItsParent)
{
    KesVersionPtr root = start();
    KesVersionPtr a = edit("a");
    show(lineTree({root, a}, mainBranch()), a, false);
    const ca::LayerRef aLayer = layers.nodeLayerForVersion(a)->layer;
    KesVersionPtr b = edit("b");
    show(lineTree({root, a, b}, mainBranch()), b, true);
    EXPECT_EQ(layers.nodeLayerForVersion(a)->layer, aLayer); // reused
    const KesBranchViewLayers::NodeLayer *bLayer = layers.nodeLayerForVersion(b);
    ASSERT_NE(bLayer, nullptr);
    const ca::Animation *slide = bLayer->layer->animationForKey(QStringLiteral("position"));
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(*slide->fromValue.get<cg::Point>(), cg::Point(0, 0));
    EXPECT_DOUBLE_EQ(slide->duration, 0.2);
    const ca::Animation *grow = bLayer->connection->animationForKey(QStringLiteral("path"));
    ASSERT_NE(grow, nullptr);
    EXPECT_TRUE(grow->fromValue.path()->isEqual(*KesBranchGraph::emptyNodePath({0, 0})));
    // The head's label moved on: only the root and the new head show theirs.
    EXPECT_TRUE(layers.nodeLayerForVersion(a)->labelText->isHidden());
    EXPECT_FALSE(bLayer->labelText->isHidden());
}

TEST_F(KesBranchViewLayersTest, PassesAVanishedFurthestLayerOnAndDropsOthers)
{
    KesVersionPtr root = start();
    KesVersionPtr a = edit("a");
    KesVersionPtr b = edit("b");
    show(lineTree({root, a, b}, mainBranch()), b, false);
    const ca::LayerRef bLayer = layers.nodeLayerForVersion(b)->layer;
    // b leaves the tree while the branch shows two new versions: the one nearer the root takes its layer.
    KesVersionPtr c = edit("c");
    KesVersionPtr d = edit("d");
    show(lineTree({root, a, c, d}, mainBranch()), d, true);
    EXPECT_EQ(layers.nodeLayerForVersion(c)->layer, bLayer);
    EXPECT_NE(layers.nodeLayerForVersion(d)->layer, bLayer);
    EXPECT_EQ(layers.nodeLayerForVersion(b), nullptr);
    // Without any new version of the branch, the vanished layers leave the tree.
    const ca::LayerRef cLayer = layers.nodeLayerForVersion(c)->layer;
    show(lineTree({root, a}, mainBranch()), a, false);
    EXPECT_EQ(layers.nodeLayerForVersion(c), nullptr);
    EXPECT_EQ(cLayer->superlayer(), nullptr);
    EXPECT_EQ(layers.nodeLayers().size(), 2u);
}

TEST_F(KesBranchViewLayersTest, HighlightsTheHoveredBranchAndHidesTheKnob)
{
    KesVersionPtr root = start();
    KesVersionPtr a = edit("a");
    repository->addBranchFromVersion(a, QStringLiteral("Side"));
    KesVersionPtr side = repository->focusedVersion();
    const KesBranchPtr sideBranch = repository->focusedBranch();
    KesVersionNodePtr tree = lineTree({root, a}, mainBranch());
    auto sideNode = KesVersionNode::node();
    sideNode->version = side;
    sideNode->branch = sideBranch;
    tree->addChild(sideNode);
    show(tree, a, false);
    graph.updateHoversWithPoint(sideNode->drawingPosition);
    layers.update(graph, false, size);
    // Colours compare by their components and alpha.
    const auto components = [](const cg::Color &c) {
        std::vector<double> all = c.components;
        all.push_back(c.alpha);
        return all;
    };
    const auto colourOf = [&](const ca::ShapeLayerRef &layer) { return components(*layer->strokeColor()); };
    const auto expected = [&](const KesArtColorPtr &c) { return components(ca::ColorMakeSRGB(c->red(), c->green(), c->blue(), c->alpha())); };
    EXPECT_EQ(colourOf(layers.nodeLayerForVersion(side)->connection), expected(KesArtSheetEditor::selectionColor()));
    EXPECT_EQ(colourOf(layers.nodeLayerForVersion(a)->connection), expected(KesArtSheetEditor::neutralColor()));
    EXPECT_EQ(components(*layers.nodeLayerForVersion(a)->dot->backgroundColor()), expected(KesArtSheetEditor::versionsSelectedFillColor()));
    EXPECT_TRUE(layers.scrollLayer()->isHidden());
    EXPECT_EQ(layers.nodeLayerForVersion(side)->ring->bounds(), cg::Rect(0, 0, 14, 14));
}

TEST_F(KesBranchViewLayersTest, ABackingScaleReachesEveryLayerButTheTransformLayers)
{
    KesVersionPtr root = start();
    KesVersionPtr a = edit("a");
    show(lineTree({root, a}, mainBranch()), a, false);
    layers.takeBackingScale(2);
    // Every layer under the view's layer, the knob's dot and each node's parts
    // included; a transform layer draws nothing, so a scale there would only
    // cost a backing store.
    const auto expectScales = [&](const char *when) {
        int drawn = 0, transforms = 0;
        ca::TraverseAllSublayers(*viewLayer, [&](ca::Layer &layer, bool *) {
            if (layer.isTransformLayer()) {
                ++transforms;
                EXPECT_EQ(layer.contentsScale(), 1) << when << ": " << layer.className().toStdString();
            } else {
                ++drawn;
                EXPECT_EQ(layer.contentsScale(), 2) << when << ": " << layer.className().toStdString();
            }
        });
        EXPECT_GT(drawn, 0) << when;
        EXPECT_GT(transforms, 0) << when;
    };
    expectScales("after the change");
    // A version that arrives later is made at the scale in force.
    KesVersionPtr b = edit("b");
    show(lineTree({root, a, b}, mainBranch()), b, true);
    ASSERT_NE(layers.nodeLayerForVersion(b), nullptr);
    expectScales("with a new version");
}
