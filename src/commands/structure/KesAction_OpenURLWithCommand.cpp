/*
 * Takes the link out of the command's data and appends it to the interfaces as a request, so the
 * opening itself happens outside this action. The model and the undo history are not touched here.
 */
#include "commands/structure/KesAction_OpenURLWithCommand.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSURL.h"

bool KesAction_OpenURLWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    // Only the command is tested. Its data is checked during execution, so a wrong type trips the
    // assertion there and does not make this return false.
    return kes_edited_layer::isCommandEvent(stream, KesCommand_OpenURL);
}

KesSystemEventStreamPtr KesAction_OpenURLWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                         KesActionDelegate &delegate)
{
    const auto link = kes_cast<ns::URL>(stream->currentEvent()->commandData());
    KES_ASSERT_TEXT(link != nullptr, "[eventStream.currentEvent.commandData isKindOfClass: NSURL.class]");
    // The window controller opens it with the system when the new context arrives.
    kes_edited_layer::appendInterface(context, delegate, KesInterface_OpenURL::interfaceWithURL(link->url()));
    return nullptr;
}
