#pragma once
// A rectangle with four equal circular corners: centre, the enclosing
// rectangle's size, the canonical rotation in [-π/4, π/4) and the corner
// radius, a multiple of 0.2. Recognised from eight smooth vertices (four
// sides, four arcs) or six (a capsule: two sides of zero length).

#include "ShapeDetection/Detectors/QXRectangle.h"

class QXRoundrect;
using QXRoundrectPtr = std::shared_ptr<const QXRoundrect>;

class QXRoundrect final : public QXShape {
public:
    QXRoundrect() : QXShape(Concrete{}) {}
    static std::shared_ptr<QXRoundrect> create() { return std::make_shared<QXRoundrect>(); }
    static QXRoundrectPtr createFromPolybezier(const QXPolybezierPtr &polybezier);
    // The enclosing rectangle: the same centre, size and rotation.
    QXRectanglePtr rectangle() const { return QXRectangle::rectangleWithCenter(m_center, m_size, m_rotation); }

    cg::Point center() const { return m_center; }
    void setCenter(cg::Point center) { m_center = center; }
    cg::Size size() const { return m_size; }
    void setSize(cg::Size size) { m_size = size; }
    double rotation() const { return m_rotation; }
    void setRotation(double rotation) { m_rotation = rotation; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }

    bool isEqual(const KesObject *other) const override;
    QString description() const override;
    QString className() const override { return QStringLiteral("QXRoundrect"); }

private:
    cg::Point m_center;
    cg::Size m_size;
    double m_rotation = 0;
    double m_cornerRadius = 0;
};
