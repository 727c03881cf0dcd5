#pragma once
// Paths drawn with a paint: the one place where the GPU renderer turns
// geometry into pixels. RENDER_PATHS draws the triangles of a list of paths
// into a colour buffer through the paint pipeline named after the paint and
// the antialiasing mode, uploading on first use what the paint needs (the
// renderer's resource upload); the tree drawing calls it for every fill and
// stroke and, with the white paint, for shape masks and clip rectangles.
// The two multisample operations are here for the pass's multisampled
// rendering; this renderer makes no multisampled paint pipelines, so modes 1
// and 2 stop where those pipelines are needed.

#include "Orvo/Operations/OrvoOperations.h"
#include "Orvo/Paints/OrvoPaint.h"
#include "Orvo/Paths/OrvoPath.h"

#include <vector>

// The vertex bytes of every paint draw (index 1), 272 bytes.
struct OrvoVertexSettings {
    // Orthographic over the renderer's pixels, depth −10000 to 10000.
    OrvoMatrix projection;
    // The camera times the surface's transform into model space.
    OrvoMatrix transformToViewFromSurface;
    // The translation by the path's bounds minimum: triangle vertices are
    // relative to it.
    OrvoMatrix transformToSurfaceFromPath;
    // OrvoMatrixPlaneMapping of transformToViewFromSurface.
    OrvoMatrix planeMapping;
    // An image or video paint's rect (null bounds for a null rect); zero
    // bounds for other paints.
    OrvoBounds paintBounds;
};
static_assert(sizeof(OrvoVertexSettings) == 272);

// "operationRender" + the family of the paint's exact class ("Color",
// "GradientLinear", "GradientRadial", "GradientAngular", "Image" for image
// and video paints, "Invalid") + the mode's suffix ("", "Multisample4x",
// "Multisample8x", "Jitter"). Another class, a subclass of a listed one
// included, or another mode fails "Unknown Orvo rendering operation".
QString OrvoRenderOperationName(std::int64_t antialiasing, const OrvoPaintPtr &paint);

// Draws the paths' triangles with the paint into the target inside the clip
// rect (which must lie inside the target). M takes the paths' surface
// coordinates into model space. Paths whose bounds miss the clip, and a
// colour paint of alpha 0, upload and draw nothing.
void RENDER_PATHS(const OrvoBuffer_ColorPtr &target, const std::vector<OrvoPathPtr> &paths, const OrvoPaintPtr &paint, const OrvoMatrix &M,
                  OrvoIntegralRect clipRect, std::int64_t antialiasing, OrvoContext &context);
// The pixel rect covering all the paths' triangles in view space (their
// triangles uploaded already).
OrvoIntegralRect TRIANGLES_RECT(const std::vector<OrvoPathPtr> &paths, OrvoContext &context, const OrvoMatrix &M);
// Sets a rect of a multisampled buffer to the colour (straight alpha),
// through the multisampled colour pipeline of the context's mode (1 or 2).
void FILL_MULTISAMPLE_RECT(const OrvoBuffer_ColorPtr &multisampleTarget, OrvoIntegralRect rect, OrvoColor color, OrvoContext &context);
// Each pixel of the source's used rect becomes the average of its samples.
void RESOLVE_MULTISAMPLE(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, OrvoContext &context);
