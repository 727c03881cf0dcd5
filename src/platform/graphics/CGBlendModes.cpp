/*
 * Blends a premultiplied pixel, or a whole picture of them, in the modes Qt's painter lacks.
 * BlendModeCompositeImage walks the source, scales its non-clear pixels to [0, 1], hands them to
 * BlendModeComposite and stores the rounded result. For the hue family that function divides alpha
 * out, gives one colour the saturation or luminosity of the other, and mixes the outcome back by
 * coverage; plus-darker works on the premultiplied values directly. No state is kept between
 * calls.
 */
#include "platform/graphics/CGBlendModes.h"

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

namespace cg {

namespace {

// ---- the non-separable modes, on straight colours in [0, 1]

double lum(double r, double g, double b) { return 0.3 * r + 0.59 * g + 0.11 * b; }

// Pulls the channels toward their luminosity l until they fit [0, 1], which leaves l itself
// unchanged. For (1.2, 0.2, 0.2), l is 0.5 and x is 1.2, so the offsets shrink by 0.5 / 0.7 and
// the result is about (1, 0.29, 0.29), still of luminosity 0.5.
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
    // Sorting pointers instead of values makes the results land in the caller's own channels. With
    // (0.2, 0.6, 1.0) and s = 0.4 the middle becomes 0.4 · 0.4 / 0.8 = 0.2, the largest 0.4 and
    // the smallest 0. The middle is computed first because it needs the old extremes.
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

} // namespace

bool BlendModeIsNonSeparableOrPlusDarker(BlendMode mode)
{
    return mode == BlendMode::Hue || mode == BlendMode::Saturation || mode == BlendMode::Color || mode == BlendMode::Luminosity
           || mode == BlendMode::PlusDarker;
}

PremultipliedRGBA BlendModeComposite(BlendMode mode, PremultipliedRGBA source, PremultipliedRGBA destination)
{
    if (!BlendModeIsNonSeparableOrPlusDarker(mode)) return destination;
    const double sa = source.a;
    if (sa <= 0) return destination;
    const double da = destination.a;
    const double sr = source.r, sg = source.g, sb = source.b;
    const double dr = destination.r, dg = destination.g, db = destination.b;
    const double ra = sa + da - sa * da;
    double rr, rg, rb;
    if (mode == BlendMode::PlusDarker) {
        // Adds up how far both colours fall short of full: opaque 0.7 and 0.6 give 1 − (0.3 + 0.4)
        // = 0.3.
        rr = std::max(0.0, ra - ((da - dr) + (sa - sr)));
        rg = std::max(0.0, ra - ((da - dg) + (sa - sg)));
        rb = std::max(0.0, ra - ((da - db) + (sa - sb)));
    } else {
        // Straight colours for the blend function B(Cb, Cs).
        const double cr = sr / sa, cg = sg / sa, cb = sb / sa;
        // A clear destination has no colour to recover, so black stands in; its weight da is 0 in
        // the mix below.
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
    return PremultipliedRGBA{std::min(rr, ra), std::min(rg, ra), std::min(rb, ra), ra};
}

void BlendModeCompositeImage(QImage &destination, const QImage &source, QPoint at, BlendMode mode)
{
    const auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (int y = 0; y < source.height(); ++y) {
        QRgb *d = reinterpret_cast<QRgb *>(destination.scanLine(y + at.y())) + at.x();
        const QRgb *s = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            if (qAlpha(s[x]) == 0) continue;
            const PremultipliedRGBA src{qRed(s[x]) / 255.0, qGreen(s[x]) / 255.0, qBlue(s[x]) / 255.0, qAlpha(s[x]) / 255.0};
            const PremultipliedRGBA dst{qRed(d[x]) / 255.0, qGreen(d[x]) / 255.0, qBlue(d[x]) / 255.0, qAlpha(d[x]) / 255.0};
            const PremultipliedRGBA out = BlendModeComposite(mode, src, dst);
            d[x] = qRgba(byte(out.r), byte(out.g), byte(out.b), byte(out.a));
        }
    }
}

} // namespace cg
