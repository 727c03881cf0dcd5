/*
 * Checks both directions between layers and symbols: extracting the selected layers into a new
 * scene shown by a symbol, and detaching symbols back into plain layers. Extraction works on the
 * layers selected in the edited scene, appends a scene with copies of them and puts a symbol in
 * their place. Detaching asks a predicate about symbols, replaces a matching one by a rectangle
 * with the layers of its scene, and goes on with symbols that arrive that way. Cases with nothing
 * to do, and nesting beyond the limit, give back the very model they started from.
 */
#include "KesBeepCounter.h"
#include "KesEventFixtures.h"
#include "KesPathNavigatorFixtures.h"

#include "editor/KesContext.h"
#include "geometry/KesInterface.h"
#include "model/KesModelSettings.h"
#include "model/KesParameter.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

KesModelNavigatorPtr navigatorOn(const KesModelPtr &model) { return KesModelNavigator::navigatorWithModel(model); }

// Home edited, with the named layers of its root selected.
KesModelPtr editingHome(const KesModelPtr &model, std::initializer_list<const char *> names)
{
    // Selecting and editing are two steps, and the first returns a new model. The root is
    // therefore navigated to again in that model before edit is called, or the selection would be
    // missing from the result.
    const KesLayerNavigatorPtr root = navigatorTo(model, "Home", "Scene Background");
    KesLayerArray selection;
    for (const char *name : names) selection.push_back(root->layer()->sublayerWithName(qs(name), false));
    return modelOf(navigatorTo(modelOf(root->selectSublayers(selection)), "Home", "Scene Background")->edit());
}

// Extraction appends its scene, so the new one is found at the end.
KesScenePtr lastScene(const KesModelPtr &model) { return model->scenes().back(); }

KesSize2D sizeOf(const KesLayerPtr &layer, const KesTestSceneContext &context) { return layer->sizeInContext(context); }

// Accepts all symbols, whatever their identifier or scene name, for the tests that detach
// everything.
bool anyScene(const KesRedovovIDPtr &, const std::optional<QString> &) { return true; }

} // namespace

TEST(ModelNavigatorSymbols, OneLayerBecomesASymbolOfANewSceneOfItsName)
{
    KesTestSceneContext context;
    // The second round adds a scene already called Card, which forces the new scene to take
    // another name.
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken);
        KesSceneArray scenes = {scene("Home", {rect("Back"), rect("Card", 40, 60, 100, 30), rect("Front")})};
        if (taken) scenes.push_back(scene("Card"));
        const KesModelPtr doc = editingHome(model(scenes), {"Card"});
        const KesModelPtr made = navigatorOn(doc)->extractSelectedLayersIntoSymbolInContext(context);

        const KesLayerPtr root = made->sceneWithName("Home")->rootLayer();
        // The symbol takes over the name and the place of the layer, between Back and Front, so
        // the stacking does not change.
        ASSERT_EQ(namesOf(root->sublayers()), QStringList({"Back", "Card", "Front"}));
        const KesLayerPtr symbol = root->sublayers()[1];
        EXPECT_EQ(symbol->kind(), KesLayerKind_Symbol);
        EXPECT_EQ(namesOf(root->selectedSublayers()), QStringList({"Card"}));
        // Only the scene has to avoid the taken name; the symbol layer is called Card in both
        // rounds.
        const QString sceneName = taken ? "Card 2" : "Card";
        EXPECT_EQ(symbol->symbol()->sceneName(), sceneName);
        // The layer is not resizable, so its content is fitted; a resizable one gives the Resize
        // mode in a later test.
        EXPECT_EQ(symbol->symbol()->contentMode(), KesSymbolContentMode_AspectFit);
        EXPECT_DOUBLE_EQ(symbol->positionInContext(context).x, 40);
        EXPECT_DOUBLE_EQ(symbol->positionInContext(context).y, 60);
        EXPECT_DOUBLE_EQ(sizeOf(symbol, context).width, 100);
        EXPECT_DOUBLE_EQ(sizeOf(symbol, context).height, 30);

        // The new scene comes last, clear of Home, of the layer's size, its copy at the origin.
        const KesScenePtr shown = lastScene(made);
        EXPECT_EQ(shown->name(), sceneName);
        const cg::Rect frame = shown->frameWithoutContext();
        EXPECT_DOUBLE_EQ(frame.size.width, 100);
        EXPECT_DOUBLE_EQ(frame.size.height, 30);
        // Being clear on one axis is enough: to the right of 320 or below 480 the frame cannot
        // overlap Home.
        EXPECT_TRUE(frame.origin.x >= 320 || frame.origin.y >= 480);
        ASSERT_EQ(namesOf(shown->rootLayer()->sublayers()), QStringList({"Card"}));
        const KesLayerPtr copy = shown->rootLayer()->sublayers()[0];
        EXPECT_NEAR(copy->positionInContext(context).x, 0, 1e-9);
        EXPECT_NEAR(copy->positionInContext(context).y, 0, 1e-9);
        EXPECT_DOUBLE_EQ(sizeOf(copy, context).width, 100);
        // The copy needs an identifier of its own, or a lookup by the old one could not tell it
        // from the original.
        EXPECT_FALSE(copy->redovovID()->isEqual(layerNamed(doc, "Card")->redovovID().get()));
    }
}

TEST(ModelNavigatorSymbols, SeveralLayersBecomeASymbolOfTheirBounds)
{
    KesTestSceneContext context;
    // B is named before A here, yet the new scene has to hold them in layer order.
    const KesModelPtr doc = editingHome(model({scene("Home", {rect("A", 10, 20, 30, 30), rect("B", 100, 50, 20, 40), rect("C")})}), {"B", "A"});
    const KesModelPtr made = navigatorOn(doc)->extractSelectedLayersIntoSymbolInContext(context);
    const KesLayerPtr root = made->sceneWithName("Home")->rootLayer();
    // Two layers give way to one symbol at the place of the lower one, ahead of C. No single layer
    // can lend its name, so numbered names are used for the symbol and its scene.
    ASSERT_EQ(namesOf(root->sublayers()), QStringList({"Symbol 1", "C"}));
    const KesLayerPtr symbol = root->sublayers()[0];
    EXPECT_EQ(symbol->symbol()->sceneName(), "Scene 1");
    EXPECT_DOUBLE_EQ(symbol->positionInContext(context).x, 10);
    // A spans x 10 to 40 and y 20 to 50, B spans x 100 to 120 and y 50 to 90. Their union starts
    // at (10, 20) and measures 110 by 70.
    EXPECT_DOUBLE_EQ(sizeOf(symbol, context).width, 110);
    EXPECT_DOUBLE_EQ(sizeOf(symbol, context).height, 70);
    const KesScenePtr shown = lastScene(made);
    EXPECT_EQ(shown->name(), "Scene 1");
    ASSERT_EQ(namesOf(shown->rootLayer()->sublayers()), QStringList({"A", "B"}));
    // Relative places kept, the selection's corner at the origin.
    EXPECT_NEAR(shown->rootLayer()->sublayers()[1]->positionInContext(context).x, 90, 1e-9);
    // The corner (10, 20) is taken off each position, so B goes from (100, 50) to (90, 30).
    EXPECT_NEAR(shown->rootLayer()->sublayers()[1]->positionInContext(context).y, 30, 1e-9);
    // No events move: the new scene has none.
    EXPECT_TRUE(made->events().empty());

    // Nothing selected, or nothing edited: the same model.
    const KesModelPtr none = editingHome(model({scene("Home", {rect("A")})}), {});
    // The comparison is by pointer: with nothing to extract, no new model may be made.
    EXPECT_EQ(navigatorOn(none)->extractSelectedLayersIntoSymbolInContext(context), none);
    const KesModelPtr plain = model({scene("Home", {rect("A")})});
    EXPECT_EQ(navigatorOn(plain)->extractSelectedLayersIntoSymbolInContext(context), plain);
}

TEST(ModelNavigatorSymbols, AFlatSelectionMakesASceneAtLeastOnePointHigh)
{
    // A straight line has no height; a scene must have some.
    KesTestSceneContext context;
    // The two points differ only in x, so the bounds are 100 wide and 0 high.
    const KesModelPtr doc = editingHome(model({scene("Home", {kes_path_navigators::bezier("Line", kes_path_navigators::pathOf({kes_path_navigators::contour({kes_path_navigators::pt(0, 0), kes_path_navigators::pt(100, 0)})}), 10, 20)})}), {"Line"});
    const KesModelPtr made = navigatorOn(doc)->extractSelectedLayersIntoSymbolInContext(context);
    const KesLayerPtr symbol = made->sceneWithName("Home")->rootLayer()->sublayers()[0];
    EXPECT_EQ(symbol->kind(), KesLayerKind_Symbol);
    EXPECT_DOUBLE_EQ(sizeOf(symbol, context).width, 100);
    // The height of 1 applies to the symbol as well as to the scene, so the two keep the same
    // proportions.
    EXPECT_DOUBLE_EQ(sizeOf(symbol, context).height, 1);
    const cg::Rect frame = lastScene(made)->frameWithoutContext();
    EXPECT_DOUBLE_EQ(frame.size.width, 100);
    EXPECT_DOUBLE_EQ(frame.size.height, 1);
}

TEST(ModelNavigatorSymbols, AResizableLayerHandsItsLayoutsToTheSymbol)
{
    KesTestSceneContext context;
    const KesLayerPtr flat = rect("Card", 0, 0, 100, 30);
    // Toggling the layout on the right makes the layer count as resizable, on which both halves of
    // this test depend.
    const KesLayerPtr pinned = flat->replacingGeometry(flat->geometry()->togglingAxisLayout(KesResizingToggle_Right, false, context));
    const KesModelPtr doc = editingHome(model({scene("Home", {pinned, rect("Other", 200, 0)})}), {"Card"});
    const KesLayerPtr symbol = layerNamed(navigatorOn(doc)->extractSelectedLayersIntoSymbolInContext(context), "Card");
    EXPECT_EQ(symbol->symbol()->contentMode(), KesSymbolContentMode_Resize);
    // The symbol must react to a change of its parent's size as the layer did, so it takes over
    // the layouts, not just the frame.
    EXPECT_TRUE(KesLayer::layersAreResizable({symbol}));

    // Two layers, one resizable: resized, but the symbol keeps default layouts.
    const KesModelPtr two = editingHome(model({scene("Home", {pinned, rect("Other", 200, 0)})}), {"Card", "Other"});
    const KesLayerPtr both = layerNamed(navigatorOn(two)->extractSelectedLayersIntoSymbolInContext(context), "Symbol 1");
    EXPECT_EQ(both->symbol()->contentMode(), KesSymbolContentMode_Resize);
    // A group of layers with different layouts has no single set to hand on, so the symbol stays
    // with the defaults although its content is resized.
    EXPECT_FALSE(KesLayer::layersAreResizable({both}));
}

TEST(ModelNavigatorSymbols, ParametersOfExtractedLayersAreOfferedThroughTheSymbol)
{
    KesTestSceneContext context;
    const KesModelPtr plain = model({scene("Home", {rect("Card"), group("Box", {rect("Deep")}), rect("Stay")})});
    KesSceneNavigatorPtr home = navigatorOn(plain)->navigatorToSceneWithName("Home");
    // Each added parameter gives a new model, so the next one starts from a navigator on that
    // model. Going on with home would lose the parameters added before.
    KesModelPtr doc = modelOf(home->addParameterForLayerName("Card", "opacity", "Alpha"));
    doc = modelOf(navigatorOn(doc)->navigatorToSceneWithName("Home")->addParameterForLayerName("Deep", "opacity", "Inner"));
    doc = modelOf(navigatorOn(doc)->navigatorToSceneWithName("Home")->addParameterForLayerName("Stay", "opacity", "Kept"));
    // Box is selected and Deep is not, though Deep moves along inside it; this separates a
    // parameter of a selected layer from one further down.
    doc = editingHome(doc, {"Card", "Box"});

    const KesModelPtr made = navigatorOn(doc)->extractSelectedLayersIntoSymbolInContext(context);
    // Only the parameter of a selected layer itself travels, as a copy.
    const KesScenePtr shown = lastScene(made);
    // Of the three parameters Alpha belongs to Card, Inner to Deep and Kept to Stay, so Alpha
    // alone meets the condition.
    ASSERT_EQ(shown->parameterArray().size(), 1u);
    EXPECT_EQ(shown->parameterArray()[0]->name(), "Alpha");
    EXPECT_EQ(shown->parameterArray()[0]->layerName(), "Card");
    // Home keeps the parameter of the layer that stayed and offers the moved
    // one through the symbol, under the argument name it has in the new scene.
    const KesParameterArray &offered = made->sceneWithName("Home")->parameterArray();
    // Kept and Alpha make two: Inner is offered neither here nor in the new scene.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0]->name(), "Kept");
    EXPECT_EQ(offered[1]->layerName(), "Symbol 1");
    EXPECT_EQ(offered[1]->name(), "Alpha");
    EXPECT_EQ(offered[1]->attributeName(), shown->parameterArray()[0]->argumentNameInScene(*shown));
    // Two missing names would compare as equal in the line before, so the name is also required to
    // exist.
    EXPECT_TRUE(offered[1]->attributeName().has_value());
}

TEST(ModelNavigatorSymbols, DetachedSymbolsBecomeRectanglesHoldingTheirScenesLayers)
{
    KesTestSceneContext context;
    // Label appears both in Home and in Button Scene, and the symbols nest two deep, from Button
    // to Icon Scene.
    const KesModelPtr doc =
        model({scene("Home", {rect("Label"), symbolLayer("Button", "Button Scene")}),
               scene("Button Scene", {rect("Label", 5, 5, 20, 10), symbolLayer("Icon", "Icon Scene")}, cg::Rect(0, 0, 50, 50)),
               scene("Icon Scene", {rect("Dot")}, cg::Rect(0, 0, 10, 10))});
    // Taken from doc before detaching, since the predicate recognizes the symbol by this
    // identifier.
    const KesRedovovIDPtr button = layerNamed(doc, "Button")->redovovID();

    // By identity: only the Button symbol; the nested Icon arrives as a new symbol and stays.
    const KesModelPtr one = navigatorOn(doc)->detachSymbolsMatchingPredicate(
        [&button](const KesRedovovIDPtr &id, const std::optional<QString> &) { return id->isEqual(button.get()); }, context);
    // The rectangle stands at index 1, where the symbol was.
    const KesLayerPtr rectangle = one->sceneWithName("Home")->rootLayer()->sublayers()[1];
    EXPECT_EQ(rectangle->kind(), KesLayerKind_Rectangle);
    ASSERT_EQ(namesOf(rectangle->sublayers()), QStringList({"Symbol Content"}));
    const KesLayerPtr content = rectangle->sublayers()[0];
    // Home already has a Label, so the arriving copy is renamed to Label 2. Icon is a free name
    // there and stays as it is.
    EXPECT_EQ(namesOf(content->sublayers()), QStringList({"Label 2", "Icon"}));
    // The copied Icon has a new identifier that the predicate does not match, which is why it is
    // still a symbol.
    EXPECT_EQ(content->sublayers()[1]->kind(), KesLayerKind_Symbol);
    EXPECT_TRUE(content->selectedSublayers().empty());
    // The shown scene is untouched.
    EXPECT_EQ(one->sceneWithName("Button Scene")->rootLayer()->sublayers()[1]->kind(), KesLayerKind_Symbol);

    // By scene name, nested symbols that pass are detached too.
    const KesModelPtr all = navigatorOn(doc)->detachSymbolsMatchingPredicate(anyScene, context);
    // The whole document is searched, so the Icon inside Button Scene itself must be detached as
    // well.
    for (const KesLayerPtr &layer : all->allLayers()) EXPECT_NE(layer->kind(), KesLayerKind_Symbol) << layer->name().toStdString();
    // Dot reaches Home in two rounds: detaching Button brings in Icon, and detaching Icon brings
    // in Dot.
    EXPECT_NE(all->sceneWithName("Home")->layerWithName("Dot"), nullptr);
}

TEST(ModelNavigatorSymbols, SymbolsThatCannotBeShownAreRemoved)
{
    KesTestSceneContext context;
    // Missing scenes in two scenes, and a scene showing itself.
    const KesModelPtr doc = model({scene("Home", {rect("Keep"), symbolLayer("Gone", "Deleted")}), scene("Other", {symbolLayer("Lost", "Deleted")}),
                                   scene("Loop", {symbolLayer("Self", "Loop")})});
    const KesModelPtr detached = navigatorOn(doc)->detachSymbolsMatchingPredicate(anyScene, context);
    // Without a scene to copy from there is nothing to put into a rectangle, so the symbol goes
    // away completely and its neighbour stays.
    EXPECT_EQ(namesOf(detached->sceneWithName("Home")->rootLayer()->sublayers()), QStringList({"Keep"}));
    EXPECT_TRUE(detached->sceneWithName("Other")->rootLayer()->sublayers().empty());
    EXPECT_TRUE(detached->sceneWithName("Loop")->rootLayer()->sublayers().empty());

    // Nothing passes the predicate: the same model.
    EXPECT_EQ(navigatorOn(doc)->detachSymbolsMatchingPredicate([](const KesRedovovIDPtr &, const std::optional<QString> &) { return false; }, context),
              doc);
}

TEST(ModelNavigatorSymbols, TheEditingContextShowsAndChecksTheScenes)
{
    // One symbol can be opened and the other shows the scene it lies in, so both outcomes are met
    // in one run.
    const KesModelPtr doc = model({scene("Home", {symbolLayer("Button", "Button Scene"), symbolLayer("Self", "Home")}),
                                   scene("Button Scene", {rect("Label")}, cg::Rect(0, 0, 50, 50))});
    // The scenes are looked up through the context, so it has to hold the same model as the
    // navigator. Here it is a full KesContext in place of the test context used by the other
    // tests.
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(doc, KesModelSettings::modelSettings(), KesEmptyInterfaceArray());
    const KesModelPtr detached = navigatorOn(doc)->detachSymbolsMatchingPredicate(anyScene, *context);
    const KesLayerPtr root = detached->sceneWithName("Home")->rootLayer();
    // Self is removed for showing Home from within Home; Button is opened and keeps its name.
    ASSERT_EQ(namesOf(root->sublayers()), QStringList({"Button"}));
    EXPECT_EQ(root->sublayers()[0]->kind(), KesLayerKind_Rectangle);
    ASSERT_EQ(root->sublayers()[0]->sublayers().size(), 1u);
    // The path runs from the rectangle through its one content layer to the copies. Label keeps
    // its name because Home has no other.
    EXPECT_EQ(namesOf(root->sublayers()[0]->sublayers()[0]->sublayers()), QStringList({"Label"}));
}

TEST(ModelNavigatorSymbols, EndlessNestingLeavesTheModelUnchangedWithTheAlert)
{
    // Two scenes showing each other, shown from a third: no symbol shows the
    // scene that holds it, yet detaching never ends. (A low limit keeps the
    // test short: every level nests the model deeper.)
    KesTestSceneContext context;
    // Opening Start brings in a symbol of Pong, opening that brings in one of Ping, and so on. A
    // check for a scene that shows itself directly would not catch this.
    const KesModelPtr doc = model({scene("Home", {symbolLayer("Start", "Ping")}), scene("Ping", {symbolLayer("To Pong", "Pong")}),
                                   scene("Pong", {symbolLayer("To Ping", "Ping")})});
    // The alert is noticed as a beep, so the counter has to exist before the call that raises it.
    KesBeepCounter counter;
    // At a limit of 12 the run is given up, and the result is doc itself, not a model detached
    // part of the way.
    EXPECT_EQ(navigatorOn(doc)->detachSymbolsMatchingPredicate(anyScene, context, 12), doc);
    EXPECT_EQ(counter.beeps, 1);
    EXPECT_EQ(KesModelNavigator::maximalSymbolNesting, 1000);

    // Symbols nested less deep than the limit all go.
    const KesModelPtr chain = model({scene("Home", {symbolLayer("S", "One")}), scene("One", {symbolLayer("S", "Two")}), scene("Two", {rect("End")})});
    // S leads to One and its S to Two, which has no symbols: two levels, below the limit of 3.
    const KesModelPtr open = navigatorOn(chain)->detachSymbolsMatchingPredicate(anyScene, context, 3);
    EXPECT_NE(open->sceneWithName("Home")->layerWithName("End"), nullptr);
    // The counter runs on through the whole test, so 1 means that no further alert came after the
    // one above.
    EXPECT_EQ(counter.beeps, 1);

    // Many symbols side by side are no runaway, however many restarts they take.
    KesLayerArray many;
    // Thirty symbols are more than the limit of 12 used below. A limit that counted detached
    // symbols instead of their depth would stop here by mistake.
    for (int i = 0; i < 30; ++i) many.push_back(symbolLayer(qs("S %1").arg(i).toUtf8().constData(), "Dot Scene"));
    const KesModelPtr wide = model({scene("Home", many), scene("Dot Scene", {rect("Dot")}, cg::Rect(0, 0, 10, 10))});
    const KesModelPtr flat = navigatorOn(wide)->detachSymbolsMatchingPredicate(anyScene, context, 12);
    EXPECT_EQ(counter.beeps, 1);
    // A run that was given up would return the symbols unchanged, so finding rectangles alone
    // shows that all thirty were opened.
    for (const KesLayerPtr &layer : flat->sceneWithName("Home")->rootLayer()->sublayers()) EXPECT_EQ(layer->kind(), KesLayerKind_Rectangle);
}
