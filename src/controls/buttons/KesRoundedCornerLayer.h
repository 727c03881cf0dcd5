#pragma once
// One cell of the corner picker: a shape layer that draws the inspector
// artwork's corner (drawn as a bottom-left corner) mirrored into its own
// corner, rounded and in the accent colour when on, in the mixed colour when
// the selection disagrees, and at opacity 0.8 while pressed.

#include "platform/layers/CALayer.h"

class KesRoundedCornerLayer;
using KesRoundedCornerLayerRef = std::shared_ptr<KesRoundedCornerLayer>;

// The corner mask's bits.
enum KesRoundedCorner : unsigned {
    KesRoundedCornerTopLeft = 1,
    KesRoundedCornerTopRight = 2,
    KesRoundedCornerBottomLeft = 4,
    KesRoundedCornerBottomRight = 8,
};

class KesRoundedCornerLayer : public ca::ShapeLayer {
public:
    // Filled in the inspector's p_two colour, corner radius 1, the top-left corner.
    static KesRoundedCornerLayerRef make();
    QString className() const override { return QStringLiteral("KesRoundedCornerLayer"); }

    // 1 on, 0 off.
    int state() const { return m_state; }
    void setState(int state);
    bool highlighted() const { return m_highlighted; }
    // The opacity becomes 0.8 while pressed, 1 otherwise.
    void setHighlighted(bool highlighted);
    // A single bit of the mask; more fails "Use only single corner values.".
    unsigned corner() const { return m_corner; }
    void setCorner(unsigned corner);
    bool isMultiple() const { return m_isMultiple; }
    void setIsMultiple(bool isMultiple);

    bool drawsContent() const override { return true; }
    void drawInContext(cg::Context &context) override;

private:
    int m_state = 0;
    bool m_highlighted = false;
    unsigned m_corner = KesRoundedCornerTopLeft;
    bool m_isMultiple = false;
};
