// The window controller as the delegate of the real window's two toolbars:
// the identifiers each asks for, the layers-and-history switch and the
// transition previews it makes, the references it keeps only for items
// that go into a toolbar, the feedback item it inserts on demand, and the
// priority that keeps an item on a bar too narrow for all.
#include "window/KesDocumentWindow.h"
#include "window/KesDocumentWindowNib.h"
#include "window/KesTirraWindowMaker.h"
#include "window/KesToolbar.h"
#include "window/KesToolbarButton.h"
#include "window/KesToolbarSceneView.h"
#include "window/KesToolbarTransitionArrowView.h"
#include "window/KesUIController.h"
#include "window/feedback/KesFeedbackViewController.h"

#include "controls/containers/KesPopover.h"
#include "document/KesDocument.h"
#include "editor/KesContext.h"
#include "model/KesModel.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesActionRoad.h"

#include "KesTestProcessing.h"
#include "KesWindowTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

namespace {

class KesToolbarItemsTest : public ::testing::Test {
protected:
    KesToolbarItemsTest()
    {
        KesTestWidgetApplication();
        // The feedback form's attachment folders go into a temporary folder of the test's own.
        previousTemp = qgetenv("TMPDIR");
        // The environment belongs to the whole process, so the old value is kept beforehand and
        // put back by the destructor. Setting the variable makes no folder, hence the mkpath that
        // follows.
        qputenv("TMPDIR", folder.filePath(QStringLiteral("tmp")).toUtf8());
        QDir().mkpath(folder.filePath(QStringLiteral("tmp")));
        // The main run loop is shared by the process, so it is reset on the way in as well as on
        // the way out. The clock it then gets is a manual one starting at 1000; no test here moves
        // it.
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        defaults.emplace(std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json"))));
        KesTestHandOverCommandClasses();
        document = KesDocument::untitledDocument();
        KesTirraWindowMaker maker;
        // The maker's list must hold at least one window, and the first becomes the fixture's to
        // delete. The static_cast below checks nothing at run time: it relies on the maker
        // building a KesDocumentWindow.
        owned.reset(maker.makeWindows(*document).front());
        window = static_cast<KesDocumentWindow *>(owned.get());
        controller = dynamic_cast<KesUIController *>(KesActionRoad::windowControllerOf(window));
        documentToolbar = controller->parts().documentToolbar;
        transitionToolbar = controller->parts().transitionToolbar;
    }
    ~KesToolbarItemsTest() override
    {
        // The window goes in the destructor's body rather than with the other members, so that
        // whatever it does while closing still meets the test's run loop, preferences and
        // temporary folder.
        owned.reset();
        KesRunLoop::main().reset();
        qputenv("TMPDIR", previousTemp);
    }
    // Lists the identifiers in the bar's own order and keeps duplicates, so one result serves for
    // checks of order, of presence and of how often an item occurs.
    static QStringList identifiersOf(const KesToolbar &toolbar)
    {
        QStringList identifiers;
        for (QWidgetAction *item : toolbar.items()) identifiers << KesToolbarItemIdentifier(item);
        return identifiers;
    }
    // The eight identifiers expected at the head of the transition toolbar. A flexible space on
    // either side of the previews shares out the spare width around them. It is returned by value,
    // so a test may append to its copy.
    static QStringList transitionLayout()
    {
        const QString space = KesToolbarSpaceItemIdentifier, flexible = KesToolbarFlexibleSpaceItemIdentifier;
        return {QStringLiteral("Browsers"), space, space, space, space, flexible, QStringLiteral("Transition"), flexible};
    }

    // Declared first and therefore destroyed last: the preferences below write to a file in this
    // folder and must be gone before the folder is removed.
    QTemporaryDir folder;
    QByteArray previousTemp;
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    KesDocumentPtr document;
    // The only owner among the window pointers. The four raw pointers below point into this
    // window's world and are of no use once it is reset.
    std::unique_ptr<QWidget> owned;
    KesDocumentWindow *window = nullptr;
    KesUIController *controller = nullptr;
    KesToolbar *documentToolbar = nullptr;
    KesToolbar *transitionToolbar = nullptr;
};

} // namespace

// Compares what the delegate answers when asked directly with what the bars really hold after the
// window is built. The two differ, since the builder adds items of its own behind the delegate's.
TEST_F(KesToolbarItemsTest, EachToolbarAsksForItsOwnItemsAndStartsWithThem)
{
    ASSERT_TRUE(controller && documentToolbar && transitionToolbar);
    // One controller serves both bars, so it has to tell them apart by the toolbar passed to each
    // delegate method. The cast picks the base class in which it acts as a delegate.
    EXPECT_EQ(documentToolbar->delegate().get(), static_cast<KesToolbarDelegate *>(controller));
    EXPECT_EQ(transitionToolbar->delegate().get(), static_cast<KesToolbarDelegate *>(controller));
    EXPECT_EQ(controller->toolbarDefaultItemIdentifiers(*documentToolbar), QStringList{QStringLiteral("Browsers")});
    EXPECT_EQ(controller->toolbarAllowedItemIdentifiers(*documentToolbar), (QStringList{QStringLiteral("Browsers"), QStringLiteral("Mirror")}));
    EXPECT_EQ(controller->toolbarDefaultItemIdentifiers(*transitionToolbar), transitionLayout());
    // The allowed list is the default layout with Mirror added, nine entries in all; the stream
    // operator appends to the temporary copy, not to a shared list.
    EXPECT_EQ(controller->toolbarAllowedItemIdentifiers(*transitionToolbar), transitionLayout() << QStringLiteral("Mirror"));
    // The builder's feedback item is allowed on both bars beside the delegate's.
    EXPECT_TRUE(documentToolbar->allowedItemIdentifiers().contains(QStringLiteral("feedback")));
    EXPECT_TRUE(transitionToolbar->allowedItemIdentifiers().contains(QStringLiteral("feedback")));

    // The delegate's items lead each bar, the builder's follow.
    const QStringList documentItems = identifiersOf(*documentToolbar);
    EXPECT_EQ(documentItems.front(), QStringLiteral("Browsers"));
    EXPECT_EQ(documentItems.count(QStringLiteral("Browsers")), 1);
    EXPECT_FALSE(documentItems.contains(QStringLiteral("Transition")));
    EXPECT_FALSE(documentItems.contains(QStringLiteral("feedback")));
    // Only the first eight entries are compared, the length of transitionLayout(), because the
    // builder's items come after them and are not the delegate's concern.
    EXPECT_EQ(identifiersOf(*transitionToolbar).mid(0, 8), transitionLayout());
    // The Mirror item ends each bar, once.
    for (KesToolbar *toolbar : {documentToolbar, transitionToolbar}) {
        // Mirror is allowed by the delegate but is not among its defaults, so its place at the end
        // comes from elsewhere. The count guards against it being put in twice.
        EXPECT_EQ(identifiersOf(*toolbar).last(), QStringLiteral("Mirror"));
        EXPECT_EQ(identifiersOf(*toolbar).count(QStringLiteral("Mirror")), 1);
    }

    // Asked for what it does not make, the delegate gives nothing.
    for (const char *identifier : {"Transition", "feedback", "Layers", "StartScene", ""})
        EXPECT_EQ(controller->toolbarItemForItemIdentifier(*documentToolbar, QString::fromLatin1(identifier), true), nullptr) << identifier;
    // Arrow exists only as a subitem inside the Transition group, so asking for it by itself gives
    // null even on the bar that shows it. Layers and StartScene in the loop above are parts of
    // groups in the same way, and Transition is refused there because the document toolbar is the
    // one asking.
    EXPECT_EQ(controller->toolbarItemForItemIdentifier(*transitionToolbar, QStringLiteral("Arrow"), true), nullptr);
}

// Checks the switch from three sides: the group with its two subitems, the buttons in the group's
// view that mirror those subitems, and the painted background. The group's width of 100 is the two
// buttons of 50 side by side.
TEST_F(KesToolbarItemsTest, TheBrowserSwitchHoldsTheLayersAndHistoryButtons)
{
    // The kept buttons are those of the last switch made for a bar: the transition toolbar's.
    auto *group = dynamic_cast<KesToolbarItemGroup *>(KesToolbarItemWithIdentifier(*transitionToolbar, QStringLiteral("Browsers")));
    auto *other = dynamic_cast<KesToolbarItemGroup *>(KesToolbarItemWithIdentifier(*documentToolbar, QStringLiteral("Browsers")));
    ASSERT_TRUE(group && other);
    EXPECT_EQ(group->minSize(), QSizeF(100, 32));
    EXPECT_EQ(group->maxSize(), QSizeF(100, 32));
    EXPECT_EQ(group->visibilityPriority(), 2000);
    ASSERT_EQ(group->subitems().size(), 2u);
    // One row for each half, in subitem order. The x values place the halves edge to edge at 0 and
    // 50, and the states say that a new window starts with Layers on and History off.
    const struct {
        const char *identifier, *action;
        int x, state;
    } switches[] = {{"Layers", "showLayersBrowser:", 0, 1}, {"History", "showHistoryBrowser:", 50, 0}};
    QWidget *container = group->view();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->size(), QSize(100, 32));
    // The same order as the table above, since one index picks the expected row, the subitem and
    // the kept button together.
    KesToolbarButton *kept[] = {controller->layersToolbarButton(), controller->historyToolbarButton()};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto &expected = switches[i];
        KesToolbarItem *subitem = group->subitems()[i];
        EXPECT_EQ(subitem->itemIdentifier(), QString::fromLatin1(expected.identifier));
        EXPECT_EQ(subitem->label(), QString::fromLatin1(expected.identifier));
        EXPECT_EQ(subitem->paletteLabel(), subitem->label());
        EXPECT_EQ(subitem->action(), QString::fromLatin1(expected.action));
        EXPECT_EQ(subitem->target().get(), static_cast<KesActionTarget *>(controller));
        EXPECT_EQ(subitem->minSize(), QSizeF(50, 32));
        EXPECT_EQ(subitem->maxSize(), QSizeF(50, 32));
        KesToolbarButton *button = kept[i];
        ASSERT_TRUE(button) << expected.identifier;
        EXPECT_EQ(button->parentWidget(), container);
        EXPECT_EQ(button->geometry(), QRect(expected.x, 0, 50, 32));
        EXPECT_EQ(button->toolName(), QString::fromLatin1(expected.identifier));
        // The button carries the action and the target itself, besides the subitem that has them
        // too; the two must agree, or a click would send something else than the item does.
        EXPECT_EQ(button->action(), subitem->action());
        EXPECT_EQ(button->target().get(), static_cast<KesActionTarget *>(controller));
        EXPECT_EQ(button->state(), expected.state) << expected.identifier;
        EXPECT_EQ(button->toolbarItem(), subitem); // tied by the group's view
    }

    // The panels' actions move the switch of either bar, not only the kept one.
    const auto otherButtons = other->view()->findChildren<KesToolbarButton *>();
    // The buttons are then taken by index, Layers first and History second, which rests on
    // findChildren giving them in the order they were added to the container. The count is
    // asserted first so that neither index can run past the list.
    ASSERT_EQ(otherButtons.size(), 2);
    // The action arrives with no sender, so the states cannot come from a button toggling itself:
    // the controller has to set all four buttons. The second action undoes the first and shows
    // that turning one half on turns the other off.
    controller->performAction(QStringLiteral("showHistoryBrowser:"), nullptr);
    for (KesToolbarButton *layers : {kept[0], otherButtons[0]}) EXPECT_EQ(layers->state(), 0);
    for (KesToolbarButton *history : {kept[1], otherButtons[1]}) EXPECT_EQ(history->state(), 1);
    controller->performAction(QStringLiteral("showLayersBrowser:"), nullptr);
    for (KesToolbarButton *layers : {kept[0], otherButtons[0]}) EXPECT_EQ(layers->state(), 1);
    for (KesToolbarButton *history : {kept[1], otherButtons[1]}) EXPECT_EQ(history->state(), 0);

    // The background: a rounded rectangle of dark grey (a third of white) at 0.4, its corners clear.
    QImage background(container->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; it is cleared first so that the alpha read below comes
    // from the painting alone.
    background.fill(Qt::transparent);
    // The buttons cover the whole container, so they are hidden to leave the background bare. They
    // stay hidden, which is why this part comes last in the test.
    for (QWidget *child : container->findChildren<QWidget *>()) child->hide();
    // Empty render flags leave out both the window background and the children, either of which
    // could make the clear corners opaque.
    container->render(&background, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(background.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(background.pixelColor(99, 31).alpha(), 0);
    const QColor middle = background.pixelColor(50, 16);
    // The tolerance of 0.01 allows for rounding to eight bits: an alpha of 0.4 is 102 of 255, and
    // a third of white is 85.
    EXPECT_NEAR(middle.alphaF(), 0.4, 0.01);
    EXPECT_NEAR(middle.redF(), 1.0 / 3, 0.01);
    EXPECT_EQ(middle.red(), middle.blue());
}

// Follows the group from its subitems to its view. Its 480 points are three columns of 160, and
// the views in the outer two must agree with the subitems of the same column in place, action and
// target.
TEST_F(KesToolbarItemsTest, TheTransitionPreviewsAreTwoSceneViewsAroundASpacer)
{
    auto *group = dynamic_cast<KesToolbarItemGroup *>(KesToolbarItemWithIdentifier(*transitionToolbar, QStringLiteral("Transition")));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->minSize(), QSizeF(480, 32));
    EXPECT_EQ(group->maxSize(), QSizeF(480, 32));
    EXPECT_EQ(group->visibilityPriority(), 2000);
    ASSERT_EQ(group->subitems().size(), 3u);
    // The middle row has neither label nor action, and its target is checked to be null further
    // down: the arrow is there to be seen, not pressed.
    const struct {
        const char *identifier, *label, *action;
    } subitems[] = {{"StartScene", "StartScene", "moveToTimelineStart:"}, {"Arrow", "", ""}, {"EndScene", "EndScene", "moveToTimelineEnd:"}};
    for (std::size_t i = 0; i < 3; ++i) {
        KesToolbarItem *subitem = group->subitems()[i];
        EXPECT_EQ(subitem->itemIdentifier(), QString::fromLatin1(subitems[i].identifier));
        EXPECT_EQ(subitem->label(), QString::fromLatin1(subitems[i].label));
        EXPECT_EQ(subitem->paletteLabel(), subitem->label());
        EXPECT_EQ(subitem->action(), QString::fromLatin1(subitems[i].action));
        EXPECT_EQ(subitem->minSize(), QSizeF(160, 32));
        EXPECT_EQ(subitem->maxSize(), QSizeF(160, 32));
    }
    EXPECT_EQ(group->subitems()[1]->target(), nullptr);

    // The arrow class is the type of the container that spans all three columns, not of the view
    // in the middle one. It can therefore reach both scene views, which are its children.
    auto *arrow = dynamic_cast<KesToolbarTransitionArrowView *>(group->view());
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->size(), QSize(480, 32));
    std::vector<QWidget *> children;
    // children() may also hold objects that are not widgets, so these are passed over. The order
    // is kept, because the checks below read the columns from left to right by index.
    for (QObject *child : arrow->children())
        if (auto *widget = qobject_cast<QWidget *>(child)) children.push_back(widget);
    ASSERT_EQ(children.size(), 3u);
    KesToolbarSceneView *start = controller->toolbarStartSceneView();
    KesToolbarSceneView *end = controller->toolbarEndSceneView();
    ASSERT_TRUE(start && end);
    EXPECT_EQ(children[0], start);
    // The child in the middle must not be a scene view; it only fills the column from 160 to 320
    // that the two previews leave free.
    EXPECT_EQ(dynamic_cast<KesToolbarSceneView *>(children[1]), nullptr);
    EXPECT_EQ(children[1]->geometry(), QRect(160, 0, 160, 32));
    EXPECT_EQ(children[2], end);
    // The link runs both ways: the arrow knows its left and right scene views, and each of those
    // knows the arrow through arrowView(), checked in the loop below.
    EXPECT_EQ(arrow->leftSceneView(), start);
    EXPECT_EQ(arrow->rightSceneView(), end);
    const struct {
        KesToolbarSceneView *view;
        int x;
        KesToolbarItem *item;
    } views[] = {{start, 0, group->subitems()[0]}, {end, 320, group->subitems()[2]}};
    // The item indexes are 0 and 2 because subitem 1 is the arrow's, and the second view starts at
    // 320, two columns of 160 in.
    for (const auto &expected : views) {
        EXPECT_EQ(expected.view->geometry(), QRect(expected.x, 0, 160, 32));
        EXPECT_EQ(expected.view->toolbarItem(), expected.item);
        EXPECT_EQ(expected.view->action(), expected.item->action());
        EXPECT_EQ(expected.view->target().get(), static_cast<KesActionTarget *>(controller));
        EXPECT_EQ(expected.view->arrowView(), arrow);
    }
}

// The last argument of toolbarItemForItemIdentifier tells whether the item goes into a bar. Items
// made with false must leave the controller's four references as they were, or later updates would
// reach controls that nobody sees in the window.
TEST_F(KesToolbarItemsTest, ItemsForThePaletteLeaveTheKeptControlsAlone)
{
    KesToolbarButton *layers = controller->layersToolbarButton();
    KesToolbarButton *history = controller->historyToolbarButton();
    KesToolbarSceneView *start = controller->toolbarStartSceneView();
    KesToolbarSceneView *end = controller->toolbarEndSceneView();
    ASSERT_TRUE(layers && history && start && end);
    // The transition toolbar's switch came last, so it is the one kept.
    EXPECT_EQ(layers->window(), window);
    EXPECT_TRUE(transitionToolbar->isAncestorOf(layers));

    // These items are never added to a toolbar, so the test owns them and deletes them at its end.
    std::unique_ptr<QWidgetAction> browsers(controller->toolbarItemForItemIdentifier(*documentToolbar, QStringLiteral("Browsers"), false));
    std::unique_ptr<QWidgetAction> previews(controller->toolbarItemForItemIdentifier(*transitionToolbar, QStringLiteral("Transition"), false));
    ASSERT_TRUE(browsers && previews);
    EXPECT_EQ(controller->layersToolbarButton(), layers);
    EXPECT_EQ(controller->historyToolbarButton(), history);
    EXPECT_EQ(controller->toolbarStartSceneView(), start);
    EXPECT_EQ(controller->toolbarEndSceneView(), end);

    // For insertion the new controls are kept.
    std::unique_ptr<QWidgetAction> inserted(controller->toolbarItemForItemIdentifier(*documentToolbar, QStringLiteral("Browsers"), true));
    ASSERT_TRUE(inserted);
    // The old button still lives in the transition toolbar, so the two addresses cannot be equal
    // by reuse and a difference means that the reference really moved. The next two checks find
    // both kept buttons inside the new item's widget.
    EXPECT_NE(controller->layersToolbarButton(), layers);
    EXPECT_TRUE(inserted->defaultWidget()->isAncestorOf(controller->layersToolbarButton()));
    EXPECT_TRUE(inserted->defaultWidget()->isAncestorOf(controller->historyToolbarButton()));
}

// The difference between finding and inserting runs through the whole test: with false the
// controller only looks for the item on the current bar, with true it adds one if none is there.
TEST_F(KesToolbarItemsTest, FeedbackAppendsItsItemOnceAndOnlyWhenForced)
{
    const auto feedbackItems = [](const KesToolbar &toolbar) { return identifiersOf(toolbar).count(QStringLiteral("feedback")); };
    // Not forced and no item: nothing.
    controller->openFeedbackFormForced(false);
    EXPECT_EQ(feedbackItems(*documentToolbar), 0);
    EXPECT_EQ(controller->feedbackToolbarItemInsertIfNeeded(false), nullptr);

    // The action forces it: the item goes at the end of the bar shown.
    const std::size_t before = documentToolbar->items().size();
    controller->performAction(QStringLiteral("openFeedback:"), nullptr);
    // The new item lands behind Mirror, which ended the bar until now. The count is asserted first
    // because the next line takes back() to be the added item.
    ASSERT_EQ(documentToolbar->items().size(), before + 1);
    auto *item = dynamic_cast<KesToolbarItem *>(documentToolbar->items().back());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemIdentifier(), QStringLiteral("feedback"));
    KesToolbarButton *button = item->toolbarButtonSubview();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolName(), QStringLiteral("Feedback"));
    // The button toggles the form (below).
    EXPECT_EQ(button->action(), QStringLiteral("toggleFeedbackForm:"));
    EXPECT_EQ(button->target().get(), static_cast<KesActionTarget *>(controller));
    // With an item present, a plain lookup returns that very item, so callers need not insert to
    // get hold of it.
    EXPECT_EQ(controller->feedbackToolbarItemInsertIfNeeded(false), item);

    // Again, forced or not: the same one item.
    controller->openFeedbackFormForced(true);
    controller->openFeedbackFormForced(false);
    EXPECT_EQ(feedbackItems(*documentToolbar), 1);
    EXPECT_EQ(feedbackItems(*transitionToolbar), 0);

    // While a transition is edited, the transition toolbar is the window's.
    controller->parts().window->setToolbar(KesWindowToolbarKind::Transition);
    // The document toolbar has its item by now, yet the answer is null: only the bar now on the
    // window is searched, and an item on the other does not stand in for it.
    EXPECT_EQ(controller->feedbackToolbarItemInsertIfNeeded(false), nullptr);
    QWidgetAction *inserted = controller->feedbackToolbarItemInsertIfNeeded(true);
    EXPECT_EQ(transitionToolbar->items().back(), inserted);
    EXPECT_EQ(KesToolbarItemIdentifier(inserted), QStringLiteral("feedback"));
}

// Needs no document window: a bare toolbar with six equal items is narrowed and widened again, and
// who stays is decided by priority before position. The stack window is the toolbar's parent and
// deletes it.
TEST(KesToolbarPriority, ItemsOfTheUsersPriorityStayOnANarrowBar)
{
    KesTestWidgetApplication();
    QWidget window;
    auto *toolbar = new KesToolbar(&window);
    std::vector<KesToolbarItem *> items;
    for (int i = 0; i < 6; ++i) {
        auto *item = new KesToolbarItem(QStringLiteral("item%1").arg(i));
        item->setLabel(item->itemIdentifier());
        auto *view = new QWidget;
        // Six items of 60 need 360 points before any spacing, so they fit the bar of 700 and
        // cannot fit the one of 230.
        view->setFixedSize(60, 32);
        item->setView(view);
        // Called once the label is set, since the overflow menu's titles are compared with those
        // labels below.
        item->updateMenuFormRepresentation();
        items.push_back(item);
    }
    // The second and the last are kept first.
    items[1]->setVisibilityPriority(KesToolbarItemVisibilityPriorityUser);
    items[5]->setVisibilityPriority(KesToolbarItemVisibilityPriorityUser);
    for (KesToolbarItem *item : items) toolbar->addItem(item);
    window.resize(700, 40);
    toolbar->setGeometry(0, 0, 700, 40);
    window.show();
    // Showing and laying out are finished by events, so the visible items are read only after
    // these have been handled. The same goes for each change of width below.
    QApplication::processEvents();
    EXPECT_EQ(toolbar->visibleItems().size(), 6u);

    // Room for about three: both kept ones and the first, the others into the overflow menu.
    toolbar->setGeometry(0, 0, 230, 40);
    QApplication::processEvents();
    const std::vector<QWidgetAction *> shown = toolbar->visibleItems();
    // Item 5 stands last and would be the first to go by position; its priority keeps it, while
    // items 3 and 4 in front of it give way. Items 0 and 2 are left unchecked, as the exact room
    // depends on spacing.
    EXPECT_NE(std::find(shown.begin(), shown.end(), items[1]), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), items[5]), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), items[4]), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), items[3]), shown.end());
    QStringList overflow;
    for (const KesToolbarMenuEntry &entry : toolbar->overflowMenu().entries) overflow << entry.title;
    // An item is either on the bar or in the menu: 4 has moved to the menu, and 5, which is still
    // visible, must not be listed there as well.
    EXPECT_TRUE(overflow.contains(QStringLiteral("item4")));
    EXPECT_FALSE(overflow.contains(QStringLiteral("item5")));
    // The overflow button shows at the bar's end, inside the bar.
    ASSERT_TRUE(toolbar->overflowButton()->isVisible());
    // The button's place is mapped into the toolbar's coordinates, the ones the item widgets are
    // compared in. Each shown widget must end left of the button, so that none lies beneath it.
    const QRect button(toolbar->overflowButton()->mapTo(toolbar, QPoint(0, 0)), toolbar->overflowButton()->size());
    EXPECT_LE(button.right(), 230);
    for (QWidgetAction *item : shown) EXPECT_LT(toolbar->widgetForAction(item)->geometry().right(), button.left()) << KesToolbarItemIdentifier(item).toStdString();

    // Wide again, every item is back and the button goes.
    toolbar->setGeometry(0, 0, 700, 40);
    QApplication::processEvents();
    EXPECT_EQ(toolbar->visibleItems().size(), 6u);
    EXPECT_FALSE(toolbar->overflowButton()->isVisible());
}

// Paints the real bar and reads colours at chosen points, so every point has to be mapped from a
// preview into the toolbar, whose picture it is.
TEST_F(KesToolbarItemsTest, TheTransitionToolbarShowsBothPreviewsWithTheArrowBetween)
{
    window->resize(1280, 800);
    window->show();
    // The previews become visible only when the transition toolbar is the window's, so the switch
    // comes before the visibility checks, with events handled in between.
    controller->parts().window->setToolbar(KesWindowToolbarKind::Transition);
    QApplication::processEvents();
    KesToolbarSceneView *start = controller->toolbarStartSceneView();
    KesToolbarSceneView *end = controller->toolbarEndSceneView();
    ASSERT_TRUE(start && end);
    ASSERT_TRUE(start->isVisible() && end->isVisible());
    const KesModelPtr model = document->documentContext()->model();
    ASSERT_FALSE(model->scenes().empty());
    // Fed as the transition editor feeds them; without a GPU renderer the thumbnails stay red.
    const KesContextPtr context = document->documentContext();
    // Both previews get the same scene and only the end one is selected. The selection changes the
    // outline, so both middles are still expected to be red.
    start->updateForScene(model->scenes().front(), context);
    end->updateForScene(model->scenes().front(), context);
    end->setIsSelected(true);
    const QImage bar = transitionToolbar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    bar.save(QStringLiteral(KES_WINDOW_SCREENSHOTS) + QStringLiteral("/transition-toolbar.png"));
    const QPoint startMiddle = start->mapTo(transitionToolbar, start->rect().center());
    const QPoint endMiddle = end->mapTo(transitionToolbar, end->rect().center());
    EXPECT_EQ(bar.pixelColor(startMiddle), QColor(255, 0, 0));
    EXPECT_EQ(bar.pixelColor(endMiddle), QColor(255, 0, 0));
    // The arrow crosses the spacer's middle.
    const QPoint between = start->mapTo(transitionToolbar, QPoint(240, 0));
    int arrowPixels = 0;
    for (int y = between.y(); y < between.y() + 32; ++y) {
        const QColor c = bar.pixelColor(between.x(), y);
        // Counts a pixel as the arrow's when blue exceeds red by more than 40. Greys have equal
        // channels and so never count, whatever the shade of the bar.
        if (c.blue() > c.red() + 40) ++arrowPixels;
    }
    EXPECT_GT(arrowPixels, 0);
    EXPECT_FALSE(start->toolbarItem()->label().isEmpty());
}

// Runs the form through its whole course on a shown window. openFeedback: and
// openFeedbackFormForced() leave an open form open, while toggleFeedbackForm: turns it round each
// time; the test depends on keeping these apart.
TEST_F(KesToolbarItemsTest, TheFeedbackFormOpensFromTheAppendedItemAndStaysOpen)
{
    window->resize(1280, 800);
    window->show();
    KesFeedbackViewController *form = controller->feedbackViewController();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isFormShown());
    controller->performAction(QStringLiteral("openFeedback:"), nullptr);
    QWidgetAction *item = KesToolbarItemWithIdentifier(*documentToolbar, QStringLiteral("feedback"));
    ASSERT_TRUE(item);
    // An untitled document's copy is saved first; the popover follows.
    QElapsedTimer guard;
    guard.start();
    // Two loops must turn for the form to appear, the program's own run loop and Qt's events. The
    // limit of ten seconds is measured by a QElapsedTimer, because the run loop's manual clock
    // stands still here.
    while (!form->popover() && guard.elapsed() < 10000) {
        KesRunLoop::main().runUntilIdle();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(form->popover()) << "the form never opened";
    EXPECT_TRUE(form->isFormShown());
    EXPECT_EQ(form->popover()->positioningView(), item->defaultWidget());
    // The form hangs from the appended item at the bar's right end, not from
    // where the item's view stood before the bar laid it out.
    const QPoint anchorInWindow = item->defaultWidget()->mapTo(window, QPoint(0, 0));
    // At a width of 1280 the anchor must lie beyond 640 and the popover's origin beyond 640 − 349
    // = 291. A popover placed by a view still at the bar's left end would miss the second bound.
    EXPECT_GT(anchorInWindow.x(), window->width() / 2);
    EXPECT_GT(form->popover()->desiredOrigin().x, window->width() / 2 - 349);

    // Opening again, forced or not, leaves it open with the one item.
    controller->openFeedbackFormForced(true);
    controller->performAction(QStringLiteral("openFeedback:"), nullptr);
    controller->openFeedbackFormForced(false);
    // Lets pending work run before looking, so that a close put off by one of the three calls
    // would show.
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(form->isFormShown());
    EXPECT_EQ(identifiersOf(*documentToolbar).count(QStringLiteral("feedback")), 1);

    // The button's own action closes the form and opens it again; a press on
    // the anchor leaves it to that action, a press elsewhere on the window
    // closes it.
    const auto waitUntilShown = [&] {
        // The timer starts afresh for each wait. The lambda returns the form's state and not
        // whether time ran out, so a timeout comes back as false and fails the caller's assertion.
        guard.restart();
        while (!form->isFormShown() && guard.elapsed() < 10000) {
            KesRunLoop::main().runUntilIdle();
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return form->isFormShown();
    };
    // Closing is expected to be done when the action returns, so it is checked at once; opening
    // takes turns of the loops and goes through waitUntilShown.
    controller->performAction(QStringLiteral("toggleFeedbackForm:"), nullptr);
    EXPECT_FALSE(form->isFormShown()) << "closed by its button";
    controller->performAction(QStringLiteral("toggleFeedbackForm:"), nullptr);
    ASSERT_TRUE(waitUntilShown()) << "opened again by its button";
    // The button's click toggles it once: the press is not also taken for
    // one outside the form (which would have the button open it again).
    QTest::mouseClick(item->defaultWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // A fixed number of turns, since the test waits for something that must not happen: a
    // reopening by the same click would need a few turns to show itself.
    for (int turn = 0; turn < 5; ++turn) {
        KesRunLoop::main().runUntilIdle();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(form->isFormShown()) << "closed by the button's click";
    controller->performAction(QStringLiteral("toggleFeedbackForm:"), nullptr);
    ASSERT_TRUE(waitUntilShown());
    // Only a press is sent, with no release, and the form must be gone right after it: the press
    // itself closes the form.
    QTest::mousePress(window->centralWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 200));
    EXPECT_FALSE(form->isFormShown()) << "a press outside the form";
}
