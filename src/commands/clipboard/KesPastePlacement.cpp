/*
 * Computes positions for copies and returns new models with the copies moved there. The scene path
 * imports first and then shifts the imported selection as a block. The layer paths find the given
 * layer again in the model at hand, measure its selection and move it by the difference to the
 * wanted centre; the ray variant only computes that centre and leaves the move to the other. When
 * there is nothing to measure or no such layer, the model comes back without the move.
 */
#include "commands/clipboard/KesPastePlacement.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"

namespace kes_clipboard {

cg::Rect visibleRectOfStream(const KesSystemEventStreamPtr &stream)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->transformer() ? event->transformer()->interactionRect() : cg::Rect::zero();
}

KesInterfaceArrayPtr interfacesPlus(const KesContext &context, const KesInterfacePtr &interface)
{
    // Copies the list, so the context's own interfaces are not altered; a context without any
    // starts from an empty list.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(context.interfaces() ? *context.interfaces() : std::vector<KesInterfacePtr>{});
    interfaces->push_back(interface);
    return interfaces;
}

KesModelPtr importScenesPlacedNear(const KesModelPtr &model, const KesModelNavigator &source, cg::Rect nearRect, const KesContext &context)
{
    const KesModelPtr imported =
        KesModelNavigator::navigatorWithModel(model)->importSelectedScenesFromModelNavigator(source, model->indexForInsertingPastedScenes(), true);
    const cg::Rect copies = imported->selectedScenesBoundsWithoutContext();
    // Null bounds offer no corner to move from, so the imported model is returned where the import
    // put it.
    if (copies.isNull()) return imported;
    // Asks the model from before the import, in which the copies do not yet exist and so cannot
    // take up room themselves.
    const KesPoint2D best = model->bestPositionForSize({copies.width(), copies.height()}, nearRect);
    // The given context still refers to the old model; the move needs one that knows the imported
    // scenes.
    const KesContextPtr importedContext = context.replacingModel(imported);
    // The offset brings the top-left of the joint bounds to the best position and keeps the
    // copies' spacing: bounds starting at (100, 50) with a best position of (400, 50) move by
    // (300, 0).
    return KesModelNavigator::navigatorWithModel(imported)->moveSelectedScenesByOffset({best.x - copies.minX(), best.y - copies.minY()}, *importedContext);
}

KesLayerNavigatorPtr deepestEditedLayer(const KesModelPtr &model)
{
    return model ? KesModelNavigator::navigatorWithModel(model)->navigatorToDeepestEditedLayer() : nullptr;
}

KesLayerNavigatorPtr sameLayerIn(const KesModelPtr &model, const KesLayerNavigator &layer)
{
    return model ? layer.navigatorToLayerWithTheSameRedovovIDInNewRootObject(model) : nullptr;
}

KesModelPtr movingSelectedSublayersCentreTo(const KesModelPtr &model, const KesLayerNavigator &layer, KesPoint2D centre, KesVector2D offset,
                                            const KesContext &context)
{
    // The navigator passed in may belong to an earlier model, so it serves only to identify the
    // layer.
    const KesLayerNavigatorPtr edited = sameLayerIn(model, layer);
    if (!edited) return model;
    const KesContextPtr modelContext = context.replacingModel(model);
    const cg::Rect bounds = edited->layer()->selectedSublayerBoundsInContext(*modelContext, 1);
    if (bounds.isNull()) return model;
    const KesPoint2D from = centreOf(bounds);
    // With the selection centred on (60, 40), a target of (100, 100) and an offset of (10, 10),
    // the move is (50, 70). Depth is left unchanged.
    const KesVector3D move{centre.x - from.x + offset.x, centre.y - from.y + offset.y, 0};
    return kes_cast<KesModel>(edited->moveSelectedSublayersByOffset(move, *modelContext));
}

KesModelPtr movingSelectedSublayersOntoRayThrough(const KesModelPtr &model, const KesLayerNavigator &layer, KesPoint2D rootParentPoint,
                                                  const KesContext &context)
{
    const KesLayerNavigatorPtr edited = sameLayerIn(model, layer);
    if (!edited) return model;
    const KesContextPtr modelContext = context.replacingModel(model);
    // The point starts at depth 0 in the root's parent space and comes back in the edited layer's
    // space, which is the space the centre is measured in.
    const KesPoint3D onPlane = edited->intersectionPointWithRayCastThroughRootParentSpacePoint({rootParentPoint.x, rootParentPoint.y, 0}, *modelContext);
    return movingSelectedSublayersCentreTo(model, layer, {onPlane.x, onPlane.y}, {0, 0}, context);
}

} // namespace kes_clipboard
