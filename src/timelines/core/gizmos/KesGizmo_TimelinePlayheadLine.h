/*
 * Declares the line as an immutable handle: two flags, a scene navigator and the gizmo it replaces
 * are fixed at construction, and a change of state yields another object. Derived lines can alter
 * the time, the colour and the way copies are made, while position, hit width and offset are
 * computed here from those.
 */
#pragma once
// The playhead's line: a 1-point gradient layer from the head's position
// down the whole view (anchor (0.5, 0), z 575, below the head), solid down
// to 40 points above its bottom and fading to 80 % opacity over the next 30.
// It is hit within 5 points (half its width of 10) of the x position plus
// one, rounded, at any height; its colour, cursor, validity, equivalents
// and substitution are the head's (KesGizmo_TimelinePlayhead). The driver
// editor's line (KesGizmo_HookPlayheadLine) derives from it.

#include "artwork/KesArtColor.h"
#include "handles/KesGizmo.h"
#include "navigators/KesSceneNavigator.h"

class KesGizmo_TimelinePlayheadLine;
using KesGizmo_TimelinePlayheadLinePtr = std::shared_ptr<const KesGizmo_TimelinePlayheadLine>;

// Unlike the head, it does not take the KesTimelinePlayheadSource role, so sceneNavigator and
// rectInViewSpaceInContext are declared without override.
class KesGizmo_TimelinePlayheadLine : public KesGizmo,
                                      public KesGizmoSubstitutable,
                                      public KesInterfaceRecyclable,
                                      public KesInterfaceInTransitionTimeline,
                                      public KesInterfaceInAnimationTimeline,
                                      public KesInterfaceWithCursor {
public:
    QString className() const override { return QStringLiteral("KesGizmo_TimelinePlayheadLine"); }
    // Public because std::make_shared needs access to it; gizmoWithSceneNavigator covers the plain
    // case with both flags off.
    KesGizmo_TimelinePlayheadLine(KesSceneNavigatorPtr sceneNavigator, bool highlighted, bool aligned, KesInterfacePtr substitutedGizmo);
    static KesGizmo_TimelinePlayheadLinePtr gizmoWithSceneNavigator(const KesSceneNavigatorPtr &sceneNavigator);

    bool isHighlighted() const { return m_isHighlighted; }
    bool isAligned() const { return m_isAligned; }
    const KesSceneNavigatorPtr &sceneNavigator() const { return m_sceneNavigator; }
    // Null for a line that stands in for nothing, as made by gizmoWithSceneNavigator.
    KesInterfacePtr substitutedGizmo() const override { return m_substitutedGizmo; }

    // Each sets its own flag and clears the other, so the copies are never highlighted and aligned
    // at once.
    KesInterfacePtr highlightedGizmo() const;
    KesInterfacePtr alignedGizmo() const;

    // The hook for a derived line with another time source; the non-virtual position methods build
    // on it.
    virtual double timeInContext(const KesContext *context) const;
    double xPositionInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    // Must equal the head's offset for the line to begin where the tag begins.
    double yOffset() const { return 6; }
    // The width of the hit area in view points, not of the drawn layer.
    double width() const { return 10; }
    cg::Point positionInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect rectInViewSpaceInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    virtual KesArtColorPtr colorInContext(const KesContext *context) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    KesCursorPtr cursorInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;
    // Layers are shared on the same terms as gizmos are substituted, so a hover copy can take over
    // the layer of the line it replaces. This and the hash below must follow the same rule.
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualForGizmoSubstitution(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashForGizmoSubstitution(); }

protected:
    // Override together with equivalentInterfaceForModel in a derived class, since that method
    // constructs its result separately.
    virtual KesInterfacePtr copyWithFlags(bool highlighted, bool aligned, const KesInterfacePtr &substitutedGizmo) const;
    KesInterfacePtr selfInterface() const;

private:
    bool m_isHighlighted;
    bool m_isAligned;
    KesSceneNavigatorPtr m_sceneNavigator;
    // Shared ownership: a highlighted copy of a highlighted copy keeps the whole chain alive.
    KesInterfacePtr m_substitutedGizmo;
};
