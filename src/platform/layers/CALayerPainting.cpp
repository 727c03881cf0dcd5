#include "platform/layers/CALayerPainting.h"
#include "platform/layers/CALayerPainting+Internals.h"

#include "platform/graphics/CGBlur.h"

#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>

namespace ca {
namespace painting {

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

// The area the layer's own drawing covers in its own space: its bounds, a
// shape's stroked path, a text's lines and contents placed past the bounds.
QRectF ownExtent(const Layer &layer, double time)
{
    QRectF area = shownBounds(layer, time);
    if (layer.contents()) {
        // A centred or filling gravity places a picture larger than the bounds.
        const cg::Rect into = layer.contentsFrameInBounds(*layer.presentationValueForKeyPath(QStringLiteral("bounds"), time).get<cg::Rect>());
        area = area.united(QRectF(into.origin.x, into.origin.y, into.size.width, into.size.height));
    }
    if (const auto *text = dynamic_cast<const TextLayer *>(&layer)) area = area.united(textExtent(*text));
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

namespace {

// The area the layer can paint in its own space: its own drawing, its
// sublayers' areas unless it clips them, and its shadow's reach. The
// sublayers' areas are the pass's: each is worked out once a paint, though
// every layer above it asks for it and its own culling again.
QRectF layerExtent(const Layer &layer, PaintPass &pass)
{
    const double time = pass.time;
    QRectF area = ownExtent(layer, time);
    if (!layer.masksToBounds() || layer.isTransformLayer()) {
        const Transform3D inner = sublayerPlacement(layer, time);
        for (const LayerRef &sublayer : layer.sublayers()) {
            if (sublayer->isHidden()) continue;
            const QRectF own = extentOf(*sublayer, pass);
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

} // namespace

QRectF extentOf(const Layer &layer, PaintPass &pass)
{
    if (const auto found = pass.extents.find(&layer); found != pass.extents.end()) return found->second;
    const QRectF extent = layerExtent(layer, pass);
    return pass.extents.emplace(&layer, extent).first->second;
}

namespace {

// A layer to draw among a superlayer's sublayers: where it is placed, its
// depth and the opacity of the transform layers it was lifted out of.
struct DepthEntry {
    const Layer *layer;
    Transform3D placement;
    double depth;
    double opacity;
};

// The sublayers by index; a transform layer's sublayers take its place at its
// z plus their own, so they sort among the transform layer's siblings.
void collectByDepth(const Layer &layer, const Transform3D &inner, double baseDepth, double opacity, double time, std::vector<DepthEntry> &into)
{
    for (const LayerRef &sublayer : layer.sublayers()) {
        const double depth = baseDepth + sublayer->zPosition();
        if (!sublayer->isTransformLayer()) {
            into.push_back({sublayer.get(), inner, depth, opacity});
            continue;
        }
        const double shown = shownNumber(*sublayer, QStringLiteral("opacity"), time);
        if (sublayer->isHidden() || !(shown > 0)) continue;
        const Transform3D toPlane = sublayer->presentationTransform3DToSuperlayer(time).concatenating(inner);
        collectByDepth(*sublayer, sublayerPlacement(*sublayer, time).concatenating(toPlane), depth, opacity * shown, time, into);
    }
}

} // namespace

void renderSublayersInDepthOrder(const Layer &layer, QPainter &painter, PaintPass &pass, const Transform3D &inner)
{
    std::vector<DepthEntry> entries;
    collectByDepth(layer, inner, 0, 1, pass.time, entries);
    std::stable_sort(entries.begin(), entries.end(), [](const DepthEntry &a, const DepthEntry &b) { return a.depth < b.depth; });
    for (const DepthEntry &entry : entries) {
        if (entry.opacity == 1) {
            renderLayerInPainter(*entry.layer, painter, pass, entry.placement);
            continue;
        }
        painter.save();
        painter.setOpacity(painter.opacity() * entry.opacity);
        renderLayerInPainter(*entry.layer, painter, pass, entry.placement);
        painter.restore();
    }
}

namespace {

// The layer's own drawing and its sublayers, in the layer's own space.
void paintLayerContent(const Layer &layer, QPainter &painter, PaintPass &pass)
{
    const double time = pass.time;
    if (!layer.isTransformLayer()) paintBackgroundAndBorder(layer, painter, time, pass.upright);
    if (const auto *shape = dynamic_cast<const ShapeLayer *>(&layer)) paintShape(*shape, painter, time);
    if (const auto *text = dynamic_cast<const TextLayer *>(&layer)) paintText(*text, painter, pass.upright);
    renderSublayersInDepthOrder(layer, painter, pass, sublayerPlacement(layer, time));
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
    digest.bits(layer.masksToBounds());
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
            // The shadow is that of what the layer shows: within its bounds when it masks to them.
            if (layer.masksToBounds()) offscreen.setClipPath(boundsOutline(layer, time));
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

// Everything the layer draws in its own space, clipped to its bounds when it masks to them
// (its shadow too, unless the layer keeps its shadow outside the clip).
void paintLayerBody(const Layer &layer, QPainter &painter, PaintPass &pass)
{
    painter.save();
    const bool clips = layer.masksToBounds();
    if (clips && !layer.masksShadowToBounds()) paintShadow(layer, painter, pass);
    if (clips) painter.setClipPath(boundsOutline(layer, pass.time), Qt::IntersectClip);
    if (!clips || layer.masksShadowToBounds()) paintShadow(layer, painter, pass);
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
    const QRectF maskArea = projectedOntoPlane(mask.presentationTransform3DToSuperlayer(time)).mapRect(layerExtent(mask, pass));
    DeviceOffscreen body(painter, maskArea.intersected(layerExtent(layer, pass)));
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

} // namespace

void paintComposited(const Layer &layer, QPainter &painter, PaintPass &pass)
{
    if (layer.mask()) paintMasked(layer, painter, pass);
    else paintLayerBody(layer, painter, pass);
}

void renderLayerInPainter(const Layer &layer, QPainter &painter, PaintPass &pass, const Transform3D &placement)
{
    const double time = pass.time;
    const float opacity = static_cast<float>(shownNumber(layer, QStringLiteral("opacity"), time));
    if (layer.isHidden() || !(opacity > 0)) return;
    // A drawing layer marked for display redraws its backing store before it
    // shows: the store is the layer's drawing kept, not a value painting sets.
    const_cast<Layer &>(layer).displayIfNeeded();
    // A drawing's new contents can reach past what a layer above took as its
    // area: the layer's own culling works it out again.
    if (layer.drawsContent()) pass.extents.erase(&layer);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    const Transform3D toPlane = layer.presentationTransform3DToSuperlayer(time).concatenating(placement);
    if (layer.isTransformLayer()) {
        // The sublayers share the group's 3D space: their transforms compose
        // with the group's before the painter projects them, and they draw in
        // the order of their depths, nested transform layers' sublayers
        // included (no intersection).
        renderSublayersInDepthOrder(layer, painter, pass, sublayerPlacement(layer, time).concatenating(toPlane));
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

} // namespace painting

namespace {

void layerRenderInPainter(const Layer &layer, QPainter &painter, const QRectF *area)
{
    // Every property is read as shown at one moment.
    painting::PaintPass pass;
    pass.time = CurrentMediaTime();
    pass.upright = painting::spaceIsMirrored(painter);
    if (area && painter.worldTransform().isAffine()) {
        pass.culledPainter = &painter;
        pass.culledArea = painter.worldTransform().mapRect(*area);
    }
    painting::renderLayerInPainter(layer, painter, pass, Transform3D::identity());
    painting::sweepPaintingCaches();
}

} // namespace

void LayerRenderInPainter(const Layer &layer, QPainter &painter) { layerRenderInPainter(layer, painter, nullptr); }

void LayerRenderInPainter(const Layer &layer, QPainter &painter, const QRectF &area) { layerRenderInPainter(layer, painter, &area); }

} // namespace ca
