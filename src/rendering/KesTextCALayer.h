#pragma once
// The text layer of the layer renderer: draws a text layer's string in one
// font and one paint (a colour, or a tiled picture of the gradient or image
// paint) inside {0, 0, shapeWidth, shapeHeight}, with the spacing,
// alignment, wrapping, truncation and vertical placement the model's text
// style gives (KesTextCALayer.cpp). It has no stroke and never animates.

#include "platform/text/CTTextLayout.h"
#include "rendering/KesShapeCALayer.h"

#include <memory>

class KesTextCALayer;
using KesTextCALayerRef = std::shared_ptr<KesTextCALayer>;

class KesTextCALayer : public KesCALayer, public KesCALayerWithFill {
public:
    static KesTextCALayerRef make();
    QString className() const override { return QStringLiteral("KesTextCALayer"); }
    cg::Rect shapeBounds() const override { return cg::Rect(0, 0, m_width, m_height); }

    // Every "shape" key and "bounds".
    bool needsDisplayForKey(const QString &key) const override;
    // The text layer shows every change at once.
    std::optional<ca::Animation> actionForKey(const QString &) const override { return std::nullopt; }

    double shapeWidth() const { return m_width; }
    void setShapeWidth(double width) { setShapeProperty(m_width, width); }
    double shapeHeight() const { return m_height; }
    void setShapeHeight(double height) { setShapeProperty(m_height, height); }
    const QString &shapeString() const { return m_string; }
    void setShapeString(const QString &string) { setShapeProperty(m_string, string); }
    const QString &shapeFontName() const { return m_fontName; }
    void setShapeFontName(const QString &name) { setShapeProperty(m_fontName, name); }
    double shapeFontSize() const { return m_fontSize; }
    void setShapeFontSize(double size) { setShapeProperty(m_fontSize, size); }
    // A fraction of the font size added after every character.
    double shapeCharacterSpacing() const { return m_characterSpacing; }
    void setShapeCharacterSpacing(double spacing) { setShapeProperty(m_characterSpacing, spacing); }
    // The line height multiple less 1.
    double shapeLineSpacing() const { return m_lineSpacing; }
    void setShapeLineSpacing(double spacing) { setShapeProperty(m_lineSpacing, spacing); }
    bool shapeIsWrapped() const { return m_isWrapped; }
    void setShapeIsWrapped(bool wrapped) { setShapeProperty(m_isWrapped, wrapped); }
    // A layer tree alignment name (kCAAlignment…).
    const QString &shapeHorizontalAlignmentMode() const { return m_alignment; }
    void setShapeHorizontalAlignmentMode(const QString &mode) { setShapeProperty(m_alignment, mode); }
    // The fraction of the free height above the text: 0 top, 0.5 middle, 1 bottom.
    double shapeVerticalAlignmentCoefficient() const { return m_verticalCoefficient; }
    void setShapeVerticalAlignmentCoefficient(double coefficient) { setShapeProperty(m_verticalCoefficient, coefficient); }
    // A layer tree truncation name (kCATruncation…).
    const QString &shapeTruncationMode() const { return m_truncation; }
    void setShapeTruncationMode(const QString &mode) { setShapeProperty(m_truncation, mode); }
    // Kept with the fill properties; the text drawing does not read it.
    const QString &shapeFillWindingRule() const { return m_fillWindingRule; }
    void setShapeFillWindingRule(const QString &rule) { setShapeProperty(m_fillWindingRule, rule); }

    // From the alignment and truncation names; any other value (nil too) is an assertion failure.
    ct::TextAlignment textAlignment() const;
    ct::LineBreakMode lineBreakMode() const;

    // The paint the text is drawn in, as the drawing context's fill: a
    // colour, or a picture of the gradient (at one pixel per unit) or the
    // image (at the contents scale) tiled at its pixel size; neither when the
    // fill draws nothing (no paint, a video, no colour).
    struct TextPaint {
        std::optional<cg::Color> color;
        cg::ImagePtr pattern;
    };
    TextPaint textPaint() const;
    // The layout the drawing uses: the attributes and the frame {0, y, shapeWidth, h} in the flipped space.
    ct::TextAttributes textAttributes() const;
    cg::Rect textFrameRect() const;
    // The frame's y in the flipped space of the layout: the free height below
    // the block, (1 − coefficient) × (layer height − text height); text taller
    // than the layer gives a negative free height, by the same formula.
    static double textFrameOriginY(double coefficient, double layerHeight, double textHeight);

    void drawInContext(cg::Context &context) override;

protected:
    void drawingPropertyDidChange() override { setNeedsDisplay(); }

private:
    double m_width = 0, m_height = 0;
    QString m_string, m_fontName;
    double m_fontSize = 0, m_characterSpacing = 0, m_lineSpacing = 0;
    bool m_isWrapped = false;
    QString m_alignment, m_truncation;
    double m_verticalCoefficient = 0;
    QString m_fillWindingRule;
};

// The colour of a picture tiled from the origin at its pixel size, as a fill
// of the drawing context: the picture, and the tile it repeats in.
struct KesPatternColor {
    cg::ImagePtr image;
    cg::Rect tile;
};
KesPatternColor KesPatternColorWithCGImage(const cg::ImagePtr &image);
