#pragma once
// The geometry the resource upload and the paint draws share: the scale a
// path is flattened at for a placement and camera, and the projective
// mapping from view positions back onto a surface's plane. The renderer's
// upload operations themselves are members of OrvoRenderer.

#include "Orvo/Paths/OrvoPath.h"
#include "Orvo/Surfaces/OrvoUtilities.h"

// The gradient strip every gradient paint samples: 444 × 16 pixels.
constexpr std::uint32_t kOrvoGradientTextureWidth = 444;
constexpr std::uint32_t kOrvoGradientTextureHeight = 16;

// The largest power of two not above both the surface-to-view scale (lowered
// in proportion where foreshortening leaves the shorter projected axis below
// half the longer) and 500 over the larger side of the path's bounds (no
// limit for a path of no size). A placement that collapses the surface to a
// point, or one that is not finite, gives 0: a scale that is not a number
// would make a key that never finds itself.
float OrvoPathFlatteningScale(OrvoBounds pathBounds, const OrvoMatrix &transformToModelFromSurface, const OrvoMatrix &transformToViewFromModel);
// The surface-to-view scale the flattening scale starts from, lowered where
// foreshortening leaves the shorter projected axis below half the longer; 0
// for a surface collapsed to a point.
double OrvoPathViewScale(const OrvoMatrix &transformToModelFromSurface, const OrvoMatrix &transformToViewFromModel);
// The scale of the path's triangles key: the flattening scale for a path
// triangulated exactly, the coverage scale (OrvoCoverageFillScale of the
// view scale above) for one filled from coverage.
float OrvoPathTriangleScale(const OrvoPath &path, const OrvoMatrix &transformToModelFromSurface, const OrvoMatrix &transformToViewFromModel);

// The matrix (surface to view) inverted on the surface's plane z = 0: it
// takes a view position to the position on the plane that lands there, on x
// and y only (its third column is (0, 0, 1, 0)). Built from the corners
// (0, 0), (1000, 0), (0, 1000), (1000, 1000) and their images.
OrvoMatrix OrvoMatrixPlaneMapping(const OrvoMatrix &transformToViewFromSurface);
