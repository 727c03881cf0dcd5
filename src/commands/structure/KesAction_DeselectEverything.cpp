/*
 * Clears the selection on the DeselectEverything command. In transition mode the first scene is
 * selected and edited instead, unless the model has no scenes; in other modes, or without
 * settings, the scene selection is set to empty. No named undo step is registered.
 */
#include "commands/structure/KesAction_DeselectEverything.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_DeselectEverything::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_edited_layer::isCommandEvent(stream, KesCommand_DeselectEverything);
}

KesSystemEventStreamPtr KesAction_DeselectEverything::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                         KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(context->model());
    const KesSceneArray &scenes = context->model()->scenes();
    const bool transition = context->settings() && context->settings()->uiMode() == KesUIMode_Transition;
    // The emptiness test must come first, since front() on an empty list is undefined.
    delegate.setModel(transition && !scenes.empty() ? navigator->selectAndEditScene(scenes.front(), true) : navigator->selectScenes({}));
    // Has to follow setModel, so that the model with the new selection is the one that becomes the
    // base for undo.
    delegate.makeCurrentModelBaseForUndo();
    return nullptr;
}
