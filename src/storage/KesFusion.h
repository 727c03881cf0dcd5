#pragma once
// The three-way merge of two document models that descend from one common
// ancestor: side A, side B and the ancestor O become one new model. Nothing
// is asked and no conflict is reported: a change on one side wins over no
// change, and where both sides changed one value side A wins, A being the
// model made earlier (by time stamp, then by identifier text). Objects keep
// their logical identity through the merge: an object built from both sides
// takes the ancestor's redovovID, an object taken whole from one side keeps
// its own.
//
// The merge works level by level: the scenes, every scene's layer tree (which
// layers survive, under which parent, in which order), the properties of each
// layer both sides changed, and the events. Each level diffs O against A and
// O against B and merges the two diffs (KesDiff's three-way merge). References
// by name (events to scenes, causes and effects to layers, driven attributes
// to their driving layers) travel as tables of identities into the model's
// replacing pipeline, so they still find their objects when the merge renamed
// them.
//
// Sections: the merge object, scenes, events, reference tables and the final
// assembly in KesFusion.cpp; the layer tree in KesFusion+Layers.cpp; layer
// properties in KesFusion+Properties.cpp. One KesFusion serves one merge on
// the main thread; the three models are immutable and shared meanwhile.

#include "foundation/KesIDHasher.h"
#include "model/KesDiff.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelEventSource.h"
#include "model/KesScene.h"

#include <unordered_map>
#include <vector>

class KesAttributeContainer;
class KesAxisLayout;
class KesPaint;
class KesStrokePattern;
using KesAxisLayoutPtr = std::shared_ptr<const KesAxisLayout>;
using KesPaintPtr = std::shared_ptr<const KesPaint>;
using KesStrokePatternPtr = std::shared_ptr<const KesStrokePattern>;

class KesFusion {
public:
    // Identifier-keyed tables compare identities by value (the three models
    // hold different instances of one identifier). They hash by the
    // identifier's own hash, which agrees with its equality, without first
    // finding out its class; no table is walked, so only lookups depend on it.
    struct IDHasher {
        std::size_t operator()(const KesObjectPtr &identifier) const { return identifier ? static_cast<std::size_t>(identifier->hash()) : 0; }
    };
    template <class V>
    using IDMap = std::unordered_map<KesObjectPtr, V, IDHasher, KesUniversalIDEqual>;
    using LayerLookup = IDMap<KesLayerPtr>;

    // ---- the merge
    // The merged model of two sides and their common ancestor (an empty
    // model stands for a missing one). One of the arguments itself when no
    // merge is needed: the first model when both sides are one object, the
    // side that changed when the other side is the ancestor.
    static KesModelPtr mergeModel(const KesModelPtr &model, const KesModelPtr &otherModel, const KesModelPtr &commonParent);

    // The sides are exchanged unless A was made earlier (see areModelsOrderedCorrectly).
    KesFusion(KesModelPtr modelO, KesModelPtr modelA, KesModelPtr modelB);
    // Runs the steps below once, in order, and answers the merged model. A
    // scene whose layer tree has one shape on all three sides (the same
    // layers under the same parents in the same order, none renamed) is
    // assembled straight from its three trees, leaving out what all three
    // share; its layers stay out of the steps' tables, as no layer of
    // another scene can be one of them.
    KesModelPtr performMerge();
    // The same merge with every layer of every scene through the steps;
    // the answer is the same (kept to compare the two).
    KesModelPtr performMergeWalkingEveryLayer();

    // In order when A's time stamp is smaller than B's, or when neither is
    // greater and A's identifier text does not sort before B's.
    static bool areModelsOrderedCorrectly(const KesModel &modelA, const KesModel &modelB);

    // ---- the callbacks of the array merges (common object, A's, B's)
    static KesDiff::MergeBlock blockForMergingScenes();
    static KesDiff::MergeBlock blockForMergingEvents();
    static KesDiff::MergeBlock blockForMergingLayers();
    // A's scene when A and B are one instance or B is O, B's when A is O;
    // else a new scene of O's identity, root layer (a placeholder the
    // assembly replaces), library, timeline state and parameters, with the
    // three-way picks of name and usability as a symbol. A transition
    // pseudo-scene is rebuilt as a transition, its own fields picked three ways.
    static KesScenePtr mergeSceneO(const KesScenePtr &sceneO, const KesScenePtr &sceneA, const KesScenePtr &sceneB);
    // The same shortcuts; else a new event of O's identity with the
    // three-way picks (by equality) of scene name, cause and effect.
    static KesModelEventSourcePtr mergeEventO(const KesModelEventSourcePtr &eventO, const KesModelEventSourcePtr &eventA,
                                              const KesModelEventSourcePtr &eventB);

    // ---- the steps (each reads what the earlier ones filled)
    // The layer lookups and every layer of each model (the scenes of one
    // shape left out), then the table of driven attributes.
    void precacheAllLayers();
    // The scenes of resolvedScenes whose trees have one shape on all three
    // sides (see performMerge); run after resolveScenes.
    void findScenesOfOneShape();
    // The event, cause, effect and transition tables.
    void precacheAllEvents();
    void resolveScenes();
    void resolveParentForEveryLayer();
    void resolveLayers();
    void resolveEvents();
    KesModelPtr assembleFinalModel();
    // Nil when the scene's root layer did not survive.
    KesScenePtr assembleFinalScene(const KesScenePtr &scene);

    // ---- tables of references by identity (each adds one model's references,
    // values are ordered sets of redovovIDs that gain each identity once)
    static LayerLookup buildIDLookupForLayers(const KesLayerArray &layers);
    // Event redovovID -> the scene its scene name names.
    static void updateEventReferences(ns::MutableDictionary &references, const KesModel &model);
    // Cause (effect) naming a layer -> the first layer of that name in the event's scene.
    static void updateCauseReferences(ns::MutableDictionary &references, const KesModel &model);
    static void updateEffectReferences(ns::MutableDictionary &references, const KesModel &model);
    // Transition effect -> its source scene (targetScenes NO) or its target scene (YES).
    static void updateTransitionReferences(ns::MutableDictionary &references, bool targetScenes, const KesModel &model);
    // Time provider of a driven attribute -> the layer of its scene that the provider names.
    static void updateLayerAttributeReferences(ns::MutableDictionary &references, const KesModel &model);

    // ---- the layer tree (KesFusion+Layers.cpp)
    // The identifiers reachable from the layer's through the resolved sublayers, itself first, breadth first.
    std::vector<KesObjectPtr> allTransitiveLayerIDsForLayerID(const KesObjectPtr &layerID) const;
    // The merged layer with its merged sublayer tree; nil for nil.
    KesLayerPtr assembleFinalLayer(const KesLayerPtr &layer) const;
    // What assembleFinalLayer answers for a layer whose three versions have
    // one shape below them: each layer merged as resolveLayers merges it,
    // its children in their common order, normalised in a group.
    static KesLayerPtr assembleLayerOfOneShape(const KesLayerPtr &layerO, const KesLayerPtr &layerA, const KesLayerPtr &layerB);
    // The identifiers of the layers in array order that the set holds, then
    // the set's other identifiers in the set's order.
    static std::vector<KesObjectPtr> orderLayerIDs(const std::vector<KesObjectPtr> &layerIDs, const KesLayerArray &layers);

    // ---- layer properties (KesFusion+Properties.cpp): each answers one
    // side's object whole when only that side changed it (A and B one
    // instance: that instance; B is O: A; A is O: B), else a new value built
    // value by value with the three-way pick.
    static KesLayerPtr mergeLayerO(const KesLayerPtr &layerO, const KesLayerPtr &layerA, const KesLayerPtr &layerB);
    static KesGeometryPtr mergeGeometryO(const KesGeometryPtr &geometryO, const KesGeometryPtr &geometryA, const KesGeometryPtr &geometryB);
    static KesAxisLayoutPtr mergeAxisLayoutO(const KesAxisLayoutPtr &layoutO, const KesAxisLayoutPtr &layoutA, const KesAxisLayoutPtr &layoutB);
    static KesFillPtr mergeFillO(const KesFillPtr &fillO, const KesFillPtr &fillA, const KesFillPtr &fillB);
    static KesStrokePtr mergeStrokeO(const KesStrokePtr &strokeO, const KesStrokePtr &strokeA, const KesStrokePtr &strokeB);
    static KesPaintPtr mergePaintO(const KesPaintPtr &paintO, const KesPaintPtr &paintA, const KesPaintPtr &paintB);
    static KesStrokePatternPtr mergePatternO(const KesStrokePatternPtr &patternO, const KesStrokePatternPtr &patternA,
                                             const KesStrokePatternPtr &patternB);
    static KesTextPtr mergeTextO(const KesTextPtr &textO, const KesTextPtr &textA, const KesTextPtr &textB);
    static KesShadowContainerPtr mergeShadowO(const KesShadowContainerPtr &shadowO, const KesShadowContainerPtr &shadowA,
                                              const KesShadowContainerPtr &shadowB);
    static KesBlurPtr mergeBlurO(const KesBlurPtr &blurO, const KesBlurPtr &blurA, const KesBlurPtr &blurB);
    static KesSymbolPtr mergeSymbolO(const KesSymbolPtr &symbolO, const KesSymbolPtr &symbolA, const KesSymbolPtr &symbolB);
    // Attribute name -> the three-way pick (by equality for animation) of the
    // value each container holds under it; a nil pick leaves the name out.
    static ns::DictionaryPtr mergeAttributes(const std::vector<KesAttributePtr> &attributes, const KesAttributeContainer *containerO,
                                             const KesAttributeContainer *containerA, const KesAttributeContainer *containerB);

    // ---- fields
    const KesModelPtr &modelO() const { return m_modelO; }
    const KesModelPtr &modelA() const { return m_modelA; }
    const KesModelPtr &modelB() const { return m_modelB; }
    const LayerLookup &layerLookupO() const { return m_layerLookupO; }
    const LayerLookup &layerLookupA() const { return m_layerLookupA; }
    const LayerLookup &layerLookupB() const { return m_layerLookupB; }
    // Every layer of every scene, each tree visited parent first and children in sublayer order.
    const KesLayerArray &allLayersInO() const { return m_allLayersInO; }
    const KesLayerArray &allLayersInA() const { return m_allLayersInA; }
    const KesLayerArray &allLayersInB() const { return m_allLayersInB; }
    const KesSceneArray &resolvedScenes() const { return m_resolvedScenes; }
    // How many of them performMerge assembled from their trees alone.
    std::size_t scenesOfOneShapeCount() const { return m_scenesOfOneShape.size(); }
    ns::DictionaryPtr resolvedLayers() const { return m_resolvedLayers; }
    // Parent identifier -> its children's identifiers, in the order they were placed.
    const IDMap<std::vector<KesObjectPtr>> &resolvedSublayersForParents() const { return m_resolvedSublayersForParents; }
    const KesModelEventSourceArray &finalEvents() const { return m_finalEvents; }
    ns::DictionaryPtr layerAttributeReferenceIDs() const { return m_layerAttributeReferenceIDs; }
    ns::DictionaryPtr eventReferenceIDs() const { return m_eventReferenceIDs; }
    ns::DictionaryPtr causeReferenceIDs() const { return m_causeReferenceIDs; }
    ns::DictionaryPtr effectReferenceIDs() const { return m_effectReferenceIDs; }
    ns::DictionaryPtr transitionReferenceSourceIDs() const { return m_transitionReferenceSourceIDs; }
    ns::DictionaryPtr transitionReferenceTargetIDs() const { return m_transitionReferenceTargetIDs; }

private:
    KesModelPtr runSteps(bool everyLayer);

    struct TreesOfOneShape {
        KesLayerPtr rootO, rootA, rootB;
    };
    KesModelPtr m_modelO, m_modelA, m_modelB;
    // Scene redovovID -> its three roots, for the scenes of one shape.
    IDMap<TreesOfOneShape> m_scenesOfOneShape;
    LayerLookup m_layerLookupO, m_layerLookupA, m_layerLookupB;
    KesLayerArray m_allLayersInO, m_allLayersInA, m_allLayersInB;
    ns::MutableDictionaryPtr m_layerAttributeReferenceIDs;
    KesSceneArray m_resolvedScenes;
    ns::MutableDictionaryPtr m_resolvedLayers;
    IDMap<std::vector<KesObjectPtr>> m_resolvedSublayersForParents;
    ns::MutableDictionaryPtr m_eventReferenceIDs, m_causeReferenceIDs, m_effectReferenceIDs;
    ns::MutableDictionaryPtr m_transitionReferenceSourceIDs, m_transitionReferenceTargetIDs;
    KesModelEventSourceArray m_finalEvents;
};
