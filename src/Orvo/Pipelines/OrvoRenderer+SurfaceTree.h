#pragma once
// The drawing of one surface tree during a render pass: each surface comes
// from the surface cache where its stored rendering still serves, else it
// is drawn anew (fill, stroke by placement, image subsurfaces, clipping
// shape, mask subsurfaces, subsurfaces in depth order with their opacity,
// depth test or background blur; all that clipped to the bounds; then the
// drop shadow beneath and the own blur) and stored for the next frame.
//
// Common arguments: the target colour buffer, whose used rect grows with
// what is drawn; M, the surface's transform into model space (the view
// transform is the context's camera times M); the requested rect R in view
// pixels, outside which nothing is needed; and whether surfaces drawn anew
// may be stored in the cache. Every scratch buffer an operation borrows is
// returned before it ends.

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Surfaces/OrvoSurface.h"

// The surface inside R, from the cache where possible; stored afterwards
// over its drawn rect when allowed and the surface may come from the cache.
void RENDER_SURFACE(const OrvoBuffer_ColorPtr &target, const OrvoSurfacePtr &surface, const OrvoMatrix &M, OrvoIntegralRect requestedRect,
                    bool store, OrvoContext &context);
// The body (clipped to the bounds under mask bit 2), then the drop shadow
// beneath it, then the own blur of the target over R.
void RENDER_SURFACE_CONTENT(const OrvoBuffer_ColorPtr &target, const OrvoSurfacePtr &surface, const OrvoMatrix &M, OrvoIntegralRect requestedRect,
                            bool store, OrvoContext &context);
// Fill and stroke, image subsurfaces, the clipping shape, mask subsurfaces
// and subsurfaces. In shadow mode the surface's shape is drawn for its
// shadow: an unpainted surface without children gives its fill paths in
// white, a painted clipping surface only its own fill and stroke. With a
// place for it, a clipping shape drawn into a buffer of its own (fill paths
// and stroke in white) is handed there instead of going back to the pass,
// and the caller returns it.
void RENDER_SURFACE_BODY(const OrvoBuffer_ColorPtr &target, const OrvoSurfacePtr &surface, const OrvoMatrix &M, OrvoIntegralRect requestedRect,
                         bool shadowMode, bool store, OrvoContext &context, OrvoBuffer_ColorPtr *clipShape = nullptr);
// The fill paths in the fill and the stroke paths in the stroke, the stroke
// placed by the surface's stroke placement; with the bare-shape flag an
// unpainted surface draws its fill paths in white.
void RENDER_FILL_AND_STROKE(const OrvoBuffer_ColorPtr &target, const OrvoSurfacePtr &surface, const OrvoMatrix &M, OrvoIntegralRect requestedRect,
                            bool bareShape, OrvoContext &context);
// A drawn stroke onto the target: centred as it is (0), only where the mask
// covers (1, inside) or only where it does not (2, outside); any other
// placement draws nothing. The mask may be the target itself.
void BLEND_STROKE(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, const OrvoBuffer_ColorPtr &stroke, std::int64_t placement,
                  OrvoContext &context);
// Sibling surfaces back to front, each drawn complete into a buffer of its
// own and composited, clipped by the mask (nullptr for none) and, with the
// mask-by-target flag, kept only where the target already has coverage.
// M is the parent's transform, transformToSurfaceFromSubsurfaces its own.
void RENDER_SUBSURFACES(const OrvoBuffer_ColorPtr &target, const OrvoSurfaceArray &surfaces, const OrvoBuffer_ColorPtr &mask, bool maskByTarget,
                        OrvoIntegralRect requestedRect, const OrvoMatrix &M, const OrvoMatrix &transformToSurfaceFromSubsurfaces, bool store,
                        OrvoContext &context);
// The pixel margin a blur of the radius (surface units) reaches at the
// context's view scale, at most the renderer's width plus height (0 for a
// radius that is not a number).
std::int32_t OrvoSurfaceTreeBlurReach(float radius, const OrvoContext &context);
