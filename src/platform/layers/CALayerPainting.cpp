#include "platform/layers/CALayerPainting.h"

#include "platform/graphics/CGBlur.h"
#include "platform/layers/CALayer.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <algorithm>
#include <cmath>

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

using QRealVector = QList<qreal>;

// Qt counts dashes and their offset in pen widths; the layer counts them in
// points. An odd pattern runs twice to make one on-off cycle.
std::vector<qreal> dashPatternInLineWidths(const ShapeLayer &shape, double lineWidth)
{
    std::vector<qreal> dashes;
    double total = 0;
    for (double length : shape.lineDashPattern()) {
        const double points = std::isfinite(length) ? std::max(0.0, length) : 0;
        dashes.push_back(points / lineWidth);
        total += points;
    }
    if (!(total > 0)) return {};
    if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
    return dashes;
}

double dashOffsetInLineWidths(const ShapeLayer &shape, double phase, double lineWidth)
{
    double cycle = 0;
    for (double length : shape.lineDashPattern()) cycle += std::isfinite(length) ? std::max(0.0, length) : 0;
    if (shape.lineDashPattern().size() % 2 == 1) cycle *= 2;
    if (!std::isfinite(phase) || !(cycle > 0)) return 0;
    // A phase before the pattern's start (a dash running backwards) is the same place one cycle on.
    double into = std::fmod(phase, cycle);
    if (into < 0) into += cycle;
    return into / lineWidth;
}

void paintShape(const ShapeLayer &shape, QPainter &painter, double time)
{
    const cg::PathRef shown = shape.presentationValueForKeyPath(QStringLiteral("path"), time).path();
    if (!shown || shown->isEmpty()) return;
    const QPainterPath path = toQPainterPath(*shown, shape.fillRule());
    const std::optional<cg::Color> fill = shownColor(shape, QStringLiteral("fillColor"), time);
    const std::optional<cg::Color> stroke = shownColor(shape, QStringLiteral("strokeColor"), time);
    const double lineWidth = shownNumber(shape, QStringLiteral("lineWidth"), time);
    if (const cg::ImagePtr &pattern = shape.fillPatternImage()) {
        // The tile is pixels at the contents scale, laid from the layer's own origin.
        QBrush brush(pattern->qImage());
        const double scale = shape.contentsScale() > 0 ? shape.contentsScale() : 1;
        brush.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
        painter.fillPath(path, brush);
    } else if (fill && fill->alpha > 0) {
        painter.fillPath(path, toQColor(*fill));
    }
    if (stroke && lineWidth > 0) {
        QPen pen(toQColor(*stroke));
        pen.setWidthF(lineWidth);
        switch (shape.lineCap()) {
        case LineCap::Butt: pen.setCapStyle(Qt::FlatCap); break;
        case LineCap::Round: pen.setCapStyle(Qt::RoundCap); break;
        case LineCap::Square: pen.setCapStyle(Qt::SquareCap); break;
        }
        switch (shape.lineJoin()) {
        case LineJoin::Miter: pen.setJoinStyle(Qt::MiterJoin); break;
        case LineJoin::Round: pen.setJoinStyle(Qt::RoundJoin); break;
        case LineJoin::Bevel: pen.setJoinStyle(Qt::BevelJoin); break;
        }
        if (const std::vector<QRealVector::value_type> dashes = dashPatternInLineWidths(shape, lineWidth); !dashes.empty()) {
            pen.setDashPattern(QRealVector(dashes.begin(), dashes.end()));
            pen.setDashOffset(dashOffsetInLineWidths(shape, shownNumber(shape, QStringLiteral("lineDashPhase"), time), lineWidth));
        }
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
        ct::FontRef font;
        if (text.font()) font = text.font()->size() == text.fontSize() ? text.font() : text.font()->copyWithSize(text.fontSize());
        else font = ct::Font::create(text.fontName(), text.fontSize());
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

void renderLayerInPainter(const Layer &layer, QPainter &painter, double time);

// The layer's own drawing and its sublayers, in the layer's own space.
void paintLayerContent(const Layer &layer, QPainter &painter, double time)
{
    if (!layer.isTransformLayer()) paintBackgroundAndBorder(layer, painter, time);
    if (const auto *shape = dynamic_cast<const ShapeLayer *>(&layer)) paintShape(*shape, painter, time);
    if (const auto *text = dynamic_cast<const TextLayer *>(&layer)) paintText(*text, painter);
    for (const LayerRef &sublayer : layer.sublayersInDrawingOrder()) renderLayerInPainter(*sublayer, painter, time);
}

// The area the shadow's source covers in the layer's own space: the shadow
// path, or the bounds with the shape's stroked path.
QRectF shadowSourceRect(const Layer &layer, double time)
{
    if (layer.shadowPath()) {
        const cg::Rect r = layer.shadowPath()->boundingBox();
        return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height);
    }
    const cg::Rect b = *layer.presentationValueForKeyPath(QStringLiteral("bounds"), time).get<cg::Rect>();
    QRectF area(b.origin.x, b.origin.y, b.size.width, b.size.height);
    if (const auto *shape = dynamic_cast<const ShapeLayer *>(&layer)) {
        if (const cg::PathRef shown = shape->presentationPath(); shown && !shown->isEmpty()) {
            const cg::Rect r = shown->boundingBox();
            const double half = std::max(0.0, shape->lineWidth()) / 2;
            area = area.united(QRectF(r.origin.x - half, r.origin.y - half, r.size.width + 2 * half, r.size.height + 2 * half));
        }
    }
    return area;
}

// Draws the shadow under the layer: the source's alpha drawn offscreen at
// the device scale, blurred by the platform's shadow blur, then placed at
// the offset. The painter is already in the layer's own space.
void paintShadow(const Layer &layer, QPainter &painter, double time)
{
    const std::optional<cg::Color> &colour = layer.shadowColor();
    if (!colour || !(layer.shadowOpacity() > 0)) return;
    const QTransform world = painter.worldTransform();
    const double deviceRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const double scale = std::sqrt(std::abs(world.m11() * world.m22() - world.m12() * world.m21())) * deviceRatio;
    if (!(scale > 1e-6) || !std::isfinite(scale)) return;
    const double radius = std::isfinite(layer.shadowRadius()) ? std::max(0.0, layer.shadowRadius()) : 0;
    // The same deviation as the drawing contexts' shadows: half the blur radius.
    const double sigma = radius * scale / 2;
    const double margin = (std::ceil(3 * sigma) + 1) / scale;
    const QRectF source = shadowSourceRect(layer, time).adjusted(-margin, -margin, margin, margin);
    const int width = static_cast<int>(std::ceil(source.width() * scale));
    const int height = static_cast<int>(std::ceil(source.height() * scale));
    constexpr int largestSide = 4096;
    if (width <= 0 || height <= 0 || width > largestSide || height > largestSide) return;
    QImage content(width, height, QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    {
        QPainter offscreen(&content);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.scale(scale, scale);
        offscreen.translate(-source.x(), -source.y());
        if (layer.shadowPath()) offscreen.fillPath(toQPainterPath(*layer.shadowPath(), cg::FillRule::Winding), Qt::black);
        else paintLayerContent(layer, offscreen, time);
    }
    double rgba[4];
    ColorGetSRGB(*colour, rgba);
    const cg::RGBA shade{rgba[0], rgba[1], rgba[2], rgba[3] * std::clamp(double(layer.shadowOpacity()), 0.0, 1.0)};
    const QImage shadow = cg::ShadowImageOfContent(content, shade, sigma, 0, 0);
    const cg::Size offset = layer.shadowOffset();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(source.x() + offset.width, source.y() + offset.height, width / scale, height / scale), shadow);
    painter.restore();
}

void renderLayerInPainter(const Layer &layer, QPainter &painter, double time)
{
    const float opacity = static_cast<float>(shownNumber(layer, QStringLiteral("opacity"), time));
    if (layer.isHidden() || !(opacity > 0)) return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    const cg::AffineTransform t = layer.presentationTransformToSuperlayer(time);
    painter.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
    paintShadow(layer, painter, time);
    paintLayerContent(layer, painter, time);
    painter.restore();
}

} // namespace

void LayerRenderInPainter(const Layer &layer, QPainter &painter)
{
    // Every property is read as shown at one moment.
    renderLayerInPainter(layer, painter, CurrentMediaTime());
}

} // namespace ca
