/*
 * Turns four straight sides into a centre, a size and a canonical rotation. A polybezier and a set
 * of line segments are both reduced to four corners, and rectangleFromCorners then checks these
 * and hands the result to rectangleWithCenter. The recognisers answer nil at the first condition
 * that fails.
 */
#include "ShapeDetection/Detectors/QXRectangle.h"

#include "platform/core/KesFormat.h"

QXRectanglePtr QXRectangle::createFromPolybezier(const QXPolybezierPtr &polybezier)
{
    // The count is tested before the ring is indexed; the four reads below rely on it.
    if (!polybezier || polybezier->count() != 4 || polybezier->containsCurvedVertices()) return nullptr;
    const std::vector<QXVertexPtr> &ring = polybezier->vertices();
    return rectangleFromCorners({ring[0]->position(), ring[1]->position(), ring[2]->position(), ring[3]->position()});
}

QXRectanglePtr QXRectangle::rectangleFromCorners(const std::array<cg::Point, 4> &P)
{
    const cg::Point a = QXPointSubtract(P[1], P[0]);
    const cg::Point b = QXPointSubtract(P[2], P[1]);
    const cg::Point c = QXPointSubtract(P[3], P[2]);
    const cg::Point d = QXPointSubtract(P[0], P[3]);
    if (!QXIsRightAngleBetweenVectors(a, b) || !QXIsRightAngleBetweenVectors(b, c) || !QXIsRightAngleBetweenVectors(c, d) ||
        !QXIsRightAngleBetweenVectors(d, a))
        return nullptr;
    const double lengthA = QXPointLength(a);
    const double lengthB = QXPointLength(b);
    if (!QXEqualValues(lengthA, QXPointLength(c)) || !QXEqualValues(lengthB, QXPointLength(d))) return nullptr;
    // The first side sets the angle, and QXRotate may change angle and size together: sides (0,
    // 50) and (-100, 0) give 50×100 at π/2, which becomes 100×50 at 0.
    double theta = QXAngleOfVector(a);
    const cg::Size size = QXRotate(cg::Size(lengthA, lengthB), &theta);
    return rectangleWithCenter(QXPointMidpoint(P[0], P[2]), size, theta);
}

QXRectanglePtr QXRectangle::rectangleFromLineSegments(const std::array<QXSegment, 4> &segments)
{
    std::array<cg::Point, 4> w;
    for (std::size_t i = 0; i < 4; ++i) w[i] = QXSegmentVector(segments[i]);
    for (std::size_t i = 0; i < 4; ++i)
        if (!QXIsRightAngleBetweenVectors(w[i], w[(i + 1) % 4])) return nullptr;
    // Opposite sides must cancel as vectors, which tests length and direction at once.
    if (!QXEqualPoints(w[0], QXPointMultiply(w[2], -1)) || !QXEqualPoints(w[1], QXPointMultiply(w[3], -1))) return nullptr;
    std::array<cg::Point, 4> corners;
    // Corner i joins sides i and i + 1, so this ring starts at the end of side 0; the canonical
    // rotation absorbs the shift.
    for (std::size_t i = 0; i < 4; ++i) corners[i] = QXLineIntersection(segments[i], segments[(i + 1) % 4]);
    return rectangleFromCorners(corners);
}

QXRectanglePtr QXRectangle::rectangleWithCenter(cg::Point center, cg::Size size, double rotation)
{
    auto rectangle = create();
    rectangle->setCenter(center);
    rectangle->setSize(size);
    rectangle->setRotation(rotation);
    return rectangle;
}

QXRectanglePtr QXRectangle::squareWithTolerance(double tolerance) const
{
    // With a tolerance of 0.2, 100.05×99.95 differs by 0.1 and is rounded to 100×100.
    if (std::fabs(m_size.width - m_size.height) > tolerance) return nullptr;
    return rectangleWithCenter(QXRoundPointToStep(m_center, tolerance), QXRoundSizeToStep(m_size, tolerance), QXRoundToStep(m_rotation, tolerance));
}

bool QXRectangle::isEqual(const KesObject *other) const
{
    const auto *rectangle = dynamic_cast<const QXRectangle *>(other);
    return rectangle && QXEqualPoints(m_center, rectangle->m_center) && QXEqualSizes(m_size, rectangle->m_size) &&
           QXEqualValues(m_rotation, rectangle->m_rotation);
}

QString QXRectangle::description() const
{
    return KesFormat("Rectangle: %@ %@ %@", QXStringFromPoint(m_center), QXStringFromAngle(m_rotation), QXStringFromSize(m_size));
}
