/*
 * Turns the alpha of drawn content into a soft, coloured shadow picture. ShadowImageOfContent
 * copies the alpha into a plane of floats, has GaussianBlurPlane soften it with three BoxBlurPlane
 * passes, shifts it by a fraction of a pixel and paints it in the shadow colour. The planes keep
 * their size throughout, so the caller has to leave a clear margin around the content for the blur
 * to spread into.
 */
#include "platform/graphics/CGBlur.h"

#include "platform/graphics/CGContext.h"

#include <algorithm>
#include <cmath>

namespace cg {

void BoxBlurPlane(std::vector<float> &plane, int w, int h, int radius)
{
    if (radius <= 0) return;
    std::vector<float> tmp(plane.size());
    const float scale = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        const float *row = plane.data() + std::size_t(y) * w;
        float *out = tmp.data() + std::size_t(y) * w;
        // Only the taps inside the row add to the first sum (a radius may
        // be far wider than the plane).
        float sum = 0;
        for (int x = 0; x <= radius && x < w; ++x) sum += row[x];
        // The sum slides along the row, gaining the value that enters the box and losing the one
        // that leaves, so the cost doesn't grow with the radius. With radius 1 the row 3, 0, 0
        // becomes 1, 1, 0.
        for (int x = 0; x < w; ++x) {
            out[x] = sum * scale;
            const int add = x + radius + 1, drop = x - radius;
            if (add < w) sum += row[add];
            if (drop >= 0) sum -= row[drop];
        }
    }
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int y = 0; y <= radius && y < h; ++y) sum += tmp[std::size_t(y) * w + x];
        for (int y = 0; y < h; ++y) {
            plane[std::size_t(y) * w + x] = sum * scale;
            const int add = y + radius + 1, drop = y - radius;
            if (add < h) sum += tmp[std::size_t(add) * w + x];
            if (drop >= 0) sum -= tmp[std::size_t(drop) * w + x];
        }
    }
}

void GaussianBlurPlane(std::vector<float> &plane, int w, int h, double sigma)
{
    // Written as a negated comparison so that a NaN sigma leaves here too.
    if (!(sigma > 0)) return;
    // Past a million pixels every box covers any plane, and the sizes below
    // would leave the int range.
    sigma = std::min(sigma, 1e6);
    // Box sizes whose three passes have the Gaussian's variance.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // Box sizes must be odd to be centred on a value. For sigma 2, ideal is about 4.12, so lower
    // is 3 and upper 5; m rounds 1.5 to 2, giving two passes of radius 1 and one of radius 2.
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    for (int pass = 0; pass < 3; ++pass) BoxBlurPlane(plane, w, h, ((pass < m ? lower : upper) - 1) / 2);
}

QImage ShadowImageOfContent(const QImage &content, const RGBA &color, double sigma, double fx, double fy)
{
    const int w = content.width(), h = content.height();
    std::vector<float> alpha(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(content.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[std::size_t(y) * w + x] = float(qAlpha(row[x])) / 255.0f;
    }
    GaussianBlurPlane(alpha, w, h, sigma);
    // The shift goes right and down: with fx = 0.25 and fy = 0 a pixel keeps 0.75 of its own
    // coverage and takes 0.25 from its left neighbour.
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
    const double ca = std::clamp(color.a, 0.0, 1.0);
    const auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The running float sums of the blur can end slightly outside [0, 1], hence the clamp
            // before the colour's alpha scales the coverage.
            const double a = std::clamp(double(alpha[std::size_t(y) * w + x]), 0.0, 1.0) * ca;
            row[x] = qRgba(byte(color.r * a), byte(color.g * a), byte(color.b * a), byte(a));
        }
    }
    return out;
}

} // namespace cg
