#pragma once
// The handle of the ruler strip of the animation and transition timelines:
// it draws nothing (the view's KesHookRulerCALayer does) and exists so that
// the playhead commands recognise a press on the strip. Its view and hit
// rectangle is the integral {0, top of the interaction rectangle, width of
// the view, 27}: the strip at the top of the visible part. It is valid for
// every model and is its own equivalent in any model.

#include "handles/KesGizmo.h"

class KesGizmo_Ruler;
using KesGizmo_RulerPtr = std::shared_ptr<const KesGizmo_Ruler>;

class KesGizmo_Ruler final : public KesGizmo, public KesInterfaceInAnimationTimeline, public KesInterfaceInTransitionTimeline {
public:
    QString className() const override { return QStringLiteral("KesGizmo_Ruler"); }
    static KesGizmo_RulerPtr gizmo() { return std::make_shared<const KesGizmo_Ruler>(); }

    cg::Rect viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect viewHitRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    bool intersectsRect(cg::Rect rect, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override;
};
