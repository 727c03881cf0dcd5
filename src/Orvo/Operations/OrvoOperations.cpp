/*
 * Copies, stretches, fills and blends rects of colour and depth buffers. An operation clips its
 * rect, returns if nothing is left, then takes one of three routes: a bit-exact transfer, a blit
 * or a compute kernel. The dispatch grows the target's used rect by itself, so the transfer and
 * blit routes must do it by hand, or later operations would take the new pixels for empty.
 * OrvoKernelBytes packs the arguments that go with a kernel.
 */
#include "Orvo/Operations/OrvoOperations.h"

#include "platform/core/KesAssert.h"

#include <cmath>

namespace {

// The copy kernel's work done by a transfer copy where one can take it: two
// textures of one format with both rects inside them. A transfer moves the
// stored bits, so the pixels are the kernel's to the bit, at a fraction of
// its cost where the device runs kernels on the CPU. The caller grows the
// target's used rect as the kernel's dispatch would.
bool orvoCopyByTransfer(const mtl::TexturePtr &targetTexture, OrvoIntegralRect t, const mtl::TexturePtr &sourceTexture, OrvoIntegralRect s,
                        OrvoContext &context)
{
    // Tested before the casts below, since -1 as an unsigned origin would become 4294967295. A
    // false result leaves nothing recorded, so the caller can still run its kernel.
    if (t.minX < 0 || t.minY < 0 || s.minX < 0 || s.minY < 0) return false;
    const mtl::Origin targetOrigin{std::uint32_t(t.minX), std::uint32_t(t.minY), 0};
    const mtl::Origin sourceOrigin{std::uint32_t(s.minX), std::uint32_t(s.minY), 0};
    // One size serves both sides and is taken from the target's rect, so the two rects must be
    // equally large.
    const mtl::Size size{std::uint32_t(OrvoIntegralRectWidth(t)), std::uint32_t(OrvoIntegralRectHeight(t)), 1};
    if (!mtl::BlitCommandEncoder::canCopyFromTexture(sourceTexture, sourceOrigin, size, targetTexture, targetOrigin)) return false;
    context.copyTexture(targetTexture, t, sourceTexture, s);
    return true;
}

} // namespace

OrvoKernelBytes &OrvoKernelBytes::append(const void *bytes, std::size_t length)
{
    // The buffer has a fixed size and the bytes are added at its end, so the room is tested before
    // the copy.
    KES_ASSERT(m_length + length <= sizeof m_bytes, "Kernel bytes past %ld", long(sizeof m_bytes));
    std::memcpy(m_bytes + m_length, bytes, length);
    m_length += length;
    return *this;
}

OrvoKernelBytes &OrvoKernelBytes::aligned16()
{
    // Nothing is padded here: the caller has to order the arguments so that the offset already
    // fits. A colour after one 16-byte rect stands at 16 and passes; after a rect and a scalar it
    // would stand at 20 and fail.
    KES_ASSERT(m_length % 16 == 0, "A vector or matrix of kernel bytes at %ld, not a multiple of 16", long(m_length));
    // Set once and not lowered by later scalars, so setOn hands over 16 for the whole block.
    m_alignment = 16;
    return *this;
}

void COPY_RECT(const OrvoBuffer_ColorPtr &target, OrvoIntegralRect targetRect, const OrvoBuffer_ColorPtr &source, OrvoIntegralRect sourceRect,
               OrvoContext &context)
{
    KES_ASSERT_TEXT(target->texture() != source->texture(), "target.texture != source.texture");
    OrvoIntegralRect t;
    OrvoIntegralRect s;
    // Cutting the target's side cuts the source's by the same amount. For target (-5, 0, 15, 10),
    // source (100, 0, 120, 10) and a target buffer of (0, 0, 50, 50), t becomes (0, 0, 15, 10) and
    // s (105, 0, 120, 10).
    OrvoIntegralRectTargetSourceClip(targetRect, sourceRect, target->totalRect(), &t, &s);
    if (OrvoIntegralRectIsEmpty(t)) return;
    if (context.renderer()->shouldCopyWithComputeShadersInsteadOfBlitting()) {
        if (orvoCopyByTransfer(target->texture(), t, source->texture(), s, context)) {
            target->addToUsedRect(t);
            return;
        }
        // Reached when the transfer was refused, for instance for differing formats. The source is
        // read at s, which need not be t, so its rect is handed to the dispatch for texture 1.
        context.compute(QStringLiteral("operationCopyRect"), target, t, [&](OrvoKernelArguments &encoder) {
            encoder.setTexture(target->texture(), 0);
            encoder.setTexture(source->texture(), 1);
            OrvoKernelBytes().rect(t).rect(s).setOn(encoder);
        }, {{1, s}});
        return;
    }
    target->addToUsedRect(t);
    context.blitTargetTexture(target->texture(), t, source->texture(), s);
}

void COPY_STRETCH_RECT(const OrvoBuffer_ColorPtr &target, OrvoIntegralRect targetRect, const OrvoBuffer_ColorPtr &source, OrvoIntegralRect sourceRect,
                       OrvoContext &context)
{
    // Clipping each rect alone changes the scale when only one is cut: ten source columns meant
    // for a hundred target columns, of which fifty lie inside the target, are stretched five
    // times, not ten. A caller that needs an exact scale passes rects already inside their
    // buffers.
    const OrvoIntegralRect t = OrvoIntegralRectIntersection(targetRect, target->totalRect());
    const OrvoIntegralRect s = OrvoIntegralRectIntersection(sourceRect, source->totalRect());
    if (OrvoIntegralRectIsEmpty(t) || OrvoIntegralRectIsEmpty(s)) return;
    context.compute(QStringLiteral("operationCopyStretchRect"), target, t, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(target->texture(), 0);
        encoder.setTexture(source->texture(), 1);
        OrvoKernelBytes().rect(t).rect(s).setOn(encoder);
        encoder.setSamplerState(context.renderer()->samplerStateForStretchCopy(), 0);
    }, {{1, OrvoIntegralRectExpand(s, 1)}}); // filtered: a pixel past the rect's edge too
}

void COPY_DEPTH_RECT(const OrvoBuffer_DepthPtr &target, const OrvoBuffer_DepthPtr &source, OrvoIntegralRect rect, OrvoContext &context)
{
    const OrvoIntegralRect r = OrvoIntegralRectIntersection(rect, target->totalRect());
    if (OrvoIntegralRectIsEmpty(r)) return;
    if (context.renderer()->shouldCopyWithComputeShadersInsteadOfBlitting()) {
        // Inside the source's used rect the kernel copies what is stored;
        // only a rect reaching past it needs the kernel's empty depths.
        if (OrvoIntegralRectContains(source->usedRect(), r) && orvoCopyByTransfer(target->texture(), r, source->texture(), r, context)) {
            target->addToUsedRect(r);
            return;
        }
        context.compute(QStringLiteral("operationCopyDepthRect"), target, r, [&](OrvoKernelArguments &encoder) {
            encoder.setTexture(target->texture(), 0);
            encoder.setTexture(source->texture(), 1);
            OrvoKernelBytes().rect(source->usedRect()).rect(r).setOn(encoder);
        });
        return;
    }
    target->addToUsedRect(r);
    context.blitTargetTexture(target->texture(), r, source->texture(), r);
}

void FILL_RECT(const OrvoBuffer_ColorPtr &target, OrvoIntegralRect rect, OrvoColor color, OrvoContext &context)
{
    const OrvoIntegralRect r = OrvoIntegralRectIntersection(rect, target->totalRect());
    if (OrvoIntegralRectIsEmpty(r)) return;
    // Exact zeros in all four components are asked for, because the zero buffer can stand in for
    // no other colour. A faint colour goes to the kernel.
    const bool transparent = color.x == 0 && color.y == 0 && color.z == 0 && color.w == 0;
    const OrvoBuffer_ColorPtr &zero = context.zeroColorBuffer();
    // The zero buffer may be null, and it may itself be the target of the fill; copying it onto
    // itself would trip COPY_RECT's assertion. Both cases fall through to the kernel.
    if (transparent && zero && zero != target) {
        if (!context.renderer()->shouldCopyWithComputeShadersInsteadOfBlitting()) {
            COPY_RECT(target, r, zero, r, context);
            return;
        }
        // Clearing is the most common fill: a transfer of the zero buffer's
        // bits writes what the kernel writes, far faster where kernels run
        // on the CPU.
        if (orvoCopyByTransfer(target->texture(), r, zero->texture(), r, context)) {
            target->addToUsedRect(r);
            return;
        }
    }
    // Also the fallback for a clear whose transfer was refused.
    context.compute(QStringLiteral("operationFillRect"), target, r, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(target->texture(), 0);
        OrvoKernelBytes().rect(r).color(color).setOn(encoder);
    });
}

void BLEND_RECT(const OrvoBuffer_ColorPtr &target, OrvoIntegralRect rect, OrvoColor color, OrvoContext &context)
{
    const OrvoIntegralRect r = OrvoIntegralRectIntersection(rect, target->totalRect());
    if (OrvoIntegralRectIsEmpty(r)) return;
    const OrvoBuffer_ColorPtr &scratch = context.colorScratchBuffer();
    // The old pixels are read from the scratch buffer in every case here, with no in-place route.
    // The copy covers exactly r, so the kernel needs only that one rect.
    scratch->setUsedRect(OrvoIntegralRectNull());
    COPY_RECT(scratch, r, target, r, context);
    context.compute(QStringLiteral("operationBlendRect"), target, r, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(scratch->texture(), 0);
        encoder.setTexture(target->texture(), 1);
        OrvoKernelBytes().rect(r).color(color).setOn(encoder);
    });
}

void FILL_DEPTH_RECT(const OrvoBuffer_DepthPtr &target, OrvoIntegralRect rect, float depth, OrvoContext &context)
{
    const OrvoIntegralRect r = OrvoIntegralRectIntersection(rect, target->totalRect());
    if (OrvoIntegralRectIsEmpty(r)) return;
    // Only negative infinity, the farthest depth where larger is nearer, comes from the zero depth
    // buffer. A depth of 0 is an ordinary value and is written by the kernel, as is a fill of the
    // zero depth buffer itself.
    if (!context.renderer()->shouldCopyWithComputeShadersInsteadOfBlitting() && std::isinf(depth) && depth < 0 && context.zeroDepthBuffer()
        && context.zeroDepthBuffer() != target) {
        COPY_DEPTH_RECT(target, context.zeroDepthBuffer(), r, context);
        return;
    }
    context.compute(QStringLiteral("operationFillDepthRect"), target, r, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(target->texture(), 0);
        OrvoKernelBytes().rect(r).scalar(depth).setOn(encoder);
    });
}
