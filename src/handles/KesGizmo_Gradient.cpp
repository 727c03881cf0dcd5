/*
 * Shows a gradient's colour stops as discs on the layer and finds which one the pointer means.
 * Positions start in shape space from the paint's gradient and the shape's bounds, then pass
 * through model space to pixel-aligned view space. Hit-testing and drawing use the view positions,
 * while the choice of the nearest stop uses model positions. A stop's index links it all: the same
 * number picks its location, its colour, its sublayer and its highlight.
 */
#include "handles/KesGizmo_Gradient.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesInterface_Requests.h"
#include "foundation/KesGeometry3D.h"
#include "model/KesModelSettings.h"
#include "platform/ui/KesInputState.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <limits>

// The base class is told the gizmo is not highlighted, because the highlight here belongs to one
// stop, held as m_highlightedIndex.
KesGizmo_Gradient::KesGizmo_Gradient(KesLayerNavigatorPtr navigator, QString attributePrefix, long highlightedIndex, KesInterfacePtr substitutedGizmo)
    : KesGradientGizmo(std::move(navigator), std::move(attributePrefix), false, std::move(substitutedGizmo),
                       "LayerNavigator shouldn't be nil in KesGizmo_Gradient"),
      m_highlightedIndex(highlightedIndex)
{
}

KesGizmo_GradientPtr KesGizmo_Gradient::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, const QString &attributePrefix)
{
    // An index of -1 equals no stop, since stops count from 0, so nothing is highlighted.
    return std::make_shared<const KesGizmo_Gradient>(navigator, attributePrefix, -1, nullptr);
}

KesGizmo_GradientPtr KesGizmo_Gradient::gizmoWithHighlightedIndex(long index) const { return draggedGizmoWithLayerNavigator(layerNavigator(), index); }

KesGizmo_GradientPtr KesGizmo_Gradient::draggedGizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, long index) const
{
    // The new gizmo records this one as substituted, whereas copyWithNavigator passes on the
    // substitute this one already had.
    return std::make_shared<const KesGizmo_Gradient>(navigator, attributePrefix(), index, selfInterface());
}

KesInterfacePtr KesGizmo_Gradient::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_Gradient>(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator), attributePrefix(),
                                                     m_highlightedIndex, substitutedGizmo());
}

std::size_t KesGizmo_Gradient::stopCountInContext(const KesEvaluationContext *context) const
{
    const KesGradientPtr gradient = gradientInContext(context);
    // A missing gradient counts as no stops, so the loops over stops do nothing.
    return gradient ? gradient->locations().size() : 0;
}

KesPoint2D KesGizmo_Gradient::positionOfColorStopInShapeSpace(std::size_t index, const KesEvaluationContext *context) const
{
    return paintGradient()->positionOfColorStop(index, shapeBoundsInContext(context), context);
}

KesPoint2D KesGizmo_Gradient::positionOfColorStopInModelSpace(std::size_t index, const KesEvaluationContext *context) const
{
    return modelPointForLayerPoint(positionOfColorStopInShapeSpace(index, context), context);
}

KesPoint2D KesGizmo_Gradient::positionOfColorStopInViewSpace(std::size_t index, const KesEvaluationContext *context,
                                                             const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint2D model = positionOfColorStopInModelSpace(index, context);
    // Without a transformer the model position is taken as the view position.
    return KesPoint2DPixelAligned(true, transformer ? transformer->viewPoint2DForModelPoint(model) : model, 15);
}

double KesGizmo_Gradient::angleForStop(std::size_t index, const KesEvaluationContext *context) const
{
    const cg::Rect bounds = shapeBoundsInContext(context);
    const double angle = paintGradient()->angleForStop(index, bounds, context);
    const KesPoint2D at = paintGradient()->positionOfColorStop(index, bounds, context);
    // The stop's own position goes into the conversion because a transform with perspective turns
    // an angle differently at each place. A quarter turn is added after the transform, not before,
    // so it is measured in the root parent's space.
    return KesTransformAngle(angle, at, layerNavigator()->transformToRootParentInContext(context)) + 90;
}

KesInterfacePtr KesGizmo_Gradient::cursorForIndex(std::size_t index, const KesEvaluationContext *context) const
{
    return KesInterface_Cursor::interfaceWithCursorResizeWithAngle(angleForStop(index, context));
}

// Except in an angular gradient, a first stop at or before 0 and a last stop at or after 1 are not
// visible. With locations 0, 0.4 and 1 only the middle one is; with 0.1, 0.4 and 1 the first is as
// well. The gradient is dereferenced unchecked, so outside the angular case it must exist and have
// stops, as it does inside loops bounded by the stop count.
bool KesGizmo_Gradient::isStopVisibleInContext(std::size_t index, const KesEvaluationContext *context) const
{
    const auto paint = paintGradient();
    if (paint->gradientKind() == KesGradientKind_Angular) return true;
    const KesGradientPtr gradient = gradientInContext(context);
    const std::size_t count = gradient->locations().size();
    if (index == 0) return !(gradient->locations().front()->doubleValue() <= 0);
    if (index + 1 == count) return !(gradient->locations().back()->doubleValue() >= 1);
    return true;
}

bool KesGizmo_Gradient::isStopActiveInContext(std::size_t index, const KesEvaluationContext *context) const
{
    // Holding Option makes the invisible stops respond too. The key is read at the moment of the
    // call, so the answer for the same stop can change between two calls.
    return isStopVisibleInContext(index, context) || KesInputState::isOptionPressed();
}

// Inactive stops are skipped, and the strict comparison lets the lowest index win a tie: of two
// stops at the same place, the first is returned. If no stop is active the result is 0, which
// cannot be told apart from a real match on the first stop.
std::size_t KesGizmo_Gradient::closestStopToPositionInModelSpace(KesPoint3D position, const KesEvaluationContext *context) const
{
    std::size_t closest = 0;
    double best = std::numeric_limits<double>::infinity();
    const std::size_t count = stopCountInContext(context);
    for (std::size_t i = 0; i < count; ++i) {
        if (!isStopActiveInContext(i, context)) continue;
        const KesPoint2D stop = positionOfColorStopInModelSpace(i, context);
        const double distance = KesPoint2DDistance(stop, {position.x, position.y});
        if (distance < best) {
            best = distance;
            closest = i;
        }
    }
    return closest;
}

double KesGizmo_Gradient::locationFromPositionInRootParentSpace(KesPoint3D position, const KesEvaluationContext *context) const
{
    return paintGradient()->locationFromPositionInRootParentSpace({position.x, position.y}, *layerNavigator(), context);
}

bool KesGizmo_Gradient::colorStopContainsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    // The pointer is converted once and compared in view space, so the area that reacts keeps its
    // size on screen at any zoom.
    const KesPoint2D pointer = viewPointOfPointer(point, transformer);
    const std::size_t count = stopCountInContext(context);
    for (std::size_t i = 0; i < count; ++i) {
        if (!isStopActiveInContext(i, context)) continue;
        if (KesPoint2DDistance(pointer, positionOfColorStopInViewSpace(i, context, transformer)) < radius) return true;
    }
    return false;
}

bool KesGizmo_Gradient::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    return isVisibleInContext(context) && colorStopContainsPoint(point, context, transformer);
}

std::vector<KesInterfacePtr> KesGizmo_Gradient::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D pointerPosition,
                                                                                      const KesContext *context,
                                                                                      const KesInteractionSpaceTransformer *) const
{
    // The highlight and the resize cursor are built from the same index, so they refer to the same
    // stop.
    const std::size_t closest = closestStopToPositionInModelSpace(pointerPosition, context);
    return {gizmoWithHighlightedIndex(static_cast<long>(closest)), cursorForIndex(closest, context)};
}

void KesGizmo_Gradient::updateLayer(const ca::LayerRef &layer, const KesColorPtr &color, KesPoint2D position, bool isHighlighted, bool isSelected)
{
    layer->setPosition(cg::Point(position.x, position.y));
    layer->setBounds(cg::Rect(0, 0, discSize, discSize));
    // A stop without a colour is drawn as opaque black: the components are 0 and the alpha below
    // falls back to 1.
    const WDMRGB rgb = color ? color->rgb() : WDMRGB{WDMRGBSpace_SRGB, 0, 0, 0};
    const KesArtColorPtr content = KesArtColor::colorWithRGBA(rgb.red, rgb.green, rgb.blue, color ? color->alpha() : 1);
    // The bitmap is picked by the layer's contents scale, so the caller must set that scale before
    // calling, as layerInContext does.
    layer->setContents(KesArtSheetEditor::imageOfGradientStop(content, isHighlighted, isSelected)->bitmapForScale(layer->contentsScale()));
}

ca::LayerRef KesGizmo_Gradient::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                               const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    const bool visible = isVisibleInContext(&context);
    const ca::LayerRef container = recycledLayer ? recycledLayer : ca::TransformLayer::make();
    // The last argument is true for a container that has just been made and false for a recycled
    // one.
    updateVisibilityOfLayer(container, visible, recycledLayer == nullptr);
    const double scale = transformer ? transformer->contentsScale() : 1;
    container->setContentsScale(scale);
    const KesGradientPtr gradient = gradientInContext(&context);
    const std::size_t count = gradient ? gradient->locations().size() : 0;
    const long selected = static_cast<long>(context.settings()->selectedGradientStop());
    while (container->sublayerCount() < count) container->addSublayer(ca::ShapeLayer::make());
    // A recycled container may hold more discs than the gradient now has. Trimming from the end
    // leaves exactly one sublayer per stop, which the indexing below depends on. The local
    // reference keeps the layer alive while its parent lets go of it.
    while (container->sublayerCount() > count) {
        const ca::LayerRef surplus = container->sublayers().back();
        surplus->removeFromSuperlayer();
    }
    for (std::size_t i = 0; i < count; ++i) {
        const ca::LayerRef &disc = container->sublayers()[i];
        disc->setContentsScale(scale);
        const long index = static_cast<long>(i);
        // The highlight comes from this gizmo and the selection from the context's settings, so
        // one disc can show both. Colours are read by the same index as locations, so there must
        // be at least as many of them.
        updateLayer(disc, gradient->colors()[i], positionOfColorStopInViewSpace(i, &context, transformer), index == m_highlightedIndex,
                    index == selected);
        // An invisible stop keeps its disc at opacity 0 instead of losing it, so sublayer i stays
        // stop i. This asks isStopVisibleInContext, so the Option key does not alter what is
        // drawn.
        disc->setOpacity(isStopVisibleInContext(i, &context) ? 1 : 0);
    }
    container->setZPosition(500);
    return container;
}
