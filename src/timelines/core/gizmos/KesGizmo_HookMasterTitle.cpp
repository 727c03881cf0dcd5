/*
 * Specialises the slave title for the driving attribute by fixing its plate colours and adding one
 * flag, whether the driver can be deleted. That flag also sets the left padding, so it has to
 * survive each copy the base class asks for through copyWithFields. Neither colour depends on the
 * context.
 */
#include "timelines/core/gizmos/KesGizmo_HookMasterTitle.h"

#include "artwork/KesArtSheetEditor.h"

KesGizmo_HookMasterTitle::KesGizmo_HookMasterTitle(Fields fields, bool canBeDeleted) : KesGizmo_HookTitle(std::move(fields)), m_canBeDeleted(canBeDeleted) {}

KesGizmo_HookMasterTitlePtr KesGizmo_HookMasterTitle::gizmoWithHookNavigator(const KesLayerAttributeNavigatorPtr &hookNavigator,
                                                                              KesTimelinePosition timelinePosition, bool canBeDeleted)
{
    return std::make_shared<const KesGizmo_HookMasterTitle>(Fields{hookNavigator, timelinePosition, false, 0, nullptr}, canBeDeleted);
}

KesArtColorPtr KesGizmo_HookMasterTitle::primaryBackgroundColorInContext(const KesEvaluationContext *) const { return KesArtSheetEditor::hookColor(); }

KesArtColorPtr KesGizmo_HookMasterTitle::secondaryBackgroundColorInContext(const KesEvaluationContext *) const
{
    // The hook colour with a tenth of black mixed in, so the second plate follows any change to
    // the first.
    return KesArtSheetEditor::hookColor()->blended(0.1, *KesArtColor::black());
}

KesInterfacePtr KesGizmo_HookMasterTitle::copyWithFields(Fields fields) const
{
    return std::make_shared<const KesGizmo_HookMasterTitle>(std::move(fields), m_canBeDeleted);
}
