// The driver commands through the real processor: making an empty driver,
// its two menus on the add row, connecting and toggling, and the delete
// controls' press loop, with the driver editor's own handle builder and
// transformer. The lifecycle runs press by press on the model each step
// leaves, as the editor rebuilds its handles.
#include "../KesCommandsTestSupport.h"
#include "KesTimelineFixtures.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesLayer.h"
#include "model/KesMenuItem.h"
#include "model/KesScene.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "timelines/core/builders/KesDriverGizmoBuilders.h"
#include "timelines/core/gizmos/KesGizmo_HookKeyframeToggle.h"
#include "timelines/core/gizmos/KesGizmo_HookMasterTitle.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveAdd.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveTitle.h"
#include "timelines/core/layout/KesTimelineTransformer.h"
#include "values/KesNumber.h"

using namespace kes_commands_test;
using kes_timeline::keyframedOf;
using kes_timeline::keys;
using kes_timeline::with;

namespace {

// "Boss" at left 30; "Card" (opacity 0.5) and "Note" inside "Box"; the given layer selected.
KesModelPtr driverDocument(std::initializer_list<const char *> selected = {"Card"})
{
    // The opacity of 0.5 is the value the later tests look for after connecting and after
    // deleting, to show that Card's look is kept.
    const KesLayerPtr card = with(rect("Card"), "opacity", KesNumber::numberWithValue(0.5));
    const KesLayerPtr box = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("Box"))->replacingSublayers({card, rect("Note")});
    const KesModelPtr m = model({scene("S", {rect("Boss", 30), box})});
    // With nothing to select, the scene still has to be made the edited one, because driverGizmos
    // looks for its hooks in the edited scene.
    if (selected.size() == 0) return KesModelNavigator::navigatorWithModel(m)->editScene(m->scenes().front());
    return selecting(m, "S", selected);
}

// Builds the data of the connect command: Boss.left as the master and the given attribute as the
// slave. Both navigators are made from m, so m should be the model the processor currently holds.
ns::DictionaryPtr driverHookData(const KesModelPtr &m, const char *slaveLayer, const char *slaveAttribute)
{
    return ns::Dictionary::dictionaryWithPairs(
        {{ns::String::string(QStringLiteral("masterHookNavigator")), navigatorTo(m, "S", "Boss")->navigatorToAttribute(QStringLiteral("left"))},
         {ns::String::string(QStringLiteral("slaveHookNavigator")), navigatorTo(m, "S", slaveLayer)->navigatorToAttribute(QString::fromUtf8(slaveAttribute))}});
}

// Wraps a command in a stream of one event, with no origin, transformer or following events. That
// suits commands which take all they need from their data and the current model.
KesSystemEventStreamPtr driverCommand(long command, KesObjectPtr data)
{
    return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, std::move(data)));
}

// Returns the first match in list order, or null when there is none. The tests have a single
// driver with at most one slave, so the first title or toggle is the one they mean.
template <class T>
std::shared_ptr<const T> firstDriverGizmo(const std::vector<KesInterfacePtr> &gizmos)
{
    for (const KesInterfacePtr &g : gizmos)
        if (auto t = std::dynamic_pointer_cast<const T>(g)) return t;
    return nullptr;
}

// Writes each item as one string, with a space for each level of indentation and "-" where there
// is no title. Note at depth one becomes " Note", so a single list comparison checks titles, order
// and nesting.
QStringList menuTitlesOf(const KesInterface_FloatingMenu &menu)
{
    QStringList titles;
    for (const KesMenuItemPtr &item : menu.items()) titles << QString(item->indentationLevel(), QLatin1Char(' ')) + item->title().value_or(QStringLiteral("-"));
    return titles;
}

// Steps are chained by hand: a test processes one command, takes the final model and settings,
// passes both to continueOn and asks driverGizmos for fresh handles before the next press. The
// driver transformer is shared by the handle rectangles and the press events, so both use the same
// coordinates.
class KesDriverCommandsTest : public KesCommandTest {
protected:
    void SetUp() override
    {
        KesCommandTest::SetUp();
        // Set after the base fixture and before any press, since the handles' view rectangles are
        // worked out through this transformer.
        driver->setSize({400, 200});
    }
    std::shared_ptr<KesTimelineTransformer> driver = std::make_shared<KesTimelineTransformer>(0, 1, 0, KesTimelineTransformer::kDriverVerticalOffset);

    // The handles of Boss.left's driver in the model and settings the processor holds now.
    std::vector<KesInterfacePtr> driverGizmos() const
    {
        const KesModelPtr m = bridge->current->model();
        // A driver with no slaves is recorded just in the settings, so its entries have to be
        // passed in for the hook list to contain it.
        const auto empties = KesMasterHookSettingsEntry::navigatorsOfEntries(bridge->current->settings()->emptyMasterHooks());
        const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(m)->navigatorToEditedScene();
        // The front of each hook is its master, which is what identifies the driver as that of
        // Boss.left.
        for (const auto &hook : scene->hooksIncludingEmptyMasterHooks(empties))
            if (hook.front()->layerName() == QStringLiteral("Boss") && hook.front()->attributeName() == QStringLiteral("left"))
                return gizmosForHook(scene, hook, empties);
        // An empty list means the driver is gone from both the model and the settings; the
        // life-cycle test relies on this at its end.
        return {};
    }
    // The view point at the middle of a rectangle.
    static cg::Point middle(cg::Rect r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }
    // A press on the gizmo at the view point, from a driver view showing the gizmos.
    KesSystemEventStreamPtr pressAt(const KesInterfacePtr &gizmo, cg::Point view, const std::vector<KesInterfacePtr> &gizmos)
    {
        auto origin = std::make_shared<KesTestOrigin>(KesSystemEventOriginKind_HookEditor);
        // Just the interfaces that can be pressed go to the origin; the cast gives null for the
        // others and they are left out.
        for (const KesInterfacePtr &g : gizmos)
            if (auto target = std::dynamic_pointer_cast<const KesPointerTarget>(g)) origin->gizmos.push_back(target);
        auto event = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, origin, driver);
        // Events carry positions in model space while the tests think in view points, so the point
        // is converted with the same transformer that the event and the stream are given.
        event->setPointerPosition(driver->modelPointForViewPoint({view.x, view.y, 0}));
        event->setPointerPressCount(1);
        event->setGizmo(std::dynamic_pointer_cast<const KesPointerTarget>(gizmo));
        return KesSystemEventStream::eventStreamWithCurrentEvent(event, driver, nullptr);
    }
    // Press the title's delete control, pass through the given view points, release on the last.
    void pressDelete(const std::shared_ptr<const KesGizmo_HookTitle> &title, std::vector<cg::Point> path = {})
    {
        // The title is dereferenced at once, so a caller has to pass one that exists. The
        // control's middle is where the press lands, whatever path follows.
        const cg::Point control = middle(title->deleteViewRectangleWithTransformer(driver.get()));
        // Without a path the pointer stays on the control, which makes a plain click. With a path
        // the control isn't added, so a path of one point elsewhere ends off the control.
        if (path.empty()) path.push_back(control);
        double t = 0.1;
        // The step is added before the time is used: the first drag comes at 0.2, a second at 0.3,
        // and the release 0.1 after the last one.
        for (const cg::Point &p : path) source->addEvent(at(t += 0.1), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, p));
        source->addEvent(at(t + 0.1), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, path.back(), 1));
        // The drags and the release are queued before this call, because the press's loop reads
        // them from the source while process is still running. Queued afterwards, they would come
        // too late for it.
        process(pressAt(title, control, driverGizmos()));
    }
    void continueOn(const KesModelPtr &m, const KesModelSettingsPtr &settings)
    {
        // Every press queues its events at the same small offsets, so the clock is put back before
        // the next step begins.
        clock->setNow(start);
        // The settings go along with the model because empty drivers are kept there; passing the
        // model alone would lose them.
        startOn(m, settings);
    }
    std::size_t emptyMasterCount() const
    {
        // The set can be null when no empty driver is recorded, which counts as zero.
        const ns::SetPtr &entries = bridge->current->settings()->emptyMasterHooks();
        return entries ? entries->count() : 0;
    }
    QString usageData(std::size_t index, const char *key) const
    {
        const auto value = kes_cast<ns::String>(usageEvents.data.at(index)->objectForKey(QString::fromUtf8(key)));
        // A missing key and a value that isn't a string both give an empty string, so a comparison
        // fails where a null access would crash.
        return value ? value->text() : QString();
    }
};

} // namespace

// The command takes just the attribute's name; the layer comes from the selection. With none or
// two layers selected there is no single master to make, and nothing changes, not even the usage
// events.
TEST_F(KesDriverCommandsTest, AnEmptyDriverNeedsExactlyOneSelectedLayer)
{
    const struct {
        const char *name;
        KesModelPtr model;
        bool made;
    } cases[] = {
        {"one selected layer", driverDocument({"Card"}), true},
        {"nothing selected", driverDocument({}), false},
        {"two selected layers", driverDocument({"Card", "Note"}), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(c.model);
        process(driverCommand(KesCommand_AddMasterHook, ns::String::string(QStringLiteral("left"))));
        EXPECT_TRUE(undoTitles().isEmpty());
        // The very same model object remains even when a driver is made: the new entry goes into
        // the settings, which is also why there is no undo title.
        EXPECT_EQ(finalModel(), c.model);
        EXPECT_EQ(emptyMasterCount(), c.made ? 1u : 0u);
        EXPECT_EQ(usageEvents.names, c.made ? QStringList{QStringLiteral("add_master_hook")} : QStringList{});
        if (c.made) {
            EXPECT_EQ(usageData(0, "attribute"), QStringLiteral("left"));
            const auto entries = KesMasterHookSettingsEntry::navigatorsOfEntries(bridge->current->settings()->emptyMasterHooks());
            EXPECT_EQ(entries.front()->layerName() + "." + entries.front()->attributeName(), QStringLiteral("Card.left"));
        }
    }
}

// Boss.left is 30 and Card's opacity 0.5 when they are connected, so the slave gets one keyframe
// at 30 holding 0.5. Keyframes here lie along the master's value.
TEST_F(KesDriverCommandsTest, ConnectingRecordsOneKeyframeAtTheMastersValue)
{
    const KesModelPtr m = driverDocument();
    startOn(m);
    process(driverCommand(KesCommand_AddSlaveHook, driverHookData(m, "Card", "opacity")));
    const auto provider = keyframedOf(finalModel(), "Card", "opacity");
    ASSERT_TRUE(provider);
    EXPECT_TRUE(provider->isHooked());
    EXPECT_EQ(kes_timeline::timesOf(finalModel(), "Card", "opacity"), (kes_timeline::Doubles{30}));
    // Evaluated in the current context, where the master still stands at 30, the keyframe gives
    // the old opacity back.
    EXPECT_DOUBLE_EQ(provider->doubleValueInContext(std::dynamic_pointer_cast<const KesContext>(bridge->current).get()), 0.5) << "the slave looks unchanged";
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Add New Attribute To Driver")});
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("add_slave_hook")});
    EXPECT_EQ(usageData(0, "attribute"), QStringLiteral("opacity"));
    EXPECT_EQ(usageData(0, "master_attribute"), QStringLiteral("left"));

    // The toggle at the same master value removes that keyframe; the value stays driven-free of change.
    const KesModelPtr connected = finalModel();
    continueOn(connected, bridge->current->settings());
    // The handles are built anew from the connected model, as the toggle doesn't exist before the
    // connection.
    const std::vector<KesInterfacePtr> gizmos = driverGizmos();
    const auto toggle = firstDriverGizmo<KesGizmo_HookKeyframeToggle>(gizmos);
    ASSERT_TRUE(toggle);
    process(pressAt(toggle, middle(toggle->viewRectangleWithTransformer(driver.get())), gizmos));
    // Compares pointers, so this shows that a new model was made; the undo title below tells which
    // step made it.
    EXPECT_NE(finalModel(), connected);
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Toggle Keyframe")});
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("toggle_hook_keyframe")});
}

TEST_F(KesDriverCommandsTest, TheAddRowsMenus)
{
    // Boss.left driving Card's opacity already: Card's menu leaves opacity out.
    const KesModelPtr base = driverDocument();
    startOn(base);
    // The connection is made by the real command and not by a fixture, so the menu is tested on
    // the state that command leaves.
    process(driverCommand(KesCommand_AddSlaveHook, driverHookData(base, "Card", "opacity")));
    const KesModelPtr m = finalModel();
    continueOn(m, bridge->current->settings());
    const std::vector<KesInterfacePtr> gizmos = driverGizmos();
    const auto add = firstDriverGizmo<KesGizmo_HookSlaveAdd>(gizmos);
    ASSERT_TRUE(add);
    // The row is wider than its title, as checked further down, so a point 5 to the right of the
    // title is meant to fall in the rest of the row. Which of the two parts is pressed decides the
    // menu.
    const cg::Rect row = add->viewRectangleWithTransformer(driver.get());
    const cg::Rect title = add->titleViewRectangleWithTransformer(driver.get());

    // Outside the title: the attribute menu.
    process(pressAt(add, {title.origin.x + title.size.width + 5, title.origin.y + title.size.height / 2}, gizmos));
    const auto attributes = kes_cast<KesInterface_FloatingMenu>(finalInterfaces()->back());
    ASSERT_TRUE(attributes);
    const QStringList names = menuTitlesOf(*attributes);
    EXPECT_EQ(names.value(0), QStringLiteral("Connect 'Card' attribute:"));
    EXPECT_EQ(names.value(1), QStringLiteral("-"));
    // The leading space is the indentation menuTitlesOf writes. Without it this check would pass
    // whether or not the attribute was listed.
    EXPECT_FALSE(names.contains(QStringLiteral(" Opacity"))) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral(" Rotation Z"))) << names.join(", ").toStdString();
    for (const KesMenuItemPtr &item : attributes->items()) {
        // The heading and the separator have no event, so just the items that can be chosen are
        // checked.
        if (item->event()) {
            EXPECT_EQ(item->event()->command, KesCommand_AddSlaveHook);
        }
    }
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("add_slave_hook_menu")});
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_GT(row.size.width, title.size.width);

    // On the title: the scene's layers, topmost first, indented by depth, the selected one checked.
    continueOn(m, bridge->current->settings());
    // The handles from before can be used again, because continueOn went back to the same model m
    // that they were built from.
    process(pressAt(add, middle(title), gizmos));
    const auto layers = kes_cast<KesInterface_FloatingMenu>(finalInterfaces()->back());
    ASSERT_TRUE(layers);
    // Later sublayers lie on top, so Box comes before Boss and Note before Card. The sublayers
    // follow their group at once, one level in.
    EXPECT_EQ(menuTitlesOf(*layers), (QStringList{QStringLiteral("Box"), QStringLiteral(" Note"), QStringLiteral(" Card"), QStringLiteral("Boss")}));
    std::vector<bool> checks;
    for (const KesMenuItemPtr &item : layers->items()) {
        checks.push_back(item->isChecked());
        ASSERT_TRUE(item->event());
        EXPECT_EQ(item->event()->command, KesCommand_SelectLayers);
    }
    // The third entry is Card, the layer driverDocument selects by default.
    EXPECT_EQ(checks, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("add_hook_driver_menu")});

    // A stale add row is refused.
    startOn(driverDocument());
    // The add row belongs to m, where Boss.left has a driver. The document just started has none,
    // so processing the press has to stop at the validity assertion.
    EXPECT_KES_ASSERTION(process(pressAt(add, {title.origin.x + title.size.width + 5, title.origin.y + title.size.height / 2}, gizmos)),
                         "isValidForModel");
}

// The two deletions of the connected driver both start from the saved connected state, so neither
// depends on the other. The last step goes on from what the second deletion left.
TEST_F(KesDriverCommandsTest, EachStepOfADriversLifeTakesOnePress)
{
    // Made in the driver editor, then connected: the empty master entry stays in the settings.
    const KesModelPtr selected = selecting(driverDocument(), "S", {"Boss"});
    startOn(selected);
    // Boss is the selected layer, so this makes the empty driver of Boss.left, the same one
    // driverHookData names and driverGizmos finds.
    process(driverCommand(KesCommand_AddMasterHook, ns::String::string(QStringLiteral("left"))));
    const KesModelSettingsPtr withEmpty = bridge->current->settings();
    const KesModelPtr m = selected;
    // Making the empty driver left the model as it was, so going on means the same model with the
    // new settings.
    continueOn(m, withEmpty);
    EXPECT_EQ(emptyMasterCount(), 1u) << "before connecting";
    process(driverCommand(KesCommand_AddSlaveHook, driverHookData(m, "Card", "opacity")));
    const KesModelPtr connected = finalModel();
    const KesModelSettingsPtr connectedSettings = bridge->current->settings();
    // Connecting must not remove the empty entry. The deletions below depend on this state, where
    // the driver is known from the model and from the settings at once.
    ASSERT_EQ(emptyMasterCount(), 1u);

    // Deleting the connected driver unhooks it at the first press and drops its entry.
    continueOn(connected, connectedSettings);
    // Both records have to go with this one press. If the settings entry stayed, the driver would
    // show again as an empty one and need a second press.
    pressDelete(firstDriverGizmo<KesGizmo_HookMasterTitle>(driverGizmos()));
    EXPECT_FALSE(keyframedOf(finalModel(), "Card", "opacity"));
    // The keyframes are gone and the value they gave at the time, 0.5, is left as a plain
    // attribute.
    EXPECT_DOUBLE_EQ(numberOf(layerNamed(finalModel(), "Card"), "opacity"), 0.5);
    EXPECT_EQ(emptyMasterCount(), 0u);
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Delete Driver")});
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("delete_driver")});

    // Deleting its slave keeps the value of the press and the driver, empty.
    continueOn(connected, connectedSettings);
    pressDelete(firstDriverGizmo<KesGizmo_HookSlaveTitle>(driverGizmos()));
    EXPECT_FALSE(keyframedOf(finalModel(), "Card", "opacity"));
    EXPECT_DOUBLE_EQ(numberOf(layerNamed(finalModel(), "Card"), "opacity"), 0.5);
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Delete Driver Attribute")});
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("delete_slave_hook")});
    // Without an entry in the settings nothing would record the driver any longer, as its last
    // slave has gone from the model.
    ASSERT_GE(emptyMasterCount(), 1u) << "the driver stays listed, empty";

    // The empty driver goes at one press, with no step.
    const KesModelPtr emptied = finalModel();
    continueOn(emptied, bridge->current->settings());
    pressDelete(firstDriverGizmo<KesGizmo_HookMasterTitle>(driverGizmos()));
    EXPECT_EQ(emptyMasterCount(), 0u);
    // Just the settings change when an empty driver is deleted, so the model is the same object
    // and there is nothing to undo.
    EXPECT_EQ(finalModel(), emptied);
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
    EXPECT_TRUE(driverGizmos().empty());
}

// The release point decides, not the press: a path that ends away from the control deletes
// nothing, while one that leaves and comes back deletes as a plain click does.
TEST_F(KesDriverCommandsTest, APressDraggedOffTheControlDeletesNothing)
{
    const KesModelPtr base = driverDocument();
    startOn(base);
    process(driverCommand(KesCommand_AddSlaveHook, driverHookData(base, "Card", "opacity")));
    const KesModelPtr connected = finalModel();
    const KesModelSettingsPtr settings = bridge->current->settings();
    const auto title = firstDriverGizmo<KesGizmo_HookSlaveTitle>(driverGizmos());
    ASSERT_TRUE(title);
    const cg::Point control = middle(title->deleteViewRectangleWithTransformer(driver.get()));
    // Far enough from the control's middle, 120 to the right and 40 down, for the release to count
    // as off it.
    const cg::Point away{control.x + 120, control.y + 40};

    continueOn(connected, settings);
    pressDelete(title, {away});
    EXPECT_EQ(finalModel(), connected);
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
    // After the release no title in the final list may still carry the pressed flag.
    for (const KesInterfacePtr &i : *finalInterfaces())
        if (const auto *t = dynamic_cast<const KesGizmo_HookTitle *>(i.get())) {
            EXPECT_EQ(t->deleteHighlight() & KesGizmo_HookTitle::DeleteHighlight_Pressed, 0u);
        }
    // While pressed on the control the title shows its pressed copy.
    bool pressedShown = false;
    // The pressed look is temporary, so it has to be searched for in every list published during
    // processing; the final one no longer has it.
    for (const KesInterfaceArrayPtr &shown : publishedInterfaces())
        for (const KesInterfacePtr &i : *shown)
            if (const auto *t = dynamic_cast<const KesGizmo_HookSlaveTitle *>(i.get())) pressedShown |= (t->deleteHighlight() & KesGizmo_HookTitle::DeleteHighlight_Pressed) != 0;
    EXPECT_TRUE(pressedShown);

    continueOn(connected, settings);
    pressDelete(title, {away, control});
    EXPECT_FALSE(keyframedOf(finalModel(), "Card", "opacity"));
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Delete Driver Attribute")});
}
