#pragma once
// What fills or strokes a layer of the PDF layer tree: a solid colour in a
// colour space at the paint's opacity, a pattern cell (a group layer) or a
// gradient. Every graphics state holds one paint for filling and one for
// stroking, and a painted path takes a copy. The shading and tiling-pattern
// loading, the endpoints and transforms come with the paints' own issue;
// this class holds the kinds and the setters that keep one kind at a time.

#include "PDF/VVPDFGroupLayer.h"
#include "platform/color/CGGradient.h"

#include <optional>

class VVPDFPaint;
using VVPDFPaintPtr = std::shared_ptr<VVPDFPaint>;

class VVPDFPaint final : public KesObject {
public:
    // Opacity 1 in device gray: a solid paint of the gray space's default colour.
    static VVPDFPaintPtr paint();
    VVPDFPaint();

    const cg::ColorSpaceRef &colorSpace() const { return m_colorSpace; }
    double opacity() const { return m_opacity; }
    const std::optional<cg::Color> &solidColor() const { return m_solidColor; }
    const VVPDFGroupLayerPtr &patternLayer() const { return m_patternLayer; }
    const std::optional<cg::Gradient> &gradient() const { return m_gradient; }
    bool isSolidColor() const { return m_solidColor.has_value(); }
    bool isPattern() const { return m_patternLayer != nullptr; }
    bool isGradient() const { return m_gradient.has_value(); }

    // A pattern space: no solid colour, the pattern's base as the colour
    // space and a new empty pattern group (the gradient stays). Any other
    // space: stored, and the solid colour becomes its default colour.
    void setColorSpace(const cg::ColorSpaceRef &space);
    // The solid colour, the pattern group and every gradient stop take the opacity.
    void setOpacity(double opacity);
    // A colour clears the pattern and gradient; it is kept when it is of the
    // paint's space (or of a separation space's target), else the space's
    // default colour is; either way at the paint's opacity.
    void setSolidColor(const std::optional<cg::Color> &color);
    void clearSolidColor() { m_solidColor.reset(); }
    // A group clears the solid colour and the gradient and takes the paint's opacity.
    void setPatternLayer(VVPDFGroupLayerPtr layer);
    // A gradient clears the solid colour and the pattern; stored at the
    // paint's opacity, its space becoming the paint's.
    void setGradient(const std::optional<cg::Gradient> &gradient);

    // A new paint built through the setters: colour space, opacity, solid
    // colour, pattern layer (the same group), gradient.
    VVPDFPaintPtr copy() const;

    // The solid colour's natural name, "pattern", the gradient's stop names
    // joined by "|", or "empty".
    QString description() const override;
    QString className() const override { return QStringLiteral("VVPDFPaint"); }

private:
    cg::ColorSpaceRef m_colorSpace;
    double m_opacity = 1;
    std::optional<cg::Color> m_solidColor;
    VVPDFGroupLayerPtr m_patternLayer;
    std::optional<cg::Gradient> m_gradient;
};
