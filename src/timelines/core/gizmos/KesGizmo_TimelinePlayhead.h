#pragma once
// The playhead's head: the tag at the top of a timeline carrying the
// current time as text, drawn by a KesPlayheadCALayer that hangs from its
// position (anchor (0.5, 0), z 590). The position is the playhead's x,
// rounded, plus 0.5, at the top of the visible part plus 6. The head is hit
// within half the tag's width of the x position plus one (rounded), above
// the visible part's top plus 29 (6 + 23), with no lower bound; the
// measure starts at the visible part's top, so the tag stays hit when the
// rows are scrolled.
//
// Its colour: the guide colour while something snaps to it (aligned); else
// the record colour while recording; else the time colour in a transition's
// timeline and the attribute background colour in a scene's; shadowed by
// 0.1 for the hover copy. The text is black; the cursor the left-right
// resize cursor. The title is the time rounded to 0.01 in seconds, the tag
// never narrower than the title "1.11 s" (the longest example).
//
// There is one playhead per timeline: any two of this class substitute for
// each other (hash 0) and share a layer. It is valid for every model (it
// reads the time from the context each time) and is carried into a newer
// one through its scene, with no equivalent once the scene is gone. The
// driver editor's head (KesGizmo_HookPlayhead) derives from it.
//
// It is the handle the playhead-time request edits (KesTimelinePlayheadSource).

#include "artwork/KesArtColor.h"
#include "editor/KesInterface_EditValueInTimeline.h"
#include "handles/KesGizmo.h"
#include "navigators/KesSceneNavigator.h"

class KesGizmo_TimelinePlayhead;
using KesGizmo_TimelinePlayheadPtr = std::shared_ptr<const KesGizmo_TimelinePlayhead>;

class KesGizmo_TimelinePlayhead : public KesGizmo,
                                  public KesGizmoSubstitutable,
                                  public KesInterfaceRecyclable,
                                  public KesInterfaceInTransitionTimeline,
                                  public KesInterfaceInAnimationTimeline,
                                  public KesInterfaceWithCursor,
                                  public KesTimelinePlayheadSource {
public:
    QString className() const override { return QStringLiteral("KesGizmo_TimelinePlayhead"); }
    KesGizmo_TimelinePlayhead(KesSceneNavigatorPtr sceneNavigator, bool highlighted, bool aligned, KesInterfacePtr substitutedGizmo);
    static KesGizmo_TimelinePlayheadPtr gizmoWithSceneNavigator(const KesSceneNavigatorPtr &sceneNavigator);

    bool isHighlighted() const { return m_isHighlighted; }
    bool isAligned() const { return m_isAligned; }
    // The scene whose time the playhead shows (the driver heads': the master attribute's layer's scene).
    const KesSceneNavigatorPtr &timelineSceneNavigator() const { return m_sceneNavigator; }
    KesInterfacePtr substitutedGizmo() const override { return m_substitutedGizmo; }

    // The copies of the hover and of a snap, substituting the receiver.
    KesInterfacePtr highlightedGizmo() const;
    KesInterfacePtr alignedGizmo() const;

    virtual double timeInContext(const KesContext *context) const;
    double xPositionInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    double yOffset() const { return 6; }
    cg::Point positionInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    virtual QString unit() const;
    virtual QString stringFromValue(double value) const;
    QString stringValueInContext(const KesContext *context) const;
    QString longestStringValueExample() const { return stringFromValue(1.1111); }
    // The time rounded to 0.01, never negative zero.
    double valueInContext(const KesContext *context) const;
    virtual KesArtColorPtr colorInContext(const KesContext *context) const;
    KesArtColorPtr textColorInContext(const KesContext *) const { return KesArtColor::black(); }

    // ---- The handle roles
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
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualForGizmoSubstitution(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashForGizmoSubstitution(); }

    // ---- The playhead-time request's role
    KesMagnetSceneNavigatorPtr sceneNavigator() const override { return m_sceneNavigator; }
    cg::Rect rectInViewSpaceInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;

    // ---- Shared with the playhead line
    // The x position of a time in the view, 0 without a transformer.
    static double xPositionForTime(double time, const KesInteractionSpaceTransformer *transformer);
    // (x rounded + 0.5, the visible part's top + the offset).
    static cg::Point positionForX(double x, double yOffset, const KesInteractionSpaceTransformer *transformer);
    // The colour of a timeline's head and line by its flags, the settings' recording mode and the scene's kind.
    static KesArtColorPtr timelineColor(const KesContext *context, const KesScene *scene, bool highlighted, bool aligned);
    // The driver editor's: guide or hook colour, shadowed by 0.2 when highlighted.
    static KesArtColorPtr hookColor(bool highlighted, bool aligned);

protected:
    // A gizmo of the receiver's class with its navigator and the given flags.
    virtual KesInterfacePtr copyWithFlags(bool highlighted, bool aligned, const KesInterfacePtr &substitutedGizmo) const;
    KesInterfacePtr selfInterface() const;

private:
    bool m_isHighlighted;
    bool m_isAligned;
    KesSceneNavigatorPtr m_sceneNavigator;
    KesInterfacePtr m_substitutedGizmo;
};
