/*
 * Places, hit-tests and draws the finish marker at the end of a path. Hit testing and drawing both
 * take their position from endPointInViewSpace, so the marker is hit where it is drawn. Hovering
 * yields a highlighted copy, which changes only the artwork chosen.
 */
#include "handles/KesGizmo_BezierFinishExtending.h"

#include "artwork/KesArtSheetEditor.h"

#include <cmath>

KesGizmo_BezierFinishExtending::KesGizmo_BezierFinishExtending(KesPathNavigatorPtr navigator, std::size_t contourIndex, std::size_t pointIndex,
                                                               bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : KesBezierEndGizmo(std::move(navigator), contourIndex, pointIndex, isHighlighted, std::move(substitutedGizmo))
{
}

KesGizmo_BezierFinishExtendingPtr KesGizmo_BezierFinishExtending::gizmoWithPathNavigator(const KesPathNavigatorPtr &navigator,
                                                                                         std::size_t contourIndex, std::size_t pointIndex)
{
    // Starts unhighlighted, with no gizmo substituted.
    return std::make_shared<const KesGizmo_BezierFinishExtending>(navigator, contourIndex, pointIndex, false, nullptr);
}

KesInterfacePtr KesGizmo_BezierFinishExtending::copyWithNavigator(const KesPathNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_BezierFinishExtending>(navigator, contourIndex(), pointIndex(), isHighlighted(), substitutedGizmo());
}

bool KesGizmo_BezierFinishExtending::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    // A NaN end point makes the comparison false, so a marker that can't be drawn can't be hit
    // either.
    return KesPoint2DDistance(viewPoint(point, transformer), endPointInViewSpace(context, transformer)) < radius;
}

std::vector<KesInterfacePtr> KesGizmo_BezierFinishExtending::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                                   const KesContext *,
                                                                                                   const KesInteractionSpaceTransformer *) const
{
    // Passing this gizmo along records which one the highlighted copy replaces.
    return {std::make_shared<const KesGizmo_BezierFinishExtending>(pathNavigator(), contourIndex(), pointIndex(), true, selfInterface())};
}

ca::LayerRef KesGizmo_BezierFinishExtending::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                                            const ca::LayerRef &recycledLayer) const
{
    const KesPoint2D e = endPointInViewSpace(context, transformer);
    // Without a usable end point there is no layer, and a recycled one is left as it was.
    if (std::isnan(e.x) || std::isnan(e.y)) return nullptr;
    const double scale = transformer ? transformer->contentsScale() : 1;
    // Every property set here is written on each call, so a recycled layer keeps none of those old
    // values.
    const ca::LayerRef layer = recycledLayer ? recycledLayer : ca::Layer::make();
    layer->setPosition(cg::Point(e.x, e.y));
    layer->setBounds(cg::Rect(0, 0, 15, 15));
    // Centres the artwork on the end point, reaching 7.5 points to each side.
    layer->setAnchorPoint(cg::Point(0.5, 0.5));
    layer->setContents(KesArtSheetEditor::imageOfBezierExtensionPointFinish(isHighlighted())->bitmapForScale(scale));
    layer->setZPosition(800);
    layer->setContentsScale(scale);
    return layer;
}
