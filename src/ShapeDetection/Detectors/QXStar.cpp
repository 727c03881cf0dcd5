/*
 * Recognises a star by splitting the ring into even and odd vertices and measuring both groups
 * against one centre. The group farther out supplies the outer radius and the rotation, the other
 * the inner radius. Unequal sides, differing centres or uneven distances give nil.
 */
#include "ShapeDetection/Detectors/QXStar.h"

#include "ShapeDetection/Utilities/QXArithmetics.h"
#include "platform/core/KesFormat.h"

#include <cmath>
#include <numbers>

QXStarPtr QXStar::createFromPolybezier(const QXPolybezierPtr &polybezier)
{
    if (!polybezier || polybezier->count() == 0 || polybezier->count() % 2 != 0 || polybezier->containsCurvedVertices()) return nullptr;
    // NaN is the answer for sides of unequal length, so it has to be tested with isnan; comparing
    // with it would always be false.
    if (std::isnan(polybezier->commonDistanceBetweenVertices())) return nullptr;
    const std::vector<QXVertexPtr> &ring = polybezier->vertices();
    std::vector<QXVertexPtr> even;
    std::vector<QXVertexPtr> odd;
    for (std::size_t index = 0; index < ring.size(); ++index) (index % 2 == 0 ? even : odd).push_back(ring[index]);
    const cg::Point center = QXVertex::averagePointOfVertices(even);
    if (!QXEqualPoints(center, QXVertex::averagePointOfVertices(odd))) return nullptr;
    const double distanceEven = QXVertex::commonDistanceOfVertices(even, center);
    const double distanceOdd = QXVertex::commonDistanceOfVertices(odd, center);
    if (std::isnan(distanceEven) || std::isnan(distanceOdd)) return nullptr;
    // On a tie the even vertices count as outer. A square therefore passes too, as two points with
    // equal radii.
    const bool evenOuter = distanceOdd <= distanceEven;
    const std::vector<QXVertexPtr> &outer = evenOuter ? even : odd;
    const std::size_t points = ring.size() / 2;
    const double period = 2 * std::numbers::pi / double(points);
    auto star = create();
    star->setCenter(center);
    star->setOuterRadius(evenOuter ? distanceEven : distanceOdd);
    star->setInnerRadius(evenOuter ? distanceOdd : distanceEven);
    star->setVertices(points);
    // Subtracting π/2 measures from +y. With five points the period is 72°, so an outer vertex at
    // 162° gives 72° and reduces to 0, the same as one at 90°.
    star->setRotation(QXReduceModulo(QXAngleOfVector(QXPointSubtract(outer.front()->position(), center)) - std::numbers::pi / 2, period));
    return star;
}

bool QXStar::isEqual(const KesObject *other) const
{
    const auto *star = dynamic_cast<const QXStar *>(other);
    return star && QXEqualPoints(m_center, star->m_center) && QXEqualValues(m_outerRadius, star->m_outerRadius) &&
           QXEqualValues(m_innerRadius, star->m_innerRadius) && QXEqualValues(m_rotation, star->m_rotation) && m_vertices == star->m_vertices;
}

QString QXStar::description() const
{
    return KesFormat("Star: %@ %@ %@/%@r ^%@", QXStringFromPoint(m_center), QXStringFromAngle(m_rotation), QXStringFromValue(m_outerRadius),
                     QXStringFromValue(m_innerRadius), QString::number(m_vertices));
}
