#pragma once
// The path to one layer of a scene: the model navigator, the scene
// navigator, the root layer's navigator and one navigator per level below it
// down to the layer. Nearly every canvas edit of a layer is an operation of
// this class: it builds the changed layer and hands it to replaceWith, which
// rebuilds every ancestor up to a new KesModel; the caller then re-finds the
// navigator in the new model. A navigator is an immutable value (copying
// answers itself, equality is identity); its two path keys are built once,
// from names and kinds, when it is made.
//
// Sections: construction, keys, stored form, the rebuild, re-finding,
// sublayers, navigation and reading in KesLayerNavigator.cpp; transforms
// between the layer's space and model space in KesLayerNavigator+Transforms.cpp;
// selection, the editing path and mappings in KesLayerNavigator+Selection.cpp;
// outlines, anchor points, ray casts and what snapping and the gradient
// handles read of the navigator in KesLayerNavigator+Interaction.cpp.

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesCoding.h"
#include "geometry/KesMagnetNavigators.h"
#include "model/KesLayer.h"
#include "model/KesSymbolSizeContext.h"
#include "navigators/KesEventTarget.h"
#include "navigators/KesNavigator.h"
#include "styles/KesGradientHandleSpaces.h"

#include <cstddef>
#include <functional>

class KesPathNavigator;
using KesPathNavigatorPtr = std::shared_ptr<const KesPathNavigator>;
class KesSceneNavigator;
using KesSceneNavigatorPtr = std::shared_ptr<const KesSceneNavigator>;
using KesLayerNavigatorArray = std::vector<KesLayerNavigatorPtr>;
namespace ns { class Dictionary; using DictionaryPtr = std::shared_ptr<const Dictionary>; }

// The space a ray cast answers in.
enum KesLayerSpace : long {
    KesLayerSpace_Layer = 0,
    // The layer's space undone by its subgeometry transform.
    KesLayerSpace_Sublayers = 1,
    // The space of the scene a symbol layer shows.
    KesLayerSpace_SymbolContent = 2,
};


class KesLayerNavigator : public KesNavigatorWithReplacableRootObject,
                          public KesNavigatorWithSublayers,
                          public KesNavigatorWithTransform,
                          public KesAnimationGroupNavigatorParent,
                          public KesCodable,
                          public KesMagnetLayerNavigator,
                          public KesLayerSpaceNavigating,
                          public KesGradientHandleNavigator,
                          public KesEventTarget {
    struct Key {};

public:
    // The lookups' answer when nothing is found.
    static constexpr std::size_t notFound = static_cast<std::size_t>(-1);

    // ---- construction and identity
    // The object must be a KesLayer ("Can only navigate this class."); a
    // parent must be a scene or layer navigator (nullptr: detached).
    static KesLayerNavigatorPtr navigatorWithLayer(const KesObjectPtr &layer, const KesNavigatorPtr &parent);
    KesLayerNavigator(Key, KesLayerPtr layer, KesNavigatorPtr parent);

    const KesLayerPtr &layer() const { return m_layer; }
    KesObjectPtr navigatedObject() const override { return m_layer; }
    // The parent's key, "/", the layer's name and kind ("Button##0"); null
    // without a parent. Built when the navigator is made.
    QString layerEqualityKey() const override { return m_layerEqualityKey; }
    // The same below the scene's empty key, so the same layer of the scenes
    // of one transition has one key.
    QString layerTransitionEqualityKey() const override { return m_layerTransitionEqualityKey; }

    // ---- sublayers
    KesLayerPtr sublayerAtIndex(long index) const override;
    long sublayerCount() const override;
    // The first sublayer of the name, or notFound.
    std::size_t indexOfSublayerWithName(const QString &name) const;
    // That very sublayer object (identity), or notFound.
    std::size_t indexOfSublayer(const KesLayer *sublayer) const;

    // ---- the rebuild
    KesObjectPtr navigatedObjectByReplacingSublayerWithRedovovID(const KesRedovovIDPtr &redovovID, const KesLayerPtr &layer) const override;
    // The parent's object with this layer's place (by redovovID) holding the layer.
    KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const override;
    // The old group must be the layer's own group instance.
    KesObjectPtr navigatedObjectByReplacingAnimationGroup(const KesAnimationGroupPtr &oldGroup, const KesAnimationGroupPtr &newGroup) const override;
    using KesNavigator::replaceWith;

    // ---- re-finding
    using KesNavigatorWithReplacableRootObject::equivalentNavigatorWithNewRootObject;
    // The layer of the same redovovID anywhere in the model (another parent,
    // another scene); nullptr when it is gone. Other roots are an internal error.
    KesLayerNavigatorPtr navigatorToLayerWithTheSameRedovovIDInNewRootObject(const KesObjectPtr &rootObject) const;

    // ---- navigation
    // The nearest ancestor layer navigator; nullptr for a root layer or a detached navigator.
    KesLayerNavigatorPtr navigatorToParentLayer() const;
    KesSceneNavigatorPtr navigatorToParentScene() const;
    KesModelNavigatorPtr navigatorToParentModel() const override;
    KesLayerNavigatorPtr navigatorToSublayerWithRedovovID(const KesRedovovIDPtr &redovovID) const override;
    // 0 <= index < sublayerCount ("Layer index %ld outside of layer's sublayer bounds.").
    KesLayerNavigatorPtr navigatorToSublayerAtIndex(long index) const;
    // A direct sublayer ("Layer is not a sublayer: %@").
    KesLayerNavigatorPtr navigatorToSublayer(const KesLayerPtr &sublayer) const;
    using KesMagnetLayerNavigator::navigatorToSublayer;
    // The end of the chain of edited sublayers; the navigator itself without one.
    KesLayerNavigatorPtr navigatorToDeepestEditedLayer() const;
    // One per direct sublayer, in sublayer order.
    KesLayerNavigatorArray navigatorsToSublayers() const;
    // The navigator to the layer's path when its geometry is a bezier
    // geometry; nullptr otherwise (KesLayerNavigator+Path.cpp).
    KesPathNavigatorPtr navigatorToPath() const;

    // ---- reading
    // Width and height of groups and beziers from their drawn content; the
    // selected points' computed attributes of a bezier; layout attributes
    // from the geometry; else the layer's own value.
    KesObjectPtr valueForAttribute(const QString &attributeName, const KesNavigatorContext &context) const;

    // ---- transforms (KesLayerNavigator+Transforms.cpp)
    ca::Transform3D transformToRootParentInContext(const KesNavigatorContext &context) const override;
    ca::Transform3D invertableTransformToRootParentInContext(const KesNavigatorContext &context) const override;
    KesScale3D scaleToRootParentInContext(const KesNavigatorContext &context) const override;
    KesLine3D transformRayFromRootParentInContext(const KesLine3D &ray, const KesNavigatorContext &context) const override;
    // Through the plane of a flattening layer first, then the inverse of the sublayer's step.
    KesLine3D transformRayToSublayer(const KesLine3D &ray, const KesLayer &sublayer, const KesNavigatorContext &context) const override;
    // The layer's step into its parent's space (identity without a parent).
    ca::Transform3D transformFromLayerToParentInContext(const KesNavigatorContext &context) const;

    // ---- selection and the editing path (KesLayerNavigator+Selection.cpp);
    // each answers the new root object of the chain
    // The edited sublayer stays.
    KesObjectPtr selectSublayers(const KesLayerArray &sublayers) const;
    KesObjectPtr selectSublayersPassingTest(const std::function<bool(const KesLayerPtr &sublayer)> &test) const;
    // Selected ones become unselected and the others selected.
    KesObjectPtr toggleSelectedSublayers(const KesLayerArray &sublayers) const;
    KesObjectPtr unselectAndUneditSublayers() const;
    // The selection stays.
    KesObjectPtr editSublayer(const KesLayerPtr &sublayer) const;
    // This layer becomes the deepest edited layer and its scene the only
    // selected and edited one, with no events selected.
    KesObjectPtr edit() const;
    KesObjectPtr editAndUnselectSublayers() const;
    // Selects the sublayers and makes the layer the deepest edited layer
    // wherever it lies; needs a chain rooted at a model.
    KesObjectPtr editAllParentsAndSelectSublayers(const KesLayerArray &sublayers) const;
    // Direct sublayers, or every layer below (deepest first): the mapping
    // gets the layer (its insides already mapped) and the layer as it was.
    KesObjectPtr replaceSublayersByMapping(const KesLayer::SublayerMapping &mapping, bool transitive) const;
    KesObjectPtr replaceSelectedSublayersByMapping(const KesLayer::SublayerMapping &mapping) const;
    // Values replace the stored ones as given.
    KesObjectPtr changeAttributes(const ns::DictionaryPtr &changes) const;

    // ---- outlines, points and ray casts in root parent space (KesLayerNavigator+Interaction.cpp)
    KesLinePathPtr outlinePathInRootParentSpaceInContext(const KesNavigatorContext &context, double flatnessScale) const;
    // The NaN point behind the viewer, and without a parent.
    KesPoint3D anchorPointInRootParentSpaceInContext(const KesNavigatorContext &context) const;
    // Where the ray along z through the point meets the layer's plane, in the
    // chosen space; the NaN point for a ray parallel to it.
    KesPoint3D intersectionPointWithRayCastThroughRootParentSpacePoint(KesPoint3D point, KesLayerSpace space, const KesNavigatorContext &context) const;
    KesPoint3D intersectionPointWithRayCastThroughRootParentSpacePoint(KesPoint3D point, const KesNavigatorContext &context) const
    {
        return intersectionPointWithRayCastThroughRootParentSpacePoint(point, KesLayerSpace_Layer, context);
    }

    // ---- what snapping reads (KesMagnetLayerNavigator); the context must be a navigator context
    const KesMagnetLayer *magnetLayer() const override { return m_layer.get(); }
    KesMagnetLayerNavigatorPtr magnetNavigatorToParentLayer() const override { return navigatorToParentLayer(); }
    KesMagnetSceneNavigatorPtr magnetNavigatorToParentScene() const override;
    KesMagnetModelNavigatorPtr magnetNavigatorToParentModel() const override;
    std::vector<KesMagnetLayerNavigatorPtr> magnetNavigatorsToSublayers() const override;
    KesMagnetLayerNavigatorPtr navigatorToSublayer(const KesMagnetLayer *sublayer) const override;
    KesMagnetPathNavigatorPtr magnetNavigatorToPath() const override;
    // Also pixel snapping's (KesLayerSpaceNavigating).
    ca::Transform3D transformToRootParentInContext(const KesEvaluationContext *context) const override;
    ca::Transform3D transformFromLayerToParentInContext(const KesEvaluationContext *context) const override;
    KesPoint3D anchorPointInRootParentSpaceInContext(const KesEvaluationContext *context) const override;
    KesLinePathPtr outlinePathInRootParentSpaceInContext(const KesEvaluationContext *context, double flatnessScale) const override;
    KesMagnetLayerNavigatorPtr equivalentNavigatorWithNewRootObject(const KesModel *model) const override;

    // ---- what the gradient handles read (KesGradientHandleNavigator)
    std::optional<cg::Rect> contentBoundsInContext(const KesEvaluationContext *context) const override;
    KesPoint2D rootParentPointForLayerPoint(KesPoint2D point, const KesEvaluationContext *context) const override;
    KesPoint2D layerPointForRootParentPoint(KesPoint2D point, const KesEvaluationContext *context) const override;

    // ---- what pixel snapping reads (KesLayerSpaceNavigating, with the transform above)
    KesPoint3D intersectionPointWithRayCastThroughRootParentSpacePoint(KesPoint3D point, const KesEvaluationContext *context) const override;

    // ---- stored form: "layer", then "parent"; the keys are made again
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    // ---- as the target of an event being added (KesEventTarget.cpp)
    KesObjectPtr equivalentTargetWithNewModel(const KesModelPtr &model) const override;
    KesSceneNavigatorPtr sceneNavigator() const override;
    KesLayerNavigatorPtr layerNavigator() const override;
    bool isEnclosingSymbol() const override { return false; }

    QString className() const override { return QStringLiteral("KesLayerNavigator"); }

protected:
    KesObjectPtr childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const override;
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    KesNavigatorArray navigatorsSearchedByPredicate() const override;
    QString descriptionSegment() const override;

private:
    KesLayerNavigatorPtr meLayer() const { return std::static_pointer_cast<const KesLayerNavigator>(self()); }
    // The parent's sides the layer level needs (nullptr without a parent).
    const KesNavigatorWithSublayers *parentWithSublayers() const { return m_parentSublayers; }
    const KesNavigatorWithTransform *parentWithTransform() const { return m_parentTransform; }
    // The parent's navigated object when it is a layer, else nullptr (the scene).
    const KesLayer *parentLayerObject() const;
    // "Sending wrong context to this navigator." unless the context knows the layer.
    void assertContext(const KesNavigatorContext &context) const;

    KesLayerPtr m_layer;
    const KesNavigatorWithSublayers *m_parentSublayers = nullptr;
    const KesNavigatorWithTransform *m_parentTransform = nullptr;
    QString m_layerEqualityKey;
    QString m_layerTransitionEqualityKey;
};

// The navigator context behind an evaluation context the shared interfaces
// hand over ("Sending wrong context to this navigator." when it is none).
const KesNavigatorContext &KesNavigatorContextOf(const KesEvaluationContext *context);
