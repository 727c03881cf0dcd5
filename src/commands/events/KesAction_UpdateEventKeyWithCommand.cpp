/*
 * Gives one event a new key and modifier set taken from the payload, then registers the resulting
 * model as a single named edit. Both numbers are read as 64-bit integers and narrowed or
 * reinterpreted here, before the model navigator sees them.
 */
#include "commands/events/KesAction_UpdateEventKeyWithCommand.h"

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

bool KesAction_UpdateEventKeyWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand<ns::Dictionary>(stream, KesCommand_UpdateEventKey);
}

KesSystemEventStreamPtr KesAction_UpdateEventKeyWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesEventNavigatorPtr navigator = eventNavigatorOf(stream, context);
    // The key is one UTF-16 code unit: 65 becomes 'A', and higher bits are dropped, so 65601
    // (65536 + 65) would give 'A' too. A character that needs a surrogate pair cannot be carried.
    const auto key = static_cast<char16_t>(static_cast<std::uint16_t>(integerFor(stream, QStringLiteral("key"))));
    // The modifiers keep all 64 bits as a mask; without the entry the mask is 0.
    const auto modifiers = static_cast<std::uint64_t>(integerFor(stream, QStringLiteral("modifierKeys")));
    const KesObjectPtr model = KesModelNavigator::navigatorWithModel(context->model())->updateEvent(navigator->event(), key, modifiers);
    kes_settings_commands::registerEdit(delegate, model, QStringLiteral("Update Event Key Stroke"), QStringLiteral("update_event_key_stroke"));
    return nullptr;
}
