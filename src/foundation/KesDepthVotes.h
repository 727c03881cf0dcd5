#pragma once
// The depth vote between two transformed rectangles, shared by the GPU
// renderer's sibling order and the vector renderer's: each of the four
// mapped corners of the first rectangle is projected along z onto the plane
// of the second (through three of its mapped corners) and votes "more" when
// the plane lies at greater z than the corner there, "less" when at smaller
// z; corners within 0.1 of the plane, or whose ray misses the plane (seen
// edge-on), cast no vote. The plane is unbounded: a corner votes wherever
// its ray meets it.

#include "foundation/KesGeometry3D.h"

#include <cstdint>

inline constexpr double KesDepthVoteTolerance = 0.1;

// `corners` are the first rectangle's four mapped corners; b0, b1, b2 the
// second's corners at (min x, min y), (min x, max y) and (max x, min y).
// Adds to the counters, which are not reset.
void KesDepthVoteOfCorners(const KesPoint3D (&corners)[4], KesPoint3D b0, KesPoint3D b1, KesPoint3D b2, std::int64_t *votesForLess,
                           std::int64_t *votesForMore);
