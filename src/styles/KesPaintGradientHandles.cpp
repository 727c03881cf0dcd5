// The geometry of a gradient paint's handles on its evaluated fields
// (values/KesGradientGeometry.h), with the canvas behind small interfaces:
// the spaces of the view and layer, and the factory of the handle objects.

#include "styles/KesPaintGradient.h"

#include "styles/KesGradientGizmoFactory.h"
#include "styles/KesGradientHandleSpaces.h"

#include "platform/core/KesAssert.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

#include <cmath>

namespace {

// Evaluates the gradient in the given context before reading the stop, so the index must be valid
// for the gradient as it stands at that moment. A missing gradient or an index past its locations
// is asserted, not clamped.
double stopLocation(const KesPaintGradient &paint, std::size_t index, const KesEvaluationContext *context)
{
    const auto gradient = kes_styles::valueOf<KesGradient>(paint.gradient(), context);
    KES_ASSERT(gradient && index < gradient->locations().size(), "No colour stop %ld in the gradient", static_cast<long>(index));
    return gradient->locations()[index]->doubleValue();
}

// Picks the one point that exists whatever the line looks like: the start for an axial paint, the
// centre for the others. The last return casts without a test, so a further gradient kind would
// need its own branch above it.
KesPoint2D lineFallback(const KesPaintGradient &paint, cg::Rect bounds, const KesEvaluationContext *context)
{
    if (const auto *axial = dynamic_cast<const KesPaintGradientAxial *>(&paint)) return axial->startPointInBounds(bounds, context);
    if (const auto *radial = dynamic_cast<const KesPaintGradientRadial *>(&paint)) return radial->circleInBounds(bounds, context).center;
    return static_cast<const KesPaintGradientAngular &>(paint).centerPointInBounds(bounds, context);
}

// Looks the factory up on each call, so one must be installed before any paint is asked for its
// gizmos. The shared pointer keeps it alive while the caller builds its list.
std::shared_ptr<const KesGradientGizmoFactory> gizmoFactory()
{
    std::shared_ptr<const KesGradientGizmoFactory> factory = KesInstalled<KesGradientGizmoFactory>::current();
    KES_ASSERT(factory != nullptr, "No gradient handle factory is installed.");
    return factory;
}

} // namespace

// The gizmos come in the order gradient, points, guide, and they all get the same navigator and
// prefix.
std::vector<KesObjectPtr> KesPaintGradientAxial::gizmosForLayerNavigator(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const
{
    const auto factory = gizmoFactory();
    return {factory->gradientGizmo(navigator, attributePrefix), factory->gradientPointGizmo(navigator, KesGradientPointType_Start, attributePrefix),
            factory->gradientPointGizmo(navigator, KesGradientPointType_End, attributePrefix), factory->gradientGuideGizmo(navigator, attributePrefix)};
}

// The radius gizmo takes the place that the end point has in the axial list.
std::vector<KesObjectPtr> KesPaintGradientRadial::gizmosForLayerNavigator(const KesGradientHandleNavigatorPtr &navigator, const QString &attributePrefix) const
{
    const auto factory = gizmoFactory();
    return {factory->gradientGizmo(navigator, attributePrefix), factory->gradientPointGizmo(navigator, KesGradientPointType_Center, attributePrefix),
            factory->gradientRadiusGizmo(navigator, attributePrefix), factory->gradientGuideGizmo(navigator, attributePrefix)};
}

// An angular gradient has only its centre to drag, so there is no second point or radius gizmo.
std::vector<KesObjectPtr> KesPaintGradientAngular::gizmosForLayerNavigator(const KesGradientHandleNavigatorPtr &navigator,
                                                                          const QString &attributePrefix) const
{
    const auto factory = gizmoFactory();
    return {factory->gradientGizmo(navigator, attributePrefix), factory->gradientPointGizmo(navigator, KesGradientPointType_Center, attributePrefix),
            factory->gradientGuideGizmo(navigator, attributePrefix)};
}

// An angular gradient has no line and yields KesLine2DBad, so callers handle that kind first or
// test the result with KesLine2DIsBad.
KesLine2D KesPaintGradient::gradientLineInBounds(cg::Rect bounds, const KesEvaluationContext *context) const
{
    if (const auto *axial = dynamic_cast<const KesPaintGradientAxial *>(this))
        return KesGradientAxialLine(axial->startPointInBounds(bounds, context), axial->endPointInBounds(bounds, context));
    if (const auto *radial = dynamic_cast<const KesPaintGradientRadial *>(this)) return KesGradientRadialLine(radial->circleInBounds(bounds, context));
    return KesLine2DBad;
}

KesPoint2D KesPaintGradient::positionOfColorStop(std::size_t index, cg::Rect bounds, const KesEvaluationContext *context) const
{
    const double location = stopLocation(*this, index, context);
    if (gradientKind() == KesGradientKind_Angular)
        return KesGradientAngularStopPosition(lineFallback(*this, bounds, context), location);
    // The fallback point goes along with the line because the line may be bad.
    return KesGradientStopPositionOnLine(gradientLineInBounds(bounds, context), lineFallback(*this, bounds, context), location);
}

double KesPaintGradient::angleForStop(std::size_t index, cg::Rect bounds, const KesEvaluationContext *context) const
{
    if (gradientKind() == KesGradientKind_Angular)
        return KesGradientAngularStopAngle(lineFallback(*this, bounds, context), stopLocation(*this, index, context));
    // The index plays no part off the angular branch: every stop on a line gets the angle worked
    // out from that line and the bounds.
    return KesGradientStopAngleOnLine(gradientLineInBounds(bounds, context), bounds);
}

cg::PathRef KesPaintGradient::guidePathInBounds(cg::Rect bounds, const KesEvaluationContext *context, const KesGradientViewMapping &mapping) const
{
    if (gradientKind() == KesGradientKind_Angular) {
        // The flattening tolerance shrinks as the mapping's scale grows: a scale of 2 gives 0.5 /
        // 2 = 0.25. The floor of 1e-6 prevents a division by zero and limits the tolerance to
        // 500000.
        const cg::PathRef circle = KesGradientAngularGuideCircle(lineFallback(*this, bounds, context));
        // Flattened first, so that every mapped vertex lies on the circle as the view shows it.
        const cg::PathRef flat = circle->copyByFlattening(0.5 / std::max(mapping.flatnessScale(), 1e-6));
        cg::MutablePath result;
        bool first = true;
        flat->apply([&](const cg::PathElement &element) {
            // Setting the flag again makes the next element start a new subpath, even if it is not
            // a move.
            if (element.type == cg::PathElementType::CloseSubpath) {
                result.closeSubpath();
                first = true;
                return;
            }
            // Reading only the first point is enough because flattening leaves no curves, just
            // moves, lines and closes.
            const KesPoint2D p = mapping.viewPointForLayerPoint(KesPoint2D{element.points[0].x, element.points[0].y});
            if (first || element.type == cg::PathElementType::MoveToPoint) result.moveTo(cg::Point{p.x, p.y});
            else result.lineTo(cg::Point{p.x, p.y});
            first = false;
        });
        return result.copy();
    }
    const KesLine2D line = gradientLineInBounds(bounds, context);
    if (KesLine2DIsBad(line)) {
        cg::MutablePath lone;
        const KesPoint2D p = positionOfColorStop(0, bounds, context);
        lone.moveTo(cg::Point{p.x, p.y});
        return lone.copy();
    }
    return KesGradientGuidePathForViewPoints(mapping.viewPointForLayerPoint(line.a), mapping.viewPointForLayerPoint(line.b));
}

double KesPaintGradient::locationFromPositionInRootParentSpace(KesPoint2D position, const KesGradientHandleNavigator &navigator,
                                                               const KesEvaluationContext *context) const
{
    // Without content bounds the work goes on with a default rectangle instead of stopping.
    const cg::Rect bounds = navigator.contentBoundsInContext(context).value_or(cg::Rect{});
    if (gradientKind() == KesGradientKind_Angular)
        return KesGradientAngularLocation(lineFallback(*this, bounds, context), navigator.layerPointForRootParentPoint(position, context));
    const KesLine2D line = gradientLineInBounds(bounds, context);
    // NaN means that no location exists. It compares unequal even to itself, so callers have to
    // test for it with isnan.
    if (KesLine2DIsBad(line)) return NAN;
    // The nearest point is sought in root parent space, where the position was given, and only
    // then taken back to the layer. The order matters when the layer is stretched. Take a layer
    // line from (0,0) to (10,10) with x doubled, so the root line ends at (20,10). Position (20,0)
    // projects to (16,8), which is (8,8) in the layer, or 0.8 along. Projecting in layer space
    // would give 0.5.
    const KesLine2D rootLine{navigator.rootParentPointForLayerPoint(line.a, context), navigator.rootParentPointForLayerPoint(line.b, context)};
    const KesPoint2D projected = KesLine2DClosestPointOnSegment(rootLine, position);
    return KesGradientLocationOnLine(line, navigator.layerPointForRootParentPoint(projected, context));
}
