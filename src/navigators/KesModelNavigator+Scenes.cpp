// The model navigator's edits of the scene list, the scene selection, the
// scenes' places and attributes, and fills.

#include "foundation/KesDuplicable.h"
#include "foundation/KesResourceContainer.h"
#include "geometry/KesGeometryScene.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "styles/KesFill.h"

#include <algorithm>

namespace {

// Scenes are compared by pointer, so the callers below need the current model's own instances, not
// ones kept from before an edit.
bool contains(const KesSceneArray &scenes, const KesScenePtr &scene) { return std::find(scenes.begin(), scenes.end(), scene) != scenes.end(); }

} // namespace

// ---- selection and editing

KesModelPtr KesModelNavigator::replaceSelectedScenes(const KesSceneArray &selectedScenes, const KesScenePtr &editedScene,
                                                     const KesModelEventSourceArray &selectedEvents, const KesModelEventSourcePtr &editedEvent,
                                                     bool resetLayerSelection) const
{
    // The scene and event selection is set first, and the optional layer pass then runs on that
    // result, so both changes end up in a single replaceWith.
    KesModelPtr model = m_model->replacingSelectedScenes(selectedScenes, editedScene, selectedEvents, editedEvent);
    if (resetLayerSelection) {
        model = model->replacingScenesByMapping(
            [](const KesObjectPtr &object, const KesObjectPtr &) -> KesObjectPtr {
                const auto layer = kes_cast<KesLayer>(object);
                // Each layer loses its selected and its edited sublayer; objects that are not
                // layers go through unchanged.
                return layer ? layer->replacingSelectedSublayers({}, nullptr) : object;
            },
            true);
    }
    return std::static_pointer_cast<const KesModel>(replaceWith(model));
}

KesModelPtr KesModelNavigator::editScene(const KesScenePtr &scene) const
{
    KES_ASSERT(contains(m_model->scenes(), scene), "Cannot edit a scene that is not in this model");
    // The scene is selected and edited at once, and the event selection and edited event are
    // dropped with it.
    return replaceSelectedScenes({scene}, scene, {}, nullptr, true);
}

// The scenes stay selected; only the editing ends, and the selections inside their layers are
// cleared.
KesModelPtr KesModelNavigator::stopEditingScene() const { return replaceSelectedScenes(m_model->selectedScenes(), nullptr, {}, nullptr, true); }

// Passing false for resetLayerSelection keeps what was selected inside the layers, which editScene
// cannot do.
KesModelPtr KesModelNavigator::selectAndEditScene(const KesScenePtr &scene, bool resetLayerSelection) const
{
    KES_ASSERT(contains(m_model->scenes(), scene), "Cannot select scene that is not in this model");
    return replaceSelectedScenes({scene}, scene, {}, nullptr, resetLayerSelection);
}

KesModelPtr KesModelNavigator::selectScenes(const KesSceneArray &scenes) const
{
    KES_ASSERT(std::all_of(scenes.begin(), scenes.end(), [this](const KesScenePtr &scene) { return contains(m_model->scenes(), scene); }),
               "Cannot select scenes that are not in this model");
    // Exactly one scene is opened for editing as well; with none or several, no scene is edited.
    // An empty list passes the assertion and clears the selection.
    return replaceSelectedScenes(scenes, scenes.size() == 1 ? scenes.front() : nullptr, {}, nullptr, true);
}

// ---- scene list

KesModelPtr KesModelNavigator::addSceneWithProposedName(const QString &proposedName, cg::Rect frame) const
{
    // The proposed name goes through the model first, so the scene is created under the name the
    // model offers for it.
    const KesScenePtr scene = KesScene::sceneWithName(m_model->availableSceneNameForProposedName(proposedName), frame, {});
    KesSceneArray scenes = m_model->scenes();
    scenes.push_back(scene);
    const KesModelPtr withScene = m_model->replacingScenes(scenes);
    // The model may have adjusted the new scene on the way in.
    const KesScenePtr added = withScene->sceneWithID(scene->redovovID());
    // The selection has to go through a navigator on withScene, because this navigator's model
    // does not hold the new scene yet.
    return navigatorWithModel(withScene)->replaceSelectedScenes({added}, added, {}, nullptr, true);
}

KesModelPtr KesModelNavigator::rearrangeScenes(const KesSceneArray &scenes) const
{
    // Equal length plus membership makes the list a reordering, provided that no scene appears
    // twice in it.
    const bool sameScenes = scenes.size() == m_model->scenes().size() &&
                            std::all_of(scenes.begin(), scenes.end(), [this](const KesScenePtr &scene) { return contains(m_model->scenes(), scene); });
    KES_ASSERT(sameScenes, "When rearranging scenes, no scenes must be added or removed, only order can be changed.");
    return withScenes(scenes);
}

KesModelPtr KesModelNavigator::deleteSelectedScenes() const { return deleteScenes(m_model->selectedScenes()); }

KesModelPtr KesModelNavigator::deleteScenes(const KesSceneArray &scenes) const
{
    KesSceneArray remaining;
    // Equal counts are taken to mean that every scene was chosen, so the list must hold distinct
    // scenes of this model. Choosing all of A, B, C leaves A, while choosing B and C leaves A
    // through the filter below.
    if (scenes.size() == m_model->scenes().size()) {
        // A model never loses its last scene, and the home scene survives.
        if (!m_model->scenes().empty()) remaining.push_back(m_model->scenes().front());
    } else {
        for (const KesScenePtr &scene : m_model->scenes())
            if (!contains(scenes, scene)) remaining.push_back(scene);
    }
    return withScenes(remaining);
}

KesModelPtr KesModelNavigator::deleteScene(const KesScenePtr &scene) const
{
    KesSceneArray remaining;
    for (const KesScenePtr &each : m_model->scenes())
        if (each != scene) remaining.push_back(each);
    // Deleting the only scene leaves the list as it was.
    return withScenes(remaining.empty() ? m_model->scenes() : remaining);
}

KesModelPtr KesModelNavigator::makeHomeScene(const KesScenePtr &scene) const
{
    // The home scene is simply the first in the list, and the others keep their relative order:
    // making C home turns A, B, C into C, A, B. The scene must be the model's own instance, or it
    // would be added next to the existing ones.
    KesSceneArray scenes{scene};
    for (const KesScenePtr &each : m_model->scenes())
        if (each != scene) scenes.push_back(each);
    return withScenes(scenes);
}

// ---- geometry and attributes of scenes

KesModelPtr KesModelNavigator::moveSelectedScenesByOffset(KesVector2D offset, const KesNavigatorContext &context) const
{
    assertContext(context);
    return replaceSelectedScenesByMapping([&](const KesScenePtr &scene, const KesScenePtr &) {
        // A scene is moved through its root layer, whose position is absolute: a frame origin of
        // (10, 20) with an offset of (5, -3) gives the position (15, 17).
        const cg::Rect frame = scene->frameInContext(context);
        const KesPoint3D position{frame.origin.x + offset.x, frame.origin.y + offset.y, 0};
        return scene->replacingRootLayer(scene->rootLayer()->adjustingPosition(position, context));
    });
}

KesModelPtr KesModelNavigator::movingScenes(const KesSceneArray &scenes, KesPoint2D origin, const KesNavigatorContext &context) const
{
    assertContext(context);
    // Starting from the null rectangle leaves the union to the scenes alone; a zero rectangle
    // would drag the point (0, 0) into the bounds.
    cg::Rect bounds = cg::Rect::null();
    for (const KesScenePtr &scene : scenes) bounds = bounds.unionWith(scene->frameWithoutContext());
    // One shift is worked out for the whole group, so the scenes keep their places relative to
    // each other. Scenes at x 100 and 300 moved to x 50 get dx -50 and end up at 50 and 250.
    const double dx = origin.x - bounds.origin.x, dy = origin.y - bounds.origin.y;
    return replaceScenesByMapping([&](const KesScenePtr &scene, const KesScenePtr &original) {
        // The frame is read from the scene handed in, while the shift came from the original
        // scenes. Should the two differ, the new position would mix two states, hence the
        // assertion.
        KES_ASSERT(scene == original, "A scene moved to an origin was changed on its way in");
        if (!contains(scenes, original)) return scene;
        const cg::Rect frame = scene->frameWithoutContext();
        // The current width and height are passed along with the position, so the move asks for no
        // change of size.
        const KesLayerPtr root = scene->rootLayer()->adjustingPosition(KesPoint3D{frame.origin.x + dx, frame.origin.y + dy, 0},
                                                                       KesSize2D{frame.size.width, frame.size.height}, context, 1.0);
        return scene->replacingRootLayer(root);
    });
}

KesModelPtr KesModelNavigator::adjustAttribute(const QString &attributeName, const KesObjectPtr &value, const KesNavigatorContext &context) const
{
    assertContext(context);
    return replaceSelectedScenesByMapping([&](const KesScenePtr &scene, const KesScenePtr &) {
        const auto values = ns::MutableDictionary::dictionary();
        // This runs once per scene, so a value that can be duplicated gives every scene its own
        // copy instead of one shared instance.
        values->setObject(KesConformsToDuplicable(value.get()) ? KesDuplicate(value) : value, attributeName);
        const KesScenePtr adjusted = scene->adjustingAttributes(values, context);
        // The test is by pointer: getting the same scene back is read as the scene not having
        // taken the attribute.
        if (adjusted != scene) return adjusted;
        // Not an attribute of the scene itself: its root layer's.
        return scene->replacingRootLayer(scene->rootLayer()->adjustingAttributes(values, context));
    });
}

KesModelPtr KesModelNavigator::togglePerspectiveOfSelectedScenesTo(bool perspective) const
{
    // The default is copied once, and all scenes changed by this call are given that one copy;
    // null switches the perspective off.
    const KesPerspectivePtr applied =
        perspective ? std::static_pointer_cast<const KesPerspective>(KesPerspective::defaultPerspective()->duplicate()) : nullptr;
    return replaceSelectedScenesByMapping([&](const KesScenePtr &scene, const KesScenePtr &) {
        const KesLayerPtr &root = scene->rootLayer();
        // A scene already in the wanted state is left alone, so switching on does not overwrite a
        // perspective it already has with the default.
        if (root->hasPerspective() == perspective) return scene;
        return scene->replacingRootLayer(root->replacingPerspective(applied));
    });
}

// ---- fills

KesModelPtr KesModelNavigator::applyFillOnSelectedScenes(const KesFillPtr &fill) const
{
    // The set starts with the resources already in the model, so a fill can reuse an image that
    // some layer has, not just those from this call.
    const ns::MutableSetPtr resources = m_model->allTransitiveResourcesWithMode(KesResourceSetMode_Animation);
    return replaceSelectedScenesByMapping([&](const KesScenePtr &scene, const KesScenePtr &) {
        // Each scene gets a fill of its own; equal images and videos are shared.
        const KesFillPtr own = std::static_pointer_cast<const KesFill>(fill->duplicate())->reusingTransitiveResources(*resources);
        // Adding the fill's resources lets the next scene's copy find them, which is how scenes
        // share an image that was new to the model.
        KesAddTransitiveResources(*resources, own.get(), KesResourceSetMode_Animation);
        return scene->replacingRootLayer(scene->rootLayer()->replacingFill(own));
    });
}

KesModelPtr KesModelNavigator::applyFills(const std::vector<KesFillPtr> &fills, const KesLayerArray &layers) const
{
    // Fills and layers are paired by position, so the counts must agree before anything is looked
    // up by index.
    KES_ASSERT(fills.size() == layers.size(), "Changed fills (%lu) for different count of layers (%lu)", static_cast<unsigned long>(fills.size()),
               static_cast<unsigned long>(layers.size()));
    const ns::MutableSetPtr resources = m_model->allTransitiveResourcesWithMode(KesResourceSetMode_Animation);
    std::vector<KesFillPtr> shared;
    shared.reserve(fills.size());
    for (const KesFillPtr &fill : fills) {
        // A null fill stays null and is handed to its layer as such. Preparing the fills up front,
        // in list order, keeps the sharing independent of the order in which the mapping visits
        // layers.
        shared.push_back(fill ? fill->reusingTransitiveResources(*resources) : nullptr);
        KesAddTransitiveResources(*resources, shared.back().get(), KesResourceSetMode_Animation);
    }
    return replaceSublayersByTransitiveMapping([&](const KesLayerPtr &layer, const KesLayerPtr &original) {
        // The lookup uses the original, because the list holds the model's own instances and a
        // layer changed on the way would no longer match by pointer. Its offset in the list then
        // picks the fill: the third layer takes the third fill.
        const auto found = std::find(layers.begin(), layers.end(), original);
        return found == layers.end() ? layer : layer->replacingFill(shared[static_cast<std::size_t>(found - layers.begin())]);
    });
}

// A fill cannot lose its paint (fills assert a paint: "use isVisible=NO"), so
// a removed fill keeps its record and paint and stops showing.
KesModelPtr KesModelNavigator::removeFillsFromLayers(const KesLayerArray &layers) const
{
    return replaceSublayersByTransitiveMapping([&](const KesLayerPtr &layer, const KesLayerPtr &original) {
        // Layers outside the list, and listed ones without a fill, are handed back unchanged; the
        // fill test also guards the call on it below.
        if (std::find(layers.begin(), layers.end(), original) == layers.end() || !layer->fill()) return layer;
        return layer->replacingFill(layer->fill()->replacingIsVisible(false));
    });
}
