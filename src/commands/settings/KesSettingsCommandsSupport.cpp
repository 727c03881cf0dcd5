#include "commands/settings/KesSettingsCommandsSupport.h"

#include "platform/core/NSScalars.h"

namespace kes_settings_commands {

std::int64_t integerDataOf(const KesSystemEventStreamPtr &stream)
{
    const auto number = kes_cast<ns::Number>(stream->currentEvent()->commandData());
    return number ? number->integerValue() : 0;
}

} // namespace kes_settings_commands
