#pragma once
// Blurs and drop shadows. A surface that faces the viewer head-on (its plane
// keeps one depth under the view) blurs with a true Gaussian, a separable
// pair of kernels; a surface tilted in perspective blurs with two
// directional (motion) blurs along its projected x and y axes, which follow
// the foreshortening. Blur sources are clean buffers: the filters read
// pixels around their used rects. Model matrices are the surface's transform
// into model space; the context holds the camera.

#include "Orvo/Operations/OrvoOperations.h"

// Whether the matrix maps the plane z = 0 to one depth: the images of (0, 0,
// 0), (1, 0, 0) and (0, 1, 0) have z within 1e-6 of each other.
bool HAS_CONSTANT_DEPTH(const OrvoMatrix &m);
// HAS_CONSTANT_DEPTH of b · a.
bool PRODUCT_HAS_CONSTANT_DEPTH(const OrvoMatrix &a, const OrvoMatrix &b);
// The Gaussian blur of the source into the target over the source's used
// rect grown by OrvoBlurExtent(σ), within the rect: each output pixel reads
// the source about the same position, edges clamped. A negative σ is 0.
void RENDER_FAST_BLUR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float sigma, OrvoIntegralRect rect,
                      OrvoContext &context);
// The source averaged along the direction (cos angle, sin angle) over the
// length (pixels), over its used rect grown by the length, within the rect.
void RENDER_MOTION_BLUR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float length, float angle, OrvoIntegralRect rect,
                        OrvoContext &context);
// A tilted surface's blur of the radius (surface units): two motion blurs
// along the view images of one surface unit in x and in y, through a
// borrowed buffer.
void RENDER_PERSPECTIVE_BLUR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float radius,
                             const OrvoMatrix &transformToModelFromSurface, OrvoIntegralRect rect, OrvoContext &context);
// The blur of a surface of the radius: the Gaussian (σ = radius × the
// camera's scale) where the surface keeps one depth, the perspective blur
// otherwise. Target and source may be one buffer (a blur in place).
void RENDER_BLUR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float radius, const OrvoMatrix &transformToModelFromSurface,
                 OrvoIntegralRect rect, OrvoContext &context);
// The drop shadow of the source's silhouette in the colour, blurred as
// RENDER_BLUR blurs, behind the target's content. On the perspective path
// the source is left blurred.
void RENDER_SHADOW(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, OrvoColor color, float radius,
                   const OrvoMatrix &transformToModelFromSurface, OrvoIntegralRect rect, OrvoContext &context);
