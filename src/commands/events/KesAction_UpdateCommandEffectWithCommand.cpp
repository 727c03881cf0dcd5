/*
 * Rewrites the target layer name and the command of an event's send-command effect. The shared
 * payload readers find the event's navigator and the two strings, the navigator answers a changed
 * model, and registerEdit takes that model together with its undo name and usage name.
 */
#include "commands/events/KesAction_UpdateCommandEffectWithCommand.h"

#include "commands/events/KesEventEditSupport.h"
#include "commands/settings/KesSettingsCommandsSupport.h"
#include "interaction/KesCause.h"
#include "interaction/KesEffect.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEvent.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSScalars.h"

using namespace kes_event_edits;
using kes_settings_commands::isCurrentCommand;

bool KesAction_UpdateCommandEffectWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_UpdateCommandEffect);
}

KesSystemEventStreamPtr KesAction_UpdateCommandEffectWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesEventNavigatorPtr navigator = eventNavigatorOf(stream, context);
    // The cast also yields null for a missing effect, so an event without an effect stops here
    // like one with another kind of effect.
    KES_ASSERT(dynamic_cast<const KesEffectCommand *>(navigator->event()->effect().get()) != nullptr, "[navigator.event.effect isKindOfClass: KesEffectCommand.class]");
    // Both strings travel as optionals: the null object arrives as no value, which stays distinct
    // from a string with empty text.
    const KesObjectPtr model = navigator->changeEffectCommandLayerName(stringFor(stream, QStringLiteral("layerName")), stringFor(stream, QStringLiteral("command")));
    kes_settings_commands::registerEdit(delegate, model, QStringLiteral("Change Send Command Event"), QStringLiteral("change_event_send_command"));
    return nullptr;
}
