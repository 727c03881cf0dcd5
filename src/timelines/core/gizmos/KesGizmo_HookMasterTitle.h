#pragma once
// The driver editor's master row title: the driving attribute on plates in
// the driver colour, its delete control always shown when the driver can be
// deleted. A master that cannot be deleted (a draggable layer's own driver
// without slaves) has no left padding: its rectangle is 10 narrower and its
// control hidden.

#include "timelines/core/gizmos/KesGizmo_HookTitle.h"

class KesGizmo_HookMasterTitle;
using KesGizmo_HookMasterTitlePtr = std::shared_ptr<const KesGizmo_HookMasterTitle>;

class KesGizmo_HookMasterTitle final : public KesGizmo_HookTitle {
public:
    KesGizmo_HookMasterTitle(Fields fields, bool canBeDeleted);
    static KesGizmo_HookMasterTitlePtr gizmoWithHookNavigator(const KesLayerAttributeNavigatorPtr &hookNavigator, KesTimelinePosition timelinePosition,
                                                              bool canBeDeleted);
    QString className() const override { return QStringLiteral("KesGizmo_HookMasterTitle"); }

    bool canBeDeleted() const override { return m_canBeDeleted; }
    double leftPadding() const override { return m_canBeDeleted ? 10 : 0; }
    KesArtColorPtr primaryBackgroundColorInContext(const KesEvaluationContext *context) const override;
    KesArtColorPtr secondaryBackgroundColorInContext(const KesEvaluationContext *context) const override;

protected:
    KesInterfacePtr copyWithFields(Fields fields) const override;

private:
    bool m_canBeDeleted;
};
