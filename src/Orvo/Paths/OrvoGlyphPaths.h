#pragma once
// Glyph outlines as the GPU renderer's paths, made once per face, size and
// glyph and placed by moving them: every placement of a glyph, in one text
// layer or in several of one face and size, has the same elements and so
// the same triangles-cache key, flattened and triangulated once. The
// outline is the font's (y up) turned for the layer's y-down space.
// Bounded by count: past it the cache starts again. Safe on any thread.

#include "Orvo/Paths/OrvoPath.h"
#include "platform/text/CTFont.h"

#include <cstddef>

class OrvoGlyphPaths {
public:
    // The glyph's outline with its baseline origin at the point of the
    // layer's space (y down); nullptr for a glyph without an outline.
    static OrvoPathPtr placedGlyph(const ct::Font &font, ct::Glyph glyph, cg::Point origin);
    // The outlines made so far (a glyph without an outline counts too).
    static std::size_t cachedGlyphCount();
};
