/*
 * Passes the whole extraction to a model navigator made from the context's model, then gives the
 * delegate the new model and an undo name. The selection is not looked at here.
 */
#include "commands/structure/KesAction_ExtractSymbol.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesModelNavigator.h"

bool KesAction_ExtractSymbol::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The context and its model are checked here because executeEventStream dereferences both
    // without a further test.
    return event && context && context->model() && event->isCommand(KesCommand_ExtractSymbol);
}

KesSystemEventStreamPtr KesAction_ExtractSymbol::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                    KesActionDelegate &delegate)
{
    delegate.setModel(KesModelNavigator::navigatorWithModel(context->model())->extractSelectedLayersIntoSymbolInContext(*context));
    delegate.registerUndoWithName(QStringLiteral("Create Symbol from Selection"));
    return nullptr;
}
