#pragma once
// The hover outline of one layer: a 3-point outline in the selection colour
// with the layer's name centred above it. The lists make a plain outline
// for every visible unselected layer; a plain outline draws nothing and is
// never hit, and only its highlighted copy (the hover feedback) is drawn.
// Hovering a layer also highlights the transition cables that start from it
// and, in the subselection colour (`KesGizmo_LayerOutlineSecondary`), the
// same layer in the scenes a magic move pairs with this one. A locked layer
// shows those but no highlight of its own.

#include "handles/KesGizmo.h"
#include "model/KesModelEventSource.h"
#include "navigators/KesLayerNavigator.h"

class KesGizmo_LayerOutline;
using KesGizmo_LayerOutlinePtr = std::shared_ptr<const KesGizmo_LayerOutline>;

class KesGizmo_LayerOutline : public KesNavigatorGizmo,
                              public KesGizmoSubstitutable,
                              public KesInterfaceInSceneEditor,
                              public KesInterfaceWithBuildInAnimation,
                              public KesInterfaceWithBuildOutAnimation {
public:
    KesGizmo_LayerOutline(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo);
    // A plain outline (of the secondary class on that class).
    static KesGizmo_LayerOutlinePtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator);
    // A plain outline naming its layer by place: the navigator is made when
    // asked (the handle lists make one per visible layer and keep it while
    // the layer keeps its place and key).
    static KesGizmo_LayerOutlinePtr plainGizmoAtPlace(const std::shared_ptr<const KesLayerPlace> &place);
    explicit KesGizmo_LayerOutline(std::shared_ptr<const KesLayerPlace> place);
    KesGizmo_LayerOutlinePtr highlightedGizmo() const;
    KesLayerNavigatorPtr layerNavigator() const;
    virtual cg::Color color() const;

    bool containsPoint(KesPoint3D, const KesContext *, const KesInteractionSpaceTransformer *) const override { return false; }
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    // None for a plain outline.
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool drawsNothing() const override { return !isHighlighted(); }
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override;
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override;
    bool isHiddenInRunloop(long runloopType, const KesModelSettings *settings) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override { return m_keyHash; }
    // Also equal to the single selection frame of the same layer path.
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override { return m_keyHash; }

protected:
    virtual KesGizmo_LayerOutlinePtr makeCopy(const KesLayerNavigatorPtr &navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo) const;
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;

private:
    KesHashValue m_keyHash;
};

class KesGizmo_LayerOutlineSecondary;
using KesGizmo_LayerOutlineSecondaryPtr = std::shared_ptr<const KesGizmo_LayerOutlineSecondary>;

// The outline of a layer that a magic move pairs with the hovered or selected one.
class KesGizmo_LayerOutlineSecondary final : public KesGizmo_LayerOutline {
public:
    using KesGizmo_LayerOutline::KesGizmo_LayerOutline;
    static KesGizmo_LayerOutlinePtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator);
    // The highlighted secondary outlines of the layer of the same name path in
    // every scene a magic move of the events leads to from the layer's scene
    // or comes from to it, each scene once, in the order first met.
    static std::vector<KesInterfacePtr> highlightedGizmosForMatchingLayersToLayer(const KesLayerNavigatorPtr &navigator,
                                                                                  const KesModelEventSourceArray &events);
    cg::Color color() const override;

protected:
    KesGizmo_LayerOutlinePtr makeCopy(const KesLayerNavigatorPtr &navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo) const override;
};

// The scene's name of the layer (the empty string for a detached one).
QString KesGizmoSceneNameOfLayer(const KesLayerNavigator &navigator);
