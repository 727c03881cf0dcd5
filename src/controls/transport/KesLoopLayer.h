#pragma once
// The loop button's symbol: the artwork's loop arrow, stroked in the layer's colour.

#include "platform/layers/CALayer.h"

#include "artwork/KesArtColor.h"

class KesLoopLayer;
using KesLoopLayerRef = std::shared_ptr<KesLoopLayer>;

class KesLoopLayer : public ca::Layer {
public:
    static KesLoopLayerRef make() { return std::make_shared<KesLoopLayer>(); }
    QString className() const override { return QStringLiteral("KesLoopLayer"); }

    const KesArtColorPtr &color() const { return m_color; }
    // Marks the layer for display.
    void setColor(const KesArtColorPtr &color);

    bool drawsContent() const override { return true; }
    void drawInContext(cg::Context &context) override;

private:
    KesArtColorPtr m_color = KesArtColor::white();
};
