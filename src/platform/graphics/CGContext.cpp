#include "platform/graphics/CGContext.h"

#include "platform/color/CGColorSpace.h"
#include "platform/color/CGGradient.h"
#include "platform/graphics/CGPath+Qt.h"
#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace cg {

RGBA RGBAFromColor(const Color &color)
{
    RGBA out;
    out.a = color.alpha;
    const auto &c = color.components;
    if (!color.space) {
        if (c.size() >= 3) out.r = c[0], out.g = c[1], out.b = c[2];
        else if (!c.empty()) out.r = out.g = out.b = c[0];
        return out;
    }
    if (color.space->model() == ColorSpaceModel::Gray) {
        out.r = out.g = out.b = c.empty() ? 0 : c[0];
        return out;
    }
    float pixel[4] = {c.size() > 0 ? float(c[0]) : 0.f, c.size() > 1 ? float(c[1]) : 0.f, c.size() > 2 ? float(c[2]) : 0.f, float(color.alpha)};
    const ColorSpace *srgb = ColorSpaceGetNamed(ColorSpaceName::SRGB);
    if (color.space != srgb && color.space != ColorSpaceGetNamed(ColorSpaceName::DeviceRGB)
        && color.space != ColorSpaceGetNamed(ColorSpaceName::GenericRGB))
        ColorConvertRGBA(color.space, srgb, pixel);
    out.r = pixel[0], out.g = pixel[1], out.b = pixel[2];
    return out;
}

// ---------------------------------------------------------------- gradients

namespace {
RGBA mix(const RGBA &a, const RGBA &b, double t)
{
    return RGBA{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

RGBA colorAmong(const std::vector<DrawingGradient::Stop> &stops, double location)
{
    if (stops.empty()) return RGBA{0, 0, 0, 0};
    if (location <= stops.front().location) return stops.front().color;
    if (location >= stops.back().location) return stops.back().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (location <= stops[i].location) {
            const double span = stops[i].location - stops[i - 1].location;
            return span > 0 ? mix(stops[i - 1].color, stops[i].color, (location - stops[i - 1].location) / span) : stops[i].color;
        }
    }
    return stops.back().color;
}
} // namespace

DrawingGradientRef DrawingGradient::create(const std::vector<RGBA> &colors, const std::vector<double> &locations)
{
    if (colors.empty() || (!locations.empty() && locations.size() != colors.size())) return nullptr;
    std::vector<Stop> stops;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        double location = locations.empty() ? (colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1)) : locations[i];
        if (!std::isfinite(location)) location = 0;
        stops.push_back(Stop{location, colors[i]});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop &a, const Stop &b) { return a.location < b.location; });
    // Resample into [0, 1]: the colours at the ends come from the stops beyond them.
    std::vector<Stop> inside;
    const RGBA at0 = colorAmong(stops, 0), at1 = colorAmong(stops, 1);
    if (stops.front().location > 0 || stops.front().location < 0) inside.push_back(Stop{0, at0});
    for (const Stop &stop : stops)
        if (stop.location >= 0 && stop.location <= 1) inside.push_back(stop);
    if (inside.back().location < 1) inside.push_back(Stop{1, at1});
    if (stops.front().location > 0) inside.front().color = stops.front().color;
    return std::make_shared<const DrawingGradient>(std::move(inside));
}

DrawingGradientRef DrawingGradient::createWithGradient(const Gradient &gradient)
{
    std::vector<RGBA> colors;
    for (const Color &color : gradient.colors) {
        Color c = color;
        if (!c.space) c.space = gradient.space;
        colors.push_back(RGBAFromColor(c));
    }
    std::vector<double> locations = gradient.locations;
    if (locations.size() != colors.size()) locations.clear();
    return create(colors, locations);
}

RGBA DrawingGradient::colorAt(double location) const { return colorAmong(m_stops, std::clamp(std::isfinite(location) ? location : 0.0, 0.0, 1.0)); }

// ---------------------------------------------------------------- context state

namespace {

struct Paint {
    RGBA color{0, 0, 0, 1};
    ImagePtr pattern;
    Rect tile;
};

struct Shadow {
    bool on = false;
    Size offset;
    double blur = 0;
    RGBA color{0, 0, 0, 1.0 / 3};
};

struct GState {
    AffineTransform ctm;
    double lineWidth = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miterLimit = 10;
    double dashPhase = 0;
    std::vector<double> dash;
    Paint fill, stroke;
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    Shadow shadow;
    std::optional<QPainterPath> clip; // device coordinates
    bool interpolate = true;
};

struct Layer {
    QImage image;
    GState state; // the state in force when the layer began
    std::size_t depth;
    QPoint origin; // the device pixel of the image's top-left corner
    QRect bounds;  // what the clip left when the layer began: the image grows within it as drawing needs
    QRect dirty;   // what drawing inside the layer has touched, in device pixels
};

QColor qColor(const RGBA &c)
{
    QColor q;
    q.setRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)), float(std::clamp(c.b, 0.0, 1.0)),
              float(std::clamp(c.a, 0.0, 1.0)));
    return q;
}

std::optional<QPainter::CompositionMode> qtMode(BlendMode mode)
{
    using M = QPainter::CompositionMode;
    switch (mode) {
    case BlendMode::Normal: return M::CompositionMode_SourceOver;
    case BlendMode::Multiply: return M::CompositionMode_Multiply;
    case BlendMode::Screen: return M::CompositionMode_Screen;
    case BlendMode::Overlay: return M::CompositionMode_Overlay;
    case BlendMode::Darken: return M::CompositionMode_Darken;
    case BlendMode::Lighten: return M::CompositionMode_Lighten;
    case BlendMode::ColorDodge: return M::CompositionMode_ColorDodge;
    case BlendMode::ColorBurn: return M::CompositionMode_ColorBurn;
    case BlendMode::SoftLight: return M::CompositionMode_SoftLight;
    case BlendMode::HardLight: return M::CompositionMode_HardLight;
    case BlendMode::Difference: return M::CompositionMode_Difference;
    case BlendMode::Exclusion: return M::CompositionMode_Exclusion;
    case BlendMode::Clear: return M::CompositionMode_Clear;
    case BlendMode::Copy: return M::CompositionMode_Source;
    case BlendMode::SourceIn: return M::CompositionMode_SourceIn;
    case BlendMode::SourceOut: return M::CompositionMode_SourceOut;
    case BlendMode::SourceAtop: return M::CompositionMode_SourceAtop;
    case BlendMode::DestinationOver: return M::CompositionMode_DestinationOver;
    case BlendMode::DestinationIn: return M::CompositionMode_DestinationIn;
    case BlendMode::DestinationOut: return M::CompositionMode_DestinationOut;
    case BlendMode::DestinationAtop: return M::CompositionMode_DestinationAtop;
    case BlendMode::XOR: return M::CompositionMode_Xor;
    case BlendMode::PlusLighter: return M::CompositionMode_Plus;
    default: return std::nullopt; // hue, saturation, colour, luminosity, plus-darker: blended here
    }
}

// ---- the non-separable modes and plus-darker, on straight colours in [0, 1]

double lum(double r, double g, double b) { return 0.3 * r + 0.59 * g + 0.11 * b; }

void clipColor(double &r, double &g, double &b)
{
    const double l = lum(r, g, b), n = std::min({r, g, b}), x = std::max({r, g, b});
    if (n < 0) r = l + (r - l) * l / (l - n), g = l + (g - l) * l / (l - n), b = l + (b - l) * l / (l - n);
    if (x > 1) r = l + (r - l) * (1 - l) / (x - l), g = l + (g - l) * (1 - l) / (x - l), b = l + (b - l) * (1 - l) / (x - l);
}

void setLum(double &r, double &g, double &b, double l)
{
    const double d = l - lum(r, g, b);
    r += d, g += d, b += d;
    clipColor(r, g, b);
}

double sat(double r, double g, double b) { return std::max({r, g, b}) - std::min({r, g, b}); }

void setSat(double &r, double &g, double &b, double s)
{
    double *c[3] = {&r, &g, &b};
    std::sort(c, c + 3, [](double *x, double *y) { return *x < *y; });
    if (*c[2] > *c[0]) {
        *c[1] = (*c[1] - *c[0]) * s / (*c[2] - *c[0]);
        *c[2] = s;
    } else {
        *c[1] = *c[2] = 0;
    }
    *c[0] = 0;
}

// Composites the premultiplied source onto the premultiplied destination
// with a mode Qt does not have.
void blendSoftware(QImage &dst, const QImage &src, QPoint at, BlendMode mode)
{
    for (int y = 0; y < src.height(); ++y) {
        QRgb *d = reinterpret_cast<QRgb *>(dst.scanLine(y + at.y())) + at.x();
        const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const double sa = qAlpha(s[x]) / 255.0;
            if (sa <= 0) continue;
            const double da = qAlpha(d[x]) / 255.0;
            const double sr = qRed(s[x]) / 255.0, sg = qGreen(s[x]) / 255.0, sb = qBlue(s[x]) / 255.0;
            const double dr = qRed(d[x]) / 255.0, dg = qGreen(d[x]) / 255.0, db = qBlue(d[x]) / 255.0;
            const double ra = sa + da - sa * da;
            double rr, rg, rb;
            if (mode == BlendMode::PlusDarker) {
                rr = std::max(0.0, ra - ((da - dr) + (sa - sr)));
                rg = std::max(0.0, ra - ((da - dg) + (sa - sg)));
                rb = std::max(0.0, ra - ((da - db) + (sa - sb)));
            } else {
                // Straight colours for the blend function B(Cb, Cs).
                const double cr = sr / sa, cg = sg / sa, cb = sb / sa;
                const double br = da > 0 ? dr / da : 0, bg = da > 0 ? dg / da : 0, bb = da > 0 ? db / da : 0;
                double mr = cr, mg = cg, mb = cb;
                switch (mode) {
                case BlendMode::Hue: mr = cr, mg = cg, mb = cb; setSat(mr, mg, mb, sat(br, bg, bb)); setLum(mr, mg, mb, lum(br, bg, bb)); break;
                case BlendMode::Saturation: mr = br, mg = bg, mb = bb; setSat(mr, mg, mb, sat(cr, cg, cb)); setLum(mr, mg, mb, lum(br, bg, bb)); break;
                case BlendMode::Color: mr = cr, mg = cg, mb = cb; setLum(mr, mg, mb, lum(br, bg, bb)); break;
                case BlendMode::Luminosity: mr = br, mg = bg, mb = bb; setLum(mr, mg, mb, lum(cr, cg, cb)); break;
                default: break;
                }
                // Cr = (1 − αb)·Cs + αb·B, then source-over.
                rr = sa * ((1 - da) * cr + da * mr) + (1 - sa) * dr;
                rg = sa * ((1 - da) * cg + da * mg) + (1 - sa) * dg;
                rb = sa * ((1 - da) * cb + da * mb) + (1 - sa) * db;
            }
            auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            d[x] = qRgba(byte(std::min(rr, ra)), byte(std::min(rg, ra)), byte(std::min(rb, ra)), byte(ra));
        }
    }
}

// A Gaussian blur of deviation sigma, approximated by three box blurs, of
// an 8-bit alpha plane.
void boxBlur(std::vector<float> &plane, int w, int h, int radius)
{
    if (radius <= 0) return;
    std::vector<float> tmp(plane.size());
    const float scale = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        const float *row = plane.data() + std::size_t(y) * w;
        float *out = tmp.data() + std::size_t(y) * w;
        float sum = 0;
        for (int x = -radius; x <= radius; ++x) sum += (x >= 0 && x < w) ? row[x] : 0;
        for (int x = 0; x < w; ++x) {
            out[x] = sum * scale;
            const int add = x + radius + 1, drop = x - radius;
            if (add < w) sum += row[add];
            if (drop >= 0) sum -= row[drop];
        }
    }
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int y = -radius; y <= radius; ++y) sum += (y >= 0 && y < h) ? tmp[std::size_t(y) * w + x] : 0;
        for (int y = 0; y < h; ++y) {
            plane[std::size_t(y) * w + x] = sum * scale;
            const int add = y + radius + 1, drop = y - radius;
            if (add < h) sum += tmp[std::size_t(add) * w + x];
            if (drop >= 0) sum -= tmp[std::size_t(drop) * w + x];
        }
    }
}

// The shadow of drawn content: its alpha blurred by a Gaussian of deviation
// sigma (device pixels) and moved by the fraction (fx, fy) of a pixel, each
// pixel sharing its coverage with its neighbours as a sampled edge would.
QImage shadowOf(const QImage &content, const Shadow &shadow, double sigma, double fx, double fy)
{
    const int w = content.width(), h = content.height();
    std::vector<float> alpha(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(content.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[std::size_t(y) * w + x] = float(qAlpha(row[x])) / 255.0f;
    }
    if (sigma > 0) {
        // Box sizes whose three passes have the Gaussian's variance.
        const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
        int lower = int(std::floor(ideal));
        if (lower % 2 == 0) --lower;
        const int upper = lower + 2;
        const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
        for (int pass = 0; pass < 3; ++pass) boxBlur(alpha, w, h, ((pass < m ? lower : upper) - 1) / 2);
    }
    if (fx > 1e-9 || fy > 1e-9) {
        const auto at = [&](int x, int y) { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : alpha[std::size_t(y) * w + x]; };
        std::vector<float> moved(alpha.size());
        const float ax = float(fx), ay = float(fy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                moved[std::size_t(y) * w + x] = (1 - ax) * (1 - ay) * at(x, y) + ax * (1 - ay) * at(x - 1, y)
                                                + (1 - ax) * ay * at(x, y - 1) + ax * ay * at(x - 1, y - 1);
        alpha.swap(moved);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const RGBA c = shadow.color;
    const double ca = std::clamp(c.a, 0.0, 1.0);
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double a = std::clamp(double(alpha[std::size_t(y) * w + x]), 0.0, 1.0) * ca;
            auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            row[x] = qRgba(byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a));
        }
    }
    return out;
}

// Modes that leave the destination unchanged where the source is clear, so
// drawing with them changes only what the source covers.
bool touchesOnlySource(QPainter::CompositionMode mode)
{
    return mode == QPainter::CompositionMode_SourceOver || mode == QPainter::CompositionMode_Multiply
           || mode == QPainter::CompositionMode_Screen || mode == QPainter::CompositionMode_Plus;
}

} // namespace

struct Context::Private {
    QImage image;
    GState gs;
    std::vector<GState> stack;
    std::vector<Layer> layers;
    MutablePath path; // base space
    double baseScale = 1; // device pixels per unit of the base space

    QImage &target() { return layers.empty() ? image : layers.back().image; }
    // Where the target's top-left pixel lies on the device.
    QPoint targetOrigin() const { return layers.empty() ? QPoint() : layers.back().origin; }
    AffineTransform flip() const { return AffineTransform(1, 0, 0, -1, 0, image.height()); }
    QTransform userToDevice() const { return QTransformFromAffineTransform(gs.ctm.concatenating(flip())); }

    QBrush brushFor(const Paint &paint) const
    {
        if (!paint.pattern) return QBrush(qColor(paint.color));
        const QImage &texture = paint.pattern->qImage();
        QBrush brush(texture);
        const double iw = std::max(1, texture.width()), ih = std::max(1, texture.height());
        // Texture pixels → user space (upright in the tile) → device.
        const AffineTransform toUser(paint.tile.size.width / iw, 0, 0, -paint.tile.size.height / ih, paint.tile.minX(), paint.tile.maxY());
        brush.setTransform(QTransformFromAffineTransform(toUser.concatenating(gs.ctm).concatenating(flip())));
        return brush;
    }

    void applyClip(QPainter &painter, QPoint shift = QPoint()) const
    {
        if (!gs.clip) return;
        painter.setClipPath(gs.clip->translated(shift), Qt::ReplaceClip);
    }

    // The device rectangle that drawing can change: the clip's box within the bitmap.
    QRect visibleRect(const GState &state) const
    {
        QRect all(QPoint(0, 0), image.size());
        if (state.clip) all &= state.clip->boundingRect().toAlignedRect();
        return all;
    }

    // Grows the innermost layer's image to cover the device rectangle
    // (within what the clip left when the layer began), keeping what it holds:
    // a layer costs what its drawing covers, not the bitmap.
    void ensureTarget(const QRect &rect)
    {
        if (layers.empty()) return;
        Layer &layer = layers.back();
        const QRect have(layer.origin, layer.image.isNull() ? QSize(0, 0) : layer.image.size());
        const QRect need = (rect & layer.bounds) | have;
        if (need.isEmpty() || have.contains(need)) return;
        QImage grown(need.size(), QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        if (!have.isEmpty()) {
            QPainter painter(&grown);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(have.topLeft() - need.topLeft(), layer.image);
        }
        layer.image = std::move(grown);
        layer.origin = need.topLeft();
    }

    void markDirty(const QRect &rect)
    {
        if (layers.empty()) return;
        Layer &layer = layers.back();
        layer.dirty |= rect & QRect(layer.origin, layer.image.size());
    }

    // Runs one drawing operation with the state's clip, alpha, blend mode and
    // shadow. `bounds` is what the operation can paint, in device pixels (an
    // empty rectangle for "anywhere"); offscreens cover only that much, plus
    // the shadow's spread, and only where it can reach the clip.
    void draw(const std::function<void(QPainter &)> &paint, const QRectF &bounds) { draw(paint, gs, bounds); }

    void draw(const std::function<void(QPainter &)> &paint, const GState &state, const QRectF &bounds)
    {
        const std::optional<QPainter::CompositionMode> mode = qtMode(state.blend);
        const bool shadow = state.shadow.on && state.shadow.color.a > 0;
        const QRect visible = visibleRect(state);
        if (visible.isEmpty()) return;
        const QRect painted = bounds.isEmpty() ? QRect(QPoint(0, 0), image.size()) : bounds.toAlignedRect().adjusted(-1, -1, 1, 1);
        if (mode && !shadow) {
            const bool local = touchesOnlySource(*mode);
            ensureTarget(local ? painted & visible : visible);
            QImage &dst = target();
            const QPoint origin = targetOrigin();
            QPainter painter(&dst);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, state.interpolate);
            painter.translate(-origin);
            if (state.clip) painter.setClipPath(*state.clip);
            painter.setCompositionMode(*mode);
            painter.setOpacity(std::clamp(state.alpha, 0.0, 1.0));
            paint(painter);
            markDirty(local ? painted & visible : visible);
            return;
        }
        // The shadow in device pixels: the base space is scaled by the base scale, y down here.
        const double scale = baseScale;
        const double dx = shadow ? state.shadow.offset.width * scale : 0, dy = shadow ? -state.shadow.offset.height * scale : 0;
        const double sigma = shadow ? std::max(0.0, state.shadow.blur) * scale / 2 : 0;
        const int spread = shadow ? int(std::ceil(3 * sigma)) + 1 : 0;
        // Content matters where it, or its shadow, can land in the visible rectangle.
        QRect reach = visible;
        if (shadow) {
            const int rx = spread + int(std::ceil(std::fabs(dx))), ry = spread + int(std::ceil(std::fabs(dy)));
            reach = reach.adjusted(-rx, -ry, rx, ry);
        }
        const QRect region = (painted & reach);
        if (region.isEmpty()) return;
        const QRect offscreen = region.adjusted(-spread, -spread, spread, spread);
        QImage content(offscreen.size(), QImage::Format_ARGB32_Premultiplied);
        content.fill(Qt::transparent);
        {
            QPainter painter(&content);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, state.interpolate);
            painter.translate(-offscreen.topLeft());
            painter.setClipRect(region);
            paint(painter);
        }
        auto composite = [&](const QImage &layer, QPoint at) {
            const QRect area = QRect(at, layer.size()) & visible;
            if (area.isEmpty()) return;
            // Modes that change what lies outside the source reach the whole visible part.
            ensureTarget(!mode || touchesOnlySource(*mode) ? area : visible);
            markDirty(area);
            QImage &dst = target();
            const QPoint origin = targetOrigin();
            if (mode) {
                QPainter painter(&dst);
                painter.translate(-origin);
                if (state.clip) painter.setClipPath(*state.clip);
                painter.setCompositionMode(*mode);
                painter.setOpacity(std::clamp(state.alpha, 0.0, 1.0));
                painter.drawImage(at, layer);
                return;
            }
            QImage masked(area.size(), QImage::Format_ARGB32_Premultiplied);
            masked.fill(Qt::transparent);
            {
                QPainter painter(&masked);
                painter.translate(-area.topLeft());
                if (state.clip) painter.setClipPath(*state.clip);
                painter.setOpacity(std::clamp(state.alpha, 0.0, 1.0));
                painter.drawImage(at, layer);
            }
            blendSoftware(dst, masked, area.topLeft() - origin, state.blend);
        };
        if (shadow) {
            const int ix = int(std::floor(dx)), iy = int(std::floor(dy));
            const QImage shadowImage = shadowOf(content, state.shadow, sigma, dx - ix, dy - iy);
            composite(shadowImage, offscreen.topLeft() + QPoint(ix, iy));
        }
        composite(content, offscreen.topLeft());
    }

    void drawSampled(const std::function<std::optional<RGBA>(Point)> &colorAtUserPoint);

    // The device box of a user-space rectangle under the current transform.
    QRectF deviceBounds(const Rect &user) const
    {
        const Rect r = user.standardized().applying(gs.ctm.concatenating(flip()));
        return QRectF(r.minX(), r.minY(), r.size.width, r.size.height);
    }

    QPainterPath devicePath(FillRule rule) const
    {
        return QPainterPathFromPath(*path.copy()->copyByTransforming(flip()), rule);
    }
};

Context::Context(std::unique_ptr<Private> p) : d(std::move(p)) {}
Context::~Context() = default;

std::unique_ptr<Context> Context::createBitmap(int width, int height) { return createBitmap(width, height, 1); }

std::unique_ptr<Context> Context::createBitmap(int width, int height, double baseScale)
{
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return nullptr;
    if (!std::isfinite(baseScale) || !(baseScale > 0)) return nullptr;
    auto p = std::make_unique<Private>();
    p->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (p->image.isNull()) return nullptr;
    p->image.fill(Qt::transparent);
    p->baseScale = baseScale;
    p->gs.ctm = AffineTransform::makeScale(baseScale, baseScale);
    return std::unique_ptr<Context>(new Context(std::move(p)));
}

double Context::baseScale() const { return d->baseScale; }

int Context::width() const { return d->image.width(); }
int Context::height() const { return d->image.height(); }

QByteArray Context::bitmapData() const
{
    const QImage rgba = d->image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QByteArray bytes;
    for (int y = 0; y < rgba.height(); ++y) bytes.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), rgba.width() * 4);
    return bytes;
}

std::size_t Context::bytesPerRow() const { return std::size_t(d->image.width()) * 4; }

RGBA Context::pixelAt(int x, int yFromBottom) const
{
    const int row = d->image.height() - 1 - yFromBottom;
    if (x < 0 || row < 0 || x >= d->image.width() || row >= d->image.height()) return RGBA{0, 0, 0, 0};
    const QRgb p = d->image.pixel(x, row);
    const double a = qAlpha(p) / 255.0;
    if (a <= 0) return RGBA{0, 0, 0, 0};
    return RGBA{qRed(p) / 255.0 / a, qGreen(p) / 255.0 / a, qBlue(p) / 255.0 / a, a};
}

ImagePtr Context::createImage() const
{
    return std::make_shared<Image>(d->image.convertToFormat(QImage::Format_RGBA8888_Premultiplied), ColorSpaceGetNamed(ColorSpaceName::SRGB));
}

void Context::saveGState() { d->stack.push_back(d->gs); }
void Context::restoreGState()
{
    if (d->stack.empty()) return; // unbalanced: the platform ignores it too
    if (!d->layers.empty() && d->stack.size() <= d->layers.back().depth) return;
    d->gs = d->stack.back();
    d->stack.pop_back();
}

AffineTransform Context::getCTM() const { return d->gs.ctm; }
void Context::concatCTM(const AffineTransform &t) { d->gs.ctm = t.concatenating(d->gs.ctm); }
void Context::translateCTM(double tx, double ty) { d->gs.ctm = d->gs.ctm.translatedBy(tx, ty); }
void Context::scaleCTM(double sx, double sy) { d->gs.ctm = d->gs.ctm.scaledBy(sx, sy); }
void Context::rotateCTM(double angle) { d->gs.ctm = d->gs.ctm.rotatedBy(angle); }

void Context::setLineWidth(double width) { d->gs.lineWidth = width; }
void Context::setLineCap(LineCap cap) { d->gs.cap = cap; }
void Context::setLineJoin(LineJoin join) { d->gs.join = join; }
void Context::setMiterLimit(double limit) { d->gs.miterLimit = limit; }
void Context::setLineDash(double phase, const std::vector<double> &lengths)
{
    d->gs.dashPhase = phase;
    d->gs.dash = lengths;
}
double Context::lineWidth() const { return d->gs.lineWidth; }
double Context::miterLimit() const { return d->gs.miterLimit; }
LineCap Context::lineCap() const { return d->gs.cap; }
LineJoin Context::lineJoin() const { return d->gs.join; }
double Context::lineDashPhase() const { return d->gs.dashPhase; }
std::vector<double> Context::lineDashLengths() const { return d->gs.dash; }

void Context::setFillColor(const Color &color) { d->gs.fill = Paint{RGBAFromColor(color), nullptr, Rect()}; }
void Context::setStrokeColor(const Color &color) { d->gs.stroke = Paint{RGBAFromColor(color), nullptr, Rect()}; }
void Context::setRGBFillColor(double r, double g, double b, double a) { d->gs.fill = Paint{RGBA{r, g, b, a}, nullptr, Rect()}; }
void Context::setRGBStrokeColor(double r, double g, double b, double a) { d->gs.stroke = Paint{RGBA{r, g, b, a}, nullptr, Rect()}; }
void Context::setFillPattern(const ImagePtr &image, const Rect &tile)
{
    d->gs.fill = image ? Paint{RGBA{}, image, tile.standardized()} : Paint{RGBA{0, 0, 0, 0}, nullptr, Rect()};
}
void Context::setStrokePattern(const ImagePtr &image, const Rect &tile)
{
    d->gs.stroke = image ? Paint{RGBA{}, image, tile.standardized()} : Paint{RGBA{0, 0, 0, 0}, nullptr, Rect()};
}

void Context::setAlpha(double alpha) { d->gs.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0; }
void Context::setBlendMode(BlendMode mode) { d->gs.blend = mode; }
double Context::alpha() const { return d->gs.alpha; }
BlendMode Context::blendMode() const { return d->gs.blend; }
void Context::setShadow(Size offset, double blur, const Color &color) { setShadowRGBA(offset, blur, RGBAFromColor(color)); }
void Context::setShadowRGBA(Size offset, double blur, RGBA color)
{
    d->gs.shadow = Shadow{true, offset, std::isfinite(blur) ? std::max(0.0, blur) : 0.0, color};
}
void Context::clearShadow() { d->gs.shadow = Shadow{}; }

void Context::beginPath() { d->path = MutablePath(); }
void Context::addPath(const Path &path) { d->path.addPath(path, &d->gs.ctm); }
void Context::addRect(const Rect &rect) { d->path.addRect(rect, &d->gs.ctm); }
bool Context::isPathEmpty() const { return d->path.isEmpty(); }
PathRef Context::copyPath() const
{
    const AffineTransform inverse = d->gs.ctm.inverted();
    return d->path.copy()->copyByTransforming(inverse);
}

void Context::fillPath(FillRule rule)
{
    const QPainterPath path = d->devicePath(rule);
    const QBrush brush = d->brushFor(d->gs.fill);
    d->draw([&](QPainter &painter) { painter.fillPath(path, brush); }, path.boundingRect());
    beginPath();
}

void Context::strokePath()
{
    // The path back in user space, dashed there, and stroked with a pen that
    // the transform widens as the platform's does.
    const PathRef user = copyPath();
    PathRef dashed = d->gs.dash.empty() ? user : PathCreateCopyByDashingPath(*user, nullptr, d->gs.dashPhase, d->gs.dash);
    beginPath();
    if (!(d->gs.lineWidth > 0) && d->gs.lineWidth != 0) return;
    const QPainterPath path = QPainterPathFromPath(*dashed);
    QPen pen(d->brushFor(d->gs.stroke), d->gs.lineWidth > 0 ? d->gs.lineWidth : 0);
    if (d->gs.lineWidth <= 0) return; // the platform draws nothing for a zero-width line in a bitmap
    pen.setCapStyle(d->gs.cap == LineCap::Round ? Qt::RoundCap : d->gs.cap == LineCap::Square ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(d->gs.join == LineJoin::Round ? Qt::RoundJoin : d->gs.join == LineJoin::Bevel ? Qt::BevelJoin : Qt::SvgMiterJoin);
    pen.setMiterLimit(d->gs.miterLimit);
    const QTransform toDevice = d->userToDevice();
    if (d->gs.stroke.pattern) {
        // The pattern brush is placed in device space: undo the world transform for it.
        QBrush brush = pen.brush();
        brush.setTransform(brush.transform() * toDevice.inverted());
        pen.setBrush(brush);
    }
    // The stroke reaches half a line width (a miter up to the limit's share of it) past the path.
    const double reach = d->gs.lineWidth * (d->gs.join == LineJoin::Miter ? std::max(1.0, d->gs.miterLimit) : 1.0) / 2
                         + (d->gs.cap == LineCap::Square ? d->gs.lineWidth : 0);
    const Rect box = dashed->boundingBox();
    const QRectF bounds = box.isNull() ? QRectF() : d->deviceBounds(box.insetBy(-reach, -reach));
    d->draw([&](QPainter &painter) {
        painter.setWorldTransform(toDevice, true);
        painter.strokePath(path, pen);
    }, bounds);
}

void Context::drawPath(PathDrawingMode mode)
{
    const MutablePath saved = d->path;
    switch (mode) {
    case PathDrawingMode::Fill: fillPath(FillRule::Winding); return;
    case PathDrawingMode::EOFill: fillPath(FillRule::EvenOdd); return;
    case PathDrawingMode::Stroke: strokePath(); return;
    case PathDrawingMode::FillStroke:
    case PathDrawingMode::EOFillStroke:
        fillPath(mode == PathDrawingMode::EOFillStroke ? FillRule::EvenOdd : FillRule::Winding);
        d->path = saved;
        strokePath();
        return;
    }
}

void Context::fillRect(const Rect &rect)
{
    const MutablePath saved = d->path;
    beginPath();
    addRect(rect);
    fillPath();
    d->path = saved;
}

void Context::strokeRect(const Rect &rect)
{
    const MutablePath saved = d->path;
    beginPath();
    addRect(rect);
    strokePath();
    d->path = saved;
}

void Context::clearRect(const Rect &rect)
{
    MutablePath p;
    p.addRect(rect, &d->gs.ctm);
    const QPainterPath path = QPainterPathFromPath(*p.copy()->copyByTransforming(d->flip()));
    if (d->target().isNull()) return; // a layer that holds nothing yet has nothing to clear
    QPainter painter(&d->target());
    painter.translate(-d->targetOrigin());
    if (d->gs.clip) painter.setClipPath(*d->gs.clip);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(path, Qt::black);
}

void Context::clip(FillRule rule)
{
    const QPainterPath path = d->devicePath(rule);
    d->gs.clip = d->gs.clip ? d->gs.clip->intersected(path) : path;
    beginPath();
}

void Context::clipToRect(const Rect &rect)
{
    const MutablePath saved = d->path;
    beginPath();
    addRect(rect);
    clip();
    d->path = saved;
}

Rect Context::clipBoundingBox() const
{
    if (!d->gs.clip) return Rect(0, 0, width(), height()).applying(d->gs.ctm.inverted());
    const QRectF box = d->gs.clip->boundingRect();
    return Rect(box.x(), height() - box.bottom(), box.width(), box.height()).applying(d->gs.ctm.inverted());
}

void Context::setShouldInterpolate(bool on) { d->gs.interpolate = on; }
bool Context::shouldInterpolate() const { return d->gs.interpolate; }

void Context::drawImage(const Rect &rect, const ImagePtr &image)
{
    if (!image) return;
    const Rect r = rect.standardized();
    const QImage &picture = image->qImage();
    // The picture's top row goes to the rectangle's top (its largest y).
    const AffineTransform toUser(r.size.width / std::max(1, picture.width()), 0, 0, -r.size.height / std::max(1, picture.height()), r.minX(), r.maxY());
    const QTransform toDevice = QTransformFromAffineTransform(toUser.concatenating(d->gs.ctm).concatenating(d->flip()));
    const bool smooth = image->shouldInterpolate() && d->gs.interpolate;
    d->draw([&](QPainter &painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.setWorldTransform(toDevice, true);
        painter.drawImage(QPointF(0, 0), picture);
    }, d->deviceBounds(r));
}

// ---------------------------------------------------------------- sampled patterns

// Gradients are sampled per device pixel from the ramp's straight colours
// (as the platform interpolates them: clear to white is grey 0.5 at alpha
// 0.5 half-way), over the visible part of the bitmap only.
void Context::Private::drawSampled(const std::function<std::optional<RGBA>(Point)> &colorAtUserPoint)
{
    const QRect area = visibleRect(gs);
    if (area.isEmpty()) return;
    const AffineTransform toUser = gs.ctm.concatenating(flip()).inverted();
    QImage ramp(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(ramp.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const std::optional<RGBA> c = colorAtUserPoint(toUser.apply(Point(area.x() + x + 0.5, area.y() + y + 0.5)));
            if (!c) {
                row[x] = 0;
                continue;
            }
            const double a = std::clamp(c->a, 0.0, 1.0);
            auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            row[x] = qRgba(byte(c->r * a), byte(c->g * a), byte(c->b * a), byte(a));
        }
    }
    const QPoint at = area.topLeft();
    draw([&](QPainter &painter) { painter.drawImage(at, ramp); }, QRectF(area));
}

void Context::drawLinearGradient(const DrawingGradient &gradient, Point start, Point end, unsigned options)
{
    const double dx = end.x - start.x, dy = end.y - start.y, len2 = dx * dx + dy * dy;
    if (!(len2 > 0) || !std::isfinite(len2)) return;
    const bool before = options & GradientDrawsBeforeStartLocation, after = options & GradientDrawsAfterEndLocation;
    d->drawSampled([&](Point p) -> std::optional<RGBA> {
        const double t = ((p.x - start.x) * dx + (p.y - start.y) * dy) / len2;
        if ((t < 0 && !before) || (t > 1 && !after)) return std::nullopt;
        return gradient.colorAt(t);
    });
}

void LinearGradientAxisInRect(const Rect &rect, double angleDegrees, Point *start, Point *end)
{
    const Rect r = rect.standardized();
    const double a = angleDegrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double half = r.size.width / 2 * std::fabs(c) + r.size.height / 2 * std::fabs(s);
    const Point centre(r.minX() + r.size.width / 2, r.minY() + r.size.height / 2);
    *start = Point(centre.x - half * c, centre.y - half * s);
    *end = Point(centre.x + half * c, centre.y + half * s);
}

void Context::drawLinearGradientInRect(const DrawingGradient &gradient, const Rect &rect, double angleDegrees)
{
    Point start, end;
    LinearGradientAxisInRect(rect, angleDegrees, &start, &end);
    drawLinearGradient(gradient, start, end, GradientDrawsBeforeStartLocation | GradientDrawsAfterEndLocation);
}

void Context::drawRadialGradient(const DrawingGradient &gradient, Point startCenter, double startRadius, Point endCenter,
                                 double endRadius, unsigned options)
{
    if (!(endRadius >= 0) || !(startRadius >= 0) || !std::isfinite(endRadius) || !std::isfinite(startRadius)) return;
    // The circles c(t) = c0 + t·(c1 − c0) of radius r(t) = r0 + t·(r1 − r0):
    // each point takes the largest t whose circle passes through it with
    // r(t) ≥ 0, within [0, 1] or past an end the options extend.
    const bool before = options & GradientDrawsBeforeStartLocation, after = options & GradientDrawsAfterEndLocation;
    const double cdx = endCenter.x - startCenter.x, cdy = endCenter.y - startCenter.y, dr = endRadius - startRadius;
    const double a = cdx * cdx + cdy * cdy - dr * dr;
    const auto allowed = [&](double t) { return startRadius + t * dr >= 0 && (t >= 0 || before) && (t <= 1 || after); };
    d->drawSampled([&](Point p) -> std::optional<RGBA> {
        const double px = p.x - startCenter.x, py = p.y - startCenter.y;
        const double b = px * cdx + py * cdy + startRadius * dr;
        const double c = px * px + py * py - startRadius * startRadius;
        if (std::fabs(a) < 1e-12) {
            if (std::fabs(b) < 1e-12) return std::nullopt;
            const double t = c / (2 * b);
            if (!allowed(t)) return std::nullopt;
            return gradient.colorAt(t);
        }
        const double disc = b * b - a * c;
        if (disc < 0) return std::nullopt;
        const double root = std::sqrt(disc);
        const double t1 = (b + root) / a, t2 = (b - root) / a;
        const double hi = std::max(t1, t2), lo = std::min(t1, t2);
        if (allowed(hi)) return gradient.colorAt(hi);
        if (allowed(lo)) return gradient.colorAt(lo);
        return std::nullopt;
    });
}

void Context::drawAngularGradient(const DrawingGradient &gradient, Point center, double startAngle)
{
    // Sampled in user space, so the sweep follows whatever the transform mirrors.
    d->drawSampled([&](Point p) -> std::optional<RGBA> {
        double angle = std::atan2(p.y - center.y, p.x - center.x) - startAngle;
        angle = std::fmod(angle, 2 * M_PI);
        if (angle < 0) angle += 2 * M_PI;
        return gradient.colorAt(angle / (2 * M_PI));
    });
}

void Context::beginTransparencyLayer()
{
    Layer layer;
    // Only the region the clip leaves can be drawn into, so the layer's image covers only that.
    layer.bounds = d->visibleRect(d->gs);
    layer.origin = layer.bounds.topLeft();
    layer.state = d->gs;
    saveGState();
    layer.depth = d->stack.size();
    d->layers.push_back(std::move(layer));
    // Inside the layer drawing starts plain; the layer's clip still applies when it is composited.
    d->gs.alpha = 1;
    d->gs.blend = BlendMode::Normal;
    d->gs.shadow = Shadow{};
}

void Context::endTransparencyLayer()
{
    if (d->layers.empty()) return;
    Layer layer = std::move(d->layers.back());
    d->layers.pop_back();
    while (d->stack.size() > layer.depth) d->stack.pop_back();
    d->gs = d->stack.back();
    d->stack.pop_back();
    const QRect dirty = layer.dirty & d->visibleRect(layer.state);
    if (dirty.isEmpty()) return;
    const QImage picture = layer.image.copy(dirty.translated(-layer.origin));
    const QPoint at = dirty.topLeft();
    d->draw([&](QPainter &painter) { painter.drawImage(at, picture); }, layer.state, QRectF(dirty));
}

void ContextDrawAngularGradientCPU(Context &context, const Gradient &gradient, Point center)
{
    const DrawingGradientRef drawing = DrawingGradient::createWithGradient(gradient);
    if (!drawing || !std::isfinite(center.x) || !std::isfinite(center.y)) return;
    const Rect box = context.clipBoundingBox().standardized();
    if (!(box.size.width > 0) || !(box.size.height > 0) || !std::isfinite(box.size.width) || !std::isfinite(box.size.height)) return;
    constexpr int rampSize = 1024;
    std::vector<QRgb> ramp(rampSize);
    for (int j = 0; j < rampSize; ++j) {
        const RGBA c = drawing->colorAt(double(j) / (rampSize - 1));
        const double a = std::clamp(c.a, 0.0, 1.0);
        auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        ramp[j] = qPremultiply(qRgba(byte(c.r), byte(c.g), byte(c.b), byte(a)));
    }
    const double w = std::ceil(box.size.width), h = std::ceil(box.size.height);
    if (w * h > 64.0 * 1024 * 1024) return; // far past any bitmap this draws into
    const int width = int(w), height = int(h);
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < height; ++i) {
        // Row i from the bottom is the picture's row height − 1 − i from the top.
        QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(height - 1 - i));
        const double dy = box.minY() + i - center.y;
        for (int k = 0; k < width; ++k) {
            const double dx = box.minX() + k - center.x;
            double degrees = std::atan2(dy, dx) * 180 / M_PI + 90;
            degrees = std::fmod(degrees, 360.0);
            if (degrees < 0) degrees += 360;
            const double t = std::clamp(degrees / 360, 0.0, 1.0);
            row[k] = ramp[std::size_t(std::floor(t * (rampSize - 1)))];
        }
    }
    const auto image = std::make_shared<Image>(picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied), ColorSpaceGetNamed(ColorSpaceName::SRGB));
    context.drawImage(Rect(box.minX(), box.minY(), w, h), image);
}

} // namespace cg
