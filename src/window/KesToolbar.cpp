#include "window/KesToolbar.h"

#include "platform/ui/KesMenuItems.h"

#include <QtWidgets/QMenu>
#include <algorithm>

KesToolbar::KesToolbar(QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
}

KesToolbar::~KesToolbar() = default;

void KesToolbar::addItem(QWidgetAction *item)
{
    item->setParent(this);
    m_items.push_back(item);
    addAction(item);
}

std::vector<QWidgetAction *> KesToolbar::visibleItems() const
{
    std::vector<QWidgetAction *> shown;
    for (QWidgetAction *item : m_items) {
        QWidget *widget = widgetForAction(item);
        if (widget && widget->isVisible()) shown.push_back(item);
    }
    return shown;
}

KesToolbarMenu KesToolbar::overflowMenu() const
{
    KesToolbarMenu menu;
    const std::vector<QWidgetAction *> shown = visibleItems();
    for (QWidgetAction *item : m_items) {
        if (std::find(shown.begin(), shown.end(), item) != shown.end()) continue;
        auto *single = dynamic_cast<KesToolbarItem *>(item);
        if (single && single->menuFormRepresentation()) menu.entries.push_back(*single->menuFormRepresentation());
    }
    return menu;
}

QString KesToolbarItemIdentifier(const QWidgetAction *item)
{
    if (const auto *single = dynamic_cast<const KesToolbarItem *>(item)) return single->itemIdentifier();
    if (const auto *group = dynamic_cast<const KesToolbarItemGroup *>(item)) return group->itemIdentifier();
    return QString();
}

namespace {

QWidgetAction *kesToolbarFirstWithIdentifier(const std::vector<QWidgetAction *> &items, const QString &identifier)
{
    for (QWidgetAction *item : items) {
        const QString own = KesToolbarItemIdentifier(item);
        // A null identifier finds only an item without one.
        if (own.isNull() == identifier.isNull() && own == identifier) return item;
    }
    return nullptr;
}

} // namespace

QWidgetAction *KesToolbarItemWithIdentifier(const KesToolbar &toolbar, const QString &identifier)
{
    return kesToolbarFirstWithIdentifier(toolbar.items(), identifier);
}

QWidgetAction *KesToolbarVisibleItemWithIdentifier(const KesToolbar &toolbar, const QString &identifier)
{
    return kesToolbarFirstWithIdentifier(toolbar.visibleItems(), identifier);
}

QMenu *KesToolbarMenuMake(const KesToolbarMenu &menu, QWidget *parent)
{
    auto *made = new QMenu(menu.title, parent);
    for (const KesToolbarMenuEntry &entry : menu.entries) {
        if (entry.submenu) {
            QMenu *sub = KesToolbarMenuMake(*entry.submenu, made);
            sub->setTitle(entry.title);
            QAction *opener = made->addMenu(sub);
            opener->setCheckable(entry.checked);
            opener->setChecked(entry.checked);
            continue;
        }
        QAction *action = made->addAction(entry.title);
        action->setCheckable(entry.checked);
        action->setChecked(entry.checked);
        if (entry.action.isEmpty()) continue;
        // An entry that carries a tag or a value (a tool, a zoom level) is the
        // sender its action reads them from; the others go as a menu form's
        // action, without a sender.
        const bool carries = entry.tag != 0 || entry.representedValue.isValid();
        if (entry.tag != 0) KesMenuItemSetTag(*action, entry.tag);
        if (entry.representedValue.isValid()) action->setData(entry.representedValue);
        QObject::connect(action, &QAction::triggered, made, [target = entry.target, name = entry.action, action, carries] {
            const std::shared_ptr<KesActionTarget> owner = target.lock();
            if (!owner) return;
            if (carries) owner->perform(name, action);
            else owner->performAction(name, nullptr);
        });
    }
    return made;
}
