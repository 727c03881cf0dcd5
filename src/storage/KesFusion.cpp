// The three-way model merge: the merge object and its order of steps, the
// scene and event levels, the tables of references by identity, and the
// final assembly of scenes and model.

#include "storage/KesFusion.h"

#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesEquatableForAnimation.h"
#include "model/KesEventDiff.h"
#include "model/KesLayerDiff.h"
#include "model/KesSceneDiff.h"
#include "model/KesSceneTransition.h"
#include "platform/core/KesAssert.h"


namespace {

// The three-way pick: B's value when A's equals O's and B's does not, else A's.
template <class T, class Equal>
T pick(const T &o, const T &a, const T &b, Equal equal)
{
    // With O=1, A=1, B=2 the answer is 2; with O=1, A=3, B=2 both sides changed and A's 3 stays.
    // When neither changed, A's instance is answered, which matters where the equality is looser
    // than identity.
    return equal(a, o) && !equal(b, o) ? b : a;
}

bool sameValue(bool x, bool y) { return x == y; }

// The ordered set under the key, made on first use.
ns::MutableSet &orderedSetForKey(ns::MutableDictionary &table, const KesObjectPtr &key)
{
    // The table hands out const objects, so the cast makes the set writable again. It is
    // unchecked: a table passed in must hold nothing but mutable sets as values.
    if (const KesObjectPtr found = table.objectForKey(key.get()))
        return const_cast<ns::MutableSet &>(static_cast<const ns::MutableSet &>(*found));
    ns::MutableSetPtr set = ns::MutableSet::set();
    // The reference is taken before the pointer is moved away on the next line. Callers add to the
    // set through it, so this relies on the table keeping this very instance.
    ns::MutableSet &result = *set;
    table.setObject(std::move(set), key);
    return result;
}

void addReference(ns::MutableDictionary &table, const KesObjectPtr &key, const KesObjectPtr &identifier)
{
    // Returning before the set is made means that a key with nothing to refer to gets no entry,
    // rather than an empty set.
    if (!key || !identifier) return;
    orderedSetForKey(table, key).addObject(identifier);
}

// Every layer of every scene but the left out ones, parent first and
// children in sublayer order.
KesLayerArray allLayersInSublayerOrder(const KesModel &model, const KesFusion::IDMap<KesLayerPtr> &leftOut)
{
    KesLayerArray result;
    KesLayerArray stack;
    for (const KesScenePtr &scene : model.scenes()) {
        // Scenes are matched by identity, so one table of left out scenes serves all three models
        // although their instances differ.
        if (!leftOut.empty() && leftOut.count(scene->redovovID())) continue;
        stack.push_back(scene->rootLayer());
        while (!stack.empty()) {
            // The pointer is moved out of the stack but kept here, so the layer stays alive while
            // its sublayer array is read; it goes into the result only after that.
            KesLayerPtr layer = std::move(stack.back());
            stack.pop_back();
            const KesLayerArray &sublayers = layer->sublayers();
            // Pushed in reverse, because the stack gives back the last one first: for a root with
            // children x and y, y goes in before x, so x and everything below it come out before
            // y.
            stack.insert(stack.end(), sublayers.rbegin(), sublayers.rend());
            result.push_back(std::move(layer));
        }
    }
    return result;
}

// Name -> the first layer of that name in the tree's allTransitiveLayers order.
std::unordered_map<QString, KesLayerPtr> firstLayersByName(const KesLayerArray &layers)
{
    std::unordered_map<QString, KesLayerPtr> byName;
    byName.reserve(layers.size());
    // emplace leaves an existing entry alone, so among layers that share a name the first in the
    // array wins; assigning by index would let the last one win.
    for (const KesLayerPtr &layer : layers) byName.emplace(layer->name(), layer);
    return byName;
}

std::unordered_map<QString, KesScenePtr> firstScenesByName(const KesModel &model)
{
    std::unordered_map<QString, KesScenePtr> byName;
    // Of scenes with the same name the first in the model's order is kept, and every table built
    // from scene names resolves duplicates this way.
    for (const KesScenePtr &scene : model.scenes()) byName.emplace(scene->name(), scene);
    return byName;
}

// Cause or effect -> the first layer its layer name names in the event's scene.
void updateLayerNameReferences(ns::MutableDictionary &references, const KesModel &model, bool effects)
{
    const std::unordered_map<QString, KesScenePtr> scenes = firstScenesByName(model);
    // Name tables are built once per scene and only when an event needs one, so many events in one
    // scene cost a single walk of its tree.
    std::unordered_map<const KesScene *, std::unordered_map<QString, KesLayerPtr>> layersOfScenes;
    for (const KesModelEventSourcePtr &event : model.events()) {
        const KesObjectPtr referring = effects ? KesObjectPtr(event->effect()) : event->cause();
        // A missing cause or effect gives a null pointer here, and so does one that cannot name a
        // layer; both are skipped by the next line.
        const auto *withLayer = dynamic_cast<const KesLayerNameReferring *>(referring.get());
        if (!withLayer) continue;
        const std::optional<QString> layerName = withLayer->layerName();
        const auto scene = scenes.find(event->sceneName());
        if (!layerName || scene == scenes.end()) continue;
        auto layers = layersOfScenes.find(scene->second.get());
        if (layers == layersOfScenes.end())
            layers = layersOfScenes.emplace(scene->second.get(), firstLayersByName(scene->second->rootLayer()->allTransitiveLayers())).first;
        const auto layer = layers->second.find(*layerName);
        // The name is turned into an identity within the model it came from. A name that matches
        // no layer of the scene adds nothing.
        if (layer != layers->second.end()) addReference(references, referring, layer->second->redovovID());
    }
}

// Layer instance -> the time providers of its driven attributes; the three
// models share most layer instances, so each is read once per merge.
using HookCache = std::unordered_map<const KesLayer *, std::vector<KesValueProvider_LayerAttributeReferencePtr>>;

const std::vector<KesValueProvider_LayerAttributeReferencePtr> &hooksOfLayer(const KesLayer &layer, HookCache &cache)
{
    // The key is the layer's address, so the cache must not outlive the models whose layers it has
    // seen; both users keep it local to one call.
    const auto found = cache.find(&layer);
    // The answered reference points into the cache. It stays valid while further layers are added,
    // because an unordered_map does not move its elements when it grows.
    if (found != cache.end()) return found->second;
    std::vector<KesValueProvider_LayerAttributeReferencePtr> hooks;
    // Most layers hold no driven value anywhere below them, which the edits
    // that made them have usually found out already: nothing to walk.
    if (!KesLayerDiff::subtreeHoldsHooks(layer)) return cache.emplace(&layer, std::move(hooks)).first->second;
    // The layer's own values (not its sublayers'), walked as the layer diff
    // walks them when it brings hooks up to date; nothing is rebuilt.
    const KesTransitiveMapping collect = [&](const KesObjectPtr &mapped, const KesObjectPtr &) {
        const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(mapped.get());
        // Only providers that name a layer are gathered, which is what lets
        // addLayerAttributeReferences dereference layerName without checking it.
        if (keyframed && keyframed->isHooked() && keyframed->timeProvider()->layerName()) hooks.push_back(keyframed->timeProvider());
        return mapped;
    };
    // Stopping at child layers keeps a provider with the layer that owns it. Without this, it
    // would be gathered again for each layer above, as the caller asks for every layer of the tree
    // in turn.
    const KesTransitivePrune sublayers = [](const KesObjectPtr &child) { return dynamic_cast<const KesLayer *>(child.get()) != nullptr; };
    // The walk is used for what the callback gathers on the way; its answer is dropped.
    layer.replacingObjectsByTransitiveMapping(collect, sublayers);
    return cache.emplace(&layer, std::move(hooks)).first->second;
}

void addLayerAttributeReferences(ns::MutableDictionary &references, const KesModel &model, HookCache &cache)
{
    for (const KesScenePtr &scene : model.scenes()) {
        // A tree known to hold no driven value adds nothing: not walked.
        if (!KesLayerDiff::subtreeHoldsHooks(*scene->rootLayer())) continue;
        const KesLayerArray layers = scene->rootLayer()->allTransitiveLayers();
        std::unordered_map<QString, KesLayerPtr> byName;
        for (const KesLayerPtr &layer : layers) {
            for (const KesValueProvider_LayerAttributeReferencePtr &timeProvider : hooksOfLayer(*layer, cache)) {
                // The name table is made at the first provider found. It cannot stay empty after
                // that, since the array holds at least the layer in hand, so it is built at most
                // once per scene.
                if (byName.empty()) byName = firstLayersByName(layers);
                const auto driver = byName.find(*timeProvider->layerName());
                if (driver != byName.end()) addReference(references, timeProvider, driver->second->redovovID());
            }
        }
    }
}


} // namespace

// MARK: The merge

KesModelPtr KesFusion::mergeModel(const KesModelPtr &model, const KesModelPtr &otherModel, const KesModelPtr &commonParent)
{
    // The constructor takes the ancestor first, while this function takes it last.
    KesFusion fusion(commonParent, model, otherModel);
    return fusion.performMerge();
}

KesFusion::KesFusion(KesModelPtr modelO, KesModelPtr modelA, KesModelPtr modelB)
    : m_modelO(std::move(modelO)), m_modelA(std::move(modelA)), m_modelB(std::move(modelB))
{
    // The members are checked, not the parameters, which have been moved from by now.
    KES_ASSERT(m_modelO != nullptr);
    KES_ASSERT(m_modelA != nullptr);
    KES_ASSERT(m_modelB != nullptr);
    // From here on A and B stand for the roles in the merge, not for the order of the arguments;
    // every later tie between the sides goes to A.
    if (!areModelsOrderedCorrectly(*m_modelA, *m_modelB)) std::swap(m_modelA, m_modelB);
}

bool KesFusion::areModelsOrderedCorrectly(const KesModel &modelA, const KesModel &modelB)
{
    // With time stamps 10 and 20 the sides stay as given, with 20 and 10 they are exchanged.
    // Either way the model stamped 10 becomes A, so the argument order does not decide who wins.
    if (modelA.timeStamp() < modelB.timeStamp()) return true;
    if (modelA.timeStamp() > modelB.timeStamp()) return false;
    // For equal time stamps the greater identifier text becomes A: "b" and "a" are in order, "a"
    // and "b" are exchanged. Equal texts count as in order, so the sides then stay as given.
    return QString::compare(modelA.uniqueIdentifier(), modelB.uniqueIdentifier()) >= 0;
}

KesModelPtr KesFusion::performMerge() { return runSteps(false); }

KesModelPtr KesFusion::performMergeWalkingEveryLayer() { return runSteps(true); }

KesModelPtr KesFusion::runSteps(bool everyLayer)
{
    // These three tests compare instances, not contents: equal models held in separate objects go
    // through all the steps. When one of them answers, no step runs and the tables are left
    // unfilled.
    if (m_modelA == m_modelB) return m_modelA;
    if (m_modelB == m_modelO) return m_modelA;
    if (m_modelA == m_modelO) return m_modelB;
    // The scenes come first so that the layer steps know which trees they
    // can leave out; no step reads what a later one fills.
    resolveScenes();
    // Cleared even when every layer is to be walked, because precacheAllLayers and
    // assembleFinalScene both go by what this table holds.
    m_scenesOfOneShape.clear();
    // This has to come before precacheAllLayers, which leaves out the scenes found here. With the
    // table empty, no scene is left out and each one is assembled from the resolved layers.
    if (!everyLayer) findScenesOfOneShape();
    precacheAllLayers();
    precacheAllEvents();
    resolveParentForEveryLayer();
    resolveLayers();
    resolveEvents();
    return assembleFinalModel();
}

// MARK: Caches

KesFusion::LayerLookup KesFusion::buildIDLookupForLayers(const KesLayerArray &layers)
{
    LayerLookup lookup;
    lookup.reserve(layers.size());
    // Should one identity occur twice in the array, the lookup keeps the first layer that carries
    // it.
    for (const KesLayerPtr &layer : layers) lookup.emplace(layer->redovovID(), layer);
    return lookup;
}

void KesFusion::precacheAllLayers()
{
    // The roots of the scenes of one shape, to leave them out.
    IDMap<KesLayerPtr> leftOut;
    // Only the keys are read later, so O's root merely fills the value and says nothing about the
    // roots of A and B.
    for (const auto &[sceneID, trees] : m_scenesOfOneShape) leftOut.emplace(sceneID, trees.rootO);
    m_allLayersInO = allLayersInSublayerOrder(*m_modelO, leftOut);
    m_allLayersInA = allLayersInSublayerOrder(*m_modelA, leftOut);
    m_allLayersInB = allLayersInSublayerOrder(*m_modelB, leftOut);
    m_layerLookupO = buildIDLookupForLayers(m_allLayersInO);
    m_layerLookupA = buildIDLookupForLayers(m_allLayersInA);
    m_layerLookupB = buildIDLookupForLayers(m_allLayersInB);
    // Time providers are keyed by what they name, so that the providers of
    // the three models that name one layer attribute share one entry.
    m_layerAttributeReferenceIDs = ns::MutableDictionary::dictionary(KesCollectionBehaviorForAnimation());
    HookCache cache;
    // All scenes are read here, including those left out of the layer arrays, because
    // assembleFinalScene passes this table on for them too. A comes first, so its identities lead
    // in each set.
    for (const KesModelPtr &model : {m_modelA, m_modelB, m_modelO}) addLayerAttributeReferences(*m_layerAttributeReferenceIDs, *model, cache);
}

void KesFusion::precacheAllEvents()
{
    // The tables are made anew, so nothing from an earlier run stays in them.
    m_eventReferenceIDs = ns::MutableDictionary::dictionary();
    m_causeReferenceIDs = ns::MutableDictionary::dictionary();
    m_effectReferenceIDs = ns::MutableDictionary::dictionary();
    m_transitionReferenceSourceIDs = ns::MutableDictionary::dictionary();
    m_transitionReferenceTargetIDs = ns::MutableDictionary::dictionary();
    // The order A, B, O sets the order within each set: if a key leads to identity 1 in A, 2 in B
    // and 1 in O, its set holds 1, then 2.
    for (const KesModelPtr &model : {m_modelA, m_modelB, m_modelO}) {
        updateEventReferences(*m_eventReferenceIDs, *model);
        updateCauseReferences(*m_causeReferenceIDs, *model);
        updateEffectReferences(*m_effectReferenceIDs, *model);
        updateTransitionReferences(*m_transitionReferenceSourceIDs, false, *model);
        updateTransitionReferences(*m_transitionReferenceTargetIDs, true, *model);
    }
}

// MARK: Reference tables

void KesFusion::updateEventReferences(ns::MutableDictionary &references, const KesModel &model)
{
    const std::unordered_map<QString, KesScenePtr> scenes = firstScenesByName(model);
    for (const KesModelEventSourcePtr &event : model.events()) {
        // The event's scene name is looked up among the scenes of its own model, so the identity
        // found is right even if another side renamed that scene.
        const auto scene = scenes.find(event->sceneName());
        if (scene != scenes.end()) addReference(references, event->redovovID(), scene->second->redovovID());
    }
}

void KesFusion::updateCauseReferences(ns::MutableDictionary &references, const KesModel &model)
{
    updateLayerNameReferences(references, model, false);
}

void KesFusion::updateEffectReferences(ns::MutableDictionary &references, const KesModel &model)
{
    updateLayerNameReferences(references, model, true);
}

void KesFusion::updateTransitionReferences(ns::MutableDictionary &references, bool targetScenes, const KesModel &model)
{
    const std::unordered_map<QString, KesScenePtr> scenes = firstScenesByName(model);
    for (const KesModelEventSourcePtr &event : model.events()) {
        const KesModelEffectSourcePtr effect = event->transitionEffect();
        if (!effect) continue;
        // The effect itself is the key in both transition tables; the flag only chooses which of
        // its two scene names is looked up.
        const auto scene = scenes.find(targetScenes ? effect->targetSceneName() : effect->sourceSceneName());
        if (scene != scenes.end()) addReference(references, effect, scene->second->redovovID());
    }
}

void KesFusion::updateLayerAttributeReferences(ns::MutableDictionary &references, const KesModel &model)
{
    HookCache cache;
    addLayerAttributeReferences(references, model, cache);
}

// MARK: Scenes

KesDiff::MergeBlock KesFusion::blockForMergingScenes()
{
    return [](const KesObjectPtr &o, const KesObjectPtr &a, const KesObjectPtr &b) -> KesObjectPtr {
        return mergeSceneO(kes_cast<KesScene>(o), kes_cast<KesScene>(a), kes_cast<KesScene>(b));
    };
}

KesScenePtr KesFusion::mergeSceneO(const KesScenePtr &sceneO, const KesScenePtr &sceneA, const KesScenePtr &sceneB)
{
    // Instances are compared, so a scene rebuilt with equal contents counts as changed and goes on
    // to the picks below.
    if (sceneA == sceneB || sceneB == sceneO) return sceneA;
    if (sceneA == sceneO) return sceneB;
    // With only two values, two sides that both differ from O agree with each other, so this pick
    // never has to drop a change.
    const bool canBeUsedAsSymbol = pick(sceneO->canBeUsedAsSymbol(), sceneA->canBeUsedAsSymbol(), sceneB->canBeUsedAsSymbol(), sameValue);
    // A transition pseudo-scene has no merge rule of its own: its source,
    // destination and build timelines take the three-way pick (the build
    // timelines by instance), so a change on one side survives.
    if (const auto transition = kes_cast<KesSceneTransition>(sceneO)) {
        const auto transitionA = kes_cast<KesSceneTransition>(sceneA), transitionB = kes_cast<KesSceneTransition>(sceneB);
        const auto sameText = [](const QString &x, const QString &y) { return x == y; };
        const auto sameGroup = [](const KesAnimationGroupPtr &x, const KesAnimationGroupPtr &y) { return x == y; };
        const auto field = [&](auto get, auto equal) {
            // If either side is not a transition, there are no three values to compare and O's
            // field is kept.
            return transitionA && transitionB ? pick(get(*transition), get(*transitionA), get(*transitionB), equal) : get(*transition);
        };
        KesSceneTransition::TransitionParts parts{
            .redovovID = transition->redovovID(),
            .rootLayer = transition->rootLayer(),
            .sourceSceneName = field([](const KesSceneTransition &t) { return t.sourceSceneName(); }, sameText),
            .destinationSceneName = field([](const KesSceneTransition &t) { return t.destinationSceneName(); }, sameText),
            .library = transition->library(),
            .animationGroup = transition->animationGroup(),
            .animationGroupBuildIn = field([](const KesSceneTransition &t) { return t.animationGroupBuildIn(); }, sameGroup),
            .animationGroupBuildOut = field([](const KesSceneTransition &t) { return t.animationGroupBuildOut(); }, sameGroup),
            .animationGroupRebuild = field([](const KesSceneTransition &t) { return t.animationGroupRebuild(); }, sameGroup),
        };
        return std::make_shared<const KesSceneTransition>(std::move(parts), canBeUsedAsSymbol);
    }
    const QString name = pick(sceneO->name(), sceneA->name(), sceneB->name(), [](const QString &x, const QString &y) { return x == y; });
    // O's root layer still matters here for its identity, by which assembleFinalScene finds the
    // merged root.
    return KesScene::sceneWithParts({
        .redovovID = sceneO->redovovID(),
        .name = name,
        .rootLayer = sceneO->rootLayer(),
        .library = sceneO->library(),
        .animationGroup = sceneO->animationGroup(),
        .canBeUsedAsSymbol = canBeUsedAsSymbol,
        .parameters = sceneO->parameterArray(),
    });
}

void KesFusion::resolveScenes()
{
    // Both diffs start from the same O array, which is what makes them comparable in the merge on
    // the next lines.
    const auto diffA = KesSceneDiff::diffFromOldScenes(m_modelO->scenes(), m_modelA->scenes());
    const auto diffB = KesSceneDiff::diffFromOldScenes(m_modelO->scenes(), m_modelB->scenes());
    const ns::ArrayPtr merged = diffA->arrayByMergingWithDiff(*diffB, blockForMergingScenes());
    m_resolvedScenes.clear();
    m_resolvedScenes.reserve(merged->count());
    for (const KesObjectPtr &scene : *merged) m_resolvedScenes.push_back(std::static_pointer_cast<const KesScene>(scene));
}

// MARK: Events

KesDiff::MergeBlock KesFusion::blockForMergingEvents()
{
    return [](const KesObjectPtr &o, const KesObjectPtr &a, const KesObjectPtr &b) -> KesObjectPtr {
        return mergeEventO(kes_cast<KesModelEventSource>(o), kes_cast<KesModelEventSource>(a), kes_cast<KesModelEventSource>(b));
    };
}

KesModelEventSourcePtr KesFusion::mergeEventO(const KesModelEventSourcePtr &eventO, const KesModelEventSourcePtr &eventA,
                                              const KesModelEventSourcePtr &eventB)
{
    if (eventA == eventB || eventB == eventO) return eventA;
    if (eventA == eventO) return eventB;
    // Equality rather than identity: a cause that A rebuilt without changing it counts as
    // unchanged, so B's new cause still gets through.
    const auto equalObjects = [](const KesObjectPtr &x, const KesObjectPtr &y) { return KesIsEqual(x, y); };
    const QString sceneName =
        pick(eventO->sceneName(), eventA->sceneName(), eventB->sceneName(), [](const QString &x, const QString &y) { return x == y; });
    const KesObjectPtr cause = pick(eventO->cause(), eventA->cause(), eventB->cause(), equalObjects);
    // Cause and effect are picked separately, so when A changed the one and B the other, the
    // merged event has both changes.
    const KesObjectPtr effect = pick(KesObjectPtr(eventO->effect()), KesObjectPtr(eventA->effect()), KesObjectPtr(eventB->effect()), equalObjects);
    // The cast needs no check, since the pick answers one of the three effects it was given; a
    // null effect stays null.
    return eventO->eventWithRedovovID(eventO->redovovID(), sceneName, cause, std::static_pointer_cast<const KesModelEffectSource>(effect));
}

void KesFusion::resolveEvents()
{
    const auto diffA = KesEventDiff::diffFromOldEvents(m_modelO->events(), m_modelA->events());
    const auto diffB = KesEventDiff::diffFromOldEvents(m_modelO->events(), m_modelB->events());
    const ns::ArrayPtr merged = diffA->arrayByMergingWithDiff(*diffB, blockForMergingEvents());
    m_finalEvents.clear();
    m_finalEvents.reserve(merged->count());
    // The cast is unchecked and relies on the merged array holding only events, which both diffs
    // and mergeEventO supply.
    for (const KesObjectPtr &event : *merged) m_finalEvents.push_back(std::static_pointer_cast<const KesModelEventSource>(event));
}

// MARK: Assembly

KesScenePtr KesFusion::assembleFinalScene(const KesScenePtr &scene)
{
    // For these scenes the root layer held by the resolved scene is ignored: the tree is built
    // from the three recorded roots, as their layers never entered the lookups.
    if (const auto trees = m_scenesOfOneShape.find(scene->redovovID()); trees != m_scenesOfOneShape.end()) {
        const TreesOfOneShape &roots = trees->second;
        return scene->replacingRootLayer(assembleLayerOfOneShape(roots.rootO, roots.rootA, roots.rootB), scene->animationGroup(),
                                         scene->parameterArray(), m_layerAttributeReferenceIDs);
    }
    const auto root = kes_cast<KesLayer>(m_resolvedLayers->objectForKey(scene->rootLayer()->redovovID().get()));
    // A null answer makes assembleFinalModel drop the whole scene, so a scene does not outlive its
    // root layer.
    if (!root) return nullptr;
    return scene->replacingRootLayer(assembleFinalLayer(root), scene->animationGroup(), scene->parameterArray(), m_layerAttributeReferenceIDs);
}

KesModelPtr KesFusion::assembleFinalModel()
{
    KesSceneArray scenes;
    scenes.reserve(m_resolvedScenes.size());
    // The scenes keep the order that resolveScenes gave them, less the dropped ones.
    for (const KesScenePtr &scene : m_resolvedScenes)
        if (KesScenePtr assembled = assembleFinalScene(scene)) scenes.push_back(std::move(assembled));
    // The table of driven attributes is not among these, since assembleFinalScene has already
    // handed it to each scene.
    KesModel::References references;
    references.eventReferenceIDs = m_eventReferenceIDs;
    references.causeReferenceIDs = m_causeReferenceIDs;
    references.effectReferenceIDs = m_effectReferenceIDs;
    references.transitionSourceReferenceIDs = m_transitionReferenceSourceIDs;
    references.transitionTargetReferenceIDs = m_transitionReferenceTargetIDs;
    // The new model is derived from O, with the merged scenes and events put in place of O's. The
    // tables go along so that references by name can follow renamed scenes and layers.
    return m_modelO->replacingScenes(scenes, m_finalEvents, references);
}
