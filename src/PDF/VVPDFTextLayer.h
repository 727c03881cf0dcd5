#pragma once
// Text of the PDF layer tree: an attributed string drawn from its own space
// (the baseline origin at (0, 0)) into layer space by its transform. As a
// group's clip it offers no path: the layer carries the text clip itself.

#include "PDF/VVPDFClipping.h"
#include "PDF/VVPDFLayer.h"
#include "platform/geometry/CGAffineTransform.h"
#include "platform/text/NSAttributedString.h"

class VVPDFTextLayer;
using VVPDFTextLayerPtr = std::shared_ptr<VVPDFTextLayer>;

class VVPDFTextLayer final : public VVPDFLayer, public VVPDFClipping {
public:
    static VVPDFTextLayerPtr layer() { return std::make_shared<VVPDFTextLayer>(); }

    const ns::AttributedStringPtr &text() const { return m_text; }
    void setText(ns::AttributedStringPtr text) { m_text = std::move(text); }
    const cg::AffineTransform &transform() const { return m_transform; }
    void setTransform(const cg::AffineTransform &transform) { m_transform = transform; }
    ns::BezierPathPtr path() const override { return nullptr; }

    // The text measured on one line at the origin (y up from the baseline, so
    // its y is minus the descent); the zero rectangle without text.
    cg::Rect bounds() const override;
    // The rectangle enclosing bounds mapped by the transform.
    cg::Rect frame() const override;
    bool detectVisiblity() const override;
    // "Text: " the transform, blend, opacity, shadow and at most 100 characters quoted; "Text: empty".
    QString description() const override;
    QString className() const override { return QStringLiteral("VVPDFTextLayer"); }

private:
    ns::AttributedStringPtr m_text;
    cg::AffineTransform m_transform = cg::AffineTransform::identity();
};
