/*
 * Adds the command's number to the sections already disclosed, leaving those open, and then
 * reports the same number. The check requires number data, which execution reads without testing
 * it again.
 */
#include "commands/settings/KesAction_DiscloseSection.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"
#include "editor/KesUsageEvents.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

using namespace kes_settings_commands;

bool KesAction_DiscloseSection::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand<ns::Number>(stream, KesCommand_DiscloseSection);
}

KesSystemEventStreamPtr KesAction_DiscloseSection::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    const std::int64_t section = integerDataOf(stream);
    // The cast keeps the bits of the signed number, so 4 stays 4. The usage event below is sent
    // even if the section was already open.
    delegate.setSettings(settingsOf(context)->addingToDisclosedSections(static_cast<std::uint64_t>(section)));
    KesSendUsageEvent(QStringLiteral("disclose_section"), ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("section")), ns::num(static_cast<long long>(section))}}));
    return nullptr;
}
