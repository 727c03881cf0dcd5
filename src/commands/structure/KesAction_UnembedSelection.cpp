/*
 * Dissolves the selected containers through the edited layer's navigator and finishes the result
 * as one edit. When the edited layer is itself a Group, the layers about to surface are first made
 * fit for it, which gives an intermediate model that the context and navigator must both follow.
 */
#include "commands/structure/KesAction_UnembedSelection.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "platform/core/KesAssert.h"
#include "values/KesLayerKind.h"

bool KesAction_UnembedSelection::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // An edited layer must exist, because executeEventStream uses its navigator straight away.
    return event && event->isCommand(KesCommand_Unembed) && kes_edited_layer::deepestEditedLayerOf(context);
}

KesSystemEventStreamPtr KesAction_UnembedSelection::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                       KesActionDelegate &delegate)
{
    KesLayerNavigatorPtr edited = kes_edited_layer::editedLayerOf(context);
    KesContextPtr current = std::static_pointer_cast<const KesContext>(context->shared_from_this());
    if (edited->layer()->kind() == KesLayerKind_Group) {
        // Has to happen before unembedding, while the sublayers can still be reached through their
        // selected parents.
        const auto model = kes_cast<KesModel>(edited->makeSublayersOfSelectedLayersSuitableFor3DGroupsInContext(*current));
        current = current->replacingModel(model);
        // The old navigator still points into the model before preparation, and unembedding from
        // it would lose that work.
        edited = std::dynamic_pointer_cast<const KesLayerNavigator>(edited->equivalentNavigatorWithNewRootObject(model));
        KES_ASSERT(edited != nullptr, "navigator != nil");
    }
    // The intermediate model is never given to the delegate, so preparation and unembedding form a
    // single undo step.
    kes_edited_layer::finishEdit(delegate, edited->unembedSelectionInContext(*current), QStringLiteral("Unembed Layers"),
                                 QStringLiteral("unembed_layers"));
    return nullptr;
}
