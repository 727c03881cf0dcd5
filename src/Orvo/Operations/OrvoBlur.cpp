#include "Orvo/Operations/OrvoBlur.h"

#include "Orvo/Operations/OrvoCompositing.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond a million pixels every tap lies outside any texture.
constexpr std::int32_t kOrvoBlurLongest = 1 << 20;

OrvoFloat3 orvoBlurAxis(OrvoFloat4 from, OrvoFloat4 to) { return OrvoFloat3Make(to.x - from.x, to.y - from.y, to.z - from.z); }

// The whole pixels a blur reaches, saturated: converting a float beyond the
// int range (a huge radius under a deep zoom, or a length that is not a
// number) would be undefined. A negative length stays negative, for the
// rect expansion's own check.
std::int32_t orvoBlurPixels(float length)
{
    if (std::isnan(length)) return 0;
    return std::int32_t(std::min(length, float(kOrvoBlurLongest)));
}

} // namespace

bool HAS_CONSTANT_DEPTH(const OrvoMatrix &m)
{
    const OrvoFloat4 p0 = OrvoMatrixTransformPoint3D(OrvoFloat3Make(0, 0, 0), m);
    const OrvoFloat4 p1 = OrvoMatrixTransformPoint3D(OrvoFloat3Make(1, 0, 0), m);
    const OrvoFloat4 p2 = OrvoMatrixTransformPoint3D(OrvoFloat3Make(0, 1, 0), m);
    return OrvoFloatEqual(p0.z, p1.z) && OrvoFloatEqual(p1.z, p2.z);
}

bool PRODUCT_HAS_CONSTANT_DEPTH(const OrvoMatrix &a, const OrvoMatrix &b) { return HAS_CONSTANT_DEPTH(OrvoMatrixMultiply(b, a)); }

void RENDER_FAST_BLUR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float sigma, OrvoIntegralRect rect,
                      OrvoContext &context)
{
    KES_ASSERT_TEXT(target != source, "target != source");
    if (!(sigma > 0)) sigma = 0;
    // Taps further than the source's width plus height would read nothing
    // but its repeated edge pixels; a radius of millions (a stored blur of
    // 1e9) would loop that many times per pixel.
    const OrvoIntegralRect sourceSize = source->totalRect();
    const std::int32_t radius = std::min(orvoBlurPixels(OrvoBlurExtent(sigma)), sourceSize.maxX + sourceSize.maxY);
    const OrvoIntegralRect r = OrvoIntegralRectIntersection(
        OrvoIntegralRectIntersection(OrvoIntegralRectExpand(source->usedRect(), radius), rect), target->totalRect());
    if (OrvoIntegralRectIsEmpty(r)) return;
    // Rows first, into the pass's scratch buffer: the output rows and the
    // radius above and below them that the columns read, within the source.
    const OrvoBuffer_ColorPtr &scratch = context.colorScratchBuffer();
    const OrvoIntegralRect sourceTotal = source->totalRect();
    const OrvoIntegralRect rows = OrvoIntegralRectIntersection(
        OrvoIntegralRectMake(r.minX, r.minY - radius, r.maxX, r.maxY + radius), OrvoIntegralRectIntersection(sourceTotal, scratch->totalRect()));
    scratch->setUsedRect(OrvoIntegralRectNull());
    context.compute(QStringLiteral("operationGaussianBlurHorizontal"), scratch, rows, [&](mtl::ComputeCommandEncoder &encoder) {
        encoder.setTexture(source->texture(), 0);
        encoder.setTexture(scratch->texture(), 1);
        OrvoKernelBytes().rect(rows).rect(sourceTotal).scalar(sigma).integer(radius).setOn(encoder);
    });
    context.compute(QStringLiteral("operationGaussianBlurVertical"), target, r, [&](mtl::ComputeCommandEncoder &encoder) {
        encoder.setTexture(scratch->texture(), 0);
        encoder.setTexture(target->texture(), 1);
        OrvoKernelBytes().rect(r).rect(rows).scalar(sigma).integer(radius).setOn(encoder);
    });
}

void RENDER_MOTION_BLUR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float length, float angle, OrvoIntegralRect rect,
                        OrvoContext &context)
{
    KES_ASSERT_TEXT(target != source, "target != source");
    const OrvoIntegralRect r = OrvoIntegralRectIntersection(
        OrvoIntegralRectIntersection(OrvoIntegralRectExpand(source->usedRect(), orvoBlurPixels(length)), target->totalRect()), rect);
    context.compute(QStringLiteral("operationMotionBlur"), target, r, [&](mtl::ComputeCommandEncoder &encoder) {
        encoder.setTexture(source->texture(), 0);
        encoder.setTexture(target->texture(), 1);
        OrvoKernelBytes().scalar(length).scalar(angle).rect(r).setOn(encoder);
        encoder.setSamplerState(context.renderer()->samplerStateForMotionBlur(), 0);
    });
}

void RENDER_PERSPECTIVE_BLUR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float radius,
                             const OrvoMatrix &transformToModelFromSurface, OrvoIntegralRect rect, OrvoContext &context)
{
    const OrvoMatrix view = OrvoMatrixMultiply(context.transformToViewFromModel(), transformToModelFromSurface);
    const OrvoFloat4 p0 = OrvoMatrixTransformPoint3D(OrvoFloat3Make(0, 0, 0), view);
    const OrvoFloat3 dx = orvoBlurAxis(p0, OrvoMatrixTransformPoint3D(OrvoFloat3Make(1, 0, 0), view));
    const OrvoFloat3 dy = orvoBlurAxis(p0, OrvoMatrixTransformPoint3D(OrvoFloat3Make(0, 1, 0), view));
    const OrvoBuffer_ColorPtr between = context.borrowColorBuffer();
    if (!between) return;
    const float d = 2 * radius;
    RENDER_MOTION_BLUR(between, source, OrvoFloat3Length(dx) * d, std::atan2(dx.y, dx.x), rect, context);
    RENDER_MOTION_BLUR(target, between, OrvoFloat3Length(dy) * d, std::atan2(dy.y, dy.x), rect, context);
    context.returnBuffer(between);
}

void RENDER_BLUR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float radius, const OrvoMatrix &transformToModelFromSurface,
                 OrvoIntegralRect rect, OrvoContext &context)
{
    const OrvoMatrix &camera = context.transformToViewFromModel();
    if (!HAS_CONSTANT_DEPTH(OrvoMatrixMultiply(camera, transformToModelFromSurface))) {
        RENDER_PERSPECTIVE_BLUR(target, source, radius, transformToModelFromSurface, rect, context);
        return;
    }
    const OrvoBuffer_ColorPtr blurred = context.borrowColorBuffer();
    if (!blurred) return;
    RENDER_FAST_BLUR(blurred, source, radius * OrvoMatrixGetScale(camera), rect, context);
    COPY_RECT(target, blurred->usedRect(), blurred, blurred->usedRect(), context);
    context.returnBuffer(blurred);
}

void RENDER_SHADOW(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, OrvoColor color, float radius,
                   const OrvoMatrix &transformToModelFromSurface, OrvoIntegralRect rect, OrvoContext &context)
{
    const OrvoMatrix &camera = context.transformToViewFromModel();
    if (!HAS_CONSTANT_DEPTH(OrvoMatrixMultiply(camera, transformToModelFromSurface))) {
        RENDER_PERSPECTIVE_BLUR(source, source, radius, transformToModelFromSurface, rect, context);
        BLEND_MASK_WITH_COLOR(target, source, color, context);
        return;
    }
    const OrvoBuffer_ColorPtr blurred = context.borrowColorBuffer();
    if (!blurred) return;
    RENDER_FAST_BLUR(blurred, source, radius * OrvoMatrixGetScale(camera), rect, context);
    BLEND_MASK_WITH_COLOR(target, blurred, color, context);
    context.returnBuffer(blurred);
}
