/*
 * Makes colours, converts them between HSB, sRGB and platform colours, and does arithmetic on
 * them. The HSB route derives the RGB, the RGB route derives the HSB, and both end in one
 * constructor; no method changes a colour after that. Results of arithmetic pass through
 * replacingRed, which may carry the receiver's hue on, so it matters which operand is the receiver
 * even where the sum itself is symmetric.
 */
#include "values/KesColor.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesHash.h"
#include "foundation/KesStoredRange.h"
#include "foundation/KesMath.h"
#include "platform/color/CGColorSpace.h"
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <cfloat>
#include <cmath>

namespace {
const KesColor &colorArgument(const KesObject *other)
{
    KES_ASSERT_VALUE_KIND(other, KesColor, "[other isKindOfClass: [KesColor class]]");
    return *static_cast<const KesColor *>(other);
}
} // namespace

const KesColorPtr KesColorOf(const KesValuePtr &value)
{
    // Called for its assertion alone; the static cast below relies on it.
    colorArgument(value.get());
    return std::static_pointer_cast<const KesColor>(value);
}

// The two forms are not checked against each other, so a caller that passes an sRGB cache must
// have taken it from the same colour as the hue, saturation and brightness.
KesColor::KesColor(double hue, double saturation, double brightness, double alpha, WDMRGB cachedRGB)
{
    KES_ASSERT(KesIsReal(hue));
    KES_ASSERT(KesIsReal(saturation));
    KES_ASSERT(KesIsReal(brightness));
    KES_ASSERT(KesIsReal(alpha));
    m_hue = hue, m_saturation = saturation, m_brightness = brightness, m_alpha = alpha;
    m_rgb = cachedRGB.space == WDMRGBSpace_SRGB ? cachedRGB : WDMRGBFromHSB(WDMHSB{WDMRGBSpace_SRGB, hue, saturation, brightness});
}

KesColorPtr KesColor::colorWithHue(double hue, double saturation, double brightness, double alpha)
{
    return std::make_shared<const KesColor>(hue, saturation, brightness, alpha, WDMRGBFromHSB(WDMHSB{WDMRGBSpace_SRGB, hue, saturation, brightness}));
}

KesColorPtr KesColor::colorWithRed(double red, double green, double blue, double alpha)
{
    const WDMRGB rgb{WDMRGBSpace_SRGB, red, green, blue};
    const WDMHSB hsb = WDMHSBFromRGB(rgb);
    return std::make_shared<const KesColor>(hsb.hue, hsb.saturation, hsb.brightness, alpha, rgb);
}

KesColorPtr KesColor::colorWithHex(std::uint32_t hex, double alpha)
{
    return colorWithRed(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha);
}

KesColorPtr KesColor::colorWithCGColor(const cg::Color &color)
{
    const WDMRGB rgb = WDMRGBFromCGColor(color, WDMRGBSpace_SRGB);
    return colorWithRed(rgb.red, rgb.green, rgb.blue, color.alpha);
}

// Sorts the colour by its space first. Plain grey and plain RGB have their own ways below; other
// spaces are turned into sRGB components here, and if that gives none, or there is no space at
// all, the colour goes on to the general conversion at the end.
KesColorPtr KesColor::colorWithNSColor(const cg::Color &color)
{
    const cg::ColorSpace *extended = cg::ColorSpaceGetNamed(cg::ColorSpaceName::ExtendedSRGB);
    const bool plainGray = color.space && color.space->model() == cg::ColorSpaceModel::Gray && !color.space->isICCBased()
                           && !color.space->separationTarget();
    const bool rgb = color.space && color.space->model() == cg::ColorSpaceModel::RGB && !color.space->isICCBased();
    if (color.space && !plainGray && !rgb) {
        // CMYK, indexed, Lab, separation and ICC colours go through their sRGB form, unclamped.
        double rgba[4];
        if (cg::ColorGetSRGBComponents(color, rgba)) return colorWithCGColor(cg::Color{extended, {rgba[0], rgba[1], rgba[2]}, color.alpha});
    }
    if (plainGray && !color.components.empty()) {
        // A grey of the sRGB curve is the same grey in each RGB channel.
        const double g = color.components[0];
        return colorWithCGColor(cg::Color{extended, {g, g, g}, color.alpha});
    }
    // RGB colours convert unclamped, which is what extended sRGB holds.
    return colorWithCGColor(color);
}

KesColorPtr KesColor::random()
{
    // The range runs past 1 and is then clamped, so an even draw gives exactly 1 in (2 - 1) / (2 -
    // 0.5), about two thirds, of the cases. Random colours thus lean to full saturation,
    // brightness and opacity.
    return colorWithHue(KesRandomInRange(0, 1), KesClampTo(KesRandomInRange(0.5, 2), 0, 1), KesClampTo(KesRandomInRange(0.5, 2), 0, 1),
                        KesClampTo(KesRandomInRange(0.5, 2), 0, 1));
}

const cg::ColorSpace *KesColor::CGColorSpace() { return WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_SRGB); }

KesColorPtr KesColor::white() { return colorWithHue(0, 0, 1, 1); }
KesColorPtr KesColor::gray() { return colorWithHue(0, 0, 0.5, 1); }
KesColorPtr KesColor::black() { return colorWithHue(0, 0, 0, 1); }
KesColorPtr KesColor::red() { return colorWithHue(0, 1, 1, 1); }
KesColorPtr KesColor::green() { return colorWithHue(1.0 / 3, 1, 1, 1); }
KesColorPtr KesColor::blue() { return colorWithHue(2.0 / 3, 1, 1, 1); }
KesColorPtr KesColor::clearWhite() { return colorWithHue(0, 0, 1, 0); }
KesColorPtr KesColor::clearBlack() { return colorWithHue(0, 0, 0, 0); }

KesColorPtr KesColor::replacingHue(double hue, double saturation, double brightness, double alpha) const
{
    // An unchanged colour gives back the same object and with it the RGB cache, which a new colour
    // would work out again from HSB.
    if (KesEqual(hue, m_hue) && KesEqual(saturation, m_saturation) && KesEqual(brightness, m_brightness) && KesEqual(alpha, m_alpha))
        return selfColor();
    return colorWithHue(hue, saturation, brightness, alpha);
}

KesColorPtr KesColor::replacingAlpha(double alpha) const
{
    if (KesEqual(alpha, m_alpha)) return selfColor();
    // The RGB form does not depend on alpha, so it is passed on untouched and the exact components
    // survive.
    return std::make_shared<const KesColor>(m_hue, m_saturation, m_brightness, alpha, m_rgb);
}

KesColorPtr KesColor::replacingRed(double red, double green, double blue, double alpha) const
{
    KES_ASSERT(KesIsReal(red));
    KES_ASSERT(KesIsReal(green));
    KES_ASSERT(KesIsReal(blue));
    KES_ASSERT(KesIsReal(alpha));
    const WDMRGB rgb{WDMRGBSpace_SRGB, red, green, blue};
    WDMHSB hsb = WDMHSBFromRGB(rgb);
    // Black has no hue or saturation of its own in RGB. When receiver and result are both black,
    // the receiver's are kept, so a hue picked earlier is not lost: from hue 0.6 and brightness 0,
    // setting RGB to 0, 0, 0 still gives hue 0.6.
    if (KesEqual(m_brightness, 0) && KesEqual(hsb.brightness, 0)) {
        hsb.hue = m_hue;
        hsb.saturation = m_saturation;
    }
    // Grey has a brightness but no hue, so from grey to grey only the hue is carried over.
    if (KesEqual(m_saturation, 0) && KesEqual(hsb.saturation, 0)) hsb.hue = m_hue;
    return std::make_shared<const KesColor>(hsb.hue, hsb.saturation, hsb.brightness, alpha, rgb);
}

KesColorPtr KesColor::replacingHex(std::uint32_t hex, double alpha) const
{
    return replacingRed(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha);
}

KesColorPtr KesColor::replacingCGColor(const cg::Color &color) const
{
    const WDMRGB rgb = WDMRGBFromCGColor(color, WDMRGBSpace_SRGB);
    return replacingRed(rgb.red, rgb.green, rgb.blue, color.alpha);
}

std::uint32_t KesColor::hex() const
{
    const WDMRGB rgb = WDMRGBConvertToSpace(WDMRGBSpace_SRGB, m_rgb);
    const auto byte = [](double c) {
        return static_cast<std::uint32_t>(KesClampTo(KesRound(KesClampTo(c, 0, 1) * 255), 0, 255));
    };
    return byte(rgb.red) * 65536 + byte(rgb.green) * 256 + byte(rgb.blue);
}

cg::Color KesColor::CGColor() const { return cg::Color{CGColorSpace(), {m_rgb.red, m_rgb.green, m_rgb.blue}, m_alpha}; }

KesColorPtr KesColor::clamping() const
{
    // Clamps HSB, not RGB, and makes the RGB anew from it. A hue past 1 stops at 1 and does not
    // wrap round.
    return colorWithHue(KesClampTo(m_hue, 0, 1), KesClampTo(m_saturation, 0, 1), KesClampTo(m_brightness, 0, 1), KesClampTo(m_alpha, 0, 1));
}

bool KesColor::isWide() const
{
    for (double c : {m_rgb.red, m_rgb.green, m_rgb.blue})
        if (c < 0 || c > 1) return true;
    return false;
}

// Works on RGB and alpha, not on HSB, and lets replacingRed find the new hue. The block's results
// must be real numbers, as replacingRed asserts, but they may lie outside 0...1.
KesColorPtr KesColor::performingArithmeticWithColor(const KesColorPtr &other, const std::function<double(double, double)> &block) const
{
    KES_ASSERT(other != nullptr);
    const WDMRGB a = m_rgb, b = other->m_rgb;
    return replacingRed(block(a.red, b.red), block(a.green, b.green), block(a.blue, b.blue), block(m_alpha, other->m_alpha));
}

KesValuePtr KesColor::interpolateToValue(const KesValuePtr &other, double phase) const
{
    // The channels move in RGB, so the path between two colours does not follow the hue circle.
    return performingArithmeticWithColor(KesColorOf(other), [phase](double a, double b) { return KesInterpolate(a, b, phase); });
}

KesValuePtr KesColor::add(const KesValuePtr &other) const
{
    return performingArithmeticWithColor(KesColorOf(other), [](double a, double b) { return a + b; });
}

KesValuePtr KesColor::subtract(const KesValuePtr &other) const
{
    return performingArithmeticWithColor(KesColorOf(other), [](double a, double b) { return a - b; });
}

KesValuePtr KesColor::multiply(const KesValuePtr &other) const
{
    const KesColorPtr b = KesColorOf(other);
    // zero() is black with alpha 0, so each product would be 0 and the receiver can stand for the
    // result.
    if (isEqualForAnimationTo(zero().get())) return selfValue();
    return performingArithmeticWithColor(b, [](double x, double y) { return x * y; });
}

KesValuePtr KesColor::multiplyByConstant(double k) const
{
    // Alpha is scaled too: opaque white times 0.5 is grey 0.5 at alpha 0.5.
    return replacingRed(m_rgb.red * k, m_rgb.green * k, m_rgb.blue * k, m_alpha * k);
}

bool KesColor::isEqualForAnimationTo(const KesObject *other) const
{
    const KesColor &o = colorArgument(other);
    // Two blacks of different hue differ here although they look the same, so a change of hue
    // alone counts as a change.
    return KesEqual(m_hue, o.m_hue) && KesEqual(m_saturation, o.m_saturation) && KesEqual(m_brightness, o.m_brightness) && KesEqual(m_alpha, o.m_alpha);
}

KesHashValue KesColor::hashForAnimation() const
{
    // Taken from RGB, so blacks that differ only in hue share a hash though they are not equal.
    const KesHashValue h[4] = {KesHashForDouble(m_rgb.red), KesHashForDouble(m_rgb.green), KesHashForDouble(m_rgb.blue), KesHashForDouble(m_alpha)};
    return _KesHashCombine(h, 4);
}

KesObjectPtr KesColor::duplicate() const { return std::make_shared<const KesColor>(m_hue, m_saturation, m_brightness, m_alpha, m_rgb); }

// The RGB form is not written; initWithCoder makes it again from HSB, so components that were
// given as RGB may come back with a rounding difference.
void KesColor::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeString(QStringLiteral("sRGB"), QStringLiteral("colorSpace"));
    KesDefaultCoding::encodeDouble(m_hue, QStringLiteral("hue"), coder, {});
    KesDefaultCoding::encodeDouble(m_saturation, QStringLiteral("saturation"), coder, {});
    KesDefaultCoding::encodeDouble(m_brightness, QStringLiteral("brightness"), coder, {});
    KesDefaultCoding::encodeDouble(m_alpha, QStringLiteral("alpha"), coder, {});
}

KesColorPtr KesColor::initWithCoder(KesDecoder &decoder)
{
    const double hue = KesDefaultCoding::decodeDouble(QStringLiteral("hue"), decoder, {});
    const double saturation = KesDefaultCoding::decodeDouble(QStringLiteral("saturation"), decoder, {});
    const double brightness = KesDefaultCoding::decodeDouble(QStringLiteral("brightness"), decoder, {});
    const double alpha = KesDefaultCoding::decodeDouble(QStringLiteral("alpha"), decoder, {});
    // Checked first, so that the decoder's own error stands and is not replaced by the range error
    // below.
    if (decoder.failed()) return nullptr;
    // Numbers are bounded by the single-precision range; a component beyond
    // it would overflow when animated (the difference of two such colours is
    // no longer finite).
    if (!KesIsWithinStoredRange(hue) || !KesIsWithinStoredRange(saturation) || !KesIsWithinStoredRange(brightness) ||
        !KesIsWithinStoredRange(alpha)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A colour needs finite components within ±3.4e38."));
        return nullptr;
    }
    return colorWithHue(hue, saturation, brightness, alpha);
}

QString KesColor::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {ns::str(KesFormat("%3.f°", m_hue * 360)), ns::str(KesFormat("%3.f%%", m_saturation * 100)),
                                                ns::str(KesFormat("%3.f%%", m_brightness * 100)), ns::str(KesFormat("%3.f%%", m_alpha * 100))},
                                               false);
}
