/*
 * Hit-tests and draws one cubic curve of a path. Pointer positions arrive in model space and are
 * ray-cast into the layer's space, where distance, parameter and tangent are measured against the
 * stored curve; drawing goes the other way, from layer space through the root parent to the view.
 * Gizmos are handed out as pointers to const, so hovering or changing navigator makes a new
 * object. The inputs of the last path are stored on the layer itself under three keys, so a gizmo
 * created later can tell whether a recycled layer's path still holds.
 */
#include "handles/KesGizmo_BezierSegment.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesHash.h"
#include "foundation/KesValueBoxing.h"
#include "platform/core/NSValue.h"

#include <cmath>
#include <numbers>

namespace {

const QString bezierSegmentCurveKey = QStringLiteral("curve");
const QString bezierSegmentLayerTransformKey = QStringLiteral("transformToRootParent");
const QString bezierSegmentViewTransformKey = QStringLiteral("viewFromModelTransform");

// Compares all four points coordinate by coordinate, with a difference of exactly 1e-4 still
// counting as equal: x values 10 and 10.00005 match, 10 and 10.001 do not. A NaN coordinate
// matches nothing, itself included, so such a curve is treated as changed each time.
bool curvesAreEqual(const KesCurve &a, const KesCurve &b)
{
    const auto near = [](KesPoint2D p, KesPoint2D q) { return std::abs(p.x - q.x) <= 1e-4 && std::abs(p.y - q.y) <= 1e-4; };
    return near(a.startPoint, b.startPoint) && near(a.controlPoint1, b.controlPoint1) && near(a.controlPoint2, b.controlPoint2) &&
           near(a.endPoint, b.endPoint);
}

ns::ValuePtr boxedTransform(const ca::Transform3D &t) { return ns::Value::valueWithRecord(t, QStringLiteral("CATransform3D")); }

bool storedTransformEquals(const KesObjectPtr &stored, const ca::Transform3D &t)
{
    const auto value = std::dynamic_pointer_cast<const ns::Value>(stored);
    ca::Transform3D old;
    // The order matters: old holds a usable transform only once getValue has succeeded. A missing
    // entry or one that is not a Value fails the cast and counts as different.
    return value && value->getValue(&old) && old == t;
}

} // namespace

KesGizmo_BezierSegment::KesGizmo_BezierSegment(KesPathNavigatorPtr navigator, const KesCurve &curve, std::size_t contourIndex, std::size_t pointIndex,
                                               bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : KesBezierGizmo(std::move(navigator), contourIndex, pointIndex, isHighlighted, std::move(substitutedGizmo)), m_curve(curve)
{
}

KesGizmo_BezierSegmentPtr KesGizmo_BezierSegment::gizmoWithPathNavigator(const KesPathNavigatorPtr &navigator, const KesCurve &curve,
                                                                         std::size_t contourIndex, std::size_t pointIndex)
{
    // A new segment starts plain and replaces no other gizmo.
    return std::make_shared<const KesGizmo_BezierSegment>(navigator, curve, contourIndex, pointIndex, false, nullptr);
}

KesInterfacePtr KesGizmo_BezierSegment::copyWithNavigator(const KesPathNavigatorPtr &navigator) const
{
    // The curve is carried over as it is, not read again from the new navigator, so it stays the
    // one given at construction.
    return std::make_shared<const KesGizmo_BezierSegment>(navigator, m_curve, contourIndex(), pointIndex(), isHighlighted(), substitutedGizmo());
}

double KesGizmo_BezierSegment::modelToViewScaleForTransformer(const KesInteractionSpaceTransformer *transformer)
{
    if (!transformer) return 1;
    // Subtracting the image of the origin cancels any scroll offset, and abs keeps the scale
    // positive in a mirrored view. If x = 1 lands at 250 and x = 0 at 248, the scale is 2.
    return std::abs(transformer->viewPointForModelPoint({1, 0, 0}).x - transformer->viewPointForModelPoint({0, 0, 0}).x);
}

double KesGizmo_BezierSegment::modelBezierInsertionToleranceForTransformer(const KesInteractionSpaceTransformer *transformer)
{
    // At a scale of 2 the tolerance is 2 model units and at 0.5 it is 8, so the reach on screen
    // stays the same while zooming. Without a transformer the scale is 1 and the tolerance 4.
    return 4 / modelToViewScaleForTransformer(transformer);
}

KesPoint2D KesGizmo_BezierSegment::pointInLayerSpaceFromPointInModelSpace(KesPoint3D point, const KesEvaluationContext *context) const
{
    const KesLayerNavigatorPtr &layer = pathNavigator()->layerNavigator();
    if (!layer) return {0, 0};
    // The layer may be tilted in 3D, so dropping z from the pointer's position would give the
    // wrong place. The ray finds where the pointer meets the layer, and only then is z dropped.
    const KesPoint3D cast = layer->intersectionPointWithRayCastThroughRootParentSpacePoint(point, context);
    return {cast.x, cast.y};
}

double KesGizmo_BezierSegment::getParameterForPoint(KesPoint3D point, const KesEvaluationContext *context) const
{
    return KesCurveParameterForPoint(m_curve, pointInLayerSpaceFromPointInModelSpace(point, context));
}

double KesGizmo_BezierSegment::tangentAngleAtPoint(KesPoint3D point, const KesEvaluationContext *context) const
{
    const KesPoint2D at = pointInLayerSpaceFromPointInModelSpace(point, context);
    const KesPoint2D nearest = KesCurveClosestPointToPoint(m_curve, at);
    // The angle is found in layer space and then carried into the root parent's space at the
    // nearest point on the curve, not under the pointer, because with perspective the same
    // direction turns differently from place to place.
    return KesTransformAngle(KesCurveTangentAngleAtPoint(m_curve, at), nearest, transformToRootParentInContext(context));
}

KesLinePathPtr KesGizmo_BezierSegment::pathInViewSpaceInContext(const KesEvaluationContext *context,
                                                                const KesInteractionSpaceTransformer *transformer) const
{
    cg::MutablePath cubic;
    cubic.moveTo(cg::Point(m_curve.startPoint.x, m_curve.startPoint.y));
    cubic.curveTo(cg::Point(m_curve.controlPoint1.x, m_curve.controlPoint1.y), cg::Point(m_curve.controlPoint2.x, m_curve.controlPoint2.y),
                  cg::Point(m_curve.endPoint.x, m_curve.endPoint.y));
    const ca::Transform3D toRoot = transformToRootParentInContext(context);
    // Flattening is given the transform and the view's flatness scale along with the curve, which
    // is still in layer space here; the resulting lines are moved into the root parent's space in
    // the next step. Without a transformer the path stays in model space, and a null result is
    // passed on.
    const KesLinePathPtr flat = KesLinePath::linePathByFlatteningPath(cubic.copy(), toRoot, transformer ? transformer->flatnessScale() : 1);
    const KesLinePathPtr model = flat ? flat->transformedBy(toRoot) : nullptr;
    return model && transformer ? model->viewPathForModelPathUsingTransformer(*transformer) : model;
}

void KesGizmo_BezierSegment::setPathWithLayer(const ca::ShapeLayerRef &layer, const KesEvaluationContext *context,
                                              const KesInteractionSpaceTransformer *transformer) const
{
    const ca::Transform3D toRoot = transformToRootParentInContext(context);
    // Identity stands in for a missing transformer, so there is still a definite value to store
    // and compare on the next call.
    const ca::Transform3D toView = transformer ? transformer->viewFromModelTransform() : ca::Transform3D::identity();
    const auto storedCurve = std::dynamic_pointer_cast<const ns::Value>(layer->valueForKey(bezierSegmentCurveKey));
    // The path can stay only if one is set and all three stored inputs match. A new layer has
    // neither path nor keys, and a layer whose path came out null is tried again on the next call.
    // storedCurve is tested before it is dereferenced.
    if (layer->path() && storedCurve && curvesAreEqual(kes::KesCurveValue(*storedCurve), m_curve) &&
        storedTransformEquals(layer->valueForKey(bezierSegmentLayerTransformKey), toRoot) &&
        storedTransformEquals(layer->valueForKey(bezierSegmentViewTransformKey), toView))
        return;
    const KesLinePathPtr path = pathInViewSpaceInContext(context, transformer);
    const KesLinePathPtr sharp = path ? path->sharpenedForLineWidth(1) : nullptr;
    layer->setPath(sharp ? sharp->path() : nullptr);
    // The keys must be written together with the path they describe. If one were left out, a later
    // call would compare against old inputs and either rebuild needlessly or keep an outdated
    // path.
    layer->setValueForKey(bezierSegmentCurveKey, kes::valueWithKesCurve(m_curve));
    layer->setValueForKey(bezierSegmentLayerTransformKey, boxedTransform(toRoot));
    layer->setValueForKey(bezierSegmentViewTransformKey, boxedTransform(toView));
}

bool KesGizmo_BezierSegment::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint2D at = pointInLayerSpaceFromPointInModelSpace(point, context);
    return modelBezierInsertionToleranceForTransformer(transformer) > KesCurveDistanceToPoint(m_curve, at);
}

std::vector<KesInterfacePtr> KesGizmo_BezierSegment::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                           const KesContext *,
                                                                                           const KesInteractionSpaceTransformer *) const
{
    // The highlighted copy names this gizmo as the one it substitutes, and keeps its curve and
    // indexes.
    return {std::make_shared<const KesGizmo_BezierSegment>(pathNavigator(), m_curve, contourIndex(), pointIndex(), true, selfInterface())};
}

ca::LayerRef KesGizmo_BezierSegment::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                                    const ca::LayerRef &recycledLayer) const
{
    // A recycled layer of another class casts to null and is replaced by a new shape layer, which
    // has no stored inputs and so gets its path built below.
    ca::ShapeLayerRef layer = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    if (!layer) layer = ca::ShapeLayer::make();
    // A shape layer fills its path with black by default, which would paint the area between the
    // curve and its chord.
    layer->setFillColor(std::nullopt);
    layer->setStrokeColor(KesEditorPalette::colorOfArtwork(isHighlighted() ? KesArtSheetEditor::selectionColor() : KesArtSheetEditor::bezierColor()));
    layer->setLineWidth(isHighlighted() ? 3 : 1);
    layer->setZPosition(400);
    layer->setContentsScale(transformer ? transformer->contentsScale() : 1);
    setPathWithLayer(layer, context, transformer);
    return layer;
}

void KesGizmo_BezierSegment::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                         const KesInteractionSpaceTransformer *) const
{
    // The fade starts from the opacity now on screen, so removing a segment that is still fading
    // in does not make it jump to full opacity first.
    const double shown = layer->presentationValueForKeyPath(QStringLiteral("opacity")).number();
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), shown, 0, 0.2, ca::MediaTimingFunction::easeOut());
}

bool KesGizmo_BezierSegment::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    // This check must come before the static_cast, which is valid only for an object of this
    // class.
    if (!hasSameClassAndIndexes(other)) return false;
    const auto &gizmo = static_cast<const KesGizmo_BezierSegment &>(*other);
    // The path is compared by identity, so two separate path objects with the same content are
    // different here, while the curve has the tolerance of curvesAreEqual.
    return curvesAreEqual(gizmo.m_curve, m_curve) && gizmo.path().get() == path().get();
}

KesHashValue KesGizmo_BezierSegment::hashForGizmoSubstitution() const
{
    // The curve is left out of the hash because its equality has a tolerance: two curves that
    // count as equal could otherwise hash differently. The same path object gives the same hash,
    // which agrees with the identity test.
    const KesHashValue hashes[3] = {KesHashForInteger(contourIndex()), KesHashForInteger(pointIndex()), path()->hash()};
    return _KesHashCombine(hashes, 3);
}

// The curve is not compared, so an edited segment can still take over its old layer;
// setPathWithLayer then notices the new curve and rebuilds the path.
bool KesGizmo_BezierSegment::isEqualForLayerRecyclation(const KesInterface *other) const
{
    if (!hasSameClassAndIndexes(other)) return false;
    const auto &gizmo = static_cast<const KesGizmo_BezierSegment &>(*other);
    return gizmo.isHighlighted() == isHighlighted() && gizmo.layerEqualityKey() == layerEqualityKey();
}

KesHashValue KesGizmo_BezierSegment::hashForLayerRecyclation() const
{
    // These are fields that isEqualForLayerRecyclation also relies on. A field added here but not
    // there would let equal gizmos hash differently and miss their layers.
    const KesHashValue hashes[4] = {KesHashForInteger(isHighlighted() ? 1 : 0), KesHashForInteger(contourIndex()), KesHashForInteger(pointIndex()),
                                    static_cast<KesHashValue>(qHash(layerEqualityKey()))};
    return _KesHashCombine(hashes, 4);
}
