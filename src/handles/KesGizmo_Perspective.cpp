/*
 * Draws a scene's vanishing point and content box as a tree of six shape layers, and hit-tests the
 * pointer against that point. Points start in the layer's own space, go through the navigator's
 * root transform into model space and then through the transformer into view space, where
 * distances and line widths are measured. layerInContext builds the tree once and refills it by
 * index on later passes, so the order of its sublayers is fixed. The visibility kept with the
 * layer links the passes: it decides whether a hidden tree is left alone and whether the build
 * animations do anything.
 */
#include "handles/KesGizmo_Perspective.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesGeometry3D.h"
#include "geometry/KesGeometryScene.h"
#include "model/KesModelSettings.h"

namespace {

// The reference is borrowed from the layer's geometry, so it must not outlive that geometry. A
// missing geometry also casts to null and ends in the assertion, reported as "nil".
const KesGeometryScene &perspectiveSceneGeometry(const KesLayer &layer)
{
    const auto *scene = dynamic_cast<const KesGeometryScene *>(layer.geometry().get());
    KES_ASSERT(scene != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesGeometryScene"),
               layer.geometry() ? layer.geometry()->className() : QStringLiteral("nil"), QString());
    return *scene;
}

cg::Color perspectiveColor() { return KesEditorPalette::colorOfArtwork(KesArtSheetEditor::perspectiveColor()); }

} // namespace

KesGizmo_Perspective::KesGizmo_Perspective(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : KesNavigatorGizmo(std::move(navigator), isHighlighted, std::move(substitutedGizmo), "layerNavigator != nil",
                        "LayerNavigator shouldn't be nil in KesGizmo_Perspective")
{
}

KesGizmo_PerspectivePtr KesGizmo_Perspective::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    return std::make_shared<const KesGizmo_Perspective>(navigator, false, nullptr);
}

KesLayerNavigatorPtr KesGizmo_Perspective::layerNavigator() const { return std::static_pointer_cast<const KesLayerNavigator>(navigator()); }

KesInterfacePtr KesGizmo_Perspective::highlightedGizmo() const
{
    // Passes itself on as the substituted gizmo, while copyWithNavigator carries over the one it
    // already had.
    return std::make_shared<const KesGizmo_Perspective>(layerNavigator(), true, selfInterface());
}

KesInterfacePtr KesGizmo_Perspective::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_Perspective>(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator), isHighlighted(),
                                                        substitutedGizmo());
}

// Tests only the lowest bit: a value of 5 (binary 101) counts as open, 6 (binary 110) does not.
bool KesGizmo_Perspective::isVisibleInContext(const KesContext &context) { return (context.settings()->disclosedSections() & 0x1) != 0; }

KesPoint2D KesGizmo_Perspective::vanishingPointInModelSpaceInContext(const KesContext &context) const
{
    const KesLayerPtr &layer = layerNavigator()->layer();
    const KesPoint2D vanishing = perspectiveSceneGeometry(*layer).absoluteVanishingPointInContext(context.layoutContext());
    return KesPoint2DApplyTransform3D(vanishing, layerNavigator()->transformToRootParentInContext(context));
}

void KesGizmo_Perspective::updateLineLayer(const ca::ShapeLayerRef &layer, KesPoint2D start, KesPoint2D end)
{
    cg::MutablePath path;
    path.moveTo(CGPointFromKesPoint2D(start));
    path.lineTo(CGPointFromKesPoint2D(end));
    layer->setPath(path.copy());
    layer->setLineWidth(0.5);
    layer->setFillColor(std::nullopt);
    layer->setStrokeColor(perspectiveColor());
}

bool KesGizmo_Perspective::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint2D vanishing = transformer ? transformer->viewPoint2DForModelPoint(vanishingPointInModelSpaceInContext(*context)) : KesPoint2D{0, 0};
    const KesPoint3D pointer = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    // Measured in view space, so the grab area keeps its size on screen at any zoom. The limit
    // itself is outside: a pointer 3 right and 3 down of the point (about 4.24) hits, one 3 right
    // and 4 down (5) misses.
    return KesPoint2DDistance(vanishing, KesPoint2DFromPoint3D(pointer)) < hitRadius;
}

std::vector<KesInterfacePtr> KesGizmo_Perspective::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                         const KesContext *,
                                                                                         const KesInteractionSpaceTransformer *) const
{
    return {highlightedGizmo()};
}

ca::LayerRef KesGizmo_Perspective::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                  const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    const KesLayerPtr &layer = layerNavigator()->layer();
    const KesGeometryScene &geometry = perspectiveSceneGeometry(*layer);
    // Checked ahead of the early return, so even a drawing that stays hidden needs a geometry with
    // a perspective.
    KES_ASSERT_TEXT(geometry.perspective() != nullptr, "geometry.perspective != nil", "");
    const ca::Transform3D toRoot = layerNavigator()->transformToRootParentInContext(context);
    const double scale = transformer->contentsScale();
    const bool visible = isVisibleInContext(context);

    ca::LayerRef root = recycledLayer;
    // A tree that is still showing but should now hide fails this test and is brought up to date
    // once more, so it leaves with current geometry.
    if (root && !visible && !wasVisible(root)) return root; // nobody sees it: skip the geometry work
    if (!root) {
        root = ca::ShapeLayer::make();
        // Index order is also drawing order, back to front: 0 is the box outline, 1 to 4 are the
        // guides and 5 is the marker, which covers the guides' shared end.
        for (int i = 0; i < 6; ++i) root->addSublayer(ca::ShapeLayer::make());
    }
    updateVisibilityOfLayer(root, visible, root != recycledLayer);
    std::vector<ca::ShapeLayerRef> shapes;
    for (const ca::LayerRef &sublayer : root->sublayers()) shapes.push_back(std::dynamic_pointer_cast<ca::ShapeLayer>(sublayer));
    KES_ASSERT(shapes.size() == 6, "The perspective tree holds six shape layers.");
    root->setContentsScale(scale);
    for (const ca::ShapeLayerRef &shape : shapes) shape->setContentsScale(scale);

    // The aligned point serves the marker and the guides alike; aligning it for the marker alone
    // could leave the lines meeting beside its centre.
    const KesPoint2D vanishing = KesPoint2DPixelAligned(
        true, transformer->viewPoint2DForModelPoint(KesPoint2DApplyTransform3D(geometry.absoluteVanishingPointInContext(context.layoutContext()), toRoot)),
        9);
    const ca::ShapeLayerRef &marker = shapes[5];
    marker->setPosition(CGPointFromKesPoint2D(vanishing));
    // Centred on its position by the default anchor point, the marker reaches 4.5 points to each
    // side, which equals hitRadius.
    marker->setBounds(cg::Rect(0, 0, 9, 9));
    marker->setContents(KesArtSheetEditor::imageOfVanishingPoint(isHighlighted())->bitmapForScale(scale));

    const cg::Rect bounds = layer->contentBoundsInContext(context, 1.0);
    const KesPoint2D corners[4] = {{bounds.minX(), bounds.minY()}, {bounds.minX(), bounds.maxY()}, {bounds.maxX(), bounds.minY()}, {bounds.maxX(), bounds.maxY()}};
    // Corner i goes to shape i + 1, filling 1 to 4 and leaving 0 and 5 to the outline and the
    // marker.
    for (int i = 0; i < 4; ++i)
        updateLineLayer(shapes[static_cast<std::size_t>(i) + 1], vanishing, transformer->viewPoint2DForModelPoint(KesPoint2DApplyTransform3D(corners[i], toRoot)));

    // The box edges need the layer's subgeometry transform before the root transform; the flat
    // corners above take the root transform alone.
    const ca::Transform3D toBox = layer->subgeometryTransformInContext(context.layoutContext()).concatenating(toRoot);
    cg::MutablePath box;
    for (const KesLine3D &edge : KesBoxGetEdgeLines(layer->contentBoxInContext(context, transformer->flatnessScale()))) {
        const KesLine3D mapped = KesLine3DApplyTransform(edge, toBox);
        // A bad edge is dropped by itself, so the remaining edges of the box are still drawn.
        if (KesLine3DIsBad(mapped)) continue;
        box.moveTo(cg::Point(mapped.a.x, mapped.a.y));
        box.lineTo(cg::Point(mapped.b.x, mapped.b.y));
    }
    const ca::ShapeLayerRef &outline = shapes[0];
    // The path is collected in model space and converted as a whole, so the line width set below
    // is in view points and does not grow with the zoom.
    outline->setPath(transformer->viewPathForModelPath(box.copy()));
    outline->setStrokeColor(KesEditorPalette::withAlpha(perspectiveColor(), 0.5));
    outline->setLineWidth(1.0);
    outline->setFillColor(std::nullopt);
    // Made transparent instead of removed, because a recycled tree must still hold six shapes.
    outline->setOpacity(layer->isCoplanarWithParentInContext(context, true) ? 0 : 1);
    // Higher than the depths scene outlines give themselves, which stay below 400.
    root->setZPosition(500);
    return root;
}

void KesGizmo_Perspective::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                      const KesInteractionSpaceTransformer *) const
{
    if (wasVisible(layer)) setVisibility(true, layer);
}

void KesGizmo_Perspective::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                       const KesInteractionSpaceTransformer *) const
{
    // The layer's own state decides here; the context is not consulted.
    if (wasVisible(layer)) setVisibility(false, layer);
}
