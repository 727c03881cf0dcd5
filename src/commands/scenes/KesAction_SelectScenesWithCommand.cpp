/*
 * Replaces the scene selection with the scenes named by a command. The set in the command data
 * serves only as a membership test against the model's own list, and the outcome goes to the
 * delegate as the new undo base.
 */
#include "commands/scenes/KesAction_SelectScenesWithCommand.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

// The context is not tested here; executeEventStream asserts it instead.
bool KesAction_SelectScenesWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_Command && event->command() == KesCommand_SelectScenes;
}

KesSystemEventStreamPtr KesAction_SelectScenesWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                              KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto scenes = kes_cast<ns::Set>(stream->currentEvent()->commandData());
    KES_ASSERT(scenes != nullptr, "scenes != nil");
    // A set has no order: the scenes keep the order of the model's list.
    KesSceneArray selection;
    // A member of the set that isn't in the model's list is passed over without notice, and an
    // empty set leads to an empty selection.
    for (const KesScenePtr &scene : context->model()->scenes())
        if (scenes->containsObject(scene.get())) selection.push_back(scene);
    delegate.setModel(KesModelNavigator::navigatorWithModel(context->model())->selectScenes(selection));
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(QStringLiteral("select_scenes_with_command"));
    return nullptr;
}
