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
// A magic move is not built yet: it finalises with no scene, so the unit
// switches at once as for an instant transition.

#include "simulator/KesSimulationSceneBuilderClient.h"
#include "simulator/KesSimulatorForward.h"

#include <QtCore/QMap>
#include <QtCore/QString>

class KesEffectTransition;
class KesEffectTransition_Snapshot;
class KesEffectTransition_MagicMove;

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

private:
    bool m_isTransitionScene = false;
    KesScenePtr m_scene;
    KesSimulationSceneBuilderClientWeakPtr m_client;
    QMap<QString, QString> m_renamedLayers;
    KesLayerArray m_symbolLayers;
};
