/*
 * Stores the stop index carried by a command in the settings and leaves the model alone. The test
 * in canExecuteEventStream asks for a number as the command's data, and executeEventStream relies
 * on that when it unboxes the index.
 */
#include "commands/gradients/KesAction_ChangeSelectedGradientStop.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

bool KesAction_ChangeSelectedGradientStop::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->isCommand<ns::Number>(KesCommand_ChangeSelectedGradientStop);
}

KesSystemEventStreamPtr KesAction_ChangeSelectedGradientStop::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                 KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto index = kes_cast<ns::Number>(stream->currentEvent()->commandData());
    // New settings are derived from those of the context, so nothing but the selected stop differs
    // in what the delegate receives.
    delegate.setSettings(context->settings()->replacingSelectedGradientStop(static_cast<std::uint64_t>(index->integerValue())));
    KesSendUsageEvent(QStringLiteral("change_selected_gradient_stop"));
    return nullptr;
}
