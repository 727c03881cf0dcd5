#pragma once
// The compositing operations: one rendered buffer put onto another (a stroke
// onto its fill, a subsurface onto its parent with its opacity or a per-pixel
// depth test, a blurred backdrop through a frosted surface's shape, a shadow
// colour through a blurred silhouette, a surface's finished content onto its
// target). A kernel that reads and writes its target reads the old pixels
// from the pass's scratch copy; inputs are read only inside their used rects.
// Compositing is premultiplied source-over throughout.

#include "Orvo/Operations/OrvoOperations.h"
#include "Orvo/Surfaces/OrvoSurface.h"

// The source over the target inside the rect; onto a target with nothing in
// it, a copy of the source's pixels, transparent ones included.
void BLEND(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, OrvoIntegralRect rect, OrvoContext &context);
// As BLEND with the source scaled by the opacity: within 1e-6 of 0 nothing
// happens, within 1e-6 of 1 it is BLEND.
void BLEND_WITH_OPACITY(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float opacity, OrvoIntegralRect rect,
                        OrvoContext &context);
// A surface's content over the target over the content's used rect; with
// the flag, kept only where the target already has coverage.
void BLEND_CONTENT(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, bool maskByTarget, OrvoContext &context);
// As BLEND_CONTENT, through the mask's coverage.
void BLEND_CONTENT_WITH_MASK(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, const OrvoBuffer_ColorPtr &mask,
                             bool maskByTarget, OrvoContext &context);
// The colour (straight alpha), with the mask's coverage, behind what the
// target already holds: drop shadows.
void BLEND_MASK_WITH_COLOR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, OrvoColor color, OrvoContext &context);
// A background-blur subsurface: the blurred backdrop (source) kept where the
// subsurface's rendering (mask) covers, the rendering over it, with the
// surface's opacity. Nothing at all when source and mask do not overlap.
void MASK_BLEND(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, const OrvoBuffer_ColorPtr &mask,
                const OrvoSurfacePtr &surface, OrvoContext &context);
// The source kept where the mask covers, written into an empty target.
void COPY_AND_MASK(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, const OrvoBuffer_ColorPtr &source, OrvoContext &context);
// A masking kernel over a scratch copy of the target; a target that is its
// own mask is read as mask from the scratch copy.
void MASK_OPERATION(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, const OrvoBuffer_ColorPtr &source, const QString &kernel,
                    OrvoContext &context);
// The source over the target where the mask covers (inside strokes).
void BLEND_AND_MASK(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, const OrvoBuffer_ColorPtr &source, OrvoContext &context);
// The source over the target where the mask does not cover (outside strokes).
void BLEND_AND_UNMASK(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, const OrvoBuffer_ColorPtr &source,
                      OrvoContext &context);

// The matrix that takes a view pixel (x, y, 0, 1) to the point of the
// surface's plane under it, in its parent's space (which all siblings
// share); its z over w is the surface's depth there. The surface was drawn
// under the model matrix.
OrvoMatrix OrvoSurfacePlacementMatrix(const OrvoSurfacePtr &surface, const OrvoMatrix &transformToModelFromSurface, const OrvoContext &context);
// A rendered subsurface composited with its opacity where it lies nearer
// than the depth the target holds (larger is nearer; equal depths do not
// pass). Afterwards the depth target's used rect is the colour target's.
void SURFACE_BLEND(const OrvoBuffer_ColorPtr &targetColor, const OrvoBuffer_DepthPtr &targetDepth, const OrvoBuffer_ColorPtr &source,
                   const OrvoSurfacePtr &surface, const OrvoMatrix &transformToModelFromSurface, OrvoContext &context);
// As SURFACE_BLEND, the source counting only where the mask covers, as
// MASK_BLEND combines them.
void SURFACE_MASK_BLEND(const OrvoBuffer_ColorPtr &targetColor, const OrvoBuffer_DepthPtr &targetDepth, const OrvoBuffer_ColorPtr &source,
                        const OrvoBuffer_ColorPtr &mask, const OrvoSurfacePtr &surface, const OrvoMatrix &transformToModelFromSurface,
                        OrvoContext &context);
