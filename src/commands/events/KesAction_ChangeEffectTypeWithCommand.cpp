/*
 * Swaps an event's effect for one of another class, described by the command's data. The shared
 * helpers find the event's navigator and read the values, the navigator builds the changed model,
 * and registerEdit hands it over as one step.
 */
#include "commands/events/KesAction_ChangeEffectTypeWithCommand.h"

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

bool KesAction_ChangeEffectTypeWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand<ns::Dictionary>(stream, KesCommand_ChangeEffectType);
}

KesSystemEventStreamPtr KesAction_ChangeEffectTypeWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesEventNavigatorPtr navigator = eventNavigatorOf(stream, context);
    // The cast takes the integer as it is, so the sender must put a value of
    // KesTransitionSnapshotStyle here.
    const auto style = static_cast<KesTransitionSnapshotStyle>(integerFor(stream, QStringLiteral("snapshotStyle")));
    // The two texts differ when absent: a missing class name becomes an empty string, while a
    // missing layer name stays nullopt.
    const KesObjectPtr model = navigator->changeEffectClass(stringFor(stream, QStringLiteral("effectClass")).value_or(QString()), style,
                                                           stringFor(stream, QStringLiteral("layerName")));
    kes_settings_commands::registerEdit(delegate, model, QStringLiteral("Change Event Effect"), QStringLiteral("change_event_effect"));
    return nullptr;
}
