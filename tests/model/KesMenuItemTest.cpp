/*
 * Builds menu items through their factory functions and reads every part back through the
 * accessors. Separators, labels, commands and submenus differ in which optional parts they fill,
 * so the tests tell them apart by those parts. Retitling derives one item from another: an equal
 * title hands back the receiver, a different one makes a copy that keeps the other parts and the
 * class. The last test needs no item and asks a static function about plain decoration numbers.
 */
#include "KesTestSupport.h"
#include "model/KesMenuItem.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

TEST(KesMenuItem, SeparatorsHaveNeitherTitleNorCommand)
{
    const KesMenuItemPtr separator = KesMenuItem::itemSeparator();
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->title(), std::nullopt);
    EXPECT_EQ(separator->event(), std::nullopt);
    // A label (a title without a command) and a command are entries, not separators.
    const KesMenuItemPtr label = KesMenuItem::itemWithTitle(QStringLiteral("Layers"), std::nullopt, std::nullopt);
    // Having no command does not make an item a separator: this label has a title and no event.
    EXPECT_FALSE(label->isSeparator());
    // Fills each optional argument with a value other than its default, so an argument stored in
    // the wrong place or dropped shows up below.
    const KesMenuItemPtr item = KesMenuItem::itemWithTitle(QStringLiteral("Opacity"), QStringLiteral("tip"),
                                                           KesMenuCommandEvent{230, ns::String::string(QStringLiteral("data"))}, 2, true,
                                                           KesMenuItemDecoration_Header);
    EXPECT_FALSE(item->isSeparator());
    EXPECT_EQ(item->title(), QStringLiteral("Opacity"));
    EXPECT_EQ(item->explanation(), QStringLiteral("tip"));
    // ASSERT stops the test here when the event is missing, since the next line dereferences the
    // optional.
    ASSERT_TRUE(item->event());
    EXPECT_EQ(item->event()->command, 230);
    EXPECT_EQ(item->indentationLevel(), 2);
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(item->decoration(), KesMenuItemDecoration_Header);
    // Leaves out the trailing arguments to pin their defaults: indentation 0, unchecked, plain
    // decoration.
    const KesMenuItemPtr plain = KesMenuItem::itemWithTitle(QStringLiteral("Plain"), std::nullopt, KesMenuCommandEvent{10, nullptr});
    EXPECT_EQ(plain->indentationLevel(), 0);
    EXPECT_FALSE(plain->isChecked());
    EXPECT_EQ(plain->decoration(), KesMenuItemDecoration_Plain);
}

TEST(KesMenuItem, SubmenusCarryTheirItemsAndOpenAndCloseCommands)
{
    const KesMenuItemPtr child = KesMenuItem::itemWithTitle(QStringLiteral("Child"), std::nullopt, KesMenuCommandEvent{230, nullptr});
    const KesMenuItemSubmenuPtr submenu = KesMenuItemSubmenu::itemWithSubitems(
        {child, KesMenuItem::itemSeparator()}, QStringLiteral("Card"), std::nullopt, std::nullopt, 0, KesMenuItemDecoration_Plain,
        KesMenuCommandEvent{10, ns::String::string(QStringLiteral("n"))}, KesMenuCommandEvent{10, nullptr});
    EXPECT_FALSE(submenu->isSeparator());
    ASSERT_EQ(submenu->subitems().size(), 2u);
    // Compares addresses: the submenu holds the very child it was given, not an equal copy.
    EXPECT_EQ(submenu->subitems()[0].get(), child.get());
    EXPECT_FALSE(submenu->isChecked());
    ASSERT_TRUE(submenu->openEvent() && submenu->closeEvent());
    // Both events carry command 10, so the data alone shows which is which. Swapping open and
    // close would fail on these two lines.
    EXPECT_NE(submenu->openEvent()->data, nullptr);
    EXPECT_EQ(submenu->closeEvent()->data, nullptr);
    EXPECT_TRUE(submenu->description().contains(QStringLiteral("Card")));
}

TEST(KesMenuItem, AnImageTravelsWithTheItemAndARetitledCopy)
{
    // The drawing function paints nothing. The test compares image pointers and never looks at
    // pixels.
    const ns::ImagePtr image = ns::Image::imageWithSize({16, 16}, false, [](cg::Context &, const cg::Rect &) { return true; });
    // This overload takes the image between the explanation and the command; indentation and
    // checked state still fall back to 0 and false.
    const KesMenuItemPtr item = KesMenuItem::itemWithTitle(QStringLiteral("Back"), std::nullopt, image, KesMenuCommandEvent{110, nullptr});
    EXPECT_EQ(item->image(), image);
    EXPECT_EQ(item->indentationLevel(), 0);
    EXPECT_FALSE(item->isChecked());
    const KesMenuItemPtr retitled = item->replacingTitle(QStringLiteral("Unlock Back"));
    EXPECT_EQ(retitled->title(), QStringLiteral("Unlock Back"));
    EXPECT_EQ(retitled->image(), image);
    ASSERT_TRUE(retitled->event());
    EXPECT_EQ(retitled->event()->command, 110);
    // Retitling works on a copy, so the receiver still answers its old title.
    EXPECT_EQ(item->title(), QStringLiteral("Back"));
    // The entries made without one have none.
    EXPECT_EQ(KesMenuItem::itemWithTitle(QStringLiteral("Plain"), std::nullopt, std::nullopt)->image(), nullptr);
}

TEST(KesMenuItem, RetitlingWithAnEqualTitleKeepsTheItemOtherwiseMakesOneOfTheSameClass)
{
    const KesMenuItemPtr item = KesMenuItem::itemWithTitle(QStringLiteral("Fade"), QStringLiteral("tip"), KesMenuCommandEvent{230, nullptr}, 1, true,
                                                           KesMenuItemDecoration_Notification);
    // An equal string that is another object answers the receiver itself.
    EXPECT_EQ(item->replacingTitle(QString(QStringLiteral("Fa")) + QStringLiteral("de")).get(), item.get());
    // Goes on to read back every other part, because a copy that forgot one would still have the
    // right title.
    const KesMenuItemPtr other = item->replacingTitle(QStringLiteral("Fade In"));
    ASSERT_NE(other.get(), item.get());
    EXPECT_EQ(other->title(), QStringLiteral("Fade In"));
    EXPECT_EQ(other->explanation(), QStringLiteral("tip"));
    ASSERT_TRUE(other->event());
    EXPECT_EQ(other->event()->command, 230);
    EXPECT_EQ(other->decoration(), KesMenuItemDecoration_Notification);
    EXPECT_EQ(other->indentationLevel(), 1);
    EXPECT_TRUE(other->isChecked());
    const KesMenuItemSubmenuPtr submenu =
        KesMenuItemSubmenu::itemWithSubitems({item}, QStringLiteral("More"), std::nullopt, KesMenuCommandEvent{5, nullptr}, 2, KesMenuItemDecoration_Header);
    const KesMenuItemPtr retitled = submenu->replacingTitle(QStringLiteral("Less"));
    // The result is typed as a plain item, so the cast is what proves that a retitled submenu is
    // still a submenu.
    ASSERT_NE(std::dynamic_pointer_cast<const KesMenuItemSubmenu>(retitled), nullptr);
    EXPECT_EQ(retitled->decoration(), KesMenuItemDecoration_Header);
    EXPECT_EQ(retitled->indentationLevel(), 2);
    EXPECT_EQ(submenu->replacingTitle(QStringLiteral("More")).get(), submenu.get());
}

TEST(KesMenuItem, OnlyTheGradientTitleAndUnknownDecorationsChangeWhenHovered)
{
    // Numbers past the named decorations count as different, as 40 shows, while the negative -1
    // does not.
    const std::pair<long, bool> cases[] = {{0, false}, {1, true}, {2, false}, {3, false}, {4, false}, {5, false}, {6, true}, {40, true}, {-1, false}};
    for (const auto &[decoration, differs] : cases) EXPECT_EQ(KesMenuItem::decorationIsDifferentWhenHovered(decoration), differs) << decoration;
}
