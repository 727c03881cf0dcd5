#pragma once
// One keyframe's mark in a timeline row, drawn from the keyframe's value:
// a number tag (the value's text in a tag of the playhead's width rule,
// widened by 2 on each side, 23 high), a colour swatch (a colour, or a
// shadow's colour), a gradient swatch (19 × 23), or a plain mark drawn in a
// 19 × 19 frame around the 11 × 11 bounds (a string, an image, or no value).
// The bounds follow the value; the layer redraws only for another value
// object, another kind, or another fill colour.

#include "animation/KesAttributeKind.h"
#include "artwork/KesArtContext.h"
#include "platform/layers/CALayer.h"
#include "values/KesValue.h"

class KesKeyframeCALayer;
using KesKeyframeCALayerRef = std::shared_ptr<KesKeyframeCALayer>;

class KesKeyframeCALayer : public ca::Layer {
public:
    static KesKeyframeCALayerRef layer() { return std::make_shared<KesKeyframeCALayer>(); }
    QString className() const override { return QStringLiteral("KesKeyframeCALayer"); }

    static cg::Rect boundsForValue(const KesValuePtr &value, KesAttributeKind kind);
    // The text of a number keyframe's tag.
    static QString numberText(const KesValuePtr &value, KesAttributeKind kind);

    const KesValuePtr &value() const { return m_value; }
    KesAttributeKind attributeKind() const { return m_attributeKind; }
    // Another value object or kind stores both, sizes the bounds and marks the layer; the same pair does nothing.
    void setValue(const KesValuePtr &value, KesAttributeKind kind);
    const KesArtColorPtr &fillColor() const { return m_fillColor; }
    void setFillColor(const KesArtColorPtr &color);

    bool drawsContent() const override { return true; }
    void drawInContext(cg::Context &context) override;
    // What the drawing paints, reported as it is painted (for the tests' eyes).
    void setArtRecorder(std::function<void(const KesArtRecord &)> recorder) { m_recorder = std::move(recorder); }

private:
    KesValuePtr m_value;
    bool m_hasValue = false;
    KesAttributeKind m_attributeKind = KesAttributeKind_Position;
    KesArtColorPtr m_fillColor;
    std::function<void(const KesArtRecord &)> m_recorder;
};
