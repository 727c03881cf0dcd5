#pragma once
// What the settings commands share: the command event test and the settings
// of the context, which every editing context carries.

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesAction.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesModelSettings.h"
#include "navigators/KesNavigator.h"
#include "platform/core/KesAssert.h"

#include <type_traits>

namespace kes_settings_commands {

// Whether the stream's current event is that command, with data of class T
// when one is given.
template <class T = void>
bool isCurrentCommand(const KesSystemEventStreamPtr &stream, long command)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event) return false;
    if constexpr (std::is_void_v<T>)
        return event->type() == KesSystemEventType_Command && event->command() == command;
    else
        return event->isCommand<T>(command);
}

inline const KesModelSettingsPtr &settingsOf(const KesContext *context)
{
    KES_ASSERT(context != nullptr && context->settings() != nullptr, "context.settings != nil");
    return context->settings();
}

// The command data's integer value (0 without a number).
std::int64_t integerDataOf(const KesSystemEventStreamPtr &stream);
// The command data's boolean value (NO without a number).
bool boolDataOf(const KesSystemEventStreamPtr &stream);
// The integer under the key of the command data's dictionary (0 without one).
std::int64_t integerDataForKey(const KesSystemEventStreamPtr &stream, const QString &key);
// The number under the key as a double (0 without one), and the string (null without one).
double doubleDataForKey(const KesSystemEventStreamPtr &stream, const QString &key);
QString stringDataForKey(const KesSystemEventStreamPtr &stream, const QString &key);

using kes_edited_layer::deepestEditedLayerOf;
// Hands the model of an edit to the delegate with one undo step and, when
// named, one usage event. A null model (no edit made) changes nothing.
void registerEdit(KesActionDelegate &delegate, const KesObjectPtr &model, const QString &undoTitle, const QString &usageEvent = QString());

} // namespace kes_settings_commands
