#pragma once
// The colour value: hue, saturation, brightness and alpha (what the colour
// editors change and what equality compares), with a cached red-green-blue
// form in sRGB (what arithmetic, interpolation, hashing, hex text and drawing
// use). A colour made from RGB gives back exactly those components. Nothing
// is clamped: sums and extrapolations may give wide colours.

#include "values/KesValue.h"
#include "values/WDMRGB.h"

#include <cstdint>
#include <functional>

namespace cg {
class ColorSpace;
struct Color;
} // namespace cg

class KesColor;
using KesColorPtr = std::shared_ptr<const KesColor>;

class KesColor final : public KesValue {
public:
    static KesColorPtr colorWithHue(double hue, double saturation, double brightness, double alpha);
    static KesColorPtr colorWithRed(double red, double green, double blue, double alpha);
    // 0xRRGGBB; higher bits are ignored.
    static KesColorPtr colorWithHex(std::uint32_t hex, double alpha);
    static KesColorPtr colorWithCGColor(const cg::Color &color);
    // The colour converted to extended sRGB first (a grey becomes its RGB grey).
    static KesColorPtr colorWithNSColor(const cg::Color &color);
    static KesColorPtr random();
    static const cg::ColorSpace *CGColorSpace();

    static KesColorPtr white();
    static KesColorPtr gray();
    static KesColorPtr grey() { return gray(); }
    static KesColorPtr black();
    static KesColorPtr red();
    static KesColorPtr green();
    static KesColorPtr blue();
    static KesColorPtr clearWhite();
    static KesColorPtr clearBlack();
    static KesColorPtr zero() { return clearBlack(); }

    // The designated initialiser: a cache in sRGB is kept as given, any other is recomputed.
    KesColor(double hue, double saturation, double brightness, double alpha, WDMRGB cachedRGB);

    double hue() const { return m_hue; }
    double saturation() const { return m_saturation; }
    double brightness() const { return m_brightness; }
    double alpha() const { return m_alpha; }
    WDMRGB cachedRGB() const { return m_rgb; }
    WDMRGB rgb() const { return m_rgb; }
    WDMHSB hsb() const { return WDMHSB{WDMRGBSpace_SRGB, m_hue, m_saturation, m_brightness}; }

    KesColorPtr replacingHue(double hue, double saturation, double brightness, double alpha) const;
    KesColorPtr replacingHue(double hue) const { return replacingHue(hue, m_saturation, m_brightness, m_alpha); }
    KesColorPtr replacingSaturation(double saturation, double brightness) const { return replacingHue(m_hue, saturation, brightness, m_alpha); }
    KesColorPtr replacingBrightness(double brightness) const { return replacingHue(m_hue, m_saturation, brightness, m_alpha); }
    KesColorPtr replacingAlpha(double alpha) const;
    // Keeps the receiver's hue and saturation where the new colour is black or grey.
    KesColorPtr replacingRed(double red, double green, double blue, double alpha) const;
    KesColorPtr replacingHex(std::uint32_t hex, double alpha) const;
    KesColorPtr replacingCGColor(const cg::Color &color) const;
    KesColorPtr replacingNSColor(const cg::Color &color) const { return replacingCGColor(color); }
    std::uint32_t hex() const;
    cg::Color CGColor() const;
    KesColorPtr clamping() const;
    bool isWide() const;
    bool isGrayscale() const { return m_saturation == 0 || m_brightness == 0; }
    bool isWhite() const { return m_saturation == 0 && m_brightness == 1; }
    bool isBlack() const { return m_brightness == 0; }
    bool needsMoreContrastWhenDrawInThumbnail() const { return m_brightness < 0.3; }

    // The block applied to red, green, blue and alpha of the receiver and the other.
    KesColorPtr performingArithmeticWithColor(const KesColorPtr &other, const std::function<double(double, double)> &block) const;

    KesType type() const override { return KesTypeColor; }
    KesValuePtr interpolateToValue(const KesValuePtr &other, double phase) const override;
    KesValuePtr add(const KesValuePtr &other) const override;
    KesValuePtr subtract(const KesValuePtr &other) const override;
    KesValuePtr multiply(const KesValuePtr &other) const override;
    KesValuePtr multiplyByConstant(double constant) const override;
    bool supportsArithmetics() const override { return true; }
    KesValuePtr zeroOfClass() const override { return zero(); }
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    KesObjectPtr duplicate() const override;

    void encodeWithCoder(KesCoder &coder) const override;
    static KesColorPtr initWithCoder(KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesColor"); }
    QString description() const override;

    KesColorPtr selfColor() const { return std::static_pointer_cast<const KesColor>(self()); }

private:
    double m_hue, m_saturation, m_brightness, m_alpha;
    WDMRGB m_rgb;
};

// The colour of a value (asserts its class).
const KesColorPtr KesColorOf(const KesValuePtr &value);
