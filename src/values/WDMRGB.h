#pragma once
// The shared colour records: red-green-blue and hue-saturation-brightness in
// one of five RGB colour spaces, and the conversions between them. Components
// are nominally 0…1 but may lie outside (wide colours). No alpha.

#include <cstdint>

namespace cg {
class ColorSpace;
struct Color;
} // namespace cg

enum WDMRGBSpace : std::int64_t {
    WDMRGBSpace_Device = 0,     // also the answer for any code outside 1…4
    WDMRGBSpace_GenericRGB = 1,
    WDMRGBSpace_SRGB = 2,       // the space of every KesColor
    WDMRGBSpace_DisplayP3 = 3,
    WDMRGBSpace_LinearSRGB = 4,
};

struct WDMRGB {
    WDMRGBSpace space;
    double red;
    double green;
    double blue;
};

struct WDMHSB {
    WDMRGBSpace space;
    double hue; // a fraction of a full turn: 0 and 1 are both red
    double saturation;
    double brightness;
};

// The shared platform space for a code (not owned by the caller); device RGB
// for 0 and every code outside 1…4.
const cg::ColorSpace *WDMRGBSpaceGetCGColorSpace(WDMRGBSpace space);

WDMRGB WDMRGBFromHSB(WDMHSB hsb);
WDMHSB WDMHSBFromRGB(WDMRGB rgb);

// Components in a source space converted into the target space, through single
// precision; unchanged when the source is the target's very space object.
WDMRGB WDMRGBMakeConverted(const cg::ColorSpace *source, WDMRGBSpace target, double red, double green, double blue);
WDMRGB WDMRGBConvertToSpace(WDMRGBSpace target, WDMRGB rgb);
// Black in the target space for a colour whose space is not RGB; alpha is not carried.
WDMRGB WDMRGBFromCGColor(const cg::Color &color, WDMRGBSpace target);
// A platform colour in the record's space with alpha 1.
cg::Color WDMRGBCreateCGColor(WDMRGB rgb);
