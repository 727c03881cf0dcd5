/*
 * Merges a source model into the context's current model in stages, each with its own variable: m0
 * is the document as it stands, m1 adds the first source scene's layers to the destination scene,
 * m2 adds the new scenes. A stage with nothing to do passes the previous model on. New scenes are
 * then moved to the position the document proposes, and the camera is aimed at them. The delegate
 * calls come last, so they receive the finished result.
 */
#include "commands/clipboard/KesAction_Import.h"

#include "commands/clipboard/KesPastePlacement.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesValueBoxing.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/core/NSValue.h"

#include <algorithm>
#include <cmath>

bool KesAction_Import::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && context && context->model() && event->isCommand<ns::Dictionary>(KesCommand_Import);
}

KesSystemEventStreamPtr KesAction_Import::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    const auto source = kes_cast<KesModel>(data->objectForKey(QStringLiteral("sourceModel")));
    // The document sends a model whenever an import succeeds; data without one changes nothing.
    if (!source) return nullptr;
    const auto pointValue = kes_cast<ns::Value>(data->objectForKey(QStringLiteral("point")));
    // A missing point becomes three NaNs, and one NaN coordinate is enough to count as no point;
    // imported layers then keep their positions.
    const KesPoint3D point = pointValue ? kes::KesPoint3DValue(*pointValue) : KesPoint3D{NAN, NAN, NAN};
    const bool badPoint = std::isnan(point.x) || std::isnan(point.y) || std::isnan(point.z);
    const auto shouldDelete = kes_cast<ns::Number>(data->objectForKey(QStringLiteral("shouldDeleteInitialScene")));

    const KesModelPtr &m0 = context->model();
    // The scene named when the import started, in the model as it is now.
    KesSceneNavigatorPtr destination;
    // The stored navigator may belong to an older model, so its equivalent is looked up in m0.
    // With no scene named or found, destination stays null.
    if (const auto named = kes_cast<KesSceneNavigator>(data->objectForKey(QStringLiteral("destinationNavigator"))))
        destination = std::dynamic_pointer_cast<const KesSceneNavigator>(named->equivalentNavigatorWithNewRootObject(m0));

    const KesModelNavigatorPtr sourceNavigator = KesModelNavigator::navigatorWithModel(source);
    const KesScenePtr first = source->scenes().empty() ? nullptr : source->scenes().front();
    const std::size_t firstLayers = first ? first->rootLayer()->sublayers().size() : 0;
    KesSceneArray sceneSelection;
    // With no destination, a source of two scenes whose first holds layers brings in both as
    // scenes. Otherwise the first is left out, and the others count only if they are selected in
    // the source.
    if (!destination && firstLayers > 0) {
        sceneSelection = source->scenes();
    } else {
        for (const KesScenePtr &scene : source->selectedScenes())
            if (scene != first) sceneSelection.push_back(scene);
    }
    const KesModelNavigatorPtr selection = KesModelNavigator::navigatorWithModel(sourceNavigator->selectScenes(sceneSelection));

    // The first scene's layers into the destination scene, its origin at the point.
    KesModelPtr m1 = m0;
    if (destination && firstLayers > 0) {
        // The layer selection as the import made it: selecting scenes resets it.
        const KesLayerNavigatorPtr from = sourceNavigator->navigatorToScene(first.get())->navigatorToRootLayer();
        const KesLayerNavigatorPtr into = destination->navigatorToRootLayer();
        m1 = kes_cast<KesModel>(into->importSelectedLayersFromLayerNavigator(*from, into->layer()->indexForInsertingPastedSublayers(), true));
        // The point is added to the positions as an offset: with a point of 100, 50 a layer at 20,
        // 30 ends at 120, 80.
        if (!badPoint)
            if (const KesLayerNavigatorPtr moved = kes_clipboard::sameLayerIn(m1, *into))
                m1 = kes_cast<KesModel>(moved->moveSelectedSublayersByOffset({point.x, point.y, 0}, *context->replacingModel(m1)));
    }

    // The other scenes as new scenes.
    KesModelPtr m2 = m1;
    const bool importsScenes = !selection->model()->selectedScenes().empty();
    if (importsScenes)
        m2 = KesModelNavigator::navigatorWithModel(m1)->importSelectedScenesFromModelNavigator(*selection, m1->indexForInsertingPastedScenes(), true);
    // At least two scenes are required, so the document keeps one. Comparing the front pointers
    // makes sure that no newly imported scene has taken the first place and would be deleted
    // instead.
    if (shouldDelete && shouldDelete->boolValue() && m2->scenes().size() >= 2 && !m1->scenes().empty() && m2->scenes().front() == m1->scenes().front())
        m2 = KesModelNavigator::navigatorWithModel(m2)->deleteScene(m2->scenes().front());

    // Placement of the new scenes beside the document's, at the point when there is one.
    KesInterfaceArrayPtr interfaces = context->interfaces();
    if (importsScenes && !m2->selectedScenes().empty()) {
        const cg::Rect bounds = m2->selectedScenesBoundsWithoutContext();
        const cg::Rect near = badPoint ? cg::Rect::null() : cg::Rect(point.x, point.y, 0, 0);
        // m0 is asked because it holds none of the new scenes. The move is relative: bounds
        // starting at 300, 200 and a best position of 500, 0 give an offset of 200, -200.
        const KesPoint2D best = m0->bestPositionForSize({bounds.width(), bounds.height()}, near);
        m2 = KesModelNavigator::navigatorWithModel(m2)->moveSelectedScenesByOffset({best.x - bounds.minX(), best.y - bounds.minY()}, *context->replacingModel(m2));
        // True when the new scenes are all the document holds, for example after the only earlier
        // scene was deleted above.
        const bool everyScene = m2->selectedScenes().size() == m2->scenes().size();
        interfaces = kes_clipboard::interfacesPlus(*context, KesInterface_Camera::interfaceForFocusingRect(m2->selectedScenesBoundsWithoutContext(), !everyScene));
    }
    delegate.setModel(m2);
    delegate.setInterfaces(interfaces);
    delegate.registerUndoWithName(QStringLiteral("Import"));
    KesSendUsageEvent(QStringLiteral("import"));
    return nullptr;
}
