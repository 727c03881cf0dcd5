#pragma once
// A painted path of the PDF layer tree: the path in layer space (with its
// line width, cap, join and winding rule) and its fill and stroke paints
// (none for either). As a group's clip, its path is the clipping outline.

#include "PDF/VVPDFClipping.h"
#include "PDF/VVPDFLayer.h"
#include "PDF/VVPDFPaint.h"

class VVPDFBezierLayer;
using VVPDFBezierLayerPtr = std::shared_ptr<VVPDFBezierLayer>;

class VVPDFBezierLayer final : public VVPDFLayer, public VVPDFClipping {
public:
    static VVPDFBezierLayerPtr layer() { return std::make_shared<VVPDFBezierLayer>(); }

    ns::BezierPathPtr path() const override { return m_path; }
    void setPath(ns::BezierPathPtr path) { m_path = std::move(path); }
    const VVPDFPaintPtr &fill() const { return m_fill; }
    void setFill(VVPDFPaintPtr fill) { m_fill = std::move(fill); }
    const VVPDFPaintPtr &stroke() const { return m_stroke; }
    void setStroke(VVPDFPaintPtr stroke) { m_stroke = std::move(stroke); }

    // The path's bounds (the zero rectangle for an empty path).
    cg::Rect bounds() const override;
    // bounds with the stroke outline (a line width above 0 and a stroke
    // paint), then united with the shadow rectangle.
    cg::Rect frame() const override;
    bool detectVisiblity() const override;
    // "Bézier: 5 elements, {{0, 0}, {10, 20}}, Multiply blend, 50% opacity" and so on.
    QString description() const override;
    QString className() const override { return QStringLiteral("VVPDFBezierLayer"); }

private:
    ns::BezierPathPtr m_path;
    VVPDFPaintPtr m_fill;
    VVPDFPaintPtr m_stroke;
};
