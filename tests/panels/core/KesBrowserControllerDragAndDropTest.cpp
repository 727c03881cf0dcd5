// Dragging browser rows without widgets: which rows travel, where they may
// land, and the rearrangement each drop sends, run through the
// application's commands so the model shows the result.

#include "KesTestBrowserOutline.h"
#include "KesTestDocument.h"
#include "KesTestPasteboard.h"
#include "KesTestProcessing.h"
#include "KesTestRecordingBridge.h"

#include "commands/KesCommandClasses.h"
#include "editor/KesCommandRegistry.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "storage/KesPastePack.h"

#include <gtest/gtest.h>

using kes_test_document::group;
using kes_test_document::model;
using kes_test_document::rect;
using kes_test_document::scene;

namespace {

// Home: bottom-most first, a group of A and B, then C and D; rows: Home, D, C, Group, B, A.
KesModelPtr dropDocument()
{
    // The scenes list their layers bottom-most first, the browser top-most first. Other has no
    // rows in the expected lists, but it gives Home a second place, index 1, to move to.
    const KesModelPtr document = model({scene("Home", {group("Group", {rect("A"), rect("B")}), rect("C"), rect("D")}),
                                        scene("Other", {rect("E")}, cg::Rect(400, 0, 320, 480))});
    return KesModelNavigator::navigatorWithModel(document)->selectScenes({document->sceneWithName("Home")});
}

// The model with the named layer of Home selected.
KesModelPtr selectingLayer(const KesModelPtr &model, const char *name)
{
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName("Home")->navigatorToRootLayer();
    // Looks at the root's direct sublayers only: D, C or Group is found, A and B inside the group
    // are not, and then the model comes back with the selection it had.
    for (const KesLayerPtr &layer : root->layer()->sublayers())
        if (layer->name() == QString::fromUtf8(name)) return kes_cast<KesModel>(root->editAllParentsAndSelectSublayers({layer}));
    return model;
}

QStringList namesOf(const KesLayerArray &layers)
{
    QStringList names;
    for (const KesLayerPtr &layer : layers) names << layer->name();
    return names;
}

// Ties a browser controller to a test outline and to a bridge that runs the commands, so a drop
// changes the model that currentModel reads back. Each call of SetUp puts in a new document and
// keeps the controller and the outline; tests call it again between cases that alter the model.
class KesBrowserDragAndDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is static, and the classes have to be in it before a drop sends a command.
        KesCommandRegistry::setApplicationClasses(KesCommandClasses());
        document = KesTestContextBridge::make(KesTestContext(dropDocument()));
        controller.setBrowserView(&outline);
        controller.setContextBridge(document);
    }
    KesBrowserItem *row(const char *name) const { return outline.rowNamed(name); }
    KesModelPtr currentModel() const { return document->current->model(); }
    QStringList homeLayers() const { return namesOf(currentModel()->sceneWithName("Home")->rootLayer()->sublayers()); }

    KesBrowserController controller;
    // Takes a reference to the controller, so the controller has to be declared first.
    KesTestBrowserOutline outline{controller};
    std::shared_ptr<KesTestContextBridge> document;
};

} // namespace

TEST_F(KesBrowserDragAndDropTest, DropsAreRefusedWhereRowsCannotLand)
{
    // The child indices in the cases rest on this order: Home's children are D 0, C 1 and Group 2,
    // so 3 is the place below the group. An index of -1 means onto the target row itself.
    ASSERT_EQ(outline.rowNames(), (QStringList{"Home", "D", "C", "Group", "B", "A"}));
    using Op = KesBrowserDragOperation;
    struct Case {
        const char *name;
        std::vector<const char *> dragged;
        const char *target; // null: the invisible root
        long childIndex;
        bool option;
        Op expected;
    };
    const Case cases[] = {
        {"a layer below its siblings", {"D"}, "Home", 3, false, Op::Move},
        {"a layer onto a group", {"D"}, "Group", -1, false, Op::Move},
        {"with Alt: a copy", {"D"}, "Home", 0, true, Op::Copy},
        {"a group into its own child", {"Group"}, "B", -1, false, Op::None},
        {"a group onto itself", {"Group"}, "Group", -1, false, Op::None},
        {"onto the scene row", {"D"}, "Home", -1, false, Op::None},
        {"layers beside the scene row", {"D"}, nullptr, 1, false, Op::None},
        {"the scene onto a row", {"Home"}, "D", -1, false, Op::None},
        {"the scene into a layer", {"Home"}, "Group", 0, false, Op::None},
        {"the scene at the top level", {"Home"}, nullptr, 0, false, Op::Move},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KesBrowserItem *> items;
        for (const char *name : c.dragged) items.push_back(row(name));
        // A drag carries selected rows.
        controller.selectItems(items);
        const std::optional<KesBrowserDrag> drag = controller.writeItems(items);
        ASSERT_TRUE(drag.has_value());
        // The true tells the controller that the drag began in its own browser; the test with a
        // second document passes false. Nothing is accepted in this loop, so the cases can share
        // one document.
        EXPECT_EQ(controller.validateDrop(*drag, true, c.option, c.target ? row(c.target) : nullptr, c.childIndex), c.expected);
    }

    // The first child of a collapsed layer cannot be dropped to.
    outline.collapseItem(row("Group"));
    controller.selectItems({row("D")});
    // An unselected row with nothing selected among its siblings travels alone only at the top level.
    const std::optional<KesBrowserDrag> drag = controller.writeItems({row("D")});
    ASSERT_TRUE(drag.has_value());
    // Index 0 lies among the children, whose rows are folded away. Onto the group itself would be
    // -1, which was a move in the table above while the group was open.
    EXPECT_EQ(controller.validateDrop(*drag, true, false, row("Group"), 0), Op::None);
}

TEST_F(KesBrowserDragAndDropTest, ADropSendsTheRearrangementAtTheModelsIndex)
{
    struct Case {
        const char *name;
        std::vector<const char *> dragged;
        const char *target;
        long childIndex;
        bool option;
        QStringList home;       // bottom-most first afterwards
        QStringList groupLayers; // the group's, bottom-most first
        const char *undo;
    };
    // Rows count from the top and the model from the bottom, so D at child index 3 becomes the
    // first of Home's layers. In the third case C alone is selected: its parent decides, and A,
    // dragged along from the group, stays where it is. A copy leaves C in place and lands as C 2
    // above D.
    const Case cases[] = {
        {"the top-most layer below its bottom-most sibling", {"D"}, "Home", 3, false, {"D", "Group", "C"}, {"A", "B"}, "Rearrange Layers"},
        {"a layer onto a group: on top inside it", {"D"}, "Group", -1, false, {"Group", "C"}, {"A", "B", "D"}, nullptr},
        {"rows of two parents: those of the first selected one's", {"C", "A"}, "Home", 0, false, {"Group", "D", "C"}, {"A", "B"}, nullptr},
        {"with Alt: a copy on top", {"C"}, "Home", 0, true, {"Group", "C", "D", "C 2"}, {"A", "B"}, "Import Layers"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts a new document in, since the case before has rearranged its own; the rows are
        // looked up after it.
        SetUp();
        std::vector<KesBrowserItem *> items;
        for (const char *name : c.dragged) items.push_back(row(name));
        // The dragged rows are the selected ones.
        controller.selectItems({items.front()});
        const std::optional<KesBrowserDrag> drag = controller.writeItems(items);
        ASSERT_TRUE(drag.has_value());
        EXPECT_TRUE(controller.acceptDrop(*drag, true, c.option, row(c.target), c.childIndex));
        EXPECT_EQ(homeLayers(), c.home);
        const KesLayerPtr groupLayer = currentModel()->sceneWithName("Home")->layerWithName("Group");
        ASSERT_NE(groupLayer, nullptr);
        EXPECT_EQ(namesOf(groupLayer->sublayers()), c.groupLayers);
    }
}

TEST_F(KesBrowserDragAndDropTest, TheIndexCountsFromTheModelsEndAndTheTransitionModeTakesNoDrag)
{
    KesTestRecordingBridge recording(KesTestContext(dropDocument()));
    // The bridge lives on the stack, so the shared pointer gets a deleter that does nothing; a
    // normal one would delete a local object.
    auto bridge = std::shared_ptr<KesTestRecordingBridge>(&recording, [](KesTestRecordingBridge *) {});
    controller.setContextBridge(bridge);
    struct Case {
        const char *name;
        const char *dragged;
        const char *target;
        long childIndex;
        long command;
        long index;
        bool deletesSource;
    };
    // For layers the index is the number of layers below the drop. Home has 3 child rows, so child
    // index 3 gives 3 - 3 = 0; dropping onto the group puts D above A and B, at 2. The scene's
    // child index 1 is sent as 1.
    const Case cases[] = {
        {"below the bottom-most sibling", "D", "Home", 3, KesCommand_RearrangeLayers, 0, true},
        {"onto the group", "D", "Group", -1, KesCommand_RearrangeLayers, 2, true},
        {"the scene, second", "Home", nullptr, 1, KesCommand_RearrangeScenes, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are selected in the recorded context itself (the bridge processes nothing).
        const KesModelPtr selected = kes_cast<KesScene>(row(c.dragged)->object())
                                         ? dropDocument()
                                         : selectingLayer(dropDocument(), c.dragged);
        recording.setContext(kes_cast<KesContext>(recording.currentContext()->replacingModel(selected)));
        const std::optional<KesBrowserDrag> drag = controller.writeItems({row(c.dragged)});
        ASSERT_TRUE(drag.has_value());
        recording.sent.clear();
        ASSERT_TRUE(controller.acceptDrop(*drag, true, false, c.target ? row(c.target) : nullptr, c.childIndex));
        ASSERT_EQ(recording.commands(), std::vector<long>{c.command});
        const auto data = kes_cast<ns::Dictionary>(recording.sent.back().data);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(kes_cast<ns::Number>(data->objectForKey(QStringLiteral("index")))->integerValue(), c.index);
        const auto deletes = kes_cast<ns::Number>(data->objectForKey(QStringLiteral("shouldDeleteSource")));
        ASSERT_NE(deletes, nullptr);
        // A plain number 1 could also answer true to boolValue, so the kind of the value is
        // checked apart from it.
        EXPECT_TRUE(deletes->isBoolean());
        EXPECT_EQ(deletes->boolValue(), c.deletesSource);
    }

    // In this mode the refusal comes when the drag starts: writeItems gives no drag, so there is
    // nothing to validate or accept.
    recording.setContext(kes_cast<KesContext>(recording.currentContext()->replacingSettings(KesTestSettings()->replacingUIMode(KesUIMode_Transition))));
    EXPECT_FALSE(controller.writeItems({row("D")}).has_value());
    // The controller belongs to the fixture and outlives the local recording bridge, so it has to
    // let go of it first.
    controller.setContextBridge(nullptr);
}

// Rows travel to another document as the pack on the drag's pasteboard:
// there they are imported, the source document stays as it was, and a
// pasteboard holding neither pack (a damaged or foreign one) is refused.
TEST_F(KesBrowserDragAndDropTest, RowsDroppedInAnotherDocumentsBrowserAreImportedThere)
{
    KesBrowserController other;
    KesTestBrowserOutline otherOutline{other};
    const KesModelPtr otherModel = model({scene("Away", {rect("X")})});
    const auto otherDocument = KesTestContextBridge::make(
        KesTestContext(KesModelNavigator::navigatorWithModel(otherModel)->selectScenes({otherModel->sceneWithName("Away")})));
    other.setBrowserView(&otherOutline);
    other.setContextBridge(otherDocument);
    const auto awayLayers = [&] { return namesOf(otherDocument->current->model()->sceneWithName("Away")->rootLayer()->sublayers()); };

    struct Case {
        const char *name;
        std::vector<const char *> dragged;
        bool isScenes;
        const char *target; // in the other browser; null for its top level
        long childIndex;
        KesBrowserDragOperation operation;
        QStringList away;   // the other document's Away afterwards, bottom-most first
        long sceneCount;    // the other document's scenes afterwards
    };
    // Alt is off in each case, yet an allowed drop is a copy: rows of another document are
    // imported, not moved. Two layers keep their order: D above C in the rows becomes C, D in the
    // model, and child index 1 puts both below X. The scene row adds a second scene and leaves
    // Away as it was.
    const Case cases[] = {
        {"a layer above the other's top-most layer", {"C"}, false, "Away", 0, KesBrowserDragOperation::Copy, {"X", "C"}, 1},
        {"a layer onto the other scene's row", {"C"}, false, "Away", -1, KesBrowserDragOperation::None, {"X"}, 1},
        {"two layers below the other's only layer", {"D", "C"}, false, "Away", 1, KesBrowserDragOperation::Copy, {"C", "D", "X"}, 1},
        {"the scene row at the other's top level", {"Home"}, true, nullptr, 0, KesBrowserDragOperation::Copy, {"X"}, 2},
        {"layers beside the other's scene row", {"C"}, false, nullptr, 0, KesBrowserDragOperation::None, {"X"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        otherDocument->setContext(KesTestContextOf(otherDocument->current).replacingModel(
            KesModelNavigator::navigatorWithModel(otherModel)->selectScenes({otherModel->sceneWithName("Away")})));
        std::vector<KesBrowserItem *> items;
        for (const char *name : c.dragged) items.push_back(row(name));
        controller.selectItems(items);
        // The row pointers are fetched anew after the selection has changed, so the drag does not
        // rest on rows from before it.
        items.clear();
        for (const char *name : c.dragged) items.push_back(row(name));
        // Taken after the selection is made, so the comparison at the end covers the drag and the
        // drop alone. It compares pointers: the source must still hold the very same model.
        const KesModelPtr before = currentModel();

        KesTestPasteboard pasteboard;
        ASSERT_TRUE(controller.writeItemsToPasteboard(items, pasteboard));
        // The receiving side gets nothing but the pasteboard: the drag is read back from it, and
        // the source controller takes no further part.
        const std::optional<KesBrowserDrag> drag = KesBrowserController::dragOnPasteboard(pasteboard);
        ASSERT_TRUE(drag.has_value());
        EXPECT_EQ(drag->isScenes, c.isScenes);
        KesBrowserItem *target = c.target ? otherOutline.rowNamed(c.target) : nullptr;
        EXPECT_EQ(other.validateDrop(*drag, false, false, target, c.childIndex), c.operation);
        // Accepting has to agree with validating: a refused drop returns false and leaves Away and
        // the scene count as they were.
        EXPECT_EQ(other.acceptDrop(*drag, false, false, target, c.childIndex), c.operation != KesBrowserDragOperation::None);
        EXPECT_EQ(awayLayers(), c.away);
        EXPECT_EQ(long(otherDocument->current->model()->scenes().size()), c.sceneCount);
        // The source document is unchanged by the drop.
        EXPECT_EQ(currentModel(), before);
    }

    // Neither pack on the pasteboard: nothing to drop, whatever else it holds.
    KesTestPasteboard foreign;
    foreign.clearContents();
    // Offers types that belong to the packs but answers each request with a few bytes of plain
    // text, so a type name alone must not be enough to make a drag.
    struct Foreign final : KesPasteboardWriting {
        QStringList writableTypesForPasteboard(const KesPasteboard &) const override
        {
            return {KesPastePack_Layers::serializedUTI(), KesPastePack_Scenes::liveUTI(), QStringLiteral("public.utf8-plain-text")};
        }
        QCborValue pasteboardPropertyListForType(const QString &type) override
        {
            return type.startsWith(QLatin1String("dyn.")) ? QCborValue(QByteArray("not a pack")) : QCborValue(QByteArray("Home"));
        }
    };
    foreign.writeObjects({std::make_shared<Foreign>()});
    EXPECT_FALSE(KesBrowserController::dragOnPasteboard(foreign).has_value());
}
