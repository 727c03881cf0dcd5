#pragma once
// Renames a layer or a scene through a context bridge: command 108 with the
// navigator and the new name, sent as a one-event stream. A layer that has
// rebuild transitions (the same layer in more than one scene of its
// transition group) is first asked about in a warning sheet: its first
// button renames in all connected scenes ("isTransitive" true), the second in
// this scene only (false). The sheet can also be closed without a button
// (its title bar, the window manager); that decides nothing, so nothing is
// sent and the name stays. A null navigator does nothing. The renamer keeps
// nothing: the sheet's completion holds what it needs until it ends.

#include "editor/KesContextBridge.h"
#include <QtCore/QString>
#include <functional>
#include <memory>

class QWidget;
class KesNavigator;
using KesNavigatorPtr = std::shared_ptr<const KesNavigator>;

class KesRenamer {
public:
    KesRenamer() = delete;

    // The navigator is a KesLayerNavigator or a KesSceneNavigator; the
    // window is the one the sheet goes on (null: an application-modal dialog).
    // `ended`, when given, hears whether a rename was sent, once the
    // question (if any) is answered or closed.
    static void renameNavigator(const KesNavigatorPtr &navigator, const QString &name, const std::shared_ptr<KesContextBridge> &contextBridge,
                                QWidget *windowForSheet, std::function<void(bool sent)> ended = {});
};
