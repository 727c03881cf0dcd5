/*
 * Puts one colour buffer onto another with compute kernels, optionally through an opacity, a mask
 * or a per-pixel depth test. An operation settles the rect it covers, gets hold of the target's
 * old pixels there, then dispatches a kernel that writes the target. The plain blends let
 * orvoCompositingOldPixels choose between reading in place and a scratch copy, while the
 * depth-tested ones copy both colour and depth. The scratch buffers belong to the context and are
 * refilled by the next operation that needs them, so a copy has to be made directly before the
 * kernel that reads it.
 */
#include "Orvo/Operations/OrvoCompositing.h"

#include "Orvo/Pipelines/OrvoRenderer+Resources.h"
#include "platform/core/KesAssert.h"

namespace {

// Where a blend kernel reads the target's old pixels over the rect, and the
// rect it may read them in. Each kernel reads the old pixel only where it
// writes the new one, in the same invocation, so it reads them from the
// target itself wherever the copy into the pass's colour scratch buffer
// would have been an exact transfer of the same rect (a target of the
// scratch buffer's size and format): that saves the copy and the barrier
// between it and the kernel. Otherwise the old pixels are copied into the
// scratch buffer (its used rect reset first, so it covers exactly what was
// copied).
struct OrvoOldPixels {
    // A reference, not an owner: it names either the caller's target or the context's scratch
    // buffer, so the struct must not outlive the call that made it.
    const OrvoBuffer_ColorPtr &buffer;
    OrvoIntegralRect used;
};

// Size is compared both by the buffers' total rects and by the textures themselves, along with
// format and sample count; a single difference sends the old pixels through the scratch copy. On a
// renderer that blits rather than copies with kernels the answer is false whatever the sizes.
bool orvoCompositingReadsInPlace(const OrvoBuffer_ColorPtr &target, OrvoContext &context)
{
    const OrvoBuffer_ColorPtr &scratch = context.colorScratchBuffer();
    const mtl::TexturePtr &t = target->texture();
    const mtl::TexturePtr &s = scratch->texture();
    return context.renderer()->shouldCopyWithComputeShadersInsteadOfBlitting() && OrvoIntegralRectEqual(target->totalRect(), scratch->totalRect())
           && t->pixelFormat() == s->pixelFormat() && t->sampleCount() == s->sampleCount() && t->width() == s->width() && t->height() == s->height();
}

OrvoOldPixels orvoCompositingOldPixels(const OrvoBuffer_ColorPtr &target, OrvoIntegralRect rect, OrvoContext &context)
{
    // This clip gives the rect the copy below would leave as the scratch buffer's used rect: (-5,
    // 0, 10, 10) on a target of (0, 0, 100, 100) becomes (0, 0, 10, 10) either way, so a kernel
    // need not know which buffer it was handed.
    if (orvoCompositingReadsInPlace(target, context)) return {target, OrvoIntegralRectIntersection(rect, target->totalRect())};
    const OrvoBuffer_ColorPtr &scratch = context.colorScratchBuffer();
    scratch->setUsedRect(OrvoIntegralRectNull());
    COPY_RECT(scratch, rect, target, rect, context);
    return {scratch, scratch->usedRect()};
}

// Whether a blend of the source over the rect goes with the others into the
// target in order (OrvoContext::blendInOrder): where its old pixels are read
// from the target itself and the work is batched (recorded alone, each
// blend is its own kernel).
bool orvoCompositingBlendsInOrder(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, OrvoContext &context)
{
    // A source that shares the target's texture is kept out of the ordered blends and gets a
    // dispatch of its own.
    return OrvoContext::batchesWork() && source->texture() != target->texture() && orvoCompositingReadsInPlace(target, context);
}

// The target's old pixels over the rect in the pass's colour scratch buffer,
// for the depth-tested blends.
const OrvoBuffer_ColorPtr &orvoCompositingScratchCopy(const OrvoBuffer_ColorPtr &target, OrvoIntegralRect rect, OrvoContext &context)
{
    const OrvoBuffer_ColorPtr &scratch = context.colorScratchBuffer();
    // COPY_RECT only adds to the used rect. Without the reset the area of an earlier operation
    // would stay in it, and the depth-tested blends pass that rect to their kernels as the extent
    // of the old pixels.
    scratch->setUsedRect(OrvoIntegralRectNull());
    COPY_RECT(scratch, rect, target, rect, context);
    return scratch;
}

// Both scratch copies of a depth-tested target over the rect.
const OrvoBuffer_ColorPtr &orvoCompositingDepthScratchCopies(const OrvoBuffer_ColorPtr &targetColor, const OrvoBuffer_DepthPtr &targetDepth,
                                                             OrvoIntegralRect rect, OrvoContext &context)
{
    const OrvoBuffer_ColorPtr &scratch = orvoCompositingScratchCopy(targetColor, rect, context);
    // Only the colour copy is returned; callers take the depth copy from the context again, which
    // must happen before another operation refills it.
    const OrvoBuffer_DepthPtr &depthScratch = context.depthScratchBuffer();
    depthScratch->setUsedRect(OrvoIntegralRectNull());
    COPY_DEPTH_RECT(depthScratch, targetDepth, rect, context);
    return scratch;
}

} // namespace

void BLEND(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, OrvoIntegralRect rect, OrvoContext &context)
{
    // A rect reaching past the target is allowed and cut here; the steps below work on the cut
    // rect.
    const OrvoIntegralRect r = OrvoIntegralRectIntersection(rect, target->totalRect());
    if (OrvoIntegralRectIsEmpty(source->usedRect())) return;
    // Over clear pixels the source is what the blend leaves, so siblings
    // side by side are copied into their parent rather than blended (a
    // kernel each); the copy takes all of the rect from the source, so it
    // must hold it.
    if (OrvoIntegralRectIsEmpty(target->usedRect()) || (!target->usedRectMeets(r) && OrvoIntegralRectContains(source->usedRect(), r))) {
        // With a target used over (0, 0, 50, 100) and a source holding (50, 0, 100, 100), a blend
        // over the source's rect meets nothing and is copied. Start the rect at x = 40 and it
        // meets ten used columns, so it is blended. COPY_RECT asserts that the two textures
        // differ, so a buffer cannot be its own source here.
        COPY_RECT(target, r, source, r, context);
        return;
    }
    if (orvoCompositingBlendsInOrder(target, source, context)) {
        // The false and the 1 mean no scaling; BLEND_WITH_OPACITY passes true and its opacity in
        // the same places.
        context.blendInOrder(target, r, source, false, 1);
        return;
    }
    // Taken before the dispatch for two reasons: a scratch copy must be recorded ahead of the
    // kernel that reads it, and the dispatch grows the target's used rect. The lambda below
    // captures these locals by reference, so it relies on being run before compute returns.
    const OrvoOldPixels old = orvoCompositingOldPixels(target, r, context);
    context.compute(QStringLiteral("operationBlend"), target, r, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(old.buffer->texture(), 0);
        encoder.setTexture(source->texture(), 1);
        encoder.setTexture(target->texture(), 2);
        OrvoKernelBytes().rect(old.used).rect(source->usedRect()).rect(r).setOn(encoder);
    });
}

void BLEND_WITH_OPACITY(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, float opacity, OrvoIntegralRect rect,
                        OrvoContext &context)
{
    // Leaving here also spares the scratch copy, and the target's used rect does not grow.
    if (OrvoIntegralRectIsEmpty(source->usedRect()) || OrvoFloatEqual(opacity, 0)) return;
    const OrvoIntegralRect r = OrvoIntegralRectIntersection(rect, target->totalRect());
    // Full opacity is handed on because BLEND may turn into a plain copy. Below this point no copy
    // can stand in, even over clear pixels, since at an opacity of 0.5 the source's pixels have to
    // be scaled first.
    if (OrvoFloatEqual(opacity, 1)) {
        BLEND(target, source, r, context);
        return;
    }
    if (orvoCompositingBlendsInOrder(target, source, context)) {
        context.blendInOrder(target, r, source, true, opacity);
        return;
    }
    const OrvoOldPixels old = orvoCompositingOldPixels(target, r, context);
    context.compute(QStringLiteral("operationBlendWithOpacity"), target, r, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(old.buffer->texture(), 0);
        encoder.setTexture(source->texture(), 1);
        encoder.setTexture(target->texture(), 2);
        OrvoKernelBytes().rect(old.used).rect(source->usedRect()).rect(r).scalar(opacity).setOn(encoder);
    });
}

void BLEND_CONTENT(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, bool maskByTarget, OrvoContext &context)
{
    // The source's used rect is the whole extent of the work, so the caller passes no rect. An
    // empty one needs no test of its own: neither the copy nor the dispatch does anything with it.
    const OrvoIntegralRect used = source->usedRect();
    const OrvoOldPixels old = orvoCompositingOldPixels(target, used, context);
    context.compute(QStringLiteral("operationBlendContent"), target, used, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(old.buffer->texture(), 0);
        encoder.setTexture(source->texture(), 1);
        encoder.setTexture(target->texture(), 2);
        // The flag is a single byte and goes last, as anything packed after it would start at an
        // odd offset. Two rects of 16 bytes and the flag make 33 bytes, which setOn rounds up to
        // 36.
        OrvoKernelBytes().rect(old.used).rect(used).flag(maskByTarget).setOn(encoder);
    });
}

void BLEND_CONTENT_WITH_MASK(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, const OrvoBuffer_ColorPtr &mask,
                             bool maskByTarget, OrvoContext &context)
{
    // The work covers the source's used rect, not its overlap with the mask. The mask's own used
    // rect goes along in the bytes so that the kernel can take the mask as empty beyond it.
    const OrvoIntegralRect used = source->usedRect();
    const OrvoOldPixels old = orvoCompositingOldPixels(target, used, context);
    context.compute(QStringLiteral("operationBlendContentWithMask"), target, used, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(old.buffer->texture(), 0);
        encoder.setTexture(source->texture(), 1);
        encoder.setTexture(mask->texture(), 2);
        encoder.setTexture(target->texture(), 3);
        OrvoKernelBytes().rect(target->usedRect()).rect(used).rect(mask->usedRect()).flag(maskByTarget).setOn(encoder);
    });
}

void BLEND_MASK_WITH_COLOR(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, OrvoColor color, OrvoContext &context)
{
    // The kernels composite premultiplied colours, while the caller gives straight alpha: (1, 0.5,
    // 0, 0.5) becomes (0.5, 0.25, 0, 0.5). Without this step a translucent shadow would come out
    // too bright.
    const OrvoColor premultiplied = OrvoColorPremultiplied(color);
    const OrvoIntegralRect used = mask->usedRect();
    const OrvoOldPixels old = orvoCompositingOldPixels(target, used, context);
    context.compute(QStringLiteral("operationBlendMaskWithColor"), target, used, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(old.buffer->texture(), 0);
        encoder.setTexture(mask->texture(), 1);
        encoder.setTexture(target->texture(), 2);
        // The colour follows whole rects so that it starts at a multiple of 16, which
        // OrvoKernelBytes asserts. A scalar placed before it would break that.
        OrvoKernelBytes().rect(old.used).rect(used).color(premultiplied).setOn(encoder);
    });
}

void MASK_BLEND(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, const OrvoBuffer_ColorPtr &mask,
                const OrvoSurfacePtr &surface, OrvoContext &context)
{
    // Overlap is needed for there to be anything to show, but the dispatch then covers all of the
    // source's used rect, and the target's used rect grows by that much. A part of the mask lying
    // outside the source's rect is not drawn.
    if (OrvoIntegralRectIsEmpty(OrvoIntegralRectIntersection(source->usedRect(), mask->usedRect()))) return;
    const OrvoIntegralRect used = source->usedRect();
    const OrvoOldPixels old = orvoCompositingOldPixels(target, used, context);
    context.compute(QStringLiteral("operationMaskBlend"), target, used, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(old.buffer->texture(), 0);
        encoder.setTexture(source->texture(), 1);
        encoder.setTexture(mask->texture(), 2);
        encoder.setTexture(target->texture(), 3);
        OrvoKernelBytes().rect(old.used).rect(used).rect(mask->usedRect()).scalar(surface->opacity()).setOn(encoder);
    });
}

// The target's old pixels are not read, so what it held inside the source's rect is replaced. The
// mask comes before the source here, the other way round from MASK_BLEND; both have the same type,
// so swapped arguments still compile.
void COPY_AND_MASK(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, const OrvoBuffer_ColorPtr &source, OrvoContext &context)
{
    const OrvoIntegralRect used = source->usedRect();
    context.compute(QStringLiteral("operationCopyAndMask"), target, used, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(mask->texture(), 0);
        encoder.setTexture(source->texture(), 1);
        encoder.setTexture(target->texture(), 2);
        OrvoKernelBytes().rect(mask->usedRect()).rect(used).setOn(encoder);
    });
}

// The kernel is named by the caller, so a kernel used here must take its textures as old pixels,
// mask, source and target at 0 to 3, and three rects in the order target, mask, source.
void MASK_OPERATION(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, const OrvoBuffer_ColorPtr &source, const QString &kernel,
                    OrvoContext &context)
{
    const OrvoIntegralRect used = source->usedRect();
    const OrvoOldPixels old = orvoCompositingOldPixels(target, used, context);
    // The kernel writes the target, so a target that is its own mask is
    // read where its old pixels are (each read at the pixel written).
    const OrvoBuffer_ColorPtr &maskRead = mask == target ? old.buffer : mask;
    context.compute(kernel, target, used, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(old.buffer->texture(), 0);
        encoder.setTexture(maskRead->texture(), 1);
        encoder.setTexture(source->texture(), 2);
        encoder.setTexture(target->texture(), 3);
        OrvoKernelBytes().rect(target->usedRect()).rect(maskRead->usedRect()).rect(used).setOn(encoder);
    });
}

void BLEND_AND_MASK(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, const OrvoBuffer_ColorPtr &source, OrvoContext &context)
{
    // With no old pixels to keep, the masked source is the whole result, so the scratch copy and
    // the read of the target are spared.
    if (OrvoIntegralRectIsEmpty(target->usedRect())) {
        COPY_AND_MASK(target, mask, source, context);
        return;
    }
    MASK_OPERATION(target, mask, source, QStringLiteral("operationBlendAndMask"), context);
}

void BLEND_AND_UNMASK(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, const OrvoBuffer_ColorPtr &source,
                      OrvoContext &context)
{
    // There is no shortcut for an empty target here: COPY_AND_MASK keeps the source where the mask
    // covers, which is the opposite of what this operation keeps.
    MASK_OPERATION(target, mask, source, QStringLiteral("operationBlendAndUnmask"), context);
}

OrvoMatrix OrvoSurfacePlacementMatrix(const OrvoSurfacePtr &surface, const OrvoMatrix &transformToModelFromSurface, const OrvoContext &context)
{
    const OrvoMatrix viewFromSurface = OrvoMatrixMultiply(context.transformToViewFromModel(), transformToModelFromSurface);
    // Read from the inside out: a view pixel is mapped onto the surface's plane, flattened, then
    // carried into the parent's space. The last step makes depths of sibling surfaces comparable;
    // left in each surface's own space they would have no common scale.
    return OrvoMatrixMultiply(surface->transformToParentSurfaceFromSurface(),
                              OrvoMatrixMultiply(OrvoMatrixFlatten(), OrvoMatrixPlaneMapping(viewFromSurface)));
}

void SURFACE_BLEND(const OrvoBuffer_ColorPtr &targetColor, const OrvoBuffer_DepthPtr &targetDepth, const OrvoBuffer_ColorPtr &source,
                   const OrvoSurfacePtr &surface, const OrvoMatrix &transformToModelFromSurface, OrvoContext &context)
{
    const OrvoIntegralRect used = source->usedRect();
    if (OrvoIntegralRectIsEmpty(used)) return;
    // The kernel writes colour and depth at the same pixel position, which only works if both
    // buffers cover the same total rect.
    KES_ASSERT_TEXT(OrvoIntegralRectEqual(targetColor->totalRect(), targetDepth->totalRect()),
                    "OrvoIntegralRectEqual(targetColor.totalRect, targetDepth.totalRect)");
    // Both copies must be made before the dispatch, because the kernel tests against the old depth
    // and blends with the old colour while it writes new values to both targets.
    const OrvoBuffer_ColorPtr &scratch = orvoCompositingDepthScratchCopies(targetColor, targetDepth, used, context);
    const OrvoBuffer_DepthPtr &depthScratch = context.depthScratchBuffer();
    const OrvoMatrix placement = OrvoSurfacePlacementMatrix(surface, transformToModelFromSurface, context);
    context.compute(QStringLiteral("operationSurfaceBlend"), targetColor, used, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(scratch->texture(), 0);
        encoder.setTexture(depthScratch->texture(), 1);
        encoder.setTexture(source->texture(), 2);
        encoder.setTexture(targetColor->texture(), 3);
        encoder.setTexture(targetDepth->texture(), 4);
        // Two rects bring the matrix to byte 32, a multiple of 16 as required. The opacity comes
        // after it, because in front it would push the matrix to 36.
        OrvoKernelBytes().rect(scratch->usedRect()).rect(used).matrix(placement).scalar(surface->opacity()).setOn(encoder);
    });
    // The dispatch was given only the colour target, so only that used rect has grown. With colour
    // used over (0, 0, 10, 10) and a source over (5, 5, 20, 20), both end at (0, 0, 20, 20).
    targetDepth->setUsedRect(targetColor->usedRect());
}

void SURFACE_MASK_BLEND(const OrvoBuffer_ColorPtr &targetColor, const OrvoBuffer_DepthPtr &targetDepth, const OrvoBuffer_ColorPtr &source,
                        const OrvoBuffer_ColorPtr &mask, const OrvoSurfacePtr &surface, const OrvoMatrix &transformToModelFromSurface,
                        OrvoContext &context)
{
    const OrvoIntegralRect used = source->usedRect();
    if (OrvoIntegralRectIsEmpty(OrvoIntegralRectIntersection(used, mask->usedRect()))) return;
    // Colour and depth must already agree on their used rects on entry, which the unmasked variant
    // does not assert. The last line of either function restores that agreement for the next call.
    KES_ASSERT_TEXT(OrvoIntegralRectEqual(targetColor->usedRect(), targetDepth->usedRect()),
                    "OrvoIntegralRectEqual(targetColor.usedRect, targetDepth.usedRect)");
    KES_ASSERT_TEXT(OrvoIntegralRectEqual(targetColor->totalRect(), targetDepth->totalRect()),
                    "OrvoIntegralRectEqual(targetColor.totalRect, targetDepth.totalRect)");
    const OrvoBuffer_ColorPtr &scratch = orvoCompositingDepthScratchCopies(targetColor, targetDepth, used, context);
    const OrvoBuffer_DepthPtr &depthScratch = context.depthScratchBuffer();
    const OrvoMatrix placement = OrvoSurfacePlacementMatrix(surface, transformToModelFromSurface, context);
    context.compute(QStringLiteral("operationSurfaceMaskBlend"), targetColor, used, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(scratch->texture(), 0);
        encoder.setTexture(depthScratch->texture(), 1);
        encoder.setTexture(source->texture(), 2);
        encoder.setTexture(mask->texture(), 3);
        encoder.setTexture(targetColor->texture(), 4);
        encoder.setTexture(targetDepth->texture(), 5);
        // The third rect moves the matrix to byte 48, still a multiple of 16.
        OrvoKernelBytes().rect(scratch->usedRect()).rect(used).rect(mask->usedRect()).matrix(placement).scalar(surface->opacity()).setOn(encoder);
    });
    targetDepth->setUsedRect(targetColor->usedRect());
}
