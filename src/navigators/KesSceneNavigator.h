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
