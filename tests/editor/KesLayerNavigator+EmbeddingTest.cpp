/*
 * Tests wrapping the selected sublayers of a layer in a new container and lifting them out again.
 * The rule behind the tests is that layers may change parent, order and local position, but not
 * their place on the canvas. Models are immutable values here: an operation answers a new model,
 * so the tests look the layers up again in the result by name and compare positions with the model
 * they started from. Positions are compared in the space of the root's parent, as that space is
 * the same before and after.
 */
#include "KesNavigatorFixtures.h"

#include "editor/KesContext.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Holder: A (10, 20, 30 × 30), B, C (100, 50, 20 × 40), D, with A and C selected.
struct Four {
    KesModelPtr model = KesModel::modelWithScenes(
        {scene("Home", {kes_navigators::group("Holder", {rect("A", 10, 20, 30, 30), rect("B", 200, 0), rect("C", 100, 50, 20, 40), rect("D", 300, 0)})})}, {});
    KesTestSceneContext context;

    // Selecting makes a new model, so Holder is looked up again in that model; a navigator of the
    // old one would not see the selection.
    KesLayerNavigatorPtr selected() const
    {
        return navigatorTo(modelOf(navigatorTo(model, "Home", "Holder")->selectSublayers({layerNamed(model, "A"), layerNamed(model, "C")})), "Home", "Holder");
    }
    // Takes the model as an argument so that the same layer can be measured before and after an
    // operation.
    KesPoint2D onCanvas(const KesModelPtr &in, const char *name) const
    {
        return navigatorTo(in, "Home", name)->positionInRootParentInContext(context);
    }
};

} // namespace

TEST(LayerNavigatorEmbedding, AGroupTakesTheBackMostPlaceAndNothingMoves)
{
    Four doc;
    const KesModelPtr embedded = modelOf(doc.selected()->embedSelectionInNewLayerOfKind(KesLayerKind_Group, doc.context, 1));
    const KesLayerPtr holder = navigatorTo(embedded, "Home", "Holder")->layer();
    // A was the back-most of the two selected layers, so the group takes its slot, in front of
    // nothing and behind B. C leaves its place between B and D.
    EXPECT_EQ(namesOf(holder->sublayers()), QStringList({"Group 1", "B", "D"}));
    EXPECT_EQ(namesOf(holder->selectedSublayers()), QStringList({"Group 1"}));
    EXPECT_EQ(namesOf(holder->sublayers()[0]->sublayers()), QStringList({"A", "C"}));
    const KesPoint3D groupAt = holder->sublayers()[0]->positionInContext(doc.context);
    // The group starts at the corner of the selection's frame, the smallest left and top of A (10,
    // 20) and C (100, 50).
    EXPECT_DOUBLE_EQ(groupAt.x, 10);
    EXPECT_DOUBLE_EQ(groupAt.y, 20);
    const KesPoint3D c = layerNamed(embedded, "C")->positionInContext(doc.context);
    // C gives up the group's offset: 100 - 10 = 90 and 50 - 20 = 30. Group plus local position
    // gives the old place again.
    EXPECT_DOUBLE_EQ(c.x, 90);
    EXPECT_DOUBLE_EQ(c.y, 30);
    for (const char *name : {"A", "C"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(doc.onCanvas(embedded, name).x, doc.onCanvas(doc.model, name).x, 1e-9);
        EXPECT_NEAR(doc.onCanvas(embedded, name).y, doc.onCanvas(doc.model, name).y, 1e-9);
    }
    // Moving to another parent must not make a new layer: C keeps its identity.
    EXPECT_EQ(layerNamed(embedded, "C")->redovovID()->isEqual(layerNamed(doc.model, "C")->redovovID().get()), true);

    // Lifting the group out again restores places, sizes and the order's slot, all selected.
    const KesModelPtr lifted = modelOf(navigatorTo(embedded, "Home", "Holder")->unembedSelectionInContext(doc.context));
    const KesLayerPtr back = navigatorTo(lifted, "Home", "Holder")->layer();
    // A and C come out together in the slot the group had. The order before embedding was A, B, C,
    // D, so the round trip restores places on the canvas but not C's place in the order.
    EXPECT_EQ(namesOf(back->sublayers()), QStringList({"A", "C", "B", "D"}));
    EXPECT_EQ(namesOf(back->orderedSelectedSublayers()), QStringList({"A", "C"}));
    for (const char *name : {"A", "C"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(doc.onCanvas(lifted, name).x, doc.onCanvas(doc.model, name).x, 1e-9);
        EXPECT_NEAR(doc.onCanvas(lifted, name).y, doc.onCanvas(doc.model, name).y, 1e-9);
        EXPECT_NEAR(layerNamed(lifted, name)->sizeInContext(doc.context).width, layerNamed(doc.model, name)->sizeInContext(doc.context).width, 1e-9);
        EXPECT_NEAR(layerNamed(lifted, name)->sizeInContext(doc.context).height, layerNamed(doc.model, name)->sizeInContext(doc.context).height, 1e-9);
    }
}

// A group put together by hand need not start where its content does: one
// at (0, 0) whose content starts at 200, and one at (50, 60) with the same
// content. Unembedded, the content stays where it was on the canvas (the
// offset is the group's own origin, not its outline's).
TEST(LayerNavigatorEmbedding, UnembeddingAGroupWhoseContentDoesNotStartAtItsOriginMovesNothing)
{
    // The second case adds the group's own offset: A lies at 50 + 200 = 250 and 60 + 210 = 270 in
    // Holder, and B at 310 and 360. Lifted out, they must hold these values themselves.
    const struct {
        const char *name;
        double left, top;
    } cases[] = {{"at the origin", 0, 0}, {"elsewhere", 50, 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KesTestSceneContext context;
        const KesModelPtr model = KesModel::modelWithScenes(
            {scene("Home", {kes_navigators::group("Holder", {kes_navigators::group("Hand", {rect("A", 200, 210, 30, 30), rect("B", 260, 300, 20, 20)},
                                                                                        {{"left", c.left}, {"top", c.top}})})})},
            {});
        const KesLayerNavigatorPtr holder = navigatorTo(model, "Home", "Holder");
        // Hand has to be selected first, since unembedding works on the selected sublayers of the
        // navigator's layer.
        const KesModelPtr selected = modelOf(holder->selectSublayers({layerNamed(model, "Hand")}));
        const KesModelPtr lifted = modelOf(navigatorTo(selected, "Home", "Holder")->unembedSelectionInContext(context));
        EXPECT_EQ(namesOf(navigatorTo(lifted, "Home", "Holder")->layer()->sublayers()), QStringList({"A", "B"}));
        for (const char *name : {"A", "B"}) {
            SCOPED_TRACE(name);
            const KesPoint2D before = navigatorTo(model, "Home", name)->positionInRootParentInContext(context);
            const KesPoint2D after = navigatorTo(lifted, "Home", name)->positionInRootParentInContext(context);
            EXPECT_NEAR(after.x, before.x, 1e-9);
            EXPECT_NEAR(after.y, before.y, 1e-9);
        }
    }
}

// The selection's frame runs from A's left and top (10, 20) to C's right and bottom (120, 90),
// which gives 110 × 70. Containers with a size of their own must take exactly this frame.
TEST(LayerNavigatorEmbedding, SizedContainersTakeTheSelectionsFrame)
{
    Four doc;
    const struct {
        KesLayerKind kind;
        const char *name;
        // Checked for the scroll layer alone; the 0 of the rectangle's row is a filler. The 105 is
        // one and a half times the frame's height of 70.
        double scrollHeight;
    } cases[] = {{KesLayerKind_Rectangle, "Rectangle 1", 0}, {KesLayerKind_Scroll, "Scroll 1", 105}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr embedded = modelOf(doc.selected()->embedSelectionInNewLayerOfKind(c.kind, doc.context, 1));
        const KesLayerPtr container = layerNamed(embedded, c.name);
        ASSERT_TRUE(container);
        EXPECT_DOUBLE_EQ(container->sizeInContext(doc.context).width, 110);
        EXPECT_DOUBLE_EQ(container->sizeInContext(doc.context).height, 70);
        EXPECT_DOUBLE_EQ(container->positionInContext(doc.context).x, 10);
        if (c.kind == KesLayerKind_Scroll) {
            EXPECT_DOUBLE_EQ(container->scrollSizeInContext(doc.context).height, c.scrollHeight);
        }
        EXPECT_NEAR(doc.onCanvas(embedded, "C").x, doc.onCanvas(doc.model, "C").x, 1e-9);
    }
}

TEST(LayerNavigatorEmbedding, EdgeCases)
{
    Four doc;
    // Nothing is selected, so embedding and unembedding both hand back the very same model object,
    // not an equal copy.
    EXPECT_EQ(modelOf(navigatorTo(doc.model, "Home", "Holder")->embedSelectionInNewLayerOfKind(KesLayerKind_Group, doc.context, 1)).get(), doc.model.get());
    EXPECT_EQ(modelOf(navigatorTo(doc.model, "Home", "Holder")->unembedSelectionInContext(doc.context)).get(), doc.model.get());
    EXPECT_NE(failureOf([&] { doc.selected()->embedSelectionInNewLayerOfKind(KesLayerKind_Symbol, doc.context, 1); }).find("Symbol has a specialized method for this."),
              std::string::npos);
    // A selected layer without sublayers of its own disappears when unembedded.
    const KesModelPtr lifted = modelOf(doc.selected()->unembedSelectionInContext(doc.context));
    // A and C are plain rectangles with nothing inside to lift out, so unembedding removes them
    // and puts nothing in their place.
    EXPECT_EQ(namesOf(navigatorTo(lifted, "Home", "Holder")->layer()->sublayers()), QStringList({"B", "D"}));
    // One layer is to be laid out against empty lists. The counts must agree, as the lists are
    // matched up with one another.
    EXPECT_NE(failureOf([&] { navigatorTo(doc.model, "Home", "Holder")->layoutSublayers({layerNamed(doc.model, "A")}, doc.context, {}, {}, doc.context); })
                  .find("sublayersToLayout.count == oldSublayers.count"),
              std::string::npos);
}

TEST(LayerNavigatorEmbedding, TheEditingContextIsCarriedIntoTheModelTheEmbeddingMade)
{
    // The editing context is valid for its own model only: the layout to the
    // previous bounds reads the new model through the context for it.
    Four doc;
    const KesModelPtr before =
        modelOf(navigatorTo(doc.model, "Home", "Holder")->selectSublayers({layerNamed(doc.model, "A"), layerNamed(doc.model, "C")}));
    // Holds the model with the selection, the one the embedding starts from. The embedding is
    // handed this context although its result is another model.
    const KesContextPtr context =
        KesContext::emptyContext()->replacingModel(before, KesModelSettings::modelSettings(), KesEmptyInterfaceArray());
    const KesLayerNavigatorPtr selected = navigatorTo(before, "Home", "Holder");
    const KesModelPtr embedded = modelOf(selected->embedSelectionInNewLayerOfKind(KesLayerKind_Rectangle, *context, 1));
    // The context is moved on to the embedded model by hand before the second step. The temporary
    // it lives in lasts to the end of the whole statement, so the reference stays good during the
    // call.
    const KesModelPtr lifted = modelOf(navigatorTo(embedded, "Home", "Holder")->unembedSelectionInContext(*context->replacingModel(embedded)));
    for (const KesModelPtr &model : {embedded, lifted})
        for (const char *name : {"A", "C"}) {
            SCOPED_TRACE(name);
            const KesContextPtr now = context->replacingModel(model);
            // The expected place comes from the untouched model through the plain test context, so
            // an error in the editing context cannot hide in both sides of the comparison.
            EXPECT_NEAR(navigatorTo(model, "Home", name)->positionInRootParentInContext(*now).x, doc.onCanvas(doc.model, name).x, 1e-9);
            EXPECT_NEAR(navigatorTo(model, "Home", name)->positionInRootParentInContext(*now).y, doc.onCanvas(doc.model, name).y, 1e-9);
        }
}
