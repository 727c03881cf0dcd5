#pragma once
// The menus that choose a scene to show in a symbol layer. Scene names read
// as paths: every "/" and every "." starts a deeper folder, each part
// trimmed of blanks, so "Buttons/Primary" and "Buttons.Secondary" share the
// submenu "Buttons". A folder whose transition group starts with a scene
// named one level below it can itself be chosen for that scene.
//
// The builders keep nothing between calls: they read the model and the
// context they are given. Every scene entry sends "pickSymbolFromItem:" to
// its target with the scene as its represented object; targets are held
// weakly, as for every menu entry, so the caller keeps its target alive
// while the menu lives.

#include "editor/KesSceneThumbnailSource.h"
#include "model/KesScene.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

class KesSymbolsMenu;
class QAction;
class QWidget;

// Whoever answers a chosen scene entry (the window controller, the symbol
// layer's inspector box).
class KesSymbolMenuItemDelegate : public KesMenuActionTarget {
public:
    static const QString pickSymbolAction; // "pickSymbolFromItem:"
    virtual void pickSymbolFromItem(QAction &item) = 0;
    // Routes the pick action to pickSymbolFromItem; other actions are ignored.
    void performMenuAction(const QString &action, QAction &item) override;
};

// The scene a scene entry (or choosable folder) stands for; null for others.
KesScenePtr KesSymbolMenuSceneOfItem(const QAction &item);

class KesSymbolMenus {
public:
    using Target = std::shared_ptr<KesSymbolMenuItemDelegate>;
    using Provider = std::shared_ptr<KesSceneThumbnailSource>;
    // A scene's name split into its folder path.
    using PathForScene = std::unordered_map<const KesScene *, QStringList>;
    // A scene's transition group, its scenes in order (shared by all of them).
    using GroupForScene = std::unordered_map<const KesScene *, std::shared_ptr<const KesSceneArray>>;

    // The side of the empty picture a scene entry shows until its thumbnail comes.
    static constexpr double placeholderImageSide = 32;

    // The scene name as a folder path: split at every "/" and ".", each part trimmed.
    static QStringList symbolPathForSceneName(const QString &name);

    // The whole menu of the scenes that may be shown as symbols (owned by
    // the caller). With a default scene it leads with that scene, its
    // group and the scenes of its size; with a scene to be used in, scenes
    // that would show it (a cycle) are left out. `includeEmptySymbol` is
    // accepted and adds nothing.
    static KesSymbolsMenu *menuOfSymbolsWithDefaultScene(const KesScenePtr &defaultScene, const KesScenePtr &toBeUsedInScene, bool includeEmptySymbol,
                                                         const Target &target, const Provider &provider, const KesContextPtr &context);

    // The entries of one folder level (counted from 0) for the scenes, in
    // menu order; entries and their submenus are children of `parent`.
    static QList<QAction *> menuItemsWithSymbolsWithPartIndex(long partIndex, const KesSceneArray &scenes, const PathForScene &symbolPathForScene,
                                                              const GroupForScene &transitionGroupForScene, const Target &target,
                                                              const Provider &provider, const KesContextPtr &context, QWidget *parent);

    // Entries by transition group: the first scene of each group of more
    // than one scene, with the group's other scenes in its submenu; sorted
    // by title ignoring case.
    static QList<QAction *> menuItemsWithComponentsOfSymbolsForScenes(const KesSceneArray &scenes, const GroupForScene &transitionGroupForScene,
                                                                      const Target &target, const Provider &provider, const KesContextPtr &context,
                                                                      QWidget *parent);

    // One scene entry: " " + title, sending the pick action to the target,
    // the scene as represented object and an empty 32 × 32 picture.
    static QAction *symbolMenuItemWithScene(const KesScenePtr &scene, const QString &title, const Target &target, QObject *parent);
};
