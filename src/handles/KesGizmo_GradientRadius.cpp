/*
 * Lets the size of a radial gradient be seen and grabbed: its circle can be hit, and so can the
 * rim point that lies one radius along x from the centre in layer space. The paint's circle,
 * worked out from the shape's bounds, is the one source for both; it goes through the layer's
 * transform to model space and then to view space. When the last stop lies at the gradient's end,
 * its disc is drawn on the rim point and the target there grows. Drawing uses an outer layer for
 * the circle and a sublayer for the disc.
 */
#include "handles/KesGizmo_GradientRadius.h"

#include "editor/KesInterface_Requests.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesHash.h"
#include "handles/KesGizmo_Gradient.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Key under which the outer layer remembers the highlight it was last drawn with; layerInContext
// compares it to decide on an animation.
const QString &wasHighlightedKey()
{
    static const QString key = QStringLiteral("wasHighlighted");
    return key;
}

cg::Color radiusOutlineColor(bool highlighted) { return highlighted ? ca::ColorMakeSRGB(1, 1, 1, 1) : ca::ColorMakeSRGB(0, 0, 0, 0.5); }

} // namespace

KesGizmo_GradientRadius::KesGizmo_GradientRadius(KesLayerNavigatorPtr navigator, QString attributePrefix, bool isHighlighted,
                                                 KesInterfacePtr substitutedGizmo)
    : KesGradientGizmo(std::move(navigator), std::move(attributePrefix), isHighlighted, std::move(substitutedGizmo),
                       "LayerNavigator shouldn't be nil in KesGizmo_GradientRadius")
{
}

KesGizmo_GradientRadiusPtr KesGizmo_GradientRadius::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, const QString &attributePrefix)
{
    return std::make_shared<const KesGizmo_GradientRadius>(navigator, attributePrefix, false, nullptr);
}

KesGizmo_GradientRadiusPtr KesGizmo_GradientRadius::highlightedGizmo() const
{
    return std::make_shared<const KesGizmo_GradientRadius>(layerNavigator(), attributePrefix(), true, selfInterface());
}

KesInterfacePtr KesGizmo_GradientRadius::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_GradientRadius>(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator), attributePrefix(),
                                                           isHighlighted(), substitutedGizmo());
}

KesHashValue KesGizmo_GradientRadius::hashForGizmoSubstitution() const
{
    const KesHashValue key = hashOfKey();
    return _KesHashCombine(&key, 1);
}

const KesPaintGradientRadial &KesGizmo_GradientRadius::radialPaint() const
{
    const auto *radial = dynamic_cast<const KesPaintGradientRadial *>(paintGradient().get());
    // The cast is null for a missing paint as well as for another kind, and the message tells the
    // two apart.
    KES_ASSERT(radial != nullptr, "Unsupported gradient paint: %@", paintGradient() ? paintGradient()->description() : QStringLiteral("nil"));
    return *radial;
}

KesCircle2D KesGizmo_GradientRadius::circleInLayerSpaceInContext(const KesEvaluationContext *context) const
{
    return radialPaint().circleInBounds(shapeBoundsInContext(context), context);
}

// The handle's position is the centre, not the point on the rim; gizmoPointInModelSpaceInContext
// gives that one.
KesPoint2D KesGizmo_GradientRadius::positionInLayerSpaceInContext(const KesEvaluationContext *context) const
{
    return circleInLayerSpaceInContext(context).center;
}

KesPoint3D KesGizmo_GradientRadius::positionInModelSpaceInContext(const KesEvaluationContext *context) const
{
    return KesPoint3DFromPoint2D(modelPointForLayerPoint(positionInLayerSpaceInContext(context), context));
}

KesPoint2D KesGizmo_GradientRadius::gizmoPointInModelSpaceInContext(const KesEvaluationContext *context) const
{
    const KesCircle2D circle = circleInLayerSpaceInContext(context);
    // With centre (50, 40) and radius 30 this is (80, 40) in the layer, then mapped, so the point
    // turns and scales with the layer.
    return modelPointForLayerPoint({circle.center.x + circle.radius, circle.center.y}, context);
}

KesPoint2D KesGizmo_GradientRadius::gizmoPointInViewSpaceInContext(const KesEvaluationContext *context,
                                                                   const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint2D model = gizmoPointInModelSpaceInContext(context);
    // Without a transformer, model coordinates serve as view coordinates. Unlike the position of
    // KesGizmo_GradientPoint, this one isn't aligned to pixels.
    return transformer ? transformer->viewPoint2DForModelPoint(model) : model;
}

KesLinePathPtr KesGizmo_GradientRadius::pathInModelSpaceInContext(const KesEvaluationContext *context,
                                                                  const KesInteractionSpaceTransformer *transformer) const
{
    const KesCircle2D circle = circleInLayerSpaceInContext(context);
    const cg::PathRef ellipse = cg::Path::makeEllipseInRect(
        cg::Rect(circle.center.x - circle.radius, circle.center.y - circle.radius, 2 * circle.radius, 2 * circle.radius));
    const ca::Transform3D toRoot = layerNavigator()->transformToRootParentInContext(context);
    // Flattening is given the transform and the view's flatness scale, but its result is still in
    // layer space, so transformedBy has to follow to reach model space.
    const KesLinePathPtr flat = KesLinePath::linePathByFlatteningPath(ellipse, toRoot, transformer ? transformer->flatnessScale() : 1);
    return flat ? flat->transformedBy(toRoot) : nullptr;
}

KesLinePathPtr KesGizmo_GradientRadius::pathInViewSpaceInContext(const KesEvaluationContext *context,
                                                                 const KesInteractionSpaceTransformer *transformer) const
{
    const KesLinePathPtr model = pathInModelSpaceInContext(context, transformer);
    return model && transformer ? model->viewPathForModelPathUsingTransformer(*transformer) : model;
}

KesPoint2D KesGizmo_GradientRadius::positionOnGizmoNearPoint(KesPoint2D point, const KesEvaluationContext *context,
                                                             const KesInteractionSpaceTransformer *transformer) const
{
    const KesLinePathPtr path = pathInModelSpaceInContext(context, transformer);
    if (!path || !path->path()) return gizmoPointInModelSpaceInContext(context);
    return KesCGPathClosestPointToPoint(path->path(), point);
}

double KesGizmo_GradientRadius::radiusForPointInLayerSpace(KesPoint2D point, const KesEvaluationContext *context) const
{
    const cg::Rect bounds = shapeBoundsInContext(context);
    // The radius is a fraction of the longer side: in bounds of 200 × 100, a point 50 from the
    // centre gives 0.25. The point must already be in layer space, and the bounds need a side
    // longer than zero.
    return KesPoint2DDistance(positionInLayerSpaceInContext(context), point) / std::max(bounds.size.width, bounds.size.height);
}

bool KesGizmo_GradientRadius::isStopOverPointInContext(const KesEvaluationContext *context) const
{
    const KesGradientPtr gradient = gradientInContext(context);
    return gradient && !gradient->locations().empty() && gradient->isColorAtEnd();
}

long KesGizmo_GradientRadius::stopOverPointInContext(const KesEvaluationContext *context) const
{
    return isStopOverPointInContext(context) ? static_cast<long>(gradientInContext(context)->locations().size()) - 1 : -1;
}

bool KesGizmo_GradientRadius::gizmoPointContainsPoint(KesPoint3D point, const KesContext *context,
                                                      const KesInteractionSpaceTransformer *transformer) const
{
    const double distance = KesPoint2DDistance(viewPointOfPointer(point, transformer), gizmoPointInViewSpaceInContext(context, transformer));
    // Both limits are exclusive, and the Option key plays no part here, unlike in
    // KesGizmo_GradientPoint.
    return distance < (isStopOverPointInContext(context) ? 10 : 5);
}

KesInterfacePtr KesGizmo_GradientRadius::resizingCursorForPointerPosition(KesPoint3D point, const KesEvaluationContext *context) const
{
    // The pointer is first cast onto the layer, so that it and the centre are compared in one
    // space even when the layer is tilted.
    const KesPoint3D cast = layerNavigator()->intersectionPointWithRayCastThroughRootParentSpacePoint(point, context);
    const KesPoint2D q{cast.x, cast.y};
    const KesPoint2D centre = positionInLayerSpaceInContext(context);
    // Adding 90 makes the angle square to the line from pointer to centre. Centre (50, 40) and
    // pointer (80, 40) give 180 + 90 = 270, which is then turned by the layer's transform at the
    // pointer's place.
    const double angle = std::atan2(centre.y - q.y, centre.x - q.x) * 180 / std::numbers::pi + 90;
    return KesInterface_Cursor::interfaceWithCursorResizeWithAngle(
        KesTransformAngle(angle, q, layerNavigator()->transformToRootParentInContext(context)));
}

bool KesGizmo_GradientRadius::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    if (!isVisibleInContext(context)) return false;
    if (gizmoPointContainsPoint(point, context, transformer)) return true;
    const KesLinePathPtr path = pathInViewSpaceInContext(context, transformer);
    return path && path->path() && KesCGPathDistanceToPoint(path->path(), viewPointOfPointer(point, transformer)) <= circleHitDistance;
}

std::vector<KesInterfacePtr> KesGizmo_GradientRadius::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &,
                                                                                            KesPoint3D pointerPosition, const KesContext *context,
                                                                                            const KesInteractionSpaceTransformer *) const
{
    return {highlightedGizmo(), resizingCursorForPointerPosition(pointerPosition, context)};
}

ca::LayerRef KesGizmo_GradientRadius::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                     const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    ca::ShapeLayerRef layer = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    ca::LayerRef knob;
    // A recycled layer is kept if it is a shape layer with a sublayer; otherwise both are made
    // anew, since the code below needs the two.
    if (layer && layer->sublayerCount() > 0) {
        knob = layer->sublayers().front();
    } else {
        layer = ca::ShapeLayer::make();
        knob = ca::ShapeLayer::make();
        layer->addSublayer(knob);
    }
    const double scale = transformer ? transformer->contentsScale() : 1;
    layer->setContentsScale(scale);
    knob->setContentsScale(scale);
    // Compared with the recycled layer and not with null, because a recycled layer may have been
    // turned down above.
    const bool isNew = layer != recycledLayer;
    updateVisibilityOfLayer(layer, isVisibleInContext(&context), isNew);
    const KesLinePathPtr path = pathInViewSpaceInContext(&context, transformer);
    layer->setPath(path ? path->path() : nullptr);
    layer->setLineWidth(1);
    layer->setFillColor(std::nullopt);

    const cg::Color colour = radiusOutlineColor(isHighlighted());
    const auto stored = std::dynamic_pointer_cast<const ns::Number>(layer->valueForKey(wasHighlightedKey()));
    // The stroke is animated when the stored highlight differs from the present one: false then
    // true runs from half-clear black to white in 0.2 seconds. A new layer or an unchanged
    // highlight gets its colour at once.
    if (!isNew && stored && stored->boolValue() != isHighlighted())
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("strokeColor"), radiusOutlineColor(stored->boolValue()), colour, 0.2,
                                   ca::MediaTimingFunction::easeOut());
    else
        layer->setStrokeColor(colour);
    // Written after the comparison, which needs the former value.
    layer->setValueForKey(wasHighlightedKey(), ns::Number::numberWithBool(isHighlighted()));

    const long stop = stopOverPointInContext(&context);
    if (stop >= 0) {
        const KesGradientPtr gradient = gradientInContext(&context);
        // With three stops, selected index 2 gives 3 == 3. A stop index of 0 or more also means
        // the gradient exists, so it isn't tested again.
        const bool selected = static_cast<long>(context.settings()->selectedGradientStop()) + 1 == static_cast<long>(gradient->locations().size());
        // Path and disc are both given in view coordinates; a position set on the outer layer
        // would shift them together.
        KesGizmo_Gradient::updateLayer(knob, gradient->colors().back(), gizmoPointInViewSpaceInContext(&context, transformer), isHighlighted(),
                                       selected);
    } else {
        // Clears a disc left from earlier use. No disc marks the rim point then, though it can
        // still be hit within 5.
        knob->setContents(nullptr);
    }
    layer->setZPosition(500);
    return layer;
}
