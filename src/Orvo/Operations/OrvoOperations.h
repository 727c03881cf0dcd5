#pragma once
// The GPU operations: free functions that each encode one step of pixel work
// into the pass's context, on the renderer's texture buffers. The buffer
// written comes first and the context last; nothing waits for the GPU. A
// compute operation runs a kernel of the shader library by name through the
// context's compute dispatch, which clips its rect to the target, does
// nothing for an empty rect and grows the target's used rect. Inputs handed
// with a used rect are read only inside it (empty outside). This header holds
// the copies and fills.

#include "Orvo/Device/OrvoContext.h"

#include <cstring>

// The bytes of one kernel: its B0, B1, … arguments packed one after the
// other, as the kernel's push-constant block reads them (padded to 4 bytes).
class OrvoKernelBytes {
public:
    OrvoKernelBytes &rect(OrvoIntegralRect rect) { return append(&rect, sizeof rect); }
    OrvoKernelBytes &color(OrvoColor color) { return aligned16().append(&color, sizeof color); }
    OrvoKernelBytes &matrix(const OrvoMatrix &matrix) { return aligned16().append(&matrix, sizeof matrix); }
    OrvoKernelBytes &scalar(float value) { return append(&value, sizeof value); }
    OrvoKernelBytes &integer(std::int32_t value) { return append(&value, sizeof value); }
    OrvoKernelBytes &flag(bool value)
    {
        const std::uint8_t byte = value ? 1 : 0;
        return append(&byte, 1);
    }
    void setOn(OrvoKernelArguments &arguments) const { arguments.setBytes(m_bytes, (m_length + 3) / 4 * 4, 0, m_alignment); }
    std::size_t length() const { return m_length; }

private:
    OrvoKernelBytes &append(const void *bytes, std::size_t length);
    // A vector or matrix member stands at a multiple of 16 in the kernel's
    // layout, and makes 16 the stride of a list of settings.
    OrvoKernelBytes &aligned16();
    std::uint8_t m_bytes[mtl::kMaxInlineBytes] = {};
    std::size_t m_length = 0;
    std::size_t m_alignment = 4;
};

// Pixels of the source's rect into the target's rect of the same size; both
// rects clipped together to the target, so each pixel keeps its offset.
void COPY_RECT(const OrvoBuffer_ColorPtr &target, OrvoIntegralRect targetRect, const OrvoBuffer_ColorPtr &source, OrvoIntegralRect sourceRect,
               OrvoContext &context);
// The source's rect stretched onto a target rect of another size, filtered;
// each rect clipped on its own.
void COPY_STRETCH_RECT(const OrvoBuffer_ColorPtr &target, OrvoIntegralRect targetRect, const OrvoBuffer_ColorPtr &source, OrvoIntegralRect sourceRect,
                       OrvoContext &context);
// The depths of one rect; empty outside the source's used rect.
void COPY_DEPTH_RECT(const OrvoBuffer_DepthPtr &target, const OrvoBuffer_DepthPtr &source, OrvoIntegralRect rect, OrvoContext &context);
// Every pixel of the rect set to the colour (premultiplied).
void FILL_RECT(const OrvoBuffer_ColorPtr &target, OrvoIntegralRect rect, OrvoColor color, OrvoContext &context);
// The colour composited over the rect's pixels.
void BLEND_RECT(const OrvoBuffer_ColorPtr &target, OrvoIntegralRect rect, OrvoColor color, OrvoContext &context);
// Every depth of the rect set.
void FILL_DEPTH_RECT(const OrvoBuffer_DepthPtr &target, OrvoIntegralRect rect, float depth, OrvoContext &context);
