/*
 * Reads the boolean from the current command and hands the delegate a replacement for the
 * context's settings. The check tolerates a null stream or event, but execution does not, so it
 * may run only after the check has passed on the same stream.
 */
#include "commands/selection/KesAction_ToggleClickThroughSelection.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

bool KesAction_ToggleClickThroughSelection::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_Command && event->command() == KesCommand_ToggleClickThroughSelection;
}

KesSystemEventStreamPtr KesAction_ToggleClickThroughSelection::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto value = kes_cast<ns::Number>(stream->currentEvent()->commandData());
    // Data that is missing or not a number counts as false, so such a command turns click-through
    // off instead of keeping the old value.
    delegate.setSettings(context->settings()->replacingClickThroughSelection(value && value->boolValue()));
    return nullptr;
}
