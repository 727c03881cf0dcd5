#pragma once
// What the value types, the timelines, the paint editor and the importers ask
// of colours beyond their spaces: hex texts, the HTML colour names, a coarse
// English name for any colour, saturation changes, one colour laid over
// another, and colours from CIE Lab and LCh coordinates. Free functions over
// cg::Color without state; HSB goes through sRGB (the generic RGB here).

#include "platform/color/CGColorSpace.h"

#include <QtCore/QString>
#include <map>
#include <optional>

namespace cg {

// Hue, saturation and brightness (each 0 … 1) of RGB components, and back.
void ColorRGBToHSB(double red, double green, double blue, double *hue, double *saturation, double *brightness);
void ColorHSBToRGB(double hue, double saturation, double brightness, double *red, double *green, double *blue);

// The colour's sRGB components and alpha: RGB and Lab colours converted
// (unclamped), a grey as the same level in every channel. False for a
// pattern colour or a colour without a space.
bool ColorGetSRGBComponents(const Color &color, double rgba[4]);

// "#" and "x" trimmed from both ends, the rest scanned as one hexadecimal
// number: six characters are RRGGBB (alpha 255), eight RRGGBBAA, anything
// else all four channels 0; each channel divided by 255, in sRGB.
Color ColorWithHexRGBAColor(const QString &text);

// The 140 HTML colour names (CSS 3 less the "grey" spellings), in camel case,
// to "#" and six upper-case hexadecimal digits.
const std::map<QString, QString> &ColorHTMLNameAndHexDictionary();
// The value of a name, whatever its case; nothing for a name not in the table.
std::optional<QString> ColorRGBHexForHTMLColorName(const QString &name);

// "black", "white", "gray", "red", "orange", "yellow", "green", "blue",
// "purple", "brown", "image" for a pattern colour, "?" for a colour that has
// no sRGB form. Each sRGB channel becomes a level 0 … 4 (×4, single precision,
// rounded half away from zero; levels of extended colours are clamped).
QString ColorNaturalName(const Color &color);

// The same hue, brightness and alpha with the saturation given (0 for
// desaturated), made in the generic RGB space.
Color ColorDesaturated(const Color &color);
Color ColorWithSaturation(const Color &color, double saturation);

// The receiver laid over the colour beneath, in sRGB: each channel
// beneath × (1 − a) + top × a, alpha beneath × (1 − a) + a, where a is the
// top's alpha. The components are not divided by the resulting alpha.
Color ColorOverColor(const Color &top, const Color &beneath);

// A colour of the shared Lab space (alpha 1), and one from lightness,
// chroma and hue in radians: (L, C cos h, C sin h).
Color ColorWithLightnessChannelAChannelB(double lightness, double a, double b);
Color ColorWithLightnessChromaHue(double lightness, double chroma, double hue);

// A colour at another alpha.
Color ColorWithAlphaComponent(const Color &color, double alpha);

// A pattern colour (the artwork's picture fills): its space is the pattern space.
Color ColorPattern();

} // namespace cg
