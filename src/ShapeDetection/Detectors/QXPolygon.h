#pragma once
// A regular polygon: centre, the radius from centre to vertex, the number of
// sides and the rotation of the first vertex from the +y direction, reduced
// into [0, 2π / sides). Recognised from at least three straight, equally
// long sides whose vertices share one circle and lie one period apart, in
// either turning direction.

#include "ShapeDetection/Detectors/QXShape.h"

class QXPolygon;
using QXPolygonPtr = std::shared_ptr<const QXPolygon>;

class QXPolygon final : public QXShape {
public:
    QXPolygon() : QXShape(Concrete{}) {}
    static std::shared_ptr<QXPolygon> create() { return std::make_shared<QXPolygon>(); }
    static QXPolygonPtr createFromPolybezier(const QXPolybezierPtr &polybezier);

    cg::Point center() const { return m_center; }
    void setCenter(cg::Point center) { m_center = center; }
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    double rotation() const { return m_rotation; }
    void setRotation(double rotation) { m_rotation = rotation; }
    std::size_t sides() const { return m_sides; }
    void setSides(std::size_t sides) { m_sides = sides; }

    bool isEqual(const KesObject *other) const override;
    QString description() const override;
    QString className() const override { return QStringLiteral("QXPolygon"); }

private:
    cg::Point m_center;
    double m_radius = 0;
    double m_rotation = 0;
    std::size_t m_sides = 0;
};
