#pragma once
// The mixed transition model: while a magic move is edited, the canvas, the
// transition timeline and the inspector work on one synthetic scene that holds
// the layers of both scenes at once. Layers only the target holds build in
// ("###BUILDIN"), layers only the source holds build out ("###BUILDOUT"),
// layers both hold (paired by name and kind) are rebuilt ("###REBUILD"); every
// animated attribute of a mixed layer is a preview that plays the magic move's
// build for it. The mixer builds that model, writes an edited one back into
// the two real scenes and the magic move, gathers the layer keys the
// magic-move updater compares, and makes the transition timeline's handles.
//
// No instances, no state: every operation is a class operation.
// Sections: mixing and key gathering in KesTransitionModelMixer.cpp; the
// write-back in KesTransitionModelMixer+WriteBack.cpp; the timeline handles
// in KesTransitionModelMixer+Gizmos.cpp. Snapshot transitions come from the
// interaction model's half (KesTransitionModelMixer+Snapshots.h).

#include "animation/KesAttribute.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesTransitionModelMixer+Snapshots.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelContextRoles.h"

#include <vector>

class KesAxisLayout;
class KesLayerNavigator;
using KesLayerNavigatorPtr = std::shared_ptr<const KesLayerNavigator>;
using KesLayerNavigatorArray = std::vector<KesLayerNavigatorPtr>;
using KesMagicMoveLayerKeyArray = std::vector<KesMagicMoveLayerKeyPtr>;

class KesTransitionModelMixer : public KesTransitionModelMixerSnapshots {
public:
    KesTransitionModelMixer() = delete;
    using KesTransitionModelMixerSnapshots::transitionModelFromScene;

    // ---- the mixed model
    // The mixed model of the model's selected transition; nil when there is
    // none or it is not a magic move.
    static KesModelPtr transitionModelWithModel(const KesModelPtr &model, const KesModelEvaluationContext &context);
    // One KesSceneTransition ("#TRANSITION") holding the mixed root layer,
    // selected and edited, and no events.
    static KesModelPtr transitionModelFromScene(const KesScenePtr &sourceScene, const KesScenePtr &targetScene,
                                                const KesEffectTransition_MagicMove &magicMove, const KesModelEvaluationContext &context);
    // The layers of both lists paired by equality key, in merge order.
    static KesLayerArray transitionLayersFromSourceLayers(const KesLayerArray &sourceLayers, const KesLayerArray &destinationLayers,
                                                         const KesEffectTransition_MagicMove &magicMove,
                                                         const KesMagicMoveDefaultIntervalProvider &defaultTimeIntervalProvider,
                                                         const KesModelEvaluationContext &context);
    static KesLayerPtr transitionLayerForBuildInToLayer(const KesLayerPtr &layer, const KesEffectTransition_MagicMove &magicMove,
                                                        const KesMagicMoveDefaultIntervalProvider &defaultTimeIntervalProvider,
                                                        const KesModelEvaluationContext &context);
    static KesLayerPtr transitionLayerForBuildOutFromLayer(const KesLayerPtr &layer, const KesEffectTransition_MagicMove &magicMove,
                                                           const KesMagicMoveDefaultIntervalProvider &defaultTimeIntervalProvider,
                                                           const KesModelEvaluationContext &context);
    static KesLayerPtr transitionLayerForRebuildFromLayer(const KesLayerPtr &sourceLayer, const KesLayerPtr &targetLayer,
                                                          const KesEffectTransition_MagicMove &magicMove,
                                                          const KesMagicMoveDefaultIntervalProvider &defaultTimeIntervalProvider,
                                                          const KesModelEvaluationContext &context);
    // The scene layer with the attributes changed, the mixed sublayers, no
    // selection, the magic move's group for the layer (a new group of the
    // build kind when the magic move has none for it), the lock flag and the
    // suffixed name (a Root layer keeps its name).
    static KesLayerPtr transitionLayerForLayer(const KesLayerPtr &layer, const KesLayerArray &sublayers, const ns::DictionaryPtr &attributes,
                                               const KesEffectTransition_MagicMove &magicMove, KesBuildKind buildKind, bool isLocked);
    // Attribute name → KesNumber: the start values of the attributes the
    // target's layouts pin and the source's do not.
    static ns::DictionaryPtr missingAttributesOfLayer(const KesLayer &sourceLayer, const KesLayer &targetLayer, const KesModelEvaluationContext &context);
    static ns::DictionaryPtr resizableAttributesAxisLayout(const KesAxisLayout *sourceLayout, const KesAxisLayout *targetLayout,
                                                           const KesModelEvaluationContext &context);

    // ---- the layer keys of a pair of layer lists, in tree order (pre-order);
    // the set holds the outermost layer of each subtree that builds in or out.
    // Each out-parameter may be null.
    static void getMagicMoveKeysOfBuildInLayers(KesMagicMoveLayerKeyArray *buildInLayers, KesMagicMoveLayerKeyArray *buildOutLayers,
                                                KesMagicMoveLayerKeyArray *rebuildLayers, ns::SetPtr *layersWithDefaultOpacityBuild,
                                                const KesLayerArray &sourceLayers, const KesLayerArray &destinationLayers,
                                                KesBuildKind parentBuildKind = KesBuildKind_Rebuild);

    // ---- writing an edited mixed model back (KesTransitionModelMixer+WriteBack.cpp)
    // The document model with the magic move's builds and groups, the source
    // scene's start values and the target scene's end values taken from the
    // mixed model; every event that held the magic move gets the new one.
    static KesModelPtr modelByApplyingTransitionModel(const KesModelPtr &transitionModel, const KesModelEvaluationContext &transitionContext,
                                                      const KesModelPtr &model, const KesModelEvaluationContext &modelContext);
    // The context with the times of both named scenes set to 0.
    static KesModelEvaluationContextPtr contextWithZeroTime(const KesModelEvaluationContext &context, const QString &sourceSceneName, const QString &destinationSceneName);
    // Whether a scene layer takes the attribute back: the outer shadow only
    // when it shows one, stroke width and colour only when it shows its stroke.
    static bool layer(const KesLayer &layer, const QString &supportsAttribute);
    // Layer name → (attribute name → value) entries; a mutable table of mutable entries.
    using ChangesTable = std::unordered_map<QString, ns::MutableDictionaryPtr>;
    // The source layout's own pinned attributes, valued from the mixed layout,
    // when the two layouts pin different attributes.
    static void fillMissingLayoutAttributesInto(ChangesTable &changes, const QString &layerName, const KesAxisLayout &sourceLayout,
                                                const KesAxisLayout &mixedLayout, const KesModelEvaluationContext &transitionContext);

    // ---- the transition timeline's handles (KesTransitionModelMixer+Gizmos.cpp)
    // Playhead, ruler, keyframes, playhead line, the whole bar, the rows of
    // build-outs, rebuilds and build-ins, the bar's start and end edges.
    static std::vector<KesObjectPtr> gizmosForTransitionModel(const KesModelPtr &transitionModel);
    // The mixed layers sorted by the preview class of their first animated
    // attribute, each group in depth-first order, root first.
    static void getNavigatorsOfBuildInLayers(KesLayerNavigatorArray *buildInLayers, KesLayerNavigatorArray *buildOutLayers,
                                             KesLayerNavigatorArray *rebuildLayers, const KesModelPtr &transitionModel);
};
