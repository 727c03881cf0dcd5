/*
 * Removes the event carried by the command from the model and registers the result as one undoable
 * edit. The navigator works out the new model, and the shared registerEdit helper takes it
 * together with the undo title and the usage event's name.
 */
#include "commands/events/KesAction_DeleteEventWithCommand.h"

#include "commands/events/KesEventEditSupport.h"
#include "commands/settings/KesSettingsCommandsSupport.h"
#include "interaction/KesCause.h"
#include "interaction/KesEffect.h"
#include "interaction/KesEvent.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSScalars.h"

using namespace kes_event_edits;
using kes_settings_commands::isCurrentCommand;

bool KesAction_DeleteEventWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    // The command alone decides; neither the data nor the context is looked at, so execution
    // asserts the model itself.
    return isCurrentCommand(stream, KesCommand_DeleteEvent);
}

KesSystemEventStreamPtr KesAction_DeleteEventWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesModelEventSourcePtr event = kes_cast<KesModelEventSource>(stream->currentEvent()->commandData());
    // The deletion comes back as a returned model, so it takes effect only by being handed on to
    // registerEdit.
    const KesObjectPtr model = KesModelNavigator::navigatorWithModel(context->model())->deleteEvent(event);
    kes_settings_commands::registerEdit(delegate, model, QStringLiteral("Delete Event"), QStringLiteral("delete_event"));
    return nullptr;
}
