/*
 * Packs the active selection, puts the pack on the pasteboard, then hands the delegate a model
 * without the selected content. executeEventStream picks one of three cut methods, and each has
 * cutWritePack store the pack before it asks a navigator for the reduced model. When no pack could
 * be made the method returns early, so nothing leaves the document without having been written
 * first. Models are replaced, not edited in place: the navigator's call returns a new one, and
 * setModel comes before registerUndoWithName.
 */
#include "commands/clipboard/KesAction_Cut.h"

#include "commands/clipboard/KesCommandPasteboard.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesAlertSound.h"
#include "storage/KesPastePack.h"

namespace {

// Writes the pack, or empties the pasteboard and beeps when there is none; answers whether there was one.
bool cutWritePack(const KesPastePackPtr &pack)
{
    const KesPasteboardPtr pasteboard = kes_clipboard::generalPasteboard();
    if (!pack) {
        // Emptying keeps a later paste from bringing back the content of an earlier copy, which
        // could be taken for what was just cut.
        KesPastePack::clearPasteboard(*pasteboard);
        KesBeep();
        return false;
    }
    pack->writeToPasteboard(*pasteboard);
    return true;
}

// One scene called Home gives Cut “Home”, three scenes give Cut 3 Scenes. singleName is not read
// unless count is 1, so the callers need no name for an empty selection.
QString cutTitle(std::size_t count, const QString &singleName, const char *plural)
{
    return count == 1 ? QStringLiteral("Cut \u201C%1\u201D").arg(singleName) : QStringLiteral("Cut %1 %2").arg(count).arg(QString::fromUtf8(plural));
}

} // namespace

bool KesAction_Cut::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && context && context->model() && event->isCommand(KesCommand_Cut);
}

KesSystemEventStreamPtr KesAction_Cut::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesModelPtr &model = context->model();
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    // The first match wins, so one command cuts at most one kind of content. With no active
    // selection the pasteboard keeps what it held.
    if (navigator->isActiveSceneSelection()) cutSelectedScenesInModel(model, *context, delegate);
    else if (navigator->isActiveLayerSelection()) cutSelectedLayersInModel(model, *context, delegate);
    else if (navigator->isActivePathPointSelection()) cutSelectedPathPointsInModel(model, *context, delegate);
    return nullptr;
}

void KesAction_Cut::cutSelectedScenesInModel(const KesModelPtr &model, const KesContext &context, KesActionDelegate &delegate)
{
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    if (!cutWritePack(KesPastePack_Scenes::packWithNavigator(navigator, context))) return;
    const KesSceneArray &scenes = model->selectedScenes();
    delegate.setModel(navigator->deleteSelectedScenes());
    delegate.registerUndoWithName(cutTitle(scenes.size(), scenes.empty() ? QString() : scenes.front()->name(), "Scenes"));
    KesSendUsageEvent(QStringLiteral("cut_selected_scenes"));
}

void KesAction_Cut::cutSelectedLayersInModel(const KesModelPtr &model, const KesContext &context, KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(model)->navigatorToDeepestEditedLayer();
    // The order of the two tests matters: without an edited layer the method leaves before the
    // pasteboard is emptied or the beep sounds.
    if (!edited || !cutWritePack(KesPastePack_Layers::packWithNavigator(edited, context))) return;
    // Taken from the old model, since the title below still needs the count and the first name
    // once the layers are gone.
    const KesLayerArray selected = edited->layer()->orderedSelectedSublayers();
    delegate.setModel(kes_cast<KesModel>(edited->removeSublayers(selected)));
    delegate.registerUndoWithName(cutTitle(selected.size(), selected.empty() ? QString() : selected.front()->name(), "Layers"));
    KesSendUsageEvent(QStringLiteral("cut_selected_layers"));
}

void KesAction_Cut::cutSelectedPathPointsInModel(const KesModelPtr &model, const KesContext &context, KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(model)->navigatorToDeepestEditedLayer();
    const KesPathNavigatorPtr path = edited ? edited->navigatorToPath() : nullptr;
    if (!path || !cutWritePack(KesPastePack_PathPoints::packWithNavigator(path, context))) return;
    delegate.setModel(kes_cast<KesModel>(path->cutSelection()));
    delegate.registerUndoWithName(QStringLiteral("Cut Path Points"));
    KesSendUsageEvent(QStringLiteral("cut_selected_path_points"));
}
