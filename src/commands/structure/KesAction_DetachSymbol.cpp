/*
 * Collects the ids of the deepest edited layer's selected sublayers and hands the model navigator
 * a predicate that accepts those ids and no others. The model that comes back goes to the delegate
 * first, and the undo step is named after it.
 */
#include "commands/structure/KesAction_DetachSymbol.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

bool KesAction_DetachSymbol::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    // A null stream gives a null event, and the chain below stops at the first missing piece
    // before it compares the command.
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && context && context->model() && event->isCommand(KesCommand_DetachSymbol);
}

KesSystemEventStreamPtr KesAction_DetachSymbol::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(context->model());
    // With no edited layer or an empty selection the list stays empty, so the predicate matches no
    // layer.
    std::vector<KesRedovovIDPtr> selectedIDs;
    if (const KesLayerNavigatorPtr edited = navigator->navigatorToDeepestEditedLayer())
        for (const KesLayerPtr &layer : edited->layer()->selectedSublayers()) selectedIDs.push_back(layer->redovovID());
    // Layers are matched by id value, not by pointer, and a null id on either side never matches.
    // The second argument plays no part in the choice.
    const auto isSelected = [&](const KesRedovovIDPtr &layerID, const std::optional<QString> &) {
        return layerID && std::any_of(selectedIDs.begin(), selectedIDs.end(), [&](const KesRedovovIDPtr &id) { return id && id->isEqual(layerID.get()); });
    };
    delegate.setModel(navigator->detachSymbolsMatchingPredicate(isSelected, *context));
    delegate.registerUndoWithName(QStringLiteral("Detach From Symbol"));
    KesSendUsageEvent(QStringLiteral("detach_from_symbol"));
    return nullptr;
}
