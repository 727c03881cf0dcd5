#pragma once
// A rectangle: centre, side lengths and the canonical rotation in
// [-π/4, π/4) that QXRotate makes (the size measured along the rotated axes,
// swapped when a quarter turn was taken off). Recognised from four straight
// sides meeting at right angles whose opposite sides are equally long
// (absolute tolerance).

#include "ShapeDetection/Detectors/QXShape.h"
#include "ShapeDetection/Utilities/QXArithmetics.h"

#include <array>

class QXRectangle;
using QXRectanglePtr = std::shared_ptr<const QXRectangle>;

class QXRectangle final : public QXShape {
public:
    QXRectangle() : QXShape(Concrete{}) {}
    static std::shared_ptr<QXRectangle> create() { return std::make_shared<QXRectangle>(); }
    // Four vertices, none curved.
    static QXRectanglePtr createFromPolybezier(const QXPolybezierPtr &polybezier);
    // Four corners in ring order.
    static QXRectanglePtr rectangleFromCorners(const std::array<cg::Point, 4> &corners);
    // Four sides in ring order, each from its start to its end; the corners are where they meet.
    static QXRectanglePtr rectangleFromLineSegments(const std::array<QXSegment, 4> &segments);
    static QXRectanglePtr rectangleWithCenter(cg::Point center, cg::Size size, double rotation);
    // A copy rounded to multiples of the tolerance when the sides differ by at most it; nil otherwise.
    QXRectanglePtr squareWithTolerance(double tolerance) const;

    cg::Point center() const { return m_center; }
    void setCenter(cg::Point center) { m_center = center; }
    cg::Size size() const { return m_size; }
    void setSize(cg::Size size) { m_size = size; }
    double rotation() const { return m_rotation; }
    void setRotation(double rotation) { m_rotation = rotation; }

    bool isEqual(const KesObject *other) const override;
    // "Rectangle: {50, 25} 0° 100×50".
    QString description() const override;
    QString className() const override { return QStringLiteral("QXRectangle"); }

private:
    cg::Point m_center;
    cg::Size m_size;
    double m_rotation = 0;
};
