// The toolbar's items and groups: validation through the window
// controller, enabling their buttons, the checked flag from the button's
// status, the overflow menu forms, and finding items by identifier.
#include "window/KesToolbar.h"
#include "window/KesToolbarButton.h"

#include "foundation/WDMNotificationCenter.h"

#include "KesWindowTestSupport.h"

namespace {

// Items are made as children of `owner` and go with it at the end of the test, unless a test
// deletes or detaches them first.
class KesToolbarItemTest : public KesToolbarTest {
protected:
    // An item whose view holds one builder's button with the name and action.
    KesToolbarItem *itemWithButton(const QString &identifier, const QString &name, const QString &action, bool buttonTarget = true)
    {
        auto *item = new KesToolbarItem(identifier, &owner);
        auto *holder = new QWidget;
        KesToolbarButton *button = KesToolbarButton::fromBuilder(holder);
        button->setToolName(name);
        button->setAction(action);
        // The target goes to the button and not to the item, so an item gets one of its own only
        // when a test sets it. The item is not woken here either; a test that wants it validated
        // calls awakeFromNib() itself.
        if (buttonTarget) button->setTarget(controller);
        button->awakeFromNib();
        // This link carries the button's status to the item's check mark and menu form.
        button->setToolbarItem(item);
        item->setView(holder);
        item->setLabel(name);
        return item;
    }
    // Looks for a button below the item's view. It gives null when the view itself is the button,
    // so it suits items from itemWithButton() and not those with a bare button.
    static KesToolbarButton *buttonOf(KesToolbarItem *item) { return item->toolbarButtonSubview(); }
    void postValidation()
    {
        // Sent in the name of the controller's notification object, as the tool changes are, with
        // an empty dictionary since the validation needs no values.
        WDMNotificationCenter::postNotificationName(KesToolbarNeedsValidationNotification, controller->notificationObject(), ns::Dictionary::dictionary());
    }
    QObject owner;
};

} // namespace

TEST_F(KesToolbarItemTest, BuilderItemsAskTheirTargetToValidateThem)
{
    // Has no target or action of its own, so it must be validated with its button's action,
    // "showAlign:".
    KesToolbarItem *viaButton = itemWithButton(QStringLiteral("align"), QStringLiteral("Align"), QStringLiteral("showAlign:"));
    KesToolbarItem *own = itemWithButton(QStringLiteral("zoom"), QStringLiteral("ZoomIn"), QStringLiteral("zoomIn:"));
    own->setTarget(controller);
    // Differs from the button's "zoomIn:" on purpose: the validation must name the item's own
    // action once the item has its own target.
    own->setAction(QStringLiteral("zoomInOwn:"));
    KesToolbarItem *coded = itemWithButton(QStringLiteral("layers"), QStringLiteral("Layers"), QStringLiteral("toggleLayers:"));
    // Woken like the others, but neither the item nor its button has a target, so there is nobody
    // to ask.
    KesToolbarItem *loose = itemWithButton(QStringLiteral("loose"), QStringLiteral("Oval"), QStringLiteral("oval:"), false);
    viaButton->awakeFromNib();
    own->awakeFromNib();
    loose->awakeFromNib();
    EXPECT_FALSE(viaButton->autovalidates());
    EXPECT_TRUE(coded->autovalidates()); // made in code: never initialised

    postValidation();
    // Four items exist but two are validated: `coded` was never woken and `loose` has no target.
    // The size is asserted because the next lines index the vector.
    ASSERT_EQ(controller->validations.size(), 2u);
    // The validations arrive in the order in which the items were woken.
    EXPECT_EQ(controller->validations[0], std::make_pair(viaButton, QStringLiteral("showAlign:")));
    EXPECT_EQ(controller->validations[1], std::make_pair(own, QStringLiteral("zoomInOwn:")));
    // Woken, an item's buttons are enabled.
    EXPECT_TRUE(buttonOf(viaButton)->isEnabled());

    // Deleting the item also takes it off `owner`, so it is not deleted a second time. Of the two
    // validated before, only `own` is left to answer the next post.
    delete viaButton;
    controller->validations.clear();
    postValidation();
    EXPECT_EQ(controller->validations.size(), 1u); // a deleted item no longer observes
}

TEST_F(KesToolbarItemTest, EnablingReachesTheButtonsAndTheMenuFormOnlyOnAChange)
{
    auto *item = new KesToolbarItem(QStringLiteral("arrange"), &owner);
    auto *holder = new QWidget;
    KesToolbarButton *front = KesToolbarButton::fromBuilder(holder);
    KesToolbarButton *back = KesToolbarButton::fromBuilder(holder);
    auto *other = new QWidget(holder);
    item->setView(holder);
    item->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(front->isEnabled());
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(other->isEnabled()); // only toolbar buttons follow the item

    // Disabling again touches neither the buttons nor the menu form.
    front->setEnabled(true);
    const int forms = item->menuFormUpdateCount();
    item->setEnabled(false);
    EXPECT_TRUE(front->isEnabled());
    EXPECT_EQ(item->menuFormUpdateCount(), forms);
    // A real change again: `back` is enabled along with the item, and the form is updated once for
    // the item, not once for each of its two buttons.
    item->setEnabled(true);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_EQ(item->menuFormUpdateCount(), forms + 1);

    // An item whose view is itself a button enables that button.
    auto *single = new KesToolbarItem(QStringLiteral("single"), &owner);
    // Made without a parent, since it becomes the item's whole view and has no holder around it.
    KesToolbarButton *lone = KesToolbarButton::fromBuilder();
    single->setView(lone);
    single->setEnabled(false);
    EXPECT_FALSE(lone->isEnabled());
    // The search covers what lies below the view, so a view that is the button itself is not
    // found, although enabling does reach it.
    EXPECT_EQ(single->toolbarButtonSubview(), nullptr);
}

TEST_F(KesToolbarItemTest, MenuFormsStandForTheItems)
{
    // An item with a target: one entry with its label, action, tag, target,
    // check mark and the controller's submenu for the action.
    KesToolbarItem *layers = itemWithButton(QStringLiteral("layers"), QStringLiteral("Layers"), QStringLiteral("toggleLayers:"));
    layers->setTarget(controller);
    layers->setAction(QStringLiteral("toggleLayers:"));
    layers->setTag(7);
    // No update of the form is asked for here. The state change has to reach the item and its form
    // through the button's status.
    buttonOf(layers)->setState(1);
    // A reference into the item's present form. It is not used again after the state changes
    // below, where the form is fetched anew.
    const KesToolbarMenuEntry &on = *layers->menuFormRepresentation();
    EXPECT_EQ(on.title, QStringLiteral("Layers"));
    EXPECT_EQ(on.action, QStringLiteral("toggleLayers:"));
    EXPECT_TRUE(on.keyEquivalent.isEmpty());
    EXPECT_EQ(on.tag, 7);
    // The entry holds its target weakly, so it has to be locked to compare it.
    EXPECT_EQ(on.target.lock(), controller);
    EXPECT_TRUE(on.checked);
    ASSERT_TRUE(on.submenu);
    EXPECT_EQ(on.submenu->title, QStringLiteral("menu of toggleLayers:"));
    // The represented object is the item's view, here the holder around the button and not the
    // button.
    EXPECT_EQ(on.representedObject, layers->view());
    buttonOf(layers)->setState(0);
    EXPECT_FALSE(layers->menuFormRepresentation()->checked);

    // The shapes item has no entry at all.
    KesToolbarItem *shapes = itemWithButton(QStringLiteral("shapes"), QStringLiteral("Shapes"), QStringLiteral("showShapes:"));
    shapes->setTarget(controller);
    shapes->setAction(QStringLiteral("showShapes:"));
    // Updated explicitly, so the missing form is a result and not just a form not built yet. The
    // action "showShapes:" seems to be what counts: the overflow test expects the same with
    // another identifier and tool name.
    shapes->updateMenuFormRepresentation();
    EXPECT_FALSE(shapes->menuFormRepresentation());

    // An item of several buttons without a target: a submenu with one entry per button.
    auto *flips = new KesToolbarItem(QStringLiteral("flips"), &owner);
    flips->setLabel(QStringLiteral("Flip"));
    auto *holder = new QWidget;
    for (const char *action : {"flipHorizontal:", "flipVertical:"}) {
        KesToolbarButton *button = KesToolbarButton::fromBuilder(holder);
        // Cuts off the final colon: "flipVertical:" gives the title "flipVertical".
        button->setTitle(QString::fromLatin1(action).chopped(1));
        button->setAction(QString::fromLatin1(action));
        button->setTarget(controller);
    }
    flips->setView(holder);
    // Nothing has changed a status or an enabled flag since the view was set, so the form is
    // brought up to date by hand.
    flips->updateMenuFormRepresentation();
    const KesToolbarMenuEntry &group = *flips->menuFormRepresentation();
    EXPECT_EQ(group.title, QStringLiteral("Flip"));
    // The outer entry only opens the submenu. The actions sit on the inner entries, in the order
    // in which the buttons were added.
    EXPECT_TRUE(group.action.isEmpty());
    ASSERT_TRUE(group.submenu);
    EXPECT_EQ(group.submenu->title, QStringLiteral("Flip"));
    ASSERT_EQ(group.submenu->entries.size(), 2u);
    EXPECT_EQ(group.submenu->entries[1].title, QStringLiteral("flipVertical"));
    EXPECT_EQ(group.submenu->entries[1].action, QStringLiteral("flipVertical:"));
    ASSERT_TRUE(group.submenu->entries[1].submenu);
    EXPECT_EQ(group.submenu->entries[1].submenu->title, QStringLiteral("menu of flipVertical:"));
}

TEST_F(KesToolbarItemTest, GroupsAttachTheirButtonsToTheirSubitems)
{
    KesToolbarItemGroup group(QStringLiteral("panels"));
    auto *layersItem = new KesToolbarItem(QStringLiteral("layers"));
    auto *historyItem = new KesToolbarItem(QStringLiteral("history"));
    // The subitems are set before the view, so they are there to be matched when the view brings
    // its buttons.
    group.setSubitems({layersItem, historyItem});
    auto *holder = new QWidget;
    KesToolbarButton *layers = KesToolbarButton::fromBuilder(holder);
    layers->setToolName(QStringLiteral("Layers"));
    KesToolbarButton *history = KesToolbarButton::fromBuilder(holder);
    history->setToolName(QStringLiteral("History"));
    group.setView(holder);
    EXPECT_EQ(layers->toolbarItem(), layersItem);
    EXPECT_EQ(history->toolbarItem(), historyItem);
    // The switch reports to its own subitem, so the other one must stay unchecked.
    history->setState(1);
    EXPECT_TRUE(historyItem->isChecked());
    EXPECT_FALSE(layersItem->isChecked());

    // A group whose view is one button forwards enabling to it.
    KesToolbarItemGroup single(QStringLiteral("one"));
    KesToolbarButton *button = KesToolbarButton::fromBuilder();
    // Disabled first, so that the enabled state seen after setView() can only come from the group
    // passing on its own.
    button->setEnabled(false);
    single.setView(button);
    EXPECT_TRUE(button->isEnabled());
    single.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(single.isEnabled());
}

TEST_F(KesToolbarItemTest, ToolbarFindsItemsByIdentifier)
{
    QWidget window;
    auto *toolbar = new KesToolbar(&window);
    auto *rectangle = new KesToolbarItem(QStringLiteral("rectangle"));
    rectangle->setView(KesToolbarButton::fromBuilder());
    // A null identifier, which the lookups below tell apart from an empty one.
    auto *unnamed = new KesToolbarItem(QString());
    unnamed->setView(KesToolbarButton::fromBuilder());
    auto *panels = new KesToolbarItemGroup(QStringLiteral("panels"));
    panels->setView(new QWidget);
    // The type is spelled out because the list mixes items and groups, which share QWidgetAction
    // as a base.
    for (QWidgetAction *item : std::initializer_list<QWidgetAction *>{rectangle, unnamed, panels}) toolbar->addItem(item);
    window.resize(400, 60);
    toolbar->resize(400, 40);
    // The visible lookup needs a shown toolbar, and 400 points of width leave room for the items.
    window.show();

    EXPECT_EQ(KesToolbarItemWithIdentifier(*toolbar, QStringLiteral("rectangle")), rectangle);
    EXPECT_EQ(KesToolbarItemWithIdentifier(*toolbar, QStringLiteral("panels")), panels);
    EXPECT_EQ(KesToolbarItemWithIdentifier(*toolbar, QStringLiteral("missing")), nullptr);
    EXPECT_EQ(KesToolbarItemWithIdentifier(*toolbar, QString()), unnamed);
    EXPECT_EQ(KesToolbarItemWithIdentifier(*toolbar, QStringLiteral("")), nullptr); // empty is not null
    EXPECT_EQ(KesToolbarVisibleItemWithIdentifier(*toolbar, QStringLiteral("rectangle")), rectangle);
    EXPECT_EQ(KesToolbarVisibleItemWithIdentifier(*toolbar, QStringLiteral("missing")), nullptr);
}

TEST_F(KesToolbarItemTest, TheOverflowMenuHoldsTheHiddenItemsForms)
{
    QWidget window;
    auto *toolbar = new KesToolbar(&window);
    const char *actions[] = {"rectangle:", "oval:", "showShapes:", "star:", "text:", "scroll:"};
    std::vector<KesToolbarItem *> items;
    for (const char *action : actions) {
        // The items share the tool name "Rectangle", so the differences in the overflow menu can
        // come only from identifier, label and action.
        KesToolbarItem *item = itemWithButton(QString::fromLatin1(action).chopped(1), QStringLiteral("Rectangle"), QString::fromLatin1(action));
        // Takes the item away from the fixture's `owner`, so that `owner` does not delete it after
        // it has gone into the toolbar.
        item->setParent(nullptr);
        item->setTarget(controller);
        item->setAction(QString::fromLatin1(action));
        item->setLabel(QString::fromLatin1(action).chopped(1));
        // Six views of 44 need 264 points, but the toolbar gets 130. At most two fit, since three
        // would already take 132.
        item->view()->setFixedSize(44, 32);
        item->awakeFromNib();
        toolbar->addItem(item);
        items.push_back(item);
    }
    toolbar->setGeometry(0, 0, 130, 40);
    window.resize(130, 40);
    window.show();
    // Lets the pending layout and show events run, so that the toolbar has settled which items are
    // visible.
    QApplication::processEvents();

    const std::vector<QWidgetAction *> shown = toolbar->visibleItems();
    ASSERT_FALSE(shown.empty());
    // Some items must be shown and some hidden, or the comparison of titles would prove little.
    ASSERT_LT(shown.size(), items.size());
    // The hidden items, in order, less the shapes item, which has no form.
    QStringList expected;
    // The expected titles are worked out from what is really shown, so the test does not depend on
    // the exact space the toolbar's own margins take.
    for (KesToolbarItem *item : items)
        if (std::find(shown.begin(), shown.end(), item) == shown.end() && item->action() != QLatin1String("showShapes:"))
            expected.push_back(item->label());
    QStringList titles;
    for (const KesToolbarMenuEntry &entry : toolbar->overflowMenu().entries) titles.push_back(entry.title);
    EXPECT_EQ(titles, expected);
    EXPECT_FALSE(titles.contains(QStringLiteral("showShapes")));
    // The last item cannot fit in this width, so the menu must hold it; two empty lists cannot
    // pass as equal.
    EXPECT_TRUE(titles.contains(QStringLiteral("scroll")));
}

TEST_F(KesToolbarItemTest, MenuFormsBecomeQtMenusThatSendTheirActions)
{
    KesToolbarMenu form;
    form.title = QStringLiteral("More");
    // A null target gives an entry whose weak target is empty, the same as one whose target has
    // been destroyed.
    const auto entry = [](const char *title, const char *action, const std::shared_ptr<KesActionTarget> &target, bool checked = false) {
        KesToolbarMenuEntry made;
        made.title = QString::fromLatin1(title);
        made.action = QString::fromLatin1(action);
        made.target = target;
        made.checked = checked;
        return made;
    };
    const KesToolbarMenuEntry history = entry("History", "toggleHistory:", controller, true);
    const KesToolbarMenuEntry loose = entry("Gone", "gone:", nullptr); // its target is gone
    // This menu gets no title of its own. The Qt submenu must take "Flip" from the entry that
    // opens it.
    auto flips = std::make_shared<KesToolbarMenu>();
    flips->entries.push_back(entry("Vertical", "flipVertical:", controller));
    KesToolbarMenuEntry group = entry("Flip", "", nullptr);
    group.submenu = flips;
    form.entries = {history, loose, group};

    // The caller owns the menu returned, so it is put in a unique_ptr at once.
    std::unique_ptr<QMenu> menu(KesToolbarMenuMake(form));
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("History"));
    // Read before anything is triggered, because triggering a checkable QAction flips its check
    // mark.
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(actions[1]->isChecked());
    ASSERT_TRUE(actions[2]->menu());
    EXPECT_EQ(actions[2]->menu()->title(), QStringLiteral("Flip"));
    actions[0]->trigger();
    actions[1]->trigger();
    actions[2]->menu()->actions().at(0)->trigger();
    // Three entries are triggered but two actions arrive, in the order of the triggers: the entry
    // without a target sends nothing, and the one in the submenu sends its own action.
    EXPECT_EQ(controller->actions, (std::vector<QString>{QStringLiteral("toggleHistory:"), QStringLiteral("flipVertical:")}));
}
