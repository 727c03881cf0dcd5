/*
 * Turns the geometry of the layer's gradient paint into a thin line in view space and uses that
 * one path for both drawing and hit testing, so what is seen and what is hit stay together. The
 * paint works out the shape from the layer's bounds, with the mapping to view space handed to it.
 * Handles are immutable here: hovering yields a highlighted copy, and a newer model yields a copy
 * on another navigator.
 */
#include "handles/KesGizmo_GradientGuide.h"

#include "foundation/CGPath+KestorAdditions.h"

KesGizmo_GradientGuide::KesGizmo_GradientGuide(KesLayerNavigatorPtr navigator, QString attributePrefix, bool isHighlighted,
                                               KesInterfacePtr substitutedGizmo)
    : KesGradientGizmo(std::move(navigator), std::move(attributePrefix), isHighlighted, std::move(substitutedGizmo),
                       "LayerNavigator shouldn't be nil in KesGizmo_GradientGuide")
{
}

KesGizmo_GradientGuidePtr KesGizmo_GradientGuide::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, const QString &attributePrefix)
{
    return std::make_shared<const KesGizmo_GradientGuide>(navigator, attributePrefix, false, nullptr);
}

KesInterfacePtr KesGizmo_GradientGuide::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    // The cast gives null for a navigator of another kind. Highlight and substituted handle are
    // carried over, so a hovered guide stays hovered.
    return std::make_shared<const KesGizmo_GradientGuide>(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator), attributePrefix(),
                                                          isHighlighted(), substitutedGizmo());
}

cg::PathRef KesGizmo_GradientGuide::pathInViewSpaceInContext(const KesEvaluationContext *context,
                                                             const KesInteractionSpaceTransformer *transformer) const
{
    const auto paint = paintGradient();
    // Without a gradient paint there is no path; layerInContext then clears its line and
    // containsPoint reports a miss.
    if (!paint) return nullptr;
    return paint->guidePathInBounds(shapeBoundsInContext(context), context, KesGradientGizmoViewMapping(*this, context, transformer));
}

double KesGizmo_GradientGuide::locationFromPositionInRootParentSpace(KesPoint3D position, const KesEvaluationContext *context) const
{
    return paintGradient()->locationFromPositionInRootParentSpace({position.x, position.y}, *layerNavigator(), context);
}

bool KesGizmo_GradientGuide::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    if (!isVisibleInContext(context)) return false;
    const cg::PathRef path = pathInViewSpaceInContext(context, transformer);
    // A lone move (a degenerate gradient line) has nothing to be near.
    if (!path || path->elements().size() < 2) return false;
    // The comparison is strict: at 2.9 view points the guide is hit, at exactly 3 it is not.
    return KesCGPathDistanceToPoint(path, viewPointOfPointer(point, transformer)) < hitDistance;
}

std::vector<KesInterfacePtr> KesGizmo_GradientGuide::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                           const KesContext *,
                                                                                           const KesInteractionSpaceTransformer *) const
{
    return {std::make_shared<const KesGizmo_GradientGuide>(layerNavigator(), attributePrefix(), true, selfInterface())};
}

ca::LayerRef KesGizmo_GradientGuide::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                    const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    ca::ShapeLayerRef layer = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    if (!layer) layer = ca::ShapeLayer::make();
    updateVisibilityOfLayer(layer, isVisibleInContext(&context), recycledLayer == nullptr);
    // A null path is passed on as it is, so a recycled layer loses the line it showed before.
    layer->setPath(pathInViewSpaceInContext(&context, transformer));
    layer->setStrokeColor(ca::ColorMakeSRGB(0, 0, 0, isHighlighted() ? 1 : 0.5));
    layer->setLineWidth(1);
    // Core Animation fills shape layers with black by default, which would cover the inside of an
    // angular gradient's circle.
    layer->setFillColor(std::nullopt);
    // Below the 500 given to the point and radius handles, which have to cover the line.
    layer->setZPosition(400);
    layer->setContentsScale(transformer ? transformer->contentsScale() : 1);
    return layer;
}
