#pragma once
// A press on the layer-name part of the driver editor's add row: the menu of
// the edited scene's layers, depth first and topmost first, indented by
// depth, the root left out, the one selected layer checked; each choice
// selects its layer with command 7, and the add row then offers that
// layer's attributes ("add_hook_driver_menu").

#include "editor/KesAction.h"
#include "model/KesMenuItem.h"

class KesLayer;
class KesScene;

class KesAction_ChangeDriver final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeDriver"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The scene of the model's deepest edited layer.
    static std::shared_ptr<const KesScene> selectedSingleSceneForContext(const KesContext *context);
    // The layer's item at the indentation (none for the scene's root), then its sublayers', topmost first, one deeper.
    static std::vector<KesMenuItemPtr> menuItemsForLayer(const std::shared_ptr<const KesLayer> &layer, long indentation, const KesContext *context);
    static KesMenuItemPtr menuItemWithLayer(const std::shared_ptr<const KesLayer> &layer, long indent, const KesContext *context);
};
