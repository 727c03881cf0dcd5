/*
 * Takes the user from layer editing into point editing of one bezier path. The test accepts either
 * the command or a double press in the scene editor, and the run then finds the layer in the
 * matching way: from the selection for the command, from the pointer position for the press. Both
 * ways meet at the layer's path navigator, whose edit() gives the new model.
 */
#include "commands/paths/KesAction_StartEditingLayerPath.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"

#include <algorithm>

bool KesAction_StartEditingLayerPath::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    const KesLayerNavigatorPtr X = modelNavigator->navigatorToDeepestEditedLayer();
    if (!X) return false;
    // The command needs no more than an edited layer at this point. Whether something is selected
    // is found out in executeEventStream, which copes with an empty selection.
    if (event->isCommand(KesCommand_StartEditingPath)) return true;
    // An event without an origin counts as Other and so fails the scene editor test below.
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor || event->type() != KesSystemEventType_PointerDown) return false;
    if (event->pointerPressCount() != 2 || context->settings()->tool() != KesTool_Select) return false;
    // Without a transformer the hit test runs at scale 1.
    const double f = event->transformer() ? event->transformer()->flatnessScale() : 1;
    const KesLayerNavigatorPtr hit = modelNavigator->navigatorToTransitiveSublayerOfDeepestEditedLayerAtPoint(event->pointerPosition(), f, *context);
    if (!hit || hit->layer()->kind() != KesLayerKind_Bezier) return false;
    // The hit test can reach layers at any depth, so the hit must also be one of X's own
    // sublayers. A bezier layer one level further down is refused.
    const KesLayerArray &sublayers = X->layer()->sublayers();
    return std::find(sublayers.begin(), sublayers.end(), hit->layer()) != sublayers.end();
}

KesSystemEventStreamPtr KesAction_StartEditingLayerPath::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                            KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    KesLayerNavigatorPtr layer;
    if (event->isCommand(KesCommand_StartEditingPath)) {
        const KesLayerNavigatorPtr X = modelNavigator->navigatorToDeepestEditedLayer();
        const KesLayerNavigatorArray selected = X ? X->navigatorsToSelectedSublayers() : KesLayerNavigatorArray{};
        // With several layers selected the first one is taken; with none, layer stays null and the
        // run ends at the model check below.
        if (!selected.empty()) layer = selected.front();
    } else {
        const double f = event->transformer() ? event->transformer()->flatnessScale() : 1;
        layer = modelNavigator->navigatorToSublayerOfDeepestEditedLayerAtPoint(event->pointerPosition(), true, f, *context);
    }
    const KesPathNavigatorPtr path = layer ? layer->navigatorToPath() : nullptr;
    const KesModelPtr model = path ? kes_cast<KesModel>(path->edit()) : nullptr;
    // A missing layer, path or model all end up here, before the delegate is touched: the model
    // and the undo base stay as they were and no usage event is sent.
    if (!model) {
        KesLog("Bad, debug this");
        return nullptr;
    }
    delegate.setModel(model);
    // This acts on the current model, so it must follow setModel; the other way round the model
    // from before point editing would become the base.
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(QStringLiteral("start_editing_layer_path"));
    return nullptr;
}
