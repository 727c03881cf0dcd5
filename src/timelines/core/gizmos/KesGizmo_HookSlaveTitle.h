#pragma once
// The driver editor's title of one driven attribute: neutral plates, a
// connector from the row above with an arrow head into the title, a faint
// line from the title to the row's first keyframe (beneath the marks), and
// a delete control shown only while the pointer is over the title. Hovered,
// the plates slide from x 10 to 0 and widen by 10 over 0.3 s and the
// control fades in between 0.15 s and 0.3 s; leaving, it is clear after
// 0.15 s. Pressed over the control, its cross turns red at width 2.
// No equivalent once its attribute is no longer keyframed.

#include "timelines/core/gizmos/KesGizmo_HookTitle.h"

class KesGizmo_HookSlaveTitle;
using KesGizmo_HookSlaveTitlePtr = std::shared_ptr<const KesGizmo_HookSlaveTitle>;

class KesGizmo_HookSlaveTitle final : public KesGizmo_HookTitle {
public:
    KesGizmo_HookSlaveTitle(Fields fields, KesLayerAttributeNavigatorPtr masterHookNavigator, long slaveCount);
    static KesGizmo_HookSlaveTitlePtr gizmoWithHookNavigator(const KesLayerAttributeNavigatorPtr &hookNavigator,
                                                             const KesLayerAttributeNavigatorPtr &masterHookNavigator, long slaveCount,
                                                             KesTimelinePosition timelinePosition);
    QString className() const override { return QStringLiteral("KesGizmo_HookSlaveTitle"); }

    long slaveCount() const { return m_slaveCount; }
    const KesLayerAttributeNavigatorPtr &masterHookNavigator() const { return m_masterHookNavigator; }

    double leftOffset() const override { return 20; }
    cg::Rect gradientFrameForViewRectangle(cg::Rect viewRectangle) const override;
    cg::Rect leftLayerFrameForLayerNameWidth(double nameWidth, cg::Rect viewRectangle, bool highlighted) const override;
    cg::Rect rightLayerFrameForViewRectangle(cg::Rect viewRectangle, bool highlighted) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;

protected:
    KesInterfacePtr copyWithFields(Fields fields) const override;
    void addAdditionalDecorationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                        bool isNew) const override;

private:
    KesLayerAttributeNavigatorPtr m_masterHookNavigator;
    long m_slaveCount;
};
