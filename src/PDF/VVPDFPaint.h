#pragma once
// What fills or strokes a layer of the PDF layer tree: a solid colour in a
// colour space at the paint's opacity, a pattern cell (a group layer) or a
// gradient. Every graphics state holds one paint for filling and one for
// stroking, and a painted path takes a copy, which later changes of the
// state's paint never reach. The setters keep one kind at a time; the
// content's shading and tiling-pattern loading fill the other fields.

#include "PDF/VVPDFGradientEndpoint.h"
#include "PDF/VVPDFGroupLayer.h"
#include "PDF/VVPDFImageLayer.h"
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
    // The colour given with an uncoloured tiling pattern.
    const std::optional<cg::Color> &patternColor() const { return m_patternColor; }
    void setPatternColor(std::optional<cg::Color> color) { m_patternColor = std::move(color); }
    // The cell's first sublayer when that is an image.
    const VVPDFImageLayerPtr &patternImageLayer() const { return m_patternImageLayer; }
    // The shading's background colour.
    const std::optional<cg::Color> &gradientBackground() const { return m_gradientBackground; }
    void setGradientBackground(std::optional<cg::Color> color) { m_gradientBackground = std::move(color); }
    const VVPDFGradientEndpointPtr &gradientStart() const { return m_gradientStart; }
    void setGradientStart(VVPDFGradientEndpointPtr start) { m_gradientStart = std::move(start); }
    const VVPDFGradientEndpointPtr &gradientEnd() const { return m_gradientEnd; }
    void setGradientEnd(VVPDFGradientEndpointPtr end) { m_gradientEnd = std::move(end); }
    // The tiling pattern's "XStep" and "YStep".
    cg::Point patternStep() const { return m_patternStep; }
    void setPatternStep(cg::Point step) { m_patternStep = step; }
    // The cell's bounding box; the null rectangle without a pattern.
    const cg::Rect &patternFrame() const { return m_patternFrame; }
    void setPatternFrame(const cg::Rect &frame) { m_patternFrame = frame; }
    // What the gradient covers, in layer space; the infinite rectangle without one.
    const cg::Rect &gradientFrame() const { return m_gradientFrame; }
    void setGradientFrame(const cg::Rect &frame) { m_gradientFrame = frame; }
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
    // A group clears the solid colour and the gradient and takes the paint's
    // opacity; an image as its first sublayer becomes the pattern image.
    void setPatternLayer(VVPDFGroupLayerPtr layer);
    // No pattern: no layer, colour or image, the null frame and a zero step.
    void clearPattern();
    // A gradient clears the solid colour and the pattern; stored at the
    // paint's opacity, its space becoming the paint's.
    void setGradient(const std::optional<cg::Gradient> &gradient);
    // No gradient, the infinite frame, no background and two new endpoints.
    void clearGradient();

    // The pattern and gradient frames by the enclosing rectangle of their
    // mapped corners (logging a rotation), the step as a point, both ends.
    void transform(const cg::AffineTransform &transform);

    // A new paint built through the setters: colour space, opacity, solid
    // colour, pattern layer (the same group), pattern frame, step and colour,
    // gradient, its frame, background and both ends (copies). A paint of no
    // kind comes back solid in its space's default colour.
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
    std::optional<cg::Color> m_patternColor;
    VVPDFImageLayerPtr m_patternImageLayer;
    std::optional<cg::Color> m_gradientBackground;
    VVPDFGradientEndpointPtr m_gradientStart = VVPDFGradientEndpoint::endpoint();
    VVPDFGradientEndpointPtr m_gradientEnd = VVPDFGradientEndpoint::endpoint();
    cg::Point m_patternStep{0, 0};
    cg::Rect m_patternFrame = cg::Rect::null();
    cg::Rect m_gradientFrame = cg::Rect::infinite();
};
