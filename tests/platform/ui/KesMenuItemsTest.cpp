// The menu items over Qt's actions: what they carry, where they lie, the one
// dispatcher's order of notices and action, the state a choice leaves, the
// template image's two tints and the pop-up at a view's point.
#include "platform/ui/KesMenuItems.h"

#include "platform/core/NSScalars.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesPlatformView.h"

#include "KesTestMenuPresenter.h"
#include "KesUiTestSupport.h"

#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

namespace {

// Writes down each action it is sent with the item's title and the state the item has at that
// moment, so a log line also shows whether the state had already changed when the action ran.
struct KesMenuLog final : KesMenuActionTarget {
    void performMenuAction(const QString &action, QAction &item) override
    {
        log.push_back(action + QLatin1Char(' ') + item.text() + QStringLiteral(" state ") + QString::number(KesMenuItemState(item)));
    }
    // Tests let a KesMenuNoticeListener write here too, which puts notices and actions into one
    // sequence.
    std::vector<QString> log;
};

// Listens to both notices of a menu, writing them into the same log.
struct KesMenuNoticeListener {
    // Both observers are registered under this object's address and only for the given menu's
    // notification object, so a submenu needs a listener of its own. The log is held by reference
    // and has to outlive the listener.
    KesMenuNoticeListener(QMenu &menu, std::vector<QString> &log)
    {
        auto &center = KesNotificationCenter::defaultCenter();
        center.addObserver(this, [&log](const KesNotification &) { log.push_back(QStringLiteral("will")); },
                           KesMenuWillSendActionNotification, KesMenuNotificationObject(menu));
        center.addObserver(this,
                           [&log](const KesNotification &n) {
                               // The notice may carry no item, which is logged as "nil" rather
                               // than dereferenced.
                               const QAction *item = KesMenuItemOfNotification(n);
                               log.push_back(QStringLiteral("did ") + (item ? item->text() : QStringLiteral("nil")));
                           },
                           KesMenuDidSendActionNotification, KesMenuNotificationObject(menu));
    }
    // One call drops both observers. Without it the centre would go on calling lambdas whose log
    // may be gone.
    ~KesMenuNoticeListener() { KesNotificationCenter::defaultCenter().removeObserver(this); }
};

} // namespace

TEST(KesMenuItems, ItemsCarryTheirFactsAndKnowWhereTheyLie)
{
    kesTestApplication();
    QMenu menu;
    QAction *a = KesMenuAddItem(menu, QStringLiteral("A"));
    QAction *b = KesMenuAddItem(menu, QStringLiteral("B"));
    // The submenu is a child of the menu, which deletes it; the stack menu must therefore outlive
    // every use of the submenu and its items.
    auto *submenu = new QMenu(&menu);
    QAction *c = KesMenuAddItem(*submenu, QStringLiteral("C"));
    KesMenuItemSetSubmenu(*b, submenu);
    // An item Qt adds by itself is prepared as it comes.
    QAction *d = submenu->addAction(QStringLiteral("D"));

    // Items that were never given a state, tag or object answer 0, 0 and null.
    EXPECT_EQ(KesMenuItemState(*a), 0);
    EXPECT_EQ(KesMenuItemTag(*a), 0);
    EXPECT_EQ(KesMenuItemRepresentedObject(*a), nullptr);
    KesMenuItemSetState(*c, 1);
    // This item came through QMenu::addAction after the submenu was attached, yet it takes a state
    // like the one made by KesMenuAddItem.
    KesMenuItemSetState(*d, 1);
    KesMenuItemSetTag(*a, -10000);
    const KesObjectPtr object = ns::String::string(QStringLiteral("Inter"));
    KesMenuItemSetRepresentedObject(*a, object);
    EXPECT_EQ(KesMenuItemState(*c), 1);
    EXPECT_EQ(KesMenuItemState(*d), 1) << "several items may be on";
    EXPECT_TRUE(c->isChecked());
    EXPECT_EQ(KesMenuItemTag(*a), -10000);
    EXPECT_EQ(KesMenuItemRepresentedObject(*a), object);
    // Setting null takes the object away again.
    KesMenuItemSetRepresentedObject(*a, nullptr);
    EXPECT_EQ(KesMenuItemRepresentedObject(*a), nullptr);

    EXPECT_EQ(KesMenuItemMenu(*a), &menu);
    EXPECT_EQ(KesMenuItemMenu(*d), submenu);
    EXPECT_EQ(KesSubmenuOfMenuEntry(*b), submenu);
    // The parent item is the entry that opens the submenu, here B for D. An item of the outermost
    // menu has none.
    EXPECT_EQ(KesMenuItemParentItem(*d), b);
    EXPECT_EQ(KesMenuItemParentItem(*a), nullptr);
    EXPECT_EQ(KesMenuIndexOfItem(menu, b), 1);
    // Only a menu's direct items have an index: D lies in the submenu, so it gives -1, as null
    // does.
    EXPECT_EQ(KesMenuIndexOfItem(menu, d), -1);
    EXPECT_EQ(KesMenuIndexOfItem(menu, nullptr), -1);
    EXPECT_EQ(KesMenuItemWithTitle(menu, QStringLiteral("B")), b);
    // Prepared menus select by typing, keeping the real titles for it.
    KesMenuPrepareItems(menu);
    EXPECT_EQ(menu.style()->styleHint(QStyle::SH_Menu_KeyboardSearch, nullptr, &menu), 1);
    // The search by title does not go down into submenus either; D is found in neither way from
    // the outer menu.
    EXPECT_EQ(KesMenuItemWithTitle(menu, QStringLiteral("D")), nullptr);
    // A menu that already has children (the submenu) still watches what Qt
    // adds to it later, once however often it is prepared.
    KesMenuPrepareItems(menu);
    // Added after both preparations and not prepared by the test, so the style hint below can only
    // come from the watcher.
    QMenu *later = menu.addMenu(QStringLiteral("Later"));
    EXPECT_EQ(later->style()->styleHint(QStyle::SH_Menu_KeyboardSearch, nullptr, later), 1);
    // Two preparations must leave one watcher; a second one would handle each added item twice.
    EXPECT_EQ(menu.findChildren<QObject *>(QStringLiteral("KesMenuAddedItemWatcher"), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(KesMenuItems, AChoiceIsAnnouncedAroundTheActionAndLeavesTheStateAlone)
{
    kesTestApplication();
    QMenu menu;
    auto *submenu = new QMenu(&menu);
    auto target = std::make_shared<KesMenuLog>();
    QAction *top = KesMenuAddItem(menu, QStringLiteral("Top"), QStringLiteral("pick:"), target);
    QAction *inner = KesMenuAddItem(*submenu, QStringLiteral("Inner"), QStringLiteral("pick:"), target);
    KesMenuItemSetSubmenu(*KesMenuAddItem(menu, QStringLiteral("More")), submenu);
    // Has neither target nor action, to show that the two notices do not depend on there being
    // something to perform.
    QAction *silent = KesMenuAddItem(menu, QStringLiteral("Silent"));
    KesMenuItemSetState(*top, 1);

    std::vector<QString> &log = target->log;
    // Declared after the target that owns the log, so the listeners are destroyed, and stop
    // listening, before the log goes.
    const KesMenuNoticeListener topNotices(menu, log);
    const KesMenuNoticeListener innerNotices(*submenu, log);
    // Top is on before it is chosen. QAction::trigger switches a checkable action, so without a
    // correction the log would read "state 0" here and the item would end up unchecked.
    top->trigger();
    inner->trigger();
    silent->trigger();
    EXPECT_EQ(log, (std::vector<QString>{"will", "pick: Top state 1", "did Top", "will", "pick: Inner state 0", "did Inner", "will",
                                         "did Silent"}));
    // Qt would have switched the checkable item; the platform's choice does not.
    EXPECT_EQ(KesMenuItemState(*top), 1);
    EXPECT_TRUE(top->isChecked());

    // A target that is gone hears nothing; the notices still go out.
    log.clear();
    // The only shared pointer to this target dies at the end of the statement. The item does not
    // keep its target alive, so the target then reads as null while the action's name stays.
    KesMenuItemSetTarget(*top, std::make_shared<KesMenuLog>(), QStringLiteral("pick:"));
    top->trigger();
    EXPECT_EQ(log, (std::vector<QString>{"will", "did Top"}));
    EXPECT_EQ(KesMenuItemTarget(*top), nullptr);
    EXPECT_EQ(KesMenuItemAction(*top), QStringLiteral("pick:"));
}

TEST(KesMenuItems, ATemplateImageTakesTheMenuTextColoursAndAPlainOneKeepsItsOwn)
{
    QApplication &application = kesTestApplication();
    QImage square(8, 8, QImage::Format_ARGB32_Premultiplied);
    square.fill(QColor(200, 30, 30));
    // Eight points for eight pixels, so the icon can be sampled at its own size without scaling.
    const ns::ImagePtr plain = ns::Image::imageWithCGImage(std::make_shared<cg::Image>(square), {8, 8});
    QMenu menu;
    QAction *item = KesMenuAddItem(menu, QStringLiteral("Swatch"));
    const QPalette palette = application.palette();
    // Reads the middle pixel of the icon drawn for a mode, at a device pixel ratio of 1, well away
    // from the edges.
    const auto centreOf = [&](QIcon::Mode mode) { return item->icon().pixmap(QSize(8, 8), 1.0, mode).toImage().pixelColor(4, 4); };

    // The red of the square must vanish: a template image gives only its shape, painted in the
    // text colour for a normal item and in the highlighted text colour for an active one.
    KesMenuItemSetImage(*item, plain->imageWithTemplate(true));
    EXPECT_EQ(centreOf(QIcon::Normal).rgb(), palette.color(QPalette::Text).rgb());
    EXPECT_EQ(centreOf(QIcon::Active).rgb(), palette.color(QPalette::HighlightedText).rgb());
    // The same image without the template mark shows its red in both modes, and the item hands
    // back the very image it was given.
    KesMenuItemSetImage(*item, plain);
    EXPECT_EQ(KesMenuItemImage(*item), plain);
    EXPECT_EQ(centreOf(QIcon::Normal).rgb(), QColor(200, 30, 30).rgb());
    EXPECT_EQ(centreOf(QIcon::Active).rgb(), QColor(200, 30, 30).rgb());
    KesMenuItemSetImage(*item, nullptr);
    EXPECT_TRUE(item->icon().isNull());
}

TEST(KesMenuItems, PopsUpWithTheItemAtTheViewsPointAndAnswersTheChoice)
{
    kesTestApplication();
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    KesPlatformView view(&window);
    view.setFrame(cg::Rect(10, 20, 100, 30)); // unflipped: y counts from the bottom edge
    window.show();
    QMenu menu;
    auto target = std::make_shared<KesMenuLog>();
    QAction *first = KesMenuAddItem(menu, QStringLiteral("First"), QStringLiteral("pick:"), target);
    // Made by Qt and wired by the setter alone, unlike the first item.
    QAction *second = menu.addAction(QStringLiteral("Second"));
    KesMenuItemSetTarget(*second, target, QStringLiteral("pick:"));

    auto presenter = std::make_shared<KesTestMenuPresenter>();
    // Answers with the first item although the menu is positioned by the second, so a pop-up that
    // returned the positioning item would be caught.
    presenter->choose = [&](QMenu &) { return first; };
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    EXPECT_EQ(KesPopUpMenuPositioningItem(menu, second, cg::Point(5, 10), view), first);
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0].positioningItem, second);
    // (5, 10) from the bottom of a 30-high view: 20 below its top.
    EXPECT_EQ(presenter->shown[0].location, view.mapToGlobal(QPoint(5, 20)));
    // The chosen item's action ran once, and the positioning item's did not run.
    EXPECT_EQ(target->log, (std::vector<QString>{"pick: First state 0"}));
}
