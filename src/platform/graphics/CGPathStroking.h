#pragma once
// Stroked and dashed copies of paths, as the platform's path functions make
// them. Dashing is our own, on the exact lengths of the curves (the
// platform's dash rule: the phase runs modulo the dash cycle, lengths are in
// user units); stroking goes through Qt's stroker and comes back as a
// cg::Path to be filled with the non-zero rule.

#include "platform/geometry/CGPath.h"

#include <vector>

namespace cg {

enum class LineCap : int { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : int { Miter = 0, Round = 1, Bevel = 2 };

// The outline of the path stroked with a line of the given width. The miter
// limit is the ratio of the miter length to the line width, as on the
// platform (a join whose ratio exceeds it is bevelled). The transform, when
// given, is applied to the result. An empty path (or one that draws
// nothing) gives an empty path, never nullptr.
PathRef PathCreateCopyByStrokingPath(const Path &path, const AffineTransform *transform, double lineWidth, LineCap cap,
                                     LineJoin join, double miterLimit);

// The dashed copy: every subpath is cut into the "on" intervals of the
// pattern (lengths alternating on, off, …; an odd count repeats the list
// once more), starting the given phase into the pattern. Negative lengths
// count as 0. A pattern whose cycle is not a positive, finite length draws
// solid (the path itself) when some length is positive and nothing (an empty
// path) when every length is 0; an empty pattern is solid.
PathRef PathCreateCopyByDashingPath(const Path &path, const AffineTransform *transform, double phase,
                                    const std::vector<double> &lengths);

// The exact length of each subpath (curves by Gauss–Legendre quadrature,
// subdivided until stable), in order; closes count their closing line.
std::vector<double> PathLengthsOfSubpaths(const Path &path);
// The longest of those, 0 for an empty path.
double PathLengthOfLongestSubpath(const Path &path);

} // namespace cg
