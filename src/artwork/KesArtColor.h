#pragma once
// The colours of the interface artwork: red, green, blue and alpha in
// doubles, made once and shared (palette getters hand out the same object,
// so identity says whether two entries are one colour). Colours in the
// standard RGB space and in calibrated RGB are drawn alike on this system;
// the space is kept so a palette says how its colours were made.

#include "platform/graphics/CGContext.h"

#include <memory>

class KesArtColor;
using KesArtColorPtr = std::shared_ptr<const KesArtColor>;

class KesArtColor {
public:
    enum class Space { StandardRGB, CalibratedRGB };

    static KesArtColorPtr colorWithRGBA(double red, double green, double blue, double alpha);
    static KesArtColorPtr calibratedColorWithRGBA(double red, double green, double blue, double alpha);
    // Hue in turns (0…1), saturation, brightness and alpha in 0…1.
    static KesArtColorPtr colorWithHSBA(double hue, double saturation, double brightness, double alpha);
    // The platform's named colours: opaque white and black, grey 0.5, light grey 2/3.
    static KesArtColorPtr white();
    static KesArtColorPtr black();
    static KesArtColorPtr grayColor();
    static KesArtColorPtr lightGrayColor();

    double red() const { return m_rgba.r; }
    double green() const { return m_rgba.g; }
    double blue() const { return m_rgba.b; }
    double alpha() const { return m_rgba.a; }
    Space space() const { return m_space; }
    cg::RGBA rgba() const { return m_rgba; }
    // Hue, saturation, brightness: a grey has hue and saturation 0.
    double hue() const;
    double saturation() const;
    double brightness() const;

    // (1 − f) × this + f × other over red, green, blue and alpha.
    KesArtColorPtr blended(double fraction, const KesArtColor &other) const;
    KesArtColorPtr withAlpha(double alpha) const;
    // This colour's hue, saturation and alpha with another brightness, or its hue, brightness and alpha with another saturation.
    KesArtColorPtr withBrightness(double brightness) const;
    KesArtColorPtr withSaturation(double saturation) const;

    bool hasComponents(double red, double green, double blue, double alpha, double tolerance = 1e-12) const;

    KesArtColor(cg::RGBA rgba, Space space) : m_rgba(rgba), m_space(space) {}

private:
    cg::RGBA m_rgba;
    Space m_space;
};
