/*
 * Reads typed values out of a command event's data and hands finished edits to the delegate. The
 * readers go through the stream's current event and turn data of another class into a zero, false
 * or null result, so callers cannot tell a missing value from a real zero. They do not test the
 * stream or event, so they belong after a successful isCurrentCommand.
 */
#include "commands/settings/KesSettingsCommandsSupport.h"

#include "editor/KesUsageEvents.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

namespace kes_settings_commands {

std::int64_t integerDataOf(const KesSystemEventStreamPtr &stream)
{
    const auto number = kes_cast<ns::Number>(stream->currentEvent()->commandData());
    return number ? number->integerValue() : 0;
}

bool boolDataOf(const KesSystemEventStreamPtr &stream)
{
    const auto number = kes_cast<ns::Number>(stream->currentEvent()->commandData());
    return number && number->boolValue();
}

std::int64_t integerDataForKey(const KesSystemEventStreamPtr &stream, const QString &key)
{
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    // Both casts may fail: data that is no dictionary and a value that is no number end alike in
    // 0.
    const auto number = data ? kes_cast<ns::Number>(data->objectForKey(key)) : nullptr;
    return number ? number->integerValue() : 0;
}

double doubleDataForKey(const KesSystemEventStreamPtr &stream, const QString &key)
{
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    const auto number = data ? kes_cast<ns::Number>(data->objectForKey(key)) : nullptr;
    return number ? number->doubleValue() : 0;
}

QString stringDataForKey(const KesSystemEventStreamPtr &stream, const QString &key)
{
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    const auto string = data ? kes_cast<ns::String>(data->objectForKey(key)) : nullptr;
    return string ? string->text() : QString();
}

void registerEdit(KesActionDelegate &delegate, const KesObjectPtr &model, const QString &undoTitle, const QString &usageEvent)
{
    // A null model stops here, before an undo step or usage event could be recorded for an edit
    // that did not happen.
    const KesModelPtr edited = kes_cast<KesModel>(model);
    if (!edited) return;
    delegate.setModel(edited);
    delegate.registerUndoWithName(undoTitle);
    if (!usageEvent.isNull()) KesSendUsageEvent(usageEvent);
}

} // namespace kes_settings_commands
