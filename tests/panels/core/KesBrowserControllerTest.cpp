// The layer browser's controller without widgets: the tree it mirrors, what
// each rebuild tells the outline, the selection and hover rules, and the
// commands its actions send, run through the application's commands against
// a recording outline.

#include "KesBeepCounter.h"
#include "KesNavigatorFixtures.h"
#include "KesTestDocument.h"
#include "KesTestProcessing.h"
#include "KesTestBrowserOutline.h"
#include "KesTestRecordingBridge.h"
#include "KesTestSceneContext.h"
#include "KesTestSupport.h"

#include "commands/KesCommandClasses.h"
#include "editor/KesCommandRegistry.h"
#include "editor/KesSingleEventStream.h"
#include "model/KesCommand.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "paths/KesPath.h"
#include "panels/core/KesBrowserController.h"
#include "panels/core/KesBrowserOutline.h"
#include "platform/core/NSCollections.h"
#include "platform/imageio/CGImage.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"

#include <gtest/gtest.h>

#include <map>

#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <algorithm>

using kes_test_document::group;
using kes_test_document::model;
using kes_test_document::rect;
using kes_test_document::scene;

namespace {

// Home: a group of A and B below an oval; Other: one rectangle.
KesModelPtr homeDocument()
{
    // Sublayers are listed bottom first, while the browser shows the topmost first, so this
    // document reads as the rows Home, Oval, Group, B, A once Home alone is selected. The row
    // numbers and name lists expected below depend on this order.
    return model({scene("Home", {group("Group", {rect("A"), rect("B")}), kes_test_document::layer(KesLayerKind_Oval, "Oval")}),
                  scene("Other", {rect("C")}, cg::Rect(400, 0, 320, 480))});
}

// Looks each name up in the model it is given and returns the model with just those scenes
// selected; nothing is shown until the result goes to showing() or publish(). The names must be
// those of scenes in the model, because a lookup's result goes into the array without a check.
KesModelPtr selectingScenes(const KesModelPtr &model, std::initializer_list<const char *> names)
{
    KesSceneArray scenes;
    for (const char *name : names) scenes.push_back(model->sceneWithName(QString::fromUtf8(name)));
    return KesModelNavigator::navigatorWithModel(model)->selectScenes(scenes);
}

// Finds a layer at any depth below Home's root layer, or returns null; scenes other than Home are
// not searched. The navigator belongs to the model passed in, so after an edit a test has to ask
// again with currentModel() rather than keep an old one.
KesLayerNavigatorPtr navigatorTo(const KesModelPtr &model, const char *layerName)
{
    const KesSceneNavigatorPtr home = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("Home"));
    KesLayerNavigatorPtr found;
    // A std::function and not an auto lambda, because the walk calls itself and an auto variable
    // can't be named in its own initializer. It captures by reference so that it sees both itself
    // and found.
    std::function<void(const KesLayerNavigatorPtr &)> walk = [&](const KesLayerNavigatorPtr &navigator) {
        for (const KesLayerPtr &sublayer : navigator->layer()->sublayers()) {
            const KesLayerNavigatorPtr child = navigator->navigatorToSublayer(sublayer);
            // The walk goes on after a match, so with two layers of one name the last one visited
            // wins. Names in the test documents are kept distinct for this reason.
            if (sublayer->name() == QString::fromUtf8(layerName)) found = child;
            walk(child);
        }
    };
    walk(home->navigatorToRootLayer());
    return found;
}

// Joins a real controller to a recording outline and a document that runs commands, so a test can
// act on a row and read the result back from the rows. A test either starts with showing() or
// attaches its own bridge, and goes on with publish() for model edits and process() for commands.
class KesBrowserControllerTest : public ::testing::Test {
protected:
    // The command classes are registered for the whole application, and process() needs them there
    // to turn a command number into a command that runs.
    void SetUp() override { KesCommandRegistry::setApplicationClasses(KesCommandClasses()); }

    // The controller on a processing document showing the model.
    void showing(const KesModelPtr &model, KesModelSettingsPtr settings = KesTestSettings())
    {
        // Each call makes a new document but keeps the same controller and outline, so a test that
        // calls this in a loop starts each round from an unedited model. The outline is attached
        // before the bridge, so it is already in place when the bridge brings the first context.
        document = KesTestContextBridge::make(KesTestContext(model, settings));
        controller.setBrowserView(&outline);
        controller.setContextBridge(document);
    }
    // Publishes a context as the document would after an edit (or an undo).
    void publish(const KesModelPtr &model)
    {
        // Only the model is exchanged. The rest of the current context, such as the settings with
        // their collapsed layers, carries over to the next one.
        const auto &current = KesTestContextOf(document->current);
        document->setContext(current.replacingModel(model));
    }
    void process(long command, KesObjectPtr data)
    {
        // Null data selects the form of the event without data. The condition is evaluated before
        // either branch, so the move happens only when there is something to move.
        const auto event = data ? KesSystemEvent::eventWithCommand(command, std::move(data)) : KesSystemEvent::eventWithCommand(command);
        document->processEventStream(KesSingleEventStream::eventStreamWithEvent(event));
    }
    // Read anew at each use: a command or a published context puts another model in its place, and
    // layers taken from the earlier one no longer belong to the document.
    KesModelPtr currentModel() const { return document->current->model(); }

    KesBrowserController controller;
    // Declared after the controller because it is built from a reference to it, and members are
    // constructed in the order of their declaration.
    KesTestBrowserOutline outline{controller};
    std::shared_ptr<KesTestContextBridge> document;
};

} // namespace

TEST_F(KesBrowserControllerTest, TheSelectedSceneShowsWithItsLayersTopMostFirst)
{
    // With two scenes selected there is no single scene to show, so the outline has no rows, yet
    // the controller still has its root item.
    showing(selectingScenes(homeDocument(), {"Home", "Other"}));
    EXPECT_EQ(outline.rowNames(), QStringList{});
    EXPECT_EQ(controller.rootItem()->name(), QStringLiteral("MODEL"));

    publish(selectingScenes(homeDocument(), {"Home"}));
    EXPECT_EQ(outline.rowNames(), (QStringList{"Home", "Oval", "Group", "B", "A"}));
    // Nothing selected inside the root layer: the scene row is selected.
    EXPECT_EQ(outline.selectedRows, std::vector<long>{0});
    EXPECT_TRUE(outline.rowNamed("Home")->isSelected());
}

TEST_F(KesBrowserControllerTest, ARebuildReloadsOnlyForStructuralChanges)
{
    // One edit and what the outline should hear of it: the number of full reloads, the names of
    // the rows refreshed one by one, in sorted order, and the rows shown afterwards. A change of
    // structure costs one reload and no single refreshes; other changes refresh rows without a
    // reload.
    struct Case {
        const char *name;
        std::function<void()> edit;
        int reloads;
        QStringList updated;
        QStringList rows;
    };
    // The navigators' editing methods return a plain object, from which modelOf takes the model to
    // publish.
    const auto edited = [this](const KesObjectPtr &model) { publish(kes_navigators::modelOf(model)); };
    const auto rootOfHome = [this] {
        return KesModelNavigator::navigatorWithModel(currentModel())->navigatorToSceneWithName(QStringLiteral("Home"))->navigatorToRootLayer();
    };
    KesTestSceneContext moveContext;
    const Case cases[] = {
        // The scene row shows its root layer's picture, and every edit inside
        // the scene makes a new root layer; that layer's own outline and paint
        // are what the picture shows, so the row is refreshed only when they change.
        {"one layer renamed", [&] { edited(navigatorTo(currentModel(), "Oval")->renameTo("Ring", false)); }, 0, {"Ring"},
         {"Home", "Ring", "Group", "B", "A"}},
        {"a layer hidden", [&] {
             process(KesCommand_ChangeIsVisible, ns::Dictionary::dictionaryWithPairs({{ns::str("navigator"), navigatorTo(currentModel(), "B")},
                                                                                      {ns::str("isVisible"), ns::num(false)}}));
         },
         0, {"B"}, {"Home", "Oval", "Group", "B", "A"}},
        // Moved, every layer draws the picture it drew.
        {"the layers moved", [&] { edited(rootOfHome()->moveSublayersByOffset({5, 7, 0}, moveContext)); }, 0, {}, {"Home", "Oval", "Group", "B", "A"}},
        {"the scene's ground recoloured",
         [&] { edited(rootOfHome()->replaceWith(rootOfHome()->layer()->changingAttributes(kes_test_document::changes({{"fill_color", KesColor::red()}})))); }, 0,
         {"Home"}, {"Home", "Oval", "Group", "B", "A"}},
        {"a layer added", [&] { edited(navigatorTo(currentModel(), "Oval")->navigatorToParentLayer()->addNewSublayer(rect("New"))); }, 1, {},
         {"Home", "New", "Oval", "Group", "B", "A"}},
        {"a layer removed",
         [&] { edited(navigatorTo(currentModel(), "Oval")->navigatorToParentLayer()->removeSublayers({navigatorTo(currentModel(), "Oval")->layer()})); },
         1, {}, {"Home", "Group", "B", "A"}},
        {"layers reordered",
         [&] {
             // The group holds A then B, bottom first. Swapped to B then A, its rows read A, B
             // from the top. The same layers are present before and after, so this shows that
             // order alone counts as structure.
             const KesLayerNavigatorPtr group = navigatorTo(currentModel(), "Group");
             const KesLayerPtr reordered = group->layer()->replacingSublayers({group->layer()->sublayers()[1], group->layer()->sublayers()[0]});
             edited(group->replaceWith(reordered));
         },
         1, {}, {"Home", "Oval", "Group", "A", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case begins with a fresh document, so no edit leaks into the next. Showing it
        // reloads the outline too, which is why the counters are cleared after this call and not
        // before.
        showing(selectingScenes(homeDocument(), {"Home"}));
        outline.reloads = 0;
        outline.updated.clear();
        c.edit();
        EXPECT_EQ(outline.reloads, c.reloads);
        // The order in which rows are refreshed is not part of the contract, so the names are
        // sorted before they are compared.
        outline.updated.sort();
        EXPECT_EQ(outline.updated, c.updated);
        EXPECT_EQ(outline.rowNames(), c.rows);
    }
}

TEST_F(KesBrowserControllerTest, RowsKeepTheirPicturesWhileTheirLayersLookTheSame)
{
    showing(selectingScenes(homeDocument(), {"Home"}));
    // The picture objects at the start, by row name. Comparisons with them below are of pointers:
    // equal means the very same image object was kept, while isSamePicture asks whether two
    // objects look alike.
    std::map<QString, ns::ImagePtr> before;
    for (const QString &name : outline.rowNames()) before[name] = outline.rowNamed(name.toUtf8().constData())->thumbnail();
    // Groups have none; the scene row and the shapes have theirs.
    EXPECT_EQ(before["Group"], nullptr);
    for (const char *name : {"Home", "Oval", "B", "A"}) EXPECT_NE(before[QString::fromUtf8(name)], nullptr) << name;

    // Replaces the named layer by a copy with another fill colour and publishes the resulting
    // model, as one edit.
    const auto recolour = [this](const char *name, const KesColorPtr &color) {
        const KesLayerNavigatorPtr navigator = navigatorTo(currentModel(), name);
        publish(kes_navigators::modelOf(navigator->replaceWith(navigator->layer()->changingAttributes(kes_test_document::changes({{"fill_color", color}})))));
    };
    // Hidden, B draws what it drew (the picture leaves visibility out): every
    // row keeps its image object, the scene's too, though its root layer is new.
    process(KesCommand_ChangeIsVisible, ns::Dictionary::dictionaryWithPairs({{ns::str("navigator"), navigatorTo(currentModel(), "B")},
                                                                             {ns::str("isVisible"), ns::num(false)}}));
    for (const char *name : {"Home", "Oval", "B", "A"}) EXPECT_EQ(outline.rowNamed(name)->thumbnail(), before[QString::fromUtf8(name)]) << name;
    // Kept as the state to return to: publishing it again after the recolouring stands for an
    // undo.
    const KesModelPtr hidden = currentModel();
    // Recoloured, B alone gets a new picture.
    recolour("B", KesColor::red());
    EXPECT_EQ(outline.rowNamed("Oval")->thumbnail(), before["Oval"]);
    EXPECT_EQ(outline.rowNamed("A")->thumbnail(), before["A"]);
    EXPECT_NE(outline.rowNamed("B")->thumbnail(), before["B"]);
    EXPECT_FALSE(controller.thumbnailCache().isSamePicture(outline.rowNamed("B")->thumbnail(), before["B"]));
    // The scene row draws only its root layer's own look, so a new colour on a layer further down
    // leaves its picture alone.
    EXPECT_EQ(outline.rowNamed("Home")->thumbnail(), before["Home"]);
    // Home, Oval, B and A have one picture each and Group has none, which makes four. A fifth
    // would mean that B's former picture had stayed in the cache; since it has not, the undo that
    // follows must draw it again as a new object.
    EXPECT_EQ(controller.thumbnailCache().cachedThumbnailCount(), 4u);
    // Undone: the look of its first picture, in a new image object.
    publish(hidden);
    EXPECT_NE(outline.rowNamed("B")->thumbnail(), before["B"]);
    EXPECT_TRUE(controller.thumbnailCache().isSamePicture(outline.rowNamed("B")->thumbnail(), before["B"]));
    // Shown at another backing scale, every picture is drawn again at it and
    // only the rows with pictures are refreshed; the same scale again changes nothing.
    const auto pixelsWide = [&](const char *name) { return outline.rowNamed(name)->thumbnail()->CGImageForScale(4)->width(); };
    EXPECT_EQ(pixelsWide("A"), 32u) << "twice the points before a screen is known";
    const ns::ImagePtr atTwo = outline.rowNamed("A")->thumbnail();
    // Noted before the scale changes, so the check below counts only reloads that the new scale
    // would cause. The tree stays as it is, so refreshing single rows has to be enough.
    const int reloads = outline.reloads;
    outline.updated.clear();
    controller.setThumbnailScale(3);
    EXPECT_EQ(pixelsWide("A"), 48u);
    EXPECT_NE(outline.rowNamed("A")->thumbnail(), atTwo);
    EXPECT_EQ(outline.reloads, reloads) << "no reload for new pictures";
    outline.updated.sort();
    // Group is absent because it has no picture that could be drawn again.
    EXPECT_EQ(outline.updated, (QStringList{"A", "B", "Home", "Oval"}));
    outline.updated.clear();
    controller.setThumbnailScale(3);
    EXPECT_TRUE(outline.updated.isEmpty());
}

TEST_F(KesBrowserControllerTest, OnlyDrawnRowsCostAPicture)
{
    // An outline that has drawn no row yet: no picture is made, however many
    // contexts come, so a scene of many layers pays only for the rows in view.
    outline.drawsRows = false;
    showing(selectingScenes(homeDocument(), {"Home"}));
    process(KesCommand_ChangeIsVisible, ns::Dictionary::dictionaryWithPairs({{ns::str("navigator"), navigatorTo(currentModel(), "B")},
                                                                             {ns::str("isVisible"), ns::num(false)}}));
    // The command above rebuilt the tree a second time, so the zero covers both the first showing
    // and a later edit.
    EXPECT_EQ(controller.thumbnailCache().cachedThumbnailCount(), 0u);
    for (const QString &name : outline.rowNames()) EXPECT_EQ(outline.rowNamed(name.toUtf8().constData())->thumbnail(), nullptr) << name.toStdString();

    // Drawing one row makes its picture alone; the next edit keeps it up to
    // date and leaves the others undrawn.
    const ns::ImagePtr a = controller.thumbnailForItem(outline.rowNamed("A"));
    ASSERT_NE(a, nullptr);
    // A second request returns the cached object. Asking for the group gives null and adds nothing
    // to the cache, so the count below stays at one.
    EXPECT_EQ(controller.thumbnailForItem(outline.rowNamed("A")), a);
    EXPECT_EQ(controller.thumbnailForItem(outline.rowNamed("Group")), nullptr);
    EXPECT_EQ(controller.thumbnailCache().cachedThumbnailCount(), 1u);
    outline.updated.clear();
    const KesLayerNavigatorPtr navigatorToA = navigatorTo(currentModel(), "A");
    publish(kes_navigators::modelOf(navigatorToA->replaceWith(navigatorToA->layer()->changingAttributes(kes_test_document::changes({{"fill_color", KesColor::red()}})))));
    EXPECT_NE(outline.rowNamed("A")->thumbnail(), nullptr);
    EXPECT_NE(outline.rowNamed("A")->thumbnail(), a) << "a recoloured layer looks different";
    EXPECT_TRUE(outline.updated.contains(QStringLiteral("A")));
    EXPECT_EQ(outline.rowNamed("Oval")->thumbnail(), nullptr);
    // Still one: A's new picture has taken the place of its old one, and no other row was drawn
    // along the way.
    EXPECT_EQ(controller.thumbnailCache().cachedThumbnailCount(), 1u);
}

TEST_F(KesBrowserControllerTest, ALayerKeepsItsItemAndAComebackGetsANewOne)
{
    const KesModelPtr start = selectingScenes(homeDocument(), {"Home"});
    showing(start);
    // Items are compared by address from here on, because what must survive an edit is the item
    // object itself and not just a row of the same name.
    KesBrowserItem *const oval = outline.rowNamed("Oval");
    KesBrowserItem *const group = outline.rowNamed("Group");
    // Renamed and renamed back, in two separate rebuilds. The item is the same at the end, so it
    // is matched by the layer's ID and not by its name, which was different in between.
    publish(kes_navigators::modelOf(navigatorTo(currentModel(), "Oval")->renameTo("Ring", false)));
    publish(kes_navigators::modelOf(navigatorTo(currentModel(), "Ring")->renameTo("Oval", false)));
    EXPECT_EQ(outline.rowNamed("Oval"), oval);

    // Deleted, then brought back by undo with its old redovovID.
    const KesLayerNavigatorPtr ovalNavigator = navigatorTo(currentModel(), "Oval");
    publish(kes_navigators::modelOf(ovalNavigator->navigatorToParentLayer()->removeSublayers({ovalNavigator->layer()})));
    EXPECT_EQ(outline.rowNamed("Oval"), nullptr);
    const int reloads = outline.reloads;
    // The starting model still holds the deleted layer, so publishing it acts as the undo. A row
    // comes back, which is a structural change and costs exactly one reload.
    publish(start);
    EXPECT_EQ(outline.reloads, reloads + 1);
    // Only the row's presence is checked, not its address against oval: nothing here holds the
    // deleted item, so a new one could be given the same memory. Group never left the tree and
    // must still have its first item.
    ASSERT_NE(outline.rowNamed("Oval"), nullptr);
    EXPECT_EQ(outline.rowNamed("Group"), group);
}

TEST_F(KesBrowserControllerTest, CollapsingSendsTheLayersIDAndReloadsSendNothing)
{
    KesTestRecordingBridge recording(KesTestContext(selectingScenes(homeDocument(), {"Home"})));
    // The recording bridge is a local object, so this shared pointer has a deleter that does
    // nothing and does not own it. The controller, a member of the fixture, lives longer than the
    // test's locals, which is why the bridge is detached at the end.
    auto bridge = std::shared_ptr<KesTestRecordingBridge>(&recording, [](KesTestRecordingBridge *) {});
    controller.setBrowserView(&outline);
    controller.setContextBridge(bridge);
    // The first reload expands every row and sends nothing.
    EXPECT_EQ(outline.rowNames(), (QStringList{"Home", "Oval", "Group", "B", "A"}));
    EXPECT_EQ(recording.commands(), std::vector<long>{});

    KesBrowserItem *const groupItem = outline.rowNamed("Group");
    // Collapsing through the outline, as a click would. The command carries a set of redovovIDs
    // rather than items or layers, and with one group collapsed the set has one entry.
    outline.collapseItem(groupItem);
    ASSERT_EQ(recording.commands(), std::vector<long>{KesCommand_ChangeCollapsedLayers});
    const auto ids = kes_cast<ns::Set>(recording.sent.back().data);
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->count(), 1u);
    EXPECT_TRUE(ids->containsObject(navigatorTo(recording.currentContext()->model(), "Group")->layer()->redovovID().get()));

    // The scene row is never collapsed by the settings.
    outline.collapseItem(outline.rowNamed("Home"));
    // Still the one command sent for the group: collapsing the scene row sends nothing.
    EXPECT_EQ(recording.commands().size(), 1u);

    // The settings come back with the group collapsed: the reload keeps it so, silently.
    const auto settings = KesTestSettings()->replacingCollapsedLayersRedovovIDs(ids);
    // Cleared before the context is set, so that the check at the end covers both the new context
    // and the reload. Were the outline's own collapsing during a reload reported as the user's, a
    // command would show up here.
    recording.sent.clear();
    recording.setContext(kes_cast<KesContext>(recording.currentContext()->replacingSettings(settings)));
    outline.reloadData();
    EXPECT_EQ(outline.rowNames(), (QStringList{"Home", "Oval", "Group"}));
    EXPECT_EQ(recording.commands(), std::vector<long>{});
    // Detached while the recording bridge still exists, since the controller's pointer does not
    // keep it alive.
    controller.setContextBridge(nullptr);
}

TEST_F(KesBrowserControllerTest, ActionsSendTheirCommands)
{
    KesTestRecordingBridge recording(KesTestContext(selectingScenes(homeDocument(), {"Home"})));
    auto bridge = std::shared_ptr<KesTestRecordingBridge>(&recording, [](KesTestRecordingBridge *) {});
    controller.setBrowserView(&outline);
    controller.setContextBridge(bridge);
    // Selecting rows itself sent nothing back.
    EXPECT_EQ(recording.commands(), std::vector<long>{});

    // Reads one entry of a command's data, or gives null when the data is not a dictionary.
    const auto key = [](const KesObjectPtr &data, const char *name) {
        const auto dictionary = kes_cast<ns::Dictionary>(data);
        return dictionary ? dictionary->objectForKey(QString::fromUtf8(name)) : nullptr;
    };
    // One call on the controller, the single command it must send and a check of that command's
    // data. A null check means that the data is not looked at.
    struct Case {
        const char *name;
        std::function<void()> act;
        long command;
        std::function<void(const KesObjectPtr &)> check;
    };
    // The cases share one controller and one context. As the bridge only records, Delete removes
    // nothing and the hide, lock and rename cases still find their row A.
    const Case cases[] = {
        {"no items", [&] { controller.selectItems({}); }, KesCommand_DeselectEverything, [](const KesObjectPtr &data) { EXPECT_EQ(data, nullptr); }},
        {"the scene", [&] { controller.selectItems({outline.rowNamed("Home")}); }, KesCommand_SelectScenes,
         [](const KesObjectPtr &data) { EXPECT_EQ(kes_cast<ns::Set>(data)->count(), 1u); }},
        {"two layers", [&] { controller.selectItems({outline.rowNamed("A"), outline.rowNamed("B")}); }, KesCommand_SelectLayers,
         [&](const KesObjectPtr &data) {
             // Selected layers are sent together with a navigator to the parent they share. A and
             // B both lie in Group, so that is the parent expected.
             EXPECT_EQ(kes_cast<ns::Set>(key(data, "selectedLayers"))->count(), 2u);
             const auto parent = kes_cast<KesLayerNavigator>(key(data, "parentNavigator"));
             ASSERT_NE(parent, nullptr);
             EXPECT_EQ(parent->layer()->name(), QStringLiteral("Group"));
         }},
        {"Delete", [&] { controller.deleteSelection(); }, KesCommand_Delete, [](const KesObjectPtr &data) { EXPECT_EQ(data, nullptr); }},
        {"the contextual menu", [&] { controller.showContextualMenu(); }, KesCommand_ShowContextualMenuForSceneEditorSelection, nullptr},
        {"a hover", [&] { controller.hoverItem(outline.rowNamed("Oval")); }, KesCommand_HoverWithCommand,
         [&](const KesObjectPtr &data) { EXPECT_EQ(kes_cast<KesLayerNavigator>(key(data, "navigator"))->layer()->name(), QStringLiteral("Oval")); }},
        {"no hover", [&] { controller.hoverItem(nullptr); }, KesCommand_HoverWithCommand, [](const KesObjectPtr &data) { EXPECT_EQ(data, nullptr); }},
        {"the eye", [&] { controller.isVisibleForItemHasChangedTo(outline.rowNamed("A"), false); }, KesCommand_ChangeIsVisible,
         [&](const KesObjectPtr &data) {
             // The kind of number is checked as well as its value: the flag must be a boolean, not
             // an integer 0 that would read as false too.
             const auto flag = kes_cast<ns::Number>(key(data, "isVisible"));
             ASSERT_NE(flag, nullptr);
             EXPECT_TRUE(flag->isBoolean());
             EXPECT_FALSE(flag->boolValue());
             EXPECT_EQ(kes_cast<KesLayerNavigator>(key(data, "navigator"))->layer()->name(), QStringLiteral("A"));
         }},
        {"the lock", [&] { controller.isLockedForItemHasChangedTo(outline.rowNamed("A"), true); }, KesCommand_ChangeIsLocked,
         [&](const KesObjectPtr &data) {
             const auto flag = kes_cast<ns::Number>(key(data, "isLocked"));
             ASSERT_NE(flag, nullptr);
             EXPECT_TRUE(flag->isBoolean());
             EXPECT_TRUE(flag->boolValue());
         }},
        {"a rename", [&] { controller.nameForItemHasChangedTo(outline.rowNamed("A"), QStringLiteral("Card")); }, KesCommand_RenameObject,
         [&](const KesObjectPtr &data) { EXPECT_EQ(kes_cast<ns::String>(key(data, "name"))->text(), QStringLiteral("Card")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each action, so that the list compared below holds what this action sent
        // and nothing more.
        recording.sent.clear();
        c.act();
        // An assertion and not an expectation, because the next line reads the last entry and
        // there has to be one.
        ASSERT_EQ(recording.commands(), std::vector<long>{c.command});
        if (c.check) c.check(recording.sent.back().data);
    }
    controller.setContextBridge(nullptr);
}

TEST_F(KesBrowserControllerTest, SelectionAndHoverFollowTheCanvas)
{
    // Here the document runs the commands, unlike the recording bridge, so a row changes only
    // after its command has altered the context and the context has come back to the controller.
    showing(selectingScenes(homeDocument(), {"Home"}));
    // A click on two rows selects both layers on the canvas, and the rows follow.
    controller.selectItems({outline.rowNamed("A"), outline.rowNamed("B")});
    // The rows are Home 0, Oval 1, Group 2, B 3 and A 4. The numbers come in row order, although A
    // was passed first. With layers selected, the scene row gives up the selection it has when
    // nothing else is selected.
    EXPECT_EQ(outline.selectedRows, (std::vector<long>{3, 4}));
    EXPECT_TRUE(outline.rowNamed("A")->isSelected());
    EXPECT_FALSE(outline.rowNamed("Home")->isSelected());

    // Hovering a row puts the outline on the canvas, which comes back as the row's hover.
    controller.hoverItem(outline.rowNamed("Oval"));
    EXPECT_TRUE(outline.rowNamed("Oval")->isHovered());
    EXPECT_EQ(controller.hoveredItems().size(), 1u);
    controller.hoverItem(nullptr);
    EXPECT_FALSE(outline.rowNamed("Oval")->isHovered());
}

TEST_F(KesBrowserControllerTest, ALayerInPointEditingIsTheOnlySelectedRow)
{
    // Home: a bezier "Curve" and a rectangle "Card", both selected in the scene.
    const KesLayerPtr made = kes_test_document::layer(KesLayerKind_Bezier, "Curve");
    const auto geometry = kes_cast<KesGeometryBezier>(made->geometry());
    // The curve is given a line of two points so that its geometry has a path that can be put into
    // editing further down.
    const KesLayerPtr curve = made->replacingGeometry(geometry->replacingPath(KesPath::pathWithLineFromPoint(KesPoint2D{0, 0}, KesPoint2D{40, 30})));
    const KesModelPtr plain = model({scene("Home", {curve, rect("Card")})});
    // With the scene in editing, the deepest edited layer is its root layer, and that is where
    // both sublayers are then selected.
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(plain)->editScene(plain->scenes().front());
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    const KesModelPtr bothSelected = kes_cast<KesModel>(root->selectSublayers(root->layer()->sublayers()));
    ASSERT_TRUE(bothSelected);
    showing(bothSelected);
    // Curve is the lower layer, so the rows are Home 0, Card 1 and Curve 2, and both layer rows
    // are selected before any point editing starts.
    EXPECT_EQ(outline.selectedRows, (std::vector<long>{1, 2}));

    // The curve's points are edited: the root edits the curve, whose path is
    // in editing, while both layers stay selected in the root.
    const KesLayerNavigatorPtr again = KesModelNavigator::navigatorWithModel(bothSelected)->navigatorToDeepestEditedLayer();
    // Taken again from the current model, since the layer being replaced must be the one this
    // navigator's parent holds. Curve was listed first, so it is the front sublayer.
    const KesLayerPtr bothCurve = again->layer()->sublayers().front();
    const auto bothGeometry = kes_cast<KesGeometryBezier>(bothCurve->geometry());
    // Point editing takes two changes. The path is marked as edited here, and the root is made to
    // edit the curve below. The second needs a new navigator, because the first has produced
    // another model with another curve layer.
    const KesLayerPtr editingCurve = bothCurve->replacingGeometry(bothGeometry->replacingPath(kes_cast<KesPath>(bothGeometry->path())->replacingIsEdited(true)));
    const KesModelPtr replaced = kes_cast<KesModel>(again->navigatorToSublayer(bothCurve)->replaceWith(editingCurve));
    ASSERT_TRUE(replaced);
    const KesLayerNavigatorPtr rootOfReplaced = KesModelNavigator::navigatorWithModel(replaced)->navigatorToDeepestEditedLayer();
    const KesModelPtr pointsEdited = kes_cast<KesModel>(rootOfReplaced->editSublayer(rootOfReplaced->layer()->sublayers().front()));
    ASSERT_TRUE(pointsEdited);
    // Confirms the setup before the controller sees it: the deepest edited layer must now be the
    // curve, or the selection checked below would prove nothing.
    ASSERT_EQ(KesModelNavigator::navigatorWithModel(pointsEdited)->navigatorToDeepestEditedLayer()->layer()->name(), QStringLiteral("Curve"));
    publish(pointsEdited);
    // Looked up by name, giving -1 when there is no such row; the assertion below stops the test
    // in that case instead of comparing against a row that does not exist.
    const long curveRow = outline.rowNames().indexOf(QStringLiteral("Curve"));
    ASSERT_GE(curveRow, 0);
    EXPECT_EQ(outline.selectedRows, (std::vector<long>{curveRow}));
    EXPECT_TRUE(outline.rowNamed("Curve")->isSelected());
    EXPECT_FALSE(outline.rowNamed("Card")->isSelected());
}

TEST_F(KesBrowserControllerTest, TheTransitionModeRefusesEditingButKeepsTheEye)
{
    // Made before the refused action so that its beep is counted.
    KesBeepCounter beeps;
    showing(selectingScenes(homeDocument(), {"Home"}), KesTestSettings()->replacingUIMode(KesUIMode_Transition));
    EXPECT_FALSE(controller.allowsEditing());
    EXPECT_FALSE(controller.isNameEditableForItem(outline.rowNamed("A")));
    const KesModelPtr before = currentModel();
    // The refused delete beeps once and leaves the document with the very same model object, so
    // not even an equal copy was published. Visibility stays open to change in this mode: the
    // eye's command runs and its result is read back from the row.
    controller.deleteSelection();
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_EQ(currentModel(), before);
    controller.isVisibleForItemHasChangedTo(outline.rowNamed("A"), false);
    EXPECT_FALSE(outline.rowNamed("A")->isVisible());
}

// A rebuild is a pass: begin, take over the last tree's items, make a new map, walk the tree, end.
// Each step asserts what it needs from the ones before, and the test calls them out of order to
// see which assertion stops them.
TEST_F(KesBrowserControllerTest, RebuildStepsOutOfOrderStopAtTheirAssertions)
{
    showing(selectingScenes(homeDocument(), {"Home"}));
    const KesObjectPtr scene = currentModel()->scenes().front();
    // An end with no pass begun.
    EXPECT_KES_ASSERTION(controller.endItemChanges(), "self.itemChangeDepth == 1");
    // A pass begun, but the tree walked and the hover read before the pass
    // has taken the last tree's items and made its own map.
    controller.beginItemChanges();
    EXPECT_KES_ASSERTION(controller.getOrCreateBrowserItemForModelObject(scene), "self.oldItemsForRedovovIDs != nil");
    EXPECT_KES_ASSERTION(controller.reloadInterfaces(), "self.currentItemsForRedovovIDs != nil");
    EXPECT_KES_ASSERTION(controller.endItemChanges(), "self.oldItemsForRedovovIDs != nil");
    // The next context rebuilds the browser whole.
    publish(currentModel());
    EXPECT_EQ(outline.rowNames(), (QStringList{"Home", "Oval", "Group", "B", "A"}));
    EXPECT_EQ(outline.selectedRows, std::vector<long>{0});
    // A damaged model whose top layer carries its scene's redovovID would
    // make the scene's item its own child.
    const KesScenePtr home = currentModel()->scenes().front();
    // Sublayers run bottom first, so the last one is Oval, the top layer; it is the one given the
    // scene's ID.
    KesLayerArray top = home->rootLayer()->sublayers();
    KesLayer::Parts layerParts = top.back()->parts();
    layerParts.redovovID = home->redovovID();
    top.back() = KesLayer::layerWithParts(layerParts);
    // Put together part by part: the replacing pipeline would refuse the doubled identity.
    KesScene::Parts sceneParts = home->parts();
    sceneParts.rootLayer = home->rootLayer()->replacingSublayers(top);
    const KesScenePtr damaged = KesScene::sceneWithParts(sceneParts);
    KesModel::Parts parts = currentModel()->parts();
    // The model refers to the scene in its scene list, in its selection and possibly as the edited
    // scene. All of them must point to the damaged scene, otherwise the model would mix two
    // versions of it.
    std::replace(parts.scenes.begin(), parts.scenes.end(), home, damaged);
    std::replace(parts.selectedScenes.begin(), parts.selectedScenes.end(), home, damaged);
    if (parts.editedScene == home) parts.editedScene = damaged;
    EXPECT_KES_ASSERTION(publish(KesModel::modelWithRedovovID(parts)), "child != item");
}

namespace {

// Home: a group of A, B and Inner (C and D), an oval and E; Other: F.
KesModelPtr followedDocument()
{
    // With Home selected, the rows from the top are Home, E, Oval, Group, Inner, D, C, B, A.
    return selectingScenes(model({scene("Home", {group("Group", {rect("A"), rect("B"), group("Inner", {rect("C"), rect("D")})}),
                                                 kes_test_document::layer(KesLayerKind_Oval, "Oval"), rect("E")}),
                                  scene("Other", {rect("F")}, cg::Rect(400, 0, 320, 480))}),
                           {"Home"});
}

// Where two trees differ, item by item, or nothing.
QString kesTreeDifference(const KesBrowserController &followed, const KesBrowserItem *a, const KesBrowserController &fresh, const KesBrowserItem *b)
{
    // Two missing items count as equal. The text returned names the first difference met, going
    // depth first, and an empty string means that there is none.
    if (!a || !b) return a == b ? QString() : QStringLiteral("an item on one side only");
    const QString at = b->name();
    if (a->name() != b->name()) return at + QStringLiteral(": name ") + a->name();
    // Compared by pointer. Both controllers are given the same context, so matching items must
    // hold the same model object and not just an equal one.
    if (a->object() != b->object()) return at + QStringLiteral(": another object");
    if (a->isSelected() != b->isSelected()) return at + QStringLiteral(": selection");
    if (a->isVisible() != b->isVisible()) return at + QStringLiteral(": visibility");
    if (a->isLocked() != b->isLocked()) return at + QStringLiteral(": lock");
    if (a->isHovered() != b->isHovered()) return at + QStringLiteral(": hover");
    // Each controller is asked about its own item, because the collapsed state is not read from
    // the item itself.
    if (followed.browserItemIsCollapsed(a) != fresh.browserItemIsCollapsed(b)) return at + QStringLiteral(": collapsed");
    // A row drawn before keeps its picture up to date; one never drawn has none yet.
    if (a->thumbnail() && b->thumbnail() && a->thumbnail()->CGImageForScale(2)->qImage() != b->thumbnail()->CGImageForScale(2)->qImage())
        return at + QStringLiteral(": another picture");
    // Compared before the loop, so every index used below exists on both sides.
    if (a->children().size() != b->children().size()) return at + QStringLiteral(": children");
    for (std::size_t i = 0; i < a->children().size(); ++i) {
        // The followed tree keeps items from one rebuild to the next, so a child could be left
        // with the parent it had before it was moved; this check catches that.
        if (a->children()[i]->parent() != a) return at + QStringLiteral(": a child's parent");
        const QString below = kesTreeDifference(followed, a->children()[i].get(), fresh, b->children()[i].get());
        if (!below.isEmpty()) return below;
    }
    return {};
}

} // namespace

// The controller that followed every edit shows what one shown the result at
// once shows: its items, their rows and pictures, the selection and the
// collapsed rows, while every layer that stays keeps its item.
TEST_F(KesBrowserControllerTest, ABrowserThatFollowedTheEditsShowsWhatAFreshOneShows)
{
    showing(followedDocument());
    KesTestSceneContext moveContext;
    // The starting model is entry 0, and each case adds one entry, so entry n is the model after
    // the nth case. Entry 7 follows "a layer added" and entry 8 follows "a layer deleted", which
    // the undo and redo cases rely on. A case put in before them shifts these numbers.
    std::vector<KesModelPtr> history{currentModel()};
    const auto edited = [this](const KesObjectPtr &model) { publish(kes_navigators::modelOf(model)); };
    const auto flag = [this](long command, const KesNavigatorPtr &navigator, const char *key, bool value) {
        process(command, ns::Dictionary::dictionaryWithPairs({{ns::str("navigator"), navigator}, {ns::str(key), ns::num(value)}}));
    };
    const auto row = [this](const char *name) { return outline.rowNamed(name); };
    // Moves within the parent of E, which is the root layer, as long as E has a row, and within
    // the parent of A, the group, once E is deleted. The case using it must have left its
    // selection in that parent.
    const auto moveSelected = [&](double dx) {
        const KesLayerNavigatorPtr parent = navigatorTo(currentModel(), outline.rowNames().contains("E") ? "E" : "A")->navigatorToParentLayer();
        edited(parent->moveSublayersByOffset({dx, 7, 0}, true, moveContext));
    };
    struct Case {
        const char *name;
        std::function<void()> edit;
    };
    // Unlike the cases of the reload test, these build on each other in one document: later ones
    // look for the renamed Ring, need E to be gone, or use the selection an earlier one made.
    // Their order can't be changed freely.
    const Case cases[] = {
        {"a layer selected", [&] { controller.selectItems({row("E")}); }},
        {"the selected layer moved", [&] { moveSelected(5); }},
        {"moved again", [&] { moveSelected(-3); }},
        {"a layer renamed", [&] { edited(navigatorTo(currentModel(), "Oval")->renameTo("Ring", false)); }},
        {"a layer hidden", [&] { flag(KesCommand_ChangeIsVisible, navigatorTo(currentModel(), "B"), "isVisible", false); }},
        {"a layer locked", [&] { flag(KesCommand_ChangeIsLocked, navigatorTo(currentModel(), "C"), "isLocked", true); }},
        {"a layer added", [&] { edited(navigatorTo(currentModel(), "A")->navigatorToParentLayer()->addNewSublayer(rect("New"))); }},
        {"a layer deleted", [&] {
             // Selected by the case itself, because deleteSelection() works on whatever is
             // selected and takes no item.
             controller.selectItems({row("E")});
             controller.deleteSelection();
         }},
        {"a layer dropped into a group", [&] {
             controller.selectItems({row("Ring")});
             const std::optional<KesBrowserDrag> drag = controller.writeItems({row("Ring")});
             ASSERT_TRUE(drag.has_value());
             ASSERT_TRUE(controller.acceptDrop(*drag, true, false, row("Inner"), -1));
         }},
        {"two layers grouped", [&] {
             controller.selectItems({row("C"), row("D")});
             process(KesCommand_Embed, ns::num(long(KesLayerKind_Group)));
         }},
        {"a group collapsed", [&] {
             // Selected before Inner is collapsed so that the next case moves A, the collapsed
             // group's neighbour.
             controller.selectItems({row("A")});
             outline.collapseItem(row("Inner"));
         }},
        {"a layer moved beside the collapsed group", [&] { moveSelected(4); }},
        {"the collapsed group ungrouped", [&] {
             controller.selectItems({row("Inner")});
             process(KesCommand_Unembed, nullptr);
         }},
        {"a group collapsed and expanded", [&] {
             // Ends with the group expanded again, so both the collapse and its reversal must have
             // reached the settings for the fresh browser to show the same rows.
             outline.collapseItem(row("Group"));
             outline.expandItem(row("Group"));
         }},
        {"a row hovered", [&] { controller.hoverItem(row("B")); }},
        {"the hover gone", [&] { controller.hoverItem(nullptr); }},
        {"nothing selected", [&] { controller.selectItems({}); }},
        {"another scene shown", [&] { publish(selectingScenes(currentModel(), {"Other"})); }},
        {"two scenes selected", [&] { publish(selectingScenes(currentModel(), {"Home", "Other"})); }},
        {"the first scene again", [&] { publish(selectingScenes(currentModel(), {"Home"})); }},
        {"undone to before the delete", [&] { publish(history[7]); }},
        {"redone", [&] { publish(history[8]); }},
        {"undone to the start", [&] { publish(history.front()); }},
    };
    // Every item that left the tree, held so that no new one takes its place in memory.
    std::map<KesBrowserItem *, KesBrowserItemPtr> left;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The items of the layers before the edit, by the layers' IDs.
        std::map<QString, KesBrowserItem *> before;
        // Holds every item of the tree before the edit. Without it, an item dropped by the rebuild
        // could be freed and its address given to a new one, and the comparisons by address would
        // mean nothing.
        std::map<KesBrowserItem *, KesBrowserItemPtr> held;
        if (controller.rootItem())
            controller.rootItem()->each([&](KesBrowserItem &item) {
                held[&item] = item.shared_from_this();
                // Only layers are noted by ID. The root and scene items are held as well, but they
                // are not required to stay the same objects.
                if (const auto layer = kes_cast<KesLayer>(item.object())) before[layer->redovovID()->stringRepresentation()] = &item;
            });
        c.edit();
        // Added even when the case changed only the hover or the collapsed rows, so that the
        // history's numbering keeps step with the cases.
        history.push_back(currentModel());

        // A browser with no past, given the same context directly and without a bridge. It serves
        // as the reference: whatever the followed controller carries from one rebuild to the next
        // must not make it look different.
        KesBrowserController fresh;
        KesTestBrowserOutline freshOutline{fresh};
        fresh.setBrowserView(&freshOutline);
        fresh.setContext(controller.context());
        EXPECT_EQ(kesTreeDifference(controller, controller.rootItem(), fresh, fresh.rootItem()), QString());
        EXPECT_EQ(outline.rowNames(), freshOutline.rowNames());
        EXPECT_EQ(outline.selectedRows, freshOutline.selectedRows);
        std::vector<KesBrowserItem *> hovered(controller.hoveredItems().begin(), controller.hoveredItems().end());
        // A hovered item has to be one that the outline still shows, so an item left over from an
        // earlier tree would be found here.
        for (KesBrowserItem *item : hovered) EXPECT_GE(outline.rowForItem(item), 0) << "a hovered item without a row";
        EXPECT_EQ(controller.hoveredItems().size(), fresh.hoveredItems().size());
        if (controller.rootItem())
            controller.rootItem()->each([&](KesBrowserItem &item) {
                // A layer that comes back (undo after a delete) gets a new item.
                EXPECT_FALSE(left.count(&item)) << "an item that had left for " << item.name().toStdString();
                // Takes out the items still in the tree, so that held ends up with those that left
                // in this edit. After "a layer deleted" that includes E's item, which must not
                // return when the delete is undone.
                held.erase(&item);
                const auto layer = kes_cast<KesLayer>(item.object());
                if (!layer) return;
                const auto kept = before.find(layer->redovovID()->stringRepresentation());
                // A layer present both before and after the edit must have the same item, even if
                // it was renamed or moved to another parent. One that has just arrived has no
                // entry and is passed over.
                if (kept != before.end()) {
                    EXPECT_EQ(kept->second, &item) << "a new item for " << item.name().toStdString();
                }
                // Every row leads back to its layer.
                if (outline.rowForItem(&item) < 0) return;
                // Rows inside a collapsed group have been skipped above. For the others, the
                // navigator must lead to the very layer the item holds, which shows that the chain
                // of parents above it fits the current model.
                const auto navigator = std::dynamic_pointer_cast<const KesLayerNavigator>(controller.navigatorToItem(&item));
                EXPECT_TRUE(navigator && navigator->layer() == layer) << item.name().toStdString();
            });
        // Adds this edit's departed items to those of earlier edits and keeps them alive to the
        // end of the test, so their addresses are not used again.
        left.merge(held);
    }
}
