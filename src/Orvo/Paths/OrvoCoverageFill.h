#pragma once
// The fill of a path too large or too tangled to triangulate exactly. The
// exact triangulation (OrvoTriangulator.h) merges the polylines under the
// fill rule first, and that merge grows far faster than the path: a star of
// 3,000 points or a self-crossing path of 1,000 takes seconds, one of 10,000
// minutes. Such a path is instead rasterised on the CPU at about the view's
// resolution by an area-coverage rasteriser (the layer renderer's method:
// each pixel's covered area, the winding accumulated along its row, the fill
// rule applied to it), and each pixel row is handed to the GPU as rectangles
// whose width carries the coverage: a run of covered pixels is one rectangle,
// widened on each side by the coverage of the partial pixel next to it; a
// partial pixel alone is a rectangle of its coverage's width centred in it.
// The paint shader weighs every triangle by its exact area inside each view
// pixel, so where the grids meet (an unrotated layer at the rendering
// scale) each pixel gets the rasteriser's coverage, and elsewhere the
// coverage spreads by less than a pixel. The work grows with the pixels of
// the raster and the length of the polylines, not with their crossings.
//
// Which fill a path takes is decided once from the path alone
// (OrvoPathNeedsCoverageFill), so a key always finds the same kind of
// triangles. Why these bounds: bench/orvo/RESULTS.md, "Many-point paths".

#include "Orvo/Paths/OrvoPoint2DBuffer.h"
#include "Orvo/Surfaces/OrvoUtilities.h"

#include <atomic>
#include <cstdint>
#include <vector>

// More polyline points than this, or more crossings between their segments
// than kOrvoExactFillCrossingBound, and the exact triangulation is not
// tried.
constexpr std::size_t kOrvoExactFillVertexBound = 1000;
constexpr std::size_t kOrvoExactFillCrossingBound = 50;
// Polylines of at most this many points are triangulated exactly without
// counting their crossings: however they cross, that takes a few
// milliseconds (a random path of 100 points, some thousand crossings,
// 2.4 ms), and glyphs and ordinary shapes are all this small.
constexpr std::size_t kOrvoExactFillUncountedPoints = 128;
// The larger side of a coverage raster, in pixels: past it the raster's
// scale is halved until it fits (a path zoomed far in is drawn from a
// coarser raster, never from an unbounded one).
constexpr std::int64_t kOrvoCoverageRasterSideBound = 2048;

// Proper crossings between the segments of the closed polylines (each
// closed back to its first point), counted up to the limit (the answer is
// at most limit + 1). Segments that only touch at an end, or lie on one
// line, do not count.
std::size_t OrvoPolylineCrossingCount(const std::vector<OrvoPoint2DBuffer> &polylines, std::size_t limit);
// True when the polylines hold more than kOrvoExactFillVertexBound points or,
// holding more than kOrvoExactFillUncountedPoints, cross more than
// kOrvoExactFillCrossingBound times.
bool OrvoPolylinesNeedCoverageFill(const std::vector<OrvoPoint2DBuffer> &polylines);

// The coverage scale of a path of the extent (its bounds' size) drawn at
// the view scale: the smallest power of two not below it, halved while the
// raster's larger side would pass kOrvoCoverageRasterSideBound. 0 for a view
// scale that is not a positive number (nothing is drawn).
float OrvoCoverageFillScale(OrvoFloat2 pathExtent, double viewScale);

// The triangles (three points each, in the polylines' path-relative space)
// of the polylines filled under the rule by the CPU rasteriser at the scale
// (pixels per path unit), as rectangles per pixel row as described above.
// Empty for a scale that is not positive, a raster past the bound, or once
// the flag, when given, is set (checked every few thousand lines and rows).
OrvoPoint2DBuffer OrvoCoverageFillTriangles(const std::vector<OrvoPoint2DBuffer> &polylines, OrvoFloat2 pathExtent, float scale, bool evenOdd,
                                            const std::atomic<bool> *givenUp = nullptr);
