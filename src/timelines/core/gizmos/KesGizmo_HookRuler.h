#pragma once
// The handle of the driver view's ruler strip: it draws nothing (the view's
// KesHookRulerCALayer does) and exists so that a press on the strip right of
// the 190-point title column is recognised, the driver attribute taken from
// its navigator. Its view and hit rectangle is {interaction x + 190, 0,
// interaction width − 190, 27}, made integral. It is valid for the very
// model its driver attribute's layer belongs to and is carried into a newer
// one through that attribute, with no equivalent once the layer is gone.
// Two ruler handles are equal only when they are the same object.
//
// The class also publishes the ruler's spacing rule of the zoom Z (view
// points per unit), which quantises driver keyframe drags as well: the major
// distance is a = 10^floor(log10(200 / Z)), or 5a when Z × a is under 45
// (so majors lie 45 to 225 points apart); the minor distance is a tenth of
// a major distance that is a power of ten, else a fifth.

#include "handles/KesGizmo.h"
#include "navigators/KesLayerAttributeNavigator.h"

class KesGizmo_HookRuler;
using KesGizmo_HookRulerPtr = std::shared_ptr<const KesGizmo_HookRuler>;

class KesGizmo_HookRuler final : public KesGizmo, public KesInterfaceInHookTimeline {
public:
    QString className() const override { return QStringLiteral("KesGizmo_HookRuler"); }
    // The navigator must not be nil.
    explicit KesGizmo_HookRuler(KesLayerAttributeNavigatorPtr masterHookNavigator);
    static KesGizmo_HookRulerPtr gizmoWithMasterHookNavigator(const KesLayerAttributeNavigatorPtr &masterHookNavigator);
    const KesLayerAttributeNavigatorPtr &masterHookNavigator() const { return m_masterHookNavigator; }

    static double majorTickmarkModelDistanceForZoom(double zoom);
    static double minorTickmarkModelDistanceForZoom(double zoom);

    cg::Rect viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect viewHitRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    bool intersectsRect(cg::Rect rect, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;

private:
    KesLayerAttributeNavigatorPtr m_masterHookNavigator;
};
