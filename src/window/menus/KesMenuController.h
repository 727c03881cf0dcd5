#pragma once
// The menu bar's helper for the new-scene entry: gives it the scene-size
// presets as its submenu, sent down the action road (no target) with the
// given action, and hides the debugging entry.

#include <QtCore/QString>

class QAction;

class KesMenuController {
public:
    // Either entry may be nullptr. The presets menu lives as long as the
    // menu holding the new-scene entry.
    static void awake(QAction *sceneNewMenuItem, QAction *debugMenuItem, const QString &action);
};
