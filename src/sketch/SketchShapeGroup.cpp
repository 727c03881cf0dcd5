/*
 * Builds one bezier outline from the child shapes and hands it to the base class, which paints it
 * with the group's style. The conversion walks the children in list order, so each operation
 * applies to everything gathered before it, and reordering the children can change the result.
 * Each child's path is placed in the group's coordinates, turned if needed, and then starts the
 * running outline, is appended to it or is combined with it.
 */
#include "sketch/SketchShapeGroup.h"

#include "sketch/SketchCurvePoint.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchRect.h"

#include "foundation/KesMath.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryTransformable.h"
#include "paths/KesPath.h"
#include "platform/booleans/CGPathBooleans.h"
#include "platform/core/KesLog.h"
#include "platform/geometry/CGAffineTransform.h"
#include "values/KesNumber.h"

#include <optional>

bool SketchShapeGroup::initWithJSON(SketchRecordReader &r)
{
    if (!SketchShapeLayer::initWithJSON(r)) return false;
    r.readIgnored(QStringLiteral("hasClickThrough"));
    const ns::Array *children = nullptr;
    // Children may be of other layer classes at this point; the conversion leaves out those that
    // are not shapes.
    if (r.readArray(QStringLiteral("layers"), &children))
        r.parseEach(*children, &layers, [&r](const KesObjectPtr &json) { return SketchLayer::newWithJSON(json, r.importer(), r.error()); });
    r.readInteger(QStringLiteral("windingRule"), &windingRule);
    return r.ok();
}

void SketchShapeGroup::tirratizeResizingConstraints()
{
    normalizeOwnResizingConstraint();
    for (const auto &layer : layers) layer->tirratizeResizingConstraints();
}

namespace {

std::optional<cg::PathOperation> operationOf(std::int64_t booleanOperation)
{
    switch (booleanOperation) {
    case 0: return cg::PathOperation::Union;
    case 1: return cg::PathOperation::Difference;
    case 2: return cg::PathOperation::Intersection;
    case 3: return cg::PathOperation::ExclusiveOr;
    default: return std::nullopt;
    }
}

} // namespace

KesLayerArray SketchShapeGroup::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                                    SketchImporter &importer, SketchErrorPtr *error) const
{
    const cg::Rect f = frameRect();
    const bool turned = !KesEqual(rotation, 0);
    // For a frame at (10, 20) of 100 by 40 and offset (0, 0), an unrotated group has its geometry
    // at (10, 20) and base (0, 0). A rotated one has it at the frame's centre (60, 40) and base
    // (-50, -20), so the two shifts cancel and the points stay in place.
    const cg::Point position = turned ? cg::Point(offset.x + f.size.width / 2, offset.y + f.size.height / 2) : offset;
    const cg::Point base = turned ? cg::Point(-f.size.width / 2, -f.size.height / 2) : cg::Point(0, 0);
    const KesWindingRule winding = effectiveWindingRule(overrides, importer);
    const cg::FillRule rule = winding == KesWindingRule_EvenOdd ? cg::FillRule::EvenOdd : cg::FillRule::Winding;

    cg::PathRef outline;
    bool started = false;
    for (const SketchLayerPtr &child : layers) {
        const auto *shape = dynamic_cast<const SketchShapeLayer *>(child.get());
        if (!shape) {
            importer.addWarning(QStringLiteral("Symbols in Shape Groups are not supported."));
            continue;
        }
        // The first shape has nothing to combine with, so its operation value is not looked at;
        // children skipped before it do not count as first.
        const bool first = !started;
        std::optional<cg::PathOperation> operation;
        if (!first && child->booleanOperation != -1) {
            operation = operationOf(child->booleanOperation);
            if (!operation) continue;
        }
        const cg::Rect childFrame = child->frame ? child->frame->CGRect() : cg::Rect::zero();
        const KesPathPtr childPath =
            SketchPoint::KesPathFromPoints(shape->points, childFrame, cg::Point(childFrame.origin.x + base.x, childFrame.origin.y + base.y), shape->isClosed,
                                           child->isFlippedHorizontal, child->isFlippedVertical, child->rotation);
        cg::PathRef path = childPath->cgPath();
        // An empty path stands in for a missing one, because the steps below dereference it.
        if (!path) path = std::make_shared<const cg::Path>(std::vector<cg::PathElement>{});
        if (!KesEqual(child->rotation, 0)) {
            const cg::Point centre(childFrame.midX() + base.x, childFrame.midY() + base.y);
            // Moves the centre to the origin, turns, then moves back; in another order the child
            // would also shift. The angle is negated: at 90 degrees a point at (10, 0) from the
            // centre goes to (0, -10).
            const cg::AffineTransform turn = cg::AffineTransform::makeTranslation(-centre.x, -centre.y)
                                                 .concatenating(cg::AffineTransform::makeRotation(-KesDegreesToRadians(child->rotation)))
                                                 .concatenating(cg::AffineTransform::makeTranslation(centre.x, centre.y));
            path = path->copyByTransforming(turn);
        }
        if (first) {
            outline = path;
            started = true;
        } else if (!operation) {
            // Paths are shared as constants, so the contours are joined in a mutable copy.
            cg::MutablePath both(*outline);
            both.addPath(*path);
            outline = std::move(both).copy();
        } else if (cg::PathRef combined = cg::PathByCombiningNonEmpty(outline, rule, path, rule, *operation)) {
            outline = std::move(combined);
        } else {
            KesLog("Boolean operation failed; the outline so far is kept.");
        }
    }
    // Without a single shape child the path is empty rather than null, and the group still goes
    // through the layer conversion.
    KesPathPtr path = outline ? KesPath::pathFromCGPath(outline) : KesPath::pathWithContours({});
    if (!path) {
        KesLog("The outline of %@ has coordinates that are not numbers; it is left empty.", name);
        path = KesPath::pathWithContours({});
    }
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    const KesGeometryPtr geometry = KesGeometryFactories::geometryBezier(n(f.origin.x + position.x), n(f.origin.y + position.y), path, winding);
    return SketchShapeLayer::KesLayersWithOffset(offset, sceneName, KesLayerKind_Bezier, geometry, nullptr, parentSize, overrides, importer, error);
}
