#pragma once
// Polylines into triangles for the GPU renderer. The polylines of a
// flattened path are first merged under the fill rule into simple polygons
// with holes (Clipper, in integer units of 1/10000 of a path unit), then each
// polygon is triangulated with its holes (OrvoConstrainedTriangulation.h).
// Runs once per OrvoPathKey; the renderer caches the result.

#include "Orvo/Paths/OrvoPoint2DBuffer.h"

#include <vector>

// The factor from Clipper's integer coordinates back to path units.
using OrvoTriFloat = float;

// Three consecutive points per triangle, in the polylines' space. With clip
// polylines (none: nullptr or empty) the result covers the intersection of
// the subject with the clip (non-zero), otherwise the union of the subject
// under its fill rule. Degenerate polylines vanish; holes of 0.1 square units
// or less are filled over. A coordinate outside Clipper's range, or not
// finite, stops the adding of paths there (logged); what was added is
// triangulated. A polygon the triangulation refuses draws nothing (logged).
OrvoPoint2DBuffer OrvoTriangulatePolylines(const std::vector<OrvoPoint2DBuffer> &subject, const std::vector<OrvoPoint2DBuffer> *clip, bool evenOdd);
