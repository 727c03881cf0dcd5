/*
 * Converts colour records between hue-saturation-brightness and red-green-blue, and moves RGB
 * components from one colour space to another. The two HSB functions are plain arithmetic and
 * carry the space code through unchanged. Changes of space meet in WDMRGBMakeConverted, which
 * takes the source as a space object, so records and platform colours share one path.
 */
#include "values/WDMRGB.h"

#include "foundation/KesMath.h"
#include "platform/color/CGColorSpace.h"

#include <cmath>

const cg::ColorSpace *WDMRGBSpaceGetCGColorSpace(WDMRGBSpace space)
{
    switch (space) {
    case WDMRGBSpace_GenericRGB: return cg::ColorSpaceGetNamed(cg::ColorSpaceName::GenericRGB);
    case WDMRGBSpace_SRGB: return cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB);
    case WDMRGBSpace_DisplayP3: return cg::ColorSpaceGetNamed(cg::ColorSpaceName::DisplayP3);
    case WDMRGBSpace_LinearSRGB: return cg::ColorSpaceGetNamed(cg::ColorSpaceName::LinearSRGB);
    default: return cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceRGB);
    }
}

WDMRGB WDMRGBFromHSB(WDMHSB hsb)
{
    // Whole turns drop out: hue -0.25 becomes 0.75, and 1 becomes 0.
    const double f = hsb.hue - std::floor(hsb.hue);
    const double x = 6 * f;
    const double fx = std::floor(x);
    WDMRGB rgb{hsb.space, 0, 0, 0};
    // An infinite or NaN hue ends here as black; the test must precede the cast, which is
    // undefined for such values.
    if (!std::isfinite(fx)) return rgb;
    // A tiny negative hue can round f up to 1 and fx to 6; the remainder brings that back to
    // sector 0, red.
    const long sector = static_cast<long>(fx) % 6;
    if (sector < 0 || sector > 5) return rgb;
    const double g = x - fx;
    const double s = hsb.saturation;
    // Hue 0.25 at full saturation gives x = 1.5, sector 1, g = 0.5 and q = 0.5, so red 0.5, green
    // 1, blue 0.
    const double p = 1 - s, q = 1 - s * g, t = 1 - (1 - g) * s;
    double r = 0, gr = 0, b = 0;
    switch (sector) {
    case 0: r = 1, gr = t, b = p; break;
    case 1: r = q, gr = 1, b = p; break;
    case 2: r = p, gr = 1, b = t; break;
    case 3: r = p, gr = q, b = 1; break;
    case 4: r = t, gr = p, b = 1; break;
    default: r = 1, gr = p, b = q; break;
    }
    rgb.red = r * hsb.brightness;
    rgb.green = gr * hsb.brightness;
    rgb.blue = b * hsb.brightness;
    return rgb;
}

WDMHSB WDMHSBFromRGB(WDMRGB rgb)
{
    const double max = std::fmax(rgb.red, std::fmax(rgb.green, rgb.blue));
    const double min = std::fmin(rgb.red, std::fmin(rgb.green, rgb.blue));
    double delta = max - min;
    // An exact 0 skips the division below, so a grey gets hue 0 and saturation 0.
    if (KesEqual(delta, 0)) delta = 0;
    double hue = 0;
    if (delta != 0) {
        double numerator = 0, offset = 0;
        if (KesEqual(max, rgb.red)) numerator = rgb.green - rgb.blue, offset = 0;
        else if (KesEqual(max, rgb.green)) numerator = rgb.blue - rgb.red, offset = 2;
        else if (KesEqual(max, rgb.blue)) numerator = rgb.red - rgb.green, offset = 4;
        // Adding 6 keeps the hue from going negative: (1, 0, 0.5) gives -0.5, then 5.5, and a hue
        // of about 0.917.
        hue = std::fmod(std::fmod(numerator / delta, 6) + offset + 6, 6) / 6;
    }
    const double saturation = max == 0 ? 0 : delta / max;
    return WDMHSB{rgb.space, hue, saturation, max};
}

WDMRGB WDMRGBMakeConverted(const cg::ColorSpace *source, WDMRGBSpace target, double red, double green, double blue)
{
    const cg::ColorSpace *targetSpace = WDMRGBSpaceGetCGColorSpace(target);
    if (source == targetSpace) return WDMRGB{target, red, green, blue};
    if (!source || source->model() != cg::ColorSpaceModel::RGB) return WDMRGB{target, 0, 0, 0};
    float pixel[4] = {float(red), float(green), float(blue), 1.0f};
    // On failure the unconverted components are kept (through single precision all the same).
    cg::ColorConvertRGBA(source, targetSpace, pixel);
    return WDMRGB{target, pixel[0], pixel[1], pixel[2]};
}

WDMRGB WDMRGBConvertToSpace(WDMRGBSpace target, WDMRGB rgb)
{
    return WDMRGBMakeConverted(WDMRGBSpaceGetCGColorSpace(rgb.space), target, rgb.red, rgb.green, rgb.blue);
}

WDMRGB WDMRGBFromCGColor(const cg::Color &color, WDMRGBSpace target)
{
    // The count is checked before three components are read by index.
    if (!color.space || color.space->model() != cg::ColorSpaceModel::RGB || color.components.size() < 3) return WDMRGB{target, 0, 0, 0};
    return WDMRGBMakeConverted(color.space, target, color.components[0], color.components[1], color.components[2]);
}

cg::Color WDMRGBCreateCGColor(WDMRGB rgb)
{
    return cg::Color{WDMRGBSpaceGetCGColorSpace(rgb.space), {rgb.red, rgb.green, rgb.blue}, 1.0};
}
