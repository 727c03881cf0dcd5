/*
 * Replaces the cause of an event picked by the command's own data. The data brings both the new
 * cause and a navigator already standing on the event, so nothing is searched for in the context's
 * model; the navigator builds the changed model and registerEdit passes it on with its undo and
 * usage names.
 */
#include "commands/events/KesAction_ChangeCauseWithCommand.h"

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

bool KesAction_ChangeCauseWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand<ns::Dictionary>(stream, KesCommand_ChangeCause);
}

KesSystemEventStreamPtr KesAction_ChangeCauseWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const ns::DictionaryPtr data = dataOf(stream);
    // The sender must supply a KesEventNavigator under this key; the edit starts from the model
    // that navigator belongs to.
    const auto navigator = kes_cast<KesEventNavigator>(data->objectForKey(QStringLiteral("navigator")));
    KES_ASSERT(navigator != nullptr, "navigator != nil");
    const KesObjectPtr model = navigator->replaceCause(kes_cast<KesCause>(data->objectForKey(QStringLiteral("cause"))));
    kes_settings_commands::registerEdit(delegate, model, QStringLiteral("Change Event Cause"), QStringLiteral("change_event_cause_with_command"));
    return nullptr;
}
