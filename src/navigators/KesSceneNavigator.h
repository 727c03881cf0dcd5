#pragma once
// The step of a navigator path that stands on one scene of the model,
// between the model navigator and the layer navigators (whose outermost
// parent it is). Every edit inside the scene passes through it on its way
// up: it puts the rebuilt scene into the model and hands the new model to
// its parent. It also makes the scene-level edits (root layer, frame,
// parameters, name, moving layers between parents, layer selection), the
// lookups commands start from and a few read-only queries. A scene stands at
// the root of model space: its transforms are the identity.
//
// Edits answer the root object of the chain: a new KesModel, or for a
// navigator without a parent the new scene itself.
//
// Sections: construction, the rebuild, sublayers, lookups, transforms and
// queries in KesSceneNavigator.cpp; edits in KesSceneNavigator+Edits.cpp;
// moving layers between parents and selecting as many as one parent holds
// in KesSceneNavigator+Transfers.cpp.

#include "foundation/KesCoding.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesEventTarget.h"
#include "navigators/KesNavigator.h"
#include "platform/geometry/CGPath.h"

#include <optional>
#include <unordered_map>

class KesAnimationGroupNavigator;
using KesAnimationGroupNavigatorPtr = std::shared_ptr<const KesAnimationGroupNavigator>;
class KesLayerAttributeNavigator;
using KesLayerAttributeNavigatorPtr = std::shared_ptr<const KesLayerAttributeNavigator>;
class KesValueProvider_Keyframed;
class KesTimingFunction;
using KesTimingFunctionPtr = std::shared_ptr<const KesTimingFunction>;
namespace ns { class IndexSet; using IndexSetPtr = std::shared_ptr<const IndexSet>; }

class KesSceneNavigator : public KesNavigatorWithReplacableRootObject,
                          public KesNavigatorWithSublayers,
                          public KesNavigatorWithTransform,
                          public KesAnimationGroupNavigatorParent,
                          public KesCodable,
                          public KesMagnetSceneNavigator,
                          public KesEventTarget {
protected:
    struct Key {};

public:
    // ---- construction and identity
    // With a parent, the parent's model must list the scene (asserted).
    static KesSceneNavigatorPtr navigatorWithScene(const KesScenePtr &scene, const KesModelNavigatorPtr &parent);
    KesSceneNavigator(Key, KesScenePtr scene, KesModelNavigatorPtr parent);

    const KesScenePtr &scene() const { return m_scene; }
    KesObjectPtr navigatedObject() const override { return m_scene; }
    // The parent; nullptr for a navigator that stands alone.
    KesModelNavigatorPtr navigatorToParentModel() const override { return m_parentModel; }

    // ---- the rebuild
    // The model with the scene of this scene's redovovID swapped.
    KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const override;
    // The scene with the layer as its root layer (a scene has one sublayer).
    KesObjectPtr navigatedObjectByReplacingSublayerWithRedovovID(const KesRedovovIDPtr &redovovID, const KesLayerPtr &layer) const override;
    KesObjectPtr navigatedObjectByReplacingAnimationGroup(const KesAnimationGroupPtr &oldGroup, const KesAnimationGroupPtr &newGroup) const override;
    using KesNavigator::replaceWith;

    // ---- sublayers: the root layer alone, at index 0
    KesLayerPtr sublayerAtIndex(long index) const override;
    long sublayerCount() const override { return 1; }
    // The root layer's identifier only (asserted).
    KesLayerNavigatorPtr navigatorToSublayerWithRedovovID(const KesRedovovIDPtr &redovovID) const override;
    // The scene's name.
    QString layerEqualityKey() const override { return m_scene->name(); }
    // Empty, so a layer has one transition key in every scene of a transition.
    QString layerTransitionEqualityKey() const override { return QString(); }

    // ---- navigation
    KesLayerNavigatorPtr navigatorToRootLayer() const;
    // This navigator when the scene satisfies it, else the root layer's search.
    KesNavigatorPtr navigatorToObjectThatSatisfiesPredicate(const KesNavigatorPredicate &predicate) const override;
    // That very layer object.
    KesLayerNavigatorPtr navigatorToLayer(const KesLayer *layer) const;
    // The first layer of the name in search order.
    KesLayerNavigatorPtr navigatorToLayerWithName(const QString &name) const;
    // The end of the root layer's chain of edited sublayers.
    KesLayerNavigatorPtr navigatorToDeepestEditedLayer() const;

    // ---- layer hit searches (point in model space), through the layer navigators
    // The deepest edited layer's direct sublayer at the point.
    KesLayerNavigatorPtr navigatorToSublayerOfDeepestEditedLayerAtPoint(KesPoint3D point, bool preferSelection, double flatnessScale,
                                                                        const KesNavigatorContext &context) const;
    // Any layer hit below the deepest edited layer, invisible ones too.
    KesLayerNavigatorPtr navigatorToTransitiveSublayerOfDeepestEditedLayerAtPoint(KesPoint3D point, double flatnessScale,
                                                                                  const KesNavigatorContext &context) const;
    // Searched from the root layer; nullptr when only the background is hit.
    KesLayerNavigatorPtr navigatorToTransitiveSublayerAtPoint(KesPoint3D point, double flatnessScale, bool onlyVisible,
                                                              const KesNavigatorContext &context) const;

    // The row of the scene's own animation group (KesAnimationGroupNavigator.cpp).
    KesAnimationGroupNavigatorPtr navigatorToAnimationGroup() const;

    // ---- transforms: the scene lies in model space
    ca::Transform3D transformToRootParentInContext(const KesNavigatorContext &context) const override;
    ca::Transform3D invertableTransformToRootParentInContext(const KesNavigatorContext &context) const override;
    KesScale3D scaleToRootParentInContext(const KesNavigatorContext &context) const override;
    KesLine3D transformRayFromRootParentInContext(const KesLine3D &ray, const KesNavigatorContext &context) const override;
    // Through the inverse of the sublayer's transform (a scene adds no content transform).
    KesLine3D transformRayToSublayer(const KesLine3D &ray, const KesLayer &sublayer, const KesNavigatorContext &context) const override;

    // ---- queries
    KesObjectPtr valueForAttribute(const QString &attributeName, const KesNavigatorContext &context) const;
    cg::PathRef framePathInContext(const KesNavigatorContext &context) const;
    cg::PathRef framePathInRootParentSpaceInContext(const KesNavigatorContext &context) const;
    // The point's x and y inside the frame path in model space (non-zero winding).
    bool containsPoint(KesPoint3D point, const KesNavigatorContext &context) const;
    // NaN coordinates for a centre behind the viewer.
    KesPoint2D centerInRootParentSpaceInContext(const KesNavigatorContext &context) const;
    bool isSelected() const;
    // The scene's outline shows with its offset and resize handles: the scene
    // is selected, its deepest edited layer is its root layer and none of the
    // root's sublayers is selected.
    bool isOutlineVisible() const;
    // The model's edited scene is this very scene object.
    bool isEdited() const;
    // The scene's position (identity) in the model's scenes.
    std::size_t index() const;
    // The number of scenes minus the position in the priority list (edited scene first).
    std::size_t reverseIndexInPrioritySceneList() const;

    // ---- edits (KesSceneNavigator+Edits.cpp)
    KesObjectPtr replaceRootLayer(const KesLayerPtr &rootLayer) const;
    // The index is not consulted.
    KesObjectPtr replaceSublayerAtIndex(long index, const KesLayerPtr &layer) const { (void)index; return replaceRootLayer(layer); }
    // The whole layer tree rebuilt bottom-up, the root layer last.
    KesObjectPtr replaceSublayersByTransitiveMapping(const KesLayer::SublayerMapping &mapping) const;
    KesObjectPtr replaceFrame(cg::Rect frame, const KesNavigatorContext &context) const;
    KesObjectPtr addParameterForLayerName(const QString &layerName, const QString &attributeName, const QString &name) const;
    // Every element equal to the parameter.
    KesObjectPtr deleteParameter(const KesParameterPtr &parameter) const;
    KesObjectPtr replaceParameter(const KesParameterPtr &parameter, const QString &layerName, const QString &attributeName, const QString &name) const;
    // An empty name becomes "Scene 1"; the model makes the name free.
    KesObjectPtr renameTo(const QString &name, const KesNavigatorContext &context) const;

    // ---- moving layers (KesSceneNavigator+Transfers.cpp)
    // The layers, all of one parent, moved under the destination at the
    // index (a negative or too large index appends), kept where they are on
    // the canvas. Into their own parent: a reordering. Into a parent whose
    // transform has no inverse: the unchanged model.
    KesObjectPtr transferLayers(const KesLayerArray &layers, const KesLayerPtr &destination, long index, const KesNavigatorContext &context) const;

    // ---- as snapping reads it; its contexts must be the model's scene contexts
    const KesScene *magnetScene() const override { return m_scene.get(); }
    cg::Rect frameInContext(const KesEvaluationContext *context) const override;
    cg::Rect frameWithoutContext() const override { return m_scene->frameWithoutContext(); }
    cg::PathRef framePathInRootParentSpaceInContext(const KesEvaluationContext *context) const override;
    // nullptr while the layer navigator does not answer snapping.
    KesMagnetLayerNavigatorPtr magnetNavigatorToRootLayer() const override;
    KesMagnetModelNavigatorPtr magnetNavigatorToParentModel() const override { return m_parentModel; }
    KesMagnetSceneNavigatorPtr equivalentNavigatorWithNewRootObject(const KesModel *model) const override;
    using KesNavigatorWithReplacableRootObject::equivalentNavigatorWithNewRootObject;

    // As many of the layers selected as one parent holds: the parent of the
    // most of them is edited along its whole path with exactly those selected
    // (ties go to the parent met first); for the root layer, the root is
    // edited with nothing selected.
    KesObjectPtr selectAsManyLayersAsPossible(const KesLayerArray &layers) const;

    // ---- the animation timeline's selection (KesSceneNavigator+Timeline.cpp)
    // What the timeline selects lives in the model: selected keyframes and
    // segments of the keyframed providers, and selected parts of the rows'
    // animation groups. Each edit walks every layer and every keyframed
    // provider inside them once and answers the new root object; driven
    // (hooked) providers belong to the driver editor and are left alone
    // unless said otherwise. Dictionaries are keyed by the objects of the
    // current model, as the timeline showed them.
    using KeyframeIndexes = std::unordered_map<const KesValueProvider_Keyframed *, ns::IndexSetPtr>;
    using GroupSelectionBits = std::unordered_map<const KesAnimationGroup *, std::uint64_t>;
    // Selected keyframes and segments go; every animation of a layer whose
    // row has any part selected (or of every layer when the scene's row has) goes whole.
    KesObjectPtr deleteTimelineSelectionInContext(const KesNavigatorContext &context) const;
    // Whole rows (the middle bit) move whole, other providers their selection; not limited at 0.
    KesObjectPtr moveTimelineSelectionByOffset(double offset) const;
    KesObjectPtr retimeTimelinesFromOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const;
    // Selected keyframes take the time (merging where they meet); not limited at 0.
    KesObjectPtr changeTimeOfTimelineSelection(double time) const;
    // Not before 0; selected segments, and whole selected rows.
    KesObjectPtr changeStartTimeOfTimelineSelection(double time) const;
    // Not below 0.05 s; selected segments, and whole selected rows.
    KesObjectPtr changeDurationOfTimelineSelection(double duration) const;
    // The providers whose hooked state is the flag (the driver editor passes YES).
    KesObjectPtr changeTimingFunctionOfTimelineSelection(const KesTimingFunctionPtr &timingFunction, bool inHooks) const;
    // Every layer below the root stretched from 0 to the scene's animation end onto 0 to the duration (not below 0.05 s).
    KesObjectPtr changeDurationOfSceneAnimation(double duration) const;
    // Hooked providers too; a number is kept within its attribute's range.
    KesObjectPtr changeKeyframes(const KeyframeIndexes &keyframes, const KesValuePtr &value) const;
    // Replaces the whole timeline selection, then selects on the canvas the
    // layers that have something selected.
    KesObjectPtr selectLayerKeyframes(const KeyframeIndexes &keyframes, const KeyframeIndexes &timingFunctions,
                                      const GroupSelectionBits &layerAnimationGroupSelections, std::uint64_t animationGroupSelection) const;
    // As many of those layers as one parent holds; the unchanged model when none.
    KesObjectPtr selectLayersInEditorBasedOnTimelineSelection() const;

    // ---- drivers (KesSceneNavigator+Hooks.cpp)
    // A hook is a master attribute followed by the attributes it drives (its
    // slaves: keyframed providers whose times are the master's values).
    using KesHook = std::vector<KesLayerAttributeNavigatorPtr>;
    // Hooks in the order of their masters in the layer walk, slaves in walk
    // order; masters without slaves among them are the given ones of this
    // scene and those a layer offers by itself (dragging, scrolling).
    std::vector<KesHook> hooksIncludingEmptyMasterHooks(const std::vector<KesLayerAttributeNavigatorPtr> &emptyMasterHooks) const;
    // The hook of the master (same scene, layer name and attribute name); the
    // context's settings add their empty master hooks; nullptr context: none.
    std::optional<KesHook> hookForContext(const KesNavigatorContext *context, const KesLayerAttributeNavigatorPtr &masterHookAttributeNavigator) const;
    // The selected keyframes and segments of every slave go; the masters of
    // the hooks that had slaves are reported, so a driver whose slaves are
    // gone stays in the driver editor as an empty master hook.
    KesObjectPtr deleteHookSelectionInContext(const KesNavigatorContext &context, std::vector<KesLayerAttributeNavigatorPtr> *createdEmptyHooks) const;
    // Each slave keeps, as a plain value, the value the driver gives it in the context.
    KesObjectPtr unhookSlaveHooks(const std::vector<KesLayerAttributeNavigatorPtr> &slaves, const KesNavigatorContext &context) const;
    // The slaves' selections moved along the master's value axis.
    KesObjectPtr moveHookSelectionByOffset(double offset) const;

    // ---- stored form: "scene", then "parent"
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    // ---- as the target of an event being added (KesEventTarget.cpp)
    KesObjectPtr equivalentTargetWithNewModel(const KesModelPtr &model) const override;
    KesSceneNavigatorPtr sceneNavigator() const override;
    KesLayerNavigatorPtr layerNavigator() const override;
    bool isEnclosingSymbol() const override { return false; }

    QString className() const override { return QStringLiteral("KesSceneNavigator"); }

protected:
    KesObjectPtr childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const override;
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    QString descriptionSegment() const override;

    KesSceneNavigatorPtr meScene() const { return std::static_pointer_cast<const KesSceneNavigator>(self()); }
    void assertContext(const KesNavigatorContext &context) const;

private:
    KesScenePtr m_scene;
    KesModelNavigatorPtr m_parentModel;
};
