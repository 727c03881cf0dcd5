/*
 * Copies the active selection inside one model with no pack in between: the same navigator is
 * source and destination of the import. The import leaves the copies selected, and the later steps
 * rely on that to shift, measure and name them. An edit yields a new model, so the edited layer
 * has to be found again in it with sameLayerIn before the next move. The finished model goes to
 * the delegate once, followed by the undo name and a usage event.
 */
#include "commands/clipboard/KesAction_Duplicate.h"

#include "commands/clipboard/KesPastePlacement.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "paths/KesPathPoint.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesAlertSound.h"
#include "platform/ui/KesInputState.h"

namespace {

// Two copied layers give Duplicate 2 Layers, a single one called Logo gives Duplicate “Logo”.
QString duplicateTitle(std::size_t count, const QString &singleName, const char *plural)
{
    return count == 1 ? QStringLiteral("Duplicate \u201C%1\u201D").arg(singleName)
                      : QStringLiteral("Duplicate %1 %2").arg(count).arg(QString::fromUtf8(plural));
}

} // namespace

bool KesAction_Duplicate::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // A context without settings counts as outside the transition editor, so the command stays
    // available there.
    return event && context && context->model() && event->isCommand(KesCommand_Duplicate) &&
           (!context->settings() || context->settings()->uiMode() != KesUIMode_Transition);
}

KesSystemEventStreamPtr KesAction_Duplicate::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    // Worked out for every kind of selection but used by the layer method alone; the scene and
    // point methods leave the parameter unnamed.
    const cg::Rect visibleRect = kes_clipboard::visibleRectOfStream(stream);
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(context->model());
    if (navigator->isActiveSceneSelection()) duplicateSelectedScenesInContext(*context, visibleRect, delegate);
    else if (navigator->isActiveLayerSelection()) duplicateSelectedLayersInContext(*context, visibleRect, delegate);
    else if (navigator->isActivePathPointSelection()) duplicatePathPointsInContext(*context, visibleRect, delegate);
    return nullptr;
}

void KesAction_Duplicate::duplicateSelectedScenesInContext(const KesContext &context, cg::Rect, KesActionDelegate &delegate)
{
    const KesModelPtr &model = context.model();
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    if (!navigator->canBeCopyPasted()) {
        KesBeep();
        return;
    }
    // The bounds of the originals guide where the copies go, so they are taken from the old model,
    // before the import changes the selection.
    const KesModelPtr result = kes_clipboard::importScenesPlacedNear(model, *navigator, model->selectedScenesBoundsWithoutContext(), context);
    const cg::Rect copies = result->selectedScenesBoundsWithoutContext();
    delegate.setModel(result);
    if (!copies.isNull()) delegate.setInterfaces(kes_clipboard::interfacesPlus(context, KesInterface_Camera::interfaceForFocusingRect(copies, true)));
    const KesSceneArray &made = result->selectedScenes();
    delegate.registerUndoWithName(duplicateTitle(made.size(), made.empty() ? QString() : made.front()->name(), "Scenes"));
    KesSendUsageEvent(QStringLiteral("duplicate_scenes"));
}

void KesAction_Duplicate::duplicateSelectedLayersInContext(const KesContext &context, cg::Rect visibleRect, KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = kes_clipboard::deepestEditedLayer(context.model());
    if (!edited || !edited->canBeCopyPasted()) {
        KesBeep();
        return;
    }
    KesModelPtr result = kes_cast<KesModel>(edited->importSelectedLayersFromLayerNavigator(*edited, edited->layer()->indexForInsertingPastedSublayers(), true));
    // Shift keeps the copies exactly over their originals. Otherwise a layer at 40, 60 gets its
    // copy at 50, 70, with depth unchanged. The context is rebuilt around the new model because
    // the one passed in does not know the copies.
    if (!KesInputState::isShiftPressed())
        if (const KesLayerNavigatorPtr target = kes_clipboard::sameLayerIn(result, *edited))
            result = kes_cast<KesModel>(
                target->moveSelectedSublayersByOffset({kes_clipboard::pasteStep, kes_clipboard::pasteStep, 0}, *context.replacingModel(result)));
    // No selected scene in view: the copies come to the middle of the view.
    cg::Rect scenes = cg::Rect::null();
    const KesContextPtr resultContext = context.replacingModel(result);
    for (const KesSceneNavigatorPtr &scene : KesModelNavigator::navigatorWithModel(result)->navigatorsToSelectedScenes())
        scenes = scenes.unionWith(scene->frameInContext(resultContext.get()));
    // The union starts as the null rectangle, which intersects nothing, so having no selected
    // scene also leads here. With a view of 800 by 600 at the origin and the selected scene at x
    // 2000, the copies are brought onto the ray through 400, 300.
    if (!scenes.intersects(visibleRect))
        result = kes_clipboard::movingSelectedSublayersOntoRayThrough(result, *edited, kes_clipboard::centreOf(visibleRect), context);
    delegate.setModel(result);
    const KesLayerNavigatorPtr target = kes_clipboard::sameLayerIn(result, *edited);
    // Read from the final model, where the selection is the copies. The empty list covers a layer
    // that is not found again, and the title code then skips front().
    const KesLayerArray made = target ? target->layer()->orderedSelectedSublayers() : KesLayerArray{};
    delegate.registerUndoWithName(duplicateTitle(made.size(), made.empty() ? QString() : made.front()->name(), "Layers"));
    KesSendUsageEvent(QStringLiteral("duplicate_layers"));
}

void KesAction_Duplicate::duplicatePathPointsInContext(const KesContext &context, cg::Rect, KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = kes_clipboard::deepestEditedLayer(context.model());
    const KesPathNavigatorPtr path = edited ? edited->navigatorToPath() : nullptr;
    if (!path || !path->canBeCopyPasted() || !path->navigatorForCopyPaste()) {
        KesBeep();
        return;
    }
    KesModelPtr result = kes_cast<KesModel>(path->importSelectedPathPointsFromPathNavigator(*path));
    if (!KesInputState::isShiftPressed()) {
        const KesLayerNavigatorPtr target = kes_clipboard::sameLayerIn(result, *edited);
        // The move has to go through the path of the new model: the navigator in path still
        // belongs to the old one, and a result made from it would lack the copied points.
        if (const KesPathNavigatorPtr copied = target ? target->navigatorToPath() : nullptr)
            result = kes_cast<KesModel>(copied->moveSelectionByOffset({kes_clipboard::pasteStep, kes_clipboard::pasteStep}, KesSymmetryIntent_Keep));
    }
    delegate.setModel(result);
    delegate.registerUndoWithName(QStringLiteral("Duplicate Path Points"));
    KesSendUsageEvent(QStringLiteral("duplicate_path_points"));
}
