/*
 * Recognises a closed outline of straight segments as a regular polygon and stores its centre,
 * radius, side count and rotation. Equal sides, equal distances from the average point and the
 * right angular step must all hold; the distance helpers signal unequal distances with NaN.
 */
#include "ShapeDetection/Detectors/QXPolygon.h"

#include "ShapeDetection/Utilities/QXArithmetics.h"
#include "platform/core/KesFormat.h"

#include <cmath>
#include <numbers>

QXPolygonPtr QXPolygon::createFromPolybezier(const QXPolybezierPtr &polybezier)
{
    if (!polybezier || polybezier->count() < 3 || polybezier->containsCurvedVertices()) return nullptr;
    if (std::isnan(polybezier->commonDistanceBetweenVertices())) return nullptr;
    const std::vector<QXVertexPtr> &ring = polybezier->vertices();
    const cg::Point center = QXVertex::averagePointOfVertices(ring);
    const double radius = QXVertex::commonDistanceOfVertices(ring, center);
    if (std::isnan(radius)) return nullptr;
    const std::size_t sides = ring.size();
    const double period = 2 * std::numbers::pi / double(sides);
    // Equal sides and radii also fit a five-pointed star drawn in one stroke, but its step is 4π/5
    // instead of 2π/5. The negated step admits the opposite winding.
    const double step = QXAngleAtPoint(ring[0]->position(), center, ring[1]->position());
    if (!QXEqualValues(step, period) && !QXEqualValues(QXNormalizeAngle(-step), period)) return nullptr;
    auto polygon = create();
    polygon->setCenter(center);
    polygon->setRadius(radius);
    polygon->setSides(sides);
    // Turning by one period maps the polygon onto itself, so the reduction makes the rotation
    // independent of which vertex comes first.
    polygon->setRotation(QXReduceModulo(QXAngleOfVector(QXPointSubtract(ring[0]->position(), center)) - std::numbers::pi / 2, period));
    return polygon;
}

bool QXPolygon::isEqual(const KesObject *other) const
{
    const auto *polygon = dynamic_cast<const QXPolygon *>(other);
    return polygon && QXEqualPoints(m_center, polygon->m_center) && QXEqualValues(m_radius, polygon->m_radius) &&
           QXEqualValues(m_rotation, polygon->m_rotation) && m_sides == polygon->m_sides;
}

QString QXPolygon::description() const
{
    return KesFormat("Polygon: %@ %@ %@r /%@", QXStringFromPoint(m_center), QXStringFromAngle(m_rotation), QXStringFromValue(m_radius),
                     QString::number(m_sides));
}
