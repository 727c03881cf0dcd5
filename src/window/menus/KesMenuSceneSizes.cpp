/*
 * Turns a fixed table of device sizes into menu entries and finds an entry again by its size.
 * menuWithSceneSizesForTarget creates the menu and has menuItemsForTarget make the entries as its
 * children, with a submenu for each group of the table. The target and action given at the start
 * reach the default entry and the size entries, while headers and groups get neither. An empty
 * action name is what sets those two apart later, both for the enabled state and in itemForSize.
 */
#include "window/menus/KesMenuSceneSizes.h"

#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesMenuItems.h"

namespace {

// The strings are UTF-8 literals, with signs such as × in them, so they are converted with
// fromUtf8 when the entries are made.
struct KesSceneSizePreset {
    const char *title; // nullptr: a separator; a zero size: a header
    double width;
    double height;
    const char *deviceName;
};

// One top-level entry and the contents of its submenu, in display order.
struct KesSceneSizeGroup {
    const char *title;
    std::vector<KesSceneSizePreset> presets;
};

const std::vector<KesSceneSizeGroup> &kesSceneSizeGroups()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<KesSceneSizeGroup> groups{
        {"iPhone",
         {{"iPhone Xʀ, Xs Max", 0, 0, "iPhone Xʀ, Xs Max"},
          {"(414 × 896) Portrait", 414, 896, "iPhone Xʀ, Xs Max"},
          {"(896 × 414) Landscape", 896, 414, "iPhone Xʀ, Xs Max"},
          {nullptr, 0, 0, nullptr},
          {"iPhone X, Xs", 0, 0, "iPhone X, Xs"},
          {"(375 × 812) Portrait", 375, 812, "iPhone X, Xs"},
          {"(812 × 375) Landscape", 812, 375, "iPhone X, Xs"},
          {nullptr, 0, 0, nullptr},
          {"iPhone 6+, 6s+, 7+, 8+", 0, 0, "iPhone 6+, 6s+, 7+, 8+"},
          {"(414 × 736) Portrait", 414, 736, "iPhone 6+, 6s+, 7+, 8+"},
          {"(736 × 414) Landscape", 736, 414, "iPhone 6+, 6s+, 7+, 8+"},
          {nullptr, 0, 0, nullptr},
          {"iPhone 6, 6s, 7, 8", 0, 0, "iPhone 6, 6s, 7, 8"},
          {"(375 × 667) Portrait", 375, 667, "iPhone 6, 6s, 7, 8"},
          {"(667 × 375) Landscape", 667, 375, "iPhone 6, 6s, 7, 8"},
          {nullptr, 0, 0, nullptr},
          {"iPhone 5, 5s, 5c, SE", 0, 0, "iPhone 5, 5s, 5c, SE"},
          {"(320 × 568) Portrait", 320, 568, "iPhone 5, 5s, 5c, SE"},
          {"(568 × 320) Landscape", 568, 320, "iPhone 5, 5s, 5c, SE"}}},
        {"iPad",
         {{"iPad", 0, 0, "iPad"},
          {"(768 × 1024) Portrait", 768, 1024, "iPad"},
          {"(1024 × 768) Landscape", 1024, 768, "iPad"},
          {nullptr, 0, 0, nullptr},
          {"iPad Pro 10.5″", 0, 0, "iPad Pro 10.5″"},
          {"(834 × 1112) Portrait", 834, 1112, "iPad Pro 10.5″"},
          {"(1112 × 834) Landscape", 1112, 834, "iPad Pro 10.5″"},
          {nullptr, 0, 0, nullptr},
          {"iPad Pro 12.9″", 0, 0, "iPad Pro 12.9″"},
          {"(1024 × 1366) Portrait", 1024, 1366, "iPad Pro 12.9″"},
          {"(1366 × 1024) Landscape", 1366, 1024, "iPad Pro 12.9″"}}},
        {"Surface",
         // The first header names the whole family, the sizes the model.
         {{"Surface Pro 3", 0, 0, "Surface"},
          {"(960 × 1440) Portrait", 960, 1440, "Surface Pro 3"},
          {"(1440 × 960) Landscape", 1440, 960, "Surface Pro 3"},
          {nullptr, 0, 0, nullptr},
          {"Surface Pro 4", 0, 0, "Surface Pro 4"},
          {"(912 × 1368) Portrait", 912, 1368, "Surface Pro 4"},
          {"(1368 × 912) Landscape", 1368, 912, "Surface Pro 4"}}},
        {"Web",
         {{"(1280 × 800) Small", 1280, 800, "Web"},
          {"(1366 × 768) Medium", 1366, 768, "Web"},
          {"(1920 × 1080) Large", 1920, 1080, "Web"}}},
    };
    return groups;
}

// "N" gives Ctrl+Shift+N and "n" gives Ctrl+N; characters after the first are ignored. Qt reads
// Ctrl as the Command key on macOS. An empty string gives an empty sequence.
QKeySequence kesSceneSizeKeys(const QString &keyEquivalent)
{
    if (keyEquivalent.isEmpty()) return QKeySequence();
    const QChar key = keyEquivalent.front();
    // The platform reads an upper-case key equivalent as the key with Shift.
    const QString shift = key.isUpper() ? QStringLiteral("Shift+") : QString();
    return QKeySequence(QStringLiteral("Ctrl+") + shift + key.toUpper());
}

} // namespace

KesMenuItemSceneSize::KesMenuItemSceneSize(const QString &title, const std::shared_ptr<KesMenuActionTarget> &target, const QString &action,
                                           const QString &keyEquivalent, double width, double height, const QString &deviceName, QObject *parent)
    : QAction(title, parent), m_sceneWidth(width), m_sceneHeight(height), m_deviceName(deviceName), m_action(action), m_keyEquivalent(keyEquivalent)
{
    if (!keyEquivalent.isEmpty()) setShortcut(kesSceneSizeKeys(keyEquivalent));
    // A given target takes precedence. The action road is used only when there is no target but
    // there is an action name; with neither, the entry is left unconnected.
    if (target) KesMenuItemSetTarget(*this, target, action);
    else if (!action.isEmpty()) KesActionRoad::routeAction(*this, action);
    // Without an action nothing can be sent: headers show disabled.
    setEnabled(!action.isEmpty());
}

KesMenuSceneSizes::KesMenuSceneSizes(QWidget *parent) : QMenu(parent) {}

// Returns plain pointers whose owner is the parent. With a null parent the entries and the group
// submenus belong to nobody, and the caller has to free them.
std::vector<QAction *> KesMenuSceneSizes::menuItemsForTarget(const std::shared_ptr<KesMenuActionTarget> &target, const QString &action, QWidget *parent)
{
    std::vector<QAction *> items;
    auto *defaultItem = new KesMenuItemSceneSize(QStringLiteral("(200 × 200) Default"), target, action, QStringLiteral("N"), 200, 200,
                                                 QStringLiteral("Default Size"), parent);
    KesMenuItemSetTag(*defaultItem, defaultItemTag);
    items.push_back(defaultItem);
    auto *separator = new QAction(parent);
    separator->setSeparator(true);
    items.push_back(separator);
    for (const KesSceneSizeGroup &group : kesSceneSizeGroups()) {
        const QString name = QString::fromUtf8(group.title);
        // A group is made like a header, with no target, action or key, so the constructor leaves
        // it disabled.
        auto *groupItem = new KesMenuItemSceneSize(name, nullptr, QString(), QString(), 0, 0, name, parent);
        // A group opens its submenu, so unlike a header it stays enabled.
        groupItem->setEnabled(true);
        auto *submenu = new QMenu(name, parent);
        for (const KesSceneSizePreset &preset : group.presets) {
            if (!preset.title) {
                submenu->addSeparator();
                continue;
            }
            const QString title = QString::fromUtf8(preset.title);
            // Both numbers have to be zero for a header. The row (414, 896) gets the target and
            // action, while (0, 0) gets neither and so ends up disabled.
            const bool isHeader = preset.width == 0 && preset.height == 0;
            // The entries are children of their submenu, which in turn belongs to the parent, so
            // they are freed together.
            submenu->addAction(new KesMenuItemSceneSize(title, isHeader ? nullptr : target, isHeader ? QString() : action, QString(), preset.width,
                                                        preset.height, QString::fromUtf8(preset.deviceName), submenu));
        }
        KesMenuItemSetSubmenu(*groupItem, submenu);
        // Validation is requested menu by menu: here for each group's submenu, and in
        // menuWithSceneSizesForTarget for the outer menu. It is left out when a target was given,
        // since those entries do not use the road.
        if (!target) KesActionRoad::validateMenuOnShow(*submenu);
        items.push_back(groupItem);
    }
    return items;
}

std::unique_ptr<KesMenuSceneSizes> KesMenuSceneSizes::menuWithSceneSizesForTarget(const std::shared_ptr<KesMenuActionTarget> &target, const QString &action)
{
    // The menu exists before its entries so that it can be passed as their parent. The returned
    // pointer then owns the entries and submenus along with the menu.
    auto menu = std::make_unique<KesMenuSceneSizes>();
    menu->setTitle(QStringLiteral("Create Scene"));
    for (QAction *item : menuItemsForTarget(target, action, menu.get())) {
        item->setParent(menu.get());
        menu->addAction(item);
    }
    if (!target) KesActionRoad::validateMenuOnShow(*menu);
    // Comes after the loop, once the menu holds its complete list of entries.
    KesMenuPrepareItems(*menu);
    return menu;
}

KesMenuItemSceneSize *KesMenuSceneSizes::itemForSize(const QMenu &menu, double width, double height)
{
    for (QAction *item : menu.actions()) {
        auto *size = dynamic_cast<KesMenuItemSceneSize *>(item);
        // The action name check leaves out headers and groups, which carry 0 × 0, so asking for
        // that size does not return one of them. Width and height are not interchangeable: 414 ×
        // 896 finds the portrait entry and 896 × 414 the landscape one. In a menu built with an
        // empty action nothing matches.
        if (size && !size->actionName().isEmpty() && size->sceneWidth() == width && size->sceneHeight() == height) return size;
        // An entry's own size is tested before its submenu is searched, and a submenu without a
        // match lets the search go on with the next entry.
        if (const QMenu *submenu = item->menu())
            if (KesMenuItemSceneSize *found = itemForSize(*submenu, width, height)) return found;
    }
    return nullptr;
}
