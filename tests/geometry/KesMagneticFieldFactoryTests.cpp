/*
 * Checks which magnets and which sharpening grid the factory functions of KesMagneticField hand
 * out for each editing gesture, without snapping anything. A test builds a FakeDocument, adjusts a
 * few stroke, selection or path fields on it, calls a factory with a navigator, and compares the
 * result as text. Magnets become signature strings and the grid becomes one string, so a mismatch
 * prints readably. The comparison is by whole list, which makes the order of the magnets part of
 * what is checked, not just their presence. Where a signature can't show a position or priority,
 * the test picks out a single magnet and reads it directly.
 */
#include "KesMagnetNavigatorDoubles.h"
#include "geometry/KesMagneticField.h"
#include "geometry/KesMagnetSources.h"

#include <gtest/gtest.h>

namespace {

using Signatures = std::vector<std::string>;

// Shared by the tests in this group so that one of them can also compare the pointer a field
// returns from transformer() with the one passed in.
const auto kTransformer = std::make_shared<KesTestTransformer>();

// Turns the grid into "WIDTHxHEIGHT+X,Y". %g drops trailing zeros, so a cell of 1 by 1 shifted by
// a half reads "1x1+0.5,0.5". A field without a grid gives "none", which differs from a grid at
// offset zero, "1x1+0,0".
std::string gridSignature(const KesMagneticField &field)
{
    const auto &g = field.grid();
    if (!g) return "none";
    return QString::asprintf("%gx%g+%g,%g", g->size().width, g->size().height, g->offset().x, g->offset().y).toStdString();
}

// Joins the parts in the order given and keeps duplicates, since the expected lists must match the
// factories' order and count exactly.
Signatures concat(std::initializer_list<Signatures> parts)
{
    Signatures all;
    for (const Signatures &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Signatures repeat(std::size_t n, const std::string &s) { return Signatures(n, s); }

// The signatures of a layer's edges and centre lines, and of a scene's.
Signatures edgesAndCentres(const std::string &key) { return {"L2@" + key, "L2@" + key, "L1@" + key, "L1@" + key, "L8@" + key, "L4@" + key}; }
Signatures edges(const std::string &key) { return {"L2@" + key, "L2@" + key, "L1@" + key, "L1@" + key}; }

// Keeps the navigators' order, so the walk tests check the sequence of the visit as well as its
// members.
std::vector<std::string> keysOf(const std::vector<KesMagnetLayerNavigatorPtr> &navigators)
{
    std::vector<std::string> keys;
    for (const auto &n : navigators) keys.push_back(n->layerEqualityKey().toStdString());
    return keys;
}

} // namespace

TEST(KesMagneticFieldFactories, SublayerWalkIsDepthFirstAndSkipsExcludedSubtrees)
{
    const FakeDocument doc;
    const auto root = doc.rootNavigator();
    // The flag decides whether the walk goes below direct children: with true, G1 comes right
    // after its parent G and before P; with false, it is missing.
    EXPECT_EQ(keysOf(KesMagneticField::navigatorsToSublayersOfLayerNavigator(root, true, {})), (Signatures{"A", "G", "G1", "P"}));
    EXPECT_EQ(keysOf(KesMagneticField::navigatorsToSublayersOfLayerNavigator(root, false, {})), (Signatures{"A", "G", "P"}));
    // Excluding G also removes G1, which isn't in the set itself. The next check is the reverse:
    // excluding G1 leaves its parent G in the list.
    EXPECT_EQ(keysOf(KesMagneticField::navigatorsToSublayersOfLayerNavigator(root, true, {doc.G.get()})), (Signatures{"A", "P"}));
    EXPECT_EQ(keysOf(KesMagneticField::navigatorsToSublayersOfLayerNavigator(root, true, {doc.G1.get(), doc.A.get()})), (Signatures{"G", "P"}));

    // Asking for kind 2 yields one L2 line per layer, not the two edges and the centre lines seen
    // elsewhere. G1 is present, so nested layers count too, while the excluded A is absent.
    EXPECT_EQ(magnetSignatures(KesMagneticField::magnetsOfAllTransitiveSublayersOfLayerNavigator(root, 2, {doc.A.get()}, kTransformer.get(), nullptr)),
              (Signatures{"L2@G", "L2@G1", "L2@P"}));
    // The set names scenes to leave out: with scene 0 in it only the magnets of Other remain.
    // Passing null leaves none out, giving 2 scenes × 6 magnets = 12.
    const KesMagneticField::SceneSet home = {fakeScene(0)};
    EXPECT_EQ(magnetSignatures(KesMagneticField::magnetsOfAllScenesOfModelNavigator(doc.model, &home, nullptr, kTransformer.get())),
              edgesAndCentres("Other"));
    EXPECT_EQ(KesMagneticField::magnetsOfAllScenesOfModelNavigator(doc.model, nullptr, nullptr, kTransformer.get()).size(), 12u);
}

TEST(KesMagneticFieldFactories, SharpeningGridOfTheMovedLayers)
{
    FakeDocument doc;
    // The first four rows vary the width of a centred stroke on one layer. The offsets equal half
    // the width, less whole cells: 1 gives 0.5, 2 gives 1 and so 0, 3 gives 1.5 and so 0.5. A
    // width of 0.5 also shrinks the cell to 0.5, with offset 0.25. The remaining rows give the
    // plain grid: an inside stroke, two layers, or no layer.
    struct Case {
        double width;
        KesStrokePlacement placement;
        int layers;
        const char *grid;
    } cases[] = {
        {1, KesStrokePlacement_Center, 1, "1x1+0.5,0.5"}, {2, KesStrokePlacement_Center, 1, "1x1+0,0"},
        {3, KesStrokePlacement_Center, 1, "1x1+0.5,0.5"}, {0.5, KesStrokePlacement_Center, 1, "0.5x0.5+0.25,0.25"},
        {1, KesStrokePlacement_Inside, 1, "1x1+0,0"},     {1, KesStrokePlacement_Center, 2, "1x1+0,0"},
        {1, KesStrokePlacement_Center, 0, "1x1+0,0"},
    };
    for (const Case &c : cases) {
        // Both layers get the same stroke in each round, so the row with two layers shows that
        // even matching strokes fall back to the plain grid. Setting both values each time also
        // keeps one row from leaking into the next.
        doc.A->strokeWidth = doc.G->strokeWidth = c.width;
        doc.A->placement = doc.G->placement = c.placement;
        KesMagneticField::LayerSet layers;
        if (c.layers > 0) layers.push_back(doc.A.get());
        if (c.layers > 1) layers.push_back(doc.G.get());
        // The grid is wrapped in a field with no magnets because gridSignature reads it from a
        // field.
        const auto field = KesMagneticField::magneticFieldWithMagnets({}, KesMagneticField::sharpeningGridForMovingOrResizingSelectedLayers(layers, nullptr),
                                                                      nullptr, nullptr);
        EXPECT_EQ(gridSignature(*field), c.grid) << c.width << " " << c.layers;
    }
}

TEST(KesMagneticFieldFactories, MovingALayerSelection)
{
    FakeDocument doc;
    // G is the selection, and its centred stroke of width 1, set below, is what produces the
    // half-pixel grid expected in each case.
    doc.root->selected = {doc.G.get()};
    doc.G->strokeWidth = 1;
    doc.G->placement = KesStrokePlacement_Center;
    const auto root = doc.rootNavigator();
    const cg::Rect selection(50, 150, 200, 100);
    // The flags are passed on as given to the factory. With duplicates set, G's own six lines
    // return, but at the end of the list and centre lines first; its child G1 stays out.
    struct Case {
        bool include, duplicates;
        Signatures magnets;
    } cases[] = {
        // Without the selection's own magnets the group and everything in it are left out.
        {false, false, concat({edgesAndCentres("A"), edgesAndCentres("P"), edgesAndCentres("Root"), edgesAndCentres("Home"), {"L4@-!", "L8@-!"}})},
        {true, false,
         concat({edgesAndCentres("A"), edgesAndCentres("G"), edgesAndCentres("G1"), edgesAndCentres("P"), edgesAndCentres("Root"),
                 edgesAndCentres("Home"), {"L4@-!", "L8@-!"}})},
        {false, true,
         concat({edgesAndCentres("A"), edgesAndCentres("P"), edgesAndCentres("Root"), edgesAndCentres("Home"), {"L4@-!", "L8@-!"},
                 {"L4@G", "L8@G", "L2@G", "L2@G", "L1@G", "L1@G"}})},
    };
    for (const Case &c : cases) {
        const auto field = KesMagneticField::magneticFieldForMovingSelectionInLayerNavigator(root, selection, c.include, c.duplicates, kTransformer, nullptr);
        EXPECT_EQ(magnetSignatures(field->magnets()), c.magnets) << c.include << c.duplicates;
        EXPECT_EQ(gridSignature(*field), "1x1+0.5,0.5");
        EXPECT_EQ(field->transformer(), kTransformer);
    }
    // G is still selected here, yet G and G1 both offer magnets: placing a symbol ignores the
    // selection. It also adds no lines without an origin, as there is no selection rectangle to
    // centre.
    const auto symbol = KesMagneticField::magneticFieldForPlacingSymbolInLayerNavigator(root, kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(symbol->magnets()), concat({edgesAndCentres("A"), edgesAndCentres("G"), edgesAndCentres("G1"), edgesAndCentres("P"),
                                                           edgesAndCentres("Root"), edgesAndCentres("Home")}));
}

TEST(KesMagneticFieldFactories, CreatingScenesAndLayers)
{
    FakeDocument doc;
    const auto scenes = KesMagneticField::magneticFieldForInitialCreationPointInModelNavigator(doc.model, kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(scenes->magnets()), concat({edgesAndCentres("Home"), edgesAndCentres("Other")}));
    EXPECT_EQ(gridSignature(*scenes), "1x1+0,0");
    // The first point given, (1, 2), adds nothing for scenes: the magnets equal those offered
    // before any point was set.
    EXPECT_EQ(magnetSignatures(KesMagneticField::magneticFieldForFinalCreationPointInModelNavigator(doc.model, {1, 2, 0}, kTransformer, nullptr)->magnets()),
              magnetSignatures(scenes->magnets()));

    const auto G = doc.navigator("G");
    // Creating inside G offers its child G1 and the scene, but not the frame of G itself.
    const Signatures inG = concat({edgesAndCentres("G1"), edgesAndCentres("Home")});
    EXPECT_EQ(magnetSignatures(KesMagneticField::magneticFieldForInitialCreationPointInLayerNavigator(G, kTransformer, nullptr)->magnets()), inG);

    // The third argument selects the extra lines: 1 adds two constraint lines belonging to G,
    // while 3 below adds four lines without an origin.
    const auto square = KesMagneticField::magneticFieldForFinalCreationPointInLayerNavigator(G, 1, {10, 20, 0}, kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(square->magnets()), concat({inG, {"L63@G!", "L63@G!"}}));
    EXPECT_EQ(gridSignature(*square), "1x1+0,0");

    // The bezier tool: lines at 45-degree steps through the first point in root space.
    const auto bezier = KesMagneticField::magneticFieldForFinalCreationPointInLayerNavigator(G, 3, {10, 20, 0}, kTransformer, nullptr);
    // Asserted rather than expected, because the next line indexes past the 12 shared magnets to
    // the first added line and would read out of bounds on a shorter list.
    ASSERT_EQ(magnetSignatures(bezier->magnets()), concat({inG, {"L4@-!", "L8@-!", "L16@-!", "L16@-!"}}));
    const auto first = std::dynamic_pointer_cast<const KesMagnet_Line>(bezier->magnets()[inG.size()]);
    // The point (10, 20) in G's space becomes (60, 170) in root space, a shift of (50, 150).
    EXPECT_TRUE(KesPoint2DEqual(first->line().a, {60, 170}));
}

TEST(KesMagneticFieldFactories, BezierPointsSnapToOtherLayersAndTheirOwnPath)
{
    // One document serves the whole test, so changes to P's path carry over: the single selection
    // set further down remains in force for the later factories.
    FakeDocument doc;
    doc.P->strokeWidth = 1;
    doc.P->placement = KesStrokePlacement_Center;
    const auto P = doc.navigator("P");
    // P is missing from the other layers, since its path is being edited; it contributes its path
    // points separately.
    const Signatures others = concat({edgesAndCentres("A"), edgesAndCentres("G"), edgesAndCentres("G1")});
    const Signatures ownPoints = {"P@P-PathPoint[0,0]", "P@P-PathPoint[0,1]", "P@P-PathPoint[0,2]"};
    const Signatures homeEdges = edges("Home");

    const auto append = KesMagneticField::magneticFieldForAppendingControlPointInLayerNavigator(P, kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(append->magnets()), concat({others, homeEdges, ownPoints}));
    EXPECT_EQ(gridSignature(*append), "1x1+0.5,0.5");
    // The path's own points come without an origin argument: (NO, NO, YES).
    ASSERT_EQ(doc.P->path->requests.size(), 1u);
    EXPECT_FALSE(doc.P->path->requests[0].ignoreRound);
    EXPECT_TRUE(doc.P->path->requests[0].ignoreSimpleLineDirection);
    EXPECT_EQ(doc.P->path->requests[0].origin, nullptr);

    // With one point selected, appending also offers four lines through it. The position (40, 0)
    // is in P's space and is expected at (340, 200) in root space, a shift of (300, 200).
    doc.P->path->singleSelected = true;
    doc.P->path->singleSelectedPosition = {40, 0};
    const auto single = KesMagneticField::magneticFieldForAppendingControlPointInLayerNavigator(P, kTransformer, nullptr);
    ASSERT_EQ(magnetSignatures(single->magnets()), concat({others, homeEdges, ownPoints, {"L4@-!", "L8@-!", "L16@-!", "L16@-!"}}));
    EXPECT_TRUE(KesPoint2DEqual(std::dynamic_pointer_cast<const KesMagnet_Line>(single->magnets().back())->line().a, {340, 200}));

    const auto insert = KesMagneticField::magneticFieldForInsertingControlPointIntoPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 10)), P, kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(insert->magnets()), concat({{"Path@-~"}, others, ownPoints}));
    // The path being inserted into comes first and carries priority 100, above the default of
    // ordinary guides, so it outranks nearer magnets when snapping.
    EXPECT_EQ(insert->magnets()[0]->priority(), 100);

    doc.P->path->selectedBounds = cg::Rect(300, 200, 40, 0);
    // The test double logs each request for path points. Clearing the log makes entry 0 belong to
    // the move below instead of the first append.
    doc.P->path->requests.clear();
    const auto move = KesMagneticField::magneticFieldForMovingControlPointSelectionInLayerNavigator(P, kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(move->magnets()), concat({others, {"P@P"}, homeEdges, ownPoints, {"L4@-!", "L8@-!"}}));
    // The selected points are left out of the request, since they travel with the drag and would
    // otherwise attract themselves.
    EXPECT_TRUE(doc.P->path->requests[0].ignoreSelected);
    EXPECT_FALSE(doc.P->path->requests[0].ignoreSimpleLineDirection);

    const auto handle = KesMagneticField::magneticFieldForMovingPathPointHandleInLayerNavigator(P, kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(handle->magnets()), Signatures{"P@-"});
    EXPECT_EQ(gridSignature(*handle), "1x1+0.5,0.5");

    // Unlike moving a handle, placing one works without a grid, and offers four lines where the
    // move offers a single point.
    const auto placing = KesMagneticField::magneticFieldForPlacingHandleOfControlPointInLayerNavigator(P, {3, 4}, kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(placing->magnets()), (Signatures{"L4@-!", "L8@-!", "L16@-!", "L16@-!"}));
    EXPECT_EQ(gridSignature(*placing), "none");
}

TEST(KesMagneticFieldFactories, MovingScenes)
{
    const FakeDocument doc;
    const auto home = doc.scene(0);
    const auto moving = KesMagneticField::magneticFieldForMovingScenesOfNavigators({home}, false, kTransformer, nullptr);
    ASSERT_EQ(magnetSignatures(moving->magnets()), concat({edgesAndCentres("Other"), {"L8@-!", "L4@-!"}}));
    // Index 6 is the first entry after the six magnets of Other: the vertical line through the
    // scene's centre, at x = 200. The moved scene offers none of its own edges.
    const auto vertical = std::dynamic_pointer_cast<const KesMagnet_Line>(moving->magnets()[6]);
    EXPECT_EQ(vertical->line().a.x, 200);
    EXPECT_EQ(vertical->priority(), 100);
    EXPECT_TRUE(vertical->isInfinite());
    EXPECT_EQ(gridSignature(*moving), "1x1+0,0");

    // A duplicate leaves the original in place to snap to; two scenes share one centre.
    const auto both = KesMagneticField::magneticFieldForMovingScenesOfNavigators({home, doc.scene(1)}, true, kTransformer, nullptr);
    ASSERT_EQ(magnetSignatures(both->magnets()), concat({edgesAndCentres("Home"), edgesAndCentres("Other"), {"L8@-!", "L4@-!"}}));
    // Home and Other fill indices 0 to 11, so 12 and 13 are the added centre lines, vertical
    // first.
    EXPECT_EQ(std::dynamic_pointer_cast<const KesMagnet_Line>(both->magnets()[12])->line().a.x, 350);
    EXPECT_EQ(std::dynamic_pointer_cast<const KesMagnet_Line>(both->magnets()[13])->line().a.y, 150);

    // With no scenes to move the field is empty; even the scenes that stay put offer nothing.
    EXPECT_TRUE(KesMagneticField::magneticFieldForMovingScenesOfNavigators({}, false, kTransformer, nullptr)->magnets().empty());
}

TEST(KesMagneticFieldFactories, ResizingAScene)
{
    const FakeDocument doc;
    const auto home = doc.scene(0);
    // Each handle component of 1 adds one line per layer for its direction: x gives the L2 lines,
    // y the L1 lines, grouped by direction rather than by layer. Components of 0 and -1 add none.
    // The other scene and the constraint line are offered in each case.
    struct Case {
        KesRectPoint handle;
        Signatures layers;
    } cases[] = {
        {{1, 1}, {"L2@A", "L2@G", "L2@G1", "L2@P", "L1@A", "L1@G", "L1@G1", "L1@P"}},
        {{1, 0}, {"L2@A", "L2@G", "L2@G1", "L2@P"}},
        {{-1, -1}, {}},
    };
    for (const Case &c : cases) {
        const auto field = KesMagneticField::magneticFieldForResizingSceneNavigator(home, c.handle, kTransformer, nullptr);
        EXPECT_EQ(magnetSignatures(field->magnets()), concat({edgesAndCentres("Other"), c.layers, {"L63@Home!"}}));
        EXPECT_EQ(gridSignature(*field), "1x1+0,0");
    }
}

TEST(KesMagneticFieldFactories, ResizingMovingTheAnchorAndRotatingALayer)
{
    FakeDocument doc;
    const auto G1 = doc.navigator("G1");
    const auto resize = KesMagneticField::magneticFieldForResizingLayerNavigator(G1, KesRectPoint{1, 1}, false, false, kTransformer, nullptr);
    // A resized layer sees edges without centre lines, here those of its parent G and of the
    // scene, then its own constraint line.
    EXPECT_EQ(magnetSignatures(resize->magnets()), concat({edges("G"), edges("Home"), {"L63@G1!"}}));
    EXPECT_EQ(gridSignature(*resize), "1x1+0,0");

    const auto A = doc.navigator("A");
    const auto anchor = KesMagneticField::magneticFieldForMovingAnchorOfLayerNavigator(A, kTransformer, nullptr);
    // For an anchor, each other layer gives its six lines plus one point, 7 × 3 = 21. The layer
    // itself follows with six lines and nine points, then the scene's four edges, 40 in total.
    const Signatures withAnchors = {"L2@G", "L2@G", "L1@G", "L1@G", "L8@G", "L4@G", "P@G", "L2@G1", "L2@G1", "L1@G1", "L1@G1", "L8@G1", "L4@G1", "P@G1",
                                    "L2@P", "L2@P", "L1@P", "L1@P", "L8@P", "L4@P", "P@P"};
    EXPECT_EQ(magnetSignatures(anchor->magnets()), concat({withAnchors, edgesAndCentres("A"), repeat(9, "P@A"), edges("Home")}));

    const auto rotate = KesMagneticField::magneticFieldForRotatingLayerNavigator(A, false, KesRectPoint{1, 1}, kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(rotate->magnets()), repeat(4, "L63@A!"));
    EXPECT_EQ(gridSignature(*rotate), "none");

    // No layer takes part here, not even as a neighbour: the scene's six lines are the whole list,
    // and no grid is set.
    const auto vanishing = KesMagneticField::magneticFieldForMovingVanishingPointOfLayerNavigator(doc.rootNavigator(), kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(vanishing->magnets()), edgesAndCentres("Home"));
    EXPECT_EQ(gridSignature(*vanishing), "none");

    const auto gradientPoint = KesMagneticField::magneticFieldForMovingGradientPointInLayerNavigator(A, kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(gradientPoint->magnets()), repeat(9, "P@A"));
    EXPECT_EQ(gridSignature(*gradientPoint), "none");

    const auto stops = KesMagneticField::magneticFieldForAngularGradientStopsInLayerNavigator(A, "fill_", kTransformer, nullptr);
    EXPECT_EQ(magnetSignatures(stops->magnets()), repeat(4, "L63@A!"));
    // The prefix must reach the layer unchanged. The signatures alone couldn't show that, as they
    // are the same as for rotating.
    EXPECT_EQ(doc.A->lastPrefix, "fill_");
    EXPECT_EQ(gridSignature(*stops), "none");
}

TEST(KesMagneticFieldFactories, OnlyTheVisiblePartOffersMagnets)
{
    const FakeDocument doc;
    // The last argument limits the visible area to x 90 to 110 and y 40 to 60. G, G1 and P drop
    // out compared with the same call under the shared transformer. Sources are kept or dropped
    // whole: Home still offers its centre lines, though the vertical one at x = 200 lies outside
    // the area.
    const auto narrow = std::make_shared<KesTestTransformer>(1, KesVector2D{0, 0}, cg::Rect(90, 40, 20, 20));
    const auto field = KesMagneticField::magneticFieldForPlacingSymbolInLayerNavigator(doc.rootNavigator(), narrow, nullptr);
    EXPECT_EQ(magnetSignatures(field->magnets()), concat({edgesAndCentres("A"), edgesAndCentres("Root"), edgesAndCentres("Home")}));
}
