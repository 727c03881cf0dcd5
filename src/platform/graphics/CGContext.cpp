/*
 * Keeps a drawing state and a current path, and renders what is drawn into a Qt image. Public
 * calls change the state or build an Operation and pass it to draw, which either has the backend
 * paint it directly or renders it offscreen to make a shadow or blend it in software.
 * BitmapContext is that backend; it writes to the innermost open transparency layer, or to the
 * bitmap when none is open. Ending a layer sends its picture through draw again, with the state
 * saved when it began. Begin and end calls therefore have to nest.
 */
#include "platform/graphics/CGContext.h"

#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGBlur.h"
#include "platform/graphics/CGContextState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace cg {

// Reduces a colour to straight RGBA that the drawing code treats as sRGB. Without a space, three
// or more components are read as RGB and fewer as one grey value; missing components count as 0.
// Grey is copied into the three channels without conversion.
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
    // Device and generic RGB values are taken as sRGB unchanged; other spaces are converted in
    // place.
    if (color.space != srgb && color.space != ColorSpaceGetNamed(ColorSpaceName::DeviceRGB)
        && color.space != ColorSpaceGetNamed(ColorSpaceName::GenericRGB))
        ColorConvertRGBA(color.space, srgb, pixel);
    out.r = pixel[0], out.g = pixel[1], out.b = pixel[2];
    return out;
}

// ---------------------------------------------------------------- the bitmap backend

namespace {

// Device pixels a drawing step works in are kept within ±2^20 of the bitmap
// (no bitmap is that large), so that a path, stroke, blur or shadow offset of
// any size converts to int and adds up without overflow.
constexpr double kDeviceReach = 1 << 20;
// The most pixels of one offscreen picture for a shadow; past it the
// shadow is not drawn (a blur or offset that large spreads it beyond sight).
constexpr std::int64_t kLargestShadowPicture = std::int64_t(1) << 26;

int boundedPixels(double value)
{
    // clamp lets a NaN through, and converting that to int is undefined.
    if (std::isnan(value)) return 0;
    return int(std::clamp(value, -kDeviceReach, kDeviceReach));
}

// The whole device pixels that touch the box, the part of it within reach
// of the bitmap only; the whole reach for a box that is not a number.
QRect boundedDeviceRect(const QRectF &box)
{
    const QRectF reach(-kDeviceReach, -kDeviceReach, 2 * kDeviceReach, 2 * kDeviceReach);
    if (!std::isfinite(box.x()) || !std::isfinite(box.y()) || !std::isfinite(box.width()) || !std::isfinite(box.height()))
        return reach.toAlignedRect();
    // The box is cut to the reach while still in floating point, so the conversion to whole pixels
    // stays within int.
    return (box & reach).toAlignedRect();
}

QColor qColor(const RGBA &c)
{
    QColor q;
    q.setRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)), float(std::clamp(c.b, 0.0, 1.0)),
              float(std::clamp(c.a, 0.0, 1.0)));
    return q;
}

// An empty answer marks the modes that draw must blend in software. BitmapContext reports exactly
// this through compositesBlendMode, which is why its painting methods can dereference the result
// without a test.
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

// Modes that leave the destination unchanged where the source is clear, so
// drawing with them changes only what the source covers.
bool touchesOnlySource(QPainter::CompositionMode mode)
{
    // Leaving a mode out of this list just makes a layer's image and dirty area larger than they
    // need be.
    return mode == QPainter::CompositionMode_SourceOver || mode == QPainter::CompositionMode_Multiply
           || mode == QPainter::CompositionMode_Screen || mode == QPainter::CompositionMode_Plus;
}

// A context drawing into a bitmap (and the transparency layers begun in
// it) through Qt's painter, which composites every mode but the
// non-separable ones and plus-darker.
class BitmapContext final : public Context {
public:
    explicit BitmapContext(std::unique_ptr<Private> p) : Context(std::move(p)) {}

private:
    bool compositesBlendMode(BlendMode mode) const override { return qtMode(mode).has_value(); }

    void paintOperation(const Operation &operation, const State &state, const QRect &painted, const QRect &visible) override
    {
        // draw calls this for modes that compositesBlendMode accepts, so there is a Qt mode to
        // dereference.
        const QPainter::CompositionMode mode = *qtMode(state.blend);
        const bool local = touchesOnlySource(mode);
        // Has to come before target() and targetOrigin() are read, because growing a layer
        // replaces its image and moves its origin.
        ensureTarget(local ? painted & visible : visible);
        QImage &dst = d->target();
        const QPoint origin = d->targetOrigin();
        QPainter painter(&dst);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, state.interpolate);
        // Operations and clips are in device coordinates, while a layer's image starts at its own
        // origin. The shift is set before the clip so that the clip moves with it.
        painter.translate(-origin);
        if (state.clip) painter.setClipPath(*state.clip);
        painter.setCompositionMode(mode);
        painter.setOpacity(std::clamp(state.alpha, 0.0, 1.0));
        Private::paint(painter, operation);
        markDirty(local ? painted & visible : visible);
    }

    void compositePicture(const QImage &picture, QPoint at, const State &state, const QRect &area, const QRect &visible) override
    {
        const QPainter::CompositionMode mode = *qtMode(state.blend);
        // Modes that change what lies outside the source reach the whole visible part.
        ensureTarget(touchesOnlySource(mode) ? area : visible);
        markDirty(area);
        QPainter painter(&d->target());
        painter.translate(-d->targetOrigin());
        if (state.clip) painter.setClipPath(*state.clip);
        painter.setCompositionMode(mode);
        // The state's clip and alpha are applied here and not while the content was rendered, so a
        // shadow and its content both get them once.
        painter.setOpacity(std::clamp(state.alpha, 0.0, 1.0));
        painter.drawImage(at, picture);
    }

    void blendPictureInSoftware(const QImage &picture, const QRect &area, BlendMode mode) override
    {
        ensureTarget(area);
        markDirty(area);
        // The picture arrives already clipped and faded, with the size of the area. The layer has
        // to be grown first because the blend needs the picture to lie inside the target.
        BlendModeCompositeImage(d->target(), picture, area.topLeft() - d->targetOrigin(), mode);
    }

    // Grows the innermost layer's image to cover the device rectangle
    // (within what the clip left when the layer began), keeping what it holds:
    // a layer costs what its drawing covers, not the bitmap.
    void ensureTarget(const QRect &rect)
    {
        // The bitmap itself has a fixed size; only layers grow.
        if (d->layers.empty()) return;
        Private::Layer &layer = d->layers.back();
        const QRect have(layer.origin, layer.image.isNull() ? QSize(0, 0) : layer.image.size());
        // The union with what is already there means a layer never shrinks. If it holds 10 × 10 at
        // (0, 0) and 5 × 5 at (20, 0) is needed, the new image covers 25 × 10.
        const QRect need = (rect & layer.bounds) | have;
        if (need.isEmpty() || have.contains(need)) return;
        QImage grown(need.size(), QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        if (!have.isEmpty()) {
            QPainter painter(&grown);
            // Source mode copies the old pixels as they are, alpha included, instead of blending
            // them.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(have.topLeft() - need.topLeft(), layer.image);
        }
        layer.image = std::move(grown);
        layer.origin = need.topLeft();
    }

    void markDirty(const QRect &rect)
    {
        if (d->layers.empty()) return;
        Private::Layer &layer = d->layers.back();
        // Collects the part of the layer that may hold something; endTransparencyLayer composites
        // just this part. It is cut to the image, so ensureTarget has to run before it.
        layer.dirty |= rect & QRect(layer.origin, layer.image.size());
    }
};

} // namespace

// ---------------------------------------------------------------- the drawing step

QBrush Context::Private::brushFor(const Paint &paint) const
{
    if (!paint.pattern) return QBrush(qColor(paint.color));
    const QImage &texture = paint.pattern->qImage();
    QBrush brush(texture);
    // An empty texture counts as one pixel, which avoids a division by zero.
    const double iw = std::max(1, texture.width()), ih = std::max(1, texture.height());
    // Texture pixels → user space (upright in the tile) → device.
    const AffineTransform toUser(paint.tile.size.width / iw, 0, 0, -paint.tile.size.height / ih, paint.tile.minX(), paint.tile.maxY());
    // The result places the texture in device space, which suits fills, whose paths are in device
    // space as well. Strokes are drawn under a world transform, so strokePath takes that part out
    // again.
    brush.setTransform(QTransformFromAffineTransform(toUser.concatenating(gs.ctm).concatenating(flip())));
    return brush;
}

void Context::Private::paint(QPainter &painter, const Operation &operation)
{
    switch (operation.kind) {
    case Operation::Kind::FillPath: painter.fillPath(operation.path, operation.brush); return;
    case Operation::Kind::StrokePath:
        // Passing true combines the transform with the painter's present one, which keeps the
        // shift to the target's origin. Fill paths need no transform because they are already in
        // device space, while a stroke's path and pen are in user space.
        painter.setWorldTransform(operation.transform, true);
        painter.strokePath(operation.path, operation.pen);
        return;
    case Operation::Kind::Picture:
        // Replaces the hint the caller set from the state, since a picture also has a say in its
        // own smoothing.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, operation.smooth);
        painter.setWorldTransform(operation.transform, true);
        painter.drawImage(QPointF(0, 0), operation.picture);
        return;
    case Operation::Kind::DevicePicture: painter.drawImage(operation.at, operation.picture); return;
    }
}

// Brings one operation onto the target, with its shadow if it has one. The short way lets the
// backend paint directly. Otherwise the content is rendered offscreen, without the state's clip,
// alpha or blend mode, and these are applied as the shadow and then the content are composited.
// Bounds are in device pixels and serve to limit the work.
void Context::draw(const Operation &operation, const State &state, const QRectF &bounds)
{
    const bool own = compositesBlendMode(state.blend);
    const bool shadow = state.shadow.on && state.shadow.color.a > 0;
    const QRect visible = d->visibleRect(state);
    if (visible.isEmpty()) return;
    // Empty bounds are taken as unknown and stand for the whole bitmap. Known bounds get a pixel
    // more on every side for antialiased edges.
    const QRect painted = bounds.isEmpty() ? QRect(QPoint(0, 0), d->size) : boundedDeviceRect(bounds).adjusted(-1, -1, 1, 1);
    // The shadow in device pixels: the base space is scaled by the base scale, y down here.
    const double scale = d->baseScale;
    double dx = shadow ? std::clamp(state.shadow.offset.width * scale, -kDeviceReach, kDeviceReach) : 0;
    // The offset is scaled by the base scale and not by the current transform, so rotating or
    // scaling the context leaves shadows alone. It is negated because y points down in device
    // space.
    double dy = shadow ? std::clamp(-state.shadow.offset.height * scale, -kDeviceReach, kDeviceReach) : 0;
    // The deviation is half the blur: a blur of 4 at base scale 2 gives sigma 4, and so a spread
    // of 3 · 4 + 1 = 13 pixels.
    double sigma = shadow ? std::clamp(state.shadow.blur * scale / 2, 0.0, kDeviceReach / 4) : 0;
    if (std::isnan(dx) || std::isnan(dy) || std::isnan(sigma)) dx = dy = sigma = 0;
    const int spread = shadow ? boundedPixels(std::ceil(3 * sigma)) + 1 : 0;
    // Content matters where it, or its shadow, can land in the visible rectangle.
    QRect reach = visible;
    if (shadow) {
        const int rx = spread + boundedPixels(std::ceil(std::fabs(dx))), ry = spread + boundedPixels(std::ceil(std::fabs(dy)));
        // Content outside the visible part can still throw a shadow into it, so the region of
        // interest grows by the blur's spread and the offset, to both sides whatever the offset's
        // sign.
        reach = reach.adjusted(-rx, -ry, rx, ry);
    }
    // Adds a margin that stays clear around the content, room for the blur to run out into.
    const QRect wide = (painted & reach).adjusted(-spread, -spread, spread, spread);
    // Multiplied in 64 bits, as two sides of this size could overflow int. A shadow that is too
    // large is left out and the content still drawn.
    const bool drawsShadow = shadow && std::int64_t(wide.width()) * wide.height() <= kLargestShadowPicture;
    if (own && !drawsShadow) {
        paintOperation(operation, state, painted, visible);
        return;
    }
    const QRect region = drawsShadow ? (painted & reach) : (painted & visible);
    if (region.isEmpty()) return;
    const QRect offscreen = drawsShadow ? wide : region;
    QImage content(offscreen.size(), QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    {
        QPainter painter(&content);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, state.interpolate);
        painter.translate(-offscreen.topLeft());
        // Keeps the content out of the margin. The state's own clip is left for compositing, so
        // that the shadow is made from the unclipped shape.
        painter.setClipRect(region);
        Private::paint(painter, operation);
    }
    auto composite = [&](const QImage &picture, QPoint at) {
        const QRect area = QRect(at, picture.size()) & visible;
        if (area.isEmpty()) return;
        if (own) {
            compositePicture(picture, at, state, area, visible);
            return;
        }
        // The software blend knows neither clip nor alpha, so both are worked into a copy of the
        // visible part first.
        QImage masked(area.size(), QImage::Format_ARGB32_Premultiplied);
        masked.fill(Qt::transparent);
        {
            QPainter painter(&masked);
            painter.translate(-area.topLeft());
            if (state.clip) painter.setClipPath(*state.clip);
            painter.setOpacity(std::clamp(state.alpha, 0.0, 1.0));
            painter.drawImage(at, picture);
        }
        blendPictureInSoftware(masked, area, state.blend);
    };
    if (drawsShadow) {
        // Splits the offset into whole pixels, which move the picture, and a fraction in [0, 1),
        // which the blur image takes in. An offset of −2.25 becomes −3 and 0.75.
        const int ix = int(std::floor(dx)), iy = int(std::floor(dy));
        const QImage shadowImage = ShadowImageOfContent(content, state.shadow.color, sigma, dx - ix, dy - iy);
        composite(shadowImage, offscreen.topLeft() + QPoint(ix, iy));
        // A backend may prefer to paint the operation itself over the finished shadow, instead of
        // placing the rendered picture.
        if (own && paintsOperationsOverShadows()) {
            paintOperation(operation, state, painted, visible);
            return;
        }
    }
    // Comes after the shadow, so that the content covers it.
    composite(content, offscreen.topLeft());
}

// ---------------------------------------------------------------- the public calls

Context::Context(std::unique_ptr<Private> p) : d(std::move(p)) {}
Context::~Context() = default;

std::unique_ptr<Context> Context::createBitmap(int width, int height) { return createBitmap(width, height, 1); }

// Answers null for sizes outside 1 to 32768, for a base scale that isn't positive and finite, or
// when the image can't be allocated. The transform starts out as the base scale, so user units are
// independent of the pixel density.
std::unique_ptr<Context> Context::createBitmap(int width, int height, double baseScale)
{
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return nullptr;
    if (!std::isfinite(baseScale) || !(baseScale > 0)) return nullptr;
    auto p = std::make_unique<Private>();
    p->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (p->image.isNull()) return nullptr;
    // A new QImage has uninitialised pixels.
    p->image.fill(Qt::transparent);
    p->size = p->image.size();
    p->baseScale = baseScale;
    p->gs.ctm = AffineTransform::makeScale(baseScale, baseScale);
    return std::make_unique<BitmapContext>(std::move(p));
}

double Context::baseScale() const { return d->baseScale; }

int Context::width() const { return d->size.width(); }
int Context::height() const { return d->size.height(); }

// Rows come out from the top down, four bytes a pixel in R, G, B, A order, premultiplied. The
// bytes are taken from the bitmap, so drawing in a layer that is still open isn't in them.
QByteArray Context::bitmapData() const
{
    const QImage rgba = d->image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QByteArray bytes;
    for (int y = 0; y < rgba.height(); ++y) bytes.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), rgba.width() * 4);
    return bytes;
}

std::size_t Context::bytesPerRow() const { return std::size_t(d->image.width()) * 4; }

// Answers a straight colour, with y counted from the bottom: in a bitmap 10 high, y 0 is row 9.
// Places outside the bitmap read as clear.
RGBA Context::pixelAt(int x, int yFromBottom) const
{
    const int row = d->image.height() - 1 - yFromBottom;
    if (x < 0 || row < 0 || x >= d->image.width() || row >= d->image.height()) return RGBA{0, 0, 0, 0};
    const QRgb p = d->image.pixel(x, row);
    const double a = qAlpha(p) / 255.0;
    // Leaves before the division by alpha below. A stored red of 64 at alpha 128 comes back as
    // 0.5.
    if (a <= 0) return RGBA{0, 0, 0, 0};
    return RGBA{qRed(p) / 255.0 / a, qGreen(p) / 255.0 / a, qBlue(p) / 255.0 / a, a};
}

ImagePtr Context::createImage() const
{
    return std::make_shared<Image>(d->image.convertToFormat(QImage::Format_RGBA8888_Premultiplied), ColorSpaceGetNamed(ColorSpaceName::SRGB));
}

const QImage &Context::bitmapImage() const { return d->image; }

// The current path isn't part of the saved state, so restoring leaves it as it is.
void Context::saveGState() { d->stack.push_back(d->gs); }
void Context::restoreGState()
{
    if (d->stack.empty()) return; // unbalanced: the platform ignores it too
    // A restore inside a layer can't undo the save made by the layer's beginning. If two states
    // were saved before it, the depth is 3, and a restore with three on the stack is ignored.
    if (!d->layers.empty() && d->stack.size() <= d->layers.back().depth) return;
    d->gs = d->stack.back();
    d->stack.pop_back();
}

AffineTransform Context::getCTM() const { return d->gs.ctm; }
// The new transform acts on points before the existing one does, as with the translate, scale and
// rotate calls.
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

// Setting a colour also drops a pattern set earlier, since a paint with a pattern ignores its
// colour.
void Context::setFillColor(const Color &color) { d->gs.fill = Paint{RGBAFromColor(color), nullptr, Rect()}; }
void Context::setStrokeColor(const Color &color) { d->gs.stroke = Paint{RGBAFromColor(color), nullptr, Rect()}; }
void Context::setRGBFillColor(double r, double g, double b, double a) { d->gs.fill = Paint{RGBA{r, g, b, a}, nullptr, Rect()}; }
void Context::setRGBStrokeColor(double r, double g, double b, double a) { d->gs.stroke = Paint{RGBA{r, g, b, a}, nullptr, Rect()}; }
void Context::setFillPattern(const ImagePtr &image, const Rect &tile)
{
    // Without an image the paint becomes fully clear, so later fills leave no mark instead of
    // using the previous paint. The tile is standardized because brushFor builds its upright
    // mapping from the tile's size and edges.
    d->gs.fill = image ? Paint{RGBA{}, image, tile.standardized()} : Paint{RGBA{0, 0, 0, 0}, nullptr, Rect()};
}
void Context::setStrokePattern(const ImagePtr &image, const Rect &tile)
{
    d->gs.stroke = image ? Paint{RGBA{}, image, tile.standardized()} : Paint{RGBA{0, 0, 0, 0}, nullptr, Rect()};
}

// Infinite or NaN values count as opaque.
void Context::setAlpha(double alpha) { d->gs.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0; }
void Context::setBlendMode(BlendMode mode) { d->gs.blend = mode; }
double Context::alpha() const { return d->gs.alpha; }
BlendMode Context::blendMode() const { return d->gs.blend; }
void Context::setShadow(Size offset, double blur, const Color &color) { setShadowRGBA(offset, blur, RGBAFromColor(color)); }
void Context::setShadowRGBA(Size offset, double blur, RGBA color)
{
    // The blur is made finite and non-negative here; the offset is stored as given and bounded in
    // draw.
    d->gs.shadow = Shadow{true, offset, std::isfinite(blur) ? std::max(0.0, blur) : 0.0, color};
}
void Context::clearShadow() { d->gs.shadow = Shadow{}; }

void Context::beginPath() { d->path = MutablePath(); }
// Points go through the transform as they are added, so changing the transform afterwards doesn't
// move what the path already holds.
void Context::addPath(const Path &path) { d->path.addPath(path, &d->gs.ctm); }
void Context::addRect(const Rect &rect) { d->path.addRect(rect, &d->gs.ctm); }
bool Context::isPathEmpty() const { return d->path.isEmpty(); }
PathRef Context::copyPath() const
{
    // The stored points were transformed when added, so this takes them back through the transform
    // in force now. If it changed in between, the answer differs from the coordinates that were
    // given.
    const AffineTransform inverse = d->gs.ctm.inverted();
    return d->path.copy()->copyByTransforming(inverse);
}

// Consumes the current path; callers that need it again save it first, as fillRect and drawPath
// do.
void Context::fillPath(FillRule rule)
{
    Operation fill;
    fill.kind = Operation::Kind::FillPath;
    fill.path = d->devicePath(rule);
    fill.brush = d->brushFor(d->gs.fill);
    draw(fill, d->gs, fill.path.boundingRect());
    beginPath();
}

void Context::strokePath()
{
    // The path back in user space, dashed there, and stroked with a pen that
    // the transform widens as the platform's does.
    const PathRef user = copyPath();
    // Dashing in user space makes the dash lengths scale with the transform, like the line width.
    PathRef dashed = d->gs.dash.empty() ? user : PathCreateCopyByDashingPath(*user, nullptr, d->gs.dashPhase, d->gs.dash);
    // Done before the early returns below, so the path is consumed even when nothing is stroked.
    beginPath();
    // Turns away negative and NaN widths.
    if (!(d->gs.lineWidth > 0) && d->gs.lineWidth != 0) return;
    const QPainterPath path = QPainterPathFromPath(*dashed);
    QPen pen(d->brushFor(d->gs.stroke), d->gs.lineWidth > 0 ? d->gs.lineWidth : 0);
    if (d->gs.lineWidth <= 0) return; // the platform draws nothing for a zero-width line in a bitmap
    pen.setCapStyle(d->gs.cap == LineCap::Round ? Qt::RoundCap : d->gs.cap == LineCap::Square ? Qt::SquareCap : Qt::FlatCap);
    // The SVG kind of miter falls back to a bevel once a corner passes the limit.
    pen.setJoinStyle(d->gs.join == LineJoin::Round ? Qt::RoundJoin : d->gs.join == LineJoin::Bevel ? Qt::BevelJoin : Qt::SvgMiterJoin);
    pen.setMiterLimit(d->gs.miterLimit);
    const QTransform toDevice = d->userToDevice();
    if (d->gs.stroke.pattern) {
        // The pattern brush is placed in device space: undo the world transform for it.
        QBrush brush = pen.brush();
        // Qt applies the left factor first, so this maps texture to device and then to user space;
        // the world transform set while painting adds the way back to device.
        brush.setTransform(brush.transform() * toDevice.inverted());
        pen.setBrush(brush);
    }
    // The stroke reaches half a line width (a miter up to the limit's share of it) past the path.
    const double reach = d->gs.lineWidth * (d->gs.join == LineJoin::Miter ? std::max(1.0, d->gs.miterLimit) : 1.0) / 2
                         + (d->gs.cap == LineCap::Square ? d->gs.lineWidth : 0);
    const Rect box = dashed->boundingBox();
    // A null box gives empty bounds, which draw reads as the whole bitmap.
    const QRectF bounds = box.isNull() ? QRectF() : d->deviceBounds(box.insetBy(-reach, -reach));
    Operation stroke;
    stroke.kind = Operation::Kind::StrokePath;
    stroke.path = path;
    stroke.pen = pen;
    stroke.transform = toDevice;
    draw(stroke, d->gs, bounds);
}

void Context::drawPath(PathDrawingMode mode)
{
    // fillPath empties the path, so fill-and-stroke needs this copy to stroke the same shape.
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
    // The current path is set aside and put back, so a caller can fill a rectangle while building
    // a path. strokeRect and clipToRect do the same.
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
    // Writes to the target directly instead of going through draw, so the clip counts, but the
    // alpha, blend mode and shadow don't. A layer isn't grown for it, because outside its image
    // there is nothing to erase.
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

// Narrows the clip to its overlap with the path and consumes the path. A clip can't be widened
// again except by restoring an earlier state. It is kept in device space, so later changes of the
// transform don't move it.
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
    // The clip's y points down and user space's up, so the box is turned over first: in a bitmap
    // 100 high, a clip from 10 to 30 starts at y = 70 from the bottom.
    return Rect(box.x(), height() - box.bottom(), box.width(), box.height()).applying(d->gs.ctm.inverted());
}

void Context::setShouldInterpolate(bool on) { d->gs.interpolate = on; }
bool Context::shouldInterpolate() const { return d->gs.interpolate; }

void Context::drawImage(const Rect &rect, const ImagePtr &image)
{
    if (!image) return;
    // Negative sizes are made positive, so they don't mirror the picture.
    const Rect r = rect.standardized();
    const QImage &picture = image->qImage();
    // The picture's top row goes to the rectangle's top (its largest y).
    const AffineTransform toUser(r.size.width / std::max(1, picture.width()), 0, 0, -r.size.height / std::max(1, picture.height()), r.minX(), r.maxY());
    const QTransform toDevice = QTransformFromAffineTransform(toUser.concatenating(d->gs.ctm).concatenating(d->flip()));
    // Smoothing needs the consent of both the image and the state.
    const bool smooth = image->shouldInterpolate() && d->gs.interpolate;
    Operation drawing;
    drawing.kind = Operation::Kind::Picture;
    drawing.picture = picture;
    drawing.transform = toDevice;
    drawing.smooth = smooth;
    draw(drawing, d->gs, d->deviceBounds(r));
}

// The defaults for backends that add nothing of their own. Answering false makes the caller carry
// on by itself: gradients are sampled into a picture, glyphs are filled as outlines, and an ended
// layer is composited through draw.
bool Context::paintGradient(const GradientPainting &, const State &) { return false; }
bool Context::paintGlyphs(const GlyphRun &, const State &) { return false; }
void Context::transparencyLayerBegan(const State &) {}
bool Context::paintsOperationsOverShadows() const { return false; }
bool Context::transparencyLayerEnded(const State &) { return false; }

void Context::fillGlyphs(const GlyphRun &run)
{
    const bool shadow = d->gs.shadow.on && d->gs.shadow.color.a > 0;
    // A shadow is made from rendered content in draw, so shadowed text goes by its outlines, as
    // does text in a mode the backend can't composite.
    if (!shadow && compositesBlendMode(d->gs.blend) && !run.glyphs.empty() && paintGlyphs(run, d->gs)) return;
    if (!run.outlines || run.outlines->isEmpty()) return;
    const MutablePath saved = d->path;
    beginPath();
    // The outlines pass through the current transform like a path of the caller's, whose own path
    // is put back afterwards.
    addPath(*run.outlines);
    fillPath();
    d->path = saved;
}

// ---------------------------------------------------------------- transparency layers

void Context::beginTransparencyLayer()
{
    // The image starts out null and is allocated by the first drawing that needs it, so an unused
    // layer costs no pixels.
    Private::Layer layer;
    // Only the region the clip leaves can be drawn into, so the layer's image covers only that.
    layer.bounds = d->visibleRect(d->gs);
    layer.origin = layer.bounds.topLeft();
    // Keeps the alpha, blend mode, shadow and clip for the moment the layer is composited as a
    // whole.
    layer.state = d->gs;
    saveGState();
    // Taken after the save, so the count includes the entry that endTransparencyLayer returns to.
    layer.depth = d->stack.size();
    // A copy, because the layer is moved away on the next line.
    const State began = layer.state;
    d->layers.push_back(std::move(layer));
    transparencyLayerBegan(began);
    // Inside the layer drawing starts plain; the layer's clip still applies when it is composited.
    d->gs.alpha = 1;
    // Resetting these keeps them from acting twice, once on the drawing inside and again on the
    // finished layer.
    d->gs.blend = BlendMode::Normal;
    d->gs.shadow = Shadow{};
}

void Context::endTransparencyLayer()
{
    if (d->layers.empty()) return;
    Private::Layer layer = std::move(d->layers.back());
    // The layer leaves the list before anything is drawn, so that its picture goes to the layer
    // below or the bitmap and not into itself.
    d->layers.pop_back();
    while (d->stack.size() > layer.depth) d->stack.pop_back();
    // Saves left open inside the layer were dropped just above, so the top entry is the state
    // saved when the layer began.
    d->gs = d->stack.back();
    d->stack.pop_back();
    // A backend that answers true has finished the layer itself.
    if (transparencyLayerEnded(layer.state)) return;
    const QRect dirty = layer.dirty & d->visibleRect(layer.state);
    if (dirty.isEmpty()) return;
    Operation composite;
    composite.kind = Operation::Kind::DevicePicture;
    // The dirty rectangle is in device pixels and the layer's image starts at its origin, hence
    // the shift.
    composite.picture = layer.image.copy(dirty.translated(-layer.origin));
    composite.at = dirty.topLeft();
    // The saved state gives the group its alpha, blend mode and shadow as one picture, so
    // overlapping shapes inside don't show through one another.
    draw(composite, layer.state, QRectF(dirty));
}

} // namespace cg
