#pragma once
// The driver editor's playhead line: the timeline line
// (KesGizmo_TimelinePlayheadLine) at the master attribute's current value,
// in the guide or hook colour (shadowed by 0.2 for the hover copy), with the
// driver head's validity, equivalents and substitution (KesGizmo_HookPlayhead).

#include "navigators/KesLayerAttributeNavigator.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayheadLine.h"

class KesGizmo_HookPlayheadLine;
using KesGizmo_HookPlayheadLinePtr = std::shared_ptr<const KesGizmo_HookPlayheadLine>;

class KesGizmo_HookPlayheadLine final : public KesGizmo_TimelinePlayheadLine, public KesInterfaceInHookTimeline {
public:
    QString className() const override { return QStringLiteral("KesGizmo_HookPlayheadLine"); }
    // The navigator is required ("masterHookNavigator != nil").
    KesGizmo_HookPlayheadLine(KesLayerAttributeNavigatorPtr masterHookNavigator, bool highlighted, bool aligned, KesInterfacePtr substitutedGizmo);
    static KesGizmo_HookPlayheadLinePtr gizmoWithMasterHookNavigator(const KesLayerAttributeNavigatorPtr &masterHookNavigator);
    const KesLayerAttributeNavigatorPtr &masterHookNavigator() const { return m_masterHookNavigator; }

    double timeInContext(const KesContext *context) const override;
    KesArtColorPtr colorInContext(const KesContext *context) const override;
    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;

protected:
    KesInterfacePtr copyWithFlags(bool highlighted, bool aligned, const KesInterfacePtr &substitutedGizmo) const override;

private:
    KesLayerAttributeNavigatorPtr m_masterHookNavigator;
};
