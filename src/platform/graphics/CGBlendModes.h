#pragma once
// The platform's blend modes and the compositing of those that a drawing
// backend cannot do itself. Qt's painter has the separable modes and the
// Porter-Duff operators; hue, saturation, colour, luminosity and plus-darker
// are composited here, pixel by pixel, on premultiplied colours. Each
// backend (the bitmap context today, a PDF surface later) maps the modes it
// has to its own operators and hands the rest to these functions.

#include <QtCore/QPoint>

class QImage;

namespace cg {

// The platform's blend-mode numbering.
enum class BlendMode : int {
    Normal = 0, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, SoftLight, HardLight,
    Difference, Exclusion, Hue, Saturation, Color, Luminosity,
    Clear, Copy, SourceIn, SourceOut, SourceAtop, DestinationOver, DestinationIn, DestinationOut,
    DestinationAtop, XOR, PlusDarker, PlusLighter,
};

// Whether the mode is one of those composited by BlendModeComposite: the
// non-separable modes (hue, saturation, colour, luminosity) and plus-darker.
bool BlendModeIsNonSeparableOrPlusDarker(BlendMode mode);

// A premultiplied colour, each component in [0, 1].
struct PremultipliedRGBA {
    double r = 0, g = 0, b = 0, a = 0;
};

// The source composited onto the destination with one of the modes above:
// the blend function on straight colours, mixed as
// Cr = (1 − αb)·Cs + αb·B(Cb, Cs) and then laid over the destination
// (source-over); plus-darker is max(0, αr − ((αb − Cb) + (αs − Cs))) per
// component. Colours never exceed the result's alpha. A clear source leaves
// the destination as it is. Other modes answer the destination unchanged.
PremultipliedRGBA BlendModeComposite(BlendMode mode, PremultipliedRGBA source, PremultipliedRGBA destination);

// The premultiplied ARGB32 source composited onto the destination image,
// its top-left pixel at `at`, pixel by pixel with BlendModeComposite and
// rounded to 8 bits. The source must lie within the destination.
void BlendModeCompositeImage(QImage &destination, const QImage &source, QPoint at, BlendMode mode);

} // namespace cg
