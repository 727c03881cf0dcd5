/*
 * Turns one Delete key press or Delete command into at most one kind of removal.
 * executeEventStream tries events, a gradient stop, path points, scenes and layers in that order,
 * and a branch that applies returns, so a later one runs only when the earlier ones did not apply.
 * Each removal asks a navigator for a new model, hands it to the delegate and then registers the
 * undo step. When scenes go, two helpers pick the scene to show next from the settings' jump stack
 * and pass the camera request and the popped stack to the delegate.
 */
#include "commands/structure/KesAction_DeleteSelectionInSceneEditor.h"

#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesAlertSound.h"
#include "styles/KesFill.h"
#include "styles/KesStroke.h"

#include <algorithm>

namespace {

KesInterfaceArrayPtr deleteInterfacesPlus(const KesContext &context, const KesInterfacePtr &request)
{
    // Works on a copy, so the context's own list stays as it is; a context without a list counts
    // as having an empty one.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(context.interfaces() ? *context.interfaces() : std::vector<KesInterfacePtr>{});
    interfaces->push_back(request);
    return interfaces;
}

// Compares pointers, not names or contents, so the scene and the list must come from the same
// state of the model.
bool deleteSceneIsAmong(const KesScenePtr &scene, const KesSceneArray &scenes)
{
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

// The attribute prefix of the one selected layer's gradient whose popover is open; empty for none.
QString deleteGradientPrefix(const KesLayer &layer, KesVisiblePopover popover)
{
    // An open popover is not enough: the paint now visible must be a gradient, otherwise Delete
    // goes on to the path, scene or layer branches.
    if (popover == KesVisiblePopover_Fill && layer.fill() && layer.fill()->visiblePaintKind() == KesPaintKind_Gradient) return QStringLiteral("fill_");
    if (popover == KesVisiblePopover_Stroke && layer.stroke() && layer.stroke()->visiblePaintKind() == KesPaintKind_Gradient) return QStringLiteral("stroke_");
    return {};
}

} // namespace

bool KesAction_DeleteSelectionInSceneEditor::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model()) return false;
    const bool isCommandEvent = event->type() & KesSystemEventType_Command;
    const bool fromSceneEditor = event->origin() && event->origin()->originKind() == KesSystemEventOriginKind_SceneEditor;
    // A key press counts only when it comes from the scene editor; a command is accepted whatever
    // its origin.
    if (!isCommandEvent && !fromSceneEditor) return false;
    const bool isDeleteKey = (event->type() & KesSystemEventType_KeyDown) && KesKeyIsDelete(event->keyPressed());
    if (!isDeleteKey && !event->isCommand(KesCommand_Delete)) return false;
    const KesModelPtr &model = context->model();
    // An edited layer suffices even with nothing selected in it; executeEventStream may then end
    // the walk without changing the model.
    return KesModelNavigator::navigatorWithModel(model)->navigatorToDeepestEditedLayer() || !model->selectedEvents().empty() ||
           !model->selectedScenes().empty();
}

KesSystemEventStreamPtr KesAction_DeleteSelectionInSceneEditor::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                                   KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesModelPtr &model = context->model();
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(model);

    // 1. Events.
    if (const std::size_t events = model->selectedEvents().size(); events > 0) {
        delegate.setModel(modelNavigator->deleteSelectedEvents());
        delegate.registerUndoWithName(events == 1 ? QStringLiteral("Delete Event") : QStringLiteral("Delete Events"));
        KesSendUsageEvent(QStringLiteral("delete_selected_event"));
        return nullptr;
    }

    const KesLayerNavigatorPtr edited = modelNavigator->navigatorToDeepestEditedLayer();
    // Empty when no layer is edited, so a non-empty selection below also means that edited is not
    // null.
    const KesLayerArray selected = edited ? edited->layer()->orderedSelectedSublayers() : KesLayerArray{};

    // 2. The selected stop of a gradient open in its popover; a gradient that
    // cannot lose it (two stops, no such stop) lets the later branches run.
    if (selected.size() == 1) {
        const KesModelSettingsPtr &settings = context->settings();
        // Missing settings count as no popover, which leaves the prefix empty and keeps the code
        // below from dereferencing them.
        const QString prefix = deleteGradientPrefix(*selected.front(), settings ? settings->visiblePopover() : KesVisiblePopover_None);
        if (!prefix.isEmpty()) {
            const auto result = kes_cast<KesModel>(
                edited->navigatorToSublayer(selected.front())->deleteGradientColorStop(static_cast<std::size_t>(settings->selectedGradientStop()), prefix, *context));
            // Getting the same model back means that no stop was removed; registering it would add
            // an undo step that changes nothing.
            if (result && result != model) {
                delegate.setModel(result);
                delegate.registerUndoWithName(QStringLiteral("Delete Color Stop"));
                KesSendUsageEvent(QStringLiteral("delete_gradient_color_stop"));
                return nullptr;
            }
        }
    }

    // 3. Path points.
    if (edited && edited->layer()->kind() == KesLayerKind_Bezier) {
        const KesPathNavigatorPtr path = edited->navigatorToPath();
        // An edited Bezier layer whose path is not being edited falls through to the layer branch.
        if (path && path->path()->isEdited()) {
            delegate.setModel(kes_cast<KesModel>(path->deleteSelection()));
            delegate.registerUndoWithName(QStringLiteral("Delete Path Points"));
            KesSendUsageEvent(QStringLiteral("delete_path_points"));
            return nullptr;
        }
    }

    // 4. Scenes.
    if (!edited || (edited->layer()->kind() == KesLayerKind_Root && selected.empty())) {
        // Layers selected in the root win over selected scenes, and an edited layer of another
        // kind keeps the scenes from being deleted at all.
        const KesSceneArray &selectedScenes = model->selectedScenes();
        if (selectedScenes.empty()) return nullptr;
        KesSceneArray toDelete;
        QStringList withheld;
        // Walking the model's scenes rather than the selection puts both lists in document order.
        for (const KesScenePtr &scene : model->scenes()) {
            if (!deleteSceneIsAmong(scene, selectedScenes)) continue;
            const KesSceneArray affected = context->scenesAffectedBySymbolicatedScene(scene.get());
            // With A and B selected, an instance of A shown in B does not hold A back, since B is
            // selected too; one shown in an unselected C does.
            const bool usedElsewhere =
                std::any_of(affected.begin(), affected.end(), [&](const KesScenePtr &other) { return !deleteSceneIsAmong(other, selectedScenes); });
            if (usedElsewhere) withheld << scene->name();
            else toDelete.push_back(scene);
        }
        if (!toDelete.empty()) {
            // Asking for every scene sounds the beep, yet the full list still goes to
            // deleteScenes, whose result decides what happens.
            if (toDelete.size() >= model->scenes().size()) KesBeep();
            KesModelPtr result = modelNavigator->deleteScenes(toDelete);
            if (result != model) {
                // Counts the scenes that really went, not those asked for: 5 before and 3 after
                // give "Delete 2 Scenes".
                const std::size_t count = model->scenes().size() - result->scenes().size();
                result = showingSceneJumpedFromAfterDeletingScenes(toDelete, result, *context, delegate);
                delegate.setModel(result);
                delegate.registerUndoWithName(count == 1 ? QStringLiteral("Delete Scene") : QStringLiteral("Delete %1 Scenes").arg(count));
                KesSendUsageEvent(QStringLiteral("delete_scenes"));
            }
        }
        // If all the selected scenes are withheld, this request is the only effect and no undo
        // step is registered.
        if (!withheld.isEmpty()) delegate.setInterfaces(deleteInterfacesPlus(*context, KesInterface_DeleteSymbolicatedSceneDialog::interfaceForSceneNames(withheld)));
        return nullptr;
    }

    // 5. Layers, whatever their kind; an edited container without a selection keeps everything.
    if (!selected.empty()) {
        delegate.setModel(kes_cast<KesModel>(edited->removeSublayers(selected)));
        delegate.registerUndoWithName(selected.size() == 1 ? QStringLiteral("Delete Layer") : QStringLiteral("Delete %1 Layers").arg(selected.size()));
        KesSendUsageEvent(QStringLiteral("delete_layers"));
    }
    return nullptr;
}

// With the stack [A, B], deleting B gives A, while deleting only A gives nullptr because the top
// stays.
KesRedovovIDPtr KesAction_DeleteSelectionInSceneEditor::sceneIDForJumpingAfterDeletedScenes(const KesSceneArray &scenes, const KesContext &context)
{
    const ns::ArrayPtr stack = context.settings() ? context.settings()->sceneJumpStack() : nullptr;
    // The entry below the top is read at count - 2, so fewer than two entries leave nothing to
    // return to.
    if (!stack || stack->count() < 2) return nullptr;
    const KesObjectPtr top = stack->lastObject();
    const bool topDeleted = std::any_of(scenes.begin(), scenes.end(), [&](const KesScenePtr &scene) {
        const KesRedovovIDPtr id = scene->redovovID();
        return top && id && top->isEqual(id.get());
    });
    if (!topDeleted) return nullptr;
    return kes_cast<KesRedovovID>(stack->objectAtIndex(stack->count() - 2));
}

// Takes the model after the deletion but the context from before it, whose settings still hold the
// unpopped stack. The delegate gets only the camera request and the settings; the caller must set
// the returned model itself.
KesModelPtr KesAction_DeleteSelectionInSceneEditor::showingSceneJumpedFromAfterDeletingScenes(const KesSceneArray &scenes, const KesModelPtr &model,
                                                                                             const KesContext &context, KesActionDelegate &delegate)
{
    const KesRedovovIDPtr sceneID = sceneIDForJumpingAfterDeletedScenes(scenes, context);
    if (!sceneID) return model;
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    const KesSceneNavigatorPtr jumpedFrom = navigator->navigatorToSceneWithRedovovID(sceneID);
    // The scene jumped from may have been deleted as well: with [A, B] and both gone, A is named
    // but not found, and the stack is left unpopped.
    if (!jumpedFrom) return model;
    const KesModelPtr result = navigator->selectAndEditScene(jumpedFrom->scene(), false);
    // Selecting and editing yields another model, so the scene is looked up again there and its
    // frame is measured in a context holding that model.
    const KesContextPtr resultContext = context.replacingModel(result);
    const KesSceneNavigatorPtr shown = KesModelNavigator::navigatorWithModel(result)->navigatorToSceneWithRedovovID(sceneID);
    delegate.setInterfaces(deleteInterfacesPlus(context, KesInterface_Camera::interfaceForFocusingRect(shown->frameInContext(resultContext.get()), false)));
    // Settings exist at this point, because without them there is no stack and no scene ID would
    // have been found.
    delegate.setSettings(context.settings()->poppingJumpStack());
    return result;
}
