#pragma once
// The platform's drawing path (a bezier path object): move, line, cubic and
// close elements, with the line attributes a stroke uses (width, cap, join,
// miter limit, dash pattern and phase) and the winding rule a fill uses
// (non-zero by default, as on the platform; Qt's default is odd-even, so a
// QPainterPath made from one must take the rule over). Flattening, bounds and
// containment go through cg::Path.

#include "platform/geometry/CGPath.h"
#include "platform/graphics/CGPathStroking.h"

#include <memory>
#include <vector>

namespace ns {

class BezierPath;
using BezierPathPtr = std::shared_ptr<BezierPath>;

// The platform's element numbering of bezier paths.
enum class BezierPathElement : int { MoveTo = 0, LineTo = 1, CurveTo = 2, ClosePath = 3 };
enum class WindingRule : int { NonZero = 0, EvenOdd = 1 };

class BezierPath {
public:
    static BezierPathPtr bezierPath() { return std::make_shared<BezierPath>(); }

    void moveToPoint(cg::Point p);
    void lineToPoint(cg::Point p);
    // The end point, then the controls, as the platform orders them.
    void curveToPoint(cg::Point end, cg::Point control1, cg::Point control2);
    void closePath();
    void removeAllPoints() { m_elements.clear(); }

    bool isEmpty() const { return m_elements.empty(); }
    std::size_t elementCount() const { return m_elements.size(); }
    // The element's type and its points (move and line: one; curve: control
    // 1, control 2, end; close: the point the subpath closes to).
    BezierPathElement elementAtIndex(std::size_t index, cg::Point points[3] = nullptr) const;
    cg::Point currentPoint() const;

    // ---- Attributes
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    cg::LineCap lineCapStyle() const { return m_cap; }
    void setLineCapStyle(cg::LineCap cap) { m_cap = cap; }
    cg::LineJoin lineJoinStyle() const { return m_join; }
    void setLineJoinStyle(cg::LineJoin join) { m_join = join; }
    double miterLimit() const { return m_miterLimit; }
    void setMiterLimit(double limit) { m_miterLimit = limit; }
    WindingRule windingRule() const { return m_windingRule; }
    void setWindingRule(WindingRule rule) { m_windingRule = rule; }
    cg::FillRule fillRule() const { return m_windingRule == WindingRule::EvenOdd ? cg::FillRule::EvenOdd : cg::FillRule::Winding; }
    // The curves' flattening tolerance (the platform's flatness, 0.6 by default).
    double flatness() const { return m_flatness; }
    void setFlatness(double flatness) { m_flatness = flatness; }
    void setLineDash(const std::vector<double> &pattern, double phase);
    // The dash lengths and phase; an empty pattern and 0 without a dash.
    void getLineDash(std::vector<double> *pattern, double *phase) const;

    // ---- Geometry through cg::Path
    // The same elements as a Core Graphics path (a close as a close subpath).
    cg::PathRef toPath() const;
    // Every point, controls included; the null rectangle for an empty path.
    cg::Rect controlPointBounds() const;
    // The curves' extrema.
    cg::Rect bounds() const;
    bool containsPoint(cg::Point p) const;
    // A copy made of lines only, within the flatness; same attributes.
    BezierPathPtr bezierPathByFlatteningPath() const;
    // A copy with the elements and the attributes.
    BezierPathPtr copy() const { return std::make_shared<BezierPath>(*this); }

private:
    struct Element {
        BezierPathElement type;
        cg::Point points[3];
    };
    std::vector<Element> m_elements;
    double m_lineWidth = 1;
    cg::LineCap m_cap = cg::LineCap::Butt;
    cg::LineJoin m_join = cg::LineJoin::Miter;
    double m_miterLimit = 10;
    double m_flatness = 0.6;
    WindingRule m_windingRule = WindingRule::NonZero;
    std::vector<double> m_dash;
    double m_dashPhase = 0;
};

} // namespace ns
