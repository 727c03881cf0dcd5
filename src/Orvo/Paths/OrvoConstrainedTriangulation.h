#pragma once
// The triangulation of one simple polygon with holes, for the path
// triangulator: a constrained Delaunay triangulation with exact predicates,
// so constraints that cross or touch (a hole moved against its outer
// contour) are split where they meet instead of refused. The triangles are
// those inside the outer contour and outside every hole. The library behind
// it stays inside its one source file, which is slow to compile.

#include "Orvo/Paths/OrvoPoint2DBuffer.h"

#include <vector>

struct OrvoTriPoint {
    double x;
    double y;
};
using OrvoTriPolyline = std::vector<OrvoTriPoint>;

// Appends three points per triangle to the output and answers true. When
// the triangulation refuses the input (a failed check or an exception on
// degenerate input) the polygon draws nothing: nothing is appended, one line
// is logged and the answer is false. The renderer caches the empty result
// under the path's key, so each such path is logged once.
bool OrvoTriangulateConstrainedPolygon(const OrvoTriPolyline &outer, const std::vector<OrvoTriPolyline> &holes, OrvoPoint2DBuffer &output);
