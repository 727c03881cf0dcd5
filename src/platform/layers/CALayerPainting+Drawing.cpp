#include "platform/layers/CALayerPainting+Internals.h"

#include "platform/graphics/CGContext.h"
#include "platform/text/CTColorGlyph.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>

namespace ca::painting {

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

} // namespace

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

namespace {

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

} // namespace

namespace {

// A shape's fill or stroke is drawn once into a picture of its own and then
// blended from there while nothing it is drawn from changes: an overlay's
// handles and guides are painted with every frame, and drawing a path
// through Qt's rasteriser each time is most of a paint. A shape placed on
// whole pixels is reused wherever it lands a whole number of pixels away,
// and gives the very pixels the painter draws (a solid colour's coverage
// blended source over is the same either way).
struct ShapePicture {
    QImage picture;
    QPoint origin; // of the picture, from the pixel the shape's origin lies at
    std::list<std::uint64_t>::iterator use;
};

struct ShapePictures {
    std::unordered_map<std::uint64_t, ShapePicture> entries;
    std::list<std::uint64_t> uses; // the most recent first
    qint64 bytes = 0;
    std::uint64_t drawn = 0;
};

ShapePictures &shapePictures()
{
    thread_local ShapePictures pictures;
    return pictures;
}

constexpr std::size_t kShapePicturesKept = 512;
constexpr qint64 kShapePictureBytesKept = qint64(32) << 20;
constexpr qint64 kShapePictureLargestArea = qint64(1) << 20; // pixels

// Whether a picture blended where the painter would draw gives its pixels:
// source over at full opacity, a pixel per unit, an affine placement, and
// nothing to clip but the device's edges (a clipped stroke's coverage moves
// by a level here and there, so the shape is drawn into the clip itself).
bool takesShapePictures(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() < 1 || !device || device->devicePixelRatioF() != 1 ||
        painter.viewTransformEnabled() || !painter.worldTransform().isAffine() || painter.hasClipping() || !painter.paintEngine())
        return false;
    const QRegion shown = painter.paintEngine()->systemClip();
    return shown.isEmpty() || (shown.rectCount() == 1 && shown.boundingRect().size() == QSize(device->width(), device->height()));
}

void digestPath(PaintDigest &digest, const QPainterPath &path)
{
    digest.bits(std::uint64_t(path.fillRule()));
    digest.bits(std::uint64_t(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        digest.bits(std::uint64_t(element.type));
        digest.number(element.x);
        digest.number(element.y);
    }
}

// Fills (pen nullopt) or strokes the path through a picture when the painter
// takes one; answers false when it does not, and the caller draws.
bool paintShapeThroughPicture(QPainter &painter, const QPainterPath &path, const QColor &fill, const std::optional<QPen> &pen)
{
    if (!takesShapePictures(painter)) return false;
    const QTransform placement = painter.worldTransform();
    const double wholeX = std::floor(placement.dx()), wholeY = std::floor(placement.dy());
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    if (!(std::abs(wholeX) < 1e6 && std::abs(wholeY) < 1e6)) return false;
    // Qt's rasteriser gives a shape at a fraction of a pixel a level more or
    // less here and there in a picture of its own: only whole pixels.
    if (wholeX != placement.dx() || wholeY != placement.dy()) return false;
    const QTransform within(placement.m11(), placement.m12(), placement.m21(), placement.m22(), 0, 0);
    PaintDigest digest;
    digest.bits(pen ? 2 : 1);
    digestPath(digest, path);
    digest.bits(static_cast<std::uint64_t>(painter.renderHints().toInt()));
    for (double m : {within.m11(), within.m12(), within.m21(), within.m22()}) digest.number(m);
    const QColor color = pen ? pen->color() : fill;
    digest.bits(color.rgba64());
    if (pen) {
        digest.number(pen->widthF());
        digest.bits(std::uint64_t(pen->capStyle()) << 8 | std::uint64_t(pen->joinStyle()));
        digest.number(pen->miterLimit());
        digest.bits(std::uint64_t(pen->isCosmetic()));
        for (qreal dash : pen->dashPattern()) digest.number(dash);
        digest.number(pen->dashOffset());
    }
    // The stroke reaches past the path by half its width, a miter join by
    // the miter limit's share of it, a square cap by √2 of it.
    const double scale = std::max(std::hypot(within.m11(), within.m12()), std::hypot(within.m21(), within.m22()));
    const double reach = pen ? std::max(pen->miterLimit(), 2.0) * std::max(pen->widthF(), 1.0) * (pen->isCosmetic() ? 1 : scale) : 0;
    const QRectF area = within.mapRect(path.controlPointRect()).adjusted(-reach - 2, -reach - 2, reach + 2, reach + 2);
    if (!(area.width() * area.height() <= double(kShapePictureLargestArea))) return false;
    // A shape past the device's edges is clipped there, which moves its
    // coverage by a level here and there: the picture ends where the device
    // does, and is drawn as clipped.
    const QPoint whole{int(wholeX), int(wholeY)};
    const QRect pixels = area.toAlignedRect().translated(whole).intersected(device).translated(-whole);
    if (pixels.isEmpty()) return true;
    digest.rect(QRectF(pixels));
    ShapePictures &pictures = shapePictures();
    auto found = pictures.entries.find(digest.value());
    if (found == pictures.entries.end()) {
        QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter drawing(&picture);
            drawing.setRenderHints(painter.renderHints());
            drawing.setTransform(within * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
            if (pen) drawing.strokePath(path, *pen);
            else drawing.fillPath(path, fill);
        }
        ++pictures.drawn;
        const qint64 bytes = picture.sizeInBytes();
        pictures.uses.push_front(digest.value());
        found = pictures.entries.emplace(digest.value(), ShapePicture{std::move(picture), pixels.topLeft(), pictures.uses.begin()}).first;
        pictures.bytes += bytes;
        // The least recently used go once too many are kept.
        while (pictures.uses.size() > 1 && (pictures.uses.size() > kShapePicturesKept || pictures.bytes > kShapePictureBytesKept)) {
            const auto last = pictures.entries.find(pictures.uses.back());
            pictures.bytes -= last->second.picture.sizeInBytes();
            pictures.entries.erase(last);
            pictures.uses.pop_back();
        }
    } else {
        pictures.uses.splice(pictures.uses.begin(), pictures.uses, found->second.use);
    }
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(whole + found->second.origin, found->second.picture);
    painter.restore();
    return true;
}

} // namespace

std::uint64_t shapePicturesDrawn() { return shapePictures().drawn; }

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
        if (!paintShapeThroughPicture(painter, path, toQColor(*fill), std::nullopt)) painter.fillPath(path, toQColor(*fill));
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
        if (!paintShapeThroughPicture(painter, path, QColor(), pen)) painter.strokePath(path, pen);
    }
}

namespace {

QColor toQColor(const cg::RGBA &rgba)
{
    QColor q;
    q.setRgbF(static_cast<float>(std::clamp(rgba.r, 0.0, 1.0)), static_cast<float>(std::clamp(rgba.g, 0.0, 1.0)),
              static_cast<float>(std::clamp(rgba.b, 0.0, 1.0)), static_cast<float>(std::clamp(rgba.a, 0.0, 1.0)));
    return q;
}

// Device pixels per unit of the painter's present space (its mean scale).
double deviceScaleOf(const QPainter &painter)
{
    const QTransform world = painter.worldTransform();
    const double deviceRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    return std::sqrt(std::abs(world.m11() * world.m22() - world.m12() * world.m21())) * deviceRatio;
}

} // namespace

// A picture of pixelsPerUnit pixels per unit of the painter's space is
// smoothed by the layer's magnification filter when the device shows it
// larger, by its minification filter otherwise.
bool smoothsPicture(const Layer &layer, const QPainter &painter, double pixelsPerUnit)
{
    const bool magnified = deviceScaleOf(painter) > pixelsPerUnit * (1 + 1e-6);
    return (magnified ? layer.magnificationFilter() : layer.minificationFilter()) != FilterNearest;
}

// Whether the painter's space is a mirror image of its device's (y up on a
// y-down device, as an unflipped view's layer tree is painted).
bool spaceIsMirrored(const QPainter &painter)
{
    const QTransform t = painter.worldTransform();
    return t.m11() * t.m22() - t.m12() * t.m21() < 0;
}

namespace {

// Mirrors the painter about the middle of a band from top to top + height, so
// a picture or text laid y down in it reads from the band's top on a y-up screen.
void turnUpright(QPainter &painter, double top, double height)
{
    painter.translate(0, 2 * top + height);
    painter.scale(1, -1);
}

// The contents stretched into the rectangle; while a redraw's cross-fade
// runs, the old contents and the new summed in proportion to its progress.
void paintContents(const Layer &layer, QPainter &painter, const QRectF &into, double time)
{
    const QImage &picture = layer.contents()->qImage();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          smoothsPicture(layer, painter, into.width() > 0 ? picture.width() / into.width() : 1));
    const Animation *fade = layer.animationForKey(QStringLiteral("contents"));
    const std::optional<double> progress = fade && layer.contentsBeforeDisplay() ? fade->progressAt(time) : std::nullopt;
    if (progress && *progress < 1) {
        const double p = std::clamp(*progress, 0.0, 1.0);
        // The old contents at the new one's size, then both mixed pixel by pixel.
        QImage mixed(picture.size(), QImage::Format_ARGB32_Premultiplied);
        mixed.fill(Qt::transparent);
        {
            QPainter scaler(&mixed);
            scaler.setRenderHint(QPainter::SmoothPixmapTransform);
            scaler.drawImage(QRectF(QPointF(0, 0), QSizeF(mixed.size())), layer.contentsBeforeDisplay()->qImage());
        }
        const QImage now = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < mixed.height(); ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(mixed.scanLine(y));
            const QRgb *newRow = reinterpret_cast<const QRgb *>(now.constScanLine(y));
            for (int x = 0; x < mixed.width(); ++x) {
                const auto mix = [&](int from, int to) { return int(std::lround(from * (1 - p) + to * p)); };
                row[x] = qRgba(mix(qRed(row[x]), qRed(newRow[x])), mix(qGreen(row[x]), qGreen(newRow[x])), mix(qBlue(row[x]), qBlue(newRow[x])),
                               mix(qAlpha(row[x]), qAlpha(newRow[x])));
            }
        }
        painter.drawImage(into, mixed);
    } else {
        painter.drawImage(into, picture);
    }
    painter.restore();
}

// The gradient layer's ramp along its unit axis over the bounds, padded past both ends.
void paintGradient(const GradientLayer &layer, QPainter &painter, const cg::Rect &b)
{
    if (layer.colors().empty()) return;
    std::vector<cg::RGBA> colors;
    colors.reserve(layer.colors().size());
    for (const cg::Color &color : layer.colors()) colors.push_back(cg::RGBAFromColor(color));
    const bool located = layer.locations().size() == colors.size();
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::create(colors, located ? layer.locations() : std::vector<double>{});
    if (!ramp) return;
    const auto inBounds = [&](cg::Point unit) { return QPointF(b.origin.x + unit.x * b.size.width, b.origin.y + unit.y * b.size.height); };
    QLinearGradient linear(inBounds(layer.startPoint()), inBounds(layer.endPoint()));
    linear.setSpread(QGradient::PadSpread);
    for (const cg::DrawingGradient::Stop &stop : ramp->stops()) linear.setColorAt(std::clamp(stop.location, 0.0, 1.0), toQColor(stop.color));
    // A zero-length axis shows the first colour, as a ramp with no length would.
    if (linear.start() == linear.finalStop()) return painter.fillRect(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), toQColor(colors.front()));
    painter.fillRect(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), QBrush(linear));
}

} // namespace

void paintBackgroundAndBorder(const Layer &layer, QPainter &painter, double time, bool upright)
{
    const cg::Rect b = *layer.presentationValueForKeyPath(QStringLiteral("bounds"), time).get<cg::Rect>();
    if (b.size.width <= 0 || b.size.height <= 0) return;
    QPainterPath box;
    box.addRoundedRect(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), layer.cornerRadius(), layer.cornerRadius());
    const std::optional<cg::Color> background = shownColor(layer, QStringLiteral("backgroundColor"), time);
    if (const cg::ImagePtr &pattern = layer.backgroundPatternImage()) {
        // Tiled as a shape's fill pattern: pixels at the contents scale from the layer's origin.
        QBrush brush(pattern->qImage());
        const double scale = layer.contentsScale() > 0 ? layer.contentsScale() : 1;
        brush.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
        painter.fillPath(box, brush);
    } else if (background && background->alpha > 0) {
        painter.fillPath(box, toQColor(*background));
    }
    if (const auto *gradient = dynamic_cast<const GradientLayer *>(&layer)) paintGradient(*gradient, painter, b);
    if (layer.contents()) {
        const cg::Rect into = layer.contentsFrameInBounds(b);
        painter.save();
        // A picture's first row is its top. A drawing layer's bitmap is its own
        // space row by row, so it is laid as it is.
        if (upright && !layer.drawsContent()) turnUpright(painter, into.origin.y, into.size.height);
        paintContents(layer, painter, QRectF(into.origin.x, into.origin.y, into.size.width, into.size.height), time);
        painter.restore();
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

namespace {

// The string a text layer shows, in its font, colour, alignment and truncation.
ct::AttributedString shownTextString(const TextLayer &text)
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
        const QString &shown = text.string().isEmpty() ? text.placeholderString() : text.string();
        string = ct::AttributedString(shown, font, cg::RGBA{rgba[0], rgba[1], rgba[2], rgba[3]});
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
    if (text.truncationMode() == TextTruncation::Start) paragraph.lineBreakMode = ct::LineBreakMode::TruncatingHead;
    string.addParagraphStyle(paragraph);
    return string;
}

// Whether a line laid from the top of the bounds is drawn: the first always,
// the others while they fit.
bool textLineIsDrawn(double top, double height, const cg::Rect &bounds)
{
    return !(top - bounds.origin.y + height > bounds.size.height + 1e-6 && top > bounds.origin.y);
}

} // namespace

QRectF textExtent(const TextLayer &text)
{
    // The first line is drawn even where it is taller than the bounds, and a
    // word wider than them runs past their edge: the drawn lines, each with a
    // line's height of room for glyphs reaching past it (italics, accents),
    // and mirrored within the bounds as an upright painter turns them over.
    const cg::Rect b = text.bounds();
    QRectF area;
    double top = b.origin.y;
    for (const ct::AttributedLine &line : ct::AttributedStringLayout(shownTextString(text), b.size.width)) {
        if (!textLineIsDrawn(top, line.height, b)) break;
        const double baseline = b.origin.y - line.origin.y, room = line.height;
        const QRectF drawn(b.origin.x + line.origin.x - room, baseline - 2 * room, line.width + 2 * room, 3 * room);
        area = area.united(drawn).united(QRectF(drawn.x(), 2 * b.origin.y + b.size.height - drawn.bottom(), drawn.width(), drawn.height()));
        top += line.height;
    }
    return area;
}

void paintText(const TextLayer &text, QPainter &painter, bool upright)
{
    const ct::AttributedString string = shownTextString(text);
    const cg::Rect b = text.bounds();
    // Lines run from the top of the bounds as the screen shows it.
    painter.save();
    if (upright) turnUpright(painter, b.origin.y, b.size.height);
    // Glyph outlines are y-up on the baseline; the layer's own space is y-down from the top.
    double top = b.origin.y;
    for (const ct::AttributedLine &line : ct::AttributedStringLayout(string, b.size.width)) {
        if (!textLineIsDrawn(top, line.height, b)) break;
        for (const ct::AttributedGlyphRun &run : line.runs) {
            if (!run.font) continue;
            const QColor colour = toQColor(run.color);
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                const cg::AffineTransform place(1, 0, 0, -1, b.origin.x + line.origin.x + run.positions[i].x,
                                                b.origin.y - (line.origin.y + run.positions[i].y));
                if (run.font->isColor()) {
                    // A colour glyph (an emoji) has no outline: its picture, in its own colours.
                    const ct::ColorGlyphPicture glyph = ct::CreateColorGlyphPicture(*run.font, run.glyphs[i], deviceScaleOf(painter));
                    if (glyph.picture.isNull()) continue;
                    painter.save();
                    painter.setRenderHint(QPainter::SmoothPixmapTransform);
                    painter.drawImage(QRectF(place.tx + glyph.rect.origin.x, place.ty - (glyph.rect.origin.y + glyph.rect.size.height),
                                             glyph.rect.size.width, glyph.rect.size.height),
                                      glyph.picture);
                    painter.restore();
                    continue;
                }
                const cg::PathRef glyph = run.font->createPathForGlyph(run.glyphs[i], &place);
                if (glyph) painter.fillPath(toQPainterPath(*glyph, cg::FillRule::Winding), colour);
            }
        }
        top += line.height;
    }
    painter.restore();
}

QRectF shownBounds(const Layer &layer, double time)
{
    const cg::Rect b = *layer.presentationValueForKeyPath(QStringLiteral("bounds"), time).get<cg::Rect>();
    return QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height).normalized();
}

} // namespace ca::painting
