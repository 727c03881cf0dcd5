/*
 * Reads the container kind from the command's number, lets the edited layer's navigator build the
 * embedded result, and hands that result to the shared edit helpers. The nesting check stands
 * between building and finishing, so a refused result never becomes an edit.
 */
#include "commands/structure/KesAction_EmbedSelection.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "platform/core/NSScalars.h"

bool KesAction_EmbedSelection::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The data must be a number because executeEventStream casts its integer to the layer kind: 6,
    // for example, asks for a Group.
    return event && event->isCommand<ns::Number>(KesCommand_Embed) && kes_edited_layer::deepestEditedLayerOf(context);
}

KesSystemEventStreamPtr KesAction_EmbedSelection::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                     KesActionDelegate &delegate)
{
    const KesSystemEvent &event = *stream->currentEvent();
    const KesLayerNavigatorPtr edited = kes_edited_layer::editedLayerOf(context);
    const auto kind = static_cast<KesLayerKind>(kes_edited_layer::integerDataOf(event));
    const KesObjectPtr result = edited->embedSelectionInNewLayerOfKind(kind, *context, kes_edited_layer::commandFlatnessOf(event));
    // Must come before finishEdit: on refusal the walk ends and the result is dropped.
    if (kes_edited_layer::refusesNesting(context, delegate, stream->currentEvent(), result)) return nullptr;
    kes_edited_layer::finishEdit(delegate, result, QStringLiteral("Embed Layers"), QStringLiteral("embed_layers"));
    return nullptr;
}
