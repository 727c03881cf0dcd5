/*
 * Writes the transition edited in its own container back into the document's model. Two contexts
 * meet here: the command data brings the container's, with the transition model, and the action's
 * own context holds the document. The mixer combines them into a new document model, which is set
 * and then made the undo base.
 */
#include "commands/events/KesAction_MergeTransitionContext.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesTransitionModelMixer.h"

using namespace kes_settings_commands;

bool KesAction_MergeTransitionContext::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_MergeTransitionContext);
}

KesSystemEventStreamPtr KesAction_MergeTransitionContext::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                             KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesContextPtr transitionContext = kes_cast<KesContext>(stream->currentEvent()->commandData());
    // At least one scene is required because the first scene's name is used below to set the time.
    KES_ASSERT(transitionContext != nullptr && transitionContext->model() != nullptr && !transitionContext->model()->scenes().empty(),
               "the command data is the transition container's context");
    const KesModelPtr &transitionModel = transitionContext->model();
    // The write-back reads the transition scene at its start.
    const KesContextPtr atStart =
        transitionContext->replacingSettings(transitionContext->settings()->replacingTime(0, transitionModel->scenes().front()->name()));
    // Each model goes with its own context: the transition's is the copy set to time 0, the
    // document's is unchanged.
    delegate.setModel(KesTransitionModelMixer::modelByApplyingTransitionModel(transitionModel, *atStart, context->model(), *context));
    delegate.makeCurrentModelBaseForUndo();
    return nullptr;
}
