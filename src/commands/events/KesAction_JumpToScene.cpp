/*
 * Moves the selection and camera to another scene and keeps the way back in the settings' jump
 * stack. Both commands first work out a target scene and matching settings, then share the ending
 * that applies them. Nothing reaches the delegate until a target is known, so a failed jump leaves
 * the stack as it was.
 */
#include "commands/events/KesAction_JumpToScene.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/settings/KesSettingsCommandsSupport.h"
#include "editor/KesInterface_Requests.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

using namespace kes_settings_commands;

bool KesAction_JumpToScene::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    // The push is accepted only with a string as its data, which lets execution use the cast
    // result without a null test.
    return isCurrentCommand<ns::String>(stream, KesCommand_PushJumpToScene) || isCurrentCommand(stream, KesCommand_PopJumpToScene);
}

KesSystemEventStreamPtr KesAction_JumpToScene::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesModelPtr &model = context->model();
    KesModelSettingsPtr settings = settingsOf(context);
    KesScenePtr target;
    if (stream->currentEvent()->command() == KesCommand_PushJumpToScene) {
        target = model->sceneWithName(kes_cast<ns::String>(stream->currentEvent()->commandData())->text());
        // With no scene or several selected there is no single origin to return to, so the jump
        // happens but is not recorded.
        if (target && model->selectedScenes().size() == 1)
            settings = settings->pushingToJumpStack(target->redovovID(), model->selectedScenes().front()->redovovID());
    } else {
        const ns::ArrayPtr &stack = settings->sceneJumpStack();
        if (stack && stack->count() >= 2) {
            // The last entry is the current place and the one before it is the way back: in a
            // stack of three, index 3 - 2 = 1 is the target.
            target = model->sceneWithID(kes_cast<KesRedovovID>(stack->objectAtIndex(stack->count() - 2)));
            settings = settings->poppingJumpStack();
        }
    }
    // A scene that is no longer in the model ends here too, and the popped settings are dropped
    // with it.
    if (!target) return nullptr;
    delegate.setModel(KesModelNavigator::navigatorWithModel(model)->selectScenes({target}));
    delegate.setInterfaces(KesInterfacesAfter(context->interfaces(), {}, {KesInterface_Camera::interfaceForFocusingRect(target->frameWithoutContext(), false)}));
    delegate.setSettings(settings);
    return nullptr;
}
