/*
 * Draws the edges of a layer's content box as a single stroked path. Each edge is transformed in
 * 3D and then flattened to x and y in model space, and the finished path is converted to view
 * space for the shape layer.
 */
#include "handles/KesGizmo_Box.h"

#include "foundation/KesGeometry3D.h"

#include <cmath>

KesGizmo_Box::KesGizmo_Box(KesLayerNavigatorPtr navigator)
    : KesNavigatorGizmo(std::move(navigator), false, nullptr, "layerNavigator != nil", "LayerNavigator shouldn't be nil in KesGizmo_Box")
{
}

KesGizmo_BoxPtr KesGizmo_Box::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    return std::make_shared<const KesGizmo_Box>(navigator);
}

// The static cast relies on the constructor and copyWithNavigator, which pass only layer
// navigators to the base class.
KesLayerNavigatorPtr KesGizmo_Box::layerNavigator() const { return std::static_pointer_cast<const KesLayerNavigator>(navigator()); }

KesInterfacePtr KesGizmo_Box::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_Box>(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator));
}

cg::PathRef KesGizmo_Box::edgePathInModelSpaceInContext(const KesContext &context, double flatness) const
{
    const KesLayerNavigatorPtr navigator = layerNavigator();
    const KesBox box = navigator->layer()->contentBoxInContext(context, flatness);
    const ca::Transform3D toScene = navigator->transformToRootParentInContext(context);
    cg::MutablePath path;
    for (const KesLine3D &edge : KesBoxGetEdgeLines(box)) {
        const KesLine3D inScene = KesLine3DApplyTransform(edge, toScene);
        if (KesLine3DIsBad(inScene)) continue; // an end behind the viewer
        // Each edge is its own subpath, so leaving one out does not join its neighbours with a
        // stray line.
        path.moveTo(cg::Point(inScene.a.x, inScene.a.y));
        path.lineTo(cg::Point(inScene.b.x, inScene.b.y));
    }
    return std::move(path).copy();
}

ca::LayerRef KesGizmo_Box::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                          const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    ca::ShapeLayerRef layer = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    if (!layer) layer = ca::ShapeLayer::make();
    // The box is fetched with the same context and flatness that edgePathInModelSpaceInContext
    // gets below, so the depth tested here belongs to the edges drawn. The transformer is
    // dereferenced from here on and must not be null.
    const KesBox box = layerNavigator()->layer()->contentBoxInContext(context, transformer->flatnessScale());
    // A flat group has no box to show.
    layer->setLineWidth(KesEqual(box.size.depth, 0) ? 0 : 1.0);
    // Converting the path itself, instead of scaling the layer, keeps the line width the same at
    // any zoom.
    layer->setPath(transformer->viewPathForModelPath(edgePathInModelSpaceInContext(context, transformer->flatnessScale())));
    layer->setStrokeColor(ca::ColorMakeSRGB(0, 0, 0, 0.2));
    layer->setFillColor(std::nullopt);
    layer->setZPosition(500);
    layer->setContentsScale(transformer->contentsScale());
    return layer;
}
