/*
 * Builds the floating context menu of the scene editor, either for a secondary click with the
 * select tool or for the menu command. What lies under the pointer decides the contents: gradient
 * handles come first, then scene titles, then a path being edited, and otherwise the layers. Each
 * menu item carries a command and its data, so choosing it starts another action; this one only
 * assembles the list and shows it. The exception is a click on an unselected path point, which is
 * selected and registered for undo before its menu is built. An empty list shows no menu.
 */
#include "commands/menus/KesAction_ShowContextualMenuForSceneEditorSelection.h"

#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesArtSheetIcons.h"
#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesMath.h"
#include "foundation/KesValueBoxing.h"
#include "geometry/KesGeometryTransformable.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_BezierSegment.h"
#include "handles/KesGizmo_Gradient.h"
#include "handles/KesGizmo_GradientGuide.h"
#include "handles/KesGizmo_GradientPoint.h"
#include "handles/KesGizmo_SceneTitleArea.h"
#include "model/KesCommand.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesParameter.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "model/KesTool.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"

#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

// The artwork's icons come out of their image forms upright here (their
// pictures are stored top row first), so an item holds the picture as drawn:
// mirrored, "Align To Top" would show the bottom alignment.
ns::ImagePtr contextMenuIcon(const KesArtImagePtr &art) { return KesArtImage::nsImage(art); }

// Half-transparent black, created on first use and then shared by the icons that take a
// background.
const KesArtColorPtr &contextMenuIconBackground()
{
    static const KesArtColorPtr background = KesArtColor::colorWithRGBA(0, 0, 0, 0.5);
    return background;
}

using AlignIconMaker = KesArtImagePtr (*)(const KesArtColorPtr &, const KesArtColorPtr &, const KesArtColorPtr &);
// Takes the drawing function itself, so that the alignment table can name an icon by its address.
// The colours are passed in the order top, bottom, background, as the function type requires.
ns::ImagePtr contextMenuToolIcon(AlignIconMaker maker)
{
    return contextMenuIcon(maker(KesArtSheetIcons::toolColorTop(), KesArtSheetIcons::toolColorBottom(), contextMenuIconBackground()));
}

using TwoToneIconMaker = KesArtImagePtr (*)(const KesArtColorPtr &, const KesArtColorPtr &, const KesArtColorPtr &, const KesArtColorPtr &,
                                            const KesArtColorPtr &);
// Counterpart for icons with a second, neutral colour pair. Tool colours come first, then the
// neutral ones, then the background; since all five have the same type, the compiler would not
// notice a swap.
ns::ImagePtr contextMenuBooleanIcon(TwoToneIconMaker maker)
{
    return contextMenuIcon(maker(KesArtSheetIcons::toolColorTop(), KesArtSheetIcons::toolColorBottom(), KesArtSheetIcons::iconNeutralTopColor(),
                                 KesArtSheetIcons::iconNeutralBottomColor(), contextMenuIconBackground()));
}

using PointIconMaker = KesArtImagePtr (*)(const KesArtColorPtr &);
// For the path point icons, which take a single colour. They use the editor's selection colour.
ns::ImagePtr contextMenuPointIcon(PointIconMaker maker) { return contextMenuIcon(maker(KesArtSheetEditor::selectionColor())); }

// Common form of the items that can be chosen. Those without a picture leave the image null.
KesMenuItemPtr contextMenuItem(const QString &title, KesMenuCommandEvent event, const ns::ImagePtr &image = nullptr)
{
    return KesMenuItem::itemWithTitle(title, std::nullopt, image, std::move(event));
}

// An item that is shown but cannot be chosen.
KesMenuItemPtr contextMenuLabel(const QString &title) { return KesMenuItem::itemWithTitle(title, std::nullopt, nullptr, std::nullopt); }

KesMenuCommandEvent contextMenuCommand(long command, KesObjectPtr data = nullptr) { return {command, std::move(data)}; }

// The command and data of an attribute event, as a menu item carries them.
KesMenuCommandEvent contextMenuEventOf(const KesSystemEventPtr &event) { return {event->command(), event->commandData()}; }

// Packs named values into the data object of a command. The keys form the agreement with the
// action that later reads them, so a key can only be renamed on both sides together.
ns::DictionaryPtr contextMenuDictionary(std::initializer_list<std::pair<const char *, KesObjectPtr>> pairs)
{
    auto dictionary = ns::MutableDictionary::dictionary();
    for (const auto &[key, value] : pairs) dictionary->setObject(value, QString::fromUtf8(key));
    return dictionary;
}

// A separator unless the list is empty or already ends in one.
void contextMenuAddSeparatorIfNeeded(std::vector<KesMenuItemPtr> &items)
{
    if (!items.empty() && !items.back()->isSeparator()) items.push_back(KesMenuItem::itemSeparator());
}

bool contextMenuIsSecondaryClickInSceneEditor(const KesSystemEvent &event, const KesContext *context)
{
    // An event without an origin counts as Other and is turned down by the next test.
    const KesSystemEventOriginKind kind = event.origin() ? event.origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor && kind != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    if (event.type() != KesSystemEventType_SecondaryPointerDown) return false;
    // With another tool active the click is left to other actions. A missing context or missing
    // settings also mean no, which lets this run before anything has been asserted.
    return context && context->settings() && context->settings()->tool() == KesTool_Select;
}

// The lock items of the layers: titled by their display names, one alone
// retitled with the format, several in a submenu.
KesMenuItemPtr contextMenuLockItem(const KesLayerNavigatorArray &navigators, bool lock, const char *singleFormat, const QString &submenuTitle)
{
    // Shared by locking and unlocking: `lock` is the state that the items will set, not the one
    // the layers are in.
    std::vector<KesMenuItemPtr> items;
    for (const KesLayerNavigatorPtr &navigator : navigators) {
        // A layer already in the wanted state has nothing to offer. Of two locked layers and one
        // unlocked layer, unlocking lists the two and locking lists the one.
        if (navigator->layer()->isLocked() == lock) continue;
        // The navigator travels with the command, so the item concerns this layer whether or not
        // it is selected.
        const ns::DictionaryPtr data = contextMenuDictionary({{"isLocked", ns::num(lock)}, {"navigator", navigator}});
        items.push_back(contextMenuItem(navigator->layer()->displayName(), contextMenuCommand(KesCommand_ChangeIsLocked, data)));
    }
    // Null tells the caller to leave the entry out.
    if (items.empty()) return nullptr;
    // Only the title changes; the command and its data stay. A single locked layer called Oval
    // gives "Unlock Oval" directly instead of a submenu with one entry. Every item in the list was
    // made with a title, so it can be dereferenced.
    if (items.size() == 1) return items.front()->replacingTitle(KesFormat(singleFormat, *items.front()->title()));
    return KesMenuItemSubmenu::itemWithSubitems(std::move(items), submenuTitle, std::nullopt, std::nullopt);
}

// Keeps two answers apart: whether the menu may go on, and whether the model was changed on the
// way. Success with a null model means that the selection was left as it was.
struct ContextMenuPointSelection {
    bool succeeded = false;
    // The model with the clicked point selected; nullptr when nothing changed.
    KesModelPtr selected;
};

// Makes sure that the point commands have the clicked point to act on. An unselected point is
// selected through the navigator, and the result is sent to the delegate as a step of its own,
// before the menu appears.
ContextMenuPointSelection contextMenuSelectClickedPoint(const KesPathNavigatorPtr &navigator, const KesSystemEvent &event,
                                                        KesActionDelegate &delegate)
{
    // Without a path this counts as a failure, and the caller then shows no menu.
    if (!navigator) return {};
    const auto handle = std::dynamic_pointer_cast<const KesGizmo_BezierControlPoint>(event.gizmo());
    // A click on something other than a control point, such as a segment, changes no selection but
    // still allows a menu.
    if (!handle) return {true, nullptr};
    const KesPathContourArray &contours = navigator->path()->contours();
    // The contour index is tested first, because the second half uses it to reach the points.
    // Indexes that do not fit the path select nothing and do not prevent the menu.
    if (handle->contourIndex() >= contours.size() || handle->pointIndex() >= contours[handle->contourIndex()]->points().size())
        return {true, nullptr};
    const KesPathPointPtr &point = contours[handle->contourIndex()]->points()[handle->pointIndex()];
    // A point that is already selected keeps the whole selection, so that a click on one of
    // several selected points offers commands for all of them.
    if (point->selection() != 0) return {true, nullptr};
    const auto model = kes_cast<KesModel>(navigator->updateSelectionUsingPoint(point, KesPathPointType_Center, false));
    KES_ASSERT(model != nullptr, "[newModel isKindOfClass: KesModel.class]");
    delegate.setModel(model);
    // The answer of the undo registration becomes the success flag, so the menu depends on it.
    return {delegate.registerUndoWithName(QStringLiteral("Select Point")), model};
}

} // namespace

bool KesAction_ShowContextualMenuForSceneEditorSelection::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event) return false;
    // The command is accepted without looking at tool or origin; those conditions apply to the
    // click alone.
    if (event->type() == KesSystemEventType_Command && event->command() == KesCommand_ShowContextualMenuForSceneEditorSelection) return true;
    return contextMenuIsSecondaryClickInSceneEditor(*event, context);
}

KesSystemEventStreamPtr KesAction_ShowContextualMenuForSceneEditorSelection::executeEventStream(const KesSystemEventStreamPtr &stream,
                                                                                                const KesContext *context,
                                                                                                KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    // The layer whose sublayers the menu is about. If no layer is being edited, the root layer of
    // the scene under the pointer takes its place.
    KesLayerNavigatorPtr navigator = modelNavigator->navigatorToDeepestEditedLayer();
    if (!navigator) {
        if (const KesSceneNavigatorPtr scene = modelNavigator->navigatorToSceneAtPoint(event->pointerPosition(), *context))
            navigator = scene->navigatorToRootLayer();
    }

    // Plain pointer borrowed from the event, and null when no handle was hit; the dynamic casts
    // below then simply fail. Handles are tested before layers, so a gradient point on top of a
    // layer gets the gradient menu. The navigator may still be null here, which is why the later
    // branches test it.
    const KesPointerTarget *gizmo = event->gizmo().get();
    std::vector<KesMenuItemPtr> items;
    if (isGradientGizmo(gizmo)) {
        items = menuItemsForGradientSelectionForEvent(*event);
    } else if (isSceneTitleGizmo(gizmo)) {
        // The cast needs no check of its own, because the branch condition has just confirmed the
        // class.
        items = menuItemsForSceneGizmo(*static_cast<const KesGizmo_SceneTitleArea *>(event->gizmo().get()));
    } else if (navigator && isEditingBezier(*navigator)) {
        const ContextMenuPointSelection selection = contextMenuSelectClickedPoint(navigator->navigatorToPath(), *event, delegate);
        // The selection step was refused, so the action ends without a menu.
        if (!selection.succeeded) return nullptr;
        // After a click has just selected a point the items follow the path
        // the chosen commands will act on, the one with that point selected.
        KesLayerNavigatorPtr path = navigator;
        // The context still holds the model from before the click. Items built from it would count
        // the old selection, for instance in the plural of "Make Points Round", so the edited
        // layer is looked up again in the new model. If that finds none, the earlier navigator
        // remains in use.
        if (selection.selected) {
            if (KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(selection.selected)->navigatorToDeepestEditedLayer())
                path = std::move(edited);
        }
        items = menuItemsForBezierEditing(*path, *event);
    } else if (navigator) {
        items = menuItemsForLayerSelectionInNavigator(*navigator, *event, *context);
    }

    // No items means no floating menu and no usage event, for example when a path is being edited
    // and the click hit neither a point nor a segment.
    if (!items.empty()) {
        kes_edited_layer::appendInterface(context, delegate, KesInterface_FloatingMenu::menuWithItems(items));
        KesSendUsageEvent(QStringLiteral("show_contextual_menu_for_scene_editor_selection"));
    }
    return nullptr;
}

bool KesAction_ShowContextualMenuForSceneEditorSelection::isGradientGizmo(const KesPointerTarget *gizmo)
{
    // Covers the guide, the point handles and the gradient itself. A null pointer fails all three
    // casts and gives false.
    return dynamic_cast<const KesGizmo_GradientGuide *>(gizmo) || dynamic_cast<const KesGizmo_GradientPoint *>(gizmo) ||
           dynamic_cast<const KesGizmo_Gradient *>(gizmo);
}

std::vector<KesMenuItemPtr> KesAction_ShowContextualMenuForSceneEditorSelection::menuItemsForGradientSelectionForEvent(const KesSystemEvent &event)
{
    std::vector<KesMenuItemPtr> items;
    // The stop handles of the gradient itself do not offer a new colour; the guide and the point
    // handles do. The pointer position goes along as data, because the place where the new stop
    // belongs is known only now and not when the item is chosen.
    if (!dynamic_cast<const KesGizmo_Gradient *>(event.gizmo().get()))
        items.push_back(contextMenuItem(QStringLiteral("Add Color"),
                                        contextMenuCommand(KesCommand_AddGradientStopAtPosition, kes::valueWithKesPoint3D(event.pointerPosition()))));
    // Needs no data: the reversing action finds its gradient through the open popover and the
    // layer selection.
    items.push_back(contextMenuItem(QStringLiteral("Reverse Gradient"), contextMenuCommand(KesCommand_ReverseGradient)));
    return items;
}

bool KesAction_ShowContextualMenuForSceneEditorSelection::isSceneTitleGizmo(const KesPointerTarget *gizmo)
{
    return dynamic_cast<const KesGizmo_SceneTitleArea *>(gizmo) != nullptr;
}

std::vector<KesMenuItemPtr> KesAction_ShowContextualMenuForSceneEditorSelection::menuItemsForSceneGizmo(const KesGizmo_SceneTitleArea &gizmo)
{
    std::vector<KesMenuItemPtr> items;
    const KesSceneNavigatorPtr sceneNavigator = gizmo.sceneNavigator();
    // A title handle without a scene gives an empty list, and so no menu.
    if (!sceneNavigator) return items;
    const KesScenePtr &scene = sceneNavigator->scene();
    // The item passes the scene's name, which is what the symbol tool is started with.
    if (scene->canBeUsedAsSymbol())
        items.push_back(
            contextMenuItem(QStringLiteral("Place as Symbol"), contextMenuCommand(KesCommand_ActivateSymbolTool, ns::String::string(scene->name()))));
    const KesModelNavigatorPtr modelNavigator = sceneNavigator->navigatorToParentModel();
    // Offered only if the scene's transition group has at least two members; in a group of one
    // there is no other scene to take the role from. A scene without a parent model is left out as
    // well.
    if (modelNavigator && modelNavigator->model()->transitionGroupForScene(scene).size() >= 2)
        items.push_back(contextMenuItem(QStringLiteral("Make Home Scene"), contextMenuCommand(KesCommand_ChangeHomeScene, scene)));
    return items;
}

bool KesAction_ShowContextualMenuForSceneEditorSelection::isEditingBezier(const KesLayerNavigator &navigator)
{
    // The kind is checked first, so that only a Bezier layer is asked for its path.
    if (navigator.layer()->kind() != KesLayerKind_Bezier) return false;
    const KesPathNavigatorPtr path = navigator.navigatorToPath();
    // A Bezier layer that is merely selected does not count: its path must be marked as edited,
    // and otherwise the layer menu applies.
    return path && path->path()->isEdited();
}

// Reduced form of the point selection for callers that need only the success flag. The new model
// still reaches the delegate, but it is not returned here.
bool KesAction_ShowContextualMenuForSceneEditorSelection::selectClickedBezierPointInNavigator(const KesPathNavigatorPtr &navigator,
                                                                                              const KesSystemEvent &event,
                                                                                              KesActionDelegate &delegate)
{
    return contextMenuSelectClickedPoint(navigator, event, delegate).succeeded;
}

std::vector<KesMenuItemPtr> KesAction_ShowContextualMenuForSceneEditorSelection::menuItemsForBezierEditing(const KesLayerNavigator &navigator,
                                                                                                           const KesSystemEvent &event)
{
    std::vector<KesMenuItemPtr> items;
    // Repeats the caller's test, so that any other layer gives an empty list and the path used
    // below is known to exist.
    if (!isEditingBezier(navigator)) return items;
    const KesPathNavigatorPtr path = navigator.navigatorToPath();
    if (const auto segment = dynamic_cast<const KesGizmo_BezierSegment *>(event.gizmo().get())) {
        // The order matters to the receiving command: contour index first, point index second. For
        // the third segment of the first contour the array holds 0 and 2.
        const ns::ArrayPtr indexes = ns::Array::arrayWithObjects({ns::num(long(segment->contourIndex())), ns::num(long(segment->pointIndex()))});
        items.push_back(contextMenuItem(QStringLiteral("Remove Segment"), contextMenuCommand(KesCommand_RemoveSegment, indexes),
                                        contextMenuIcon(KesArtSheetIcons::imageOfBezierIconRemoveSegment())));
        // A segment has this one item; the entries below all concern points.
        return items;
    }
    const auto point = dynamic_cast<const KesGizmo_BezierControlPoint *>(event.gizmo().get());
    if (!point) return items;
    // Shared by the entries that have no picture of their own.
    const ns::ImagePtr blank = contextMenuIcon(KesArtSheetIcons::imageOfBezierIconBlank());
    items.push_back(contextMenuItem(QStringLiteral("Stop Editing Path"), contextMenuCommand(KesCommand_StopEditingPath), blank));
    // With a single contour this would do the same as "Select All Points", so it appears only when
    // there are several. It carries the contour of the clicked point.
    if (path->hasMultipleContours())
        items.push_back(contextMenuItem(QStringLiteral("Select All Points In Contour"),
                                        contextMenuCommand(KesCommand_SelectAllPointsInContour, ns::num(long(point->contourIndex()))), blank));
    items.push_back(contextMenuItem(QStringLiteral("Select All Points"), contextMenuCommand(KesCommand_SelectAll), blank));
    items.push_back(KesMenuItem::itemSeparator());
    // Counts the selected points of the navigator passed in, which already includes a point
    // selected by this click. One point gives "Make Point Round", two give "Make Points Round".
    const QString plural = path->path()->numberOfSelectedPoints() > 1 ? QStringLiteral("s") : QString();
    // The two tests are independent. If the selection is neither entirely round nor entirely
    // sharp, both conversions are offered; if it is already round, only the sharp one is.
    if (!path->areSelectedPointsRound())
        items.push_back(contextMenuItem(KesFormat("Make Point%@ Round", plural), contextMenuCommand(KesCommand_MakePointsRound),
                                        contextMenuPointIcon(&KesArtSheetIcons::imageOfBezierIconRoundPoint)));
    if (!path->areSelectedPointsSharp())
        items.push_back(contextMenuItem(KesFormat("Make Point%@ Sharp", plural), contextMenuCommand(KesCommand_MakePointsSharp),
                                        contextMenuPointIcon(&KesArtSheetIcons::imageOfBezierIconSharpPoint)));
    // This and the next two entries ask the path navigator whether the operation is possible for
    // the present selection, so the menu holds no entry that it rules out.
    if (path->canMergeSelectedPoints())
        items.push_back(contextMenuItem(QStringLiteral("Merge Selected Points"), contextMenuCommand(KesCommand_MergePoints),
                                        contextMenuPointIcon(&KesArtSheetIcons::imageOfBezierIconMergePoints)));
    if (path->canRemoveSelectedPointAndOpenPath())
        items.push_back(contextMenuItem(QStringLiteral("Remove and Open Path"), contextMenuCommand(KesCommand_RemovePointAndOpenPath),
                                        contextMenuPointIcon(&KesArtSheetIcons::imageOfBezierIconRemovePoint)));
    if (path->canDuplicateSelectedPointAndOpenPath())
        items.push_back(contextMenuItem(QStringLiteral("Duplicate and Open Path"), contextMenuCommand(KesCommand_DuplicatePointAndOpenPath),
                                        contextMenuPointIcon(&KesArtSheetIcons::imageOfBezierIconDuplicatePoint)));
    return items;
}

std::vector<KesMenuItemPtr>
KesAction_ShowContextualMenuForSceneEditorSelection::menuItemsForLayerSelectionInNavigator(const KesLayerNavigator &navigator,
                                                                                           const KesSystemEvent &event, const KesContext &context)
{
    // Two sets of layers feed this menu. Those under the pointer fill the select and lock entries,
    // while the selected sublayers of the edited layer fill the actions, alignment and Boolean
    // operations. They may differ, since a secondary click on a layer does not select it here.
    KesLayerNavigatorArray underPointer;
    // The menu command did not come from a click on the canvas, so the selected sublayers stand in
    // for the layers under the pointer.
    if (event.type() == KesSystemEventType_Command && event.command() == KesCommand_ShowContextualMenuForSceneEditorSelection) {
        underPointer = navigator.navigatorsToSelectedSublayers();
    } else {
        // The pointer position is first cast onto the plane of the edited layer, because the
        // search for sublayers expects a point in that layer's space.
        const KesPoint3D point = navigator.intersectionPointWithRayCastThroughRootParentSpacePoint(event.pointerPosition(), context);
        underPointer =
            navigator.navigatorsToAllTransitiveSublayersAtPointInLayerSpace(point, kes_edited_layer::commandFlatnessOf(event), false, context);
    }
    const KesLayerArray &selection = navigator.layer()->selectedSublayers();

    std::vector<KesMenuItemPtr> items;
    if (KesMenuItemPtr select = menuItemForSelectingLayers(underPointer)) items.push_back(std::move(select));
    items.push_back(KesMenuItem::itemSeparator());
    if (KesMenuItemPtr unlock = menuItemForUnlockingLayers(underPointer)) items.push_back(std::move(unlock));
    if (KesMenuItemPtr lock = menuItemForLockingLayers(underPointer)) items.push_back(std::move(lock));
    items.push_back(KesMenuItem::itemSeparator());
    // Actions and alignment need at least one layer and are left out, along with their separators,
    // when nothing is selected.
    if (!selection.empty()) {
        for (KesMenuItemPtr &item : menuItemsForActionsOnLayers(selection, context)) items.push_back(std::move(item));
        items.push_back(KesMenuItem::itemSeparator());
        items.push_back(menuItemForAlignmentOfLayers(selection));
        items.push_back(KesMenuItem::itemSeparator());
    }
    // Parameters belong to one layer, so several selected layers get no such entry. With none
    // selected, the scene's root layer is used.
    if (selection.size() <= 1) {
        const KesSceneNavigatorPtr scene = navigator.navigatorToParentScene();
        const KesLayerPtr layer = !selection.empty() ? selection.front() : (scene ? scene->scene()->rootLayer() : nullptr);
        // Without a parent scene there is nowhere to add a parameter, even if a layer is selected.
        if (layer && scene) {
            items.push_back(menuItemForAddingParametersOnLayer(*layer, *scene->scene()));
            items.push_back(KesMenuItem::itemSeparator());
        }
    }
    // Adds nothing unless at least two of the layers support these operations.
    for (KesMenuItemPtr &item : menuItemsForBooleanOperationsOnLayers(selection)) items.push_back(std::move(item));
    return items;
}

KesMenuItemPtr KesAction_ShowContextualMenuForSceneEditorSelection::menuItemForSelectingLayers(const KesLayerNavigatorArray &navigators)
{
    // With fewer than two layers there is nothing to choose between. The null result makes the
    // caller skip the entry.
    if (navigators.size() < 2) return nullptr;
    std::vector<KesMenuItemPtr> items;
    for (const KesLayerNavigatorPtr &navigator : navigators) {
        // The parent goes along with the layer because the search also returns nested layers,
        // whose parent need not be the layer being edited. The set holds just the one layer, so
        // the item names a complete selection of its own.
        const ns::DictionaryPtr data = contextMenuDictionary(
            {{"selectedLayers", ns::Set::setWithObjects({navigator->layer()})}, {"parentNavigator", navigator->navigatorToParentLayer()}});
        items.push_back(contextMenuItem(navigator->layer()->displayName(), contextMenuCommand(KesCommand_SelectLayers, data)));
    }
    return KesMenuItemSubmenu::itemWithSubitems(std::move(items), QStringLiteral("Select Layer"), std::nullopt, std::nullopt);
}

KesMenuItemPtr KesAction_ShowContextualMenuForSceneEditorSelection::menuItemForUnlockingLayers(const KesLayerNavigatorArray &navigators)
{
    // The flag is the state to be set: false collects the layers that are locked now.
    return contextMenuLockItem(navigators, false, "Unlock %@", QStringLiteral("Unlock Layer"));
}

KesMenuItemPtr KesAction_ShowContextualMenuForSceneEditorSelection::menuItemForLockingLayers(const KesLayerNavigatorArray &navigators)
{
    return contextMenuLockItem(navigators, true, "Lock %@", QStringLiteral("Lock Layer"));
}

// Puts the entries together in three groups: those for the kind of a single layer, then embedding
// and unembedding, then conversions. The first group is left out for several layers, while the
// others look at the whole selection.
std::vector<KesMenuItemPtr> KesAction_ShowContextualMenuForSceneEditorSelection::menuItemsForActionsOnLayers(const KesLayerArray &layers,
                                                                                                             const KesContext &context)
{
    std::vector<KesMenuItemPtr> items;
    if (layers.empty()) return items;
    if (layers.size() == 1) {
        const KesLayer &layer = *layers.front();
        switch (layer.kind()) {
        case KesLayerKind_Bezier:
            items.push_back(contextMenuItem(QStringLiteral("Edit Bezier"), contextMenuCommand(KesCommand_StartEditingPath)));
            break;
        case KesLayerKind_Text:
            if (layer.text()) {
                const double width = layer.sizeInContext(&context).width;
                // Unlimited height lets the text take as much room as it needs at its present
                // width, so only the height is worked out.
                const cg::Size fitted = layer.text()->fittingSizeForSize(cg::Size(width, std::numeric_limits<double>::infinity()), &context);
                // Rounded up so that the last line is not cut off. A fitted height of 41.2 becomes
                // 42, and the same value is used for the title and for the attribute.
                const double height = KesCeil(fitted.height);
                items.push_back(contextMenuItem(
                    KesFormat("Fit Height to Text (%.lf pt)", height),
                    contextMenuEventOf(KesSystemEvent::eventWithAttributeName(QStringLiteral("height"), KesNumber::numberWithValue(height)))));
            }
            break;
        case KesLayerKind_Symbol: {
            const std::optional<QString> name = layer.symbol() ? layer.symbol()->sceneName() : std::nullopt;
            // The error labels exclude each other and go from the basic problem to the special
            // one: no name, then an unknown name, then a symbol that contains itself. They cannot
            // be chosen, and they do not suppress the entries that follow.
            if (!name || name->isEmpty()) {
                items.push_back(contextMenuLabel(QStringLiteral("Error: No scene")));
            } else if (!context.hasSymbolicableSceneForName(*name)) {
                items.push_back(contextMenuLabel(KesFormat("Error: “%@” is missing", *name)));
            } else if (context.isSymbolRecursiveForLayer(layer)) {
                items.push_back(contextMenuLabel(QStringLiteral("Error: Recursive Symbol")));
            }
            // A symbol without a scene name continues with an empty string, so the lookups below
            // need no separate case.
            const QString sceneName = name.value_or(QString());
            // The jump is offered only for a scene that the context reports as local.
            if (context.isSceneLocallySymbolicatedForName(sceneName))
                items.push_back(contextMenuItem(KesFormat("Jump to “%@”", sceneName),
                                                contextMenuCommand(KesCommand_PushJumpToScene, ns::String::string(sceneName))));
            const KesSize2D native = context.symbolNativeSizeForSceneName(sceneName);
            // A size that is not a number in either direction means there is no native size to fit
            // to, and the entry is dropped.
            if (!std::isnan(native.width) && !std::isnan(native.height)) {
                // Width and height travel in one event, so they change together under a single
                // name. A native size of 120 by 80 gives the title "Fit to Native Size (120×80)".
                const ns::DictionaryPtr attributes = contextMenuDictionary(
                    {{"width", KesNumber::numberWithValue(native.width)}, {"height", KesNumber::numberWithValue(native.height)}});
                items.push_back(
                    contextMenuItem(KesFormat("Fit to Native Size (%.lf×%.lf)", native.width, native.height),
                                    contextMenuEventOf(KesSystemEvent::eventWithAttributes(attributes, QStringLiteral("Size Symbol To Fit")))));
            }
            break;
        }
        default:
            break;
        }
    }
    // Separates the entries for the kind only if there were any; for several layers the list is
    // still empty and begins directly with embedding.
    contextMenuAddSeparatorIfNeeded(items);
    items.push_back(
        contextMenuItem(QStringLiteral("Embed in Rectangle"), contextMenuCommand(KesCommand_Embed, ns::num(long(KesLayerKind_Rectangle)))));
    items.push_back(contextMenuItem(QStringLiteral("Embed in Scroll"), contextMenuCommand(KesCommand_Embed, ns::num(long(KesLayerKind_Scroll)))));
    items.push_back(contextMenuItem(QStringLiteral("Embed in Group"), contextMenuCommand(KesCommand_Embed, ns::num(long(KesLayerKind_Group)))));
    // Adds at most one entry, because the command acts on the whole selection and carries no
    // layer. The first layer that can be dissolved decides the title: a rectangle with sublayers
    // followed by a group gives "Unembed".
    for (const KesLayerPtr &layer : layers) {
        const bool isGroup = layer->kind() == KesLayerKind_Group;
        // A group qualifies even when it is empty; other layers need at least one sublayer.
        if (!isGroup && layer->sublayers().empty()) continue;
        items.push_back(contextMenuItem(isGroup ? QStringLiteral("Ungroup") : QStringLiteral("Unembed"), contextMenuCommand(KesCommand_Unembed)));
        break;
    }
    contextMenuAddSeparatorIfNeeded(items);

    // Each flag records whether at least one layer qualifies, so a conversion appears even if it
    // concerns only part of the selection.
    bool convertible = false, visibleStroke = false, notNonZero = false, notEvenOdd = false, symbol = false;
    for (const KesLayerPtr &layer : layers) {
        convertible = convertible || KesLayerKindIsConvertibleToBezier(layer->kind());
        visibleStroke = visibleStroke || (layer->stroke() && layer->stroke()->isVisible());
        if (layer->kind() == KesLayerKind_Bezier && layer->geometry()) {
            const KesWindingRule rule = layer->geometry()->windingRule();
            // The flags note which rule would change something. One non-zero and one even-odd path
            // set both, and both entries appear; if all the paths are non-zero, only the even-odd
            // entry does. Layers that are not Bezier layers have no say.
            notNonZero = notNonZero || rule != KesWindingRule_NonZero;
            notEvenOdd = notEvenOdd || rule != KesWindingRule_EvenOdd;
        }
        symbol = symbol || layer->kind() == KesLayerKind_Symbol;
    }
    if (convertible) items.push_back(contextMenuItem(QStringLiteral("Convert To Bezier"), contextMenuCommand(KesCommand_ConvertToBezier)));
    if (visibleStroke)
        items.push_back(contextMenuItem(QStringLiteral("Convert Stroke To Bezier"), contextMenuCommand(KesCommand_ConvertStrokeToBezier)));
    if (notNonZero)
        items.push_back(contextMenuItem(QStringLiteral("Use Non-Zero Winding Rule"),
                                        contextMenuEventOf(KesSystemEvent::eventWithAttributeName(QStringLiteral("windingRule"), ns::num(0L)))));
    if (notEvenOdd)
        items.push_back(contextMenuItem(QStringLiteral("Use Even-Odd Winding Rule"),
                                        contextMenuEventOf(KesSystemEvent::eventWithAttributeName(QStringLiteral("windingRule"), ns::num(1L)))));
    if (symbol) items.push_back(contextMenuItem(QStringLiteral("Detach From Symbol"), contextMenuCommand(KesCommand_DetachSymbol)));
    items.push_back(contextMenuItem(QStringLiteral("Create Symbol"), contextMenuCommand(KesCommand_ExtractSymbol)));
    return items;
}

// One layer can only be aligned to its scene, several are aligned to each other. This changes the
// titles alone; the command and its numbers are the same in both cases.
KesMenuItemPtr KesAction_ShowContextualMenuForSceneEditorSelection::menuItemForAlignmentOfLayers(const KesLayerArray &layers)
{
    const bool toScene = layers.size() == 1;
    const auto align = [&](const char *sceneTitle, const char *title, long data, AlignIconMaker icon) {
        return contextMenuItem(QString::fromUtf8(toScene ? sceneTitle : title), contextMenuCommand(KesCommand_Align, ns::num(data)),
                               contextMenuToolIcon(icon));
    };
    // The two centre entries share a title and differ in their data, 6 for the vertical and 5 for
    // the horizontal one. Their icon and their place above or below the separator tell them apart
    // for the user.
    std::vector<KesMenuItemPtr> items{
        align("Align To Scene Top", "Align To Top", 3, &KesArtSheetIcons::imageOfIconAlignVerticalTop),
        align("Align To Scene Center", "Align To Center", 6, &KesArtSheetIcons::imageOfIconAlignVerticalCenter),
        align("Align To Scene Bottom", "Align To Bottom", 4, &KesArtSheetIcons::imageOfIconAlignVerticalBottom),
        KesMenuItem::itemSeparator(),
        align("Align To Scene Left", "Align To Left", 1, &KesArtSheetIcons::imageOfIconAlignHorizontalLeft),
        align("Align To Scene Center", "Align To Center", 5, &KesArtSheetIcons::imageOfIconAlignHorizontalCenter),
        align("Align To Scene Right", "Align To Right", 2, &KesArtSheetIcons::imageOfIconAlignHorizontalRight),
    };
    // Distributing evens out the gaps between layers, and with two layers there is only one gap.
    if (layers.size() >= 3) {
        items.push_back(KesMenuItem::itemSeparator());
        items.push_back(contextMenuItem(QStringLiteral("Distribute Vertically"), contextMenuCommand(KesCommand_Distribute, ns::num(2L)),
                                        contextMenuToolIcon(&KesArtSheetIcons::imageOfIconAlignVerticalDistribute)));
        items.push_back(contextMenuItem(QStringLiteral("Distribute Horizontally"), contextMenuCommand(KesCommand_Distribute, ns::num(1L)),
                                        contextMenuToolIcon(&KesArtSheetIcons::imageOfIconAlignHorizontalDistribute)));
    }
    return KesMenuItemSubmenu::itemWithSubitems(std::move(items), toScene ? QStringLiteral("Align to Scene") : QStringLiteral("Align"), std::nullopt,
                                                std::nullopt);
}

KesMenuItemPtr KesAction_ShowContextualMenuForSceneEditorSelection::menuItemForAddingParametersOnLayer(const KesLayer &layer, const KesScene &scene)
{
    // Gathers the attributes of this layer that the scene already exposes as parameters, so the
    // item builder knows which are taken. Parameters are matched by layer name, and one without an
    // attribute name is passed over before its optional is read.
    std::unordered_set<QString> used;
    for (const KesParameterPtr &parameter : scene.parameters())
        if (parameter->layerName() == layer.name() && parameter->attributeName()) used.insert(*parameter->attributeName());
    std::vector<KesMenuItemPtr> items = KesParameter::menuItemsForAvailableParametersForLayer(layer, &used, nullptr);
    return KesMenuItemSubmenu::itemWithSubitems(std::move(items), QStringLiteral("Add Parameter"), std::nullopt, std::nullopt);
}

std::vector<KesMenuItemPtr> KesAction_ShowContextualMenuForSceneEditorSelection::menuItemsForBooleanOperationsOnLayers(const KesLayerArray &layers)
{
    // Counts suitable layers, not selected ones. Three selected layers of which only one supports
    // these operations give a count of 1 and no entries.
    std::size_t count = 0;
    for (const KesLayerPtr &layer : layers) count += KesLayerKindSupportsBooleanOperations(layer->kind()) ? 1 : 0;
    if (count < 2) return {};
    // Union calls its drawing function directly, because that one takes three colours and does not
    // fit the five-colour helper used for the other two.
    return {
        contextMenuItem(QStringLiteral("Intersection"), contextMenuCommand(KesCommand_Intersection),
                        contextMenuBooleanIcon(&KesArtSheetIcons::imageOfIconIntersection)),
        contextMenuItem(QStringLiteral("Union"), contextMenuCommand(KesCommand_Union),
                        contextMenuIcon(KesArtSheetIcons::imageOfIconUnion(KesArtSheetIcons::toolColorTop(), KesArtSheetIcons::toolColorBottom(),
                                                                           contextMenuIconBackground()))),
        contextMenuItem(QStringLiteral("Difference"), contextMenuCommand(KesCommand_Difference),
                        contextMenuBooleanIcon(&KesArtSheetIcons::imageOfIconDifference)),
    };
}
