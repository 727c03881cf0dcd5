/*
 * Finds the gradient that paints a layer's fill or stroke and supplies the bounds, visibility and
 * point conversions that a canvas handle for it works with. The attribute prefix, "fill_" or
 * "stroke_", selects the paint and also the popover that has to be open for the handle to show.
 * Points go from layer space through the layer navigator into model space, then through the
 * transformer into view space; the view mapping chains both steps.
 */
#include "handles/KesGradientGizmo.h"

#include "model/KesLayer.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "styles/KesFill.h"
#include "styles/KesStroke.h"

KesGradientGizmo::KesGradientGizmo(KesLayerNavigatorPtr navigator, QString attributePrefix, bool isHighlighted, KesInterfacePtr substitutedGizmo,
                                   const char *nilNavigatorMessage)
    : KesNavigatorGizmo(std::move(navigator), isHighlighted, std::move(substitutedGizmo), "layerNavigator != nil", nilNavigatorMessage),
      m_attributePrefix(std::move(attributePrefix))
{
}

// The unchecked cast holds because the constructor accepts only a layer navigator.
KesLayerNavigatorPtr KesGradientGizmo::layerNavigator() const { return std::static_pointer_cast<const KesLayerNavigator>(navigator()); }

std::shared_ptr<const KesPaintGradient> KesGradientGizmo::paintGradient() const
{
    const KesLayerPtr &layer = layerNavigator()->layer();
    KesPaintPtr paint;
    if (m_attributePrefix == QLatin1String("fill_")) {
        if (layer->fill()) paint = layer->fill()->paint();
    } else if (m_attributePrefix == QLatin1String("stroke_")) {
        if (layer->stroke()) paint = layer->stroke()->paint();
    } else {
        KES_ASSERT(false, "Unknown attribute prefix");
    }
    // Gives null when there is no fill, stroke or paint, and also when the paint is of another
    // kind than a gradient, so callers have to test the result.
    return std::dynamic_pointer_cast<const KesPaintGradient>(paint);
}

KesGradientPtr KesGradientGizmo::gradientInContext(const KesEvaluationContext *context) const
{
    const auto paint = paintGradient();
    if (!paint || !paint->gradient()) return nullptr;
    return std::dynamic_pointer_cast<const KesGradient>(paint->gradient()->valueInContext(context));
}

cg::Rect KesGradientGizmo::shapeBoundsInContext(const KesEvaluationContext *context) const
{
    const KesLayerPtr &layer = layerNavigator()->layer();
    if (!layer) return cg::Rect();
    if (isStrokeGradient()) return layer->strokeBoundsInContext(contextOf(context));
    // Content without bounds yields a default rectangle, the same result as a missing layer.
    return layerNavigator()->contentBoundsInContext(context).value_or(cg::Rect());
}

bool KesGradientGizmo::isVisibleInContext(const KesEvaluationContext *context) const
{
    // The open popover is kept in the settings, which are reached through a KesContext and not
    // through the plain evaluation context.
    const auto *kesContext = dynamic_cast<const KesContext *>(context);
    KES_ASSERT(kesContext != nullptr, "Evaluation context needs to be KesContext");
    const KesVisiblePopover popover = kesContext->settings()->visiblePopover();
    return popover == (m_attributePrefix == QLatin1String("fill_") ? KesVisiblePopover_Fill : KesVisiblePopover_Stroke);
}

KesPoint2D KesGradientGizmo::modelPointForLayerPoint(KesPoint2D point, const KesEvaluationContext *context) const
{
    return layerNavigator()->rootParentPointForLayerPoint(point, context);
}

KesPoint2D KesGradientGizmo::viewPointOfPointer(KesPoint3D point, const KesInteractionSpaceTransformer *transformer)
{
    // Without a transformer, model coordinates serve as view coordinates; z is dropped either way.
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : point;
    return {view.x, view.y};
}

void KesGradientGizmo::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    if (wasVisible(layer)) setVisibility(true, layer);
}

void KesGradientGizmo::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    if (wasVisible(layer)) setVisibility(false, layer);
}

bool KesGradientGizmo::isEqualByClassAndKey(const KesInterface *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    const QString a = layerEqualityKey(), b = static_cast<const KesNavigatorGizmo &>(*other).layerEqualityKey();
    // QString's == treats a null and an empty string as equal, so nullness is compared first: null
    // matches null, but null and "" differ.
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

bool KesGradientGizmo::hasEqualFields(const KesNavigatorGizmo &other) const
{
    // The cast is unchecked: the caller must already know that other is a KesGradientGizmo.
    return m_attributePrefix == static_cast<const KesGradientGizmo &>(other).m_attributePrefix;
}

KesPoint2D KesGradientGizmoViewMapping::viewPointForLayerPoint(KesPoint2D point) const
{
    const KesPoint2D model = m_gizmo.modelPointForLayerPoint(point, m_context);
    return m_transformer ? m_transformer->viewPoint2DForModelPoint(model) : model;
}

// The fallback of 1 matches viewPointForLayerPoint, which leaves model points unscaled without a
// transformer.
double KesGradientGizmoViewMapping::flatnessScale() const { return m_transformer ? m_transformer->flatnessScale() : 1; }
