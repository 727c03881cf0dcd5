/*
 * Finds scenes by index, name, identity or object, rebuilds the model when scenes or layers are
 * replaced, and works out which scene or layer lies under a canvas point. Scene navigators come
 * from navigatorToSceneWithIndex, which gives them this navigator as their parent. The mapping
 * helpers ask m_model for a changed copy and pass it through replaceWith, which validates it;
 * replaceSceneWithRedovovID returns its copy without that step. Layer searches first settle on a
 * scene and then hand over to its navigator. No method here assigns m_model again, so an index or
 * scene object found here need not fit the model an edit returns.
 */
#include "navigators/KesModelNavigator.h"

#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

// ---- construction and identity

KesModelNavigatorPtr KesModelNavigator::navigatorWithModel(const KesModelPtr &model)
{
    KES_ASSERT(model != nullptr, "KesModelNavigator model shouldn't be nil");
    return std::make_shared<const KesModelNavigator>(Key{}, model);
}

// The constructor is public because make_shared has to reach it; the private Key type steers
// callers to navigatorWithModel, where the nil check is.
KesModelNavigator::KesModelNavigator(Key, KesModelPtr model)
    : KesNavigatorWithReplacableRootObject(nullptr)
    , m_model(std::move(model))
{
}

KesNavigatorPtr KesModelNavigator::equivalentNavigatorWithNewParent(const KesNavigatorPtr &) const { return me(); }

// The end of a rebuild: there is no parent to pass the object on to, so the model itself is the
// result. The class check has to come before the static cast, which checks nothing. The same
// object is returned, not a copy, so pointer comparisons with it still hold.
KesObjectPtr KesModelNavigator::replaceWith(const KesObjectPtr &object, const KesParentMap &) const
{
    KES_ASSERT_CLASS(object, KesModel, QStringLiteral("KesModel"));
    std::static_pointer_cast<const KesModel>(object)->validate();
    return object;
}

KesNavigatorPtr KesModelNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &) const { return me(); }

KesNavigatorPtr KesModelNavigator::detachedNavigatorOnObject(const KesObjectPtr &object) const
{
    KES_ASSERT_CLASS(object, KesModel, QStringLiteral("KesModel"));
    return navigatorWithModel(std::static_pointer_cast<const KesModel>(object));
}

// A search that starts at the model goes on through its scenes, in list order; events are not
// among the navigators given. The array is copied because a vector of scene navigators doesn't
// convert to a vector of base navigators.
KesNavigatorArray KesModelNavigator::navigatorsSearchedByPredicate() const
{
    const KesSceneNavigatorArray scenes = navigatorsToScenes();
    return KesNavigatorArray(scenes.begin(), scenes.end());
}

// ---- lookups

std::size_t KesModelNavigator::indexOfSceneWithRedovovID(const KesRedovovIDPtr &redovovID) const
{
    const KesSceneArray &scenes = m_model->scenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (KesIsEqual(scenes[i]->redovovID(), redovovID)) return i;
    return notFound;
}

std::size_t KesModelNavigator::indexOfSceneWithName(const QString &name) const
{
    const KesSceneArray &scenes = m_model->scenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i]->name() == name) return i;
    return notFound;
}

// Compares addresses, so a scene rebuilt by an edit isn't found even though it has the same name.
// To find a scene again across edits, look it up by identity.
std::size_t KesModelNavigator::indexOfScene(const KesScene *scene) const
{
    const KesSceneArray &scenes = m_model->scenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].get() == scene) return i;
    return notFound;
}

std::size_t KesModelNavigator::indexOfEventWithRedovovID(const KesRedovovIDPtr &redovovID) const
{
    const KesModelEventSourceArray &events = m_model->events();
    for (std::size_t i = 0; i < events.size(); ++i)
        if (KesIsEqual(events[i]->redovovID(), redovovID)) return i;
    return notFound;
}

// ---- navigators to scenes

KesSceneNavigatorPtr KesModelNavigator::navigatorToSceneWithIndex(std::size_t index) const
{
    // An unchecked notFound is caught here too, as it is the largest size_t and never below the
    // size.
    KES_ASSERT(index < m_model->scenes().size(), "Scene index is out of bounds");
    return KesSceneNavigator::navigatorWithScene(m_model->scenes()[index], meModel());
}

KesSceneNavigatorPtr KesModelNavigator::navigatorToSceneWithName(const QString &name) const
{
    const std::size_t index = indexOfSceneWithName(name);
    KES_ASSERT(index != notFound, "No scene with name '%@' is in this model", name);
    return navigatorToSceneWithIndex(index);
}

KesSceneNavigatorPtr KesModelNavigator::navigatorToScene(const KesScene *scene) const
{
    const std::size_t index = indexOfScene(scene);
    KES_ASSERT(index != notFound, "No scene '%@' is in this model", KesDescribe(scene));
    return navigatorToSceneWithIndex(index);
}

KesSceneNavigatorPtr KesModelNavigator::navigatorToSceneWithRedovovID(const KesRedovovIDPtr &redovovID) const
{
    const std::size_t index = indexOfSceneWithRedovovID(redovovID);
    return index == notFound ? nullptr : navigatorToSceneWithIndex(index);
}

// The edited scene is looked up as an object, so it must be the very object in the scene list; an
// equal copy would trip the assertion in navigatorToScene.
KesSceneNavigatorPtr KesModelNavigator::navigatorToEditedScene() const
{
    return m_model->editedScene() ? navigatorToScene(m_model->editedScene().get()) : nullptr;
}

KesSceneNavigatorArray KesModelNavigator::navigatorsToScenes() const
{
    KesSceneNavigatorArray navigators;
    navigators.reserve(m_model->scenes().size());
    for (std::size_t i = 0; i < m_model->scenes().size(); ++i) navigators.push_back(navigatorToSceneWithIndex(i));
    return navigators;
}

KesSceneNavigatorArray KesModelNavigator::navigatorsToSelectedScenes() const
{
    KesSceneNavigatorArray navigators;
    for (const KesScenePtr &scene : m_model->orderedSelectedScenes()) navigators.push_back(navigatorToScene(scene.get()));
    return navigators;
}

std::vector<KesMagnetSceneNavigatorPtr> KesModelNavigator::magnetNavigatorsToScenes() const
{
    const KesSceneNavigatorArray scenes = navigatorsToScenes();
    return std::vector<KesMagnetSceneNavigatorPtr>(scenes.begin(), scenes.end());
}

// ---- mapping helpers

KesModelPtr KesModelNavigator::withScenes(const KesSceneArray &scenes) const
{
    return std::static_pointer_cast<const KesModel>(replaceWith(m_model->replacingScenes(scenes)));
}

KesModelPtr KesModelNavigator::replaceScenesByMapping(const SceneMapping &mapping) const
{
    const KesModelPtr mapped = m_model->replacingScenesByMapping(
        [&mapping](const KesObjectPtr &object, const KesObjectPtr &original) -> KesObjectPtr {
            // Objects of other classes pass through untouched. The original is cast without a
            // check, so it must be a scene whenever the mapped object is one.
            const auto scene = kes_cast<KesScene>(object);
            if (!scene) return object;
            return mapping(scene, std::static_pointer_cast<const KesScene>(original));
        },
        false);
    return std::static_pointer_cast<const KesModel>(replaceWith(mapped));
}

KesModelPtr KesModelNavigator::replaceSelectedScenesByMapping(const SceneMapping &mapping) const
{
    const KesSceneArray &selected = m_model->selectedScenes();
    return replaceScenesByMapping([&](const KesScenePtr &scene, const KesScenePtr &original) {
        // The selection holds scenes of the current model, so the test uses the original; the
        // scene passed beside it may already be another object. With scenes A, B, C and only B
        // selected, the callable runs for B, while A and C are returned as they came.
        const bool isSelected = std::find(selected.begin(), selected.end(), original) != selected.end();
        return isSelected ? mapping(scene, original) : scene;
    });
}

KesModelPtr KesModelNavigator::replaceSublayersByTransitiveMapping(const KesLayer::SublayerMapping &mapping) const
{
    const KesModelPtr mapped = m_model->replacingScenesByMapping(
        [&mapping](const KesObjectPtr &object, const KesObjectPtr &original) -> KesObjectPtr {
            const auto layer = kes_cast<KesLayer>(object);
            if (!layer) return object;
            return mapping(layer, std::static_pointer_cast<const KesLayer>(original));
        },
        true);
    return std::static_pointer_cast<const KesModel>(replaceWith(mapped));
}

// The new scene takes the slot of the old one, so the order stays: replacing B in A, B, C by B2
// gives A, B2, C. The slot is found by the identity passed in, not by the new scene's own.
KesModelPtr KesModelNavigator::replaceSceneWithRedovovID(const KesRedovovIDPtr &redovovID, const KesScenePtr &scene) const
{
    const std::size_t index = indexOfSceneWithRedovovID(redovovID);
    KES_ASSERT(index != notFound, "Model %@ doesn't contain scene with redovovID: %@.", KesDescribe(m_model.get()), KesDescribe(redovovID.get()));
    // The same object put back means no change, and the current model is returned so that callers
    // can tell by pointer.
    if (m_model->scenes()[index] == scene) return m_model;
    KesSceneArray scenes = m_model->scenes();
    scenes[index] = scene;
    return m_model->replacingScenes(scenes);
}

// One scene the context isn't valid for is enough to fail; a model without scenes passes with any
// context.
void KesModelNavigator::assertContext(const KesNavigatorContext &context) const
{
    bool valid = true;
    for (const KesScenePtr &scene : m_model->scenes()) valid = valid && context.isValidForScene(*scene);
    KES_ASSERT_TEXT(valid, "[context isValidForModel: self.model]", "Sending wrong context to this navigator.");
}

// ---- stored form

void KesModelNavigator::encodeWithCoder(KesCoder &coder) const { coder.encodeObject(m_model, QStringLiteral("model")); }

KesObjectPtr KesModelNavigator::initWithCoder(KesDecoder &decoder)
{
    const KesModelPtr model = decoder.decodeObjectOfClass<KesModel>(QStringLiteral("model"), QStringLiteral("KesModel"));
    // A failure already recorded is kept as it is. Only a model missing without an error is
    // reported below, since navigatorWithModel would assert on it.
    if (decoder.failed()) return nullptr;
    if (!model) {
        decoder.fail(1, QStringLiteral("A model navigator without its model"));
        return nullptr;
    }
    return navigatorWithModel(model);
}

// ---- hit tests

KesSceneNavigatorPtr KesModelNavigator::navigatorToSceneAtPoint(KesPoint3D point, const KesNavigatorContext &context) const
{
    // The edited scene goes first so that it wins where scenes overlap. If A and B both hold the
    // point and B is edited, the answer is B; with no edited scene it is A, the earlier in the
    // list.
    if (const KesSceneNavigatorPtr edited = navigatorToEditedScene())
        if (edited->containsPoint(point, context)) return edited;
    for (const KesSceneNavigatorPtr &scene : navigatorsToScenes())
        if (scene->containsPoint(point, context)) return scene;
    return nullptr;
}

// ---- layer hit searches

KesLayerNavigatorPtr KesModelNavigator::navigatorToSublayerOfDeepestEditedLayerAtPoint(KesPoint3D point, bool preferSelection, double flatnessScale,
                                                                                       const KesNavigatorContext &context) const
{
    const KesSceneNavigatorPtr underPoint = navigatorToSceneAtPoint(point, context);
    const KesSceneNavigatorPtr edited = navigatorToEditedScene();
    // True when the point is outside the edited scene: navigatorToSceneAtPoint prefers that scene,
    // so another answer, or none, means it doesn't hold the point.
    if (edited && (!underPoint || underPoint->scene() != edited->scene())) {
        // Layers of the edited container may reach beyond its scene's frame
        // and must stay clickable there.
        const KesLayerNavigatorPtr hit = edited->navigatorToSublayerOfDeepestEditedLayerAtPoint(point, preferSelection, flatnessScale, context);
        const KesLayerNavigatorPtr deepest = edited->navigatorToDeepestEditedLayer();
        if (hit && deepest) {
            const KesLayerArray &sublayers = deepest->layer()->sublayers();
            // Only a direct sublayer of the deepest edited layer may win over another scene under
            // the point. Other hits are dropped here, and that scene is searched instead.
            if (std::find(sublayers.begin(), sublayers.end(), hit->layer()) != sublayers.end()) return hit;
        }
    }
    // With no scene under the point, the edited scene is searched again and its answer is returned
    // without the sublayer test above.
    const KesSceneNavigatorPtr scene = underPoint ? underPoint : edited;
    return scene ? scene->navigatorToSublayerOfDeepestEditedLayerAtPoint(point, preferSelection, flatnessScale, context) : nullptr;
}

// A point outside all scenes falls back to the edited scene, whose layers may reach beyond its
// frame; without an edited scene the answer is nullptr.
KesLayerNavigatorPtr KesModelNavigator::navigatorToVisibleLayerAtPoint(KesPoint3D point, double flatnessScale, const KesNavigatorContext &context) const
{
    KesSceneNavigatorPtr scene = navigatorToSceneAtPoint(point, context);
    if (!scene) scene = navigatorToEditedScene();
    return scene ? scene->navigatorToTransitiveSublayerAtPoint(point, flatnessScale, true, context) : nullptr;
}

KesLayerNavigatorPtr KesModelNavigator::navigatorToTransitiveSublayerOfDeepestEditedLayerAtPoint(KesPoint3D point, double flatnessScale,
                                                                                                 const KesNavigatorContext &context) const
{
    KesSceneNavigatorPtr scene = navigatorToSceneAtPoint(point, context);
    // The fallback here is the selected scene, not the edited one, and only when it is the single
    // one: with two selected, a point outside all scenes gives nullptr. The size test also guards
    // front() against an empty array.
    if (!scene && m_model->selectedScenes().size() == 1) scene = navigatorsToSelectedScenes().front();
    return scene ? scene->navigatorToTransitiveSublayerOfDeepestEditedLayerAtPoint(point, flatnessScale, context) : nullptr;
}
