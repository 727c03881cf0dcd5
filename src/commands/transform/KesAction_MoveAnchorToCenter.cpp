/*
 * Centres the anchors of the selected sublayers of the deepest edited layer. The edit is a chain:
 * each layer is changed on the model that the previous layer's change produced, with a context
 * that follows along. The delegate gets just the last model of the chain, which makes the whole
 * command one undo step.
 */
#include "commands/transform/KesAction_MoveAnchorToCenter.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_MoveAnchorToCenter::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || event->type() != KesSystemEventType_Command || event->command() != KesCommand_MoveAnchorToCenter || !context || !context->model())
        return false;
    // Execution looks up the same layer again and uses it without a null check, so it depends on
    // this test.
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    return edited && !edited->layer()->selectedSublayers().empty();
}

KesSystemEventStreamPtr KesAction_MoveAnchorToCenter::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                         KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    KesModelPtr model = context->model();
    // The loop replaces the context as it goes, so it needs an owning pointer; shared_from_this
    // requires that the caller's context is itself held by a shared pointer.
    KesContextPtr current = std::static_pointer_cast<const KesContext>(context->shared_from_this());
    for (const KesLayerNavigatorPtr &selected : edited->navigatorsToSelectedSublayers()) {
        // The list of navigators was made on the starting model. Each is moved to the model so
        // far, as an edit from the starting model would drop the layers already centred. A layer
        // not found there is skipped.
        const auto navigator = std::dynamic_pointer_cast<const KesLayerNavigator>(selected->equivalentNavigatorWithNewRootObject(model));
        if (!navigator) continue;
        // The anchor is in universal units, where 0.5, 0.5 is the middle of the layer whatever its
        // size.
        model = kes_cast<KesModel>(navigator->setUniversalAnchorWhileKeepingPositionTo({0.5, 0.5}, *current, 1.0));
        // Keeps model and context in step, so the next layer is measured against the changed
        // model.
        current = current->replacingModel(model);
    }
    delegate.setModel(model);
    delegate.registerUndoWithName(QStringLiteral("Move Anchor to Center"));
    KesSendUsageEvent(QStringLiteral("move_anchor_to_center"));
    return nullptr;
}
