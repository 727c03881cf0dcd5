/*
 * Turns colours of differing spaces into sRGB components and builds the other colour helpers on
 * that result. ColorGetSRGBComponents hands over to srgbComponents, which follows separation and
 * indexed spaces down to the space beneath them, sends profile-based colours through a transform
 * made for the single colour, and works out the rest by formula or with the shared converter.
 * Naming, saturation changes and compositing start from those sRGB values, with saturation going
 * through the RGB and HSB pair. Colours made here sit in named spaces that live as long as the
 * process, so they carry no owner reference.
 */
#include "platform/color/NSColor+WDMAdditions.h"

#include "platform/color/NSGradient+Manipulation.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cg {

// Hue comes out as a fraction of a full turn, from 0 up to 1. Grey has no hue and answers 0, and
// black also answers saturation 0, which avoids dividing by zero. For (0, 0.5, 1) blue is largest,
// so h = 4 + (0 − 0.5) / 1 = 3.5, giving hue 0.583 with saturation and brightness 1.
void ColorRGBToHSB(double red, double green, double blue, double *hue, double *saturation, double *brightness)
{
    const double max = std::max({red, green, blue}), min = std::min({red, green, blue});
    const double delta = max - min;
    *brightness = max;
    *saturation = max > 0 ? delta / max : 0;
    double h = 0;
    if (delta > 0) {
        // Exact comparison works because max is a copy of one of the inputs. On a tie the earlier
        // test wins: yellow (1, 1, 0) takes the red case and gets h = 1, which is hue 1/6.
        if (max == red)
            h = (green - blue) / delta;
        else if (max == green)
            h = 2 + (blue - red) / delta;
        else
            h = 4 + (red - green) / delta;
        h /= 6;
        // The red case goes negative when blue exceeds green: (1, 0, 0.5) gives −0.5 / 6 = −0.083,
        // which wraps to 0.917.
        if (h < 0) h += 1;
    }
    *hue = h;
}

// The inverse of ColorRGBToHSB. Only the hue is wrapped; saturation and brightness are used as
// given, without clamping.
void ColorHSBToRGB(double hue, double saturation, double brightness, double *red, double *green, double *blue)
{
    // Hue 1 is hue 0: both ends of a hue strip are red.
    const double h = (hue - std::floor(hue)) * 6;
    // A tiny negative hue can round to exactly 1 after the floor is subtracted, making h 6. The
    // limit keeps the index inside the six rows, and sector 5 with f = 1 still comes out red.
    const int sector = std::min(5, int(h));
    const double f = h - sector;
    // p is the lowest channel, q the one falling across the sector and t the one rising. Hue 0.25
    // at full saturation and brightness gives h = 1.5, sector 1 and f = 0.5, so the row {q, v, p}
    // is (0.5, 1, 0).
    const double v = brightness, p = v * (1 - saturation), q = v * (1 - saturation * f), t = v * (1 - saturation * (1 - f));
    const double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    *red = rgb[sector][0], *green = rgb[sector][1], *blue = rgb[sector][2];
}

namespace {

// A colour of an ICC profile's space in sRGB, through a transform made for
// the one colour (run-time spaces are never cached by address).
bool iccToSRGB(const Color &color, double rgb[3])
{
    // This profile belongs to the call and has to be closed on each way out, while the colour's
    // own profile stays with its space and is not closed here.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number format = TYPE_RGB_DBL;
    double input[4] = {0, 0, 0, 0};
    const auto component = [&](std::size_t i) { return i < color.components.size() ? color.components[i] : 0.0; };
    switch (color.space->model()) {
    case ColorSpaceModel::RGB: format = TYPE_RGB_DBL; for (int i = 0; i < 3; ++i) input[i] = component(i); break;
    case ColorSpaceModel::Gray: format = TYPE_GRAY_DBL; input[0] = component(0); break;
    // LittleCMS takes floating-point ink amounts as percentages, so a component of 0.5 is passed
    // as 50. The other models go in unscaled.
    case ColorSpaceModel::CMYK: format = TYPE_CMYK_DBL; for (int i = 0; i < 4; ++i) input[i] = component(i) * 100.0; break;
    case ColorSpaceModel::Lab: format = TYPE_Lab_DBL; for (int i = 0; i < 3; ++i) input[i] = component(i); break;
    // Pattern and indexed models have no pixel format to hand to the transform.
    default: cmsCloseProfile(srgb); return false;
    }
    cmsHTRANSFORM t = cmsCreateTransform(static_cast<cmsHPROFILE>(color.space->profile()), format, srgb, TYPE_RGB_DBL,
                                         INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    // A finished LittleCMS transform no longer needs the profiles it was made from, so the profile
    // can be closed before the pixel is converted, and this also covers the failure return below.
    cmsCloseProfile(srgb);
    if (!t) return false;
    cmsDoTransform(t, input, rgb, 1);
    cmsDeleteTransform(t);
    return true;
}

// Declared ahead because the public entry point comes before the definition. The depth counts how
// many spaces have been followed so far.
bool srgbComponents(const Color &color, double rgba[4], int depth);

} // namespace

// On failure the red, green and blue slots keep what the caller put there, but alpha may already
// be written. ColorWithSaturation and ColorOverColor ignore the answer and rely on this by filling
// the array with zeros first.
bool ColorGetSRGBComponents(const Color &color, double rgba[4]) { return srgbComponents(color, rgba, 0); }

namespace {

bool srgbComponents(const Color &color, double rgba[4], int depth)
{
    // Depths 0 to 4 are accepted, so a colour may pass through at most four separation or indexed
    // steps before the conversion gives up.
    if (!color.space || depth > 4) return false;
    const ColorSpace &space = *color.space;
    // A colour with fewer components than its model needs reads the absent ones as 0 rather than
    // past the end of the vector.
    const auto component = [&](std::size_t i) { return i < color.components.size() ? color.components[i] : 0.0; };
    rgba[3] = color.alpha;
    // Has to come before the model switch: a separation space reports the gray model, so its tint
    // would otherwise be taken as a grey level.
    if (space.separationTarget() && space.separationPalette()) {
        // A tint is the palette's colour in the target space.
        Color target = GradientInterpolatedColorAtLocation(*space.separationPalette(), component(0));
        // The tint's own alpha replaces the one that came with the palette colour.
        target.alpha = color.alpha;
        return srgbComponents(target, rgba, depth + 1);
    }
    // Also ahead of the switch, so that gray and CMYK colours with a profile go through that
    // profile and not through the plain formulas below.
    if (space.isICCBased()) {
        double rgb[3];
        if (!iccToSRGB(color, rgb)) return false;
        rgba[0] = rgb[0], rgba[1] = rgb[1], rgba[2] = rgb[2];
        return true;
    }
    switch (space.model()) {
    case ColorSpaceModel::Gray: rgba[0] = rgba[1] = rgba[2] = component(0); return true;
    case ColorSpaceModel::Pattern: return false;
    case ColorSpaceModel::CMYK: {
        // Black is added to each ink and the sum is capped at 1. C 0.2, M 0.4, Y 0, K 0.1 gives
        // (0.7, 0.5, 0.9), while C 0.2 with K 0.9 sums to 1.1 and gives red 0.
        const double k = component(3);
        rgba[0] = 1 - std::min(1.0, component(0) + k);
        rgba[1] = 1 - std::min(1.0, component(1) + k);
        rgba[2] = 1 - std::min(1.0, component(2) + k);
        return true;
    }
    case ColorSpaceModel::Indexed: {
        const ColorSpaceRef &base = space.baseColorSpace();
        if (!base) return false;
        const std::size_t n = base->numberOfComponents();
        // The index is rounded to the nearest entry and held inside the table's range, so 2.6
        // selects entry 3 and a value past the end selects the last entry.
        const double index = std::clamp(std::round(component(0)), 0.0, double(space.highestIndex()));
        const std::size_t at = std::size_t(index) * n;
        // Entry 3 over a three-component base starts at byte 9 and needs bytes 9 to 11, so the
        // table must hold at least 12.
        if (at + n > space.lookupTable().size()) return false;
        Color entry{.space = base.get(), .alpha = color.alpha, .spaceOwner = base};
        for (std::size_t k = 0; k < n; ++k) {
            // A byte of 128 becomes about 0.502 for an RGB base. For a Lab base the same byte
            // means L of about 50.2, or 0 for a and b.
            const double byte = space.lookupTable()[at + k] / 255.0;
            // Lab tables hold L over 0 … 100 and a, b over −128 … 127.
            entry.components.push_back(base->model() == ColorSpaceModel::Lab ? (k == 0 ? byte * 100 : byte * 255 - 128) : byte);
        }
        // Going through the same function again lets the base be profile-based, Lab or another
        // kind without separate code here.
        return srgbComponents(entry, rgba, depth + 1);
    }
    case ColorSpaceModel::RGB:
    case ColorSpaceModel::Lab: {
        float pixel[4] = {float(component(0)), float(component(1)), float(component(2)), float(color.alpha)};
        const ColorSpace *srgb = ColorSpaceGetNamed(ColorSpaceName::SRGB);
        // Spaces are compared by address, which works because each named space is a single shared
        // object.
        const bool sameCurve = color.space == srgb || color.space == ColorSpaceGetNamed(ColorSpaceName::DeviceRGB) ||
                               color.space == ColorSpaceGetNamed(ColorSpaceName::GenericRGB) ||
                               color.space == ColorSpaceGetNamed(ColorSpaceName::ExtendedSRGB);
        if (sameCurve) {
            // The same profile: the components are the sRGB ones, in double precision.
            rgba[0] = component(0), rgba[1] = component(1), rgba[2] = component(2);
            return true;
        }
        // What arrives here, such as Display P3, linear sRGB or Lab, needs a real transform and
        // comes back in float precision. Alpha keeps the double value stored at the start.
        if (!ColorConvertRGBA(color.space, srgb, pixel)) return false;
        rgba[0] = pixel[0], rgba[1] = pixel[1], rgba[2] = pixel[2];
        return true;
    }
    }
    return false;
}

} // namespace

namespace {
Color kesSRGBColor(double red, double green, double blue, double alpha)
{
    return Color{ColorSpaceGetNamed(ColorSpaceName::SRGB), {red, green, blue}, alpha};
}

// The platform scanner's hexadecimal scan: optional leading white space and
// "0x", then hexadecimal digits as far as they go; past 32 bits the largest
// value. Nothing scanned is 0.
std::uint32_t kesScanHexInt(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    // The prefix is skipped only when both of its characters are present, so a lone "0" is still
    // scanned as a digit.
    if (i + 1 < text.size() && text.at(i) == QLatin1Char('0') && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X')))
        i += 2;
    // The accumulator is 64 bits wide so that one more digit on top of the 32-bit maximum cannot
    // overflow before it is capped. Once capped the value stays there: "123456789" gives
    // 0xFFFFFFFF.
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        // Scanning ends at the first character that is not a hexadecimal digit and keeps what was
        // read, so "12G4" gives 0x12.
        if (digit < 0) break;
        value = value * 16 + std::uint64_t(digit);
        value = std::min<std::uint64_t>(value, 0xFFFFFFFFu);
    }
    return std::uint32_t(value);
}
} // namespace

Color ColorWithHexRGBAColor(const QString &text)
{
    // These characters are stripped from both ends before the length is measured, since the length
    // decides how the digits are read.
    const auto trimmed = [](QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('x'); };
    int begin = 0, end = int(text.size());
    while (begin < end && trimmed(text.at(begin))) ++begin;
    while (end > begin && trimmed(text.at(end - 1))) --end;
    const QString rest = text.mid(begin, end - begin);
    const std::uint32_t value = kesScanHexInt(rest);
    // Text of a length other than six or eight leaves the channels at zero, so "#FFF" gives fully
    // transparent black.
    std::uint32_t r = 0, g = 0, b = 0, a = 0;
    // Six characters are read as red, green, blue and made opaque; eight carry alpha in the lowest
    // byte. "#FF8000" gives (1, 0.502, 0) with alpha 1, and "#FF800080" gives the same colour with
    // alpha 0.502.
    if (rest.size() == 6) {
        r = (value >> 16) & 0xFF, g = (value >> 8) & 0xFF, b = value & 0xFF, a = 255;
    } else if (rest.size() == 8) {
        r = (value >> 24) & 0xFF, g = (value >> 16) & 0xFF, b = (value >> 8) & 0xFF, a = value & 0xFF;
    }
    return kesSRGBColor(r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

// Keys keep their mixed-case spelling and values keep the leading "#". Several names share one
// value, as Aqua and Cyan do, so the table cannot be inverted without losing names.
const std::map<QString, QString> &ColorHTMLNameAndHexDictionary()
{
    // Built on the first call and kept from then on, so the returned reference stays valid for
    // later callers. C++ makes the initialisation of a local static happen once even with several
    // threads.
    static const std::map<QString, QString> table = [] {
        const std::pair<const char *, const char *> entries[] = {
    {"AliceBlue", "#F0F8FF"}, {"AntiqueWhite", "#FAEBD7"}, {"Aqua", "#00FFFF"}, {"Aquamarine", "#7FFFD4"}, {"Azure", "#F0FFFF"},
    {"Beige", "#F5F5DC"}, {"Bisque", "#FFE4C4"}, {"Black", "#000000"}, {"BlanchedAlmond", "#FFEBCD"}, {"Blue", "#0000FF"},
    {"BlueViolet", "#8A2BE2"}, {"Brown", "#A52A2A"}, {"BurlyWood", "#DEB887"}, {"CadetBlue", "#5F9EA0"},
    {"Chartreuse", "#7FFF00"}, {"Chocolate", "#D2691E"}, {"Coral", "#FF7F50"}, {"CornflowerBlue", "#6495ED"},
    {"Cornsilk", "#FFF8DC"}, {"Crimson", "#DC143C"}, {"Cyan", "#00FFFF"}, {"DarkBlue", "#00008B"}, {"DarkCyan", "#008B8B"},
    {"DarkGoldenRod", "#B8860B"}, {"DarkGray", "#A9A9A9"}, {"DarkGreen", "#006400"}, {"DarkKhaki", "#BDB76B"},
    {"DarkMagenta", "#8B008B"}, {"DarkOliveGreen", "#556B2F"}, {"DarkOrange", "#FF8C00"}, {"DarkOrchid", "#9932CC"},
    {"DarkRed", "#8B0000"}, {"DarkSalmon", "#E9967A"}, {"DarkSeaGreen", "#8FBC8F"}, {"DarkSlateBlue", "#483D8B"},
    {"DarkSlateGray", "#2F4F4F"}, {"DarkTurquoise", "#00CED1"}, {"DarkViolet", "#9400D3"}, {"DeepPink", "#FF1493"},
    {"DeepSkyBlue", "#00BFFF"}, {"DimGray", "#696969"}, {"DodgerBlue", "#1E90FF"}, {"FireBrick", "#B22222"},
    {"FloralWhite", "#FFFAF0"}, {"ForestGreen", "#228B22"}, {"Fuchsia", "#FF00FF"}, {"Gainsboro", "#DCDCDC"},
    {"GhostWhite", "#F8F8FF"}, {"Gold", "#FFD700"}, {"GoldenRod", "#DAA520"}, {"Gray", "#808080"}, {"Green", "#008000"},
    {"GreenYellow", "#ADFF2F"}, {"HoneyDew", "#F0FFF0"}, {"HotPink", "#FF69B4"}, {"IndianRed", "#CD5C5C"}, {"Indigo", "#4B0082"},
    {"Ivory", "#FFFFF0"}, {"Khaki", "#F0E68C"}, {"Lavender", "#E6E6FA"}, {"LavenderBlush", "#FFF0F5"}, {"LawnGreen", "#7CFC00"},
    {"LemonChiffon", "#FFFACD"}, {"LightBlue", "#ADD8E6"}, {"LightCoral", "#F08080"}, {"LightCyan", "#E0FFFF"},
    {"LightGoldenRodYellow", "#FAFAD2"}, {"LightGray", "#D3D3D3"}, {"LightGreen", "#90EE90"}, {"LightPink", "#FFB6C1"},
    {"LightSalmon", "#FFA07A"}, {"LightSeaGreen", "#20B2AA"}, {"LightSkyBlue", "#87CEFA"}, {"LightSlateGray", "#778899"},
    {"LightSteelBlue", "#B0C4DE"}, {"LightYellow", "#FFFFE0"}, {"Lime", "#00FF00"}, {"LimeGreen", "#32CD32"},
    {"Linen", "#FAF0E6"}, {"Magenta", "#FF00FF"}, {"Maroon", "#800000"}, {"MediumAquaMarine", "#66CDAA"},
    {"MediumBlue", "#0000CD"}, {"MediumOrchid", "#BA55D3"}, {"MediumPurple", "#9370DB"}, {"MediumSeaGreen", "#3CB371"},
    {"MediumSlateBlue", "#7B68EE"}, {"MediumSpringGreen", "#00FA9A"}, {"MediumTurquoise", "#48D1CC"},
    {"MediumVioletRed", "#C71585"}, {"MidnightBlue", "#191970"}, {"MintCream", "#F5FFFA"}, {"MistyRose", "#FFE4E1"},
    {"Moccasin", "#FFE4B5"}, {"NavajoWhite", "#FFDEAD"}, {"Navy", "#000080"}, {"OldLace", "#FDF5E6"}, {"Olive", "#808000"},
    {"OliveDrab", "#6B8E23"}, {"Orange", "#FFA500"}, {"OrangeRed", "#FF4500"}, {"Orchid", "#DA70D6"},
    {"PaleGoldenRod", "#EEE8AA"}, {"PaleGreen", "#98FB98"}, {"PaleTurquoise", "#AFEEEE"}, {"PaleVioletRed", "#DB7093"},
    {"PapayaWhip", "#FFEFD5"}, {"PeachPuff", "#FFDAB9"}, {"Peru", "#CD853F"}, {"Pink", "#FFC0CB"}, {"Plum", "#DDA0DD"},
    {"PowderBlue", "#B0E0E6"}, {"Purple", "#800080"}, {"Red", "#FF0000"}, {"RosyBrown", "#BC8F8F"}, {"RoyalBlue", "#4169E1"},
    {"SaddleBrown", "#8B4513"}, {"Salmon", "#FA8072"}, {"SandyBrown", "#F4A460"}, {"SeaGreen", "#2E8B57"},
    {"SeaShell", "#FFF5EE"}, {"Sienna", "#A0522D"}, {"Silver", "#C0C0C0"}, {"SkyBlue", "#87CEEB"}, {"SlateBlue", "#6A5ACD"},
    {"SlateGray", "#708090"}, {"Snow", "#FFFAFA"}, {"SpringGreen", "#00FF7F"}, {"SteelBlue", "#4682B4"}, {"Tan", "#D2B48C"},
    {"Teal", "#008080"}, {"Thistle", "#D8BFD8"}, {"Tomato", "#FF6347"}, {"Turquoise", "#40E0D0"}, {"Violet", "#EE82EE"},
    {"Wheat", "#F5DEB3"}, {"White", "#FFFFFF"}, {"WhiteSmoke", "#F5F5F5"}, {"Yellow", "#FFFF00"}, {"YellowGreen", "#9ACD32"},
        };
        std::map<QString, QString> result;
        for (const auto &[name, hex] : entries) result.emplace(QString::fromLatin1(name), QString::fromLatin1(hex));
        return result;
    }();
    return table;
}

std::optional<QString> ColorRGBHexForHTMLColorName(const QString &name)
{
    // The map is ordered by case-sensitive keys, so a direct find would miss "steelblue". Both
    // sides are lowered and the entries walked in turn, and the answer "#4682B4" can be given to
    // ColorWithHexRGBAColor as it is.
    const QString key = name.toLower();
    for (const auto &[entry, hex] : ColorHTMLNameAndHexDictionary())
        if (entry.toLower() == key) return hex;
    return std::nullopt;
}

QString ColorNaturalName(const Color &color)
{
    // Tested first because a pattern has no sRGB components and would otherwise be answered with
    // "?". Alpha plays no part in the name.
    if (color.space && color.space->model() == ColorSpaceModel::Pattern) return QStringLiteral("image");
    double rgba[4];
    if (!ColorGetSRGBComponents(color, rgba)) return QStringLiteral("?");
    // Indexed by blue level × 25 + green level × 5 + red level.
    static const char *const names[125] = {
    "black", "brown", "brown", "red", "red",  // blue 0, green 0
    "green", "green", "brown", "orange", "red",  // blue 0, green 1
    "green", "green", "green", "brown", "orange",  // blue 0, green 2
    "green", "green", "green", "yellow", "yellow",  // blue 0, green 3
    "green", "green", "green", "green", "yellow",  // blue 0, green 4
    "blue", "purple", "purple", "red", "red",  // blue 1, green 0
    "green", "gray", "purple", "orange", "red",  // blue 1, green 1
    "green", "green", "green", "brown", "orange",  // blue 1, green 2
    "green", "green", "green", "yellow", "yellow",  // blue 1, green 3
    "green", "green", "green", "green", "yellow",  // blue 1, green 4
    "blue", "blue", "purple", "purple", "purple",  // blue 2, green 0
    "blue", "blue", "purple", "purple", "purple",  // blue 2, green 1
    "green", "green", "gray", "purple", "purple",  // blue 2, green 2
    "green", "green", "green", "green", "yellow",  // blue 2, green 3
    "green", "green", "green", "green", "yellow",  // blue 2, green 4
    "blue", "purple", "purple", "purple", "purple",  // blue 3, green 0
    "blue", "blue", "purple", "purple", "purple",  // blue 3, green 1
    "blue", "blue", "blue", "purple", "purple",  // blue 3, green 2
    "blue", "blue", "blue", "gray", "purple",  // blue 3, green 3
    "blue", "blue", "blue", "blue", "yellow",  // blue 3, green 4
    "blue", "purple", "purple", "purple", "purple",  // blue 4, green 0
    "blue", "blue", "purple", "purple", "purple",  // blue 4, green 1
    "blue", "blue", "blue", "purple", "purple",  // blue 4, green 2
    "blue", "blue", "blue", "blue", "purple",  // blue 4, green 3
    "blue", "blue", "blue", "blue", "white",  // blue 4, green 4
    };
    // Each channel is rounded to one of five levels, a quarter apart. (1, 0.4, 0) scales to 4, 1.6
    // and 0, giving levels 4, 2 and 0 and index 0 × 25 + 2 × 5 + 4 = 14, "orange".
    int level[3];
    for (int i = 0; i < 3; ++i) {
        // NaN is given level 0 before rounding, because lround has no defined result for it.
        const float scaled = float(rgba[i] * 4);
        // Extended colours reach past the table: their levels are clamped.
        level[i] = std::isnan(scaled) ? 0 : int(std::clamp(std::lround(scaled), 0L, 4L));
    }
    return QString::fromLatin1(names[level[2] * 25 + level[1] * 5 + level[0]]);
}

// Keeps hue, brightness and alpha and answers in generic RGB, whatever the source space was. (1,
// 0.5, 0) at saturation 0.5 becomes (1, 0.75, 0.5). A grey has hue 0, so raising its saturation
// turns it red.
Color ColorWithSaturation(const Color &color, double saturation)
{
    // If the colour cannot be converted these zeros remain, and the result is black with the
    // colour's own alpha at whatever saturation is asked for.
    double rgba[4] = {0, 0, 0, color.alpha};
    ColorGetSRGBComponents(color, rgba);
    double hue, oldSaturation, brightness;
    ColorRGBToHSB(rgba[0], rgba[1], rgba[2], &hue, &oldSaturation, &brightness);
    double r, g, b;
    ColorHSBToRGB(hue, saturation, brightness, &r, &g, &b);
    return Color{ColorSpaceGetNamed(ColorSpaceName::GenericRGB), {r, g, b}, rgba[3]};
}

// With saturation 0 all channels equal the brightness, which is the largest channel and not a
// weighted luminance: (1, 0.5, 0) becomes white.
Color ColorDesaturated(const Color &color) { return ColorWithSaturation(color, 0); }

// Mixes the sRGB-encoded values directly, without linearising them. White at alpha 0.25 over
// opaque black gives a grey of 0.25 with alpha 1.
Color ColorOverColor(const Color &top, const Color &beneath)
{
    // A colour without a space stays at these zeros and counts as fully transparent, so as the top
    // colour it leaves the one beneath unchanged. A pattern has its alpha filled in and therefore
    // counts as black.
    double t[4] = {0, 0, 0, 0}, u[4] = {0, 0, 0, 0};
    ColorGetSRGBComponents(top, t);
    ColorGetSRGBComponents(beneath, u);
    const double a = t[3];
    return kesSRGBColor(u[0] * (1 - a) + t[0] * a, u[1] * (1 - a) + t[1] * a, u[2] * (1 - a) + t[2] * a, u[3] * (1 - a) + a);
}

// The values are stored as given, without a range check, and the colour is opaque. Conversion to
// sRGB happens only when components are asked for.
Color ColorWithLightnessChannelAChannelB(double lightness, double a, double b)
{
    return Color{ColorSpaceGetNamed(ColorSpaceName::Lab), {lightness, a, b}, 1};
}

// Polar form of the Lab colour, with the hue in radians: chroma 50 at hue π/2 gives a = 0 and b =
// 50, up to rounding.
Color ColorWithLightnessChromaHue(double lightness, double chroma, double hue)
{
    return ColorWithLightnessChannelAChannelB(lightness, chroma * std::cos(hue), chroma * std::sin(hue));
}

// Copying the whole colour also copies its owner reference, so a space made at run time stays
// alive for the new colour. The alpha is replaced, not multiplied.
Color ColorWithAlphaComponent(const Color &color, double alpha)
{
    Color copy = color;
    copy.alpha = alpha;
    return copy;
}

// Carries no components or picture. ColorNaturalName answers "image" for it, and
// ColorGetSRGBComponents answers false.
Color ColorPattern() { return Color{ColorSpaceGetNamed(ColorSpaceName::Pattern), {}, 1}; }

} // namespace cg
