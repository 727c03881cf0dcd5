#pragma once
// Makes the scene a running prototype unit shows next, in one of four ways:
// the plain scene of a model scene; a continuing scene, whose keyframed
// animations pick up the motion of the same-named layers on screen; the scene
// that plays a transition effect (none for an instant one, two pictures
// animated against each other for a snapshot one); or a copy of a scene
// resized to the player's scene size. Each request makes a fresh builder,
// runs one build and hands the builder back; the unit copies its results.
// The builder never renders by itself (pictures come from its client) and
// never changes the document.
//
// A magic move merges the scene on screen (the source, read in the running
// context) and the target scene of the base model (the destination, read in
// the base context) into one tree whose animated attributes carry keyframes
// from one state to the other (KesSimulationSceneBuilder+MagicMove.cpp).
// Layers only the source holds go out under new names ("Card(00001a2b)"),
// kept in the rename table, so the next transition knows them as copies.

#include "simulator/KesSimulationSceneBuilderClient.h"
#include "simulator/KesSimulatorForward.h"

#include "animation/KesTimeInterval.h"
#include "animation/KesTimingFunction.h"
#include "interaction/KesMagicMoveDefaultIntervalProvider.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <functional>
#include <optional>

class KesEffectTransition;
class KesEffectTransition_Snapshot;
class KesEffectTransition_MagicMove;
class KesNumber;
class KesValueProvider_Keyframed;
using KesEffectTransition_MagicMovePtr = std::shared_ptr<const KesEffectTransition_MagicMove>;
using KesNumberPtr = std::shared_ptr<const KesNumber>;
using KesValueProvider_KeyframedPtr = std::shared_ptr<const KesValueProvider_Keyframed>;

class KesSimulationSceneBuilder {
public:
    // The client must not be nil ("client != nil"); it is held weakly.
    explicit KesSimulationSceneBuilder(const KesSimulationSceneBuilderClientPtr &client);

    static KesSimulationSceneBuilderPtr buildSimpleScene(const KesScenePtr &scene, const KesSimulationSceneBuilderClientPtr &client);
    static KesSimulationSceneBuilderPtr buildContinuingScene(const KesScenePtr &scene, const KesSimulationSceneBuilderClientPtr &client);
    // Only instant, snapshot and magic-move transitions ("Transition Effect not handled: %@").
    static KesSimulationSceneBuilderPtr buildSceneForTransitionEffect(const KesEffectTransition &effect, const KesSimulationSceneBuilderClientPtr &client);
    // The scene unchanged for (0, 0), a dimension that is not real, or a
    // negative one; else its root layer set to the size.
    static KesScenePtr resizedScene(const KesScenePtr &scene, KesSize2D size);

    bool isTransitionScene() const { return m_isTransitionScene; }
    // The result; nil after an instant transition or for a scene the model lacks.
    const KesScenePtr &scene() const { return m_scene; }
    // Previous name of each build-out layer → the name it carries in the result.
    const QMap<QString, QString> &renamedBuildOutLayerNames() const { return m_renamedLayers; }
    // The collected layers that carry a symbol, in reverse order of collection.
    KesLayerArray symbolLayers() const;

    // ---- one build each
    KesSimulationSceneBuilder &buildSimpleScene(const KesScenePtr &scene);
    KesSimulationSceneBuilder &buildContinuingScene(const KesScenePtr &scene);
    KesSimulationSceneBuilder &buildSceneForTransitionEffect(const KesEffectTransition &effect);
    KesSimulationSceneBuilder &buildSceneForSnapshotTransition(const KesEffectTransition_Snapshot &effect);
    KesSimulationSceneBuilder &buildSceneForMagicMoveTransition(const KesEffectTransition_MagicMove &effect);
    // Stores the scene and lets the client go.
    KesSimulationSceneBuilder &finalizeWithScene(const KesScenePtr &scene);
    // The layer with its keyframed, velocity-compatible, unhooked animations
    // made velocity-adapting; those starting at 0 also enter with the
    // velocity of the same attribute of the same-named layer on screen.
    KesLayerPtr buildContinuingLayerForLayer(const KesLayerPtr &layer);
    // Attribute name → provider of each animated attribute of the layer of
    // that name in the running scene; empty without such a layer.
    QMap<QString, KesObjectPtr> attributesOfRunningLayerWithName(const QString &name);

    // ---- the magic move (each takes the client's running and base contexts)
    using AttributeChanges = QMap<QString, KesObjectPtr>;
    void prepareForMagicMove(const KesEffectTransition_MagicMove &effect);
    // One entry per sibling key of the merged order, the last sibling of a key standing for it.
    KesLayerArray transitionSourceLayers(const KesLayerArray &sourceLayers, const KesLayerArray &destinationLayers);
    static QMap<QString, KesLayerPtr> lookupDictionaryForLayers(const KesLayerArray &layers);
    // Either may be nil, not both ("Transition from nil to nil").
    KesLayerPtr transitionSourceLayer(const KesLayerPtr &source, const KesLayerPtr &destination);
    AttributeChanges buildInAttributesOfLayer(const KesLayerPtr &layer);
    AttributeChanges buildOutAttributesOfLayer(const KesLayerPtr &layer);
    AttributeChanges continuingBuildOutAttributesOfLayer(const KesLayerPtr &layer);
    AttributeChanges rebuildAttributesFromLayer(const KesLayerPtr &source, const KesLayerPtr &destination);
    // The value wrapped in the provider of the scene's parameter for the
    // layer's attribute (a nil layer name matching a nil one), else itself.
    KesValueProviderPtr parametrizedValueProviderIfNeeded(const KesValueProviderPtr &value, bool fromSourceScene,
                                                          const std::optional<QString> &layerName, const QString &attributeName) const;
    // Copies of both values at the interval's ends, velocity-adapting; the
    // from value alone for an interval of no duration or with a NaN bound.
    static KesValueProvider_KeyframedPtr keyframeFrom(const KesValueProviderPtr &from, const KesValueProviderPtr &to, KesTimeInterval interval,
                                                      const KesTimingFunctionPtr &timingFunction);
    // The source layer's axis layout's value for a layout attribute name; nil otherwise.
    KesNumberPtr computeValueForResizableAttribute(const QString &attributeName, const KesLayerPtr &sourceLayer);
    void registerBuildOutLayer(const QString &oldName, const QString &newName);
    KesParameterArray updatedSourceParametersForRenamedBuildOuts() const;

    const KesEffectTransition_MagicMovePtr &magicMove() const { return m_magicMove; }
    double transitionDuration() const { return m_transitionDuration; }
    const KesParameterArray &sourceSceneParameters() const { return m_sourceSceneParameters; }
    const KesParameterArray &destinationSceneParameters() const { return m_destinationSceneParameters; }

    // The 32-bit numbers of the build-out suffixes; nil restores QRandomGenerator::global().
    using RandomSource = std::function<quint32()>;
    static void setRandomSource(RandomSource source);

private:
    KesLayerPtr renamedBuildOutLayer(const KesLayerPtr &layer);
    bool m_isTransitionScene = false;
    KesScenePtr m_scene;
    KesSimulationSceneBuilderClientWeakPtr m_client;
    QMap<QString, QString> m_renamedLayers;
    KesLayerArray m_symbolLayers;
    KesEffectTransition_MagicMovePtr m_magicMove;
    double m_transitionDuration = 0;
    std::optional<KesMagicMoveDefaultIntervalProvider> m_defaultTimeIntervalProvider;
    KesParameterArray m_sourceSceneParameters;
    KesParameterArray m_destinationSceneParameters;
};
