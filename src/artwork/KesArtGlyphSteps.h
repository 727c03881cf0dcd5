#pragma once
// Outline steps more than one sheet draws with: arcs cut at the quarter
// turns (so no control point strays beyond the circle's box), ovals run the
// other way (holes under the non-zero rule), polygons whose corners are
// rounded by one cubic each, and the text alignment glyphs the main and the
// inspector sheets share in their own colours.

#include "artwork/KesArtContext.h"

#include <vector>

namespace kes::art {

// The arc of `radius` about `center` from `startDegrees` to `endDegrees`
// (counter-clockwise unless told clockwise), in pieces that end on every
// multiple of 90° it passes: each piece's control points lie on the tangents
// at its ends, inside the circle's bounding box. Joined by a line to the
// current point when the path has an open contour ending elsewhere; after a
// close it begins a contour of its own.
void appendArcInQuarters(cg::MutablePath &path, cg::Point center, double radius, double startDegrees, double endDegrees,
                         bool clockwise = false);

// The oval in the rectangle traced clockwise (y up), from its right-hand point.
void appendReversedOval(cg::MutablePath &path, const cg::Rect &rect);

// A closed polygon whose every corner is one cubic: it starts and ends on the
// two edges at `cornerDistance` from the vertex, each control point 0.5523 of
// the way from its end towards the vertex. The outline starts on the edge
// from the last vertex to the first, at that distance from the first, and
// visits the vertices in order.
void appendRoundedPolygon(cg::MutablePath &path, const std::vector<cg::Point> &vertices, double cornerDistance);

enum class AlignmentGlyph { Left, Center, Right, Top, Middle, Bottom };
// The 20 × 20 alignment glyphs: lines stroked 1 wide with butt caps, the
// triangles filled, all in one colour.
void drawAlignmentGlyph(KesArtContext &context, AlignmentGlyph glyph, const KesArtColorPtr &color);

} // namespace kes::art
