/*
 * Carries out a layer drop along one of two paths chosen by "shouldDeleteSource". A move works
 * wholly inside the destination's model, where the source is found again by id, and either
 * reorders or transfers; a copy imports from the source's own model. Navigators are bound to one
 * model, so after each step that yields a new model the ones still needed are looked up again in
 * it. Both paths pass the nesting check before the edit is finished.
 */
#include "commands/structure/KesAction_RearrangeLayersWithCommand.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "foundation/KesRedovovID.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesLayerKind.h"

#include <algorithm>

namespace {

// Finds the navigator's counterpart in another version of the model. It asserts that one exists,
// so use it just where the layer is sure to be in the given model.
KesLayerNavigatorPtr rearrangeNavigatorIn(const KesLayerNavigatorPtr &navigator, const KesModelPtr &model)
{
    const auto again = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(model));
    KES_ASSERT(again != nullptr, "navigator != nil");
    return again;
}

// Compares model pointers, so two separate models with equal content count as different roots.
bool rearrangeSameRoot(const KesLayerNavigator &a, const KesLayerNavigator &b)
{
    return a.navigatorToParentModel()->model() == b.navigatorToParentModel()->model();
}

// The source's sublayers carrying the ids, in sublayer order.
KesLayerArray rearrangeLayersWithIDs(const KesLayerNavigator &source, const std::vector<KesRedovovIDPtr> &ids)
{
    // Walking the sublayers and not the ids sets the order: ids C, A over sublayers A, B, C give
    // A, C. Ids without a matching sublayer are skipped.
    KesLayerArray layers;
    for (const KesLayerPtr &sublayer : source.layer()->sublayers())
        if (std::any_of(ids.begin(), ids.end(), [&](const KesRedovovIDPtr &id) { return sublayer->redovovID()->isEqual(id.get()); }))
            layers.push_back(sublayer);
    return layers;
}

} // namespace

bool KesAction_RearrangeLayersWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_edited_layer::isCommandEvent(stream, KesCommand_RearrangeLayers);
}

KesSystemEventStreamPtr KesAction_RearrangeLayersWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                 KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesObjectPtr &commandData = stream->currentEvent()->commandData();
    const auto data = kes_cast<ns::Dictionary>(commandData);
    KES_ASSERT_TEXT(data != nullptr, "[commandData isKindOfClass: [NSDictionary class]]", "Object must be of class %@ (is class %@). %@",
                    QStringLiteral("NSDictionary"), commandData ? commandData->className() : QStringLiteral("nil"), QString());
    KesLayerNavigatorPtr source = kes_cast<KesLayerNavigator>(data->objectForKey(QStringLiteral("sourceNavigator")));
    KesLayerNavigatorPtr destination = kes_cast<KesLayerNavigator>(data->objectForKey(QStringLiteral("destinationNavigator")));
    const auto indexNumber = kes_cast<ns::Number>(data->objectForKey(QStringLiteral("index")));
    const auto deleteNumber = kes_cast<ns::Number>(data->objectForKey(QStringLiteral("shouldDeleteSource")));
    KES_ASSERT(source != nullptr, "sourceNavigator != nil");
    KES_ASSERT(destination != nullptr, "destinationNavigator != nil");
    // A missing or non-numeric index means 0. A negative one is kept here; the import path clamps
    // it, while the move path passes it on.
    const long index = indexNumber ? static_cast<long>(indexNumber->integerValue()) : 0;
    const bool intoGroup = destination->layer()->kind() == KesLayerKind_Group;
    // Starts as the given context and is replaced when the model changes, so later calls see a
    // context that matches their model. shared_from_this needs the context to be owned by a shared
    // pointer.
    KesContextPtr current = std::static_pointer_cast<const KesContext>(context->shared_from_this());

    if (deleteNumber && deleteNumber->boolValue()) {
        const KesModelPtr destinationModel = destination->navigatorToParentModel()->model();
        std::vector<KesRedovovIDPtr> ids;
        // The selection is read from the source as it was dropped and kept as ids, because the
        // layer objects picked later come from the destination's model.
        for (const KesLayerPtr &layer : source->layer()->selectedSublayers()) ids.push_back(layer->redovovID());
        KesLayerNavigatorPtr moving = source->navigatorToLayerWithTheSameRedovovIDInNewRootObject(destinationModel);
        KES_ASSERT(moving != nullptr, "sourceNavigator != nil");
        KesModelPtr model;
        // Ids are compared, so the same parent is recognised even when the two navigators hang on
        // different model objects. The layers are then already in that parent, and the group
        // preparation is skipped.
        if (source->layer()->redovovID()->isEqual(destination->layer()->redovovID().get())) {
            model = kes_cast<KesModel>(destination->rearrangeSublayers(rearrangeLayersWithIDs(*moving, ids), index));
        } else {
            if (intoGroup) {
                // The preparation yields a new model. The context and both navigators must move to
                // it together, or the transfer would mix layers of the old model with the new one.
                const auto suitable = kes_cast<KesModel>(moving->makeSelectedLayersSuitableFor3DGroupsInContext(*current));
                current = current->replacingModel(suitable);
                moving = rearrangeNavigatorIn(moving, suitable);
                destination = rearrangeNavigatorIn(destination, suitable);
            }
            // The ids are looked up again in the refreshed source, so the layers handed over are
            // the prepared ones and belong to the model that does the transfer.
            model = KesModelNavigator::navigatorWithModel(moving->navigatorToParentModel()->model())
                        ->transferLayers(rearrangeLayersWithIDs(*moving, ids), destination->layer(), index, false, *current);
        }
        // Checked before finishEdit, so a refused move leaves no "Rearrange Layers" edit.
        if (kes_edited_layer::refusesNesting(context, delegate, stream->currentEvent(), model)) return nullptr;
        kes_edited_layer::finishEdit(delegate, model, QStringLiteral("Rearrange Layers"), QStringLiteral("rearrange_layers_with_command"));
        return nullptr;
    }

    if (intoGroup) {
        const auto suitable = kes_cast<KesModel>(source->makeSelectedLayersSuitableFor3DGroupsInContext(*current));
        // A source of another document is made fit in its own model; the
        // destination is found again only when it lives in the same one.
        if (rearrangeSameRoot(*source, *destination)) {
            // Both navigators shared one model, so the destination has to follow to the prepared
            // version; otherwise the import would start from the model before preparation.
            current = current->replacingModel(suitable);
            destination = rearrangeNavigatorIn(destination, suitable);
        }
        // Needed for either kind of source, since the import reads the selected layers from this
        // navigator and must get the prepared ones.
        source = rearrangeNavigatorIn(source, suitable);
    }
    // The index is clamped before the cast to an unsigned type: -1 becomes 0 and not a huge
    // position.
    const KesModelPtr model = destination->importSelectedLayersFromLayerNavigator(*source, static_cast<std::size_t>(std::max(index, 0L)), true);
    if (kes_edited_layer::refusesNesting(context, delegate, stream->currentEvent(), model)) return nullptr;
    kes_edited_layer::finishEdit(delegate, model, QStringLiteral("Import Layers"), QStringLiteral("import_layers_in_rearrange_layers_with_command"));
    return nullptr;
}
