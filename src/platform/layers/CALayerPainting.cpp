#include "platform/layers/CALayerPainting.h"

#include "platform/layers/CALayer.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <algorithm>

namespace ca {
namespace {

QColor toQColor(const cg::Color &color)
{
    double rgba[4];
    ColorGetSRGB(color, rgba);
    QColor q;
    q.setRgbF(static_cast<float>(std::clamp(rgba[0], 0.0, 1.0)), static_cast<float>(std::clamp(rgba[1], 0.0, 1.0)),
              static_cast<float>(std::clamp(rgba[2], 0.0, 1.0)), static_cast<float>(std::clamp(rgba[3], 0.0, 1.0)));
    return q;
}

QPainterPath toQPainterPath(const cg::Path &path, cg::FillRule rule)
{
    QPainterPath q;
    q.setFillRule(rule == cg::FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const cg::PathElement &e : path.elements()) {
        switch (e.type) {
        case cg::PathElementType::MoveToPoint: q.moveTo(e.points[0].x, e.points[0].y); break;
        case cg::PathElementType::AddLineToPoint: q.lineTo(e.points[0].x, e.points[0].y); break;
        case cg::PathElementType::AddQuadCurveToPoint:
            q.quadTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y);
            break;
        case cg::PathElementType::AddCurveToPoint:
            q.cubicTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case cg::PathElementType::CloseSubpath: q.closeSubpath(); break;
        }
    }
    return q;
}

double shownNumber(const Layer &layer, const QString &keyPath, double time)
{
    return layer.presentationValueForKeyPath(keyPath, time).number();
}

std::optional<cg::Color> shownColor(const Layer &layer, const QString &keyPath, double time)
{
    return layer.presentationValueForKeyPath(keyPath, time).color();
}

void paintShape(const ShapeLayer &shape, QPainter &painter, double time)
{
    const cg::PathRef shown = shape.presentationValueForKeyPath(QStringLiteral("path"), time).path();
    if (!shown || shown->isEmpty()) return;
    const QPainterPath path = toQPainterPath(*shown, shape.fillRule());
    const std::optional<cg::Color> fill = shownColor(shape, QStringLiteral("fillColor"), time);
    const std::optional<cg::Color> stroke = shownColor(shape, QStringLiteral("strokeColor"), time);
    const double lineWidth = shownNumber(shape, QStringLiteral("lineWidth"), time);
    if (fill && fill->alpha > 0) painter.fillPath(path, toQColor(*fill));
    if (stroke && lineWidth > 0) {
        QPen pen(toQColor(*stroke));
        pen.setWidthF(lineWidth);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(path, pen);
    }
}

QColor toQColor(const cg::RGBA &rgba)
{
    QColor q;
    q.setRgbF(static_cast<float>(std::clamp(rgba.r, 0.0, 1.0)), static_cast<float>(std::clamp(rgba.g, 0.0, 1.0)),
              static_cast<float>(std::clamp(rgba.b, 0.0, 1.0)), static_cast<float>(std::clamp(rgba.a, 0.0, 1.0)));
    return q;
}

void paintBackgroundAndBorder(const Layer &layer, QPainter &painter, double time)
{
    const cg::Rect b = *layer.presentationValueForKeyPath(QStringLiteral("bounds"), time).get<cg::Rect>();
    if (b.size.width <= 0 || b.size.height <= 0) return;
    QPainterPath box;
    box.addRoundedRect(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), layer.cornerRadius(), layer.cornerRadius());
    const std::optional<cg::Color> background = shownColor(layer, QStringLiteral("backgroundColor"), time);
    if (background && background->alpha > 0) painter.fillPath(box, toQColor(*background));
    if (layer.contents()) {
        painter.drawImage(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), layer.contents()->qImage());
    }
    const double borderWidth = shownNumber(layer, QStringLiteral("borderWidth"), time);
    const std::optional<cg::Color> borderColor = shownColor(layer, QStringLiteral("borderColor"), time);
    if (borderWidth > 0 && borderColor) {
        // The border lies inside the bounds.
        const double inset = borderWidth / 2;
        QPainterPath inner;
        const double radius = std::max(0.0, layer.cornerRadius() - inset);
        inner.addRoundedRect(QRectF(b.origin.x + inset, b.origin.y + inset, b.size.width - 2 * inset, b.size.height - 2 * inset), radius, radius);
        QPen pen(toQColor(*borderColor));
        pen.setWidthF(borderWidth);
        painter.strokePath(inner, pen);
    }
}

void paintText(const TextLayer &text, QPainter &painter)
{
    ct::AttributedString string;
    if (text.attributedString()) {
        string = *text.attributedString();
    } else {
        ct::FontRef font = ct::Font::create(text.fontName(), text.fontSize());
        if (!font) font = ct::Font::createSystemFont(text.fontSize());
        double rgba[4];
        ColorGetSRGB(text.foregroundColor(), rgba);
        string = ct::AttributedString(text.string(), font, cg::RGBA{rgba[0], rgba[1], rgba[2], rgba[3]});
    }
    ct::ParagraphStyle paragraph = string.paragraphStyle();
    switch (text.alignmentMode()) {
    case TextAlignment::Left: paragraph.alignment = ct::TextAlignment::Left; break;
    case TextAlignment::Right: paragraph.alignment = ct::TextAlignment::Right; break;
    case TextAlignment::Center: paragraph.alignment = ct::TextAlignment::Center; break;
    case TextAlignment::Justified: paragraph.alignment = ct::TextAlignment::Justified; break;
    case TextAlignment::Natural: break;
    }
    if (text.truncationMode() == TextTruncation::End) paragraph.lineBreakMode = ct::LineBreakMode::TruncatingTail;
    string.addParagraphStyle(paragraph);
    const cg::Rect b = text.bounds();
    // Glyph outlines are y-up on the baseline; the layer's own space is y-down from the top.
    double top = b.origin.y;
    for (const ct::AttributedLine &line : ct::AttributedStringLayout(string, b.size.width)) {
        if (top - b.origin.y + line.height > b.size.height + 1e-6 && top > b.origin.y) break;
        for (const ct::AttributedGlyphRun &run : line.runs) {
            if (!run.font) continue;
            const QColor colour = toQColor(run.color);
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                const cg::AffineTransform place(1, 0, 0, -1, b.origin.x + line.origin.x + run.positions[i].x,
                                                b.origin.y - (line.origin.y + run.positions[i].y));
                const cg::PathRef glyph = run.font->createPathForGlyph(run.glyphs[i], &place);
                if (glyph) painter.fillPath(toQPainterPath(*glyph, cg::FillRule::Winding), colour);
            }
        }
        top += line.height;
    }
}

} // namespace

void LayerRenderInPainter(const Layer &layer, QPainter &painter)
{
    // Every property is read as shown at one moment.
    const double time = CurrentMediaTime();
    const float opacity = static_cast<float>(shownNumber(layer, QStringLiteral("opacity"), time));
    if (layer.isHidden() || !(opacity > 0)) return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    const cg::AffineTransform t = layer.presentationTransformToSuperlayer(time);
    painter.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
    if (!layer.isTransformLayer()) paintBackgroundAndBorder(layer, painter, time);
    if (const auto *shape = dynamic_cast<const ShapeLayer *>(&layer)) paintShape(*shape, painter, time);
    if (const auto *text = dynamic_cast<const TextLayer *>(&layer)) paintText(*text, painter);
    for (const LayerRef &sublayer : layer.sublayersInDrawingOrder()) LayerRenderInPainter(*sublayer, painter);
    painter.restore();
}

} // namespace ca
