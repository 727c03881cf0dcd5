#pragma once
// An ellipse: centre, the two semi-axes and the canonical rotation in
// [-π/4, π/4). Recognised from a ring of at least four smooth curved
// vertices: the conic through five of its points is fitted, and every
// vertex and every segment's midpoint must lie on it within 2 %. The fit
// itself (ellipseFromPoints) also serves the corners of rounded rectangles.

#include "ShapeDetection/Detectors/QXShape.h"

#include <array>

class QXEllipse;
using QXEllipsePtr = std::shared_ptr<const QXEllipse>;

class QXEllipse final : public QXShape {
public:
    QXEllipse() : QXShape(Concrete{}) {}
    static std::shared_ptr<QXEllipse> create() { return std::make_shared<QXEllipse>(); }
    static QXEllipsePtr createFromPolybezier(const QXPolybezierPtr &polybezier);
    // The ellipse through five points; nil for another conic or a degenerate one.
    static QXEllipsePtr ellipseFromPoints(const std::array<cg::Point, 5> &points);
    // The ellipse of the segment from a to b, fitted to its ends, its end tangents and its middle.
    static QXEllipsePtr ellipseBetweenVertex(const QXVertex &a, const QXVertex &b);
    // The point at t = 0.5 of the segment from a to b.
    static cg::Point midpointBetweenVertex(const QXVertex &a, const QXVertex &b);
    static cg::Point calculatePointAtTime(double t, const std::array<cg::Point, 4> &curve);
    // A circle rounded to multiples of the tolerance when the radii's ratio is within it of 1; nil otherwise.
    QXEllipsePtr circleWithTolerance(double tolerance) const;

    // The point in the ellipse's own frame, and back.
    cg::Point convertPointInside(cg::Point p) const;
    cg::Point convertPointOutside(cg::Point p) const;
    cg::Point closestPointToPoint(cg::Point p) const;
    cg::Point pointAtTangentialAngle(double angle) const;
    // 1 on the ellipse, below 1 inside.
    double relativeDistanceToPoint(cg::Point p) const;

    cg::Point center() const { return m_center; }
    void setCenter(cg::Point center) { m_center = center; }
    cg::Size radius() const { return m_radius; }
    void setRadius(cg::Size radius) { m_radius = radius; }
    double rotation() const { return m_rotation; }
    void setRotation(double rotation) { m_rotation = rotation; }

    bool isEqual(const KesObject *other) const override;
    QString description() const override;
    QString className() const override { return QStringLiteral("QXEllipse"); }

private:
    cg::Point m_center;
    cg::Size m_radius;
    double m_rotation = 0;
};
