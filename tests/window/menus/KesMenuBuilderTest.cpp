/*
 * Builds Qt menus from lists of menu items and reads the resulting actions back: text, state,
 * action name, image and submenu. Recording targets and delegates note what a menu sends, and
 * further tests cover the helpers that describe, check and position menus. An entry is either an
 * ordinary QAction or a QWidgetAction whose widget is a KesMenuItemView, so the tests ask
 * kesRowOf() which of the two they have before they look at the row's own data.
 */
#include "window/menus/KesMenu.h"
#include "window/menus/KesMenuBuilder.h"
#include "window/menus/KesMenuItemView.h"

#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheetEditor.h"
#include "platform/core/NSScalars.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidgetAction>
#include <gtest/gtest.h>

namespace {

class KesMenuBuilderTest : public ::testing::Test {
protected:
    // Qt needs the application before the first widget, and each menu built in a test is one.
    KesMenuBuilderTest() { KesTestWidgetApplication(); }
};

// Keeps every action it is sent together with the address of the entry. The addresses are there to
// be compared, and hold only while the menu lives.
struct KesRecordingMenuTarget final : KesMenuActionTarget {
    std::vector<std::pair<QString, QAction *>> sent;
    void performMenuAction(const QString &action, QAction &item) override { sent.emplace_back(action, &item); }
};

// Puts openings and closings into one list, so that their order can be checked along with the menu
// they came from.
struct KesRecordingMenuDelegate final : KesMenuDelegate {
    std::vector<std::pair<QString, KesMenu *>> heard;
    void menuWillOpen(KesMenu &menu) override { heard.emplace_back(QStringLiteral("open"), &menu); }
    void menuDidClose(KesMenu &menu) override { heard.emplace_back(QStringLiteral("close"), &menu); }
};

// Makes an item that sends a command, with "tip " and the title as its tool tip. The defaults give
// a plain, unchecked entry at level 0, so a test spells out only what it is about.
KesMenuItemPtr kesCommandItem(const QString &title, long command = 10, long level = 0, bool checked = false,
                              KesMenuItemDecoration decoration = KesMenuItemDecoration_Plain)
{
    return KesMenuItem::itemWithTitle(title, QStringLiteral("tip ") + title, KesMenuCommandEvent{command, nullptr}, level, checked, decoration);
}

// Gives the entry's row view, or null when Qt draws the entry itself or the widget is of another
// kind. Tests use the null as a result too, not just as a failure.
KesMenuItemView *kesRowOf(QAction *entry)
{
    auto *action = qobject_cast<QWidgetAction *>(entry);
    return action ? dynamic_cast<KesMenuItemView *>(action->defaultWidget()) : nullptr;
}

} // namespace

TEST_F(KesMenuBuilderTest, EntriesKeepTheirItemsTipsChecksAndCommandsAndLabelsSendNothing)
{
    const KesMenuItemPtr copy = kesCommandItem(QStringLiteral("Copy"), 115, 0, true);
    const KesMenuItemPtr label = KesMenuItem::itemWithTitle(QStringLiteral("Layers"), std::nullopt, std::nullopt);
    auto target = std::make_shared<KesRecordingMenuTarget>();
    // One item of each kind: a command, a separator, and a title that has neither a tip nor a
    // command.
    const std::unique_ptr<KesMenu> menu =
        KesMenuBuilder::menuFromKesMenuItems({copy, KesMenuItem::itemSeparator(), label}, nullptr, target, QStringLiteral("runItem:"), true);
    const QList<QAction *> entries = menu->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(menu->title().isEmpty());
    EXPECT_EQ(menu->font(), KesMenuBuilder::menuFont());
    EXPECT_EQ(menu->font().pixelSize(), 12);
    EXPECT_TRUE(menu->toolTipsVisible());
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Copy"));
    EXPECT_EQ(entries[0]->toolTip(), QStringLiteral("tip Copy"));
    EXPECT_EQ(KesMenuItemState(*entries[0]), 1);
    EXPECT_EQ(KesMenuBuilder::menuItemOfEntry(*entries[0]), copy);
    EXPECT_EQ(KesMenuItemAction(*entries[0]), QStringLiteral("runItem:"));
    EXPECT_TRUE(entries[0]->isEnabled());
    EXPECT_TRUE(entries[1]->isSeparator());
    // A title without a command: an entry, not a separator, that has no action.
    EXPECT_FALSE(entries[2]->isSeparator());
    EXPECT_TRUE(KesMenuItemAction(*entries[2]).isEmpty());
    // With no command there is nothing to choose, so the entry is shown disabled.
    EXPECT_FALSE(entries[2]->isEnabled());
    EXPECT_EQ(KesMenuItemState(*entries[2]), 0);

    // Choosing sends the action with the entry, and the menu remembers it from then on.
    EXPECT_FALSE(menu->didSendAction());
    KesMenuSendAction(*entries[0]);
    ASSERT_EQ(target->sent.size(), 1u);
    EXPECT_EQ(target->sent[0].first, QStringLiteral("runItem:"));
    EXPECT_EQ(target->sent[0].second, entries[0]);
    EXPECT_TRUE(menu->didSendAction());
    // Another menu's choice does not count for this one.
    const std::unique_ptr<KesMenu> other = KesMenuBuilder::menuFromKesMenuItems({copy}, nullptr, target, QStringLiteral("runItem:"), true);
    // This menu shares the item, the target and the action name with the first one, so the choice
    // must be remembered by the menu and not by anything the two have in common.
    EXPECT_FALSE(other->didSendAction());
}

TEST_F(KesMenuBuilderTest, SubmenusAreBuiltToAnyDepthWithTheirOpenAndCloseCommands)
{
    auto delegate = std::make_shared<KesRecordingMenuDelegate>();
    // An item without subitems still gets a menu, an empty one, instead of turning into a plain
    // entry.
    const KesMenuItemSubmenuPtr empty = KesMenuItemSubmenu::itemWithSubitems({}, QStringLiteral("Empty"), std::nullopt, std::nullopt);
    const KesMenuItemSubmenuPtr inner = KesMenuItemSubmenu::itemWithSubitems({kesCommandItem(QStringLiteral("Deep"))}, QStringLiteral("Inner"),
                                                                             std::nullopt, std::nullopt);
    // Only this submenu is given commands for opening and closing. The level and the decoration
    // before them are the plain values, passed to reach the last two parameters.
    const KesMenuItemSubmenuPtr outer = KesMenuItemSubmenu::itemWithSubitems(
        {kesCommandItem(QStringLiteral("One")), inner}, QStringLiteral("Outer"), std::nullopt, std::nullopt, 0, KesMenuItemDecoration_Plain,
        KesMenuCommandEvent{230, ns::String::string(QStringLiteral("open"))}, KesMenuCommandEvent{232, nullptr});
    const std::unique_ptr<KesMenu> menu = KesMenuBuilder::menuFromKesMenuItems({empty, outer}, delegate, nullptr, QStringLiteral("runItem:"), true);
    // QAction::menu() returns a QMenu. The cast shows that nested menus are KesMenu objects as
    // well, which the open and close commands depend on.
    auto *emptyMenu = dynamic_cast<KesMenu *>(menu->actions()[0]->menu());
    ASSERT_NE(emptyMenu, nullptr);
    EXPECT_TRUE(emptyMenu->actions().isEmpty());
    auto *outerMenu = dynamic_cast<KesMenu *>(menu->actions()[1]->menu());
    ASSERT_NE(outerMenu, nullptr);
    ASSERT_TRUE(outerMenu->menuOpenEvent() && outerMenu->menuCloseEvent());
    EXPECT_EQ(outerMenu->menuOpenEvent()->command, 230);
    EXPECT_EQ(outerMenu->menuCloseEvent()->command, 232);
    EXPECT_FALSE(emptyMenu->menuOpenEvent());
    // The delegate was handed over for the top menu only, and the submenus receive the same one.
    EXPECT_EQ(outerMenu->delegate(), delegate);
    ASSERT_NE(outerMenu->actions()[1]->menu(), nullptr);
    EXPECT_EQ(outerMenu->actions()[1]->menu()->actions()[0]->text(), QStringLiteral("Deep"));

    // The number is the count of leading spaces, and each level adds four more: "Outer" stands at
    // 2, "Inner" at 6 and "Deep" at 10. The empty submenu adds no line below its title.
    EXPECT_EQ(KesMenuAdditions::descriptionWithIndentation(*menu, 2),
              QStringLiteral("  Empty\n  Outer\n      One\n      Inner\n          Deep\n"));

    // The delegate hears the menu open and close.
    emit outerMenu->aboutToShow();
    // Both signals are emitted by hand, so the submenu does not have to come up on the screen.
    emit outerMenu->aboutToHide();
    ASSERT_EQ(delegate->heard.size(), 2u);
    // The menu passed on has to be the submenu that opened, not the top menu the delegate was
    // given to.
    EXPECT_EQ(delegate->heard[0], std::make_pair(QStringLiteral("open"), outerMenu));
    EXPECT_EQ(delegate->heard[1], std::make_pair(QStringLiteral("close"), outerMenu));
}

TEST_F(KesMenuBuilderTest, WithoutAStateColumnEveryEntryIsOneLevelDeeper)
{
    const std::vector<KesMenuItemPtr> items{kesCommandItem(QStringLiteral("Zero")), kesCommandItem(QStringLiteral("Two"), 10, 2)};
    // The two menus differ only in the last argument. With the column the levels stay 0 and 2,
    // without it they become 1 and 3.
    const std::unique_ptr<KesMenu> withColumn = KesMenuBuilder::menuFromKesMenuItems(items, nullptr, nullptr, QStringLiteral("a:"), true);
    const std::unique_ptr<KesMenu> without = KesMenuBuilder::menuFromKesMenuItems(items, nullptr, nullptr, QStringLiteral("a:"), false);
    EXPECT_TRUE(withColumn->showsStateColumn());
    EXPECT_FALSE(without->showsStateColumn());
    // A plain entry at level 0 stays Qt's own; an indented one is a row.
    EXPECT_EQ(kesRowOf(withColumn->actions()[0]), nullptr);
    // An ASSERT, because the next line dereferences the row.
    ASSERT_NE(kesRowOf(withColumn->actions()[1]), nullptr);
    EXPECT_EQ(kesRowOf(withColumn->actions()[1])->indentationLevel(), 2);
    ASSERT_NE(kesRowOf(without->actions()[0]), nullptr);
    ASSERT_NE(kesRowOf(without->actions()[1]), nullptr);
    EXPECT_EQ(kesRowOf(without->actions()[0])->indentationLevel(), 1);
    EXPECT_EQ(kesRowOf(without->actions()[1])->indentationLevel(), 3);
    // Further in, the title moves right by the level's width.
    EXPECT_EQ(kesRowOf(without->actions()[1])->titleLabelFrame().x(), 19 + 3 * KesMenuItemView::indentationWidth);
}

TEST_F(KesMenuBuilderTest, DecorationsGiveTheirTitlesAndImages)
{
    // One entry for each decoration. The indices 0 to 5 used below follow this order.
    const std::unique_ptr<KesMenu> menu = KesMenuBuilder::menuFromKesMenuItems(
        {kesCommandItem(QStringLiteral("Plain")), kesCommandItem(QStringLiteral("Fancy"), 10, 0, false, KesMenuItemDecoration_FancyEmphasis),
         kesCommandItem(QStringLiteral("Tap"), 10, 0, false, KesMenuItemDecoration_Notification),
         kesCommandItem(QStringLiteral("Go"), 10, 0, false, KesMenuItemDecoration_Command),
         kesCommandItem(QStringLiteral("Head"), 10, 0, false, KesMenuItemDecoration_Header),
         kesCommandItem(QStringLiteral("Spaced"), 10, 0, false, KesMenuItemDecoration_ImageSpace)},
        nullptr, nullptr, QStringLiteral("a:"), true);
    const QList<QAction *> entries = menu->actions();
    ASSERT_EQ(entries.size(), 6);
    // The entries that draw their own title keep a text on the action as well.
    for (QAction *entry : entries) EXPECT_FALSE(entry->text().isEmpty());
    EXPECT_EQ(KesMenuItemImage(*entries[0]), nullptr);
    // The styled titles draw themselves.
    KesMenuItemView *fancy = kesRowOf(entries[1]);
    ASSERT_NE(fancy, nullptr);
    EXPECT_FALSE(fancy->title().pattern.isNull());
    EXPECT_EQ(fancy->title().font.family(), KesMenuBuilder::attributedTitleForFancyEmphasisWithTitle(QString(), false).font.family());
    KesMenuItemView *header = kesRowOf(entries[4]);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title().color, QColor(Qt::black));
    // The markers stand before the notification and command titles.
    const auto shownImage = [](QAction *entry) {
        // The image sits on the row if the entry has one and on the action otherwise. Looking in
        // both places keeps the checks apart from how an entry is drawn.
        KesMenuItemView *row = kesRowOf(entry);
        return row ? row->image() : KesMenuItemImage(*entry);
    };
    ASSERT_NE(shownImage(entries[2]), nullptr);
    ASSERT_NE(shownImage(entries[3]), nullptr);
    EXPECT_NE(shownImage(entries[2]), shownImage(entries[3]));
    // As drawn, upright: the bell's knob on top, the exclamation mark's dot below.
    const auto pixels = [](const ns::ImagePtr &image) { return image->CGImageForScale(2)->qImage().convertToFormat(QImage::Format_ARGB32); };
    // Both sides are rendered at scale 2 and brought to the same pixel format, so the comparison
    // goes pixel by pixel, and an image drawn upside down would fail it.
    EXPECT_EQ(pixels(shownImage(entries[2])), pixels(KesArtImage::nsImage(KesArtSheetEditor::imageOfNotification())));
    EXPECT_EQ(pixels(shownImage(entries[3])), pixels(KesArtImage::nsImage(KesArtSheetEditor::imageOfCommand())));
    // An empty 20 × 20 image keeps the title in line with the entries that have icons.
    const ns::ImagePtr space = shownImage(entries[5]);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->size(), cg::Size(20, 20));

    // A decoration past the known ones changes nothing.
    QAction entry(QStringLiteral("Kept"));
    // With 9 as the decoration even the new title is not taken over. The same call with a known
    // decoration follows, to show that it does replace the text.
    KesMenuBuilder::setMenuItem(entry, QStringLiteral("Other"), 9, false);
    EXPECT_EQ(entry.text(), QStringLiteral("Kept"));
    KesMenuBuilder::setMenuItem(entry, QStringLiteral("Other"), KesMenuItemDecoration_Plain, false);
    EXPECT_EQ(entry.text(), QStringLiteral("Other"));
}

TEST_F(KesMenuBuilderTest, TheFancyTitleIsFilledWithTheGradientAndWhiteWhenHovered)
{
    const KesMenuTitle title = KesMenuBuilder::attributedTitleForFancyEmphasisWithTitle(QStringLiteral("New"), false);
    EXPECT_EQ(title.text, QStringLiteral("New"));
    EXPECT_EQ(title.font.pixelSize(), 12);
    // The fancy title shares its font with the header, so the two differ in how they are filled
    // and not in their letters.
    EXPECT_EQ(title.font, KesMenuBuilder::attributedTitleForHeaderWithTitle(QStringLiteral("x"), false).font);
    ASSERT_EQ(title.pattern.size(), QSize(100, 20));
    // Allows each channel to be off by 3 of 255, for rounding along the gradient, but requires the
    // first colour to be fully opaque.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3 && a.alpha() == 255;
    };
    // From purple at the left to teal at the right, the same down each column.
    EXPECT_TRUE(near(title.pattern.pixelColor(0, 10), QColor::fromRgbF(0.459f, 0.055f, 0.882f))) << title.pattern.pixelColor(0, 10).name().toStdString();
    EXPECT_TRUE(near(title.pattern.pixelColor(99, 0), QColor::fromRgbF(0.0f, 0.76f, 0.823f))) << title.pattern.pixelColor(99, 0).name().toStdString();
    // Equal colours at the top and the bottom of a column rule out a slanted gradient, and
    // different ones at x 30 and 70 rule out a flat fill.
    EXPECT_EQ(title.pattern.pixelColor(50, 0), title.pattern.pixelColor(50, 19));
    EXPECT_NE(title.pattern.pixelColor(30, 5), title.pattern.pixelColor(70, 5));
    const KesMenuTitle hovered = KesMenuBuilder::attributedTitleForFancyEmphasisWithTitle(QStringLiteral("New"), true);
    ASSERT_EQ(hovered.pattern.size(), QSize(100, 20));
    // Two opposite corners and the middle stand for the whole picture. White at both ends shows
    // that no part of the gradient is left when hovered.
    for (const QPoint at : {QPoint(0, 0), QPoint(50, 10), QPoint(99, 19)}) EXPECT_EQ(hovered.pattern.pixelColor(at), QColor(Qt::white));
    // The header and the plain titles are the same whether hovered or not.
    const KesMenuTitle header = KesMenuBuilder::attributedTitleForHeaderWithTitle(QStringLiteral("H"), false);
    const KesMenuTitle headerHovered = KesMenuBuilder::attributedTitleForHeaderWithTitle(QStringLiteral("H"), true);
    EXPECT_EQ(header.font, headerHovered.font);
    EXPECT_EQ(header.color, headerHovered.color);
    EXPECT_EQ(KesMenuBuilder::attributedTitleForNotificationWithTitle(QStringLiteral("N"), true).font, KesMenuBuilder::menuFont());
    // The plain title carries no colour of its own, even when one is passed in.
    EXPECT_FALSE(KesMenuBuilder::attributedTitleWithTitle(QStringLiteral("N"), QColor(Qt::red), false).color);
}

TEST_F(KesMenuBuilderTest, SeparatorsAreAddedOnlyAfterAnEntry)
{
    // A bare QMenu is enough here, as the helpers do not need a menu made by the builder.
    QMenu menu;
    KesMenuAdditions::addSeparatorItemIfNeeded(menu);
    EXPECT_TRUE(menu.actions().isEmpty());
    menu.addAction(QStringLiteral("One"));
    KesMenuAdditions::addSeparatorItemIfNeeded(menu);
    // The last entry is a separator by now, so this call adds nothing and the menu stays at two
    // entries.
    KesMenuAdditions::addSeparatorItemIfNeeded(menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    EXPECT_EQ(KesMenuAdditions::descriptionWithIndentation(menu, 0), QStringLiteral("One\n-\n"));
}

TEST_F(KesMenuBuilderTest, SelectionHelpersCheckMatchesAtEveryLevelAndUncheckTheRest)
{
    const KesMenuItemPtr deep = kesCommandItem(QStringLiteral("Deep"), 11);
    const KesMenuItemPtr top = kesCommandItem(QStringLiteral("Top"), 11, 0, true);
    const KesMenuItemPtr alike = kesCommandItem(QStringLiteral("Alike"), 12);
    // "Other" starts out checked inside the submenu, as "Top" does above it, so there is a check
    // to clear at both levels.
    const KesMenuItemSubmenuPtr group = KesMenuItemSubmenu::itemWithSubitems({deep, kesCommandItem(QStringLiteral("Other"), 12, 0, true)},
                                                                             QStringLiteral("Group"), std::nullopt, std::nullopt);
    const std::unique_ptr<KesMenu> menu = KesMenuBuilder::menuFromKesMenuItems({top, group, alike}, nullptr, nullptr, QStringLiteral("a:"), true);
    QMenu *submenu = menu->actions()[1]->menu();
    ASSERT_NE(submenu, nullptr);
    QAction *deepEntry = submenu->actions()[0];
    // The checked "Top" is found, and not "Other", which is checked too but lies in the submenu.
    EXPECT_EQ(KesMenuAdditions::selectedItem(*menu), menu->actions()[0]);
    EXPECT_EQ(KesMenuAdditions::itemWithRepresentedObject(*menu, alike), menu->actions()[2]);
    // Only the top level is searched, and nothing matches nil.
    EXPECT_EQ(KesMenuAdditions::itemWithRepresentedObject(*menu, deep), nullptr);
    EXPECT_EQ(KesMenuAdditions::itemWithRepresentedObject(*menu, nullptr), nullptr);

    // Called on the top menu with an entry from the submenu: the check has to appear one level
    // down and vanish from "Other" and "Top" in the same pass.
    KesMenuAdditions::selectOnlyItem(*menu, deepEntry);
    EXPECT_EQ(KesMenuItemState(*deepEntry), 1);
    EXPECT_EQ(KesMenuItemState(*submenu->actions()[1]), 0);
    EXPECT_EQ(KesMenuItemState(*menu->actions()[0]), 0);
    // An entry is checked at this point, but in the submenu, and selectedItem() looks at the top
    // level only.
    EXPECT_EQ(KesMenuAdditions::selectedItem(*menu), nullptr);

    // Every entry whose item is equal is checked, however many; all others are not.
    const KesObjectPtr unrelated = ns::String::string(QStringLiteral("w"));
    QMenu plain;
    QAction *first = KesMenuAddItem(plain, QStringLiteral("1"));
    QAction *second = KesMenuAddItem(plain, QStringLiteral("2"));
    QAction *third = KesMenuAddItem(plain, QStringLiteral("3"));
    const KesObjectPtr value = ns::String::string(QStringLiteral("v"));
    KesMenuItemSetRepresentedObject(*first, value);
    // Another object with the same text, so the match has to go by equality and not by identity.
    KesMenuItemSetRepresentedObject(*second, ns::String::string(QStringLiteral("v")));
    KesMenuItemSetRepresentedObject(*third, unrelated);
    // Checked in advance, so that the 0 expected below shows that the check was taken away.
    KesMenuItemSetState(*third, 1);
    KesMenuAdditions::selectOnlyItemsWithRepresentedObject(plain, value);
    EXPECT_EQ(KesMenuItemState(*first), 1);
    EXPECT_EQ(KesMenuItemState(*second), 1);
    EXPECT_EQ(KesMenuItemState(*third), 0);
    // deepEntry still has its check from selectOnlyItem(), so this call also shows that entries in
    // submenus which do not match are cleared.
    KesMenuAdditions::selectOnlyItemsWithRepresentedObject(*menu, alike);
    EXPECT_EQ(KesMenuItemState(*menu->actions()[2]), 1);
    EXPECT_EQ(KesMenuItemState(*deepEntry), 0);
}

TEST_F(KesMenuBuilderTest, APopupNearTheScreensBottomOpensAboveItsRectangle)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const std::unique_ptr<KesMenu> menu = KesMenuBuilder::menuFromKesMenuItems(
        {kesCommandItem(QStringLiteral("One")), kesCommandItem(QStringLiteral("Two")), kesCommandItem(QStringLiteral("Three"))}, nullptr, nullptr,
        QStringLiteral("a:"), true);
    // Measured before the menu is shown, because the expected position above the rectangle depends
    // on it.
    const int height = menu->sizeHint().height();
    QWidget window;
    // The window starts 60 above the bottom of the available area, and the rectangle ends 25
    // further down in it. After the gap of 9 that leaves 26, too little for three entries.
    window.setGeometry(available.x() + 40, available.y() + available.height() - 60, 200, 50);
    window.show();
    // Read after show(), so that the expected position starts from where the window really is.
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QRect rectangle(10, 5, 60, 20);
    KesMenuBuilder::popUpMenuAtRectangle(*menu, rectangle, window, true);
    EXPECT_TRUE(menu->isVisible());
    // The menu's lower edge reaches 1 into the rectangle. A menu 70 high, for example, starts at 5
    // - 70 + 1 = -64 and ends at 6, with the rectangle's top at 5.
    EXPECT_EQ(menu->pos(), origin + QPoint(10, 5 - height + 1));
    menu->close();
    // With room below, the preferred side holds, 9 under the rectangle.
    window.move(available.x() + 40, available.y() + 40);
    // The window has moved, so its origin has to be read again.
    const QPoint top = window.mapToGlobal(QPoint(0, 0));
    KesMenuBuilder::popUpMenuAtRectangle(*menu, rectangle, window, true);
    // The 25 is the rectangle's top of 5 plus its height of 20. QRect::bottom() would give 24.
    EXPECT_EQ(menu->pos(), top + QPoint(10, 25 + 9));
    menu->close();
}
