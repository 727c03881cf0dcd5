/*
 * Checks the menu of preset scene sizes: its contents and order, the action, target, tag and
 * shortcut on its entries, and the search for an entry by size. Nested menus are flattened by two
 * recursive helpers, one into indented text for comparison with a literal, one into a list for
 * checks on each entry. The remaining tests cover fresh items per call and the presets being hung
 * under an existing menu entry, where actions carry a name but no target.
 */
#include "window/menus/KesMenuController.h"
#include "window/menus/KesMenuSceneSizes.h"

#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <gtest/gtest.h>

namespace {

// Keeps the address of each item sent, in order, so a test can check which entry was chosen and
// not just that one was. It does not own the items.
struct KesPresetTarget final : KesMenuActionTarget {
    std::vector<QAction *> sent;
    void performMenuAction(const QString &, QAction &item) override { sent.push_back(&item); }
};

// One line per entry: the title, and for a size entry its size and device
// name; headers and groups show the device name only.
QString kesPresetOutline(const QMenu &menu, const QString &indent = QString())
{
    QString outline;
    for (QAction *item : menu.actions()) {
        if (item->isSeparator()) {
            outline += indent + QStringLiteral("-\n");
            continue;
        }
        // The cast yields null for an entry of another class, which then prints its title alone
        // and shows up as a mismatch in the comparison.
        const auto *size = dynamic_cast<const KesMenuItemSceneSize *>(item);
        outline += indent + item->text();
        // The device name is filled in last, so a percent marker inside it could not be taken for
        // one of the size's places.
        if (size) outline += QStringLiteral(" | %1 %2 | %3").arg(size->sceneWidth()).arg(size->sceneHeight()).arg(size->deviceName());
        outline += QLatin1Char('\n');
        // Submenu lines follow directly after their group's line, two spaces deeper, so the text
        // shows nesting as well as order.
        if (item->menu()) outline += kesPresetOutline(*item->menu(), indent + QStringLiteral("  "));
    }
    return outline;
}

std::vector<QAction *> kesAllEntries(const QMenu &menu)
{
    // The list is in depth-first order, a group before its contents, and includes separators,
    // which callers have to skip themselves.
    std::vector<QAction *> all;
    for (QAction *item : menu.actions()) {
        all.push_back(item);
        if (item->menu())
            for (QAction *inner : kesAllEntries(*item->menu())) all.push_back(inner);
    }
    return all;
}

} // namespace

TEST(KesMenuSceneSizes, TheMenuHoldsTheDeviceSizesInOrder)
{
    KesTestWidgetApplication();
    const std::unique_ptr<KesMenuSceneSizes> menu = KesMenuSceneSizes::menuWithSceneSizesForTarget(nullptr, QStringLiteral("createScene:"));
    EXPECT_EQ(menu->title(), QStringLiteral("Create Scene"));
    // The raw literal opens with a line break to keep its first entry at the margin, and mid(1)
    // drops that break again. Headers and groups appear with size 0 0.
    EXPECT_EQ(kesPresetOutline(*menu), QString::fromUtf8(R"(
(200 × 200) Default | 200 200 | Default Size
-
iPhone | 0 0 | iPhone
  iPhone Xʀ, Xs Max | 0 0 | iPhone Xʀ, Xs Max
  (414 × 896) Portrait | 414 896 | iPhone Xʀ, Xs Max
  (896 × 414) Landscape | 896 414 | iPhone Xʀ, Xs Max
  -
  iPhone X, Xs | 0 0 | iPhone X, Xs
  (375 × 812) Portrait | 375 812 | iPhone X, Xs
  (812 × 375) Landscape | 812 375 | iPhone X, Xs
  -
  iPhone 6+, 6s+, 7+, 8+ | 0 0 | iPhone 6+, 6s+, 7+, 8+
  (414 × 736) Portrait | 414 736 | iPhone 6+, 6s+, 7+, 8+
  (736 × 414) Landscape | 736 414 | iPhone 6+, 6s+, 7+, 8+
  -
  iPhone 6, 6s, 7, 8 | 0 0 | iPhone 6, 6s, 7, 8
  (375 × 667) Portrait | 375 667 | iPhone 6, 6s, 7, 8
  (667 × 375) Landscape | 667 375 | iPhone 6, 6s, 7, 8
  -
  iPhone 5, 5s, 5c, SE | 0 0 | iPhone 5, 5s, 5c, SE
  (320 × 568) Portrait | 320 568 | iPhone 5, 5s, 5c, SE
  (568 × 320) Landscape | 568 320 | iPhone 5, 5s, 5c, SE
iPad | 0 0 | iPad
  iPad | 0 0 | iPad
  (768 × 1024) Portrait | 768 1024 | iPad
  (1024 × 768) Landscape | 1024 768 | iPad
  -
  iPad Pro 10.5″ | 0 0 | iPad Pro 10.5″
  (834 × 1112) Portrait | 834 1112 | iPad Pro 10.5″
  (1112 × 834) Landscape | 1112 834 | iPad Pro 10.5″
  -
  iPad Pro 12.9″ | 0 0 | iPad Pro 12.9″
  (1024 × 1366) Portrait | 1024 1366 | iPad Pro 12.9″
  (1366 × 1024) Landscape | 1366 1024 | iPad Pro 12.9″
Surface | 0 0 | Surface
  Surface Pro 3 | 0 0 | Surface
  (960 × 1440) Portrait | 960 1440 | Surface Pro 3
  (1440 × 960) Landscape | 1440 960 | Surface Pro 3
  -
  Surface Pro 4 | 0 0 | Surface Pro 4
  (912 × 1368) Portrait | 912 1368 | Surface Pro 4
  (1368 × 912) Landscape | 1368 912 | Surface Pro 4
Web | 0 0 | Web
  (1280 × 800) Small | 1280 800 | Web
  (1366 × 768) Medium | 1366 768 | Web
  (1920 × 1080) Large | 1920 1080 | Web
)")
                                          .mid(1));
    // The signs are the real ones, not look-alikes.
    EXPECT_TRUE(menu->actions()[0]->text().contains(QChar(0x00D7)));
    // Checked by code point, U+0280 here and U+2033 below, so the result does not hang on how
    // similar signs look in the literal above.
    EXPECT_TRUE(kesPresetOutline(*menu).contains(QStringLiteral("X") + QChar(0x0280)));
    EXPECT_TRUE(kesPresetOutline(*menu).contains(QStringLiteral("10.5") + QChar(0x2033)));
}

TEST(KesMenuSceneSizes, OnlyTheDefaultHasATagAndAKeyAndOnlySizesHaveActions)
{
    KesTestWidgetApplication();
    auto target = std::make_shared<KesPresetTarget>();
    const std::unique_ptr<KesMenuSceneSizes> menu = KesMenuSceneSizes::menuWithSceneSizesForTarget(target, QStringLiteral("createScene:"));
    for (QAction *item : kesAllEntries(*menu)) {
        if (item->isSeparator()) continue;
        const auto *size = dynamic_cast<const KesMenuItemSceneSize *>(item);
        // Headers and groups have to be of the size class too, not just the entries with a size.
        // The assertion stops the test before the pointer is used.
        ASSERT_NE(size, nullptr) << item->text().toStdString();
        // The default is recognised by its place as the first entry, so moving it would fail the
        // tag and shortcut checks.
        const bool isDefault = item == menu->actions()[0];
        EXPECT_EQ(KesMenuItemTag(*item), isDefault ? 100 : 0) << item->text().toStdString();
        EXPECT_EQ(item->shortcut(), isDefault ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N) : QKeySequence()) << item->text().toStdString();
        // A width of 0 marks headers and groups, which must have neither an action name nor a
        // target.
        const bool isSize = size->sceneWidth() != 0;
        EXPECT_EQ(KesMenuItemAction(*item), isSize ? QStringLiteral("createScene:") : QString()) << item->text().toStdString();
        EXPECT_EQ(KesMenuItemTarget(*item), isSize ? target : nullptr) << item->text().toStdString();
        // Headers cannot be chosen; groups open their submenus.
        if (!isSize && !item->menu()) {
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        }
        EXPECT_FALSE(size->isIcon());
        EXPECT_FALSE(size->hasPosition());
        EXPECT_EQ(size->position(), QPointF());
    }
    // No submenu ends with a separator.
    for (QAction *item : menu->actions())
        if (item->menu()) {
            EXPECT_FALSE(item->menu()->actions().last()->isSeparator()) << item->text().toStdString();
        }
    // A chosen size is sent with itself.
    QAction *medium = KesMenuSceneSizes::itemForSize(*menu, 1366, 768);
    // This entry sits inside the Web submenu, so the search and the sending are both tried on a
    // nested item.
    ASSERT_NE(medium, nullptr);
    KesMenuSendAction(*medium);
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(target->sent.size(), 1u);
    EXPECT_EQ(target->sent[0], medium);
}

TEST(KesMenuSceneSizes, EachCallMakesNewItems)
{
    KesTestWidgetApplication();
    QWidget holder;
    // Both calls get the same holder, so differing pointers come from the calls themselves and not
    // from differing parents.
    const std::vector<QAction *> first = KesMenuSceneSizes::menuItemsForTarget(nullptr, QStringLiteral("createScene:"), &holder);
    const std::vector<QAction *> second = KesMenuSceneSizes::menuItemsForTarget(nullptr, QStringLiteral("createScene:"), &holder);
    // Six are the top-level entries: the default size, a separator, and the groups iPhone, iPad,
    // Surface and Web.
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_TRUE(first[1]->isSeparator());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NE(first[i], second[i]);
        if (first[i]->menu()) {
            // The submenus must be new as well. New group items that shared one submenu would pass
            // the check above but fail here.
            EXPECT_NE(first[i]->menu(), second[i]->menu());
        }
    }
}

TEST(KesMenuSceneSizes, TheSearchGoesDepthFirstToTheFirstEqualSize)
{
    KesTestWidgetApplication();
    const std::unique_ptr<KesMenuSceneSizes> menu = KesMenuSceneSizes::menuWithSceneSizesForTarget(nullptr, QStringLiteral("createScene:"));
    // A null group means that the entry stands at the top level and has no parent item.
    struct Case {
        double width, height;
        const char *title;
        const char *group;
    };
    // The sizes share single dimensions on purpose of the check: 1366 is the width of both a Web
    // and an iPad entry, so matching the width alone would find the wrong one for one of them.
    const Case cases[] = {
        {1366, 768, "(1366 × 768) Medium", "Web"},
        {1366, 1024, "(1366 × 1024) Landscape", "iPad"},
        {1024, 768, "(1024 × 768) Landscape", "iPad"},
        {200, 200, "(200 × 200) Default", nullptr},
        {414, 896, "(414 × 896) Portrait", "iPhone"},
    };
    for (const Case &c : cases) {
        KesMenuItemSceneSize *found = KesMenuSceneSizes::itemForSize(*menu, c.width, c.height);
        ASSERT_NE(found, nullptr) << c.title;
        EXPECT_EQ(found->text(), QString::fromUtf8(c.title));
        // For the default size the parent is null, and both sides of the comparison become an
        // empty string.
        QAction *parent = KesMenuItemParentItem(*found);
        EXPECT_EQ(parent ? parent->text() : QString(), c.group ? QString::fromUtf8(c.group) : QString()) << c.title;
    }
    // The iPad's first landscape entry comes before the 12.9″ group's.
    EXPECT_EQ(KesMenuSceneSizes::itemForSize(*menu, 1366, 1024)->deviceName(), QString::fromUtf8("iPad Pro 12.9″"));
    EXPECT_EQ(KesMenuSceneSizes::itemForSize(*menu, 1024, 768)->deviceName(), QStringLiteral("iPad"));
    // Headers and groups are never found, and an unknown size finds nothing.
    EXPECT_EQ(KesMenuSceneSizes::itemForSize(*menu, 0, 0), nullptr);
    // The comparison is exact: 767.5 must not be rounded to 768, which would find the Medium
    // entry.
    EXPECT_EQ(KesMenuSceneSizes::itemForSize(*menu, 1366, 767.5), nullptr);
}

TEST(KesMenuSceneSizes, TheNewSceneEntryGetsThePresetsGoingDownTheRoad)
{
    KesTestWidgetApplication();
    QMenu file;
    QAction *newScene = file.addAction(QStringLiteral("New Scene"));
    QAction *debug = file.addAction(QStringLiteral("Debug"));
    // Neither entry has a submenu before this call. It attaches the presets to the first and hides
    // the second.
    KesMenuController::awake(newScene, debug, QStringLiteral("createScene:"));
    EXPECT_FALSE(debug->isVisible());
    // Asserted because the lines below go through this submenu.
    ASSERT_NE(newScene->menu(), nullptr);
    // The entry keeps its own title (Qt gives it to the submenu it heads).
    EXPECT_EQ(newScene->text(), QStringLiteral("New Scene"));
    EXPECT_EQ(newScene->menu()->actions().size(), 6);
    QAction *first = newScene->menu()->actions()[0];
    // No target: the road carries the action from the focus on.
    EXPECT_EQ(KesMenuItemTarget(*first), nullptr);
    EXPECT_EQ(KesActionRoad::actionNameOf(*first), QStringLiteral("createScene:"));
    // The search takes any QMenu, here the entry's submenu, and 1920 by 1080 lies one level
    // further down. This shows that nested sizes carry the action name too.
    const QAction *web = KesMenuSceneSizes::itemForSize(*newScene->menu(), 1920, 1080);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(KesActionRoad::actionNameOf(*web), QStringLiteral("createScene:"));
}
