/*
 * Hangs a new scene-size menu under one menu bar entry, settles who frees that menu, and hides
 * another entry.
 */
#include "window/menus/KesMenuController.h"

#include "platform/ui/KesMenuItems.h"
#include "window/menus/KesMenuSceneSizes.h"

#include <QtGui/QAction>

void KesMenuController::awake(QAction *sceneNewMenuItem, QAction *debugMenuItem, const QString &action)
{
    if (sceneNewMenuItem) {
        std::unique_ptr<KesMenuSceneSizes> presets = KesMenuSceneSizes::menuWithSceneSizesForTarget(nullptr, action);
        KesMenuSceneSizes *menu = presets.release();
        if (QMenu *holder = KesMenuItemMenu(*sceneNewMenuItem)) menu->setParent(holder, menu->windowFlags());
        else menu->setParent(nullptr);
        KesMenuItemSetSubmenu(*sceneNewMenuItem, menu);
        // With no menu to own the presets, the entry's end deletes them. The presets menu is the
        // connection's context, so if it goes first the connection goes too.
        if (!KesMenuItemMenu(*sceneNewMenuItem))
            QObject::connect(sceneNewMenuItem, &QObject::destroyed, menu, [menu] { delete menu; });
    }
    if (debugMenuItem) debugMenuItem->setVisible(false);
}
