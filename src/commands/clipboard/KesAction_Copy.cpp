/*
 * Answers the copy command by making a pack from the selection and writing it to the general
 * pasteboard. The pack's kind follows the selection, tested in the order scenes, layers, path
 * points. A null pack means there was nothing to copy, and then the pasteboard is cleared and a
 * beep sounds.
 */
#include "commands/clipboard/KesAction_Copy.h"

#include "commands/clipboard/KesCommandPasteboard.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesAlertSound.h"

bool KesAction_Copy::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // A context without settings still allows copying; only the transition mode refuses it.
    return event && context && context->model() && event->isCommand(KesCommand_Copy) &&
           (!context->settings() || context->settings()->uiMode() != KesUIMode_Transition);
}

KesSystemEventStreamPtr KesAction_Copy::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context, KesActionDelegate &)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesPasteboardPtr pasteboard = kes_clipboard::generalPasteboard();
    if (const KesPastePackPtr pack = createPackFromSelectionInModel(context->model(), *context)) {
        pack->writeToPasteboard(*pasteboard);
        KesSendUsageEvent(QStringLiteral("copy"));
    } else {
        // A paste that follows finds nothing.
        KesPastePack::clearPasteboard(*pasteboard);
        KesBeep();
    }
    return nullptr;
}

KesPastePackPtr KesAction_Copy::createPackFromSelectionInModel(const KesModelPtr &model, const KesContext &context)
{
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    // The packs need a context that belongs to the model being copied. The given one is reused
    // when its model is the same, which requires it to be owned by a shared pointer; otherwise a
    // context with the model replaced is made.
    const KesContextPtr modelContext = model == context.model() ? std::static_pointer_cast<const KesContext>(context.shared_from_this()) : context.replacingModel(model);
    if (navigator->isActiveSceneSelection()) return KesPastePack_Scenes::packWithNavigator(navigator, *modelContext);
    // Fetched once for both branches below: the layer pack takes this navigator itself, the path
    // point pack the path beneath it.
    const KesLayerNavigatorPtr edited = navigator->navigatorToDeepestEditedLayer();
    if (navigator->isActiveLayerSelection()) return KesPastePack_Layers::packWithNavigator(edited, *modelContext);
    if (navigator->isActivePathPointSelection()) return KesPastePack_PathPoints::packWithNavigator(edited->navigatorToPath(), *modelContext);
    return nullptr;
}
