#pragma once
// The contextual menu of the canvas: a secondary click with the Select tool
// (or command 140, the layer browser's request, for the current selection)
// builds the items for what lies under the pointer and appends them as a
// floating menu. One section is built: a gradient handle's, a scene title's,
// the points of the path being edited (a click on an unselected point first
// selects it, an undo step of its own), or the layers of the edited layer.
// Every enabled item carries the command event that chosen sends; nothing
// else changes the model.

#include "editor/KesAction.h"
#include "model/KesMenuItem.h"
#include "navigators/KesLayerNavigator.h"

#include <vector>

class KesGizmo_SceneTitleArea;
class KesPointerTarget;
class KesScene;

class KesAction_ShowContextualMenuForSceneEditorSelection final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ShowContextualMenuForSceneEditorSelection"); }
    // Command 140, or a secondary press in a scene editor with the Select tool.
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk; an empty menu is neither shown nor counted.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The sections; each answers no items (or nullptr) where it does not apply.
    static bool isGradientGizmo(const KesPointerTarget *gizmo);
    // "Add Color" (not on the axis) and "Reverse Gradient".
    static std::vector<KesMenuItemPtr> menuItemsForGradientSelectionForEvent(const KesSystemEvent &event);
    static bool isSceneTitleGizmo(const KesPointerTarget *gizmo);
    // "Place as Symbol" and "Make Home Scene", as the title's scene allows.
    static std::vector<KesMenuItemPtr> menuItemsForSceneGizmo(const KesGizmo_SceneTitleArea &gizmo);
    // A bezier layer whose path is in point editing.
    static bool isEditingBezier(const KesLayerNavigator &navigator);
    // A press on an unselected point selects it alone as the step "Select
    // Point" and answers whether a version was added; any other press answers
    // yes without a change, a missing path no.
    static bool selectClickedBezierPointInNavigator(const KesPathNavigatorPtr &navigator, const KesSystemEvent &event, KesActionDelegate &delegate);
    // The segment's or the point's items.
    static std::vector<KesMenuItemPtr> menuItemsForBezierEditing(const KesLayerNavigator &navigator, const KesSystemEvent &event);
    // The layers under the pointer (for command 140 the selection) and the
    // selected layers' actions, alignment, parameters and booleans.
    static std::vector<KesMenuItemPtr> menuItemsForLayerSelectionInNavigator(const KesLayerNavigator &navigator, const KesSystemEvent &event,
                                                                             const KesContext &context);
    // "Select Layer" over two or more layers.
    static KesMenuItemPtr menuItemForSelectingLayers(const KesLayerNavigatorArray &navigators);
    // One layer: "Unlock %@" / "Lock %@"; more: a submenu; none: nullptr.
    static KesMenuItemPtr menuItemForUnlockingLayers(const KesLayerNavigatorArray &navigators);
    static KesMenuItemPtr menuItemForLockingLayers(const KesLayerNavigatorArray &navigators);
    static std::vector<KesMenuItemPtr> menuItemsForActionsOnLayers(const KesLayerArray &layers, const KesContext &context);
    static KesMenuItemPtr menuItemForAlignmentOfLayers(const KesLayerArray &layers);
    // The attributes of the layer that its scene does not expose yet.
    static KesMenuItemPtr menuItemForAddingParametersOnLayer(const KesLayer &layer, const KesScene &scene);
    static std::vector<KesMenuItemPtr> menuItemsForBooleanOperationsOnLayers(const KesLayerArray &layers);
};
