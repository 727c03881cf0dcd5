#pragma once
// What the magnet sources and the per-drag magnetic fields read of the
// document: the model, its scenes and layers, and the path of a bezier layer,
// each reached through a navigator (a path from the model down to one
// object). The navigators and the layer model implement these interfaces;
// snapping only reads them. Every coordinate answered in root parent space
// is in the canvas space on which scenes are placed, where fields work.

#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesLinePath.h"
#include "values/KesLayerKind.h"
#include "geometry/KesMagnet.h"
#include "platform/geometry/CATransform3D.h"

#include <functional>
#include <vector>

enum KesStrokePlacement : long;
class KesEvaluationContext;
class KesModel;
class KesScene;
class KesMagnetLayer;
class KesMagnetLayerNavigator;
class KesMagnetModelNavigator;
class KesMagnetPathNavigator;
class KesMagnetSceneNavigator;
using KesMagnetLayerNavigatorPtr = std::shared_ptr<const KesMagnetLayerNavigator>;
using KesMagnetModelNavigatorPtr = std::shared_ptr<const KesMagnetModelNavigator>;
using KesMagnetPathNavigatorPtr = std::shared_ptr<const KesMagnetPathNavigator>;
using KesMagnetSceneNavigatorPtr = std::shared_ptr<const KesMagnetSceneNavigator>;
// Layers and scenes stand for themselves: sets of them compare by identity.
using KesMagnetLayerSet = std::vector<const KesMagnetLayer *>;
using KesMagnetSceneSet = std::vector<const KesScene *>;

// The model navigator implements this. The operations the navigator also
// has in typed form carry a "magnet" prefix.
class KesMagnetModelNavigator {
public:
    virtual ~KesMagnetModelNavigator() = default;
    virtual const KesModel *magnetModel() const = 0;
    // In the model's order.
    virtual std::vector<KesMagnetSceneNavigatorPtr> magnetNavigatorsToScenes() const = 0;
};

// The scene navigator implements this. The operations the navigator also
// has in typed form carry a "magnet" prefix.
class KesMagnetSceneNavigator {
public:
    virtual ~KesMagnetSceneNavigator() = default;
    // nullptr for a navigator without a scene.
    virtual const KesScene *magnetScene() const = 0;
    // The frame of the scene on the canvas (both asked only when there is a scene):
    // evaluated in the context, and from the plain numbers of its geometry.
    virtual cg::Rect frameInContext(const KesEvaluationContext *context) const = 0;
    virtual cg::Rect frameWithoutContext() const = 0;
    virtual cg::PathRef framePathInRootParentSpaceInContext(const KesEvaluationContext *context) const = 0;
    virtual KesMagnetLayerNavigatorPtr magnetNavigatorToRootLayer() const = 0;
    virtual KesMagnetModelNavigatorPtr magnetNavigatorToParentModel() const = 0;
    // The scene's name.
    virtual QString layerEqualityKey() const = 0;
    // The navigator to the same scene in another model; nullptr when it is gone.
    virtual KesMagnetSceneNavigatorPtr equivalentNavigatorWithNewRootObject(const KesModel *model) const = 0;
};

// The layer model implements this: a layer's own answers, in its own space.
class KesMagnetLayer {
public:
    virtual ~KesMagnetLayer() = default;
    virtual KesLayerKind kind() const = 0;
    virtual bool isVisible() const = 0;
    // In set order. Named apart from the layer's own typed selection.
    virtual KesMagnetLayerSet magnetSelectedSublayers() const = 0;
    virtual cg::Rect contentBoundsInContext(const KesEvaluationContext *context, double flatnessScale) const = 0;
    virtual cg::Rect selectedSublayerBoundsInContext(const KesEvaluationContext *context, double flatness) const = 0;
    // The anchor point in the parent.
    virtual KesPoint3D positionInContext(const KesEvaluationContext *context) const = 0;
    virtual KesSize2D sizeInContext(const KesEvaluationContext *context) const = 0;
    virtual KesScale2D anchorInContext(const KesEvaluationContext *context) const = 0;
    // The visible stroke's width, else 0.
    virtual double effectiveStrokeWidthForSharpeningGridInContext(const KesEvaluationContext *context) const = 0;
    // Centre when the geometry needs a centred stroke, else the stroke's placement; Inside without a visible stroke.
    virtual KesStrokePlacement effectiveStrokePlacementForSharpeningGrid() const = 0;
    // The centre of the gradient of the fill paint (prefix "fill_") or of the stroke paint,
    // placed in the content bounds of the layer's geometry (the zero rectangle without one).
    virtual KesPoint2D gradientCenterPointWithAttributePrefix(const QString &prefix, const KesEvaluationContext *context) const = 0;
};

// The layer navigator implements this. The operations the navigator also
// has in typed form carry a "magnet" prefix.
class KesMagnetLayerNavigator {
public:
    virtual ~KesMagnetLayerNavigator() = default;
    // nullptr for a navigator without a layer.
    virtual const KesMagnetLayer *magnetLayer() const = 0;
    // The nearest ancestor that is a layer navigator; nullptr directly under the scene.
    virtual KesMagnetLayerNavigatorPtr magnetNavigatorToParentLayer() const = 0;
    virtual KesMagnetSceneNavigatorPtr magnetNavigatorToParentScene() const = 0;
    virtual KesMagnetModelNavigatorPtr magnetNavigatorToParentModel() const = 0;
    // In sublayer order.
    virtual std::vector<KesMagnetLayerNavigatorPtr> magnetNavigatorsToSublayers() const = 0;
    virtual KesMagnetLayerNavigatorPtr navigatorToSublayer(const KesMagnetLayer *sublayer) const = 0;
    // The navigator to a bezier layer's path; nullptr for other layers.
    virtual KesMagnetPathNavigatorPtr magnetNavigatorToPath() const = 0;
    // From the layer's space into root parent space.
    virtual ca::Transform3D transformToRootParentInContext(const KesEvaluationContext *context) const = 0;
    // From the layer's space into its parent's (a layer, or the scene for a root layer).
    virtual ca::Transform3D transformFromLayerToParentInContext(const KesEvaluationContext *context) const = 0;
    virtual KesPoint3D anchorPointInRootParentSpaceInContext(const KesEvaluationContext *context) const = 0;
    // The layer's outline in root parent space; nullptr when it has none.
    virtual KesLinePathPtr outlinePathInRootParentSpaceInContext(const KesEvaluationContext *context, double flatnessScale) const = 0;
    // Equal for navigators to the same layer.
    virtual QString layerEqualityKey() const = 0;
    virtual KesMagnetLayerNavigatorPtr equivalentNavigatorWithNewRootObject(const KesModel *model) const = 0;

    // ---- a walk over the transitive sublayers
    // What a walk hands over of a sublayer: its layer, its transform into
    // root parent space (the product transformToRootParentInContext answers)
    // and its navigator, made when first asked.
    class WalkedSublayer {
    public:
        virtual const KesMagnetLayer &layer() const = 0;
        virtual const ca::Transform3D &transformToRootParent() const = 0;
        virtual KesMagnetLayerNavigatorPtr navigator() const = 0;
        // In root parent space: the layer's content bounds, and the bounding
        // box of its outline (the null rectangle without one), both at
        // flatness 1. A walk may answer them from what it kept of an earlier
        // walk over the same layers in the same state.
        virtual cg::Rect contentBoundsInRootParent(const KesEvaluationContext *context) const;
        virtual cg::Rect outlineBoundsInRootParent(const KesEvaluationContext *context) const;

    protected:
        ~WalkedSublayer() = default;
    };
    // Visits every transitive sublayer depth first, each parent before its
    // children, in sublayer order; an excluded layer is skipped with its whole
    // subtree. A navigator may make no navigator for a sublayer not asked for
    // one: a field gathered from thousands of layers, most out of view, makes
    // only those in view. With `meeting`, the visitor promises to pass over
    // every hidden layer and every layer whose content bounds in `context` do
    // not meet that rect: the walk may then leave out a subtree of only such
    // layers without visiting it.
    virtual void visitTransitiveSublayers(const KesMagnetLayerSet &except, const KesEvaluationContext *context,
                                          const std::function<void(const WalkedSublayer &)> &visit, const cg::Rect *meeting = nullptr) const;
};

// The path navigator of a bezier layer implements this.
class KesMagnetPathNavigator {
public:
    virtual ~KesMagnetPathNavigator() = default;
    // The navigator of the bezier layer; nullptr for a free-standing path.
    virtual KesMagnetLayerNavigatorPtr magnetParent() const = 0;
    virtual long numberOfContours() const = 0;
    virtual long numberOfPointsInContour(long contourIndex) const = 0;
    // The point object at the indexes of the path.
    virtual KesObjectPtr pathPoint(long contourIndex, long pointIndex) const = 0;
    // Magnets at the path's points inside the rectangle (root parent space), each with a
    // KesPathPointMagnetOrigin; the flags leave out selected points, rounded points, and the
    // direction line of a simple two-point path.
    virtual std::vector<KesMagnetPtr> magnetsForVisibleRect(const cg::Rect &rect, bool ignoreSelectedPathPoints,
                                                            bool ignoreRoundPathPoints, bool ignoreSimpleLineDirection,
                                                            const KesMagnetOriginPtr &origin,
                                                            const KesEvaluationContext *context) const = 0;
    virtual std::vector<KesMagnetPtr> magnetsForMovingSelectedHandleInContext(const KesEvaluationContext *context) const = 0;
    virtual bool isSingleControlPointSelected() const = 0;
    // In the layer's space.
    virtual KesPoint2D singleSelectedControlPointPosition() const = 0;
    virtual cg::Rect boundsOfSelectedControlPointsInRootParentInContext(const KesEvaluationContext *context) const = 0;
    virtual KesMagnetPathNavigatorPtr equivalentNavigatorWithNewRootObject(const KesModel *model) const = 0;
};
