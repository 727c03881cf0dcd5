/*
 * Recognises ellipses by fitting a conic to five points, and answers geometric questions about the
 * result. A fit through five points says nothing about the rest of an outline, so
 * createFromPolybezier measures every vertex and segment middle against it with
 * relativeDistanceToPoint. Those measurements move a point into the ellipse's own frame, centred
 * and unrotated, and compare it with the outline point in the same direction.
 */
#include "ShapeDetection/Detectors/QXEllipse.h"

#include "ShapeDetection/Utilities/QXArithmetics.h"
#include "ShapeDetection/Utilities/QXMatrix.h"
#include "platform/core/KesFormat.h"

#include <cmath>

QXEllipsePtr QXEllipse::createFromPolybezier(const QXPolybezierPtr &polybezier)
{
    // The fit below reads ring[3], so at least four vertices are required.
    if (!polybezier || polybezier->count() < 4) return nullptr;
    const std::vector<QXVertexPtr> &ring = polybezier->vertices();
    for (const QXVertexPtr &vertex : ring)
        if (!vertex->isCurved() || vertex->isSharp()) return nullptr;
    const QXEllipsePtr ellipse = ellipseFromPoints({ring[0]->position(), ring[1]->position(), midpointBetweenVertex(*ring[0], *ring[1]),
                                                    midpointBetweenVertex(*ring[1], *ring[2]), midpointBetweenVertex(*ring[2], *ring[3])});
    if (!ellipse) return nullptr;
    for (std::size_t index = 0; index < ring.size(); ++index) {
        const QXVertex &vertex = *ring[index];
        if (!QXEqualValuesWithTolerance(ellipse->relativeDistanceToPoint(vertex.position()), 1, 0.02)) return nullptr;
        // The modulo closes the ring: the last vertex is paired with the first.
        const cg::Point middle = midpointBetweenVertex(vertex, *ring[(index + 1) % ring.size()]);
        if (!QXEqualValuesWithTolerance(ellipse->relativeDistanceToPoint(middle), 1, 0.02)) return nullptr;
    }
    return ellipse;
}

cg::Point QXEllipse::midpointBetweenVertex(const QXVertex &a, const QXVertex &b)
{
    return calculatePointAtTime(0.5, {a.position(), a.absoluteSucceedingControl(), b.absolutePrecedingControl(), b.position()});
}

// Repeated linear interpolation of the control points (de Casteljau's method); t outside 0 to 1
// gives the nearer end point.
cg::Point QXEllipse::calculatePointAtTime(double t, const std::array<cg::Point, 4> &P)
{
    if (t <= 0) return P[0];
    if (t >= 1) return P[3];
    const cg::Point a = QXPointInterpolate(P[0], P[1], t);
    const cg::Point b = QXPointInterpolate(P[1], P[2], t);
    const cg::Point c = QXPointInterpolate(P[2], P[3], t);
    const cg::Point d = QXPointInterpolate(a, b, t);
    const cg::Point e = QXPointInterpolate(b, c, t);
    return QXPointInterpolate(d, e, t);
}

QXEllipsePtr QXEllipse::ellipseBetweenVertex(const QXVertex &a, const QXVertex &b)
{
    const std::array<cg::Point, 4> curve{a.position(), a.absoluteSucceedingControl(), b.absolutePrecedingControl(), b.position()};
    // The fit accepts only points, so two points very close to the ends carry the end tangents
    // into it.
    return ellipseFromPoints({calculatePointAtTime(0, curve), calculatePointAtTime(0.00005, curve), calculatePointAtTime(0.5, curve),
                              calculatePointAtTime(0.99995, curve), calculatePointAtTime(1, curve)});
}

QXEllipsePtr QXEllipse::ellipseFromPoints(const std::array<cg::Point, 5> &points)
{
    // Each point gives one equation A x² + B xy + C y² + D x + E y + F = 0. Five equations leave
    // the six coefficients free up to a common factor, so the kernel vector is the conic. Elements
    // are indexed by column first.
    QXMatrix matrix = QXMatrixCreate(6, 5);
    for (std::size_t i = 0; i < 5; ++i) {
        const double x = points[i].x;
        const double y = points[i].y;
        const double row[6] = {x * x, x * y, y * y, x, y, 1};
        for (std::size_t column = 0; column < 6; ++column) matrix.elements[column][i] = row[column];
    }
    double k[6];
    const bool solved = QXMatrixCalculateKernel(matrix, k);
    QXMatrixFree(matrix);
    if (!solved) return nullptr;
    const double A = k[0], B = k[1], C = k[2], D = k[3], E = k[4], F = k[5];

    const double delta = 4 * A * C - B * B;
    QXMatrix conic = QXMatrixCreate(3, 3);
    const double symmetric[3][3] = {{A, B / 2, D / 2}, {B / 2, C, E / 2}, {D / 2, E / 2, F}};
    for (std::size_t column = 0; column < 3; ++column)
        for (std::size_t row = 0; row < 3; ++row) conic.elements[column][row] = symmetric[column][row];
    const double determinant = QXMatrixDeterminant(conic);
    // 4AC - B² is positive only for ellipses, and a zero determinant means a degenerate conic such
    // as a single point. The negated comparison also rejects NaN.
    if (!(delta > 0) || determinant == 0) return nullptr;

    // The eigenvalues of the quadratic part [A, B/2; B/2, C], from its trace A + C and determinant
    // delta / 4. Their eigenvectors are the directions of the axes.
    auto [lambda1, lambda2] = QXSolveQuadratic(1, -(A + C), delta / 4);
    // The discriminant is (A - C)² + B², never negative: only rounding makes
    // it so, for a circle, whose two eigenvalues are then one.
    if (std::isnan(lambda1)) lambda1 = lambda2 = (A + C) / 2;
    cg::Point e1(0, 1);
    cg::Point e2(1, 0);
    // Without an xy term the axes are the coordinate axes, and the formula below could yield a
    // zero vector.
    if (B != 0) {
        e1 = QXPointNormalize(cg::Point(B / 2, lambda1 - A));
        e2 = QXPointNormalize(cg::Point(B / 2, lambda2 - A));
    }
    // In a circle every direction is an axis, so nearly equal eigenvalues may give directions that
    // are not perpendicular; the right-angle test is skipped for it.
    const bool circleLike = QXEqualValues(A / C, 1) && QXEqualValues(B / A, 0);
    if (!circleLike && !QXIsRightAngleBetweenVectors(e1, e2)) return nullptr;

    // The centre is where both partial derivatives vanish. For x² + y² - 2x - 3 = 0, delta is 4
    // and x0 = (0 + 4) / 4 = 1, y0 = 0.
    const double x0 = (B * E - 2 * C * D) / delta;
    const double y0 = (B * D - 2 * A * E) / delta;
    // Puts centre + t·u into the conic and solves for t, which is a distance because u has unit
    // length. The roots are opposite in sign, so the larger is the semi-axis: the example above
    // becomes t² - 4 = 0 and gives 2.
    const auto semiAxis = [&](cg::Point u) {
        const double p = u.x;
        const double q = u.y;
        return QXSolveQuadratic(A * p * p + B * p * q + C * q * q, (2 * A * x0 + B * y0 + D) * p + (B * x0 + 2 * C * y0 + E) * q,
                                A * x0 * x0 + B * x0 * y0 + C * y0 * y0 + D * x0 + E * y0 + F);
    };
    const auto larger = [](std::pair<double, double> roots) { return std::fmax(roots.first, roots.second); };
    const double r1 = larger(semiAxis(e1));
    const double r2 = larger(semiAxis(e2));

    double theta = circleLike ? 0 : QXAngleOfVector(e1);
    // QXRotate receives theta by address, so the rotation must be stored from it only after this
    // call.
    const cg::Size radius = QXRotate(cg::Size(r1, r2), &theta);
    auto ellipse = create();
    ellipse->setCenter(cg::Point(x0, y0));
    ellipse->setRadius(radius);
    ellipse->setRotation(theta);
    return ellipse;
}

cg::Point QXEllipse::convertPointInside(cg::Point p) const { return QXUnrotatePoint(QXPointSubtract(p, m_center), m_rotation); }
// Undoes convertPointInside in reverse order: rotate first, then move by the centre.
cg::Point QXEllipse::convertPointOutside(cg::Point p) const { return QXPointAdd(QXUnrotatePoint(p, -m_rotation), m_center); }

// The angle is a direction from the centre in the ellipse's own frame, and the result is where
// that ray meets the outline. With radii 2 and 1, angle 0 gives h = 1 and the local point (2, 0);
// π/2 gives h = 2 and (0, 1).
cg::Point QXEllipse::pointAtTangentialAngle(double angle) const
{
    const double a = QXNormalizeAngle(angle);
    const double h = std::sqrt(std::pow(m_radius.width * std::sin(a), 2) + std::pow(m_radius.height * std::cos(a), 2));
    const double product = m_radius.width * m_radius.height;
    return convertPointOutside(cg::Point(product * std::cos(a) / h, product * std::sin(a) / h));
}

cg::Point QXEllipse::closestPointToPoint(cg::Point p) const { return pointAtTangentialAngle(QXAngleOfVector(convertPointInside(p))); }

// Both lengths lie on one ray from the centre. With radii 2 and 1, the local point (1, 0) gives 1
// / 2 = 0.5.
double QXEllipse::relativeDistanceToPoint(cg::Point p) const
{
    return QXPointLength(convertPointInside(p)) / QXPointLength(convertPointInside(closestPointToPoint(p)));
}

// The tolerance serves both as the allowed deviation of the ratio and as the rounding step. The
// radius is taken from the width.
QXEllipsePtr QXEllipse::circleWithTolerance(double tolerance) const
{
    if (std::fabs(m_radius.width / m_radius.height - 1) > tolerance) return nullptr;
    auto circle = create();
    circle->setCenter(QXRoundPointToStep(m_center, tolerance));
    const double radius = QXRoundToStep(m_radius.width, tolerance);
    circle->setRadius(cg::Size(radius, radius));
    circle->setRotation(0);
    return circle;
}

bool QXEllipse::isEqual(const KesObject *other) const
{
    const auto *ellipse = dynamic_cast<const QXEllipse *>(other);
    return ellipse && QXEqualPoints(m_center, ellipse->m_center) && QXEqualSizes(m_radius, ellipse->m_radius) &&
           QXEqualValues(m_rotation, ellipse->m_rotation);
}

QString QXEllipse::description() const
{
    return KesFormat("Ellipse: %@ %@ %@", QXStringFromPoint(m_center), QXStringFromAngle(m_rotation), QXStringFromSize(m_radius));
}
