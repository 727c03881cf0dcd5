/*
 * Draws and hit-tests a knob that turns layers about a pivot, with a line, a ring and pies showing
 * the angle. Hovering or dragging leaves the gizmo as it is and yields a highlighted copy through
 * makeWithParts, which remembers the gizmo it stands in for. Subclasses supply the pivot in layer
 * space, the visibility and the rotation of the drawing; the shared geometry carries points from
 * layer space through model space to view space. layerInContext turns the results into a layer
 * tree centred on the pivot, and compares the highlight flag kept on that tree with the present
 * one to see whether a drag has ended.
 */
#include "handles/KesGizmo_LayerRotate.h"

#include "animation/CASpringAnimation+Kestor.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesLinePath.h"
#include "handles/KesSelectedSublayersGeometry.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <cmath>

namespace {

KesPoint3D rotateViewPoint(KesPoint3D model, const KesInteractionSpaceTransformer *transformer)
{
    return transformer->viewPointForModelPoint(model);
}

cg::Color rotateOriginColor() { return KesEditorPalette::colorOfArtwork(KesArtSheetEditor::originColor()); }

// The named sublayer of the main layer, made and added when the tree has none.
template <class LayerClass> std::shared_ptr<LayerClass> rotateSublayer(const ca::LayerRef &main, const char *name)
{
    const QString layerName = QString::fromLatin1(name);
    // The cast makes the class part of the match: a sublayer with the right name but another class
    // is not reused, and a new one is added.
    if (auto found = std::dynamic_pointer_cast<LayerClass>(ca::SublayerWithName(*main, layerName))) return found;
    auto made = ca::NewWithName<LayerClass>(layerName);
    main->addSublayer(made);
    return made;
}

// The bitmap follows the scale while the bounds stay at the image's size in points, so a denser
// screen gets a sharper picture of the same size.
void rotateSetImage(const ca::LayerRef &layer, const KesArtImagePtr &image, double scale)
{
    layer->setContents(image->bitmapForScale(scale));
    layer->setBounds(cg::Rect(0, 0, image->size().width, image->size().height));
}

} // namespace

const QString &KesGizmo_LayerRotate::mainLayerName()
{
    static const QString name = QStringLiteral("gizmo.layerRotate.main");
    return name;
}

// Key of the flag that layerInContext leaves on the main layer, so that the next call can tell how
// the drawing was last shown.
const QString &KesGizmo_LayerRotate::highlightKey()
{
    static const QString key = QStringLiteral("KesGizmo_LayerRotate_isHighlighted");
    return key;
}

KesGizmo_LayerRotate::KesGizmo_LayerRotate(const Parts &parts)
    : KesNavigatorGizmo(parts.layerNavigator, parts.isHighlighted, parts.substitutedGizmo, "layerNavigator != nil",
                        "LayerNavigator shouldn't be nil in KesGizmo_LayerRotate")
    , m_parts(parts)
{
}

// Reads the copy in m_parts, while the base class was handed the same navigator by the
// constructor. Both agree because a changed navigator always goes through a new object, as in
// copyWithNavigator.
KesLayerNavigatorPtr KesGizmo_LayerRotate::layerNavigator() const { return m_parts.layerNavigator; }

KesInterfacePtr KesGizmo_LayerRotate::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    Parts copied = m_parts;
    // A navigator of another kind casts to null, which the constructor's precondition rules out,
    // so only layer navigators may be passed.
    copied.layerNavigator = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator);
    return makeWithParts(copied);
}

// Both points are in layer space and both angles in degrees. makeWithParts is virtual, so a
// dragged single-layer handle stays a single-layer handle and keeps its own pivot and rotation
// rules.
KesInterfacePtr KesGizmo_LayerRotate::draggedGizmo(const KesLayerNavigatorPtr &navigator, KesPoint3D pointerLocation, KesPoint3D rotationAnchor,
                                                   double accumulatedAngle, double initialAngle) const
{
    return makeWithParts({.layerNavigator = navigator,
                          .isHighlighted = true,
                          .pointerLocation = pointerLocation,
                          .specialRotationAnchor = rotationAnchor,
                          .accumulatedAngle = accumulatedAngle,
                          .initialAngle = initialAngle,
                          .substitutedGizmo = selfInterface()});
}

std::vector<KesObjectPtr> KesGizmo_LayerRotate::descriptionComponents() const
{
    // Rounded to whole degrees: 44.6 reads as 45°.
    return {ns::String::string(KesFormat("%.f°", m_parts.accumulatedAngle))};
}

// Truncation, unlike rounding down, treats both senses of turning alike: 800° gives 2 and −800°
// gives −2, where flooring would give −3.
long KesGizmo_LayerRotate::wholeTurns(double accumulatedAngle) { return static_cast<long>(std::trunc(accumulatedAngle / 360)); }

// Keeps the sign of the input and stays below 360 in size: 800° leaves 80 and −800° leaves −80.
// The sign later picks the direction of the partial pie.
double KesGizmo_LayerRotate::remainderAngle(double accumulatedAngle)
{
    return accumulatedAngle - static_cast<double>(wholeTurns(accumulatedAngle)) * 360;
}

double KesGizmo_LayerRotate::fullPieOpacity(double accumulatedAngle)
{
    // Counter-clockwise turns count as many whole turns as clockwise ones.
    const long n = std::labs(wholeTurns(accumulatedAngle));
    // One turn gives 0.5, two give 0.75 and three 0.875, so each further turn darkens the disc by
    // half of what is left.
    return n == 0 ? 0 : 1 - std::pow(2.0, -static_cast<double>(n));
}

ca::Animation KesGizmo_LayerRotate::springAnimation() { return KesSpringAnimationWithSpring(KesSpringMakeTimed(0.5, 0.25)); }

// Without settings the handle stays shown; it is hidden only while they report playing.
bool KesGizmo_LayerRotate::isHiddenInRunloop(long, const KesModelSettings *settings) const { return settings && settings->isPlaying(); }

// ---- Geometry

KesPoint3D KesGizmo_LayerRotate::anchorInModelSpace(const KesContext &context, double flatness) const
{
    return KesPoint3DApplyTransformInFront(anchorInLayerSpace(context, flatness), layerNavigator()->transformToRootParentInContext(context));
}

// Finds the knob's place at rest. The pivot and a point one unit further along the layer's y axis
// are projected to the view, which gives the direction of that axis on the canvas; the knob goes
// 30 view points along it and is cast back onto the layer. Measuring in the view keeps the
// distance the same at any zoom: with the pivot at (100, 100) and the second point at (100, 102),
// the direction is (0, 1) and the knob lands at (100, 130).
KesPoint3D KesGizmo_LayerRotate::defaultHandleInLayerSpace(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const ca::Transform3D toRoot = layerNavigator()->transformToRootParentInContext(context);
    const KesPoint3D anchor = anchorInLayerSpace(context, transformer->flatnessScale());
    const KesPoint3D a = rotateViewPoint(KesPoint3DApplyTransformInFront(anchor, toRoot), transformer);
    const KesPoint3D b = rotateViewPoint(KesPoint3DApplyTransformInFront(KesPoint3DAddingY(anchor, 1), toRoot), transformer);
    const KesVector2D direction = KesVector2DNormalize({b.x - a.x, b.y - a.y});
    const KesPoint3D knobView = {a.x + defaultHandleDistance * direction.x, a.y + defaultHandleDistance * direction.y, 0};
    return layerNavigator()->intersectionPointWithRayCastThroughRootParentSpacePoint(transformer->modelPointForViewPoint(knobView), context);
}

// At rest this is the default knob. With a pointer location the knob keeps its default direction
// and takes only the pointer's distance from the pivot, so a pointer 80 layer units away puts it
// 80 units out. The turn itself is not in this point; layerInContext adds it as the rotation of
// the main layer.
KesPoint3D KesGizmo_LayerRotate::finalHandleInModelSpace(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    KesPoint3D knob = defaultHandleInLayerSpace(context, transformer);
    // A bad pointer location is the mark of a handle that is not being dragged.
    if (!KesPoint3DIsBad(m_parts.pointerLocation)) {
        const KesPoint3D anchor = anchorInLayerSpace(context, transformer->flatnessScale());
        const KesVector3D unit = KesVector3DNormalize(KesVector3DDifference(knob, anchor));
        knob = KesPoint3DAddVector(anchor, KesVector3DMultiplyByScalar(unit, KesPoint3DDistance(anchor, m_parts.pointerLocation)));
    }
    return KesPoint3DApplyTransformInFront(knob, layerNavigator()->transformToRootParentInContext(context));
}

cg::PathRef KesGizmo_LayerRotate::layerSpacePathInView(const cg::PathRef &path, const KesContext &context,
                                                       const KesInteractionSpaceTransformer *transformer) const
{
    const ca::Transform3D toRoot = layerNavigator()->transformToRootParentInContext(context);
    // Flattening comes before the transform because a perspective transform does not in general
    // map curves by their control points, while straight segments stay straight. The transform and
    // the flatness scale are passed in so that the segments are fine enough for the final size.
    const KesLinePathPtr flattened = KesLinePath::linePathByFlatteningPath(path, toRoot, transformer->flatnessScale());
    const KesLinePathPtr inRoot = flattened ? flattened->transformedBy(toRoot) : nullptr;
    return inRoot ? transformer->viewPathForModelPath(inRoot->path()) : nullptr;
}

cg::PathRef KesGizmo_LayerRotate::circlePathInViewSpace(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D anchor = anchorInLayerSpace(context, transformer->flatnessScale());
    // The radius comes from the default knob, not the dragged one, so the ring keeps its size
    // while the pointer moves nearer or further away.
    const double radius = KesPoint3DDistance(anchor, defaultHandleInLayerSpace(context, transformer));
    // A pivot or knob that could not be computed shows up here as a radius that is not a real
    // number; layerInContext then draws nothing.
    if (!KesIsReal(radius)) return nullptr;
    return layerSpacePathInView(cg::Path::makeEllipseInRect(cg::Rect(anchor.x - radius, anchor.y - radius, 2 * radius, 2 * radius)), context,
                                transformer);
}

cg::PathRef KesGizmo_LayerRotate::partialCirclePathInViewSpace(double angle, const KesContext &context,
                                                               const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D anchor = anchorInLayerSpace(context, transformer->flatnessScale());
    const double radius = KesPoint3DDistance(anchor, defaultHandleInLayerSpace(context, transformer));
    if (!KesIsReal(radius)) return nullptr;
    const cg::Point center(anchor.x, anchor.y);
    cg::MutablePath pie;
    // Starts on the layer's +y direction, where the knob sits. An angle of 80 runs clockwise from
    // 90° to 10°, and −80 runs the other way from 90° to 170°. With 0 the arc has no length and
    // the pie is empty.
    pie.addArc(center, radius, KesDegreesToRadians(90), KesDegreesToRadians(90 - angle), angle > 0);
    pie.lineTo(center);
    pie.closeSubpath();
    return layerSpacePathInView(pie.copy(), context, transformer);
}

// The pivot in view space, rounded to a ten-thousandth of a point so that tiny differences in the
// arithmetic seldom reach the pixel alignment done later.
KesPoint2D KesGizmo_LayerRotate::mainLayerPosition(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D pivot = rotateViewPoint(anchorInModelSpace(context, transformer->flatnessScale()), transformer);
    return KesPoint2DFromPoint3D(KesPoint3DRoundedToMultiple(pivot, 1e-4));
}

// The knob relative to the pivot, because the handle and line are sublayers of the main layer,
// whose origin sits on the pivot.
KesPoint2D KesGizmo_LayerRotate::handleLayerPosition(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D knob = rotateViewPoint(finalHandleInModelSpace(context, transformer), transformer);
    const KesPoint3D pivot = rotateViewPoint(anchorInModelSpace(context, transformer->flatnessScale()), transformer);
    return {knob.x - pivot.x, knob.y - pivot.y};
}

// ---- The handle

bool KesGizmo_LayerRotate::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    if (!shouldBeVisibleInContext(*context)) return false;
    const KesPoint3D pointer = rotateViewPoint(point, transformer);
    const KesPoint3D knob = rotateViewPoint(finalHandleInModelSpace(*context, transformer), transformer);
    // Only x and y count, so the depth left over from the projection does not push the pointer out
    // of reach. A point exactly 7 view points away is a miss.
    return KesPoint3DDistanceXY(pointer, knob) < handleHitTestRadius;
}

std::vector<KesInterfacePtr> KesGizmo_LayerRotate::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                         const KesContext *,
                                                                                         const KesInteractionSpaceTransformer *) const
{
    // The copy is highlighted but has no pointer, fixed pivot or angle, so it draws the ring
    // around a knob at rest. Having a substituted gizmo also keeps the single-layer copy visible
    // when the Transform section is closed.
    return {makeWithParts({.layerNavigator = layerNavigator(),
                           .isHighlighted = true,
                           .pointerLocation = KesPoint3DBad,
                           .specialRotationAnchor = KesPoint3DBad,
                           .accumulatedAngle = 0,
                           .initialAngle = 0,
                           .substitutedGizmo = selfInterface()})};
}

ca::LayerRef KesGizmo_LayerRotate::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                  const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    if (!shouldBeVisibleInContext(context)) return nullptr;
    const cg::PathRef circle = circlePathInViewSpace(context, transformer);
    const KesPoint2D position = mainLayerPosition(context, transformer);
    const KesPoint2D knob = handleLayerPosition(context, transformer);
    // All geometry is checked before any layer is touched, so a bad value can neither leave a
    // half-updated tree nor reach a layer's position.
    if (!circle || KesPoint2DIsBad(position) || KesPoint2DIsBad(knob)) return nullptr;
    const double scale = transformer->contentsScale();
    // The paths are in view coordinates but will live in the main layer, so they are shifted to
    // put the pivot at its origin. With the pivot at (100, 50), a path point (130, 50) becomes
    // (30, 0).
    const cg::AffineTransform toPivot(1, 0, 0, 1, -position.x, -position.y);
    const cg::PathRef circleAtPivot = circle->copyByTransforming(toPivot);
    // Only the part beyond the whole turns goes into this pie; the whole turns show as the opacity
    // of the full one.
    const cg::PathRef pie = partialCirclePathInViewSpace(remainderAngle(m_parts.accumulatedAngle), context, transformer);
    const cg::PathRef pieAtPivot = pie ? pie->copyByTransforming(toPivot) : nullptr;

    ca::LayerRef main = recycledLayer ? ca::SublayerWithName(*recycledLayer, mainLayerName()) : nullptr;
    if (!main) main = ca::NewWithName(mainLayerName());
    // Must be read before the flag is overwritten below. A newly made layer has no flag, so it is
    // placed without a spring.
    const auto stored = std::dynamic_pointer_cast<const ns::Number>(main->valueForKey(highlightKey()));
    // The drag has just ended: the drawing springs back to rest.
    const bool animate = stored && stored->boolValue() && !isHighlighted();
    main->setValueForKey(highlightKey(), ns::Number::numberWithBool(isHighlighted()));
    const ca::Animation spring = springAnimation();

    main->setZPosition(500);
    const cg::Point mainPosition = CGPointFromKesPoint2D(KesPoint2DPixelAligned(true, position, 1));
    const double rotation = KesDegreesToRadians(mainCALayerRotation());
    if (animate) {
        ca::AddAnimationForKeyPathToValue(*main, &spring, QStringLiteral("position"), mainPosition);
        ca::AddAnimationForKeyPathToValue(*main, &spring, QStringLiteral("transform.rotation"), rotation);
    } else {
        // While dragging and at rest the values are set directly, so the drawing stays with the
        // pointer instead of trailing behind it.
        ca::TransactionRun(false, [&] {
            main->setPosition(mainPosition);
            main->setValueForKeyPath(QStringLiteral("transform.rotation"), rotation);
        });
    }

    // New sublayers are stacked in the order they are added, so this order puts the pies beneath
    // the line and ring, and the knob on top.
    const auto anchor = rotateSublayer<ca::Layer>(main, "gizmo.layerRotate.anchor");
    const auto fullPie = rotateSublayer<ca::ShapeLayer>(main, "gizmo.layerRotate.fullPie");
    const auto partialPie = rotateSublayer<ca::ShapeLayer>(main, "gizmo.layerRotate.partialPie");
    const auto line = rotateSublayer<ca::Layer>(main, "gizmo.layerRotate.line");
    const auto ring = rotateSublayer<ca::ShapeLayer>(main, "gizmo.layerRotate.circle");
    const auto handle = rotateSublayer<ca::Layer>(main, "gizmo.layerRotate.handle");
    const cg::Color origin = rotateOriginColor();

    ca::TransactionRun(false, [&] {
        rotateSetImage(anchor, KesArtSheetEditor::imageOfRotationAnchor(), scale);
        anchor->setPosition(cg::Point(0, 0));

        fullPie->setStrokeColor(std::nullopt);
        fullPie->setFillColor(origin);
        fullPie->setPath(circleAtPivot);
        fullPie->setOpacity(static_cast<float>(fullPieOpacity(m_parts.accumulatedAngle)));

        partialPie->setStrokeColor(std::nullopt);
        partialPie->setFillColor(origin);
        partialPie->setOpacity(0.5f);
        partialPie->setPath(pieAtPivot);

        line->setBackgroundColor(origin);
        // Anchored at the middle of its bottom edge, the line stays fixed to the pivot and grows
        // along its own y axis when its height changes.
        line->setAnchorPoint(cg::Point(0.5, 0));
        line->setPosition(cg::Point(0, 0));
        // An unrotated line points along +y, which is 90°, so that much is taken off the knob's
        // direction. A knob at (0, 30) gives 0, and one at (30, 0) gives −90°.
        line->setValueForKeyPath(QStringLiteral("transform.rotation"), std::atan2(knob.y, knob.x) - KesDegreesToRadians(90));

        ring->setStrokeColor(origin);
        ring->setFillColor(std::nullopt);
        ring->setLineWidth(1);
        ring->setOpacity(0.5f);
        ring->setPath(circleAtPivot);

        const KesArtImagePtr knobImage = KesArtSheetEditor::imageOfOriginHandle(isHighlighted());
        handle->setContents(knobImage->bitmapForScale(scale));
        handle->setBounds(cg::Rect(0, 0, knobImage->size().width, knobImage->size().height));
    });
    // One point wide and as long as the knob is far: (18, 24) gives 30.
    const cg::Rect lineBounds(0, 0, 1, std::hypot(knob.x, knob.y));
    // Rounds to whole points with halves going up, so 12.5 becomes 13 and −12.5 becomes −12.
    const cg::Point knobPosition(std::floor(knob.x + 0.5), std::floor(knob.y + 0.5));
    // The line's length and the knob's position use the same spring, so the line keeps reaching
    // the knob on the way back.
    if (animate) {
        ca::AddAnimationForKeyPathToValue(*line, &spring, QStringLiteral("bounds"), lineBounds);
        ca::AddAnimationForKeyPathToValue(*handle, &spring, QStringLiteral("position"), knobPosition);
    } else {
        ca::TransactionRun(false, [&] {
            line->setBounds(lineBounds);
            handle->setPosition(knobPosition);
        });
    }

    // The pies and the circle grow with the highlight and shrink to nothing without it.
    ca::Animation shrink = ca::Animation::animationWithTiming(ca::MediaTimingFunction::defaultFunction());
    shrink.duration = 0.5;
    for (const ca::LayerRef &grown : {ca::LayerRef(fullPie), ca::LayerRef(partialPie), ca::LayerRef(ring)}) {
        if (isHighlighted()) ca::AddAnimationForKeyPathToValue(*grown, &spring, QStringLiteral("transform"), ca::Transform3D::identity());
        else ca::AddAnimationForKeyPathToValue(*grown, &shrink, QStringLiteral("transform"), ca::Transform3D::makeScale(0, 0, 1));
    }
    // Layers do not inherit the contents scale from their parent, so it has to be set on each one.
    for (const ca::LayerRef &layer : {main, anchor, ca::LayerRef(fullPie), ca::LayerRef(partialPie), line, ca::LayerRef(ring), handle})
        layer->setContentsScale(scale);
    return main;
}

void KesGizmo_LayerRotate::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                      const KesInteractionSpaceTransformer *) const
{
    addFadeInAnimation(layer);
}

void KesGizmo_LayerRotate::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                       const KesInteractionSpaceTransformer *) const
{
    addFadeOutAnimation(layer);
}

// ---- One selected layer

KesGizmo_LayerRotatePtr KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    Parts parts; // the defaults: a plain handle at rest
    parts.layerNavigator = navigator;
    return std::make_shared<const KesGizmo_LayerRotate_Single>(parts);
}

KesInterfacePtr KesGizmo_LayerRotate_Single::makeWithParts(const Parts &parts) const
{
    return std::make_shared<const KesGizmo_LayerRotate_Single>(parts);
}

// The layer's anchor is a fraction of its size: (0.5, 0.5) on a 200 by 100 layer gives (100, 50).
// The flatness plays no part here.
KesPoint3D KesGizmo_LayerRotate_Single::anchorInLayerSpace(const KesContext &context, double) const
{
    const KesLayerPtr &layer = layerNavigator()->layer();
    const KesScale2D anchor = layer->anchorInContext(context);
    const KesSize2D size = layer->sizeInContext(context);
    return {anchor.x * size.width, anchor.y * size.height, 0};
}

bool KesGizmo_LayerRotate_Single::shouldBeVisibleInContext(const KesContext &context) const
{
    // The settings are read only for a plain handle, which needs a context that has them. A hover
    // or drag copy skips that test but must still pass the rotation test below.
    const bool shown = substitutedGizmo() != nullptr || (context.settings()->disclosedSections() & KesDisclosedSection_Transform) != 0;
    if (!shown) return false;
    const KesRotation3D rotation = layerNavigator()->layer()->rotationInContext(context);
    return KesEqual(rotation.x, 0) && KesEqual(rotation.y, 0);
}

// ---- Several selected sublayers

KesGizmo_LayerRotatePtr KesGizmo_LayerRotate_Multiple::gizmoWithParentLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    Parts parts; // the defaults: a plain handle at rest
    parts.layerNavigator = navigator;
    return std::make_shared<const KesGizmo_LayerRotate_Multiple>(parts);
}

KesInterfacePtr KesGizmo_LayerRotate_Multiple::makeWithParts(const Parts &parts) const
{
    return std::make_shared<const KesGizmo_LayerRotate_Multiple>(parts);
}

KesPoint3D KesGizmo_LayerRotate_Multiple::anchorInLayerSpace(const KesContext &context, double flatness) const
{
    const KesPoint3D special = specialRotationAnchor();
    // The pivot fixed for a drag wins, since the bounds of the sublayers change as they turn and a
    // centre taken from them afresh would wander. If any coordinate is not real, the centre of the
    // present bounds is used.
    if (KesIsReal(special.x) && KesIsReal(special.y) && KesIsReal(special.z)) return special;
    const cg::Rect bounds = KesSelectedSublayersGeometryOf(layerNavigator()->layer(), context, flatness).sublayerBounds;
    return {bounds.midX(), bounds.midY(), 0};
}
