/*
 * Finds the place of one gradient point from the paint and the shape's bounds in layer space, and
 * carries it on to model space and then view space, where it is drawn and hit tested. Whether a
 * colour stop lies on the point is asked afresh each time; that answer picks both the hit radius
 * and what layerInContext draws, so the two must keep using the same test. The point type has to
 * suit the kind of paint, which is asserted before a position is worked out.
 */
#include "handles/KesGizmo_GradientPoint.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesInterface_Requests.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesHash.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesInputState.h"
#include "handles/KesGizmo_Gradient.h"

#include <cmath>
#include <numbers>

KesGizmo_GradientPoint::KesGizmo_GradientPoint(KesLayerNavigatorPtr navigator, KesGradientPointType pointType, QString attributePrefix,
                                               bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : KesGradientGizmo(std::move(navigator), std::move(attributePrefix), isHighlighted, std::move(substitutedGizmo),
                       "LayerNavigator shouldn't be nil in KesGizmo_GradientPoint"),
      m_pointType(pointType)
{
}

KesGizmo_GradientPointPtr KesGizmo_GradientPoint::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, KesGradientPointType pointType,
                                                                         const QString &attributePrefix)
{
    return std::make_shared<const KesGizmo_GradientPoint>(navigator, pointType, attributePrefix, false, nullptr);
}

KesGizmo_GradientPointPtr KesGizmo_GradientPoint::highlightedGizmo() const
{
    // This handle becomes the copy's substituted gizmo, so the highlighted copy takes its place;
    // copyWithNavigator instead passes on whatever this one already replaces.
    return std::make_shared<const KesGizmo_GradientPoint>(layerNavigator(), m_pointType, attributePrefix(), true, selfInterface());
}

KesInterfacePtr KesGizmo_GradientPoint::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_GradientPoint>(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator), m_pointType,
                                                          attributePrefix(), isHighlighted(), substitutedGizmo());
}

bool KesGizmo_GradientPoint::hasEqualFields(const KesNavigatorGizmo &other) const
{
    // The static_cast needs other to be of this very class, so the classes have to be compared
    // before this is called.
    return KesGradientGizmo::hasEqualFields(other) && m_pointType == static_cast<const KesGizmo_GradientPoint &>(other).m_pointType;
}

// Agrees with hasEqualFields: handles that compare equal have equal point types and so equal
// hashes, while the start and end of one axis can be told apart.
std::optional<KesHashValue> KesGizmo_GradientPoint::fieldsHash() const { return KesHashForInteger(static_cast<KesHashValue>(m_pointType)); }

QString KesGizmo_GradientPoint::pointTypeDescription() const
{
    switch (m_pointType) {
    case KesGradientPointType_Start: return QStringLiteral("Start");
    case KesGradientPointType_End: return QStringLiteral("End");
    case KesGradientPointType_Center: return QStringLiteral("Center");
    }
    return QString();
}

std::vector<KesObjectPtr> KesGizmo_GradientPoint::descriptionComponents() const
{
    const QString type = pointTypeDescription();
    // A null string, the answer for a value outside the enum, becomes a Null object, so the list
    // still has its one entry.
    return {type.isNull() ? KesObjectPtr(ns::Null::null()) : KesObjectPtr(ns::String::string(type))};
}

void KesGizmo_GradientPoint::assertPointTypeOf(const KesPaintGradient &paint) const
{
    const bool axial = paint.gradientKind() == KesGradientKind_Axial;
    // Start and end belong to an axial paint; a radial or angular one has just a centre. An End
    // handle used on a layer whose paint has turned radial therefore fails the assertion.
    const bool fits = axial ? (m_pointType == KesGradientPointType_Start || m_pointType == KesGradientPointType_End)
                            : m_pointType == KesGradientPointType_Center;
    KES_ASSERT(fits, "%@: Unexpected enum %@ value of %ld. %@", QStringLiteral("self.pointType"), QStringLiteral("KesGradientPointType"),
               static_cast<long>(m_pointType), QStringLiteral("Not compatible with %1").arg(paint.description()));
}

KesPoint2D KesGizmo_GradientPoint::positionInLayerSpaceInContext(const KesEvaluationContext *context) const
{
    const auto paint = paintGradient();
    KES_ASSERT(paint != nullptr, "Unsupported gradient paint: %@", QStringLiteral("nil"));
    assertPointTypeOf(*paint);
    const cg::Rect bounds = shapeBoundsInContext(context);
    // The paint's class decides how the point is read: axial has two ends, radial gives its
    // circle's centre, and what remains must be angular.
    if (const auto *axial = dynamic_cast<const KesPaintGradientAxial *>(paint.get()))
        return m_pointType == KesGradientPointType_Start ? axial->startPointInBounds(bounds, context) : axial->endPointInBounds(bounds, context);
    if (const auto *radial = dynamic_cast<const KesPaintGradientRadial *>(paint.get())) return radial->circleInBounds(bounds, context).center;
    const auto *angular = dynamic_cast<const KesPaintGradientAngular *>(paint.get());
    KES_ASSERT(angular != nullptr, "Unsupported gradient paint: %@", paint->description());
    return angular->centerPointInBounds(bounds, context);
}

KesPoint3D KesGizmo_GradientPoint::positionInModelSpaceInContext(const KesEvaluationContext *context) const
{
    return KesPoint3DFromPoint2D(modelPointForLayerPoint(positionInLayerSpaceInContext(context), context));
}

KesPoint2D KesGizmo_GradientPoint::positionInViewSpaceInContext(const KesEvaluationContext *context,
                                                                const KesInteractionSpaceTransformer *transformer) const
{
    // Aligned after the mapping to view space, since the pixel grid has a meaning there and not in
    // the model.
    return KesPoint2DPixelAligned(true, viewPointOfPointer(positionInModelSpaceInContext(context), transformer), glyphSize);
}

double KesGizmo_GradientPoint::radiansInContext(const KesEvaluationContext *context) const
{
    double degrees = 0;
    const KesPoint2D at = positionInLayerSpaceInContext(context);
    if (const auto *axial = dynamic_cast<const KesPaintGradientAxial *>(paintGradient().get())) {
        const cg::Rect bounds = shapeBoundsInContext(context);
        // Both ends use the direction from start to end, so their glyphs turn alike. From (0, 0)
        // to (10, 10) atan2 gives 45 degrees; if the ends coincide it gives 0.
        const KesPoint2D start = axial->startPointInBounds(bounds, context), end = axial->endPointInBounds(bounds, context);
        degrees = std::atan2(end.y - start.y, end.x - start.x) * 180 / std::numbers::pi;
    }
    // KesTransformAngle works in degrees and takes the place as well as the angle; the result is
    // turned back to radians for makeRotation.
    return KesTransformAngle(degrees, at, layerNavigator()->transformToRootParentInContext(context)) * std::numbers::pi / 180;
}

bool KesGizmo_GradientPoint::isStopOverPointInContext(const KesEvaluationContext *context) const
{
    KES_ASSERT(m_pointType >= KesGradientPointType_Start && m_pointType <= KesGradientPointType_Center, "%@: Unexpected enum %@ value of %ld. %@",
               QStringLiteral("self.pointType"), QStringLiteral("KesGradientPointType"), static_cast<long>(m_pointType), QString());
    if (paintGradient()->gradientKind() == KesGradientKind_Angular) return false;
    const KesGradientPtr gradient = gradientInContext(context);
    if (!gradient || gradient->locations().empty()) return false;
    // The centre of a radial gradient counts as its start, so it shares the test for a stop at 0.
    return m_pointType == KesGradientPointType_End ? gradient->isColorAtEnd() : gradient->isColorAtStart();
}

long KesGizmo_GradientPoint::stopOverPointInContext(const KesEvaluationContext *context) const
{
    if (!isStopOverPointInContext(context)) return -1;
    // isStopOverPointInContext has ruled out an empty list, so the subtraction can't wrap: three
    // stops give index 2 for the end, and a start or centre gives 0.
    return m_pointType == KesGradientPointType_End ? static_cast<long>(gradientInContext(context)->locations().size()) - 1 : 0;
}

double KesGizmo_GradientPoint::radiusInContext(const KesEvaluationContext *context) const
{
    if (!isStopOverPointInContext(context)) return 5;
    return KesInputState::isOptionPressed() ? 0 : 10;
}

bool KesGizmo_GradientPoint::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    if (!isVisibleInContext(context)) return false;
    const double distance = KesPoint2DDistance(viewPointOfPointer(point, transformer), positionInViewSpaceInContext(context, transformer));
    // The rim counts: with no stop on the point, a distance of exactly 5 hits. With Option held
    // over a stop, the radius of 0 leaves just an exact match.
    return radiusInContext(context) >= distance;
}

std::vector<KesInterfacePtr> KesGizmo_GradientPoint::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                           const KesContext *,
                                                                                           const KesInteractionSpaceTransformer *) const
{
    return {highlightedGizmo(), KesInterface_Cursor::interfaceWithCursorOpenHand()};
}

ca::LayerRef KesGizmo_GradientPoint::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                    const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    // One layer serves as glyph or as disc and may come back having been the other, so each branch
    // below must set whatever the other changes.
    const ca::LayerRef layer = recycledLayer ? recycledLayer : ca::ShapeLayer::make();
    updateVisibilityOfLayer(layer, isVisibleInContext(&context), recycledLayer == nullptr);
    // Set before the glyph is drawn, because bitmapForScale is given the scale read back from the
    // layer.
    layer->setContentsScale(transformer ? transformer->contentsScale() : 1);
    const long stop = stopOverPointInContext(&context);
    const KesPoint2D position = positionInViewSpaceInContext(&context, transformer);
    if (stop < 0) {
        layer->setPosition(cg::Point(position.x, position.y));
        layer->setBounds(cg::Rect(0, 0, glyphSize, glyphSize));
        const KesArtImagePtr image = m_pointType == KesGradientPointType_Center ? KesArtSheetEditor::imageOfGradientCenterPoint(isHighlighted())
                                                                                 : KesArtSheetEditor::imageOfGradientEndPoint(isHighlighted());
        layer->setContents(image->bitmapForScale(layer->contentsScale()));
        layer->setTransform(ca::Transform3D::makeRotation(radiansInContext(&context), 0, 0, 1));
    } else {
        // A recycled layer may still hold the glyph's rotation, which would turn the disc.
        layer->setTransform(ca::Transform3D::identity());
        const auto selected = static_cast<long>(context.settings()->selectedGradientStop());
        KesGizmo_Gradient::updateLayer(layer, gradientInContext(&context)->colors()[static_cast<std::size_t>(stop)], position, isHighlighted(),
                                       stop == selected);
    }
    layer->setZPosition(500);
    return layer;
}
