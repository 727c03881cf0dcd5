/*
 * Checks the menus through which an event is added, and the data that each chosen item hands to
 * its command. A cause menu starts from a source layer: while only a cause is selected, or when
 * the target is a scene, its items carry the event data directly; with a layer or the enclosing
 * symbol as target they become submenus that hold the effect menu for that target. Menus are
 * reduced to comparable lines for wording and order, and the dictionaries of single items are
 * opened afterwards. The last test covers the targets themselves and how they are found again in
 * newer models.
 */
#include "KesEventFixtures.h"
#include "model/KesCommand.h"
#include "navigators/KesEventTarget.h"
#include "platform/core/NSScalars.h"
#include "platform/core/NSURL.h"
#include "platform/defaults/KesDefaults.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kes_navigators;

namespace {

// The traits of an item that the expected tables compare; explanation and event data are checked
// apart. The tables fill it by position, so a change in the order of the fields would need a
// change in each table.
struct Line {
    QString title;
    long indentation;
    long decoration;
    bool hasEvent;
    bool isSubmenu;
    // All five fields count. The comparison of whole vectors in EXPECT_EQ needs this operator.
    bool operator==(const Line &o) const
    {
        return title == o.title && indentation == o.indentation && decoration == o.decoration && hasEvent == o.hasEvent && isSubmenu == o.isSubmenu;
    }
};
// GoogleTest finds this function by its name and the argument's namespace and uses it for failure
// messages, which would otherwise show the raw bytes of a line.
void PrintTo(const Line &l, std::ostream *os)
{
    *os << '{' << l.title.toStdString() << ", " << l.indentation << ", " << l.decoration << ", " << l.hasEvent << ", " << l.isSubmenu << '}';
}

// A separator is "-".
std::vector<Line> lines(const std::vector<KesMenuItemPtr> &items)
{
    std::vector<Line> result;
    for (const KesMenuItemPtr &item : items) {
        if (item->isSeparator()) {
            // A separator gets fixed values whatever the item itself would answer, so the tables
            // can write it in one form.
            result.push_back({QStringLiteral("-"), 0, 0, false, false});
            continue;
        }
        result.push_back({item->title().value_or(QString()), item->indentationLevel(), item->decoration(), item->event().has_value(),
                          kes_isKind<KesMenuItemSubmenu>(item.get())});
        // Checked in passing for each item that is not a separator: the menus compared here come
        // without check marks.
        EXPECT_FALSE(item->isChecked());
    }
    return result;
}

ns::DictionaryPtr dataOf(const KesMenuItemPtr &item)
{
    // ASSERT works only in functions that return void, so a missing event is reported here and
    // answered with null. Data that is no dictionary, such as the URL of a documentation item,
    // also gives null.
    EXPECT_TRUE(item->event().has_value());
    return item->event() ? kes_cast<ns::Dictionary>(item->event()->data) : nullptr;
}

QString text(const ns::DictionaryPtr &data, const char *key)
{
    const auto s = kes_cast<ns::String>(data->objectForKey(qs(key)));
    // The marker keeps a missing or non-string value apart from a string that is present but
    // empty.
    return s ? s->text() : QStringLiteral("<none>");
}

// The members are initialised in the order in which they stand, and the navigators are made from
// doc, so doc has to come first. GoogleTest builds a new fixture for each test, so no test sees
// another's model.
struct Menus : ::testing::Test {
    KesModelPtr doc = messagesModel();
    KesModelNavigatorPtr root = KesModelNavigator::navigatorWithModel(doc);
    KesLayerNavigatorPtr card = navigatorTo(doc, "Home", "Card");
    KesLayerNavigatorPtr button = navigatorTo(doc, "Home", "Button");
    // The defaults outlive a single test. Removing the key first makes the expected addresses
    // start from the built-in site, even if an earlier test stopped halfway.
    void SetUp() override { KesInstalled<KesDefaults>::current()->removeObjectForKey(QStringLiteral("KesDocumentationSite")); }
};

const std::vector<Line> kPointerItems = {{"Click", 1, 0, true, false},       {"Mouse Down", 1, 0, true, false},   {"Mouse Up", 1, 0, true, false},
                                         {"Mouse Enter", 1, 0, true, false}, {"Mouse Exit", 1, 0, true, false},   {"Right Click", 1, 0, true, false},
                                         {"Double Click", 1, 0, true, false}};

} // namespace

TEST_F(Menus, TheCauseMenuWhileOnlySelectingACause)
{
    const std::vector<KesMenuItemPtr> items = KesEventNavigator::menuItemsForAddEventsForLayer(card, nullptr, true, nullptr, nullptr);
    // The heading and a separator take places 0 and 1, so the pointer items start at index 2 in
    // the cause menus below.
    std::vector<Line> expected = {{"Add New Event Caused By:", 0, 4, false, false}, {"-", 0, 0, false, false}};
    expected.insert(expected.end(), kPointerItems.begin(), kPointerItems.end());
    expected.push_back({"-", 0, 0, false, false});
    expected.push_back({"Magic Drag", 1, 1, true, false});
    EXPECT_EQ(lines(items), expected);
    // The heading's explanation is present but empty; the home scene item further down has none at
    // all.
    EXPECT_EQ(items[0]->explanation(), QString());
    EXPECT_EQ(items[2]->explanation(), qs("Event is triggered when you tap or click the layer."));

    const KesMenuItemPtr &clickItem = items[2];
    EXPECT_EQ(clickItem->event()->command, KesCommand_AddEvent);
    const ns::DictionaryPtr data = dataOf(clickItem);
    EXPECT_EQ(text(data, "fromScene"), qs("Home"));
    // Scene and layer go into the data by name, while the cause goes in as an object.
    EXPECT_EQ(text(data, "layerName"), qs("Card"));
    EXPECT_TRUE(kes_isKind<KesCausePointerClick>(data->objectForKey(qs("cause")).get()));
    // A missing target is stored as a null object under its key and not left out, so a reader has
    // to tell the two apart.
    EXPECT_TRUE(kes_isKind<ns::Null>(data->objectForKey(qs("target")).get()));
    const auto x = kes_cast<ns::Number>(data->objectForKey(qs("pointerPosition.x")));
    const auto y = kes_cast<ns::Number>(data->objectForKey(qs("pointerPosition.y")));
    ASSERT_TRUE(x && y);
    // No position was given, so both coordinates are NaN. NaN is unequal even to itself, so an
    // EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(x->doubleValue()) && std::isnan(y->doubleValue()));

    // The overload with a point puts its coordinates into the items: y is 34 in item 3, Mouse
    // Down, where the call above left NaN.
    const std::vector<KesMenuItemPtr> placed = KesEventNavigator::menuItemsForAddEventsForLayer(card, nullptr, true, KesPoint2D{12, 34}, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(kes_cast<ns::Number>(dataOf(placed[3])->objectForKey(qs("pointerPosition.y")))->doubleValue(), 34);
}

TEST_F(Menus, ALayerTargetMakesSubmenusOfTheCommandMenu)
{
    const std::vector<KesMenuItemPtr> items = KesEventNavigator::menuItemsForAddEventsForLayer(card, button, false, nullptr, nullptr);
    // Heading, separator and 7 pointer causes: 2 + 7 = 9.
    ASSERT_EQ(items.size(), 9u) << "no magic drag for a layer target";
    for (std::size_t i = 2; i < items.size(); ++i) {
        const auto submenu = std::dynamic_pointer_cast<const KesMenuItemSubmenu>(items[i]);
        ASSERT_TRUE(submenu) << i;
        // A submenu has no event of its own; only a choice among its subitems adds something.
        EXPECT_FALSE(submenu->event().has_value());
        EXPECT_EQ(submenu->indentationLevel(), 1);
    }
    const auto click = std::static_pointer_cast<const KesMenuItemSubmenu>(items[2]);
    const std::vector<Line> commandMenu = {{"Send Command To Button:", 0, 0, false, false}, {"play", 0, 3, true, false}, {"stop", 0, 3, true, false}};
    EXPECT_EQ(lines(click->subitems()), commandMenu);
    // Subitem 0 is the heading, so index 2 is the second command, stop.
    const ns::DictionaryPtr data = dataOf(click->subitems()[2]);
    EXPECT_EQ(text(data, "fromScene"), qs("Home"));
    EXPECT_EQ(text(data, "command"), qs("stop"));
    // The data holds the very navigator that was passed as the target, not a name.
    EXPECT_EQ(data->objectForKey(qs("target")), button);
    EXPECT_TRUE(kes_isKind<KesCausePointerClick>(data->objectForKey(qs("cause")).get()));
    // Items of the cause menu carry a layer name, but here the cause object already names its
    // layer, so the key is absent.
    EXPECT_EQ(data->objectForKey(qs("layerName")), nullptr);

    // A scene target gives plain items, and the effect menu refuses it.
    const KesSceneNavigatorPtr details = root->navigatorToSceneWithName(qs("Details"));
    const std::vector<KesMenuItemPtr> toScene = KesEventNavigator::menuItemsForAddEventsForLayer(card, details, false, nullptr, nullptr);
    // Back to 2 + 7 + 2 = 11: with a scene as target the magic drag and its separator are offered
    // again.
    EXPECT_EQ(toScene.size(), 11u);
    EXPECT_EQ(dataOf(toScene[2])->objectForKey(qs("target")), details);
    // The qualified name is needed because the local variable click above hides the fixture
    // function of the same name.
    EXPECT_KES_ASSERTION(KesEventNavigator::menuItemsForChoosingEffectWhenAddingEventFromLayerNavigator(card, kes_navigators::click("Card"), details), "Target should not be a scene here");
    // A missing target is accepted only while just a cause is being selected; otherwise the menu
    // needs a layer or the enclosing symbol to build its submenus from.
    EXPECT_KES_ASSERTION(KesEventNavigator::menuItemsForAddEventsForLayer(card, nullptr, false, nullptr, nullptr),
                         "target.layerNavigator != nil || target.isEnclosingSymbol");
}

TEST_F(Menus, ACommandMenuWithoutCommandsOpensTheDocumentation)
{
    const KesModelPtr quiet = KesModel::modelWithScenes({scene("Home", {symbolLayer("Button", "Button Scene")}), scene("Button Scene")}, {});
    const KesLayerNavigatorPtr target = navigatorTo(quiet, "Home", "Button");
    const std::vector<KesMenuItemPtr> items =
        KesEventNavigator::menuItemsForChoosingEffectWhenAddingEventFromLayerNavigator(target, click("Button"), target);
    // The heading stays even when no command can be listed, and the placeholder below it can be
    // chosen: it has an event and the same decoration, 3, as a real command.
    const std::vector<Line> expected = {{"Send Command To Button:", 0, 0, false, false}, {"No Commands Available. Learn More...", 0, 3, true, false}};
    EXPECT_EQ(lines(items), expected);
    EXPECT_EQ(items[1]->explanation(), qs("Scenes displayed inside this symbol do not listen to any Commands. To learn how to add these Commands, please "
                                          "click and read our documentation."));
    // The placeholder carries a different command, and its data is a URL and not a dictionary, so
    // it adds no event.
    EXPECT_EQ(items[1]->event()->command, KesCommand_OpenURL);
    EXPECT_EQ(kes_cast<ns::URL>(items[1]->event()->data)->url().toString(), qs("https://tirra.app/documentation/symbol-commands"));

    // The cause list of that symbol layer ends with the notifications placeholder.
    const std::vector<KesMenuItemPtr> causes = KesEventNavigator::menuItemsForAddEventsForLayer(target, nullptr, true, nullptr, nullptr);
    const std::vector<Line> all = lines(causes);
    const std::vector<Line> tail(all.end() - 3, all.end());
    // The tag that starts this entry in the cause list is gone from the title. The heading is
    // indented like the causes but has no event, so it cannot be chosen.
    const std::vector<Line> expectedTail = {{"-", 0, 0, false, false}, {"Notification Received:", 1, 0, false, false},
                                            {"No Notifications Available. Learn More...", 1, 2, true, false}};
    EXPECT_EQ(tail, expectedTail);
    EXPECT_EQ(kes_cast<ns::URL>(causes.back()->event()->data)->url().toString(), qs("https://tirra.app/documentation/symbol-notifications"));
    EXPECT_EQ(causes.back()->explanation(),
              qs("Scenes displayed inside this symbol do not send any Notifications to this enclosing symbol. To learn how to add these Notifications, "
                 "please click and read our documentation."));
}

TEST_F(Menus, TheDocumentationSiteIsASettingOfWebAddressesOnly)
{
    const QString key = QStringLiteral("KesDocumentationSite");
    // The site ends with a slash and the path begins with one; the joined address has just one
    // between them.
    KesInstalled<KesDefaults>::current()->setObject(ns::str("https://docs.example.org/"), key);
    EXPECT_EQ(KesEventNavigator::documentationURLForPath(qs("/documentation/symbol-commands")), qs("https://docs.example.org/documentation/symbol-commands"));
    // Each of these values leaves the built-in site in use: a setting that is no web address is
    // passed over, and the link still works.
    for (const char *refused : {"file:///etc/passwd", "javascript:alert(1)", "not a url", ""}) {
        KesInstalled<KesDefaults>::current()->setObject(ns::str(refused), key);
        EXPECT_EQ(KesEventNavigator::documentationURLForPath(qs("/x")), qs("https://tirra.app/x")) << refused;
    }
    // The fixture clears the key only for its own tests, so it is removed here as well to keep the
    // last value from reaching others.
    KesInstalled<KesDefaults>::current()->removeObjectForKey(key);
}

TEST_F(Menus, TheBackgroundOfASymbolSceneOffersItsCommandsAndANewOne)
{
    const KesLayerNavigatorPtr background = KesModelNavigator::navigatorWithModel(doc)->navigatorToSceneWithName(qs("Button Scene"))->navigatorToRootLayer();
    const std::vector<KesMenuItemPtr> items = KesEventNavigator::menuItemsForAddEventsForLayer(background, nullptr, true, nullptr, nullptr);
    const std::vector<Line> all = lines(items);
    // Only the last five lines are compared; the entries for the scene itself come before them.
    const std::vector<Line> tail(all.end() - 5, all.end());
    const std::vector<Line> expected = {{"-", 0, 0, false, false},
                                        {"Command Received From Enclosing Symbol:", 1, 0, false, false},
                                        {"play", 1, 3, true, false},
                                        {"stop", 1, 3, true, false},
                                        {"New Command…", 1, 5, true, false}};
    EXPECT_EQ(tail, expected);
    const auto newCommand = kes_cast<KesCauseCommand>(dataOf(items.back())->objectForKey(qs("cause")));
    ASSERT_TRUE(newCommand);
    // Neither play nor stop is a numbered name, so the first proposal is number 1.
    EXPECT_EQ(newCommand->command(), qs("Command 1"));
    EXPECT_EQ(text(dataOf(items.back()), "layerName"), qs("Scene Background"));

    // Without commands the new one keeps the command marker.
    const KesModelPtr quiet = KesModel::modelWithScenes({scene("Lone")}, {});
    const std::vector<KesMenuItemPtr> lone = KesEventNavigator::menuItemsForAddEventsForLayer(
        KesModelNavigator::navigatorWithModel(quiet)->navigatorToSceneWithIndex(0)->navigatorToRootLayer(), nullptr, true, nullptr, nullptr);
    EXPECT_EQ(lines(lone).back(), (Line{"New Command…", 1, 3, true, false}));
    // Heading and separator make 2, the scene's own list 10 with its separators, the command
    // section adds 2 more, and the new command 1: 15 items.
    EXPECT_EQ(lone.size(), 2u + 10u + 2u + 1u);
}

TEST_F(Menus, TheNotificationMenuProposesAFreeName)
{
    const KesLayerNavigatorPtr inside = navigatorTo(doc, "Button Scene", "Scene Background");
    const KesCausePtr cause = click("Scene Background");
    const std::vector<KesMenuItemPtr> items = KesEventNavigator::menuItemsForChoosingEffectWhenAddingEventFromLayerNavigator(inside, cause, KesEventTarget_EnclosingSymbol::target());
    // The notifications stand in the same order here as in the cause list of the symbol layer that
    // receives them. The decoration of the last item is 5 because other notifications come before
    // it.
    const std::vector<Line> expected = {{"Send Notification To Enclosing Symbol:", 0, 0, false, false},
                                        {"Notification 1", 0, 2, true, false},
                                        {"Done", 0, 2, true, false},
                                        {"New Notification…", 0, 5, true, false}};
    EXPECT_EQ(lines(items), expected);
    const ns::DictionaryPtr fresh = dataOf(items[3]);
    // Notification 1 is already sent from this scene, so the proposal moves on to the next free
    // number; Done takes up none.
    EXPECT_EQ(text(fresh, "notification"), qs("Notification 2"));
    EXPECT_EQ(text(fresh, "fromScene"), qs("Button Scene"));
    // The cause chosen in the first menu is passed through as the same object.
    EXPECT_EQ(fresh->objectForKey(qs("cause")), cause);
    // The dictionary holds the target as a plain object, and this call gives back its target
    // interface, or null if it has none.
    const KesEventTarget *target = KesEventTarget::of(fresh->objectForKey(qs("target")).get());
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->isEnclosingSymbol());
    EXPECT_EQ(dataOf(items[1])->objectForKey(qs("target")), fresh->objectForKey(qs("target"))) << "one target serves all items";

    // Nothing sent yet: "Notification 1" with the notification marker.
    const std::vector<KesMenuItemPtr> first =
        KesEventNavigator::menuItemsForChoosingEffectForEnclosingSymbolTargetWhenAddingEventFromLayerNavigator(navigatorTo(doc, "Details", "Scene Background"), cause);
    // The heading is the same, but a new notification that stands alone has decoration 2, that of
    // an ordinary notification, instead of 5.
    EXPECT_EQ(lines(first), (std::vector<Line>{expected[0], {"New Notification…", 0, 2, true, false}}));
    EXPECT_EQ(text(dataOf(first[1]), "notification"), qs("Notification 1"));

    // The enclosing symbol as the cause menu's target makes submenus of this menu.
    const std::vector<KesMenuItemPtr> causes = KesEventNavigator::menuItemsForAddEventsForLayer(inside, KesEventTarget_EnclosingSymbol::target(), false,
                                                                                              nullptr, nullptr);
    const auto submenu = std::dynamic_pointer_cast<const KesMenuItemSubmenu>(causes[2]);
    ASSERT_TRUE(submenu);
    // The submenu equals the effect menu that was asked for directly, including the proposed new
    // name at its end.
    EXPECT_EQ(lines(submenu->subitems()), expected);
}

TEST_F(Menus, TheHomeSceneItem)
{
    const KesMenuItemPtr item = KesEventNavigator::menuItemForChangingHomeSceneTo(doc->scenes()[0]);
    EXPECT_EQ(lines({item}), (std::vector<Line>{{"Home", 1, 0, true, false}}));
    // Neither present nor empty: this item has no explanation, unlike the heading of the cause
    // menu.
    EXPECT_EQ(item->explanation(), std::nullopt);
    EXPECT_EQ(item->event()->command, KesCommand_ChangeHomeScene);
    // Here the data is the scene object itself, where the items that add events carry a
    // dictionary.
    EXPECT_EQ(item->event()->data, doc->scenes()[0]);
}

TEST_F(Menus, TargetsAnswerOneSideAndFollowNewerModels)
{
    const KesSceneNavigatorPtr details = root->navigatorToSceneWithName(qs("Details"));
    const KesObjectPtr enclosing = KesEventTarget_EnclosingSymbol::target();
    // The three flags exclude each other: each case sets exactly one, and a target answers null
    // for the sides it does not have.
    struct Case {
        KesObjectPtr target;
        bool scene, layer, enclosingSymbol;
    };
    for (const Case &c : {Case{details, true, false, false}, Case{button, false, true, false}, Case{enclosing, false, false, true}}) {
        const KesEventTarget *t = KesEventTarget::of(c.target.get());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->sceneNavigator() != nullptr, c.scene);
        EXPECT_EQ(t->layerNavigator() != nullptr, c.layer);
        EXPECT_EQ(t->isEnclosingSymbol(), c.enclosingSymbol);
    }
    // A scene or layer navigator is its own target, so asking for that side gives back the same
    // object.
    EXPECT_EQ(KesEventTarget::of(details.get())->sceneNavigator(), details);
    EXPECT_EQ(KesEventTarget::of(button.get())->layerNavigator(), button);

    const KesModelPtr renamed = modelOf(details->renameTo(qs("More"), KesTestSceneContext()));
    // The target was made for the old model, and the scene is found in the new one although its
    // name has changed.
    const auto detailsAgain = kes_cast<KesSceneNavigator>(KesEventTarget::of(details.get())->equivalentTargetWithNewModel(renamed));
    ASSERT_TRUE(detailsAgain);
    EXPECT_EQ(detailsAgain->scene()->name(), qs("More"));
    // The enclosing symbol refers to nothing inside the model, so one object can serve older and
    // newer models alike.
    EXPECT_EQ(KesEventTarget::of(enclosing.get())->equivalentTargetWithNewModel(renamed), enclosing);

    const KesLayerPtr homeRoot = doc->scenes()[0]->rootLayer();
    // The new root layer keeps just its first sublayer, Card, so Button no longer exists in this
    // model.
    const KesModelPtr withoutButton = modelOf(root->navigatorToSceneWithIndex(0)->replaceRootLayer(homeRoot->replacingSublayers({homeRoot->sublayers()[0]})));
    // A target whose layer is gone answers null, which callers must expect after an edit; the
    // sibling that stayed is still found.
    EXPECT_EQ(KesEventTarget::of(button.get())->equivalentTargetWithNewModel(withoutButton), nullptr);
    EXPECT_NE(KesEventTarget::of(card.get())->equivalentTargetWithNewModel(withoutButton), nullptr);
}
