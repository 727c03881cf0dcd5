/*
 * Reads and edits QMenu items through the state and represented object that the KesMenuItems
 * functions give for each QAction. The finders and the separator helper look at one level only,
 * while the outline and the select-only functions recurse into submenus. An item that heads a
 * submenu is matched like any other item, so it gets a state of its own.
 */
#include "platform/ui/NSMenu+KestorAdditions.h"

#include "platform/ui/KesMenuItems.h"

#include <QtWidgets/QMenu>

void KesMenuAdditions::addSeparatorItemIfNeeded(QMenu &menu)
{
    const QList<QAction *> items = menu.actions();
    // Emptiness is tested first because last() needs an item.
    if (items.isEmpty() || items.last()->isSeparator()) return;
    menu.addSeparator();
}

// Submenus are not searched, and a state other than 1 does not count as on.
QAction *KesMenuAdditions::selectedItem(const QMenu &menu)
{
    for (QAction *item : menu.actions())
        if (KesMenuItemState(*item) == 1) return item;
    return nullptr;
}

QAction *KesMenuAdditions::itemWithRepresentedObject(const QMenu &menu, const KesObjectPtr &object)
{
    // An item without a represented object matches nothing, not even nullptr.
    for (QAction *item : menu.actions())
        if (const KesObjectPtr represented = KesMenuItemRepresentedObject(*item); represented && KesIsEqual(represented, object)) return item;
    return nullptr;
}

// Starting at 0, a submenu's items are indented by 4 and those of a submenu inside it by 8. Each
// line ends in a line feed, the last one included.
QString KesMenuAdditions::descriptionWithIndentation(const QMenu &menu, unsigned long indentation)
{
    QString outline;
    for (QAction *item : menu.actions()) {
        outline += QString(qsizetype(indentation), QLatin1Char(' '));
        outline += item->isSeparator() ? QStringLiteral("-") : item->text();
        outline += QLatin1Char('\n');
        if (const QMenu *submenu = item->menu()) outline += descriptionWithIndentation(*submenu, indentation + 4);
    }
    return outline;
}

void KesMenuAdditions::selectOnlyItem(QMenu &receiver, const QAction *item) { selectOnlyItemInMenu(&receiver, item); }

void KesMenuAdditions::selectOnlyItemInMenu(QMenu *menu, const QAction *item)
{
    if (!menu) return;
    for (QAction *entry : menu->actions()) {
        if (QMenu *submenu = entry->menu()) selectOnlyItemInMenu(submenu, item);
        // Items are compared by address, so an item that is not in this tree turns everything in
        // it off.
        const int state = entry == item ? 1 : 0;
        if (KesMenuItemState(*entry) != state) KesMenuItemSetState(*entry, state);
    }
}

void KesMenuAdditions::selectOnlyItemsWithRepresentedObject(QMenu &receiver, const KesObjectPtr &object)
{
    selectOnlyItemsInMenu(&receiver, object);
}

void KesMenuAdditions::selectOnlyItemsInMenu(QMenu *menu, const KesObjectPtr &object)
{
    if (!menu) return;
    for (QAction *entry : menu->actions()) {
        if (QMenu *submenu = entry->menu()) selectOnlyItemsInMenu(submenu, object);
        const KesObjectPtr represented = KesMenuItemRepresentedObject(*entry);
        // The represented object is tested before the comparison, so an item without one stays off
        // even when the object asked for is null.
        KesMenuItemSetState(*entry, represented && KesIsEqual(represented, object) ? 1 : 0);
    }
}
