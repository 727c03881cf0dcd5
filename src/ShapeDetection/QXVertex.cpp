/*
 * Derives the shape of a polybezier at one vertex from its position, its two relative controls
 * and, where a control is zero, its neighbours. Neighbours are looked up through the weak back
 * reference on every call and nothing is cached, so a vertex without a living polybezier gets null
 * neighbours, zero fallback directions and false line tests. The directions feed the angle and the
 * sharpness test, while the absolute controls feed the straightness tests.
 */
#include "ShapeDetection/QXVertex.h"

#include "ShapeDetection/QXPolybezier.h"
#include "ShapeDetection/Utilities/QXArithmetics.h"
#include "platform/core/KesFormat.h"

#include <cmath>
#include <limits>

QXVertex::QXVertex(const std::shared_ptr<const QXPolybezier> &polybezier, cg::Point position, cg::Point precedingControl, cg::Point succeedingControl)
    : m_polybezier(polybezier), m_position(position), m_precedingControl(precedingControl), m_succeedingControl(succeedingControl)
{
}

QXVertexPtr QXVertex::predecessor() const
{
    // The local shared pointer keeps the polybezier alive until the lookup has returned.
    const auto ring = polybezier();
    return ring ? ring->predecessorOfVertex(this) : nullptr;
}

QXVertexPtr QXVertex::successor() const
{
    const auto ring = polybezier();
    return ring ? ring->successorOfVertex(this) : nullptr;
}

cg::Point QXVertex::absolutePrecedingControl() const { return QXPointAdd(m_position, m_precedingControl); }
cg::Point QXVertex::absoluteSucceedingControl() const { return QXPointAdd(m_position, m_succeedingControl); }

cg::Point QXVertex::precedingDirection() const
{
    // A control within the tolerance of (0, 0) is too short to give a direction. The fallback also
    // points away from this vertex: at (10, 0) with the predecessor at (0, 0) it is (-10, 0).
    if (!QXEqualPoints(m_precedingControl, cg::PointZero)) return m_precedingControl;
    const QXVertexPtr neighbour = predecessor();
    return neighbour ? QXPointSubtract(neighbour->position(), m_position) : cg::PointZero;
}

cg::Point QXVertex::succeedingDirection() const
{
    if (!QXEqualPoints(m_succeedingControl, cg::PointZero)) return m_succeedingControl;
    const QXVertexPtr neighbour = successor();
    return neighbour ? QXPointSubtract(neighbour->position(), m_position) : cg::PointZero;
}

double QXVertex::angle() const { return QXAngleBetweenVectors(precedingDirection(), succeedingDirection()); }
// Lengths do not matter: (-10, 0) and (3, 0) are opposite, so the vertex is smooth. Two zero
// directions give the angle 0, which counts as sharp.
bool QXVertex::isSharp() const { return !QXAreVectorsOpposite(precedingDirection(), succeedingDirection()); }

bool QXVertex::isPrecededByLine() const
{
    const QXVertexPtr before = predecessor();
    if (!before) return false;
    // The four points run in drawing order, so the neighbour contributes its succeeding control
    // and this vertex its preceding one.
    return QXIsStraightCubic(before->position(), before->absoluteSucceedingControl(), absolutePrecedingControl(), m_position);
}

bool QXVertex::isSucceededByLine() const
{
    const QXVertexPtr after = successor();
    if (!after) return false;
    return QXIsStraightCubic(m_position, absoluteSucceedingControl(), after->absolutePrecedingControl(), after->position());
}

// A missing neighbour makes its line test false, so an end vertex of an open path counts as
// curved.
bool QXVertex::isCurved() const { return !(isPrecededByLine() && isSucceededByLine()); }

cg::Point QXVertex::averagePointOfVertices(const std::vector<QXVertexPtr> &vertices)
{
    if (vertices.empty()) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    cg::Point sum;
    for (const QXVertexPtr &vertex : vertices) sum = QXPointAdd(sum, vertex->position());
    return QXPointDivide(sum, double(vertices.size()));
}

// Each distance is compared with the first as a ratio, which makes the tolerance relative: 100 and
// 101 agree (0.990), 100 and 98 do not (1.020). The first distance is returned, not a mean, and an
// empty list leaves NaN.
double QXVertex::commonDistanceOfVertices(const std::vector<QXVertexPtr> &vertices, cg::Point point)
{
    double common = std::numeric_limits<double>::quiet_NaN();
    bool first = true;
    for (const QXVertexPtr &vertex : vertices) {
        const double distance = QXPointDistance(vertex->position(), point);
        if (first) {
            common = distance;
            first = false;
        } else if (!QXEqualValues(common / distance, 1)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
    return common;
}

bool QXVertex::isEqual(const KesObject *other) const
{
    // The owning polybezier is not compared, so vertices of different paths can be equal. A null
    // or foreign object fails the cast.
    const auto *vertex = dynamic_cast<const QXVertex *>(other);
    if (!vertex) return false;
    return QXEqualPoints(m_position, vertex->m_position) && QXEqualPoints(m_precedingControl, vertex->m_precedingControl) &&
           QXEqualPoints(m_succeedingControl, vertex->m_succeedingControl);
}

KesHashValue QXVertex::hash() const
{
    return QXValueWithCGPoint(m_position)->hash() ^ QXValueWithCGPoint(m_precedingControl)->hash() ^ QXValueWithCGPoint(m_succeedingControl)->hash();
}

QString QXVertex::description() const { return KesFormat("%@ %@", QXStringFromPoint(m_position), QXStringFromAngle(angle())); }

QString QXVertex::debugDescription() const
{
    return KesFormat("<%@ %p: %@-%@-%@>", className(), static_cast<const void *>(this), QXStringFromPoint(m_precedingControl), QXStringFromPoint(m_position),
                     QXStringFromPoint(m_succeedingControl));
}
