#pragma once
// The driver editor's last row: the selected layer's name with a small
// down-pointing triangle, then "ADD NEW ATTRIBUTE...", on two plates that
// stay half transparent until the pointer is over the row. A press on the
// layer-name part opens the menu of the scene's layers, a press elsewhere on
// the row the menu of that layer's attributes the driver can drive; both
// floating menus are anchored to the row. It shares the titles' layout but
// has no delete control, and its connector to the row above is half opaque.
//
// There is at most one add row per driver view, so any two add rows are
// equal for recycling and substitution (hash 0): the hover copy and every
// later row take over one layer, whose texts change in place. Valid for the
// very model of its master navigator; no equivalent once either navigator is
// gone.

#include "artwork/KesArtColor.h"
#include "editor/KesInterface_Requests.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/text/CTAttributedString.h"

class KesGizmo_HookSlaveAdd;
using KesGizmo_HookSlaveAddPtr = std::shared_ptr<const KesGizmo_HookSlaveAdd>;

class KesGizmo_HookSlaveAdd final : public KesGizmo,
                                    public KesInterfaceRecyclable,
                                    public KesGizmoSubstitutable,
                                    public KesInterfaceInHookTimeline,
                                    public KesGizmoWithContextualMenu {
public:
    // Neither navigator may be nil.
    KesGizmo_HookSlaveAdd(KesLayerAttributeNavigatorPtr masterHookNavigator, KesLayerNavigatorPtr slaveLayerNavigator, KesTimelinePosition position,
                          bool highlighted, KesInterfacePtr substitutedGizmo);
    static KesGizmo_HookSlaveAddPtr gizmoWithMasterHookNavigator(const KesLayerAttributeNavigatorPtr &masterHookNavigator,
                                                                 const KesLayerNavigatorPtr &slaveLayerNavigator, KesTimelinePosition position,
                                                                 bool highlighted);
    QString className() const override { return QStringLiteral("KesGizmo_HookSlaveAdd"); }

    bool isHighlighted() const { return m_isHighlighted; }
    const KesLayerAttributeNavigatorPtr &masterHookNavigator() const { return m_masterHookNavigator; }
    const KesLayerNavigatorPtr &slaveLayerNavigator() const { return m_slaveLayerNavigator; }
    KesTimelinePosition position() const { return m_position; }
    const ct::AttributedString &layerTitle() const { return m_layerTitle; }
    const ct::AttributedString &attributeTitle() const { return m_attributeTitle; }
    KesInterfacePtr substitutedGizmo() const override { return m_substitutedGizmo; }

    static constexpr double leftOffset() { return 30; }
    // The slave layer's display name in upper-case words.
    QString layerName() const;
    static QString attributeName() { return QStringLiteral("ADD NEW ATTRIBUTE..."); }
    static QString arrowString() { return QStringLiteral(" \u25BE"); }
    double layerTitleWidth() const;
    double attributeTitleWidth() const;
    KesArtColorPtr primaryBackgroundColor() const;
    KesArtColorPtr secondaryBackgroundColor() const;

    // The row, in view space: both texts + 25 wide from leftOffset into the visible area, inset 3 at top and bottom.
    cg::Rect viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    // The layer-name part with its triangle: the row cut to the layer title's width + 12.
    cg::Rect titleViewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect viewRectForContextualMenuWithContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override { return 0; }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualForGizmoSubstitution(other); }
    KesHashValue hashForLayerRecyclation() const override { return 0; }

private:
    KesLayerAttributeNavigatorPtr m_masterHookNavigator;
    KesLayerNavigatorPtr m_slaveLayerNavigator;
    KesTimelinePosition m_position;
    bool m_isHighlighted;
    KesInterfacePtr m_substitutedGizmo;
    ct::AttributedString m_layerTitle;
    ct::AttributedString m_attributeTitle;
};
