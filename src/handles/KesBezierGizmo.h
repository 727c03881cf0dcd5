#pragma once
// The common form of the handles of a bezier path being edited: one path
// navigator (its parent is the bezier layer's navigator), valid for exactly
// the model at the root of that layer, carried into a newer model with every
// other field unchanged ("newPathNavigator != nil" when the path is gone),
// described by the layer's key. Positions are the layer's points at z 0
// through its transform to the root parent (NaN behind the viewer), then
// through the transformer and onto the pixel grid of a 1-point line.

#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "paths/KesPath.h"
#include "paths/KesPathContour.h"
#include "paths/KesPathPoint.h"

class KesBezierGizmo : public KesGizmo,
                       public KesGizmoSubstitutable,
                       public KesInterfaceInSceneEditor,
                       public KesInterfaceWithBuildInAnimation,
                       public KesInterfaceWithBuildOutAnimation {
public:
    const KesPathNavigatorPtr &pathNavigator() const { return m_pathNavigator; }
    const KesPathPtr &path() const { return m_pathNavigator->path(); }
    std::size_t contourIndex() const { return m_contourIndex; }
    std::size_t pointIndex() const { return m_pointIndex; }
    bool isHighlighted() const { return m_isHighlighted; }
    KesInterfacePtr substitutedGizmo() const override { return m_substitutedGizmo; }
    // The point at the handle's indexes.
    KesPathPointPtr point() const;
    QString layerEqualityKey() const;

    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    QString description() const override;

    // A layer-space point in the root parent's space (NaN behind the viewer).
    KesPoint3D rootParentPointForLayerPoint(KesPoint2D point, const KesEvaluationContext *context) const;
    ca::Transform3D transformToRootParentInContext(const KesEvaluationContext *context) const;
    // The root-parent point in view space, on the pixel grid of a 1-point line.
    static KesPoint2D snappedViewPoint(KesPoint3D point, const KesInteractionSpaceTransformer *transformer);
    static KesPoint2D viewPoint(KesPoint3D point, const KesInteractionSpaceTransformer *transformer);

protected:
    KesBezierGizmo(KesPathNavigatorPtr navigator, std::size_t contourIndex, std::size_t pointIndex, bool isHighlighted,
                   KesInterfacePtr substitutedGizmo);
    KesInterfacePtr selfInterface() const { return std::dynamic_pointer_cast<const KesInterface>(self()); }
    virtual KesInterfacePtr copyWithNavigator(const KesPathNavigatorPtr &navigator) const = 0;
    // Same class, same indexes.
    bool hasSameClassAndIndexes(const KesInterface *other) const;

private:
    KesPathNavigatorPtr m_pathNavigator;
    std::size_t m_contourIndex;
    std::size_t m_pointIndex;
    bool m_isHighlighted;
    KesInterfacePtr m_substitutedGizmo;
};

// The handles at the open end of a path: the end point on the pixel grid, equality by layer key and
// indexes, and the scale-and-fade arrival and departure.
class KesBezierEndGizmo : public KesBezierGizmo {
public:
    KesPoint2D endPointInViewSpace(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                    const KesInteractionSpaceTransformer *transformer) const override;
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                     const KesInteractionSpaceTransformer *transformer) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualForGizmoSubstitution(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashForGizmoSubstitution(); }

protected:
    using KesBezierGizmo::KesBezierGizmo;
};

