#pragma once
// Colour glyphs (emoji bitmaps or layered glyphs), which have no outline:
// FreeType renders them in their own colours into a picture, from the
// bitmap strike nearest above the device's pixel density, placed in glyph
// space. Made with the fonts (CTFont.cpp), which own the FreeType faces.

#include "platform/geometry/CGGeometry.h"
#include "platform/text/CTFont.h"

#include <QtGui/QImage>

namespace ct {

struct ColorGlyphPicture {
    QImage picture;  // premultiplied; null when the glyph draws nothing
    cg::Rect rect;   // what the picture covers in glyph space (y up, points, origin on the baseline)
};

// The glyph of a colour font for pixelsPerPoint device pixels per point
// (the picture may hold more pixels: drawing it into its rectangle scales it).
ColorGlyphPicture CreateColorGlyphPicture(const Font &font, Glyph glyph, double pixelsPerPoint);

} // namespace ct
