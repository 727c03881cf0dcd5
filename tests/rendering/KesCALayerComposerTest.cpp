/*
 * Checks how the composer turns a scene's model layers into a tree of CA layers, and which of
 * those it keeps in a cache keyed by redovovID. Apart from the last test, the cases go through
 * kesCompose, which builds a new model and context around the scenes and hands one scene to a
 * composer owned by the test. Because the composer outlives such a call, composing again with
 * edited scenes shows what is reused, rebuilt or dropped. The last test works on bare layers and
 * the functions that set and find the content and container roles.
 */
#include "rendering/KesCALayerComposer.h"

#include "KesContextTestModels.h"
#include "KesTestSupport.h"

#include "platform/core/NSScalars.h"
#include "rendering/KesSizedCALayer.h"

#include <gtest/gtest.h>

using namespace kes_test_document;

namespace {

// Edits a copy of the parts, so the layer passed in keeps its visibility. The copy carries the
// same redovovID, which lets a test compose both versions and look them up under one key.
KesLayerPtr kesVisible(const KesLayerPtr &layer, bool visible)
{
    KesLayer::Parts parts = layer->parts();
    parts.isVisible = visible;
    return KesLayer::layerWithParts(parts);
}

KesLayerPtr kesAsMask(const KesLayerPtr &layer) { return layer->replacingIsMask(true); }

// Keeps the model and context together with the root, so a test can still ask the model about its
// geometry in the very context it was composed in.
struct KesComposed {
    KesModelPtr model;
    KesContextPtr context;
    ca::LayerRef root;
};

// The composer comes in by reference because its cache has to survive from one call to the next; a
// composer made in here would show no reuse. The index picks the scene to compose and is not
// range-checked here.
KesComposed kesCompose(KesCALayerComposer &composer, const KesSceneArray &scenes, std::size_t index = 0)
{
    KesComposed composed;
    composed.model = kesModel(scenes);
    composed.context = KesContext::emptyContext()->replacingModel(composed.model);
    composed.root = composer.CALayerForScene(*composed.model->scenes()[index], *composed.context);
    return composed;
}

// A key without a value, or with a value that is not a number, counts as unmarked: the cast result
// is tested before it is read.
bool kesMarked(const ca::LayerRef &layer, const QString &key)
{
    const auto number = kes_cast<ns::Number>(layer->valueForKey(key));
    return number && number->boolValue();
}

} // namespace

// The layers of each kind: the main layer's class, the content layer's, and where the children go.
TEST(KesCALayerComposer, EachKindGetsItsRoles)
{
    // In this table the group alone has no content layer, and the scroll layer alone keeps its
    // children in a container of their own. For the other kinds the main layer is its own
    // container.
    const struct {
        KesLayerKind kind;
        QString mainClass, contentClass; // an empty content class: no content layer of its own
        bool separateContainer;
    } cases[] = {
        {KesLayerKind_Rectangle, "CALayer", "KesRectCALayer", false},  {KesLayerKind_Oval, "CALayer", "KesOvalCALayer", false},
        {KesLayerKind_Star, "CALayer", "KesStarCALayer", false},       {KesLayerKind_Polygon, "CALayer", "KesPolygonCALayer", false},
        {KesLayerKind_Bezier, "CALayer", "KesBezierCALayer", false},   {KesLayerKind_Text, "CALayer", "KesTextCALayer", false},
        {KesLayerKind_Group, "CATransformLayer", "", false},           {KesLayerKind_Scroll, "CALayer", "KesScrollCALayer", true},
    };
    for (const auto &c : cases) {
        // A new composer for each kind, so no layer cached for the previous one can answer the
        // lookups below.
        KesCALayerComposer composer;
        const KesLayerPtr child = rect("Child");
        const KesComposed composed = kesCompose(composer, {kesScene("Home", {layer(c.kind, "Layer", {child})})});
        const std::string name = c.mainClass.toStdString() + "/" + c.contentClass.toStdString();
        // The root is its own content and holds its container, which holds the layer.
        ASSERT_EQ(composed.root->className(), QStringLiteral("KesRectCALayer"));
        EXPECT_TRUE(kesMarked(composed.root, KesContentLayerKey));
        ASSERT_EQ(composed.root->sublayerCount(), 1u);
        const ca::LayerRef rootContainer = composed.root->sublayerAtIndex(0);
        EXPECT_TRUE(kesMarked(rootContainer, KesContainerLayerKey));
        ASSERT_EQ(rootContainer->sublayerCount(), 1u);
        const ca::LayerRef main = rootContainer->sublayerAtIndex(0);
        EXPECT_EQ(main->className(), c.mainClass) << name;
        EXPECT_EQ(main->name(), QStringLiteral("Layer"));

        const ca::LayerRef content = KesFindContentCALayerInMainCALayer(main);
        const ca::LayerRef container = KesFindContainerCALayerInMainCALayer(main);
        // The child's layer is taken from the cache, not from the tree, so the checks below
        // compare two separate answers about where it went.
        const ca::LayerRef childLayer = composer.cachedCALayerForRedovovID(child->redovovID());
        ASSERT_TRUE(childLayer) << name;
        if (c.contentClass.isEmpty()) {
            EXPECT_EQ(content, nullptr) << name;
        } else {
            ASSERT_TRUE(content) << name;
            EXPECT_EQ(content->className(), c.contentClass) << name;
            // Content has to be the first sublayer, since later sublayers are drawn over earlier
            // ones and the children must appear on top of it.
            EXPECT_EQ(main->sublayerAtIndex(0), content) << name;
        }
        // With a container of its own the child sits one level deeper: the main layer holds
        // content and container, the container holds the child.
        if (c.separateContainer) {
            EXPECT_EQ(main->sublayers(), (std::vector<ca::LayerRef>{content, container})) << name;
            EXPECT_EQ(container->sublayers(), std::vector<ca::LayerRef>{childLayer}) << name;
        } else {
            EXPECT_EQ(container, main) << name;
            EXPECT_EQ(main->sublayers().back(), childLayer) << name;
            // The child alone for a group, content plus child for the others; a larger count would
            // mean a stray container layer.
            EXPECT_EQ(main->sublayerCount(), c.contentClass.isEmpty() ? 1u : 2u) << name;
        }
    }
}

TEST(KesCALayerComposer, ASymbolsMainLayerIsItsShapeLayer)
{
    KesCALayerComposer composer;
    const KesLayerPtr symbol = kesSymbolLayer("Badge", "Badge Scene")->changingAttributes(numbers({{"left", 10}, {"top", 5}, {"width", 30}, {"height", 20}}));
    // The second scene bears the name given to the symbol layer. Only the first one, Home, is
    // composed, as the index defaults to 0.
    const KesComposed composed = kesCompose(composer, {kesScene("Home", {symbol}), kesScene("Badge Scene")});
    const ca::LayerRef main = composer.cachedCALayerForRedovovID(symbol->redovovID());
    ASSERT_TRUE(main);
    EXPECT_EQ(main->className(), QStringLiteral("KesRectCALayer"));
    // The symbol's main layer draws its shape itself, so the content lookup finds nothing while
    // the shape lookup gives back the main layer.
    EXPECT_EQ(KesFindContentCALayerInMainCALayer(main), nullptr);
    EXPECT_EQ(KesFindShapeCALayerInMainCALayer(main).get(), main.get());
    // Placed about the model's anchor, like every other main layer.
    const KesScale2D anchor = symbol->geometry()->anchorInContext(*composed.context);
    EXPECT_EQ(main->anchorPoint(), cg::Point(anchor.x, anchor.y));
    // The frame follows from left 10, top 5, width 30 and height 20. It would also come out right
    // with another anchor and a matching position, which is why the anchor is checked separately
    // above.
    EXPECT_EQ(main->frame(), cg::Rect(10, 5, 30, 20));
}

TEST(KesCALayerComposer, AnInvisibleLayerHasNoLayerAndANewOneWhenShownAgain)
{
    KesCALayerComposer composer;
    const KesLayerPtr shown = rect("Card", {rect("Inside")});
    const KesComposed first = kesCompose(composer, {kesScene("Home", {shown})});
    const ca::LayerRef before = composer.cachedCALayerForRedovovID(shown->redovovID());
    ASSERT_TRUE(before);
    // The three are the scene's root, Card and Inside.
    EXPECT_EQ(composer.numberOfCachedCALayers(), 3u);

    const KesLayerPtr hidden = kesVisible(shown, false);
    // The hidden copy has Card's redovovID, so this is an update of a known layer and not the
    // arrival of an unknown one.
    kesCompose(composer, {kesScene("Home", {hidden})});
    // Neither it nor its children stay cached.
    EXPECT_EQ(composer.cachedCALayerForRedovovID(shown->redovovID()), nullptr);
    EXPECT_EQ(composer.numberOfCachedCALayers(), 1u);

    kesCompose(composer, {kesScene("Home", {shown})});
    const ca::LayerRef after = composer.cachedCALayerForRedovovID(shown->redovovID());
    ASSERT_TRUE(after);
    // The variable before still owns the old layer, so its address cannot have been handed out
    // again; a different pointer really means a new layer.
    EXPECT_NE(after, before);

    // A hidden root gives no layer and empties the cache.
    KesCALayerComposer other;
    const KesScenePtr scene = kesScene("Home", {rect("A")});
    // The root is hidden through its parts and put back into the scene, since visibility belongs
    // to the layer and not to the scene.
    KesLayer::Parts rootParts = scene->rootLayer()->parts();
    rootParts.isVisible = false;
    const KesComposed none = kesCompose(other, {scene->replacingRootLayer(KesLayer::layerWithParts(rootParts))});
    EXPECT_EQ(none.root, nullptr);
    EXPECT_EQ(other.numberOfCachedCALayers(), 0u);
}

TEST(KesCALayerComposer, LayersAreReusedAndMaskChildrenGoIntoTheContainersMask)
{
    KesCALayerComposer composer;
    const KesLayerPtr maskA = kesAsMask(rect("Mask A")), maskB = kesAsMask(rect("Mask B"));
    const KesLayerPtr holder = rect("Holder", {maskA, maskB});
    kesCompose(composer, {kesScene("Home", {holder})});
    const ca::LayerRef main = composer.cachedCALayerForRedovovID(holder->redovovID());
    ASSERT_TRUE(main);
    // Only the content layer among the sublayers; the masks in model order in the mask.
    EXPECT_EQ(main->sublayerCount(), 1u);
    ASSERT_TRUE(main->mask());
    // The order matters here: Mask A was listed first in the model and must be first in the mask.
    EXPECT_EQ(main->mask()->sublayers(), (std::vector<ca::LayerRef>{composer.cachedCALayerForRedovovID(maskA->redovovID()),
                                                                    composer.cachedCALayerForRedovovID(maskB->redovovID())}));
    // Kept only to compare identity after the next composing; it is not dereferenced.
    const ca::Layer *mask = main->mask().get();

    // The same mask layer holds what is left; the last mask child gone, no mask.
    kesCompose(composer, {kesScene("Home", {holder->replacingSublayers(KesLayerArray{maskB})})});
    EXPECT_EQ(composer.cachedCALayerForRedovovID(holder->redovovID()), main);
    EXPECT_EQ(main->mask().get(), mask);
    EXPECT_EQ(main->mask()->sublayerCount(), 1u);
    EXPECT_EQ(composer.cachedCALayerForRedovovID(maskA->redovovID()), nullptr);
    kesCompose(composer, {kesScene("Home", {holder->replacingSublayers(KesLayerArray{})})});
    EXPECT_EQ(main->mask(), nullptr);
}

TEST(KesCALayerComposer, ComposingAnotherSceneDropsTheFirstOnesLayers)
{
    KesCALayerComposer composer;
    const KesLayerPtr a = rect("A"), b = rect("B");
    // Both scenes are in the model each time and only the index changes, so A's layer is dropped
    // because its scene is not the one composed, not because it left the model.
    const KesSceneArray scenes{kesScene("One", {a}), kesScene("Two", {b})};
    kesCompose(composer, scenes, 0);
    EXPECT_TRUE(composer.cachedCALayerForRedovovID(a->redovovID()));
    kesCompose(composer, scenes, 1);
    EXPECT_EQ(composer.cachedCALayerForRedovovID(a->redovovID()), nullptr);
    EXPECT_TRUE(composer.cachedCALayerForRedovovID(b->redovovID()));
    // The root of scene Two and B; nothing of scene One is counted.
    EXPECT_EQ(composer.numberOfCachedCALayers(), 2u);
}

TEST(KesCALayerComposer, ContentAndContainerMarksMoveWithTheLayers)
{
    const ca::LayerRef main = ca::Layer::make();
    const ca::LayerRef first = ca::Layer::make(), second = ca::Layer::make();
    // Content is set before the container, and the sublayers are expected in that order.
    KesSetContentCALayerForMainCALayer(first, main);
    KesSetContainerCALayerForMainCALayer(second, main);
    EXPECT_EQ(main->sublayers(), (std::vector<ca::LayerRef>{first, second}));
    // Makes the main layer its own content, as the root and a shape that draws itself have it. The
    // container, second, must stay attached through this.
    KesSetContentCALayerForMainCALayer(main, main);
    // The old content is unmarked and removed; the main layer keeps its sublayers.
    EXPECT_EQ(first->superlayer(), nullptr);
    EXPECT_EQ(first->valueForKey(KesContentLayerKey), nullptr);
    EXPECT_EQ(KesFindContentCALayerInMainCALayer(main), main);
    // Passing null takes the role away and also detaches the layer that had it, so the last
    // sublayer goes.
    KesSetContainerCALayerForMainCALayer(nullptr, main);
    EXPECT_TRUE(main->sublayers().empty());
    EXPECT_EQ(KesFindContainerCALayerInMainCALayer(main), nullptr);
}
