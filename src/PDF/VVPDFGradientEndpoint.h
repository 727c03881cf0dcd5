#pragma once
// One end of a PDF gradient's geometry: a point in layer space, a radius
// (NaN for an axial gradient's end) and whether the gradient continues past it.

#include "platform/core/KesObject.h"
#include "platform/geometry/CGAffineTransform.h"
#include "platform/geometry/CGGeometry.h"

#include <limits>

class VVPDFGradientEndpoint;
using VVPDFGradientEndpointPtr = std::shared_ptr<VVPDFGradientEndpoint>;

class VVPDFGradientEndpoint final : public KesObject {
public:
    static VVPDFGradientEndpointPtr endpoint() { return std::make_shared<VVPDFGradientEndpoint>(); }

    bool extends() const { return m_extends; }
    void setExtends(bool extends) { m_extends = extends; }
    cg::Point point() const { return m_point; }
    void setPoint(cg::Point point) { m_point = point; }
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    bool isAxial() const { return std::isnan(m_radius); }
    bool isRadial() const { return !isAxial(); }

    // The point mapped, the radius times the absolute mean scale (NaN stays NaN).
    void transform(const cg::AffineTransform &transform);
    VVPDFGradientEndpointPtr copy() const
    {
        auto result = endpoint();
        result->m_extends = m_extends;
        result->m_point = m_point;
        result->m_radius = m_radius;
        return result;
    }

    QString description() const override;
    QString className() const override { return QStringLiteral("VVPDFGradientEndpoint"); }

private:
    bool m_extends = false;
    cg::Point m_point{0, 0};
    double m_radius = std::numeric_limits<double>::quiet_NaN();
};
