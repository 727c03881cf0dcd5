/*
 * Computes where a layer's anchor lies and uses that point for both hit-testing and drawing. The
 * point goes from layer space through the root parent's space to view space, where the hit radius
 * and pixel snapping apply. shouldBeVisibleInContext guards both paths, so an anchor that isn't
 * drawn can't be hit either.
 */
#include "handles/KesGizmo_LayerAnchor.h"

#include "artwork/KesArtSheetEditor.h"
#include "foundation/KesGeometry3D.h"
#include "model/KesModelSettings.h"

KesGizmo_LayerAnchor::KesGizmo_LayerAnchor(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : KesNavigatorGizmo(std::move(navigator), isHighlighted, std::move(substitutedGizmo), "layerNavigator != nil",
                        "LayerNavigator shouldn't be nil in KesGizmo_LayerAnchor")
{
}

KesGizmo_LayerAnchorPtr KesGizmo_LayerAnchor::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    return std::make_shared<const KesGizmo_LayerAnchor>(navigator, false, nullptr);
}

// The static cast relies on the constructor and copyWithNavigator passing in nothing but layer
// navigators.
KesLayerNavigatorPtr KesGizmo_LayerAnchor::layerNavigator() const { return std::static_pointer_cast<const KesLayerNavigator>(navigator()); }

KesInterfacePtr KesGizmo_LayerAnchor::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_LayerAnchor>(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator), isHighlighted(),
                                                        substitutedGizmo());
}

KesHashValue KesGizmo_LayerAnchor::hashForGizmoSubstitution() const
{
    const KesHashValue key = hashOfKey();
    return _KesHashCombine(&key, 1);
}

// Hidden during playback; without settings it counts as not playing and stays shown.
bool KesGizmo_LayerAnchor::isHiddenInRunloop(long, const KesModelSettings *settings) const { return settings && settings->isPlaying(); }

// The anchor is a fraction of the size: (0.5, 0.25) on a 200 by 100 layer gives (100, 25, 0).
KesPoint3D KesGizmo_LayerAnchor::positionInLayerSpace(const KesContext &context) const
{
    const KesLayerPtr &layer = layerNavigator()->layer();
    const KesScale2D anchor = layer->anchorInContext(context);
    const KesSize2D size = layer->sizeInContext(context);
    return {anchor.x * size.width, anchor.y * size.height, 0};
}

KesPoint3D KesGizmo_LayerAnchor::positionInModelSpaceInContext(const KesContext &context) const
{
    return KesPoint3DApplyTransformInFront(positionInLayerSpace(context), layerNavigator()->transformToRootParentInContext(context));
}

bool KesGizmo_LayerAnchor::belongsToEditedBezier() const
{
    const KesLayerPtr &layer = layerNavigator()->layer();
    return layer->kind() == KesLayerKind_Bezier && layer->isContentEdited();
}

// The edited bezier is tested first because it shows its anchor even with the Transform section
// closed. Otherwise only the Transform bit counts, whatever other sections are open.
bool KesGizmo_LayerAnchor::shouldBeVisibleInContext(const KesContext &context) const
{
    if (belongsToEditedBezier()) return true;
    return (context.settings()->disclosedSections() & KesDisclosedSection_Transform) != 0;
}

bool KesGizmo_LayerAnchor::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    if (!shouldBeVisibleInContext(*context)) return false;
    const KesPoint3D anchor = transformer ? transformer->viewPointForModelPoint(positionInModelSpaceInContext(*context)) : KesPoint3D{0, 0, 0};
    const KesPoint3D pointer = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    // Both points are in view space, so the target keeps its size on screen at every zoom. A NaN
    // distance fails the comparison and is no hit.
    return KesPoint3DDistanceXY(anchor, pointer) <= circleRadius;
}

std::vector<KesInterfacePtr> KesGizmo_LayerAnchor::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                         const KesContext *,
                                                                                         const KesInteractionSpaceTransformer *) const
{
    // The copy carries this gizmo as the one it substitutes, which links the highlighted marker to
    // the plain one.
    return {std::make_shared<const KesGizmo_LayerAnchor>(layerNavigator(), true, selfInterface())};
}

ca::LayerRef KesGizmo_LayerAnchor::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                  const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    if (!shouldBeVisibleInContext(context)) return nullptr;
    const KesPoint3D anchor = positionInModelSpaceInContext(context);
    // An anchor behind the viewer has no usable position, so no layer is returned instead of one
    // with NaN coordinates.
    if (KesPoint3DIsBad(anchor)) return nullptr;
    // A recycled layer may still show an earlier state, such as the other highlight image, so each
    // property is set again below.
    ca::LayerRef layer = recycledLayer ? recycledLayer : ca::Layer::make();
    const KesArtImagePtr image = KesArtSheetEditor::imageOfOrigin(isHighlighted(), true);
    const double scale = transformer ? transformer->contentsScale() : 1;
    layer->setContents(image->bitmapForScale(scale));
    layer->setBounds(cg::Rect(0, 0, image->size().width, image->size().height));
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(anchor) : KesPoint3D{0, 0, 0};
    // Rounding to 1e-4 first keeps floating-point noise from tipping the pixel snap: 10.49999999
    // and 10.50000001 both become 10.5 and land on the same pixel.
    const KesPoint3D snapped = KesPoint3DSharpenedForLineWidth(KesPoint3DRoundedToMultiple(view, 1e-4), 1);
    layer->setPosition(cg::Point(snapped.x, snapped.y));
    layer->setZPosition(550);
    layer->setContentsScale(scale);
    return layer;
}
