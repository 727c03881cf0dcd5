#include "platform/ui/NSMenu+KestorAdditions.h"

#include "platform/ui/KesMenuItems.h"

#include <QtWidgets/QMenu>

void KesMenuAdditions::selectOnlyItem(QMenu &receiver, const QAction *item) { selectOnlyItemInMenu(&receiver, item); }

void KesMenuAdditions::selectOnlyItemInMenu(QMenu *menu, const QAction *item)
{
    if (!menu) return;
    for (QAction *entry : menu->actions()) {
        if (QMenu *submenu = entry->menu()) selectOnlyItemInMenu(submenu, item);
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
        KesMenuItemSetState(*entry, represented && KesIsEqual(represented, object) ? 1 : 0);
    }
}
