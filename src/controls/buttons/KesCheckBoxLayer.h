#pragma once
// The box of the inspector's check boxes, a layer of its own drawn by the
// inspector artwork: the ring, the tick when on, the dash when mixed, and
// the 12-point accent dot inside a 30-point box whenever it is not off.
// Pressed, it shrinks to 0.9 of its size through its implicit transform
// animation. Setting a value it already has changes and redraws nothing.

#include "platform/layers/CALayer.h"

class KesCheckBoxLayer;
using KesCheckBoxLayerRef = std::shared_ptr<KesCheckBoxLayer>;

class KesCheckBoxLayer : public ca::Layer {
public:
    static KesCheckBoxLayerRef make() { return std::make_shared<KesCheckBoxLayer>(); }
    QString className() const override { return QStringLiteral("KesCheckBoxLayer"); }

    bool highlight() const { return m_highlight; }
    void setHighlight(bool highlight);
    // Kept for the buttons; the drawing does not read it.
    bool mouseOver() const { return m_mouseOver; }
    void setMouseOver(bool mouseOver) { m_mouseOver = mouseOver; }
    // 0 off, 1 on, −1 mixed.
    int state() const { return m_state; }
    void setState(int state);

    void setContentsScale(double scale) override;
    bool drawsContent() const override { return true; }
    void drawInContext(cg::Context &context) override;

private:
    bool m_highlight = false;
    bool m_mouseOver = false;
    int m_state = 0;
};
