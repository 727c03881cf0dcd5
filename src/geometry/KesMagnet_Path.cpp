/*
 * Pulls a point onto the nearest spot of a shared path and can draw that path as a guide.
 * Distance, closest point, bounds and crossings are answered by the KesCGPath functions on m_path,
 * while the status decides how far the pull reaches and whether a layer is drawn. Equality and
 * hash for layer recycling use the same three parts (path, ghost flag, origin key), so they have
 * to change together.
 */
#include "geometry/KesMagnet_Path.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "geometry/KesMagnetGuideColors.h"

#include <limits>

std::shared_ptr<const KesMagnet_Path> KesMagnet_Path::magnetWithPath(cg::PathRef path, double priority, KesMagnetOriginPtr origin,
                                                                     KesMagnetStatus status)
{
    return std::make_shared<KesMagnet_Path>(std::move(path), priority, std::move(origin), status, false);
}

double KesMagnet_Path::viewSnapDistance() const
{
    // A mandatory path has to pull from any distance, or a far point would escape the constraint;
    // other paths let go at 5.
    return isMandatory() ? std::numeric_limits<double>::infinity() : 5.0;
}

double KesMagnet_Path::distanceFromPoint(KesPoint2D point) const { return KesCGPathDistanceToPoint(m_path, point); }

KesVector2D KesMagnet_Path::attractionOffsetOfPoint(KesPoint2D point) const
{
    // Path point minus given point, so adding the result lands on the path: closest point (10, 0)
    // and point (10, 3) give (0, -3).
    return KesVector2DFromPoints(KesCGPathClosestPointToPoint(m_path, point), point);
}

cg::Rect KesMagnet_Path::bounds() const { return KesCGPathGetBoundingBox(m_path); }

KesMagnetPtr KesMagnet_Path::ghost() const
{
    return std::make_shared<KesMagnet_Path>(m_path, priority(), origin(), status(), true);
}

bool KesMagnet_Path::passesThroughPoint(KesPoint2D point) const { return KesCGPathPassesThroughPoint(m_path, point); }

std::vector<KesPoint2D> KesMagnet_Path::intersectionsWithLine(KesLine2D line) const
{
    return KesCGPathIntersectionsWithLine(m_path, line);
}

ca::LayerRef KesMagnet_Path::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                            const ca::LayerRef &recycledLayer) const
{
    if (status() == KesMagnetStatus_Hidden || !transformer) return nullptr;
    const auto colors = KesInstalled<KesMagnetGuideColors>::current();
    // A recycled layer of another class fails the cast and is replaced. One that passes still
    // carries its former look, so each property is set again below.
    ca::ShapeLayerRef layer = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    if (!layer) layer = ca::ShapeLayer::make();
    layer->setStrokeColor(status() == KesMagnetStatus_Limiting ? colors->originColor() : colors->guideColor());
    layer->setFillColor(std::nullopt);
    layer->setLineWidth(1);
    layer->setPath(transformer->viewPathForModelPath(m_path));
    layer->setZPosition(600);
    layer->setContentsScale(transformer->contentsScale());
    return layer;
}

bool KesMagnet_Path::isEqualForLayerRecyclation(const KesInterface *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &o = static_cast<const KesMagnet_Path &>(*other);
    const bool samePath = o.m_path == m_path || (o.m_path && m_path && o.m_path->isEqual(*m_path));
    return samePath && o.isGhost() == isGhost() && originKeysEqual(o);
}

KesHashValue KesMagnet_Path::hashForLayerRecyclation() const
{
    const KesHashValue parts[] = {KesCGPathHash(m_path), KesHashForInteger(isGhost() ? 1 : 0), originKeyHash()};
    return _KesHashCombine(parts, 3);
}
