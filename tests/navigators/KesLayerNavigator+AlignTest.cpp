/*
 * Checks aligning, distributing and flipping the selected sublayers of one parent. A typical test
 * builds the scene Home, selects layers by name, runs an operation on the parent's navigator and
 * measures outline boxes in the resulting model. The reference for aligning depends on the
 * selection: several layers use their common bounds, while a single layer uses the scene, or its
 * group when that is turned out of the canvas plane. The starting model is kept for comparison.
 */
#include "KesNavigatorFixtures.h"

#include "foundation/KesLinePath.h"
#include "platform/core/KesAssert.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// The named layer of Home, or its root layer for "Home".
KesLayerNavigatorPtr navigatorOf(const KesModelPtr &model, const char *name)
{
    const KesSceneNavigatorPtr home = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("Home"));
    // The std::string makes this compare characters; two const char pointers would be compared by
    // address.
    return std::string(name) == "Home" ? home->navigatorToRootLayer() : home->navigatorToLayerWithName(QString::fromUtf8(name));
}

struct Doc {
    KesModelPtr model;
    KesTestSceneContext context;
    const char *parentName;

    // The scene Home holds the layers; the named ones inside the named parent are selected.
    Doc(const KesLayerArray &layers, const char *parent, std::initializer_list<const char *> selected) : parentName(parent)
    {
        // Selecting takes layer objects, not names, so an unselected model is built first to look
        // them up in. An empty name list gives an empty selection.
        const KesModelPtr plain = KesModel::modelWithScenes({scene("Home", layers)}, {});
        KesLayerArray selection;
        for (const char *name : selected) selection.push_back(layerNamed(plain, name));
        model = modelOf(navigatorOf(plain, parent)->selectSublayers(selection));
    }
    KesLayerNavigatorPtr parent() const { return navigatorOf(model, parentName); }
};

// The layer's outline box in its parent's space.
cg::Rect box(const KesModelPtr &model, const char *name, const KesTestSceneContext &context)
{
    const KesLayerPtr layer = layerNamed(model, name);
    return layer->outlinePathWithTransform(layer->transformInContext(context), 1, context)->boundingBox();
}

// The layer's outline box on the canvas.
cg::Rect canvasBox(const KesModelPtr &model, const char *name, const KesTestSceneContext &context)
{
    // Unlike box, this takes in the transforms of the groups above the layer, which matters once
    // the holder is moved, turned or scaled.
    return navigatorTo(model, "Home", name)->outlinePathInRootParentSpaceInContext(context, 1)->boundingBox();
}

KesLayerArray twoInHolder(Numbers holder = {})
{
    return {layer(KesLayerKind_Group, "Holder", holder, {rect("A", 10, 0, 30, 30), rect("B", 100, 50, 20, 20)})};
}

} // namespace

TEST(LayerNavigatorAlign, SeveralLayersAlignToTheirCommonBounds)
{
    Doc doc(twoInHolder(), "Holder", {"A", "B"});
    // The boxes: A [10, 40] × [0, 30], B [100, 120] × [50, 70].
    const struct {
        // The common bounds are [10, 120] × [0, 70]. Kind 2 brings right edges to 120, so A starts
        // at 120 - 30 = 90. Kind 5 centres on x = 65, so A starts at 65 - 15 = 50 and B at 65 - 10
        // = 55. Kinds 0 and 7 move nothing.
        long kind;
        double ax, ay, bx, by;
    } cases[] = {{0, 10, 0, 100, 50}, {1, 10, 0, 10, 50}, {2, 90, 0, 100, 50}, {3, 10, 0, 100, 0}, {4, 10, 40, 100, 50},
                 {5, 50, 0, 55, 50},  {6, 10, 20, 100, 25}, {7, 10, 0, 100, 50}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const KesModelPtr aligned = modelOf(doc.parent()->alignSublayersTo(c.kind, doc.context, 1));
        EXPECT_NEAR(box(aligned, "A", doc.context).minX(), c.ax, 1e-9);
        EXPECT_NEAR(box(aligned, "A", doc.context).minY(), c.ay, 1e-9);
        EXPECT_NEAR(box(aligned, "B", doc.context).minX(), c.bx, 1e-9);
        EXPECT_NEAR(box(aligned, "B", doc.context).minY(), c.by, 1e-9);
    }
    EXPECT_FALSE(doc.parent()->shouldAlignToSceneInContext(doc.context));
    EXPECT_NE(failureOf([&] { doc.parent()->alignSublayersTo(1, doc.context, 0); }).find("!KesEqual(flatnessScale, 0)"), std::string::npos);
}

TEST(LayerNavigatorAlign, OneLayerInFlatGroupsAlignsToTheScene)
{
    // The holder only moves, or also turns and scales: the offset measured on
    // the canvas is carried back into the holder's space either way.
    const struct {
        const char *name;
        Numbers holder;
    } chains[] = {{"moved", {{"left", 40}, {"top", 60}}}, {"turned and scaled", {{"left", 40}, {"top", 60}, {"rotationZ", 90}, {"scale", 2}}}};
    for (const auto &chain : chains) {
        SCOPED_TRACE(chain.name);
        Doc doc(twoInHolder(chain.holder), "Holder", {"B"});
        EXPECT_TRUE(doc.parent()->shouldAlignToSceneInContext(doc.context));
        // The search climbs past Holder to the root layer, as neither chain turns the holder out
        // of the canvas plane.
        EXPECT_EQ(doc.parent()->navigatorToTopmostBoundingBoxLayerInContext(doc.context)->layer()->kind(), KesLayerKind_Root);
        const KesModelPtr left = modelOf(doc.parent()->alignSublayersTo(1, doc.context, 1));
        EXPECT_NEAR(canvasBox(left, "B", doc.context).minX(), 0, 1e-6);
        const KesModelPtr right = modelOf(doc.parent()->alignSublayersTo(2, doc.context, 1));
        EXPECT_NEAR(canvasBox(right, "B", doc.context).maxX(), 320, 1e-6);
        const KesModelPtr bottom = modelOf(doc.parent()->alignSublayersTo(4, doc.context, 1));
        EXPECT_NEAR(canvasBox(bottom, "B", doc.context).maxY(), 480, 1e-6);
        // The other axis does not move.
        EXPECT_NEAR(canvasBox(left, "B", doc.context).minY(), canvasBox(doc.model, "B", doc.context).minY(), 1e-6);
        // A is not selected, so the new model shares the same layer object with the old one.
        EXPECT_EQ(layerNamed(left, "A").get(), layerNamed(doc.model, "A").get());
    }

    // A holder squashed to nothing cannot carry an offset back: nothing moves.
    Doc flat(twoInHolder({{"scale", 0}}), "Holder", {"B"});
    // Scale 0 maps the whole holder to a point, and that mapping has no inverse to turn a canvas
    // offset into one inside the holder.
    const KesModelPtr unmoved = modelOf(flat.parent()->alignSublayersTo(1, flat.context, 1));
    EXPECT_EQ(layerNamed(unmoved, "B")->positionInContext(flat.context).x, layerNamed(flat.model, "B")->positionInContext(flat.context).x);
}

TEST(LayerNavigatorAlign, OneLayerInATurnedGroupAlignsToThatGroup)
{
    Doc doc(twoInHolder({{"rotationX", 30}}), "Holder", {"B"});
    EXPECT_FALSE(doc.parent()->shouldAlignToSceneInContext(doc.context));
    EXPECT_EQ(doc.parent()->navigatorToTopmostBoundingBoxLayerInContext(doc.context)->layer()->name(), QStringLiteral("Holder"));
    const KesModelPtr left = modelOf(doc.parent()->alignSublayersTo(1, doc.context, 1));
    // The holder's bounds begin at A's left and top edges, x = 10 and y = 0. B's left edge
    // therefore goes from 100 to 10, and in the next call its top goes from 50 to 0.
    EXPECT_NEAR(box(left, "B", doc.context).minX(), 10, 1e-6);
    const KesModelPtr top = modelOf(doc.parent()->alignSublayersTo(3, doc.context, 1));
    EXPECT_NEAR(box(top, "B", doc.context).minY(), 0, 1e-6);
}

TEST(LayerNavigatorAlign, DistributingSpreadsWithEqualGaps)
{
    const struct {
        const char *name;
        // The outer layers stay and the space between is shared equally. For "gaps", 100 - 3 × 10
        // leaves two gaps of 35, so B starts at 10 + 35 = 45. For "overlapping", 100 - 3 × 60 =
        // -80 gives two gaps of -40, so B starts at 60 - 40 = 20.
        double a, b, c, width;
        double expectedB;
    } cases[] = {{"gaps", 0, 20, 90, 10, 45}, {"overlapping", 0, 10, 40, 60, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither the layer order nor the selection order runs left to right, so the result has to
        // come from positions.
        Doc doc({rect("A", c.a, 0, c.width, 10), rect("C", c.c, 5, c.width, 10), rect("B", c.b, 9, c.width, 10)}, "Home", {"C", "A", "B"});
        const KesModelPtr spread = modelOf(doc.parent()->distributeSublayersAlong(KesAxis_X, doc.context, 1));
        EXPECT_NEAR(box(spread, "A", doc.context).minX(), c.a, 1e-4);
        EXPECT_NEAR(box(spread, "B", doc.context).minX(), c.expectedB, 1e-4);
        EXPECT_NEAR(box(spread, "C", doc.context).minX(), c.c, 1e-4);
        EXPECT_NEAR(box(spread, "B", doc.context).minY(), 9, 1e-9);
    }
    Doc one({rect("A", 3.3, 0, 10, 10), rect("B", 50, 0, 10, 10)}, "Home", {"A"});
    const KesLayerNavigatorPtr root = one.parent();
    EXPECT_NEAR(box(modelOf(root->distributeSublayersAlong(KesAxis_Y, one.context, 1)), "A", one.context).minX(), 3.3, 1e-6);
    EXPECT_NE(failureOf([&] { root->distributeSublayersAlong(KesAxis_None, one.context, 1); }).find("Can only distribute along X or Y axis"),
              std::string::npos);
}

TEST(LayerNavigatorAlign, FlippingMirrorsAboutTheSelectionsCentre)
{
    // C is left unselected and would shift the mirror if it counted: its top at y = 0 would make
    // the span 0 to 60 and the mirror y = 30.
    Doc doc({rect("A", 0, 10, 20, 10), rect("B", 50, 40, 30, 20), rect("C", 200, 0, 5, 5)}, "Home", {"A", "B"});
    const KesLayerNavigatorPtr root = doc.parent();
    // The span is y 10 to 60, so the mirror runs along y = 35.
    const KesModelPtr aboutX = modelOf(root->flipSublayersAbout(KesAxis_X, doc.context, 1));
    // Each y goes to 70 - y: A's [10, 20] becomes [50, 60] and B's [40, 60] becomes [10, 30].
    EXPECT_NEAR(box(aboutX, "A", doc.context).minY(), 50, 1e-6);
    EXPECT_NEAR(box(aboutX, "B", doc.context).minY(), 10, 1e-6);
    EXPECT_NEAR(box(aboutX, "A", doc.context).minX(), 0, 1e-6);
    EXPECT_EQ(layerNamed(aboutX, "C").get(), layerNamed(doc.model, "C").get());
    // And about Y the mirror runs along x = 40.
    const KesModelPtr aboutY = modelOf(root->flipSublayersAbout(KesAxis_Y, doc.context, 1));
    EXPECT_NEAR(box(aboutY, "A", doc.context).maxX(), 80, 1e-6);
    EXPECT_NEAR(box(aboutY, "B", doc.context).minX(), 0, 1e-6);

    Doc one({rect("A", 0, 10, 20, 20)}, "Home", {"A"});
    const KesLayerNavigatorPtr oneRoot = one.parent();
    const cg::Rect flipped = box(modelOf(oneRoot->flipSublayersAbout(KesAxis_X, one.context, 1)), "A", one.context);
    EXPECT_NEAR(flipped.minY(), 10, 1e-6);
    EXPECT_NEAR(flipped.maxY(), 30, 1e-6);

    Doc none({rect("A")}, "Home", {});
    const KesLayerNavigatorPtr noneRoot = none.parent();
    // With nothing selected the very same model comes back, not an equal copy.
    EXPECT_EQ(modelOf(noneRoot->flipSublayersAbout(KesAxis_X, none.context, 1)).get(), none.model.get());
    EXPECT_NE(failureOf([&] { oneRoot->flipSublayersAbout(KesAxis_None, one.context, 1); }).find("axisOfSymmetry == KesAxis_X || axisOfSymmetry == KesAxis_Y"),
              std::string::npos);
}

TEST(LayerNavigatorAlign, AContextOfAnotherLayerIsRefused)
{
    struct Foreign : KesTestSceneContext {
        bool isValidForLayer(const KesLanguageLayer &) const override { return false; }
    } foreign;
    Doc doc(twoInHolder(), "Holder", {"A", "B"});
    // The other arguments are valid, so the context is the sole reason to fail. The first call
    // changes nothing, yet it must check the context as well.
    const std::function<void()> edits[] = {
        [&] { doc.parent()->navigatorToTopmostBoundingBoxLayerInContext(foreign); },
        [&] { doc.parent()->alignSublayersTo(1, foreign, 1); },
        [&] { doc.parent()->distributeSublayersAlong(KesAxis_X, foreign, 1); },
        [&] { doc.parent()->flipSublayersAbout(KesAxis_X, foreign, 1); },
    };
    for (const auto &edit : edits) EXPECT_NE(failureOf(edit).find("Sending wrong context to this navigator."), std::string::npos);
}
