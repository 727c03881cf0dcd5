/*
 * Computes gradients and perspective pictures pixel by pixel and draws them into a context. A
 * gradient becomes a ramp of premultiplied colours, the shape's geometry gives each sample a
 * parameter t, and t picks the ramp colour, with NaN meaning transparent. The CPU functions sample
 * at whole offsets from the clip box's corner and take one ramp entry; the CI functions sample at
 * pixel centres in context coordinates, blend two entries and place the result as an image. The
 * triangle and the perspective picture use no ramp and compute their colours directly. Samples are
 * four bytes, alpha in the highest.
 */
#include "rendering/KesGradientDrawing.h"

#include "foundation/KesGeometry3D.h"
#include "foundation/KesMath.h"
#include "platform/graphics/CGContext.h"

#include <QtCore/QByteArray>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Far past any bitmap drawn into: a box larger than this draws nothing.
constexpr double KesGradientLargestArea = 64.0 * 1024 * 1024;

const cg::ColorSpace *gradientSRGB() { return cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB); }

// The space every context's bitmap holds, checked as the samples require.
const cg::ColorSpace *gradientCheckedSpace(const cg::ColorSpace *space)
{
    if (!space) space = gradientSRGB();
    KES_ASSERT_TEXT(space->model() == cg::ColorSpaceModel::RGB, "CGColorSpaceGetModel(colorSpace) == kCGColorSpaceModelRGB");
    return space;
}

// The clip box and its size in whole samples; none when nothing can be drawn.
struct GradientSampleBox {
    // The box keeps its exact origin and size, while the counts are rounded up: 10.2 by 5 gives 11
    // by 5 samples.
    cg::Rect box;
    int width = 0, height = 0;
};

std::optional<GradientSampleBox> gradientSampleBox(const cg::Rect &rect)
{
    const cg::Rect box = rect.standardized();
    if (box.isNull() || !(box.size.width > 0) || !(box.size.height > 0)) return std::nullopt;
    if (!std::isfinite(box.origin.x) || !std::isfinite(box.origin.y)) return std::nullopt;
    const double w = std::ceil(box.size.width), h = std::ceil(box.size.height);
    // An infinite size fails here as well. 8192 by 8192 samples just pass, and the limit keeps
    // both counts well inside an int.
    if (!(w * h <= KesGradientLargestArea)) return std::nullopt;
    return GradientSampleBox{box, int(w), int(h)};
}

// Draws W × H samples over the box: sample row y covers the band from
// box.y + y to box.y + y + 1, so the picture (top row first) takes the
// sample rows from the last down.
void gradientDrawSampleRows(cg::Context &context, const GradientSampleBox &box, const cg::ColorSpace *space,
                            const std::vector<color32_t> &samples)
{
    const int w = box.width, h = box.height;
    QByteArray bytes(qsizetype(w) * h * 4, Qt::Uninitialized);
    // With three rows, sample row 0 goes to picture row 2 and row 2 to picture row 0. Together the
    // copies fill the whole uninitialized buffer.
    for (int y = 0; y < h; ++y)
        std::memcpy(bytes.data() + qsizetype(h - 1 - y) * w * 4, samples.data() + std::size_t(y) * w, std::size_t(w) * 4);
    const cg::ImagePtr image = cg::ImageCreateWithRGBAData(bytes, space, cg::ImageAlphaInfo::PremultipliedLast, w, h);
    // Drawn at the rounded-up size, so one sample covers exactly one unit and is not stretched;
    // what reaches past the box is outside the clip.
    if (image) context.drawImage(cg::Rect(box.box.origin.x, box.box.origin.y, w, h), image);
}

// The callable gets offsets from the clip box's corner, from 0 to width − 1 and 0 to height − 1,
// so callers must move their points by the box's origin first.
template <class Sample> void gradientDrawSamples(cg::Context &context, const cg::ColorSpace *space, Sample &&sample)
{
    const std::optional<GradientSampleBox> box = gradientSampleBox(context.clipBoundingBox());
    if (!box) return;
    std::vector<color32_t> samples(std::size_t(box->width) * box->height, 0);
    const auto fill = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            color32_t *row = samples.data() + std::size_t(y) * box->width;
            for (int x = 0; x < box->width; ++x) row[x] = sample(KesPoint2D{double(x), double(y)});
        }
    };
    // The two halves of the rows, one after the other.
    fill(0, box->height / 2);
    fill(box->height / 2, box->height);
    gradientDrawSampleRows(context, *box, space, samples);
}

// Testing the box first spares building the ramp when nothing would be drawn. The colour depends
// on t alone, so one ramp serves all samples.
template <class Parameter>
void gradientDrawParameter(cg::Context &context, const cg::Gradient &gradient, Parameter &&parameter)
{
    if (!gradientSampleBox(context.clipBoundingBox())) return;
    const cg::ColorSpace *space = gradientCheckedSpace(nullptr);
    const std::vector<color32_t> ramp = KesGradientRampCreate(gradient, space);
    gradientDrawSamples(context, space, [&](KesPoint2D p) -> color32_t {
        // NaN is caught before the index is formed, since converting it to an int is undefined;
        // other values outside 0 to 1 take the end colours.
        const double t = parameter(p);
        return std::isnan(t) ? 0 : ramp[std::size_t(KesGradientRampIndex(t))];
    });
}

std::uint8_t gradientByte(color32_t pixel, int channel) { return std::uint8_t(pixel >> (8 * channel)); }

color32_t gradientPack(const double channels[4])
{
    color32_t pixel = 0;
    for (int i = 0; i < 4; ++i) {
        // NaN and values outside a byte are dealt with first, because they must not spill into a
        // neighbouring channel. The cast cuts off the fraction, so callers that want the nearest
        // value round beforehand.
        const double c = std::isnan(channels[i]) ? 0 : std::clamp(channels[i], 0.0, 255.0);
        pixel |= color32_t(c) << (8 * i);
    }
    return pixel;
}

// The ramp read smoothly at t: entry j stands for t = (j + ½) / 1024, as it was drawn.
color32_t gradientRampAt(const std::vector<color32_t> &ramp, double t)
{
    // At t = 0.5, u is 511.5 and the colour lies halfway between entries 511 and 512. At t = 0 the
    // −0.5 is raised to 0 and at t = 1 the 1023.5 is lowered to 1023, so the ends show pure
    // entries.
    const double u = std::clamp(KesClampTo(t, 0, 1) * KesGradientRampLength - 0.5, 0.0, double(KesGradientRampLength - 1));
    const int i = int(u);
    const int j = std::min(i + 1, KesGradientRampLength - 1);
    const double f = u - i;
    double channels[4];
    for (int c = 0; c < 4; ++c)
        channels[c] = std::round(gradientByte(ramp[std::size_t(i)], c) * (1 - f) + gradientByte(ramp[std::size_t(j)], c) * f);
    return gradientPack(channels);
}

double gradientDeviceScale(const cg::Context &context)
{
    const cg::AffineTransform m = context.getCTM();
    // The root of the determinant's size is the geometric mean of the axes' scales: 2 for a
    // doubling in each, and also 2 for 4 by 1. A singular or non-finite matrix falls back to 1, as
    // the caller divides by the result.
    const double scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

} // namespace

// The bitmap context's own gradient drawing makes the ramp, one pixel high with the gradient
// running from edge to edge. If bitmap or drawing cannot be made, the ramp is still full length
// and all transparent, so indexes into it hold.
std::vector<color32_t> KesGradientRampCreate(const cg::Gradient &gradient, const cg::ColorSpace *space)
{
    space = gradientCheckedSpace(space);
    std::vector<color32_t> ramp(KesGradientRampLength, 0);
    const auto bitmap = cg::Context::createBitmap(KesGradientRampLength, 1);
    const cg::DrawingGradientRef drawing = cg::DrawingGradient::createWithGradient(gradient);
    if (!bitmap || !drawing) return ramp;
    bitmap->drawLinearGradient(*drawing, cg::Point(0, 0), cg::Point(KesGradientRampLength, 0), 0);
    const QByteArray bytes = bitmap->bitmapData();
    std::memcpy(ramp.data(), bytes.constData(), std::min<std::size_t>(bytes.size(), ramp.size() * 4));
    const bool plain = space == gradientSRGB() || space->name() == cg::ColorSpaceName::DeviceRGB
                       || space->name() == cg::ColorSpaceName::GenericRGB;
    if (plain) return ramp;
    // The ramp is drawn in sRGB; another RGB space takes its colours matched.
    for (color32_t &entry : ramp) {
        const double alpha = gradientByte(entry, 3);
        if (alpha == 0) continue;
        float pixel[4];
        // The conversion needs colours without alpha: a byte 64 at alpha 128 becomes 0.5, and a
        // colour left at 0.5 returns to 0.5 × 128 = 64. A zero alpha was skipped above, as it
        // cannot be divided by.
        for (int c = 0; c < 3; ++c) pixel[c] = float(gradientByte(entry, c) / alpha);
        pixel[3] = float(alpha / 255);
        cg::ColorConvertRGBA(gradientSRGB(), space, pixel);
        double channels[4];
        for (int c = 0; c < 3; ++c) channels[c] = std::round(std::clamp(double(pixel[c]), 0.0, 1.0) * alpha);
        channels[3] = alpha;
        entry = gradientPack(channels);
    }
    return ramp;
}

// Rounds down over 1023 steps: t = 0.5 gives 511, and only t = 1 or more reaches the last entry,
// 1023. The argument must not be NaN.
int KesGradientRampIndex(double t) { return int(std::floor(KesClampTo(t, 0, 1) * (KesGradientRampLength - 1))); }

// ---------------------------------------------------------------- on the processor

void KesContextDrawSamplesCPU(cg::Context &context, const std::function<color32_t(KesPoint2D)> &sample)
{
    if (!gradientSampleBox(context.clipBoundingBox())) return;
    gradientDrawSamples(context, gradientCheckedSpace(nullptr), sample);
}

void KesContextDrawGradientCPU(cg::Context &context, const cg::Gradient &gradient, const std::function<double(KesPoint2D)> &parameter)
{
    gradientDrawParameter(context, gradient, parameter);
}

void KesContextDrawLinearGradientCPU(cg::Context &context, const cg::Gradient &gradient, KesPoint2D start, KesPoint2D end)
{
    const cg::Rect box = context.clipBoundingBox().standardized();
    const double sx = start.x - box.origin.x, sy = start.y - box.origin.y;
    const double dx = end.x - start.x, dy = end.y - start.y;
    // t is the projection of the point on the line, divided by the squared length so that no root
    // is needed. From (10, 0) to (110, 0), a sample 25 to the right of the start gives 2500 /
    // 10000 = 0.25.
    const double length2 = dx * dx + dy * dy;
    // Equal points give 0 / 0 everywhere: nothing is drawn.
    gradientDrawParameter(context, gradient, [&](KesPoint2D p) { return ((p.x - sx) * dx + (p.y - sy) * dy) / length2; });
}

void KesContextDrawRadialGradientCPU(cg::Context &context, const cg::Gradient &gradient, KesCircle2D start, KesCircle2D end)
{
    const cg::Rect box = context.clipBoundingBox().standardized();
    // Equal circles have no circles between them: the inside of the circle takes the end colour
    // and the rest the start colour.
    if (KesCircle2DEqual(start, end)) {
        const KesPoint2D c{start.center.x - box.origin.x, start.center.y - box.origin.y};
        const double r = start.radius;
        gradientDrawParameter(context, gradient, [&](KesPoint2D p) { return std::hypot(p.x - c.x, p.y - c.y) < r ? 1.0 : 0.0; });
        return;
    }
    KesPoint2D c0{start.center.x - box.origin.x, start.center.y - box.origin.y};
    double r0 = start.radius;
    double dx = end.center.x - start.center.x, dy = end.center.y - start.center.y, dr = end.radius - start.radius;
    const double length = std::hypot(dx, dy);
    // With the end circle strictly around the start circle the roles swap, so
    // that the larger root is the one between them.
    const bool exchanged = end.radius > length + start.radius;
    if (exchanged) {
        c0 = KesPoint2D{end.center.x - box.origin.x, end.center.y - box.origin.y};
        r0 = end.radius;
        dx = -dx, dy = -dy, dr = -dr;
    }
    // Point q lies on circle t when |q − t·d|² = (r0 + t·dr)², which gives a·t² + b·t + c = 0.
    // Concentric circles of radius 0 and 10 are exchanged, so r0 = 10, dr = −10 and a = −100. At
    // distance 5, b = 200, c = −75 and disc = 10000, so t = (100 − 200) / −200 = 0.5, and 1 − t is
    // 0.5 as well.
    const double a = dx * dx + dy * dy - dr * dr;
    // The t at which the interpolated radius reaches zero: r0 = 10 with dr = −5 gives 2, and
    // beyond it the radius would be negative.
    const double limit = dr != 0 ? -r0 / dr : 0;
    gradientDrawParameter(context, gradient, [&](KesPoint2D p) {
        const double qx = p.x - c0.x, qy = p.y - c0.y;
        const double b = -2 * (qx * dx + qy * dy + dr * r0);
        const double c = qx * qx + qy * qy - r0 * r0;
        const double disc = b * b - 4 * a * c;
        // No circle of the family passes through the point, so it stays transparent.
        if (disc < 0) return double(NAN);
        double t = (std::sqrt(disc) - b) / (2 * a);
        // Circles of negative radius hold no colour.
        if (dr != 0 && ((limit < 0 && t < limit) || (limit > 1 && t > limit))) return double(NAN);
        if (exchanged) t = 1 - t;
        return t;
    });
}

void KesContextDrawAngularGradientCPU(cg::Context &context, const cg::Gradient &gradient, KesPoint2D center)
{
    const cg::Rect box = context.clipBoundingBox().standardized();
    const KesPoint2D c{center.x - box.origin.x, center.y - box.origin.y};
    gradientDrawParameter(context, gradient, [&](KesPoint2D p) {
        // The angle is taken from the point to the centre, then turned by 270 degrees. With y
        // upward, a point right of the centre has phi = 180, and 450 wraps to 90, so t = 0.25;
        // above the centre it is 0.5 and to the left 0.75. The seam lies straight below.
        const double phi = KesRadiansToDegrees(std::atan2(c.y - p.y, c.x - p.x));
        return KesWrapTo(phi + 180 + 90, 0, 360) / 360;
    });
}

void KesContextDrawTriangleGradientCPU(cg::Context &context, const KesTriangle &triangle, const cg::Color &colorA, const cg::Color &colorB,
                                       const cg::Color &colorC)
{
    // The clip below must not outlast the call, so both ways out restore the state.
    context.saveGState();
    cg::MutablePath outline;
    outline.moveTo(cg::Point(triangle.a.x, triangle.a.y));
    outline.lineTo(cg::Point(triangle.b.x, triangle.b.y));
    outline.lineTo(cg::Point(triangle.c.x, triangle.c.y));
    outline.closeSubpath();
    context.beginPath();
    context.addPath(*outline.copy());
    context.clip();
    const cg::Rect box = context.clipBoundingBox().standardized();
    const KesPoint2D a{triangle.a.x - box.origin.x, triangle.a.y - box.origin.y};
    const KesPoint2D b{triangle.b.x - box.origin.x, triangle.b.y - box.origin.y};
    const KesPoint2D c{triangle.c.x - box.origin.x, triangle.c.y - box.origin.y};
    // Each corner's line runs through it parallel to the opposite side; its
    // altitude is its distance from that side.
    struct Corner {
        KesPoint2D through;
        double dx, dy, length, altitude;
        double distance(KesPoint2D p) const { return std::fabs((p.x - through.x) * dy - (p.y - through.y) * dx) / length; }
    };
    const auto corner = [](KesPoint2D v, KesPoint2D from, KesPoint2D to) {
        Corner k{v, from.x - to.x, from.y - to.y, std::hypot(from.x - to.x, from.y - to.y), 0};
        // The same distance formula, with the line laid through one end of the opposite side,
        // measures the corner's altitude.
        k.altitude = Corner{from, k.dx, k.dy, k.length, 0}.distance(v);
        return k;
    };
    const Corner ka = corner(a, b, c), kb = corner(b, c, a), kc = corner(c, a, b);
    // The negated tests also catch NaN, which two coinciding corners give through a zero length.
    if (!(ka.altitude > 0) || !(kb.altitude > 0) || !(kc.altitude > 0)) {
        // A flat triangle covers nothing.
        context.restoreGState();
        return;
    }
    const cg::ColorSpace *space = gradientCheckedSpace(nullptr);
    // Premultiplied corner colours, matched to the bitmap's space.
    double premultiplied[3][4];
    const cg::Color *colors[3] = {&colorA, &colorB, &colorC};
    for (int i = 0; i < 3; ++i) {
        const cg::RGBA rgba = cg::RGBAFromColor(*colors[i]);
        const double alpha = std::clamp(rgba.a, 0.0, 1.0);
        // Multiplied by alpha before blending, so a nearly transparent corner adds little of its
        // colour.
        premultiplied[i][0] = std::clamp(rgba.r, 0.0, 1.0) * alpha;
        premultiplied[i][1] = std::clamp(rgba.g, 0.0, 1.0) * alpha;
        premultiplied[i][2] = std::clamp(rgba.b, 0.0, 1.0) * alpha;
        premultiplied[i][3] = alpha;
    }
    // One on the corner's own line, falling evenly to zero at the opposite side and staying zero
    // beyond it. At the centroid each distance is two thirds of the altitude, so each weight is
    // 1/3.
    const auto weight = [](const Corner &k, KesPoint2D p) { return 1 - std::min(k.distance(p), k.altitude) / k.altitude; };
    gradientDrawSamples(context, space, [&](KesPoint2D p) -> color32_t {
        double w[3] = {weight(ka, p), weight(kb, p), weight(kc, p)};
        const double sum = w[0] + w[1] + w[2];
        // Samples at the rim can lie outside the triangle, where the weights need not add up to 1,
        // so they are scaled to do so. A sum of zero could not be divided by and gives a
        // transparent pixel.
        if (!(sum > 0)) return 0;
        for (double &x : w) x /= sum;
        double channels[4];
        for (int ch = 0; ch < 4; ++ch)
            channels[ch] = std::trunc((w[0] * premultiplied[0][ch] + w[1] * premultiplied[1][ch] + w[2] * premultiplied[2][ch]) * 255);
        return gradientPack(channels);
    });
    context.restoreGState();
}

// ---------------------------------------------------------------- images of a rectangle

KesGradientKernel KesLinearGradientKernel(KesPoint2D start, KesPoint2D end)
{
    // Unlike the CPU functions' callables, a kernel gets points in the same coordinates as start
    // and end. Equal points give NaN, which is passed on unclamped so that the pixel stays
    // transparent.
    return [start, end](KesPoint2D p) {
        const double dx = end.x - start.x, dy = end.y - start.y;
        const double t = ((p.x - start.x) * dx + (p.y - start.y) * dy) / (dx * dx + dy * dy);
        return std::isnan(t) ? t : KesClampTo(t, 0, 1);
    };
}

KesGradientKernel KesRadialGradientKernel(KesPoint2D center, double startRadius, double endRadius)
{
    return [center, startRadius, endRadius](KesPoint2D p) {
        const double d = std::hypot(p.x - center.x, p.y - center.y);
        // Equal radii would divide by zero, so the colour steps from start to end at that radius.
        // Otherwise radii 10 and 30 give 0.25 at distance 15, and 30 and 10 give 0.75.
        if (startRadius == endRadius) return d < startRadius ? 0.0 : 1.0;
        return KesClampTo((d - startRadius) / (endRadius - startRadius), 0, 1);
    };
}

KesGradientKernel KesAngularGradientKernel(KesPoint2D center)
{
    return [center](KesPoint2D p) {
        // The range of atan2 puts t between −0.75 and 0.25, and adding a turn to the negative
        // values covers 0 to 1. Right of the centre is 0.25; above it −0.5 becomes 0.5.
        double t = (std::atan2(center.y - p.y, center.x - p.x) - M_PI / 2) / (2 * M_PI);
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        return t;
    };
}

std::optional<KesPlacedImage> KesCIImageOfGradientWithKernel(const cg::Gradient &gradient, const cg::ColorSpace *space,
                                                             const KesGradientKernel &kernel, const cg::Rect &rect)
{
    const cg::Rect r = rect.standardized();
    if (r.isNull() || r.size.width == 0 || r.size.height == 0) return std::nullopt;
    const std::optional<GradientSampleBox> box = gradientSampleBox(r);
    if (!box) return std::nullopt;
    space = gradientCheckedSpace(space);
    const std::vector<color32_t> ramp = KesGradientRampCreate(gradient, space);
    const int w = box->width, h = box->height;
    QByteArray bytes(qsizetype(w) * h * 4, Qt::Uninitialized);
    auto *pixels = reinterpret_cast<color32_t *>(bytes.data());
    // With four rows from origin 0, picture row 0 is taken at y = 3.5 and row 3 at 0.5.
    for (int j = 0; j < h; ++j) {
        // Picture row j from the top; each pixel is taken at its centre.
        const double y = r.origin.y + h - j - 0.5;
        for (int i = 0; i < w; ++i) {
            const double t = kernel(KesPoint2D{r.origin.x + i + 0.5, y});
            pixels[std::size_t(j) * w + i] = std::isnan(t) ? 0 : gradientRampAt(ramp, t);
        }
    }
    const cg::ImagePtr image = cg::ImageCreateWithRGBAData(bytes, space, cg::ImageAlphaInfo::PremultipliedLast, w, h);
    if (!image) return std::nullopt;
    // The extent is the rounded-up size, so it can reach past the rectangle by less than one unit;
    // KesContextDrawCIImage clips that away.
    return KesPlacedImage{image, cg::Rect(r.origin.x, r.origin.y, w, h)};
}

std::optional<KesPlacedImage> KesCIImageOfLinearGradient(const cg::Gradient &gradient, const cg::ColorSpace *space, double startX,
                                                         double startY, double endX, double endY, const cg::Rect &rect)
{
    return KesCIImageOfGradientWithKernel(gradient, space, KesLinearGradientKernel({startX, startY}, {endX, endY}), rect);
}

std::optional<KesPlacedImage> KesCIImageOfRadialGradient(const cg::Gradient &gradient, const cg::ColorSpace *space, KesCircle2D start,
                                                         KesCircle2D end, const cg::Rect &rect)
{
    // Only the end circle's radius is used; both radii are measured from the start's centre.
    const KesGradientKernel grey = KesRadialGradientKernel(start.center, start.radius, end.radius);
    // Rounding up can put the last pixel centres outside: width 10.2 makes 11 columns, the last at
    // 10.5, and reading 0 it takes the ramp's first colour.
    const cg::Rect crop = rect.standardized();
    // The greyscale gradient is cropped to the rectangle: outside it reads 0.
    const auto cropped = [grey, crop](KesPoint2D p) { return crop.contains(cg::Point(p.x, p.y)) ? grey(p) : 0.0; };
    return KesCIImageOfGradientWithKernel(gradient, space, cropped, rect);
}

std::optional<KesPlacedImage> KesCIImageOfAngularGradient(const cg::Gradient &gradient, const cg::ColorSpace *space, double centerX,
                                                          double centerY, const cg::Rect &rect)
{
    return KesCIImageOfGradientWithKernel(gradient, space, KesAngularGradientKernel({centerX, centerY}), rect);
}

void KesContextDrawCIImage(cg::Context &context, const KesPlacedImage &image, const cg::Rect &rect)
{
    if (!image.image || rect.isEmpty()) return;
    context.saveGState();
    context.clipToRect(rect);
    context.drawImage(image.extent, image.image);
    context.restoreGState();
}

void KesContextDrawLinearGradientCI(cg::Context &context, const cg::Gradient &gradient, double startX, double startY, double endX,
                                    double endY)
{
    // The box gives only the area to fill; the points go on unshifted, because the kernels work in
    // context coordinates.
    const cg::Rect box = context.clipBoundingBox().standardized();
    if (const auto image = KesCIImageOfLinearGradient(gradient, nullptr, startX, startY, endX, endY, box))
        KesContextDrawCIImage(context, *image, box);
}

void KesContextDrawRadialGradientCI(cg::Context &context, const cg::Gradient &gradient, KesCircle2D start, KesCircle2D end)
{
    const cg::Rect box = context.clipBoundingBox().standardized();
    if (const auto image = KesCIImageOfRadialGradient(gradient, nullptr, start, end, box)) KesContextDrawCIImage(context, *image, box);
}

void KesContextDrawAngularGradientCI(cg::Context &context, const cg::Gradient &gradient, double centerX, double centerY)
{
    const cg::Rect box = context.clipBoundingBox().standardized();
    if (const auto image = KesCIImageOfAngularGradient(gradient, nullptr, centerX, centerY, box)) KesContextDrawCIImage(context, *image, box);
}

// ---------------------------------------------------------------- perspective

namespace {

// The projective map of the unit square onto a quadrilateral: (u, v) ↦
// ((a u + b v + c) / w, (d u + e v + f) / w) with w = g u + h v + 1; the
// corners (0, 0), (1, 0), (1, 1), (0, 1) go to q[0] … q[3].
struct GradientSquareToQuad {
    double m[3][3];

    explicit GradientSquareToQuad(const KesPoint2D q[4])
    {
        // Both are zero exactly when the quadrilateral is a parallelogram; then g = h = 0, w is 1
        // throughout and the map is affine.
        const double sx = q[0].x - q[1].x + q[2].x - q[3].x, sy = q[0].y - q[1].y + q[2].y - q[3].y;
        double g = 0, h = 0;
        if (sx != 0 || sy != 0) {
            const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x, dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y;
            const double den = dx1 * dy2 - dx2 * dy1;
            g = (sx * dy2 - dx2 * sy) / den;
            h = (dx1 * sy - sx * dy1) / den;
        }
        // With u = 1 and v = 0 this row gives q[1].x · (1 + g) while w is 1 + g, so the quotient
        // is q[1].x as wanted.
        const double row0[3] = {q[1].x - q[0].x + g * q[1].x, q[3].x - q[0].x + h * q[3].x, q[0].x};
        const double row1[3] = {q[1].y - q[0].y + g * q[1].y, q[3].y - q[0].y + h * q[3].y, q[0].y};
        const double row2[3] = {g, h, 1};
        for (int i = 0; i < 3; ++i) m[0][i] = row0[i], m[1][i] = row1[i], m[2][i] = row2[i];
    }

    // The adjugate, which inverts the map up to the scale of w.
    GradientSquareToQuad adjugate() const
    {
        // Dividing by the determinant is left out, as a common factor cancels when the results are
        // divided by w. Its sign can still turn w negative, which callers have to allow for.
        GradientSquareToQuad inverse = *this;
        const auto &a = m;
        inverse.m[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
        inverse.m[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
        inverse.m[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
        inverse.m[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
        inverse.m[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
        inverse.m[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
        inverse.m[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
        inverse.m[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
        inverse.m[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
        return inverse;
    }

    void apply(double x, double y, double out[3]) const
    {
        for (int i = 0; i < 3; ++i) out[i] = m[i][0] * x + m[i][1] * y + m[i][2];
    }
};

// The picture's premultiplied pixel at (x, y) in pixel units (centres at
// half units), bilinear, transparent beyond its edges.
color32_t gradientSampleBilinear(const color32_t *pixels, int width, int height, double x, double y)
{
    const double fx = x - 0.5, fy = y - 0.5;
    // floor, not truncation, is needed left of the first centre: x = 0.2 gives fx = −0.3, x0 = −1
    // and ax = 0.7, so pixel 0 counts for 70 % and the missing neighbour for 30 %.
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double ax = fx - x0, ay = fy - y0;
    double channels[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const int px = x0 + (k & 1), py = y0 + (k >> 1);
        // A neighbour outside adds nothing and its weight is not shared out, so the edges fade to
        // transparent.
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        const double weight = ((k & 1) ? ax : 1 - ax) * ((k >> 1) ? ay : 1 - ay);
        const color32_t pixel = pixels[std::size_t(py) * width + px];
        for (int c = 0; c < 4; ++c) channels[c] += weight * gradientByte(pixel, c);
    }
    for (double &c : channels) c = std::round(c);
    return gradientPack(channels);
}

} // namespace

void KesContextDrawImageWithPerspective(cg::Context &context, const KesPlacedImage &image, const cg::Rect &rect,
                                        const ca::Transform3D &transform)
{
    if (!image.image || image.extent.isEmpty() || rect.isNull()) return;
    // Bottom left, bottom right, top right, top left: the unit square's corners in order.
    const KesRectPoint corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    KesPoint2D quad[4];
    cg::Rect union_ = cg::Rect::null();
    for (int i = 0; i < 4; ++i) {
        quad[i] = KesPoint2DApplyTransform3D(KesCGRectPointAtRectPoint(corners[i], rect), transform);
        if (!std::isfinite(quad[i].x) || !std::isfinite(quad[i].y)) return;
        union_ = union_.unionWith(cg::Rect(quad[i].x, quad[i].y, 0, 0));
    }
    const cg::Rect area = union_.intersection(context.clipBoundingBox().standardized());
    if (area.isEmpty()) return;
    const double scale = gradientDeviceScale(context);
    // One computed pixel for each device pixel: an area of 100 by 50 at scale 2 takes 200 by 100.
    const double pw = std::ceil(area.size.width * scale), ph = std::ceil(area.size.height * scale);
    if (!(pw * ph <= KesGradientLargestArea) || pw < 1 || ph < 1) return;
    const int width = int(pw), height = int(ph);
    const GradientSquareToQuad toQuad(quad);
    // Going back from each output pixel to a point of the picture leaves no holes, however
    // strongly the picture is stretched.
    const GradientSquareToQuad fromQuad = toQuad.adjugate();
    // Points on the picture's side of the horizon share the sign of w at its centre.
    double centre[3];
    fromQuad.apply((quad[0].x + quad[1].x + quad[2].x + quad[3].x) / 4, (quad[0].y + quad[1].y + quad[2].y + quad[3].y) / 4, centre);
    const double side = centre[2] < 0 ? -1 : 1;

    // Redrawn so that the bytes are known to be premultiplied with alpha last, the layout
    // gradientByte reads, while the picture's own colour space is kept.
    const cg::ImagePtr source = cg::ImageCreateRedrawn(*image.image, image.image->colorSpace(),
                                                       std::uint32_t(cg::ImageAlphaInfo::PremultipliedLast));
    if (!source) return;
    const QByteArray sourceBytes = source->data();
    const auto *sourcePixels = reinterpret_cast<const color32_t *>(sourceBytes.constData());
    const int sw = int(source->width()), sh = int(source->height());
    // The pixel counts were rounded up, so the picture is laid from the area's top left and the
    // surplus goes right and below.
    const cg::Rect placed(area.origin.x, area.maxY() - height / scale, width / scale, height / scale);
    QByteArray bytes(qsizetype(width) * height * 4, Qt::Uninitialized);
    auto *pixels = reinterpret_cast<color32_t *>(bytes.data());
    for (int j = 0; j < height; ++j) {
        const double y = placed.maxY() - (j + 0.5) / scale;
        for (int i = 0; i < width; ++i) {
            const double x = placed.origin.x + (i + 0.5) / scale;
            double uvw[3];
            fromQuad.apply(x, y, uvw);
            color32_t pixel = 0;
            // Beyond the horizon w has the other sign and the picture would appear a second time,
            // mirrored; at the horizon it is zero and cannot be divided by.
            if (uvw[2] * side > 0) {
                const double u = uvw[0] / uvw[2], v = uvw[1] / uvw[2];
                // v runs up the extent; picture rows run down from its top.
                pixel = gradientSampleBilinear(sourcePixels, sw, sh, u * sw, (1 - v) * sh);
            }
            pixels[std::size_t(j) * width + i] = pixel;
        }
    }
    const cg::ImagePtr picture = cg::ImageCreateWithRGBAData(bytes, image.image->colorSpace(), cg::ImageAlphaInfo::PremultipliedLast,
                                                             width, height);
    if (picture) context.drawImage(placed, picture);
}
