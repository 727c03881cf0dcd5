// The arrangement commands through the application's registry: flipping,
// projecting, embedding and unembedding, the layer browser's drops, clearing
// the selection and the browser's hover highlight.

#include "../KesCommandsTestSupport.h"

#include "KesTestInteractionEvents.h"

#include "commands/structure/KesAction_EmbedSelection.h"
#include "commands/structure/KesAction_ProjectToPlane.h"
#include "commands/structure/KesAction_RearrangeLayersWithCommand.h"
#include "editor/KesSingleEventStream.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "editor/KesInterface_Requests.h"
#include "model/KesCommand.h"
#include "model/KesLayerNesting.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

using namespace kes_commands_test;

namespace {

// Builds the input for process() and for the direct canExecuteEventStream checks. Leaving data out
// gives the event a null object, which suits commands that need no argument and also lets a test
// check how a command behaves when its argument is absent.
KesSystemEventStreamPtr commandStream(long command, KesObjectPtr data = nullptr)
{
    return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, std::move(data)));
}

// Measures the outline in the space of the root's parent, so a layer's box can be compared before
// and after it moves into or out of a container. The layer is looked up by name in Home, at
// whatever depth it now sits.
cg::Rect boxOf(const KesModelPtr &model, const char *name)
{
    return navigatorTo(model, "Home", name)->outlinePathInRootParentSpaceInContext(*contextFor(model), 1)->boundingBox();
}

// Lists direct sublayers only, in their stored order. G therefore shows up as one entry and g1 and
// g2 do not, and the drop tests can read the resulting positions straight from the list.
QStringList sublayerNamesOf(const KesLayerNavigatorPtr &navigator) { return kes_navigators::namesOf(navigator->layer()->sublayers()); }

// Home: A (0, 0, 20 × 20) and B (60, 40, 40 × 20) with the group G holding
// g1 and g2; Other: O.
KesModelPtr arrangementDocument()
{
    // The group lies well away from A and B, whose joint box is (0, 0) to (100, 60), and it comes
    // last among Home's sublayers, which makes index 3 the end of the list.
    const KesLayerPtr g = kes_test_document::group("G", {rect("g1", 200, 200, 10, 10), rect("g2", 220, 200, 10, 10)});
    return model({scene("Home", {rect("A", 0, 0, 20, 20), rect("B", 60, 40, 40, 20), g}), scene("Other", {rect("O")}, cg::Rect(400, 0, 320, 480))});
}

// The dictionary names two parents and a position but not the layers to move: those are the
// selected sublayers of the source. A test must therefore select them in the model before it takes
// the navigators from it. The last flag decides between a move (true) and a copy (false).
ns::DictionaryPtr dropData(const KesLayerNavigatorPtr &source, const KesLayerNavigatorPtr &destination, long index, bool shouldDeleteSource)
{
    auto data = ns::MutableDictionary::dictionary();
    data->setObject(source, QStringLiteral("sourceNavigator"));
    data->setObject(destination, QStringLiteral("destinationNavigator"));
    data->setObject(ns::Number::numberWithInteger(index), QStringLiteral("index"));
    data->setObject(ns::Number::numberWithBool(shouldDeleteSource), QStringLiteral("shouldDeleteSource"));
    return data;
}

using KesArrangementCommandsTest = KesCommandTest;

} // namespace

TEST_F(KesArrangementCommandsTest, FlipMirrorsTheSelectionAboutItsCentre)
{
    // The selection's box is (0, 0)–(100, 60).
    struct Case {
        long data;
        cg::Rect a, b;
    };
    // Mirroring in a box 100 wide gives x' = 100 - x - width: A goes to 100 - 0 - 20 = 80 and B to
    // 100 - 60 - 40 = 0. In a height of 60, y' = 60 - y - height: A goes to 60 - 0 - 20 = 40 and B
    // to 60 - 40 - 20 = 0.
    const Case cases[] = {
        {2, cg::Rect(80, 0, 20, 20), cg::Rect(0, 40, 40, 20)}, // left to right
        {1, cg::Rect(0, 40, 20, 20), cg::Rect(60, 0, 40, 20)}, // top to bottom
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        // GoogleTest runs SetUp once before the test body, so the loop calls it again to set the
        // fixture up for each case. It must therefore stay callable on a fixture that is already
        // set up.
        SetUp();
        startOn(selecting(arrangementDocument(), "Home", {"A", "B"}));
        process(commandStream(KesCommand_Flip, ns::Number::numberWithInteger(c.data)));
        for (const auto &[name, box] : {std::pair{"A", c.a}, std::pair{"B", c.b}}) {
            SCOPED_TRACE(name);
            const cg::Rect got = boxOf(finalModel(), name);
            EXPECT_NEAR(got.origin.x, box.origin.x, 1e-6);
            EXPECT_NEAR(got.origin.y, box.origin.y, 1e-6);
            EXPECT_NEAR(got.size.width, box.size.width, 1e-6);
        }
        // The list has a single entry, so moving two layers has to be one undo step, not one per
        // layer.
        EXPECT_EQ(undoTitles(), QStringList{"Flip Selected Layers"});
        EXPECT_EQ(usageEvents.names, QStringList{"flip_selected_layers"});
    }
}

TEST_F(KesArrangementCommandsTest, ProjectionNeedsTwoLayers)
{
    const KesSystemEventStreamPtr stream = commandStream(KesCommand_ProjectToPlane);
    const KesModelPtr one = selecting(arrangementDocument(), "Home", {"A"});
    startOn(one);
    // Asking the action itself shows that it is the one to refuse; process() alone would only show
    // that nothing happened. The context is a temporary that lives until the end of this
    // statement, so the raw pointer stays valid during the call.
    EXPECT_FALSE(KesActionClassOf<KesAction_ProjectToPlane>().canExecuteEventStream(stream, contextFor(one).get(), processor()));
    process(stream);
    EXPECT_TRUE(undoTitles().isEmpty());

    // A precedes B among the sublayers and so lies behind it, which is why A is the layer expected
    // to change kind.
    startOn(selecting(arrangementDocument(), "Home", {"A", "B"}));
    process(stream);
    // The back-most of the two becomes a bezier layer in the other's plane.
    EXPECT_EQ(navigatorTo(finalModel(), "Home", "A")->layer()->kind(), KesLayerKind_Bezier);
    EXPECT_EQ(undoTitles(), QStringList{"Project Layers To Common Plane"});
    EXPECT_EQ(usageEvents.names, QStringList{"project_layers_to_common_plane"});
}

TEST_F(KesArrangementCommandsTest, EmbedPutsTheSelectionInANewContainerAndUnembedTakesItOut)
{
    // The number sent with the command is the kind of the container to create, so one command
    // covers a plain rectangle, a group and a scroll layer.
    for (const KesLayerKind kind : {KesLayerKind_Rectangle, KesLayerKind_Group, KesLayerKind_Scroll}) {
        SCOPED_TRACE(kind);
        SetUp();
        const KesModelPtr start = selecting(arrangementDocument(), "Home", {"A", "B"});
        startOn(start);
        process(commandStream(KesCommand_Embed, ns::Number::numberWithInteger(kind)));
        const KesLayerNavigatorPtr root = rootOf(finalModel(), "Home");
        // Three sublayers become two: the new container and the untouched G. The assertion has to
        // stop the test here on failure, because front() below needs a non-empty list.
        ASSERT_EQ(root->layer()->sublayers().size(), 2u);
        const KesLayerPtr container = root->layer()->sublayers().front();
        EXPECT_EQ(container->kind(), kind);
        // Order matters inside the container too: A stays behind B, as it was in the root.
        EXPECT_EQ(kes_navigators::namesOf(container->sublayers()), (QStringList{"A", "B"}));
        // Framed around them, the layers stay where they were on the canvas.
        EXPECT_NEAR(boxOf(finalModel(), "B").origin.x, 60, 1e-6);
        EXPECT_EQ(undoTitles(), QStringList{"Embed Layers"});
        EXPECT_EQ(usageEvents.names, QStringList{"embed_layers"});
    }
    // Embed carries a number; without one it is not offered.
    const KesModelPtr start = selecting(arrangementDocument(), "Home", {"A"});
    // A is selected here, so the missing number is the only thing that sets this apart from the
    // embeds that work.
    EXPECT_FALSE(
        KesActionClassOf<KesAction_EmbedSelection>().canExecuteEventStream(commandStream(KesCommand_Embed), contextFor(start).get(), processor()));

    // Unembedding a container made of A and B puts them back into the scene's
    // root in its place, where they were on the canvas.
    const KesModelPtr before = selecting(arrangementDocument(), "Home", {"A", "B"});
    startOn(before);
    process(commandStream(KesCommand_Embed, ns::Number::numberWithInteger(KesLayerKind_Rectangle)));
    const KesModelPtr embedded = finalModel();
    // Restarting on the embedded model keeps the first command out of the undo titles checked
    // below. Unembed gets no new selection: it works on the one that Embed left behind.
    startOn(embedded);
    process(commandStream(KesCommand_Unembed));
    EXPECT_EQ(sublayerNamesOf(rootOf(finalModel(), "Home")), (QStringList{"A", "B", "G"}));
    // The freed layers end up selected in place of their container, and G stays unselected.
    EXPECT_EQ(selectionNamesOf(finalModel(), "Home"), (QStringList{"A", "B"}));
    for (const char *name : {"A", "B"}) {
        SCOPED_TRACE(name);
        // The comparison is with the model from before the embedding, so the conversion into the
        // container's space and the one back out have to cancel each other.
        EXPECT_NEAR(boxOf(finalModel(), name).origin.x, boxOf(before, name).origin.x, 1e-6);
        EXPECT_NEAR(boxOf(finalModel(), name).origin.y, boxOf(before, name).origin.y, 1e-6);
    }
    EXPECT_EQ(undoTitles(), QStringList{"Unembed Layers"});
    EXPECT_EQ(usageEvents.names, QStringList{"unembed_layers"});
}

// Embedding that would nest layers past what a document holds is refused
// with the bound in words and changes nothing; one level less is embedded.
TEST_F(KesArrangementCommandsTest, EmbedRefusesToNestPastWhatADocumentHolds)
{
    // The two depths sit on either side of the bound. With the 250 levels named in the message, a
    // chain of 249 can still take one container and a chain of 250 cannot.
    for (const std::size_t depth : {KesLayerNesting::maximumDepth - 1, KesLayerNesting::maximumDepth}) {
        SCOPED_TRACE(depth);
        SetUp();
        KesLayerPtr chain = rect("Bottom");
        // Wraps the chain from the inside out: depth - 1 groups around Bottom make depth levels.
        // The outermost, level 1, gets the name Top so that it can be selected below. The unsigned
        // counter ends the loop on reaching 0, before it could wrap around.
        for (std::size_t level = depth - 1; level >= 1; --level)
            chain = kes_test_document::group(level == 1 ? std::string("Top").c_str() : ("Inner " + std::to_string(level)).c_str(), {chain});
        // Only Top is selected, so the container goes around the whole chain and adds one level to
        // it. A sits beside it and is too shallow to affect the depth.
        const KesModelPtr start = selecting(model({scene("Home", {chain, rect("A")})}), "Home", {"Top"});
        startOn(start);
        process(commandStream(KesCommand_Embed, ns::Number::numberWithInteger(KesLayerKind_Group)));
        if (depth < KesLayerNesting::maximumDepth) {
            EXPECT_EQ(KesLayerNesting::depthOfModel(*finalModel()), KesLayerNesting::maximumDepth);
            EXPECT_EQ(undoTitles(), QStringList{"Embed Layers"});
            continue;
        }
        // A refusal has to hand back the very model the test started on, not a rebuilt copy with
        // equal content.
        EXPECT_EQ(finalModel(), start);
        EXPECT_TRUE(undoTitles().isEmpty());
        // Messages are collected in a list so that the comparison also fails when the error is
        // shown twice or another one joins it.
        QStringList shown;
        for (const KesInterfacePtr &interface : *finalInterfaces())
            if (const auto error = std::dynamic_pointer_cast<const KesInterface_Error>(interface)) shown << error->message();
        EXPECT_EQ(shown, QStringList{"Layers can be nested at most 250 levels deep."});
    }
}

TEST_F(KesArrangementCommandsTest, BrowserDropsReorderMoveOrCopy)
{
    const KesModelPtr start = selecting(arrangementDocument(), "Home", {"A"});
    // The navigators in the drop data come from the same model that startOn receives, so that the
    // drop refers to the document being edited.
    const KesLayerNavigatorPtr home = rootOf(start, "Home");

    // Onto its own parent at another index: a reorder.
    startOn(start);
    // The index counts the places before A is taken out: in A, B, G the position 3 is behind G,
    // and removing A then leaves B, G, A.
    process(commandStream(KesCommand_RearrangeLayers, dropData(home, home, 3, true)));
    EXPECT_EQ(sublayerNamesOf(rootOf(finalModel(), "Home")), (QStringList{"B", "G", "A"}));
    EXPECT_EQ(undoTitles(), QStringList{"Rearrange Layers"});
    EXPECT_EQ(usageEvents.names, QStringList{"rearrange_layers_with_command"});

    // Into another scene's root: moved there.
    startOn(start);
    // Index 1 in a root that holds only O is the place after it, so the expected order is O, A.
    process(commandStream(KesCommand_RearrangeLayers, dropData(home, rootOf(start, "Other"), 1, true)));
    EXPECT_EQ(sublayerNamesOf(rootOf(finalModel(), "Home")), (QStringList{"B", "G"}));
    EXPECT_EQ(sublayerNamesOf(rootOf(finalModel(), "Other")), (QStringList{"O", "A"}));
    EXPECT_EQ(undoTitles(), QStringList{"Rearrange Layers"});

    // Copied in: the copies are selected, the originals stay.
    startOn(start);
    process(commandStream(KesCommand_RearrangeLayers, dropData(home, rootOf(start, "Other"), 0, false)));
    EXPECT_EQ(sublayerNamesOf(rootOf(finalModel(), "Home")), (QStringList{"A", "B", "G"}));
    EXPECT_EQ(sublayerNamesOf(rootOf(finalModel(), "Other")), (QStringList{"A", "O"}));
    EXPECT_EQ(kes_navigators::namesOf(rootOf(finalModel(), "Other")->layer()->selectedSublayers()), QStringList{"A"});
    // The same command takes another undo title and another usage event when it copies, because
    // shouldDeleteSource is false.
    EXPECT_EQ(undoTitles(), QStringList{"Import Layers"});
    EXPECT_EQ(usageEvents.names, QStringList{"import_layers_in_rearrange_layers_with_command"});

    // Data that is no dictionary is the browser's fault, an internal error.
    EXPECT_KES_ASSERTION(KesActionClassOf<KesAction_RearrangeLayersWithCommand>().executeEventStream(
                             commandStream(KesCommand_RearrangeLayers, ns::String::string("A")), contextFor(start).get(), processor()),
                         "Object must be of class NSDictionary (is class NSString)");
}

TEST_F(KesArrangementCommandsTest, LayersDroppedIntoAGroupLoseTheirLayoutsAndMaskFlag)
{
    // A is a mask with a flexible width; the same layer without either is the reference.
    const KesModelPtr plain = arrangementDocument();
    const KesLayerPtr reference = navigatorTo(plain, "Home", "A")->layer();
    // Each change yields a new model and leaves the old one as it was, so the steps below look up
    // their navigators again in the latest start. The selection has to precede the resizing
    // toggle, which works on selected layers.
    KesModelPtr start = modelOf(navigatorTo(plain, "Home", "A")->replaceWith(reference->replacingIsMask(true)));
    start = selecting(start, "Home", {"A"});
    start = modelOf(rootOf(start, "Home")->makeResizingOfSelectedLayers(KesResizingToggle_Width, true, *contextFor(start)));
    // Makes sure the toggle really changed the layout. Without this, the check on the dropped
    // layer could pass although there was nothing to reset.
    ASSERT_FALSE(navigatorTo(start, "Home", "A")
                     ->layer()
                     ->geometry()
                     ->axisLayoutForAxis(KesAxis_X)
                     ->isEqual(reference->geometry()->axisLayoutForAxis(KesAxis_X).get()));

    // Moving and copying are both tried, since the flag and the layouts have to be reset either
    // way. Both rounds can share start because the command does not alter it.
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move);
        SetUp();
        startOn(start);
        process(commandStream(KesCommand_RearrangeLayers, dropData(rootOf(start, "Home"), navigatorTo(start, "Home", "G"), 0, move)));
        const KesLayerNavigatorPtr g = navigatorTo(finalModel(), "Home", "G");
        // g1, g2 and the dropped layer make three. The drop used index 0, so the new layer is the
        // first of them.
        ASSERT_EQ(g->layer()->sublayers().size(), 3u);
        const KesLayerPtr dropped = g->layer()->sublayers().front();
        EXPECT_FALSE(dropped->isMask());
        for (const KesAxis axis : {KesAxis_X, KesAxis_Y}) {
            SCOPED_TRACE(axis);
            // The default kind of layout (anchored at the leading edge), whatever the values.
            EXPECT_EQ(dropped->geometry()->axisLayoutForAxis(axis)->className(), reference->geometry()->axisLayoutForAxis(axis)->className());
        }
        EXPECT_EQ(undoTitles(), QStringList{move ? "Rearrange Layers" : "Import Layers"});
    }
}

TEST_F(KesArrangementCommandsTest, DeselectEverythingClearsExceptInTheTransitionEditor)
{
    const KesModelPtr start = selecting(arrangementDocument(), "Home", {"A"});
    startOn(start);
    process(commandStream(KesCommand_DeselectEverything));
    // The scene loses its selection along with the layer in it. The checks after this one show
    // that clearing a selection is neither an undo step nor a usage event.
    EXPECT_TRUE(finalModel()->selectedScenes().empty());
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());

    // In the transition editor (a transition selected), the first scene is
    // selected and edited with nothing inside selected.
    const KesModelPtr linked = KesModel::modelWithScenes(arrangementDocument()->scenes(), {kes_test::magicMoveEvent("Home", "Other")});
    // Selects the event and no scene, so Home being selected further down must be the work of the
    // command.
    const KesModelPtr other = linked->replacingSelectedScenes({}, nullptr, {linked->events()[0]}, nullptr);
    // The editor's mode is part of the settings, not of the model, so a selected transition alone
    // would not set it.
    startOn(other, KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Transition));
    process(commandStream(KesCommand_DeselectEverything));
    ASSERT_EQ(finalModel()->selectedScenes().size(), 1u);
    EXPECT_EQ(finalModel()->selectedScenes().front()->name(), "Home");
    EXPECT_EQ(finalModel()->editedScene()->name(), "Home");
    EXPECT_TRUE(rootOf(finalModel(), "Home")->layer()->selectedSublayers().empty());
    EXPECT_TRUE(undoTitles().isEmpty());
    // The model did change here, since Home is now selected, yet no version is recorded for it.
    EXPECT_TRUE(bridge->versions.empty());
}

TEST_F(KesArrangementCommandsTest, HoverByCommandHighlightsTheLayerOrTheScene)
{
    const KesModelPtr start = selecting(arrangementDocument(), "Home", {"A"});
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(start);
    // Runs one hover from a fresh start and returns what is drawn for it. It also checks in
    // passing that hovering leaves the model and the undo history alone, so that holds for the
    // scene, layer and empty cases below.
    auto hover = [&](const KesObjectPtr &object) {
        auto data = ns::MutableDictionary::dictionary();
        // A null object leaves the key out, so the command gets an empty dictionary instead of one
        // with a null value.
        if (object) data->setObject(object, QStringLiteral("navigator"));
        startOn(start);
        process(commandStream(KesCommand_HoverWithCommand, data));
        EXPECT_EQ(finalModel(), start);
        EXPECT_TRUE(undoTitles().isEmpty());
        // Without the tool's cursor, which the walk adds before.
        auto shown = std::make_shared<std::vector<KesInterfacePtr>>();
        for (const KesInterfacePtr &i : *finalInterfaces())
            if (!kes_cast<KesInterface_Cursor>(i)) shown->push_back(i);
        return KesInterfaceArrayPtr(shown);
    };
    struct SceneCase {
        const char *scene;
        bool selected;
    };
    // Home counts as selected because A was selected in it. The outline has to carry that state
    // along with the hover highlight, and Other shows the highlight without it.
    for (const SceneCase &c : {SceneCase{"Home", true}, SceneCase{"Other", false}}) {
        SCOPED_TRACE(c.scene);
        const KesInterfaceArrayPtr interfaces = hover(navigator->navigatorToSceneWithName(c.scene));
        ASSERT_EQ(interfaces->size(), 1u);
        const auto outline = kes_cast<KesGizmo_SceneOutline>(interfaces->front());
        ASSERT_TRUE(outline);
        EXPECT_EQ(outline->sceneNavigator()->scene()->name(), c.scene);
        EXPECT_EQ(outline->isSelected(), c.selected);
        EXPECT_EQ(outline->highlight(), KesGizmo_SceneOutline::Hover);
    }
    // B is not the selected layer, so an outline for it can only come from the hover.
    const KesInterfaceArrayPtr layer = hover(navigatorTo(start, "Home", "B"));
    ASSERT_EQ(layer->size(), 1u);
    const auto outline = kes_cast<KesGizmo_LayerOutline>(layer->front());
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->isHighlighted());
    EXPECT_EQ(outline->layerNavigator()->layer()->name(), "B");
    // Anything else highlights nothing.
    EXPECT_TRUE(hover(ns::String::string("B"))->empty());
    EXPECT_TRUE(hover(nullptr)->empty());
}
