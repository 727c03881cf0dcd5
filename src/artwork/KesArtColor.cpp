/*
 * Builds immutable colours as shared objects and derives new ones from them; no method changes a
 * colour in place. Components are stored as given, without clamping. Hue, saturation and
 * brightness are worked out from red, green and blue on each call, and withBrightness and
 * withSaturation go through them and back by colorWithHSBA.
 */
#include "artwork/KesArtColor.h"

#include <algorithm>
#include <cmath>

KesArtColorPtr KesArtColor::colorWithRGBA(double red, double green, double blue, double alpha)
{
    return std::make_shared<const KesArtColor>(cg::RGBA{red, green, blue, alpha}, Space::StandardRGB);
}

KesArtColorPtr KesArtColor::calibratedColorWithRGBA(double red, double green, double blue, double alpha)
{
    return std::make_shared<const KesArtColor>(cg::RGBA{red, green, blue, alpha}, Space::CalibratedRGB);
}

KesArtColorPtr KesArtColor::colorWithHSBA(double hue, double saturation, double brightness, double alpha)
{
    // Hue wraps, so 1.25 and -0.75 both mean 0.25, which gives h = 1.5, sector 1 and f = 0.5; at
    // full saturation and brightness that is (0.5, 1, 0). Saturation is clamped, brightness is
    // not.
    const double h = (hue - std::floor(hue)) * 6, s = std::clamp(saturation, 0.0, 1.0), v = brightness;
    // A tiny negative hue can round to exactly one turn, making h 6; the remainder brings it back
    // to sector 0, red.
    const int sector = int(std::floor(h)) % 6;
    const double f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    return colorWithRGBA(r, g, b, alpha);
}

KesArtColorPtr KesArtColor::white()
{
    static const KesArtColorPtr color = colorWithRGBA(1, 1, 1, 1);
    return color;
}

KesArtColorPtr KesArtColor::black()
{
    static const KesArtColorPtr color = colorWithRGBA(0, 0, 0, 1);
    return color;
}

KesArtColorPtr KesArtColor::grayColor()
{
    static const KesArtColorPtr color = colorWithRGBA(0.5, 0.5, 0.5, 1);
    return color;
}

KesArtColorPtr KesArtColor::lightGrayColor()
{
    static const KesArtColorPtr color = colorWithRGBA(2.0 / 3, 2.0 / 3, 2.0 / 3, 1);
    return color;
}

double KesArtColor::brightness() const { return std::max({m_rgba.r, m_rgba.g, m_rgba.b}); }

double KesArtColor::saturation() const
{
    const double high = brightness(), low = std::min({m_rgba.r, m_rgba.g, m_rgba.b});
    // Black has nothing to divide by and counts as unsaturated.
    return high > 0 ? (high - low) / high : 0;
}

double KesArtColor::hue() const
{
    const double r = m_rgba.r, g = m_rgba.g, b = m_rgba.b;
    const double high = std::max({r, g, b}), span = high - std::min({r, g, b});
    if (!(span > 0)) return 0;
    double h;
    // Exact comparison works because high is a copy of one of the three. Red's sector can go
    // negative: (1, 0, 0.5) gives -0.5, then -1/12, and the last line moves it to 11/12.
    if (high == r) h = (g - b) / span;
    else if (high == g) h = 2 + (b - r) / span;
    else h = 4 + (r - g) / span;
    h /= 6;
    return h < 0 ? h + 1 : h;
}

// The result keeps this colour's space, not the other's. A fraction outside 0…1 extrapolates.
KesArtColorPtr KesArtColor::blended(double f, const KesArtColor &k) const
{
    const cg::RGBA &c = m_rgba, &o = k.m_rgba;
    return std::make_shared<const KesArtColor>(
        cg::RGBA{(1 - f) * c.r + f * o.r, (1 - f) * c.g + f * o.g, (1 - f) * c.b + f * o.b, (1 - f) * c.a + f * o.a}, m_space);
}

KesArtColorPtr KesArtColor::withAlpha(double alpha) const
{
    return std::make_shared<const KesArtColor>(cg::RGBA{m_rgba.r, m_rgba.g, m_rgba.b, alpha}, m_space);
}

// Black has hue and saturation 0, so at brightness 0.5 it becomes the grey (0.5, 0.5, 0.5). The
// result is in standard RGB whatever this colour's space.
KesArtColorPtr KesArtColor::withBrightness(double value) const { return colorWithHSBA(hue(), saturation(), value, alpha()); }

KesArtColorPtr KesArtColor::withSaturation(double value) const { return colorWithHSBA(hue(), value, brightness(), alpha()); }

bool KesArtColor::hasComponents(double red, double green, double blue, double alpha, double tolerance) const
{
    return std::fabs(m_rgba.r - red) <= tolerance && std::fabs(m_rgba.g - green) <= tolerance && std::fabs(m_rgba.b - blue) <= tolerance
           && std::fabs(m_rgba.a - alpha) <= tolerance;
}
