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
// handles read of the navigator in KesLayerNavigator+Interaction.cpp; hit
// tests, bounds, navigator lists and the commands' answers in
// KesLayerNavigator+Queries.cpp; copying, pasting and importing layers from
// other navigators in KesLayerNavigator+Import.cpp.

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesCoding.h"
#include "geometry/KesMagnetNavigators.h"
#include "geometry/KesResizingConfiguration.h"
#include "model/KesLayer.h"
#include "model/KesModelContextRoles.h"
#include "model/KesNavigatorWithCopyPaste.h"
#include "model/KesSymbolSizeContext.h"
#include "navigators/KesEventTarget.h"
#include "navigators/KesNavigator.h"
#include "styles/KesGradientHandleSpaces.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>

class KesAnimationGroupNavigator;
using KesAnimationGroupNavigatorPtr = std::shared_ptr<const KesAnimationGroupNavigator>;
class KesLayerAttributeNavigator;
using KesLayerAttributeNavigatorPtr = std::shared_ptr<const KesLayerAttributeNavigator>;
class KesPathNavigator;
using KesPathNavigatorPtr = std::shared_ptr<const KesPathNavigator>;
class KesSceneNavigator;
using KesSceneNavigatorPtr = std::shared_ptr<const KesSceneNavigator>;
using KesLayerNavigatorArray = std::vector<KesLayerNavigatorPtr>;
class KesModel;
using KesModelPtr = std::shared_ptr<const KesModel>;
class KesModelSettings;
class KesFill;
using KesFillPtr = std::shared_ptr<const KesFill>;
using KesModelSettingsPtr = std::shared_ptr<const KesModelSettings>;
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
                          public KesEventTarget,
                          public KesNavigatorWithCopyPaste {
    struct Key {};

public:
    // The lookups' answer when nothing is found.
    static constexpr std::size_t notFound = static_cast<std::size_t>(-1);

    // ---- construction and identity
    // The object must be a KesLayer ("Can only navigate this class."); a
    // parent must be a scene or layer navigator (nullptr: detached).
    static KesLayerNavigatorPtr navigatorWithLayer(const KesObjectPtr &layer, const KesNavigatorPtr &parent);
    // indexInParent: where the layer stands among the parent's sublayers
    // when the navigator is made from that place (-1: not known).
    KesLayerNavigator(Key, KesLayerPtr layer, KesNavigatorPtr parent, long indexInParent = -1);
    // The same layer under a parent of the same key path: the keys are taken over.
    KesLayerNavigator(Key, const KesLayerNavigator &same, KesLayerNavigatorPtr parent, long indexInParent);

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
    // This navigator's layer as the parent's sublayer at the index (it must
    // stand there), where the parent is a rebuilt one: equal to the parent's
    // navigatorToSublayerAtIndex, and cheaper when the parent's key is that of
    // this navigator's parent, since the keys are then taken over (the handle
    // lists re-root the layers an edit left alone this way).
    KesLayerNavigatorPtr navigatorToSameLayerUnderParent(const KesLayerNavigatorPtr &parent, long index) const;
    // A direct sublayer ("Layer is not a sublayer: %@").
    KesLayerNavigatorPtr navigatorToSublayer(const KesLayerPtr &sublayer) const;
    using KesMagnetLayerNavigator::navigatorToSublayer;
    // The end of the chain of edited sublayers; the navigator itself without one.
    KesLayerNavigatorPtr navigatorToDeepestEditedLayer() const;
    // One per direct sublayer, in sublayer order.
    KesLayerNavigatorArray navigatorsToSublayers() const;
    // The row of the layer's animation group (KesAnimationGroupNavigator.cpp).
    KesAnimationGroupNavigatorPtr navigatorToAnimationGroup() const;
    // The layer's attribute of the name; nullptr when it has none
    // (KesLayerAttributeNavigator.cpp).
    KesLayerAttributeNavigatorPtr navigatorToAttribute(const QString &attributeName) const;
    // The navigator to the layer's path when its geometry is a bezier
    // geometry; nullptr otherwise (KesLayerNavigator+Path.cpp).
    KesPathNavigatorPtr navigatorToPath() const;

    // ---- reading
    // Width and height of groups and beziers from their drawn content; the
    // selected points' computed attributes of a bezier; layout attributes
    // from the geometry; else the layer's own value.
    KesObjectPtr valueForAttribute(const QString &attributeName, const KesNavigatorContext &context) const;

    // ---- transforms (KesLayerNavigator+Transforms.cpp)
    // While one lives on this thread, transformToRootParentInContext
    // remembers its answers in the memo's context, per navigator (each kept
    // alive by the memo): a walk that asks it of every layer under a few
    // parents (the snapping field of a move) composes each parent's path
    // once. The answers are the very products the walk would compose. Only
    // for a stretch in which the context and the navigators stay as they are.
    class RootTransformMemo {
    public:
        explicit RootTransformMemo(const KesNavigatorContext *context);
        ~RootTransformMemo();
        RootTransformMemo(const RootTransformMemo &) = delete;
        RootTransformMemo &operator=(const RootTransformMemo &) = delete;

    private:
        friend class KesLayerNavigator;
        const KesNavigatorContext *m_context;
        RootTransformMemo *m_outer;
        std::unordered_map<const KesLayerNavigator *, ca::Transform3D> m_transforms;
        std::vector<KesNavigatorPtr> m_kept;
    };
    ca::Transform3D transformToRootParentInContext(const KesNavigatorContext &context) const override;
    ca::Transform3D invertableTransformToRootParentInContext(const KesNavigatorContext &context) const override;
    KesScale3D scaleToRootParentInContext(const KesNavigatorContext &context) const override;
    KesLine3D transformRayFromRootParentInContext(const KesLine3D &ray, const KesNavigatorContext &context) const override;
    // Through the plane of a flattening layer first, then the inverse of the sublayer's step.
    KesLine3D transformRayToSublayer(const KesLine3D &ray, const KesLayer &sublayer, const KesNavigatorContext &context) const override;
    // The same step from a layer to one of its sublayers, told by the layers
    // alone (no navigator made).
    static KesLine3D rayFromLayerToSublayer(const KesLayer &layer, const KesLine3D &ray, const KesLayer &sublayer, const KesNavigatorContext &context);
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

    // ---- bounds, positions, hit tests, navigator lists and answers for the
    // commands (KesLayerNavigator+Queries.cpp); points and paths in root
    // parent space unless said otherwise. None of them changes the model.
    // The bounds paths of the direct sublayers in this layer's space, in
    // sublayer order; an empty path without sublayers.
    cg::PathRef boundsPathInContext(const KesNavigatorContext &context, double flatnessScale) const;
    KesLinePathPtr boundsPathInRootParentSpaceInContext(const KesNavigatorContext &context, double flatnessScale) const;
    KesLinePathPtr scrollContentPathInRootParentSpaceInContext(const KesNavigatorContext &context) const;
    KesPoint3D scrollContentPointInRootParentSpace(KesRectPoint point, const KesNavigatorContext &context) const;
    // The layer space's origin, z dropped.
    KesPoint2D positionInRootParentInContext(const KesNavigatorContext &context) const;
    // The same measured in the scene's root layer.
    KesPoint2D positionInRootLayerInContext(const KesNavigatorContext &context) const;
    // Where the simulator lets the layer be dragged: unbounded inside a
    // group, the parent layer's size, or the scene's size at the top.
    KesSize2D draggableMovementSizeInContext(const KesNavigatorContext &context) const;

    // An invisible layer contains nothing and a group only through its
    // sublayers; the fill by the geometry's winding rule, then the outer
    // part of a stroke that is not inside.
    bool containsPoint(KesPoint3D point, double flatnessScale, const KesNavigatorContext &context, bool includingSublayers,
                       bool includingContentSize) const;
    // The topmost direct sublayer hit, or the topmost selected one hit with preferSelection.
    KesLayerNavigatorPtr navigatorToSublayerAtPoint(KesPoint3D point, bool preferSelection, double flatnessScale, const KesNavigatorContext &context) const;
    using KesLayerFilter = std::function<bool(const KesLayer &layer)>;
    // The point in this layer's own space; the nearest layer hit along z in
    // the whole subtree, inside flattening layers too.
    KesLayerPtr topmostSublayerAtPoint(KesPoint3D point, bool onlyVisible, double flatnessScale, const KesNavigatorContext &context,
                                       const KesLayerFilter &filter = {}) const;
    // nullptr for a scene's root layer (only the background was hit).
    KesLayerNavigatorPtr navigatorToTransitiveSublayerAtPoint(KesPoint3D point, double flatnessScale, bool onlyVisible, const KesNavigatorContext &context) const;
    // Front to back, each layer after the layers inside it.
    KesLayerNavigatorArray navigatorsToAllTransitiveSublayersAtPoint(KesPoint3D point, double flatnessScale, bool includingContentSize,
                                                                     const KesNavigatorContext &context) const;
    KesLayerNavigatorArray navigatorsToAllTransitiveSublayersAtPointInLayerSpace(KesPoint3D point, double flatnessScale, bool includingContentSize,
                                                                                 const KesNavigatorContext &context) const;

    KesLayerNavigatorArray navigatorsToSelectedSublayers() const;
    // Depth first, the topmost sublayer of each layer first, without this navigator.
    KesLayerNavigatorArray navigatorsToAllTransitiveSublayers() const;
    KesLayerNavigatorArray navigatorsToAllTransitiveSublayersIncludingSelf() const;
    // Post-order, siblings from the top down; a flattening layer below this
    // one is one leaf.
    KesLayerNavigatorArray navigatorsToTransitiveSublayersBeforeFlatteningOnlyVisible(bool onlyVisible) const;
    void addTransitiveSublayersBeforeFlatteningToArray(KesLayerNavigatorArray &array, bool onlyVisible) const;
    // That very layer object anywhere below; nullptr when absent.
    KesLayerNavigatorPtr navigatorToTransitiveSublayer(const KesLayer *layer) const;
    KesLayerNavigatorPtr navigatorToTransitiveSublayer(const KesLayerPtr &layer) const { return navigatorToTransitiveSublayer(layer.get()); }

    bool isCoplanarWithSceneInContext(const KesNavigatorContext &context, bool allowTransitiveCheck) const;
    bool isSelectionCoplanarWithSceneInContext(const KesNavigatorContext &context) const;
    // In the parent layer's selection, or the scene's for a root layer.
    bool isSelected() const;
    bool isEdited() const;
    bool shouldMoveAnchorAndPositionWhenRotatingByCorner() const;
    // The layer of this name and transition key in every scene of this
    // scene's magic-move group, this one included; needs a model navigator.
    KesLayerNavigatorArray equivalentRebuildLayerNavigatorsInAllScenesOfThisTransitionGroup() const;
    bool hasRebuildTransition() const;
    KesResizingConfigurationPtr resizingConfigurationForSelectedLayers() const;

    // ---- making, inserting, removing and ordering sublayers
    // (KesLayerNavigator+Sublayers.cpp). The new* operations build a layer
    // outside the model, named free in the whole document; the others answer
    // the new root object.
    // Shapes get the default fill colour at brightness 0.2 + 0.15 × index (index < 6).
    KesLayerPtr newSublayerWithProposedName(const QString &proposedName, KesLayerKind kind, unsigned long defaultColorIndex) const;
    // Square corners; the fill when one is given. Not for beziers.
    KesLayerPtr newSublayerWithProposedName(const QString &proposedName, KesLayerKind kind, const KesFillPtr &fill) const;
    // Refers to the scene, resizing or fitting its content; the context is not read.
    KesLayerPtr newSymbolSublayerForSceneName(const std::optional<QString> &sceneName, bool resizable, const KesNavigatorContext &context) const;
    KesLayerPtr newBezierSublayerWithProposedName(const QString &proposedName, double x, double y, KesVector2D handle) const;
    // The position is left to addNewSublayer's frame.
    KesLayerPtr newImageSublayerWithImage(const KesValueProviderPtr &image, const QString &proposedName, KesPoint3D position) const;
    // The frame in this layer's space, at least 1 × 1; scroll content 1.5 times as high.
    KesObjectPtr addNewSublayer(const KesLayerPtr &layer, cg::Rect frame) const;
    // At the front, the only selected sublayer, nothing edited.
    KesObjectPtr addNewSublayer(const KesLayerPtr &layer) const;
    // At the front, selected and edited, with a one-point path.
    KesObjectPtr addNewBezierSublayer(const KesLayerPtr &layer, KesVector2D handle) const;
    KesObjectPtr removeSublayers(const KesLayerArray &sublayers) const;
    // The index counts positions before the move; the given order wins.
    KesObjectPtr rearrangeSublayers(const KesLayerArray &sublayers, long index) const;
    KesObjectPtr bringSelectionForward() const;
    KesObjectPtr bringSelectionToFront() const;
    KesObjectPtr sendSelectionBackward() const;
    KesObjectPtr sendSelectionToBack() const;

    // ---- moving, setting values, retiming, renaming, showing and locking
    // (KesLayerNavigator+Changes.cpp); each answers the new root object.
    // x and y stay within ±10000; z is not limited.
    KesObjectPtr moveSublayersByOffset(KesVector3D offset, bool onlySelected, const KesNavigatorContext &context) const;
    KesObjectPtr moveSublayersByOffset(KesVector3D offset, const KesNavigatorContext &context) const { return moveSublayersByOffset(offset, false, context); }
    KesObjectPtr moveSelectedSublayersByOffset(KesVector3D offset, const KesNavigatorContext &context) const { return moveSublayersByOffset(offset, true, context); }
    // Routed as valueForAttribute reads: content sizes, layouts, bezier points, the layer's own.
    KesObjectPtr adjustAttributeOfSelectedSublayersToValue(const QString &attributeName, const KesObjectPtr &value, const KesNavigatorContext &context) const;
    KesObjectPtr adjustHookAttributeToValue(const QString &attributeName, const KesObjectPtr &value, const KesNavigatorContext &context) const;
    KesObjectPtr changeIsVisible(bool isVisible, const KesNavigatorContext &context) const;
    KesObjectPtr changeIsLocked(bool isLocked, const KesNavigatorContext &context) const;
    KesObjectPtr toggleKeyframeForAttribute(const QString &attributeName, const KesNavigatorContext &context) const;
    KesObjectPtr retimePropertiesFromOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const;
    KesObjectPtr retimeTransitionsFromOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval, bool alsoRetimeAnimationGroup) const;
    // An empty name is the kind's default name. Transitive: the same layer in
    // every scene of its magic-move group, under one name free in all of them.
    KesObjectPtr renameTo(const QString &name, bool transitive) const;

    // ---- geometry edits (KesLayerNavigator+Geometry.cpp): size, scale,
    // anchor, vanishing point, scrolling, rotation, 3D groups, resizing pins
    // and scrolling kinds, of the layer or of its selection; each answers the
    // new root object.
    KesObjectPtr adjustSize(KesSize2D size, KesScale2D relativeAnchor, const KesNavigatorContext &context, double flatness) const;
    // The anchor is not read.
    KesObjectPtr adjustScaleToFitSize(KesSize2D size, KesScale2D relativeAnchor, const KesNavigatorContext &context, double flatness) const;
    // The selection as one block about the anchor point of its bounds.
    KesObjectPtr adjustSizeOfSelection(KesSize2D size, KesScale2D relativeAnchor, const KesNavigatorContext &context, double flatness) const;
    // The content moves by −offset about an anchor that stays in the parent.
    KesObjectPtr moveUniversalAnchorBy(KesVector3D offset, const KesNavigatorContext &context, double flatness) const;
    KesObjectPtr setUniversalAnchorWhileKeepingPositionTo(KesScale2D anchor, const KesNavigatorContext &context, double flatness) const;
    KesObjectPtr moveUniversalAnchorWhileKeepingPositionBy(KesVector3D offset, const KesNavigatorContext &context, double flatness) const;
    // Only a scene's root layer has one.
    KesObjectPtr moveVanishingPointBy(KesVector3D offset, const KesNavigatorContext &context) const;
    KesObjectPtr adjustScrollContentWithResizingRectPoint(KesRectPoint rectPoint, KesVector2D offset, const KesNavigatorContext &context) const;
    // Within [0, max(0, content − frame)] per axis; pages where the layer pages.
    KesObjectPtr adjustScrollOffsetBy(KesVector2D offset, const KesNavigatorContext &context) const;
    KesObjectPtr adjustRotationZ(double degrees, const KesNavigatorContext &context) const;
    KesObjectPtr rotateSelectionBy(double degrees, KesPoint2D anchor, const KesNavigatorContext &context) const;
    KesObjectPtr makeSublayersOfSelectedLayersSuitableFor3DGroupsInContext(const KesNavigatorContext &context) const;
    KesObjectPtr makeSelectedLayersSuitableFor3DGroupsInContext(const KesNavigatorContext &context) const;
    // Default axis layouts and no mask; no model is built.
    KesLayerPtr layerByMakingSuitableFor3DGroups(const KesLayerPtr &layer, const KesNavigatorContext &context) const;
    KesObjectPtr makeResizingOfSelectedLayers(KesResizingToggle toggle, bool flexible, const KesNavigatorContext &context) const;
    KesObjectPtr convertSelectedLayersToScrollingKind(long scrollingKind, const KesNavigatorContext &context) const;

    // ---- embedding and unembedding (KesLayerNavigator+Embedding.cpp); the
    // moved layers keep their place on the canvas.
    // The selection in a new container at the back-most selected layer's place; not Symbol.
    KesObjectPtr embedSelectionInNewLayerOfKind(KesLayerKind kind, const KesNavigatorContext &context, double flatness) const;
    // Every selected layer replaced by its sublayers, all of them selected.
    KesObjectPtr unembedSelectionInContext(const KesNavigatorContext &context) const;
    // The k-th laid-out sublayer in stacking order takes the leading
    // positions (plus the offset) and sizes the k-th old layer had in the old context.
    KesObjectPtr layoutSublayers(const KesLayerArray &sublayersToLayout, const KesNavigatorContext &context, const KesLayerArray &oldSublayers,
                                 const std::function<KesVector2D(const KesLayer &layer)> &offsetProvider, const KesNavigatorContext &oldContext) const;

    // ---- styles on the selection, video paints, conversions to bezier layers
    // and projection (KesLayerNavigator+Styles.cpp); each answers the new
    // root object. Styles go to the selected sublayers whose kind has them,
    // each a duplicate of its own, pictures and movies shared with the
    // document's equal ones.
    KesObjectPtr applyFillOnSelectedSublayers(const KesFillPtr &fill) const;
    KesObjectPtr applyStrokeOnSelectedSublayers(const KesStrokePtr &stroke) const;
    KesObjectPtr applyOuterShadowOnSelectedSublayers(const KesShadowContainerPtr &outerShadow) const;
    KesObjectPtr applyBlurOnSelectedSublayers(const KesBlurPtr &blur) const;
    // Everything of the text but its string.
    KesObjectPtr applyTextStyleOnSelectedSublayers(const KesTextPtr &text) const;
    // One stroke per selected sublayer, back to front, whatever the kind.
    KesObjectPtr applyStrokesOnSelectedLayers(const std::vector<KesStrokePtr> &strokes) const;
    // The strokes stay, without paint.
    KesObjectPtr removeStrokesOnSelectedLayers() const;
    // The layer's automatic movie as a manual one at time 0, aspect fit.
    KesObjectPtr convertFillFromAutomaticToManualVideoPaint() const;
    KesObjectPtr convertStrokeFromAutomaticToManualVideoPaint() const;
    bool canConvertSelectionToBezier() const;
    KesObjectPtr convertSelectionToBezierInContext(const KesNavigatorContext &context) const;
    // Each visible stroke becomes a bezier layer filled with the stroke's paint.
    KesObjectPtr convertSelectionStrokeToBezierInContext(const KesNavigatorContext &context) const;
    // Every selected sublayer but the front-most becomes a bezier layer in its plane.
    KesObjectPtr projectSelectionToCommonPlaneInContext(const KesNavigatorContext &context) const;

    // ---- aligning, distributing and flipping the selection
    // (KesLayerNavigator+Align.cpp); boxes are outline bounds at the flatness scale.
    KesLayerNavigatorPtr navigatorToTopmostBoundingBoxLayerInContext(const KesNavigatorContext &context) const;
    bool shouldAlignToSceneInContext(const KesNavigatorContext &context) const;
    // Kinds 1–6: left, right, top, bottom, horizontal and vertical centres.
    KesObjectPtr alignSublayersTo(long alignment, const KesNavigatorContext &context, double flatnessScale) const;
    // Equal gaps along the axis, the outer edges kept.
    KesObjectPtr distributeSublayersAlong(KesAxis axis, const KesNavigatorContext &context, double flatnessScale) const;
    // Mirrored about the axis through the centre of the selection.
    KesObjectPtr flipSublayersAbout(KesAxis axisOfSymmetry, const KesNavigatorContext &context, double flatnessScale) const;

    // ---- paint edits: pictures, movies, gradients, blur and symbol
    // arguments (KesLayerNavigator+Paints.cpp); each answers the new root object.
    KesObjectPtr adjustFillImage(const KesValueProviderPtr &image, const KesNavigatorContext &context) const;
    KesObjectPtr adjustFillVideo(const KesValueProviderPtr &video, const KesNavigatorContext &context) const;
    KesObjectPtr adjustGradient(const KesValueProviderPtr &gradient, const QString &attributePrefix, const KesNavigatorContext &context) const;
    bool hasRadialGradientForAttributePrefix(const QString &attributePrefix) const;
    // Coordinates that are not real numbers are left as they are.
    KesObjectPtr adjustGradientStartPoint(KesRelativePoint point, const QString &attributePrefix, const KesNavigatorContext &context) const;
    KesObjectPtr adjustGradientEndPoint(KesRelativePoint point, const QString &attributePrefix, const KesNavigatorContext &context) const;
    KesObjectPtr adjustGradientCenterPoint(KesRelativePoint point, const QString &attributePrefix, const KesNavigatorContext &context) const;
    KesObjectPtr adjustGradientRadius(double radius, const QString &attributePrefix, const KesNavigatorContext &context) const;
    // A gradient keeps at least two stops.
    KesObjectPtr deleteGradientColorStop(std::size_t index, const QString &attributePrefix, const KesNavigatorContext &context) const;
    KesObjectPtr toggleBlurOfSelectedSublayersTo(bool blur) const;
    // Each selected symbol takes its scene's default arguments.
    KesObjectPtr resetSymbolsOfSelectedSublayersInContext(const KesNavigatorContext &context) const;

    // ---- boolean operations and fonts of the selection (KesLayerNavigator+Booleans.cpp)
    // Two paths in one space to the path of their combination.
    using KesPathOperation = std::function<cg::PathRef(const cg::PathRef &accumulated, const cg::PathRef &operand)>;
    KesObjectPtr intersectionOnSelectionInContext(const KesNavigatorContext &context) const;
    KesObjectPtr differenceOnSelectionInContext(const KesNavigatorContext &context) const;
    // Appends the outlines instead when no shape has a visible fill.
    KesObjectPtr unionOnSelectionInContext(const KesNavigatorContext &context) const;
    // The shapes, back to front, folded into the back-most one as one bezier layer.
    KesObjectPtr performBooleanOperation(const KesPathOperation &operation, const KesNavigatorContext &context) const;
    // KesTriState: −1 no text, 0 none, 1 all, 2 mixed.
    long hasSelectionBoldFontInContext(const KesNavigatorContext &context) const;
    long hasSelectionItalicFontInContext(const KesNavigatorContext &context) const;
    KesObjectPtr setBoldFont(bool bold, const KesNavigatorContext &context) const;
    KesObjectPtr setItalicFont(bool italic, const KesNavigatorContext &context) const;
    // The map answers another identifier, or a null string to keep the current one.
    KesObjectPtr transformFontsOfSelectedLayersInContext(const KesNavigatorContext &context, const std::function<QString(const QString &identifier)> &map) const;
    KesObjectPtr toggleBoldFontOnSelectionInContext(const KesNavigatorContext &context) const;
    KesObjectPtr toggleItalicFontOnSelectionInContext(const KesNavigatorContext &context) const;

    // ---- copying, pasting and importing layers (KesLayerNavigator+Import.cpp).
    // Layers arriving from elsewhere (another document, the clipboard, this
    // very layer when duplicating) get new identities and names free in the
    // target scene, and share the target document's equal pictures and movies.
    // The reduced model holds only this navigator's scene, whose root holds
    // this layer (directly) with only its selected sublayers, and only the
    // events of the scene that refer to a kept layer.
    KesLayerNavigatorPtr navigatorByDeletingAllScenesAndLayersExceptSelectedSublayersAndTheirEvents() const;
    // A copy of this navigator's model whose only scene carries the target
    // scene's name and whose layers below the root carry names free in the
    // target scene (layers that share a name share the new one).
    KesLayerNavigatorPtr navigatorByRenamingLayersForConsistencyBeforeImportingIntoLayerNavigator(const KesLayerNavigator &target) const;
    // Duplicates of the source's selected sublayers, in sublayer order,
    // inserted at the index (clamped to the sublayers); with selectImported
    // they become the whole selection, nothing edited. The source's events
    // stay behind.
    KesModelPtr importSelectedLayersFromLayerNavigator(const KesLayerNavigator &source, std::size_t index, bool selectImported) const;
    // The selected part of the path's bezier layer as a new, selected
    // sublayer after this layer's selection; the source model is not changed.
    KesModelPtr importNewSublayerCreatedFromSelectedPathFromPathNavigator(const KesPathNavigator &pathNavigator) const;
    // The copy-paste role: a selected sublayer to copy; the reduced navigator
    // above; the text of the selected text layers as one plain-text item.
    bool canBeCopyPasted() const override;
    KesNavigatorWithCopyPastePtr navigatorForCopyPaste() const override;
    std::vector<KesContentObjectPtr> additionalCopyPasteItemsInContext(const KesSceneEvaluationContext &context) const override;
    KesObjectPtr copyPasteNavigatorObject() const override { return self(); }

    // ---- what snapping reads (KesMagnetLayerNavigator); the context must be a navigator context
    const KesMagnetLayer *magnetLayer() const override { return m_layer.get(); }
    KesMagnetLayerNavigatorPtr magnetNavigatorToParentLayer() const override { return navigatorToParentLayer(); }
    KesMagnetSceneNavigatorPtr magnetNavigatorToParentScene() const override;
    KesMagnetModelNavigatorPtr magnetNavigatorToParentModel() const override;
    std::vector<KesMagnetLayerNavigatorPtr> magnetNavigatorsToSublayers() const override;
    KesMagnetLayerNavigatorPtr navigatorToSublayer(const KesMagnetLayer *sublayer) const override;
    KesMagnetPathNavigatorPtr magnetNavigatorToPath() const override;
    // Composes each sublayer's step with its parent's transform as it descends,
    // making a navigator only for a sublayer asked for one (remembered, with its
    // transform, by the RootTransformMemo in force).
    void visitTransitiveSublayers(const KesMagnetLayerSet &except, const KesEvaluationContext *context,
                                  const std::function<void(const WalkedSublayer &)> &visit, const cg::Rect *meeting = nullptr) const override;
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
    // The proposed name made free among all layers of the model; as proposed outside one.
    QString freeLayerName(const QString &proposedName) const;
    // "Sending wrong context to this navigator." unless the context knows the layer.
    void assertContext(const KesNavigatorContext &context) const;
    // The same context for the model an edit just made, where the context can
    // give one (a KesModelReplacingContext); nullptr otherwise
    // (KesLayerNavigator+Embedding.cpp).
    static std::shared_ptr<const KesNavigatorContext> contextReplacingModel(const KesNavigatorContext &context, const KesObjectPtr &root);

    KesLayerPtr m_layer;
    // The layer's place among its parent's sublayers, where known: re-finding
    // the layer under a rebuilt parent looks there first, since an edit
    // mostly keeps every child in its place and a walk of the siblings for
    // each re-found navigator grows with their square.
    long m_indexInParent = -1;
    const KesNavigatorWithSublayers *m_parentSublayers = nullptr;
    const KesNavigatorWithTransform *m_parentTransform = nullptr;
    QString m_layerEqualityKey;
    QString m_layerTransitionEqualityKey;
};

// The navigator context behind an evaluation context the shared interfaces
// hand over ("Sending wrong context to this navigator." when it is none).
const KesNavigatorContext &KesNavigatorContextOf(const KesEvaluationContext *context);
