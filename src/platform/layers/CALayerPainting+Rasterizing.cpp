#include "platform/layers/CALayerPainting+Internals.h"

#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <cmath>

namespace ca::painting {

namespace {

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

} // namespace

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

} // namespace ca::painting
