#include "platform/layers/CALayerPainting.h"

#include "platform/graphics/CGBlur.h"
#include "platform/graphics/CGContext.h"
#include "platform/layers/CALayer.h"
#include "platform/text/CTColorGlyph.h"

#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <algorithm>
#include <bit>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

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

// Device pixels per unit of the painter's present space (its mean scale).
double deviceScaleOf(const QPainter &painter)
{
    const QTransform world = painter.worldTransform();
    const double deviceRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    return std::sqrt(std::abs(world.m11() * world.m22() - world.m12() * world.m21())) * deviceRatio;
}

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

void paintText(const TextLayer &text, QPainter &painter, bool upright)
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
    const cg::Rect b = text.bounds();
    // Lines run from the top of the bounds as the screen shows it.
    painter.save();
    if (upright) turnUpright(painter, b.origin.y, b.size.height);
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

// ---- What painting keeps between paints
//
// A layer keeps its blurred shadow and, when it rasterises, its bitmap. Both
// are checked on every paint against a digest of everything they were drawn
// from, every value read as shown at the moment, so a change of any property
// shown, or an animation running, draws them again.

// A 64-bit digest mixed value by value.
class PaintDigest {
public:
    void bits(std::uint64_t value)
    {
        m_value = (std::rotl(m_value, 27) ^ value) * 0x9E3779B97F4A7C15ULL;
        m_value ^= m_value >> 31;
    }
    void number(double value) { bits(std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value)); }
    void pointer(const void *address) { bits(reinterpret_cast<std::uintptr_t>(address)); }
    void string(const QString &text)
    {
        bits(static_cast<std::uint64_t>(text.size()));
        bits(qHash(text));
    }
    void color(const std::optional<cg::Color> &color)
    {
        bits(color.has_value());
        if (!color) return;
        double rgba[4];
        ColorGetSRGB(*color, rgba);
        for (double component : rgba) number(component);
    }
    void rgba(const std::optional<cg::RGBA> &color)
    {
        bits(color.has_value());
        if (color) {
            number(color->r);
            number(color->g);
            number(color->b);
            number(color->a);
        }
    }
    void rect(const QRectF &rect)
    {
        number(rect.x());
        number(rect.y());
        number(rect.width());
        number(rect.height());
    }
    void transform(const Transform3D &t)
    {
        for (double m : {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24, t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44}) number(m);
    }
    void transform(const QTransform &t)
    {
        for (double m : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()}) number(m);
    }
    void path(const cg::PathRef &path)
    {
        bits(path != nullptr);
        if (!path) return;
        bits(path->elements().size());
        for (const cg::PathElement &e : path->elements()) {
            bits(static_cast<std::uint64_t>(e.type));
            for (const cg::Point &point : e.points) {
                number(point.x);
                number(point.y);
            }
        }
    }
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 0x84222325CBF29CE4ULL;
};

// One paint of a tree: the moment every property is read at, the digests
// worked out so far, and the area a repaint of part of a bitmap is clipped
// to (layers wholly outside it are skipped).
struct PaintPass {
    double time = 0;
    std::unordered_map<const Layer *, std::uint64_t> contentDigests;
    std::unordered_map<const Layer *, QRectF> extents;
    const QPainter *culledPainter = nullptr;
    QRectF culledArea; // in the culled painter's device pixels
    // The tree is painted in a mirrored space (an unflipped view's, y up):
    // pictures and text are turned so they stand upright on screen. Known
    // from the painter the tree is given, since offscreen bitmaps start afresh.
    bool upright = false;
};

struct RasterRecord {
    std::uint64_t digest = 0;
    QRectF area; // in the rasterising layer's own space
};

struct PaintingCache {
    // The layer it belongs to: an entry whose layer is gone is dropped.
    std::weak_ptr<const Layer> owner;
    // The blurred shadow and the digest of what it was blurred from.
    std::uint64_t shadowDigest = 0;
    QImage shadow;
    // The rasterised bitmap and what each layer drawn into it showed.
    std::uint64_t bitmapDigest = 0;
    QImage bitmap;
    std::unordered_map<const Layer *, RasterRecord> records;
};

// What painting keeps, by layer, for each thread that paints. The entries
// of layers that are gone are dropped now and then; an entry left by a
// freed layer at the address of a new one is found stale by its owner.
struct PaintingCaches {
    std::unordered_map<const Layer *, PaintingCache> entries;
    std::size_t sizeAtLastSweep = 0;

    PaintingCache &of(const Layer &layer)
    {
        PaintingCache &cache = entries[&layer];
        if (cache.owner.expired()) {
            cache = PaintingCache();
            cache.owner = layer.weak_from_this();
        }
        return cache;
    }

    // Drops the entries of layers that are gone once the table grew since
    // the last sweep, so their pictures are freed soon after the layers.
    void sweep()
    {
        if (entries.size() <= sizeAtLastSweep) return;
        std::erase_if(entries, [](const auto &entry) { return entry.second.owner.expired(); });
        sizeAtLastSweep = entries.size();
    }
};

PaintingCaches &paintingCaches()
{
    thread_local PaintingCaches caches;
    return caches;
}

PaintingCache &paintingCacheOf(const Layer &layer) { return paintingCaches().of(layer); }

bool showsShadow(const Layer &layer) { return layer.shadowOpacity() > 0 && layer.shadowColor(); }

// Where the layer sits in its superlayer and how much of it shows.
void digestPlacement(PaintDigest &digest, const Layer &layer, double time)
{
    digest.bits(layer.isHidden());
    digest.number(shownNumber(layer, QStringLiteral("opacity"), time));
    digest.transform(layer.presentationTransform3DToSuperlayer(time));
}

// What the layer draws itself, sublayers aside. A drawing layer marked for
// display draws its backing store first, so the digest sees the new one.
std::uint64_t ownDigest(const Layer &layer, double time)
{
    const_cast<Layer &>(layer).displayIfNeeded();
    PaintDigest digest;
    digest.bits(typeid(layer).hash_code());
    // Animated values are digested as shown at the moment; the contents'
    // cross-fade by its progress.
    if (const Animation *fade = layer.animationForKey(QStringLiteral("contents")); fade && layer.contentsBeforeDisplay()) {
        const std::optional<double> progress = fade->progressAt(time);
        digest.number(progress ? *progress : -1);
    }
    digest.rect(shownBounds(layer, time));
    digest.number(layer.cornerRadius());
    digest.bits(layer.masksToBounds());
    digest.color(shownColor(layer, QStringLiteral("backgroundColor"), time));
    digest.number(shownNumber(layer, QStringLiteral("borderWidth"), time));
    digest.color(shownColor(layer, QStringLiteral("borderColor"), time));
    digest.pointer(layer.contents().get());
    digest.pointer(layer.backgroundPatternImage().get());
    digest.string(layer.contentsGravity());
    digest.pointer(layer.contentsBeforeDisplay().get());
    digest.string(layer.magnificationFilter());
    digest.string(layer.minificationFilter());
    digest.number(layer.contentsScale());
    digest.color(layer.shadowColor());
    digest.number(layer.shadowOpacity());
    digest.number(layer.shadowOffset().width);
    digest.number(layer.shadowOffset().height);
    digest.number(layer.shadowRadius());
    digest.path(layer.shadowPath());
    digest.bits(layer.shouldRasterize());
    digest.number(layer.rasterizationScale());
    digest.transform(layer.sublayerTransform());
    digest.number(layer.anchorPoint().x);
    digest.number(layer.anchorPoint().y);
    if (const auto *shape = dynamic_cast<const ShapeLayer *>(&layer)) {
        digest.path(shape->presentationValueForKeyPath(QStringLiteral("path"), time).path());
        digest.color(shownColor(*shape, QStringLiteral("fillColor"), time));
        digest.color(shownColor(*shape, QStringLiteral("strokeColor"), time));
        digest.number(shownNumber(*shape, QStringLiteral("lineWidth"), time));
        digest.number(shownNumber(*shape, QStringLiteral("lineDashPhase"), time));
        digest.bits(static_cast<std::uint64_t>(shape->fillRule()));
        digest.bits(static_cast<std::uint64_t>(shape->lineCap()));
        digest.bits(static_cast<std::uint64_t>(shape->lineJoin()));
        for (double length : shape->lineDashPattern()) digest.number(length);
        digest.pointer(shape->fillPatternImage().get());
    }
    if (const auto *gradient = dynamic_cast<const GradientLayer *>(&layer)) {
        for (const cg::Color &color : gradient->colors()) digest.color(color);
        for (double location : gradient->locations()) digest.number(location);
        digest.number(gradient->startPoint().x);
        digest.number(gradient->startPoint().y);
        digest.number(gradient->endPoint().x);
        digest.number(gradient->endPoint().y);
    }
    if (const auto *text = dynamic_cast<const TextLayer *>(&layer)) {
        digest.string(text->string());
        if (const std::optional<ct::AttributedString> &attributed = text->attributedString()) {
            digest.string(attributed->string());
            for (const ct::AttributedRun &run : attributed->runs()) {
                digest.bits(static_cast<std::uint64_t>(run.location) << 32 | static_cast<std::uint32_t>(run.length));
                digest.pointer(run.font.get());
                digest.rgba(run.color);
            }
            digest.bits(static_cast<std::uint64_t>(attributed->paragraphStyle().alignment));
            digest.bits(static_cast<std::uint64_t>(attributed->paragraphStyle().lineBreakMode));
            digest.number(attributed->paragraphStyle().lineHeightMultiple);
        }
        digest.pointer(text->font().get());
        digest.string(text->fontName());
        digest.number(text->fontSize());
        digest.color(text->foregroundColor());
        digest.bits(static_cast<std::uint64_t>(text->alignmentMode()));
        digest.bits(static_cast<std::uint64_t>(text->truncationMode()));
    }
    return digest.value();
}

// Everything the layer draws in its own space: its own drawing, its mask
// and its sublayers with their placements.
std::uint64_t contentDigest(const Layer &layer, PaintPass &pass)
{
    if (const auto found = pass.contentDigests.find(&layer); found != pass.contentDigests.end()) return found->second;
    PaintDigest digest;
    digest.bits(ownDigest(layer, pass.time));
    digest.bits(pass.upright);
    if (const LayerRef &mask = layer.mask()) {
        digestPlacement(digest, *mask, pass.time);
        digest.bits(contentDigest(*mask, pass));
    }
    for (const LayerRef &sublayer : layer.sublayersInDrawingOrder()) {
        digestPlacement(digest, *sublayer, pass.time);
        if (!sublayer->isHidden()) digest.bits(contentDigest(*sublayer, pass));
    }
    pass.contentDigests.emplace(&layer, digest.value());
    return digest.value();
}

void renderLayerInPainter(const Layer &layer, QPainter &painter, PaintPass &pass, const Transform3D &placement);

// The painter's form of a 3D transform of the plane: the row vector
// (x, y, 0, 1) mapped, z dropped and the perspective kept, so a turned or
// tilted layer is drawn flattened onto its superlayer's plane.
QTransform projectedOntoPlane(const Transform3D &t) { return QTransform(t.m11, t.m12, t.m14, t.m21, t.m22, t.m24, t.m41, t.m42, t.m44); }

// What follows every sublayer's own placement: the sublayer transform about the anchor point.
Transform3D sublayerPlacement(const Layer &layer, double time)
{
    const Transform3D &sublayer = layer.sublayerTransform();
    if (sublayer.isIdentity()) return Transform3D::identity();
    const cg::Rect b = *layer.presentationValueForKeyPath(QStringLiteral("bounds"), time).get<cg::Rect>();
    const double ax = b.origin.x + layer.anchorPoint().x * b.size.width, ay = b.origin.y + layer.anchorPoint().y * b.size.height;
    return Transform3D::makeTranslation(-ax, -ay, 0).concatenating(sublayer).concatenating(Transform3D::makeTranslation(ax, ay, 0));
}

// The area the layer's own drawing covers in its own space: its bounds and a shape's stroked path.
QRectF ownExtent(const Layer &layer, double time)
{
    QRectF area = shownBounds(layer, time);
    if (const auto *shape = dynamic_cast<const ShapeLayer *>(&layer)) {
        if (const cg::PathRef shown = shape->presentationPath(); shown && !shown->isEmpty()) {
            const cg::Rect r = shown->boundingBox();
            // Room for miters and square caps beyond half the width.
            const double reach = std::max(0.0, shape->lineWidth()) * 2;
            area = area.united(QRectF(r.origin.x - reach, r.origin.y - reach, r.size.width + 2 * reach, r.size.height + 2 * reach));
        }
    }
    return area;
}

// The area the layer can paint in its own space: its own drawing, its
// sublayers' areas unless it clips them, and its shadow's reach.
QRectF layerExtent(const Layer &layer, double time)
{
    QRectF area = ownExtent(layer, time);
    if (!layer.masksToBounds() || layer.isTransformLayer()) {
        const Transform3D inner = sublayerPlacement(layer, time);
        for (const LayerRef &sublayer : layer.sublayers()) {
            if (sublayer->isHidden()) continue;
            const QRectF own = layerExtent(*sublayer, time);
            if (own.isEmpty() && own.isNull()) continue;
            area = area.united(projectedOntoPlane(sublayer->presentationTransform3DToSuperlayer(time).concatenating(inner)).mapRect(own));
        }
    }
    if (layer.shadowOpacity() > 0 && layer.shadowColor()) {
        const double radius = std::isfinite(layer.shadowRadius()) ? std::max(0.0, layer.shadowRadius()) : 0;
        const double reach = 1.5 * radius + 1;
        const cg::Size offset = layer.shadowOffset();
        area = area.united(area.translated(offset.width, offset.height).adjusted(-reach, -reach, reach, reach));
    }
    return area;
}

// The bounds' outline, rounded by the corner radius: what masksToBounds keeps.
QPainterPath boundsOutline(const Layer &layer, double time)
{
    QPainterPath outline;
    outline.addRoundedRect(shownBounds(layer, time), layer.cornerRadius(), layer.cornerRadius());
    return outline;
}

QRectF extentOf(const Layer &layer, PaintPass &pass)
{
    if (const auto found = pass.extents.find(&layer); found != pass.extents.end()) return found->second;
    return pass.extents.emplace(&layer, layerExtent(layer, pass.time)).first->second;
}

// The layer's own drawing and its sublayers, in the layer's own space.
void paintLayerContent(const Layer &layer, QPainter &painter, PaintPass &pass)
{
    const double time = pass.time;
    if (!layer.isTransformLayer()) paintBackgroundAndBorder(layer, painter, time, pass.upright);
    if (const auto *shape = dynamic_cast<const ShapeLayer *>(&layer)) paintShape(*shape, painter, time);
    if (const auto *text = dynamic_cast<const TextLayer *>(&layer)) paintText(*text, painter, pass.upright);
    const Transform3D inner = sublayerPlacement(layer, time);
    for (const LayerRef &sublayer : layer.sublayersInDrawingOrder()) renderLayerInPainter(*sublayer, painter, pass, inner);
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
// the offset. The painter is already in the layer's own space. The blurred
// image is kept while what it was blurred from stays the same.
void paintShadow(const Layer &layer, QPainter &painter, PaintPass &pass)
{
    const double time = pass.time;
    const std::optional<cg::Color> &colour = layer.shadowColor();
    if (!colour || !(layer.shadowOpacity() > 0)) return;
    const double scale = deviceScaleOf(painter);
    if (!(scale > 1e-6) || !std::isfinite(scale)) return;
    const double radius = std::isfinite(layer.shadowRadius()) ? std::max(0.0, layer.shadowRadius()) : 0;
    // The same deviation as the drawing contexts' shadows: half the blur radius.
    const double sigma = radius * scale / 2;
    const double margin = (std::ceil(3 * sigma) + 1) / scale;
    const QRectF source = shadowSourceRect(layer, time).adjusted(-margin, -margin, margin, margin);
    // Bounded before the conversion: a huge radius or layer is no int.
    const double widthPixels = std::ceil(source.width() * scale), heightPixels = std::ceil(source.height() * scale);
    constexpr int largestSide = 4096;
    if (!(widthPixels > 0 && heightPixels > 0 && widthPixels <= largestSide && heightPixels <= largestSide)) return;
    const int width = static_cast<int>(widthPixels), height = static_cast<int>(heightPixels);
    PaintDigest digest;
    if (layer.shadowPath()) digest.path(layer.shadowPath());
    else digest.bits(contentDigest(layer, pass));
    digest.rect(source);
    digest.number(scale);
    digest.color(colour);
    digest.number(layer.shadowOpacity());
    digest.bits(static_cast<std::uint64_t>(painter.renderHints().toInt()));
    PaintingCache &cache = paintingCacheOf(layer);
    if (cache.shadow.isNull() || cache.shadowDigest != digest.value()) {
        QImage content(width, height, QImage::Format_ARGB32_Premultiplied);
        content.fill(Qt::transparent);
        {
            QPainter offscreen(&content);
            offscreen.setRenderHints(painter.renderHints());
            offscreen.scale(scale, scale);
            offscreen.translate(-source.x(), -source.y());
            if (layer.shadowPath()) offscreen.fillPath(toQPainterPath(*layer.shadowPath(), cg::FillRule::Winding), Qt::black);
            else paintLayerContent(layer, offscreen, pass);
        }
        double rgba[4];
        ColorGetSRGB(*colour, rgba);
        const cg::RGBA shade{rgba[0], rgba[1], rgba[2], rgba[3] * std::clamp(double(layer.shadowOpacity()), 0.0, 1.0)};
        cache.shadow = cg::ShadowImageOfContent(content, shade, sigma, 0, 0);
        cache.shadowDigest = digest.value();
    }
    const QImage &shadow = cache.shadow;
    const cg::Size offset = layer.shadowOffset();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(source.x() + offset.width, source.y() + offset.height, width / scale, height / scale), shadow);
    painter.restore();
}

// Everything the layer draws in its own space, clipped to its bounds when it masks to them.
void paintLayerBody(const Layer &layer, QPainter &painter, PaintPass &pass)
{
    painter.save();
    if (layer.masksToBounds()) painter.setClipPath(boundsOutline(layer, pass.time), Qt::IntersectClip);
    paintShadow(layer, painter, pass);
    paintLayerContent(layer, painter, pass);
    painter.restore();
}

// An image over the part of the painter's device that the rectangle of its
// present space covers (within the clip), painted in the same space.
struct DeviceOffscreen {
    QRectF area; // in the painter's device coordinates
    QImage image;

    DeviceOffscreen(const QPainter &painter, const QRectF &rect)
    {
        QRectF device = painter.worldTransform().mapRect(rect);
        if (painter.hasClipping()) device = device.intersected(painter.worldTransform().mapRect(painter.clipBoundingRect()));
        device = device.intersected(QRectF(painter.viewport()));
        area = QRectF(device.toAlignedRect());
        const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        constexpr double largestSide = 8192;
        if (area.isEmpty() || area.width() * ratio > largestSide || area.height() * ratio > largestSide) return;
        image = QImage(int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
    }

    // A painter on the image with the painter's transform and hints.
    void begin(QPainter &offscreen, const QPainter &painter)
    {
        offscreen.begin(&image);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.setWorldTransform(painter.worldTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
    }

    void drawInto(QPainter &painter) const
    {
        painter.save();
        painter.resetTransform();
        painter.drawImage(area.topLeft(), image);
        painter.restore();
    }
};

// The layer's body masked by its mask layer's alpha (the mask drawn in the layer's own space).
void paintMasked(const Layer &layer, QPainter &painter, PaintPass &pass)
{
    const double time = pass.time;
    const Layer &mask = *layer.mask();
    const QRectF maskArea = projectedOntoPlane(mask.presentationTransform3DToSuperlayer(time)).mapRect(layerExtent(mask, time));
    DeviceOffscreen body(painter, maskArea.intersected(layerExtent(layer, time)));
    if (body.image.isNull()) return;
    DeviceOffscreen alpha = body;
    alpha.image = QImage(body.image.size(), QImage::Format_ARGB32_Premultiplied);
    alpha.image.setDevicePixelRatio(body.image.devicePixelRatio());
    alpha.image.fill(Qt::transparent);
    {
        QPainter offscreen;
        body.begin(offscreen, painter);
        paintLayerBody(layer, offscreen, pass);
    }
    {
        QPainter offscreen;
        alpha.begin(offscreen, painter);
        renderLayerInPainter(mask, offscreen, pass, Transform3D::identity());
    }
    {
        QPainter combine(&body.image);
        combine.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        combine.drawImage(QPointF(0, 0), alpha.image);
    }
    body.drawInto(painter);
}

void paintComposited(const Layer &layer, QPainter &painter, PaintPass &pass)
{
    if (layer.mask()) paintMasked(layer, painter, pass);
    else paintLayerBody(layer, painter, pass);
}

// The pixels a rasterised bitmap keeps track of for each layer drawn into
// it: a digest of what the layer shows there and the area it covers, in
// the bitmap's pixels. A layer whose drawing depends on its whole subtree
// (a mask, a shadow, a bitmap of its own, a 3D group, a projective
// placement) is one record of its subtree; the others record their own
// drawing and their sublayers are visited. The placement, the opacity and
// the clip come down from above, and the drawing order as a digest of the
// indices on the way.
struct RasterRecords {
    std::unordered_map<const Layer *, RasterRecord> records;
    // Text can draw outside its bounds, so a bitmap holding text layers is
    // drawn whole whenever anything in it changes.
    bool holdsText = false;
};

void collectRasterRecords(const Layer &layer, const QTransform &toRaster, std::optional<QRectF> clip, double opacity, std::uint64_t order,
                          PaintPass &pass, RasterRecords &into)
{
    const double time = pass.time;
    if (layer.masksToBounds()) {
        const QRectF bounds = toRaster.mapRect(shownBounds(layer, time));
        clip = clip ? clip->intersected(bounds) : bounds;
    }
    const Transform3D inner = sublayerPlacement(layer, time);
    std::uint64_t index = 0;
    for (const LayerRef &sublayer : layer.sublayersInDrawingOrder()) {
        ++index;
        const double shown = opacity * shownNumber(*sublayer, QStringLiteral("opacity"), time);
        if (sublayer->isHidden() || !(shown > 0)) continue;
        const QTransform toSublayer = projectedOntoPlane(sublayer->presentationTransform3DToSuperlayer(time).concatenating(inner)) * toRaster;
        const bool whole = sublayer->mask() || sublayer->shouldRasterize() || showsShadow(*sublayer) || sublayer->isTransformLayer() ||
                           !toSublayer.isAffine();
        if (dynamic_cast<const TextLayer *>(sublayer.get())) into.holdsText = true;
        PaintDigest place;
        place.bits(order);
        place.bits(index);
        PaintDigest digest;
        digest.bits(place.value());
        digest.transform(toSublayer);
        digest.number(shown);
        digest.bits(clip.has_value());
        if (clip) digest.rect(*clip);
        digest.bits(whole ? contentDigest(*sublayer, pass) : ownDigest(*sublayer, time));
        QRectF area = toSublayer.mapRect(whole ? extentOf(*sublayer, pass) : ownExtent(*sublayer, time));
        if (clip) area = area.intersected(*clip);
        into.records[sublayer.get()] = RasterRecord{digest.value(), area};
        if (!whole) collectRasterRecords(*sublayer, toSublayer, clip, shown, place.value(), pass, into);
    }
}

// Device pixels around a changed area that are drawn again too: the
// smoothing of pictures and the tail of a blur reach that far past the areas.
constexpr int kDamageMargin = 3;

// The parts of the bitmap that changed since its last paint; none at all
// when too much changed to be worth drawing piece by piece.
std::optional<std::vector<QRect>> changedPixels(const std::unordered_map<const Layer *, RasterRecord> &was,
                                                const std::unordered_map<const Layer *, RasterRecord> &now, const QRect &bitmap)
{
    std::vector<QRect> changed;
    qint64 changedArea = 0;
    const auto add = [&](const QRectF &area) {
        if (area.isEmpty()) return;
        const QRect pixels = area.toAlignedRect().adjusted(-kDamageMargin, -kDamageMargin, kDamageMargin, kDamageMargin).intersected(bitmap);
        if (pixels.isEmpty()) return;
        changed.push_back(pixels);
        changedArea += qint64(pixels.width()) * pixels.height();
    };
    for (const auto &[layer, record] : now) {
        const auto found = was.find(layer);
        if (found == was.end()) {
            add(record.area);
        } else if (found->second.digest != record.digest) {
            add(found->second.area);
            add(record.area);
        }
    }
    for (const auto &[layer, record] : was)
        if (!now.contains(layer)) add(record.area);
    constexpr std::size_t mostPieces = 64;
    if (changed.size() > mostPieces || changedArea * 2 > qint64(bitmap.width()) * bitmap.height()) return std::nullopt;
    return changed;
}

// The layer drawn into a bitmap of its own space at the rasterisation
// scale, its pixels on whole multiples of 1 / scale, then painted through
// the filters. The bitmap is kept: a later paint draws again only the
// parts where something changed, or all of it when its place, its scale
// or too much of it changed.
void paintRasterized(const Layer &layer, QPainter &painter, PaintPass &pass)
{
    const double time = pass.time;
    const double scale = layer.rasterizationScale() > 0 && std::isfinite(layer.rasterizationScale()) ? layer.rasterizationScale() : 1;
    const QRectF extent = extentOf(layer, pass);
    const double left = std::floor(extent.left() * scale), top = std::floor(extent.top() * scale);
    const double width = std::ceil(extent.right() * scale) - left, height = std::ceil(extent.bottom() * scale) - top;
    if (!(width >= 1) || !(height >= 1)) return;
    constexpr double largestSide = 8192;
    if (width > largestSide || height > largestSide) return paintComposited(layer, painter, pass);

    const QTransform toRaster = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(-left, -top);
    RasterRecords records;
    records.records[&layer] = RasterRecord{ownDigest(layer, time), toRaster.mapRect(ownExtent(layer, time))};
    collectRasterRecords(layer, toRaster, std::nullopt, 1, 0, pass, records);
    // A shadow or a mask of the layer itself depends on all of it.
    const bool drawnWhole = records.holdsText || layer.mask() || showsShadow(layer);
    PaintDigest digest;
    digest.number(left);
    digest.number(top);
    digest.number(width);
    digest.number(height);
    digest.number(scale);
    digest.bits(static_cast<std::uint64_t>(painter.renderHints().toInt()));
    if (drawnWhole) digest.bits(contentDigest(layer, pass));

    PaintingCache &cache = paintingCacheOf(layer);
    const QRect pixels(0, 0, int(width), int(height));
    std::optional<std::vector<QRect>> changed;
    if (!cache.bitmap.isNull() && cache.bitmapDigest == digest.value()) changed = drawnWhole ? std::vector<QRect>{} : changedPixels(cache.records, records.records, pixels);
    if (!changed || !changed->empty()) {
        if (!changed) {
            cache.bitmap = QImage(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
            cache.bitmap.fill(Qt::transparent);
        }
        QPainter offscreen(&cache.bitmap);
        const QPainter *culledBefore = pass.culledPainter;
        const QRectF culledAreaBefore = pass.culledArea;
        if (changed) {
            QRegion region;
            for (const QRect &piece : *changed) region += piece;
            offscreen.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect &piece : region) offscreen.fillRect(piece, Qt::transparent);
            offscreen.setCompositionMode(QPainter::CompositionMode_SourceOver);
            offscreen.setClipRegion(region);
            pass.culledPainter = &offscreen;
            pass.culledArea = QRectF(region.boundingRect());
        }
        offscreen.setRenderHints(painter.renderHints());
        offscreen.translate(-left, -top);
        offscreen.scale(scale, scale);
        paintComposited(layer, offscreen, pass);
        pass.culledPainter = culledBefore;
        pass.culledArea = culledAreaBefore;
    }
    cache.bitmapDigest = digest.value();
    cache.records = std::move(records.records);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothsPicture(layer, painter, scale));
    painter.drawImage(QRectF(left / scale, top / scale, width / scale, height / scale), cache.bitmap);
    painter.restore();
}

void renderLayerInPainter(const Layer &layer, QPainter &painter, PaintPass &pass, const Transform3D &placement)
{
    const double time = pass.time;
    const float opacity = static_cast<float>(shownNumber(layer, QStringLiteral("opacity"), time));
    if (layer.isHidden() || !(opacity > 0)) return;
    // A drawing layer marked for display redraws its backing store before it
    // shows: the store is the layer's drawing kept, not a value painting sets.
    const_cast<Layer &>(layer).displayIfNeeded();
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    const Transform3D toPlane = layer.presentationTransform3DToSuperlayer(time).concatenating(placement);
    if (layer.isTransformLayer()) {
        // The sublayers share the group's 3D space: their transforms compose
        // with the group's before the painter projects them, and they draw in
        // z and index order (no depth sorting).
        const Transform3D inner = sublayerPlacement(layer, time).concatenating(toPlane);
        for (const LayerRef &sublayer : layer.sublayersInDrawingOrder()) renderLayerInPainter(*sublayer, painter, pass, inner);
    } else {
        painter.setTransform(projectedOntoPlane(toPlane), true);
        // A repaint of part of a bitmap skips the layers wholly outside it.
        if (&painter == pass.culledPainter && painter.worldTransform().isAffine() &&
            !painter.worldTransform()
                 .mapRect(extentOf(layer, pass))
                 .adjusted(-kDamageMargin, -kDamageMargin, kDamageMargin, kDamageMargin)
                 .intersects(pass.culledArea)) {
            painter.restore();
            return;
        }
        if (layer.shouldRasterize()) paintRasterized(layer, painter, pass);
        else paintComposited(layer, painter, pass);
    }
    painter.restore();
}

} // namespace

void LayerRenderInPainter(const Layer &layer, QPainter &painter)
{
    // Every property is read as shown at one moment.
    PaintPass pass;
    pass.time = CurrentMediaTime();
    pass.upright = spaceIsMirrored(painter);
    renderLayerInPainter(layer, painter, pass, Transform3D::identity());
    paintingCaches().sweep();
}

} // namespace ca
