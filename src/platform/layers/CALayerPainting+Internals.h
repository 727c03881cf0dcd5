#pragma once
// The layer painter's own workings, shared by its sources only. A paint of
// a tree (CALayerPainting.cpp) walks the layers, places and clips them and
// draws their shadows and masks; each layer's own drawing, its background,
// border, contents, shape and text, is CALayerPainting+Drawing.cpp; the
// digests of what a layer shows and the shadows and bitmaps kept between
// paints are CALayerPainting+Caches.cpp; a rasterising layer's bitmap, drawn
// again only where it changed, is CALayerPainting+Rasterizing.cpp. Every
// property is read as shown at the paint's moment.

#include "platform/layers/CALayer.h"

#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

class QPainter;

namespace ca::painting {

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

// Device pixels around a changed area that are drawn again too: the
// smoothing of pictures and the tail of a blur reach that far past the areas.
constexpr int kDamageMargin = 3;

// ---- Each layer's own drawing (CALayerPainting+Drawing.cpp)

QPainterPath toQPainterPath(const cg::Path &path, cg::FillRule rule);
double shownNumber(const Layer &layer, const QString &keyPath, double time);
std::optional<cg::Color> shownColor(const Layer &layer, const QString &keyPath, double time);
// The bounds as shown at the moment, normalised.
QRectF shownBounds(const Layer &layer, double time);
bool smoothsPicture(const Layer &layer, const QPainter &painter, double pixelsPerUnit);
bool spaceIsMirrored(const QPainter &painter);
void paintBackgroundAndBorder(const Layer &layer, QPainter &painter, double time, bool upright);
void paintShape(const ShapeLayer &shape, QPainter &painter, double time);
// The fills and strokes of shapes drawn into pictures on this thread so
// far; a shape drawn again as it was is blended from its picture.
std::uint64_t shapePicturesDrawn();
void paintText(const TextLayer &text, QPainter &painter, bool upright);
// Where paintText can draw, in the layer's own space.
QRectF textExtent(const TextLayer &text);

// ---- What painting keeps between paints (CALayerPainting+Caches.cpp)

// The thread's cache of the layer, made afresh for a layer it has not seen.
PaintingCache &paintingCacheOf(const Layer &layer);
// Drops the caches of layers that are gone, now and then.
void sweepPaintingCaches();
bool showsShadow(const Layer &layer);
std::uint64_t ownDigest(const Layer &layer, double time);
std::uint64_t contentDigest(const Layer &layer, PaintPass &pass);

// ---- Walking the tree (CALayerPainting.cpp)

QTransform projectedOntoPlane(const Transform3D &t);
Transform3D sublayerPlacement(const Layer &layer, double time);
QRectF ownExtent(const Layer &layer, double time);
// The layer's extent, worked out once a paint.
QRectF extentOf(const Layer &layer, PaintPass &pass);
// The layer's body, masked by its mask layer when it has one.
void paintComposited(const Layer &layer, QPainter &painter, PaintPass &pass);
void renderLayerInPainter(const Layer &layer, QPainter &painter, PaintPass &pass, const Transform3D &placement);
// The layer's sublayers placed by inner, by depth: a transform layer's
// sublayers sort among its siblings at its z plus their own, equal depths in
// index order.
void renderSublayersInDepthOrder(const Layer &layer, QPainter &painter, PaintPass &pass, const Transform3D &inner);

// ---- A rasterising layer's bitmap (CALayerPainting+Rasterizing.cpp)

void paintRasterized(const Layer &layer, QPainter &painter, PaintPass &pass);

} // namespace ca::painting
