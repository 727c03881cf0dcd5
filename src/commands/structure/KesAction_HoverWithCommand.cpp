/*
 * Resolves the navigator in the command's data to a highlighted outline gizmo and appends it to a
 * copy of the context's interfaces. Layers are tried first, then scenes. When neither fits, the
 * delegate is left alone and the walk just ends.
 */
#include "commands/structure/KesAction_HoverWithCommand.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

#include <algorithm>

bool KesAction_HoverWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_edited_layer::isCommandEvent(stream, KesCommand_HoverWithCommand);
}

KesSystemEventStreamPtr KesAction_HoverWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                       KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    // Data that is missing or not a dictionary leaves the navigator null, which ends below without
    // a highlight.
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    const KesObjectPtr navigator = data ? data->objectForKey(QStringLiteral("navigator")) : nullptr;
    KesInterfacePtr highlight;
    if (const auto layerNavigator = kes_cast<KesLayerNavigator>(navigator)) {
        // The navigator must be built on the context's present model object; one kept from an
        // earlier model trips the assertion.
        KES_ASSERT(layerNavigator->navigatorToParentModel()->model() == context->model(),
                   "layerNavigator.navigatorToParentModel.model == context.model");
        highlight = KesGizmo_LayerOutline::gizmoWithLayerNavigator(layerNavigator)->highlightedGizmo();
    } else if (const auto sceneNavigator = kes_cast<KesSceneNavigator>(navigator)) {
        KES_ASSERT(sceneNavigator->navigatorToParentModel()->model() == context->model(),
                   "sceneNavigator.navigatorToParentModel.model == context.model");
        const KesSceneArray &selected = context->model()->selectedScenes();
        // The scene is looked up by pointer, which works because the assertion above ties the
        // navigator to the same model as the selected scenes.
        const bool isSelected = std::find(selected.begin(), selected.end(), sceneNavigator->scene()) != selected.end();
        highlight = KesGizmo_SceneOutline::gizmoWithSceneNavigator(sceneNavigator, isSelected)->highlightedGizmo();
    }
    if (!highlight) return nullptr;
    // The list is copied, or started empty when the context has none, so the context's own vector
    // stays unchanged. With two interfaces present the highlight becomes the third.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{});
    interfaces->push_back(std::move(highlight));
    delegate.setInterfaces(interfaces);
    return nullptr;
}
