#include "Orvo/Operations/OrvoBlur.h"

#include "Orvo/Operations/OrvoCompositing.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <array>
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

// From this σ on, the Gaussian is drawn as three box blurs a direction:
// each box pass costs a line's length plus its radius, where the Gaussian's
// taps cost the radius at every pixel (a blur the size of the canvas would
// take seconds). Three boxes stay within four levels of 255 of the Gaussian
// more than 2σ inside the texture; nearer its edges each pass repeats the
// edge of the pass before, so the spread differs a little where content
// meets the view's edge. Below this σ the Gaussian's own taps are few.
constexpr float kOrvoBoxBlurSigma = 24;

// The radii of the three boxes whose succession has the Gaussian's variance
// (box widths odd, the first ones a step narrower), each at most the reach.
std::array<std::int32_t, 3> orvoGaussianBoxRadii(float sigma, std::int32_t reach)
{
    constexpr double passes = 3;
    const double variance = double(sigma) * double(sigma);
    const double ideal = std::sqrt(12 * variance / passes + 1);
    double narrow = std::floor(ideal);
    if (std::fmod(narrow, 2) == 0) narrow -= 1;
    const double wider = std::round((12 * variance - passes * narrow * narrow - 4 * passes * narrow - 3 * passes) / (-4 * narrow - 4));
    std::array<std::int32_t, 3> radii{};
    for (std::size_t i = 0; i < radii.size(); ++i) {
        const double width = double(i) < wider ? narrow : narrow + 2;
        radii[i] = std::int32_t(std::clamp((width - 1) / 2, 0.0, double(reach)));
    }
    return radii;
}

// One box pass over the rect, one thread per line along the step.
void orvoBoxBlurPass(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, OrvoIntegralRect rect, OrvoIntegralRect readable,
                     std::int32_t radius, bool rows, OrvoContext &context)
{
    if (OrvoIntegralRectIsEmpty(rect)) return;
    const OrvoIntegralRect lines =
        rows ? OrvoIntegralRectMake(rect.minX, rect.minY, rect.minX + 1, rect.maxY) : OrvoIntegralRectMake(rect.minX, rect.minY, rect.maxX, rect.minY + 1);
    context.compute(rows ? QStringLiteral("operationBoxBlurRows") : QStringLiteral("operationBoxBlurColumns"), target, lines,
                    [&](OrvoKernelArguments &encoder) {
                        encoder.setTexture(source->texture(), 0);
                        encoder.setTexture(target->texture(), 1);
                        OrvoKernelBytes().rect(rect).rect(readable).integer(radius).setOn(encoder);
                    },
                    {{0, readable}, {1, rect}});
    // The kernel writes the whole rect from its line of threads.
    target->addToUsedRect(OrvoIntegralRectIntersection(rect, target->totalRect()));
}

// The Gaussian of σ into the target's rect as three box passes along rows
// and three along columns, over the band the later passes read: the rect
// grown by the reach, which holds the three boxes' radii together.
void orvoBoxGaussianBlur(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float sigma, std::int32_t reach, OrvoIntegralRect r,
                         OrvoContext &context)
{
    const OrvoBuffer_ColorPtr &scratch = context.colorScratchBuffer();
    const OrvoBuffer_ColorPtr between = context.borrowDirtyColorBuffer();
    if (!between) return;
    const OrvoIntegralRect sourceTotal = source->totalRect();
    const OrvoIntegralRect space = OrvoIntegralRectIntersection(sourceTotal, OrvoIntegralRectIntersection(scratch->totalRect(), between->totalRect()));
    const OrvoIntegralRect band = OrvoIntegralRectIntersection(OrvoIntegralRectExpand(r, reach), space);
    const OrvoIntegralRect columns = OrvoIntegralRectIntersection(OrvoIntegralRectMake(r.minX, band.minY, r.maxX, band.maxY), space);
    scratch->setUsedRect(OrvoIntegralRectNull());
    if (sigma >= 8 * float(reach)) {
        // The taps within the reach weigh all but the same (to 1 %): one box
        // of the reach a direction is the Gaussian they take.
        // The columns read the rows pass only above and below the rect.
        orvoBoxBlurPass(scratch, source, columns, sourceTotal, reach, true, context);
        orvoBoxBlurPass(target, scratch, r, columns, reach, false, context);
        context.returnBuffer(between);
        return;
    }
    const std::array<std::int32_t, 3> radii = orvoGaussianBoxRadii(sigma, reach);
    orvoBoxBlurPass(scratch, source, band, sourceTotal, radii[0], true, context);
    orvoBoxBlurPass(between, scratch, band, band, radii[1], true, context);
    orvoBoxBlurPass(scratch, between, band, band, radii[2], true, context);
    orvoBoxBlurPass(between, scratch, columns, columns, radii[0], false, context);
    orvoBoxBlurPass(scratch, between, columns, columns, radii[1], false, context);
    orvoBoxBlurPass(target, scratch, r, columns, radii[2], false, context);
    context.returnBuffer(between);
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
    if (sigma >= kOrvoBoxBlurSigma) return orvoBoxGaussianBlur(target, source, sigma, radius, r, context);
    // Rows first, into the pass's scratch buffer: the output rows and the
    // radius above and below them that the columns read, within the source.
    const OrvoBuffer_ColorPtr &scratch = context.colorScratchBuffer();
    const OrvoIntegralRect sourceTotal = source->totalRect();
    const OrvoIntegralRect rows = OrvoIntegralRectIntersection(
        OrvoIntegralRectMake(r.minX, r.minY - radius, r.maxX, r.maxY + radius), OrvoIntegralRectIntersection(sourceTotal, scratch->totalRect()));
    scratch->setUsedRect(OrvoIntegralRectNull());
    context.compute(QStringLiteral("operationGaussianBlurHorizontal"), scratch, rows, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(source->texture(), 0);
        encoder.setTexture(scratch->texture(), 1);
        OrvoKernelBytes().rect(rows).rect(sourceTotal).scalar(sigma).integer(radius).setOn(encoder);
    }, {{0, OrvoIntegralRectMake(rows.minX - radius, rows.minY, rows.maxX + radius, rows.maxY)}});
    context.compute(QStringLiteral("operationGaussianBlurVertical"), target, r, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(scratch->texture(), 0);
        encoder.setTexture(target->texture(), 1);
        OrvoKernelBytes().rect(r).rect(rows).scalar(sigma).integer(radius).setOn(encoder);
    }, {{0, rows}});
}

void RENDER_MOTION_BLUR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float length, float angle, OrvoIntegralRect rect,
                        OrvoContext &context)
{
    KES_ASSERT_TEXT(target != source, "target != source");
    const OrvoIntegralRect r = OrvoIntegralRectIntersection(
        OrvoIntegralRectIntersection(OrvoIntegralRectExpand(source->usedRect(), orvoBlurPixels(length)), target->totalRect()), rect);
    context.compute(QStringLiteral("operationMotionBlur"), target, r, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(source->texture(), 0);
        encoder.setTexture(target->texture(), 1);
        OrvoKernelBytes().scalar(length).scalar(angle).rect(r).setOn(encoder);
        encoder.setSamplerState(context.renderer()->samplerStateForMotionBlur(), 0);
    }, {{0, source->totalRect()}});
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
    // The Gaussian's columns and the colour behind the target in one kernel,
    // where the blend would read the target's old pixels in place: the same
    // pixels as blurring into a buffer and blending it, a buffer, its clear
    // and a dispatch fewer.
    float sigma = radius * OrvoMatrixGetScale(camera);
    if (!(sigma > 0)) sigma = 0;
    const OrvoBuffer_ColorPtr &colorScratch = context.colorScratchBuffer();
    const mtl::TexturePtr &t = target->texture();
    const mtl::TexturePtr &s = colorScratch->texture();
    if (sigma < kOrvoBoxBlurSigma && target != source && context.renderer()->shouldCopyWithComputeShadersInsteadOfBlitting()
        && OrvoIntegralRectEqual(target->totalRect(), colorScratch->totalRect()) && t->pixelFormat() == s->pixelFormat()
        && t->sampleCount() == s->sampleCount()) {
        // The rows go to a buffer borrowed for them rather than the pass's
        // one scratch buffer: the rows of neighbours' shadows overlap, and
        // siblings borrow in turn from two sets of buffers, so one shadow
        // does not wait on the other's reads.
        const OrvoIntegralRect sourceTotal = source->totalRect();
        const std::int32_t reach = std::min(orvoBlurPixels(OrvoBlurExtent(sigma)), sourceTotal.maxX + sourceTotal.maxY);
        const OrvoIntegralRect r = OrvoIntegralRectIntersection(
            OrvoIntegralRectIntersection(OrvoIntegralRectExpand(source->usedRect(), reach), rect), target->totalRect());
        if (OrvoIntegralRectIsEmpty(r)) return;
        const OrvoBuffer_ColorPtr borrowed = context.borrowDirtyColorBuffer();
        const OrvoBuffer_ColorPtr &scratch = borrowed ? borrowed : colorScratch;
        const OrvoIntegralRect rows = OrvoIntegralRectIntersection(
            OrvoIntegralRectMake(r.minX, r.minY - reach, r.maxX, r.maxY + reach), OrvoIntegralRectIntersection(sourceTotal, scratch->totalRect()));
        scratch->setUsedRect(OrvoIntegralRectNull());
        context.compute(QStringLiteral("operationGaussianBlurHorizontal"), scratch, rows, [&](OrvoKernelArguments &encoder) {
            encoder.setTexture(source->texture(), 0);
            encoder.setTexture(scratch->texture(), 1);
            OrvoKernelBytes().rect(rows).rect(sourceTotal).scalar(sigma).integer(reach).setOn(encoder);
        }, {{0, OrvoIntegralRectMake(rows.minX - reach, rows.minY, rows.maxX + reach, rows.maxY)}});
        const OrvoColor premultiplied = OrvoColorPremultiplied(color);
        context.compute(QStringLiteral("operationGaussianBlurVerticalBehind"), target, r, [&](OrvoKernelArguments &encoder) {
            encoder.setTexture(scratch->texture(), 0);
            encoder.setTexture(target->texture(), 1);
            encoder.setTexture(target->texture(), 2);
            OrvoKernelBytes().rect(r).rect(rows).rect(r).color(premultiplied).scalar(sigma).integer(reach).setOn(encoder);
        }, {{0, rows}});
        if (borrowed) context.returnBuffer(borrowed);
        return;
    }
    const OrvoBuffer_ColorPtr blurred = context.borrowColorBuffer();
    if (!blurred) return;
    RENDER_FAST_BLUR(blurred, source, radius * OrvoMatrixGetScale(camera), rect, context);
    BLEND_MASK_WITH_COLOR(target, blurred, color, context);
    context.returnBuffer(blurred);
}
