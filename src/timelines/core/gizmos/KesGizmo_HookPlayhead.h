#pragma once
// The driver editor's playhead head: the timeline head (KesGizmo_TimelinePlayhead)
// standing at the master (driving) attribute's current value, its tag the
// value in the attribute's own unit. Guide colour when aligned, else the
// hook colour, shadowed by 0.2 for the hover copy, whatever the recording
// mode. It is valid only for the model its master attribute belongs to,
// carried into a newer one through that attribute; two driver heads
// substitute for each other only for equivalent master attributes (hashed
// by the attribute's name), so each master attribute keeps its own.
//
// It is the handle the driver-value request edits (KesHookPlayheadSource).

#include "navigators/KesLayerAttributeNavigator.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"

class KesGizmo_HookPlayhead;
using KesGizmo_HookPlayheadPtr = std::shared_ptr<const KesGizmo_HookPlayhead>;

class KesGizmo_HookPlayhead final : public KesGizmo_TimelinePlayhead, public KesInterfaceInHookTimeline, public KesHookPlayheadSource {
public:
    QString className() const override { return QStringLiteral("KesGizmo_HookPlayhead"); }
    // The navigator is required ("masterHookNavigator != nil").
    KesGizmo_HookPlayhead(KesLayerAttributeNavigatorPtr masterHookNavigator, bool highlighted, bool aligned, KesInterfacePtr substitutedGizmo);
    static KesGizmo_HookPlayheadPtr gizmoWithMasterHookNavigator(const KesLayerAttributeNavigatorPtr &masterHookNavigator);
    const KesLayerAttributeNavigatorPtr &masterHookNavigator() const { return m_masterHookNavigator; }

    double timeInContext(const KesContext *context) const override;
    QString unit() const override;
    QString stringFromValue(double value) const override;
    KesArtColorPtr colorInContext(const KesContext *context) const override;

    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;

    // ---- The driver-value request's role
    KesValuePtr masterAttributeValue() const override;
    KesAttributeKind masterAttributeKind() const override { return m_masterHookNavigator->attribute()->kind(); }
    const KesModel *rootModel() const override;
    cg::Rect rectInViewSpaceInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override
    {
        return KesGizmo_TimelinePlayhead::rectInViewSpaceInContext(context, transformer);
    }

    // The scene of the master attribute's layer (asserting the navigator is there).
    static KesSceneNavigatorPtr sceneNavigatorOfMaster(const KesLayerAttributeNavigatorPtr &masterHookNavigator);
    // The master attribute's current value as a double.
    static double masterValueInContext(const KesLayerAttributeNavigator &masterHookNavigator, const KesContext *context);
    // Whether the master attribute's model is that very model.
    static bool isMasterInModel(const KesLayerAttributeNavigator &masterHookNavigator, const KesModel *model);

protected:
    KesInterfacePtr copyWithFlags(bool highlighted, bool aligned, const KesInterfacePtr &substitutedGizmo) const override;

private:
    KesLayerAttributeNavigatorPtr m_masterHookNavigator;
};
