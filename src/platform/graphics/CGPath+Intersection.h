#pragma once
// Whether paths overlap, for hit tests that compare outlines with a
// rectangle or another outline (the canvas's rubber band, the handles).
// Areas are filled with the non-zero rule. Two paths overlap when an edge of
// one crosses an edge of the other or one lies inside the other's area; a
// path without area (the bounds of a straight line) overlaps where it
// crosses the other or lies inside it. Rectangle edges count as inside.

#include "platform/geometry/CGPath.h"

namespace cg {

bool PathIntersectsPath(const Path &path, const Path &other);
bool PathIntersectsRect(const Path &path, Rect rect);

} // namespace cg
