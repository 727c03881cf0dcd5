/*
 * Builds the scene to show next and keeps it for its caller. The static functions each make a new
 * builder and run one build on it; that build reads the running scene, base model and contexts
 * through the client and ends in finalizeWithScene, which stores the scene and drops the client. A
 * builder therefore serves a single build, since a later one would find no client to read from.
 * Simple and continuing builds collect symbol layers as they go, while transitions are dispatched
 * by the kind of effect, magic moves being handled by methods defined elsewhere in the class.
 */
#include "simulator/KesSimulationSceneBuilder.h"

#include "animation/KesAttribute.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "editor/KesContext.h"
#include "foundation/KesMath.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <algorithm>

KesSimulationSceneBuilder::KesSimulationSceneBuilder(const KesSimulationSceneBuilderClientPtr &client) : m_client(client)
{
    KES_ASSERT_TEXT(client != nullptr, "client != nil");
}

KesSimulationSceneBuilderPtr KesSimulationSceneBuilder::buildSimpleScene(const KesScenePtr &scene, const KesSimulationSceneBuilderClientPtr &client)
{
    auto builder = std::make_shared<KesSimulationSceneBuilder>(client);
    builder->buildSimpleScene(scene);
    return builder;
}

KesSimulationSceneBuilderPtr KesSimulationSceneBuilder::buildContinuingScene(const KesScenePtr &scene, const KesSimulationSceneBuilderClientPtr &client)
{
    auto builder = std::make_shared<KesSimulationSceneBuilder>(client);
    builder->buildContinuingScene(scene);
    return builder;
}

KesSimulationSceneBuilderPtr KesSimulationSceneBuilder::buildSceneForTransitionEffect(const KesEffectTransition &effect,
                                                                                      const KesSimulationSceneBuilderClientPtr &client)
{
    auto builder = std::make_shared<KesSimulationSceneBuilder>(client);
    builder->buildSceneForTransitionEffect(effect);
    return builder;
}

KesScenePtr KesSimulationSceneBuilder::resizedScene(const KesScenePtr &scene, KesSize2D size)
{
    if (!scene) return scene;
    // Only a size with both dimensions at zero counts as none given. (0, 200) passes this check
    // and the next, so the root gets width 0 and height 200, while (-1, 200) returns the scene as
    // it came.
    if (KesEqual(size.width, 0) && KesEqual(size.height, 0)) return scene;
    if (!KesIsReal(size.width) || !KesIsReal(size.height) || size.width < 0 || size.height < 0) return scene;
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesNumber::numberWithValue(size.width), QStringLiteral("width"));
    changes->setObject(KesNumber::numberWithValue(size.height), QStringLiteral("height"));
    return scene->replacingRootLayer(scene->rootLayer()->changingAttributes(changes));
}

KesLayerArray KesSimulationSceneBuilder::symbolLayers() const { return KesLayerArray(m_symbolLayers.rbegin(), m_symbolLayers.rend()); }

KesSimulationSceneBuilder &KesSimulationSceneBuilder::buildSimpleScene(const KesScenePtr &scene)
{
    m_isTransitionScene = false;
    if (scene)
        for (const KesLayerPtr &layer : scene->allTransitiveLayers())
            if (layer->symbol()) m_symbolLayers.push_back(layer);
    return finalizeWithScene(scene);
}

KesSimulationSceneBuilder &KesSimulationSceneBuilder::buildContinuingScene(const KesScenePtr &scene)
{
    m_isTransitionScene = false;
    if (!scene) return finalizeWithScene(nullptr);
    const KesLayerPtr root = scene->rootLayer()->replacingSublayersByMapping(
        [this](const KesLayerPtr &mapped, const KesLayerPtr &) {
            KesLayerPtr continuing = buildContinuingLayerForLayer(mapped);
            // The layer collected is the adapted one, not the one passed in, so that symbolLayers
            // refers to layers with their new animations.
            if (continuing->symbol()) m_symbolLayers.push_back(continuing);
            return continuing;
        },
        true);
    // Compares pointers, not contents. If no layer changed, the root is expected to come back as
    // the same object, and the scene is then reused instead of rebuilt.
    return finalizeWithScene(root == scene->rootLayer() ? scene : scene->replacingRootLayer(root));
}

KesSimulationSceneBuilder &KesSimulationSceneBuilder::buildSceneForTransitionEffect(const KesEffectTransition &effect)
{
    m_isTransitionScene = true;
    // An instant switch has nothing to play, so it ends with a nil scene although the builder
    // still reports a transition.
    if (dynamic_cast<const KesEffectTransition_Instant *>(&effect)) return finalizeWithScene(nullptr);
    if (const auto *magicMove = dynamic_cast<const KesEffectTransition_MagicMove *>(&effect)) return buildSceneForMagicMoveTransition(*magicMove);
    if (const auto *snapshot = dynamic_cast<const KesEffectTransition_Snapshot *>(&effect)) return buildSceneForSnapshotTransition(*snapshot);
    // No return follows, so this macro must not let control continue past it.
    KES_FAIL("Transition Effect not handled: %@", effect.className());
}

KesSimulationSceneBuilder &KesSimulationSceneBuilder::buildSceneForSnapshotTransition(const KesEffectTransition_Snapshot &effect)
{
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesModelPtr baseModel = client ? client->baseModel() : nullptr;
    const KesScenePtr target = baseModel ? baseModel->sceneWithName(effect.targetSceneName()) : nullptr;
    const KesScenePtr running = client ? client->runningScene() : nullptr;
    // A target the model lacks, or nothing on screen, has no picture to take.
    if (!target || !running) return finalizeWithScene(nullptr);
    // The client needs no check of its own here: a running scene can only have come from one.
    const KesImagePtr fromImage = client->makeSnapshotOfScene(running, client->runningContext());
    const KesSize2D size = client->runningSceneSize();
    // The target is brought to the size on screen before its picture is taken, so that both
    // pictures are made for the same area.
    const KesScenePtr resizedTarget = resizedScene(target, size);
    const KesModelPtr model = KesModelNavigator::navigatorWithModel(baseModel)->replaceSceneWithRedovovID(target->redovovID(), resizedTarget);
    // The context must know the same resized target that is drawn. With the plain base context,
    // the picture would be evaluated against a model that still holds the scene at its document
    // size.
    const KesContextPtr context = client->baseContext()->replacingModel(model);
    const KesImagePtr toImage = client->makeSnapshotOfScene(resizedTarget, context);
    const KesLayerArray layers =
        KesTransitionModelMixer::transitionLayersFromSceneImage(fromImage, toImage, effect.style(), size, effect.duration());
    // The picture layers take the place of everything under the running root. The root and the
    // other parts of the running scene stay, and only the name is the target's.
    const KesScenePtr scene = running->replacingRootLayer(running->rootLayer()->replacingSublayers(layers))->replacingName(target->name());
    return finalizeWithScene(scene);
}

KesSimulationSceneBuilder &KesSimulationSceneBuilder::finalizeWithScene(const KesScenePtr &scene)
{
    m_scene = scene;
    // From here on locking the client gives null. The stored scene, the rename table and the
    // symbol layers remain readable.
    m_client.reset();
    return *this;
}

QMap<QString, KesObjectPtr> KesSimulationSceneBuilder::attributesOfRunningLayerWithName(const QString &name)
{
    QMap<QString, KesObjectPtr> attributes;
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesScenePtr running = client ? client->runningScene() : nullptr;
    if (!running) return attributes;
    // The root is compared first by itself, because the search by name is made among the layers
    // below it.
    const KesLayerPtr layer = running->rootLayer()->name() == name ? running->rootLayer() : running->rootLayer()->sublayerWithName(name, true);
    if (!layer) return attributes;
    for (const KesAttributePtr &attribute : layer->attributes())
        if (attribute->isAnimated()) attributes.insert(attribute->name(), attribute->value());
    return attributes;
}

KesLayerPtr KesSimulationSceneBuilder::buildContinuingLayerForLayer(const KesLayerPtr &layer)
{
    const QMap<QString, KesObjectPtr> running = attributesOfRunningLayerWithName(layer->name());
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesContextPtr runningContext = client ? client->runningContext() : nullptr;
    auto changes = ns::MutableDictionary::dictionary();
    for (const KesAttributePtr &attribute : layer->attributes()) {
        if (!attribute->isAnimated()) continue;
        const auto keyframed = kes_cast<KesValueProvider_Keyframed>(attribute->value());
        // Left alone are animations without keyframes, attributes that cannot take a velocity, and
        // hooked keyframes. They get no entry and keep their provider.
        if (!keyframed || !KesLayer::isAttributeCompatibleWithVelocityTransitions(attribute->name()) || keyframed->isHooked()) continue;
        KesValueProvider_KeyframedPtr replacement = keyframed->replacingTimingFunctionsWithVelocityAdaptiveFunctions();
        // Only an animation that begins at once can take over the motion on screen. Times {0, 0.3}
        // get the running velocity; times {0.2, 0.5} start after a pause and become
        // velocity-adapting only.
        if (!keyframed->times().empty() && KesEqual(keyframed->times().front(), 0)) {
            // An attribute missing from the running layer, or not animated there, gives a null
            // provider and so a nil entering velocity.
            const auto runningProvider = kes_cast<KesValueProvider>(running.value(attribute->name()));
            const KesValuePtr velocity = runningProvider && runningContext ? runningProvider->velocityInContext(runningContext.get()) : nullptr;
            replacement = replacement->replacingEnteringVelocity(velocity, nullptr);
        }
        changes->setObject(replacement, attribute->name());
    }
    // Returning the very same layer when nothing changed lets buildContinuingScene recognise an
    // unchanged tree by pointer.
    return changes->isEmpty() ? layer : layer->changingAttributes(changes);
}
