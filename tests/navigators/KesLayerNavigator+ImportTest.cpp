/*
 * Verifies how layers travel between scenes and models: importing a selection, reducing a model
 * for copy and paste, adding text to the clipboard, and cutting a selected path out into a new
 * layer. A source navigator supplies the selected sublayers, and a target navigator returns a
 * model that holds copies of them. Names are made free in the target scene and copies get new
 * identities, while the source keeps its layers. Selections are stored in the model, so source and
 * target navigators are built on the model that already contains the selection.
 */
#include "KesEventFixtures.h"
#include "KesPathNavigatorFixtures.h"

#include "model/KesContentObject.h"
#include "navigators/KesPathNavigator.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

#include <set>

using namespace kes_navigators;
using kes_path_navigators::contour;
using kes_path_navigators::nestedModel;
using kes_path_navigators::pathNavigatorTo;
using kes_path_navigators::pathOf;
using kes_path_navigators::pathOfLayer;
using kes_path_navigators::pt;

namespace {

// Marks a path point as selected when given to pt; points made without it are unselected.
const std::uint64_t C = KesPathPointSelection_Center;

// The navigator to the layer of the scene with the named sublayers selected.
KesLayerNavigatorPtr selecting(const KesModelPtr &model, const char *sceneName, const char *layerName, std::initializer_list<const char *> names)
{
    // This first navigator only serves to find the layers and select them. It still shows the old
    // state afterwards, so the caller gets a new one made on the changed model.
    const KesLayerNavigatorPtr navigator = navigatorTo(model, sceneName, layerName);
    KesLayerArray selection;
    for (const char *name : names) selection.push_back(navigator->layer()->sublayerWithName(qs(name), false));
    return navigatorTo(modelOf(navigator->selectSublayers(selection)), sceneName, layerName);
}

// Reaches the root layer through its scene, so it does not depend on what that layer is called.
KesLayerNavigatorPtr rootOf(const KesModelPtr &model, const char *sceneName)
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(qs(sceneName))->navigatorToRootLayer();
}

KesLayerPtr textLayer(const char *name, const char *string)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesString::stringWithValue(qs(string)), QStringLiteral("string"));
    return layer(KesLayerKind_Text, name)->changingAttributes(changes);
}

// Gathers the identities of the layers and of the layers below them, as strings so that a set can
// order them. A layer nested inside a copied group is therefore checked as well.
std::set<QString> identitiesOf(const KesLayerArray &layers)
{
    std::set<QString> ids;
    for (const KesLayerPtr &layer : layers)
        for (const KesLayerPtr &below : layer->allTransitiveLayers()) ids.insert(below->redovovID()->stringRepresentation());
    return ids;
}

} // namespace

TEST(LayerNavigatorImport, ImportedLayersTakeNamesFreeInTheTargetScene)
{
    const struct {
        const char *name;
        // In the second case the target holds Card, so the imported group becomes "Card 2". Its
        // own sublayer of that name then finds it taken and moves on to "Card 3", while Title is
        // free and stays.
        KesLayerArray source; // all selected
        KesLayerArray target;
        QStringList arrived;  // every imported layer, each followed by its sublayers front-most first
    } cases[] = {
        {"taken names are numbered past the taken ones, free names stay",
         {rect("Rectangle 1"), rect("Button")},
         {rect("Rectangle 1"), rect("Rectangle 2")},
         {"Rectangle 3", "Button"}},
        {"names handed out earlier in one import are taken", {group("Card", {rect("Title"), rect("Card 2")})}, {rect("Card")}, {"Card 2", "Card 3", "Title"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr doc = model({scene("Target", c.target), scene("Source", c.source)});
        const KesLayerNavigatorPtr plain = rootOf(doc, "Source");
        const KesLayerNavigatorPtr source = rootOf(modelOf(plain->selectSublayers(plain->layer()->sublayers())), "Source");
        // The target is taken from the model that already holds the source's selection, so both
        // navigators look at the same document.
        const KesLayerNavigatorPtr target = rootOf(source->navigatorToParentModel()->model(), "Target");
        // The index 100 is past the end, so the copies are added after the target's own layers.
        // That is why the loop below starts at the number of layers the target had.
        const KesModelPtr imported = target->importSelectedLayersFromLayerNavigator(*source, 100, true);
        const KesLayerPtr root = rootOf(imported, "Target")->layer();
        QStringList names;
        for (std::size_t i = c.target.size(); i < root->sublayers().size(); ++i)
            for (const KesLayerPtr &below : root->sublayers()[i]->allTransitiveLayers()) names << below->name();
        EXPECT_EQ(names, c.arrived);
        // The source keeps its own names.
        EXPECT_EQ(namesOf(rootOf(imported, "Source")->layer()->sublayers()), namesOf(c.source));
        // The renamed copy is a one-scene model under the target scene's name; its root keeps its name.
        const KesLayerNavigatorPtr renamed = source->navigatorByRenamingLayersForConsistencyBeforeImportingIntoLayerNavigator(*target);
        const KesModelPtr copy = renamed->navigatorToParentModel()->model();
        ASSERT_EQ(copy->scenes().size(), 1u);
        EXPECT_EQ(renamed->navigatorToParentScene()->scene()->name(), "Target");
        EXPECT_EQ(renamed->layer()->name(), KesSceneRootLayerName);
    }
}

TEST(LayerNavigatorImport, LayersArriveAsSelectedDuplicatesAtTheClampedIndex)
{
    const KesModelPtr doc = model({scene("Home", {group("Holder", {rect("A"), rect("B"), rect("C")})}), scene("Other", {rect("X"), rect("Y")})});
    // Y is selected before X on purpose: the copies have to arrive in the order of the sublayers,
    // X and then Y.
    const KesLayerNavigatorPtr source = selecting(doc, "Other", "Scene Background", {"Y", "X"});
    const KesModelPtr withSelection = source->navigatorToParentModel()->model();
    // Starts from the model with the selection in Other and adds one in Holder, so it is possible
    // to see whether B stays selected.
    const KesLayerNavigatorPtr holder = selecting(withSelection, "Home", "Holder", {"B"});

    const struct {
        // Counts positions among Holder's sublayers: 2 puts the copies between B and C, and 99 is
        // reduced to 3, the end of the list.
        std::size_t index;
        // When true the copies replace the old selection; when false B stays selected and the
        // copies do not join it.
        bool select;
        QStringList order;
        QStringList selection;
    } cases[] = {
        {0, true, {"X", "Y", "A", "B", "C"}, {"X", "Y"}},
        {2, false, {"A", "B", "X", "Y", "C"}, {"B"}},
        {99, true, {"A", "B", "C", "X", "Y"}, {"X", "Y"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        const KesModelPtr imported = holder->importSelectedLayersFromLayerNavigator(*source, c.index, c.select);
        const KesLayerPtr layer = navigatorTo(imported, "Home", "Holder")->layer();
        EXPECT_EQ(namesOf(layer->sublayers()), c.order);
        EXPECT_EQ(namesOf(layer->orderedSelectedSublayers()), c.selection);
        EXPECT_EQ(layer->editedSublayer(), nullptr);
        // Copies, never the source's layers.
        EXPECT_NE(layerNamed(imported, "X"), nullptr);
        // Looks in Holder only, since the scene Other still has layers called X and Y with the
        // original identities.
        const std::set<QString> arrived = identitiesOf({layer->sublayerWithName("X", false), layer->sublayerWithName("Y", false)});
        for (const QString &id : identitiesOf(source->layer()->sublayers())) EXPECT_EQ(arrived.count(id), 0u);
    }
}

TEST(LayerNavigatorImport, DuplicatingIntoTheSourceGivesIndependentCopies)
{
    const KesModelPtr doc = model({scene("Home", {group("Holder", {rect("A", 10, 20)})})});
    const KesLayerNavigatorPtr holder = selecting(doc, "Home", "Holder", {"A"});
    // Source and target are the same navigator. The copy goes in at index 1, right after A, and
    // has to take the name "A 2" because A is still there.
    const KesModelPtr twice = holder->importSelectedLayersFromLayerNavigator(*holder, 1, true);
    const KesLayerPtr layer = navigatorTo(twice, "Home", "Holder")->layer();
    ASSERT_EQ(namesOf(layer->sublayers()), QStringList({"A", "A 2"}));
    EXPECT_FALSE(layer->sublayers()[0]->redovovID()->isEqual(layer->sublayers()[1]->redovovID().get()));
    EXPECT_EQ(namesOf(layer->selectedSublayers()), QStringList({"A 2"}));
    KesTestSceneContext context;
    // The copy lies exactly over the original, without being shifted aside.
    EXPECT_DOUBLE_EQ(layer->sublayers()[1]->positionInContext(context).x, 10);

    // Nothing selected: nothing arrives, and the selection empties when asked to select.
    const KesLayerNavigatorPtr unselected = navigatorTo(doc, "Home", "Holder");
    // The target still has "A 2" selected from the first import. Asking to select the imported
    // layers when there are none leaves an empty selection instead of the old one.
    const KesModelPtr cleared = navigatorTo(twice, "Home", "Holder")->importSelectedLayersFromLayerNavigator(*unselected, 0, true);
    EXPECT_EQ(namesOf(navigatorTo(cleared, "Home", "Holder")->layer()->sublayers()), QStringList({"A", "A 2"}));
    EXPECT_TRUE(navigatorTo(cleared, "Home", "Holder")->layer()->selectedSublayers().empty());
}

TEST(LayerNavigatorImport, TheReducedModelKeepsTheSelectionAndTheEventsOfItsLayers)
{
    const KesLayerPtr inner = group("Inner", {rect("Kept"), rect("Dropped")});
    // The order matters for the checks below: the click on Kept is event 0, followed by the
    // scene's timer, the click on a layer that is left out, and a click in another scene.
    const KesModelPtr doc = modelWithEvents(
        {scene("Home", {group("Outer", {inner, rect("Side")}), rect("Top")}), scene("Other", {rect("Far")})},
        {event("Home", click("Kept"), KesEffectDebugBeep::effect()), event("Home", KesCauseTimer::timerWithDelay(1), KesEffectDebugBeep::effect()),
         event("Home", click("Side"), KesEffectDebugBeep::effect()), event("Other", click("Far"), KesEffectDebugBeep::effect())});
    const KesLayerNavigatorPtr source = selecting(doc, "Home", "Inner", {"Kept"});
    ASSERT_TRUE(source->canBeCopyPasted());
    // Without selected sublayers there is nothing to copy, so the same layer cannot be copied
    // here.
    EXPECT_FALSE(navigatorTo(doc, "Home", "Inner")->canBeCopyPasted());

    // The result comes back under a more general type and has to be cast before its layer can be
    // read. The check that follows keeps a failed cast from being used.
    const auto reduced = std::dynamic_pointer_cast<const KesLayerNavigator>(source->navigatorForCopyPaste());
    ASSERT_TRUE(reduced);
    // Reducing is finished after one step: the reduced navigator names itself as the object to put
    // on the clipboard.
    EXPECT_EQ(reduced->copyPasteNavigatorObject(), reduced);
    const KesModelPtr small = reduced->navigatorToParentModel()->model();
    ASSERT_EQ(small->scenes().size(), 1u);
    const KesLayerPtr root = small->scenes()[0]->rootLayer();
    // Inner moved directly under the root, holding only its selection.
    EXPECT_EQ(namesOf(root->sublayers()), QStringList({"Inner"}));
    // Inner keeps its identity here, unlike the copies made by an import; the event kept below has
    // its old identity too.
    EXPECT_EQ(reduced->layer()->redovovID()->isEqual(inner->redovovID().get()), true);
    EXPECT_EQ(namesOf(reduced->layer()->sublayers()), QStringList({"Kept"}));
    EXPECT_EQ(namesOf(reduced->layer()->selectedSublayers()), QStringList({"Kept"}));
    // Only the click on the kept layer stays: not the scene's timer, not the other layers' or scenes' events.
    ASSERT_EQ(small->events().size(), 1u);
    EXPECT_EQ(small->events()[0]->redovovID()->isEqual(doc->events()[0]->redovovID().get()), true);

    // A scene's root layer stays the root.
    const KesLayerNavigatorPtr top = selecting(doc, "Home", "Scene Background", {"Top"});
    const auto atRoot = std::dynamic_pointer_cast<const KesLayerNavigator>(top->navigatorForCopyPaste());
    EXPECT_EQ(namesOf(atRoot->layer()->sublayers()), QStringList({"Top"}));
    EXPECT_EQ(atRoot->layer()->name(), KesSceneRootLayerName);

    // The events of the source never travel into the target.
    const KesModelPtr imported = navigatorTo(doc, "Other", "Scene Background")->importSelectedLayersFromLayerNavigator(*source, 0, false);
    // The source has an event for Kept, yet the count stays at 4, so the imported copy comes
    // without a click event of its own.
    EXPECT_EQ(imported->events().size(), doc->events().size());
}

TEST(LayerNavigatorImport, CopyingTextLayersAddsTheirTextAsOnePlainTextItem)
{
    const KesModelPtr doc = model({scene("Home", {textLayer("First", "Hello"), rect("Shape"), textLayer("Second", "World"), textLayer("Empty", "")})});
    KesTestSceneContext context;
    // In sublayer order, whatever the order of selection; empty texts add nothing.
    const auto items = selecting(doc, "Home", "Scene Background", {"Second", "Shape", "First", "Empty"})->additionalCopyPasteItemsInContext(context);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->UTI(), "public.utf8-plain-text");
    // The two texts are joined by one line break. Shape has no text and Empty has an empty one,
    // and neither leaves a blank line behind.
    EXPECT_EQ(items[0]->dataProvider()(), QByteArray("Hello\nWorld"));
    // A selection without text gives no item at all, not an item with empty data.
    EXPECT_TRUE(selecting(doc, "Home", "Scene Background", {"Shape"})->additionalCopyPasteItemsInContext(context).empty());
}

TEST(LayerNavigatorImport, TheSelectedPartOfAPathBecomesANewSelectedLayer)
{
    // Shape's first two points are selected; the cut goes after Other, the last selected layer of Inner.
    const KesModelPtr doc = nestedModel(pathOf({contour({pt(0, 0, C), pt(10, 0, C), pt(10, 10)})}));
    const KesLayerNavigatorPtr inner = selecting(doc, "Home", "Inner", {"Other"});
    // The path navigator is made from the model in which Other is already selected, so that both
    // navigators describe the same state.
    const KesPathNavigatorPtr path = pathNavigatorTo(inner->navigatorToParentModel()->model());
    const KesModelPtr cut = inner->importNewSublayerCreatedFromSelectedPathFromPathNavigator(*path);

    const KesLayerPtr layer = navigatorTo(cut, "Home", "Inner")->layer();
    // The new layer is named after the one the path came from, not after Other, and takes the next
    // free number.
    ASSERT_EQ(namesOf(layer->sublayers()), QStringList({"Shape", "Other", "Shape 2"}));
    EXPECT_EQ(namesOf(layer->selectedSublayers()), QStringList({"Shape 2"}));
    const KesPathPtr cutOut = pathOfLayer(layer->sublayers()[2]);
    ASSERT_TRUE(cutOut);
    // Only the two points marked as selected are carried over, while the source layer still has
    // all three, so this is a copy and not a removal.
    EXPECT_EQ(cutOut->numberOfPoints(), 2u);
    EXPECT_FALSE(layer->sublayers()[2]->redovovID()->isEqual(layer->sublayers()[0]->redovovID().get()));
    // The original path is whole.
    EXPECT_EQ(pathOfLayer(layer->sublayers()[0])->numberOfPoints(), 3u);
}
