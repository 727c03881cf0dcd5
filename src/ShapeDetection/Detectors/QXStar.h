#pragma once
// A star: centre, outer and inner radius, the number of points and the
// rotation of the first outer vertex from the +y direction, reduced into
// [0, 2π / points). Recognised from an even number of straight, equally long
// sides whose even and odd vertices each share one circle about one centre;
// the angular spacing is not tested beyond that.

#include "ShapeDetection/Detectors/QXShape.h"

class QXStar;
using QXStarPtr = std::shared_ptr<const QXStar>;

class QXStar final : public QXShape {
public:
    QXStar() : QXShape(Concrete{}) {}
    static std::shared_ptr<QXStar> create() { return std::make_shared<QXStar>(); }
    static QXStarPtr createFromPolybezier(const QXPolybezierPtr &polybezier);

    cg::Point center() const { return m_center; }
    void setCenter(cg::Point center) { m_center = center; }
    double outerRadius() const { return m_outerRadius; }
    void setOuterRadius(double radius) { m_outerRadius = radius; }
    double innerRadius() const { return m_innerRadius; }
    void setInnerRadius(double radius) { m_innerRadius = radius; }
    double rotation() const { return m_rotation; }
    void setRotation(double rotation) { m_rotation = rotation; }
    // The number of points: half the vertex count.
    std::size_t vertices() const { return m_vertices; }
    void setVertices(std::size_t vertices) { m_vertices = vertices; }

    bool isEqual(const KesObject *other) const override;
    QString description() const override;
    QString className() const override { return QStringLiteral("QXStar"); }

private:
    cg::Point m_center;
    double m_outerRadius = 0;
    double m_innerRadius = 0;
    double m_rotation = 0;
    std::size_t m_vertices = 0;
};
