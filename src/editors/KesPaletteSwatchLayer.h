#pragma once
// The layer that draws one palette swatch: the artwork's swatch of `color`,
// highlighted or grey as flagged, in the layer's bounds. Setting any of the
// three, or the contents scale, marks the layer for display; a change of the
// bounds does too, so the swatch grows and shrinks with its bounds.

#include "platform/layers/CALayer.h"

class KesPaletteSwatchLayer;
using KesPaletteSwatchLayerRef = std::shared_ptr<KesPaletteSwatchLayer>;

class KesPaletteSwatchLayer : public ca::Layer {
public:
    static KesPaletteSwatchLayerRef make() { return std::make_shared<KesPaletteSwatchLayer>(); }
    QString className() const override { return QStringLiteral("KesPaletteSwatchLayer"); }

    const cg::Color &color() const { return m_color; }
    void setColor(const cg::Color &color);
    bool isGrey() const { return m_isGrey; }
    void setIsGrey(bool isGrey);
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    void setContentsScale(double scale) override;
    bool drawsContent() const override { return true; }
    void drawInContext(cg::Context &context) override;

private:
    cg::Color m_color;
    bool m_isGrey = false;
    bool m_highlighted = false;
};
