/*
 * Gives the selection commands their trigger tests, their target layer and their ending. A trigger
 * asks for the command number and the edited layer; the execution looks the layer up again from
 * the same context and passes the root object its edit answered to finishEdit. Nothing is kept
 * between calls, the context is only read, and results leave through the delegate.
 */
#include "commands/structure/KesEditedLayerCommand.h"

#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "model/KesLayerNesting.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

namespace kes_edited_layer {

KesLayerNavigatorPtr deepestEditedLayerOf(const KesContext *context)
{
    if (!context || !context->model()) return nullptr;
    return KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
}

KesLayerNavigatorPtr editedLayerOf(const KesContext *context)
{
    KesLayerNavigatorPtr edited = deepestEditedLayerOf(context);
    KES_ASSERT(edited != nullptr, "navigator != nil");
    return edited;
}

bool isCommandEvent(const KesSystemEventStreamPtr &stream, long command)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_Command && event->command() == command;
}

bool isCommandOnEditedLayer(const KesSystemEventStreamPtr &stream, const KesContext *context, long command, std::size_t atLeastSelected)
{
    // The event is tested first, so no navigator is built for events of another kind or number.
    if (!isCommandEvent(stream, command)) return false;
    const KesLayerNavigatorPtr edited = deepestEditedLayerOf(context);
    // With atLeastSelected 0 an edited layer alone is enough; with 2, a single selected sublayer
    // is refused.
    return edited && selectedCountOf(*edited) >= atLeastSelected;
}

double commandFlatnessOf(const KesSystemEvent &event) { return event.transformer() ? event.transformer()->flatnessScale() : 0; }

long integerDataOf(const KesSystemEvent &event)
{
    const auto number = kes_cast<ns::Number>(event.commandData());
    return number ? static_cast<long>(number->integerValue()) : 0;
}

std::size_t selectedCountOf(const KesLayerNavigator &edited) { return edited.layer()->selectedSublayers().size(); }

void finishEdit(KesActionDelegate &delegate, const KesObjectPtr &rootObject, const QString &undoTitle, const QString &usageEvent)
{
    // The cast expects the root of the whole document, so an edit must answer the model and not
    // the layer it changed.
    delegate.setModel(kes_cast<KesModel>(rootObject));
    delegate.registerUndoWithName(undoTitle);
    KesSendUsageEvent(usageEvent);
}

bool refusesNesting(const KesContext *context, KesActionDelegate &delegate, const KesSystemEventPtr &event, const KesObjectPtr &rootObject)
{
    const auto model = kes_cast<KesModel>(rootObject);
    // A root object that is no model counts as not refused, just like an empty refusal text. After
    // a true answer the caller must leave without finishEdit, because the error request has
    // already been handed over.
    const QString refusal = model ? KesLayerNesting::refusalOfModel(*model) : QString();
    if (refusal.isEmpty()) return false;
    appendInterface(context, delegate, KesInterface_Error::errorWithMessage(refusal, event, cg::Rect()));
    return true;
}

void reorderSelection(const KesContext *context, KesActionDelegate &delegate, SelectionOrderEdit edit, const QString &singularTitle,
                      const QString &pluralTitle, const QString &usageEvent)
{
    const KesLayerNavigatorPtr edited = deepestEditedLayerOf(context);
    if (!edited) return;
    const std::size_t count = selectedCountOf(*edited);
    finishEdit(delegate, ((*edited).*edit)(), count < 2 ? singularTitle : pluralTitle, usageEvent);
}

void appendInterface(const KesContext *context, KesActionDelegate &delegate, KesInterfacePtr request)
{
    // Works on a copy, so the context's own list stays as it was; a missing context or list counts
    // as empty. Two interfaces become three, the request last. The copy starts from the context
    // and not from the delegate, so two calls with the same context build two lists, each with its
    // own request only.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(context && context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{});
    interfaces->push_back(std::move(request));
    delegate.setInterfaces(interfaces);
}

} // namespace kes_edited_layer
