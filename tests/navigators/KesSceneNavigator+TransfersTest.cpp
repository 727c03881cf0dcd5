/*
 * Moves layers between parents of one scene and checks the order of the sublayers and where the
 * layers end up on the canvas. A layer that changes its parent gets a new position so that it
 * stays in place visually, which needs an invertible transform between the parents; without one
 * the unchanged model is returned. Layers passed in must come from the model the navigator was
 * built on, so a second move needs a new navigator.
 */
#include "KesNavigatorFixtures.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Home: A, B, C at the root; G at (100, 40) holding D; H at (-30, 10) holding E;
// Z, scaled to nothing, holding F.
struct Transfers : ::testing::Test {
    KesModelPtr doc = model({scene("Home", {rect("A", 10, 20), rect("B", 60, 20), rect("C", 0, 0),
                                            group("G", {rect("D", 5, 5)}, {{"left", 100}, {"top", 40}}),
                                            group("H", {rect("E", 1, 2)}, {{"left", -30}, {"top", 10}}),
                                            layer(KesLayerKind_Group, "Z", {{"left", 10}, {"top", 10}, {"scale", 0}}, {rect("F")})})});
    // Bound to doc, like the layers from named(); tests that go on from a moved model build their
    // own navigator.
    KesSceneNavigatorPtr home = KesModelNavigator::navigatorWithModel(doc)->navigatorToSceneWithIndex(0);
    KesTestSceneContext context;

    KesLayerPtr named(const char *name) const { return layerNamed(doc, name); }
    // Lists the direct sublayers in stored order, which is the order the insertion index refers
    // to.
    static std::vector<QString> names(const KesLayerPtr &layer)
    {
        std::vector<QString> result;
        for (const KesLayerPtr &sublayer : layer->sublayers()) result.push_back(sublayer->name());
        return result;
    }
    static std::vector<QString> list(std::initializer_list<const char *> names)
    {
        std::vector<QString> result;
        for (const char *name : names) result.push_back(QString::fromUtf8(name));
        return result;
    }
    // Takes the model as a parameter so that one layer can be compared before and after a move.
    KesPoint3D positionOf(const KesModelPtr &m, const char *name) const { return layerNamed(m, name)->positionInContext(context); }
};

} // namespace

TEST_F(Transfers, LayersLandInTheGivenOrderAtTheIndex)
{
    const KesModelPtr moved = modelOf(home->transferLayers({named("A"), named("B")}, named("G"), 0, context));
    // Index 0 puts both layers in front of D.
    EXPECT_EQ(names(layerNamed(moved, "G")), list({"A", "B", "D"}));
    EXPECT_EQ(names(moved->scenes()[0]->rootLayer()), list({"C", "G", "H", "Z"}));
    // Past the end and negative: appended.
    for (long index : {7L, -1L}) {
        const KesModelPtr appended = modelOf(home->transferLayers({named("B"), named("A")}, named("G"), index, context));
        // The layers are passed as B, A and land that way although A comes first in the root, so
        // the order of the argument counts.
        EXPECT_EQ(names(layerNamed(appended, "G")), list({"D", "B", "A"})) << index;
    }
}

TEST_F(Transfers, BetweenTranslatedGroupsALayerKeepsItsPlaceOnTheCanvas)
{
    // E at (1, 2) in H at (-30, 10), i.e. (-29, 12) on the canvas, into G at (100, 40).
    const KesModelPtr moved = modelOf(home->transferLayers({named("E")}, named("G"), 1, context));
    EXPECT_EQ(names(layerNamed(moved, "G")), list({"D", "E"}));
    EXPECT_TRUE(layerNamed(moved, "H")->sublayers().empty());
    const KesPoint3D before = positionOf(doc, "E"), after = positionOf(moved, "E");
    // On the canvas E is at (-29, 12). Measured from G at (100, 40) that is (-129, -28), so its
    // own position changes from (1, 2) by -130 and -30.
    EXPECT_DOUBLE_EQ(after.x - before.x, -130);
    EXPECT_DOUBLE_EQ(after.y - before.y, -30);
    EXPECT_DOUBLE_EQ(layerNamed(moved, "E")->rotationInContext(context).z, 0);
    // The moved layer is a changed copy, but it keeps its identifier, by which it can be found
    // again.
    EXPECT_EQ(layerNamed(moved, "E")->redovovID(), named("E")->redovovID());

    // Into a sibling group and up again to the root: each parent sees its own rebuilt children.
    const KesModelPtr down = modelOf(home->transferLayers({named("A")}, named("G"), 0, context));
    // The first navigator still sees A under the root, so the way back starts from one built on
    // the moved model.
    const KesSceneNavigatorPtr again = KesModelNavigator::navigatorWithModel(down)->navigatorToSceneWithIndex(0);
    const KesModelPtr up = modelOf(again->transferLayers({layerNamed(down, "A")}, down->scenes()[0]->rootLayer(), 0, context));
    EXPECT_EQ(names(up->scenes()[0]->rootLayer()), list({"A", "B", "C", "G", "H", "Z"}));
    EXPECT_DOUBLE_EQ(positionOf(up, "A").x, positionOf(doc, "A").x);
    EXPECT_DOUBLE_EQ(positionOf(up, "A").y, positionOf(doc, "A").y);
}

TEST_F(Transfers, IntoTheirOwnParentLayersAreReordered)
{
    const KesLayerPtr root = doc->scenes()[0]->rootLayer();
    // The index counts positions before the move.
    const KesModelPtr reordered = modelOf(home->transferLayers({named("C"), named("A")}, root, 0, context));
    EXPECT_EQ(names(reordered->scenes()[0]->rootLayer()), list({"C", "A", "B", "G", "H", "Z"}));
    // Index 3 is the place before G while A still counts. Taking A out first and then inserting at
    // 3 would put it behind G.
    const KesModelPtr toEnd = modelOf(home->transferLayers({named("A")}, root, 3, context));
    EXPECT_EQ(names(toEnd->scenes()[0]->rootLayer()), list({"B", "C", "A", "G", "H", "Z"}));
    // Within one parent no conversion is needed, so the position must be exactly the same.
    EXPECT_EQ(positionOf(toEnd, "A").x, positionOf(doc, "A").x);
}

TEST_F(Transfers, AParentWithoutAnInverseRefusesTheTransferWithTheUnchangedModel)
{
    // Z is scaled to 0, so no position inside it could keep A where it is. The result is doc
    // itself, not an equal copy.
    EXPECT_EQ(home->transferLayers({named("A")}, named("Z"), 0, context), doc);
    // Out of it too: a layer collapsed to a point has no rotation to keep.
    EXPECT_EQ(home->transferLayers({named("F")}, named("G"), 0, context), doc);
    // Reordering inside it needs no inverse.
    EXPECT_NE(home->transferLayers({named("F")}, named("Z"), 1, context), nullptr);
}

TEST_F(Transfers, TheContextMustBeTheScenes)
{
    KesTestSceneContext other;
    const KesScenePtr stranger = scene("Stranger");
    // The context holds a scene that is not the navigator's.
    other.scenes.insert(stranger.get());
    EXPECT_KES_ASSERTION(home->transferLayers({named("A")}, named("G"), 0, other), "Sending wrong context to this navigator.");
}
