/*
 * Draws a layer's outline as a stroked shape one point wide. The path is fetched in root parent
 * space, converted to view space when there is a transformer, sharpened for the line width and set
 * on a new shape layer. The navigator is the only input kept, so copies and hover feedback are
 * plain new outlines.
 */
#include "handles/KesGizmo_BezierOutline.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesLinePath.h"

KesGizmo_BezierOutline::KesGizmo_BezierOutline(KesLayerNavigatorPtr navigator)
    : KesNavigatorGizmo(std::move(navigator), false, nullptr, "layerNavigator != nil", "LayerNavigator shouldn't be nil in KesGizmo_BezierOutline")
{
}

KesGizmo_BezierOutlinePtr KesGizmo_BezierOutline::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    return std::make_shared<const KesGizmo_BezierOutline>(navigator);
}

// The static cast holds because the constructor accepts nothing but a layer navigator.
KesLayerNavigatorPtr KesGizmo_BezierOutline::layerNavigator() const { return std::static_pointer_cast<const KesLayerNavigator>(navigator()); }

KesInterfacePtr KesGizmo_BezierOutline::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_BezierOutline>(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator));
}

std::vector<KesInterfacePtr> KesGizmo_BezierOutline::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                           const KesContext *,
                                                                                           const KesInteractionSpaceTransformer *) const
{
    // No highlighted look exists, so hovering gives an equivalent outline with no link to this
    // one.
    return {gizmoWithLayerNavigator(layerNavigator())};
}

ca::LayerRef KesGizmo_BezierOutline::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                                    const ca::LayerRef &) const
{
    const ca::ShapeLayerRef layer = ca::ShapeLayer::make();
    layer->setFillColor(std::nullopt);
    layer->setStrokeColor(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::bezierColor()));
    layer->setLineWidth(1);
    // Any step may leave the path null, and the later ones pass that on; the layer is then still
    // returned, but with nothing to stroke.
    const KesLinePathPtr model = layerNavigator()->outlinePathInRootParentSpaceInContext(context, transformer ? transformer->flatnessScale() : 1);
    const KesLinePathPtr view = model && transformer ? model->viewPathForModelPathUsingTransformer(*transformer) : model;
    // Comes after the view conversion, since the width of 1 is measured in view points; it must
    // match the line width set above.
    const KesLinePathPtr sharp = view ? view->sharpenedForLineWidth(1) : nullptr;
    layer->setPath(sharp ? sharp->path() : nullptr);
    layer->setZPosition(400);
    layer->setContentsScale(transformer ? transformer->contentsScale() : 1);
    return layer;
}
