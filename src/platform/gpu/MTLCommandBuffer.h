#pragma once
// Command queues, command buffers and their encoders. A queue runs its
// command buffers in the order they were committed, whatever order they were
// recorded in, and one command buffer has at most one open encoder. The layer
// orders the work itself: every image stays in one general layout after it is
// made, and a barrier goes in wherever a command touches a resource that an
// earlier command of the same buffer wrote (or writes one that it read); each
// command buffer starts after everything committed before it on the device.
// Render encoders are replayed when they end, so that the barriers of all
// their draws stand before the rendering begins.

#include "platform/gpu/MTLLibrary.h"
#include "platform/gpu/MTLResources.h"

#include <functional>

namespace mtl {

struct RenderPassColorAttachmentDescriptor {
    TexturePtr texture;
    LoadAction loadAction = LoadAction::DontCare;
    StoreAction storeAction = StoreAction::Store;
    ClearColor clearColor;
};

// Descriptors compare (and hash) by attachment texture, load and store action.
struct RenderPassDescriptor {
    RenderPassColorAttachmentDescriptor colorAttachment;

    bool operator==(const RenderPassDescriptor &other) const
    {
        return colorAttachment.texture == other.colorAttachment.texture && colorAttachment.loadAction == other.colorAttachment.loadAction
            && colorAttachment.storeAction == other.colorAttachment.storeAction;
    }
    std::size_t hash() const
    {
        return std::hash<const void *>()(colorAttachment.texture.get()) ^ (std::size_t(colorAttachment.loadAction) << 1)
            ^ (std::size_t(colorAttachment.storeAction) << 3);
    }
};

struct RenderPassDescriptorHash {
    std::size_t operator()(const RenderPassDescriptor &descriptor) const { return descriptor.hash(); }
};

class CommandEncoder {
public:
    virtual ~CommandEncoder();
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    virtual void endEncoding() = 0;
    bool isEnded() const { return m_ended; }

protected:
    QString m_label;
    bool m_ended = false;
};

class ComputeCommandEncoder final : public CommandEncoder {
public:
    ~ComputeCommandEncoder() override;
    void setComputePipelineState(const ComputePipelineStatePtr &pipeline);
    void setTexture(const TexturePtr &texture, std::uint32_t index);
    void setBuffer(const BufferPtr &buffer, std::size_t offset, std::uint32_t index);
    void setSamplerState(const SamplerStatePtr &sampler, std::uint32_t index);
    // A copy of the bytes as the buffer at the index, from memory the command
    // buffer takes from its queue and gives back once it has completed (so
    // no buffer is made per call).
    void setBufferBytes(const void *bytes, std::size_t length, std::uint32_t index);
    // Push constants: index 0 only, at most kMaxInlineBytes.
    void setBytes(const void *bytes, std::size_t length, std::uint32_t index);
    // One thread per grid position; threads past the grid are started too (in
    // whole threadgroups), so kernels check their bounds.
    void dispatchThreads(const Size &threadsPerGrid);
    void endEncoding() override;

    struct Private;

private:
    friend class CommandBuffer;
    explicit ComputeCommandEncoder(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

class BlitCommandEncoder final : public CommandEncoder {
public:
    ~BlitCommandEncoder() override;
    void copyFromTexture(const TexturePtr &source, std::uint32_t sourceSlice, std::uint32_t sourceLevel, Origin sourceOrigin, Size sourceSize,
                         const TexturePtr &destination, std::uint32_t destinationSlice, std::uint32_t destinationLevel, Origin destinationOrigin);
    // Whether copyFromTexture takes these level-0 regions: textures of one
    // pixel format and sample count, the region inside both. The copy moves
    // the stored bits, so it gives exactly what a kernel that loads and stores
    // each pixel of the same format gives.
    static bool canCopyFromTexture(const TexturePtr &source, Origin sourceOrigin, Size sourceSize, const TexturePtr &destination,
                                   Origin destinationOrigin);
    // Level-0 regions of one texture into another in one command: the
    // regions must not overlap in the destination (no order among them).
    struct TextureCopyRegion {
        Origin sourceOrigin;
        Size size;
        Origin destinationOrigin;
    };
    void copyFromTexture(const TexturePtr &source, const TexturePtr &destination, const std::vector<TextureCopyRegion> &regions);
    void copyFromBuffer(const BufferPtr &source, std::size_t sourceOffset, const BufferPtr &destination, std::size_t destinationOffset,
                        std::size_t size);
    // Copies a level-0 region of a colour texture into a buffer, rows
    // bytesPerRow apart, without waiting: read the buffer once the command
    // buffer has completed. A transfer moves the stored bits and cannot swap
    // channels, so a BGRA8Unorm texture arrives as red, green, blue, alpha
    // (premultiplied), unlike Texture::getBytes.
    void copyFromTexture(const TexturePtr &source, Origin sourceOrigin, Size sourceSize, const BufferPtr &destination,
                         std::size_t destinationOffset, std::size_t destinationBytesPerRow);
    // Fills levels 1… of the texture from level 0, each from the one above.
    void generateMipmapsForTexture(const TexturePtr &texture);
    // Managed resources are always in step here: nothing to do.
    void synchronizeResource(const TexturePtr &) {}
    void endEncoding() override;

    struct Private;

private:
    friend class CommandBuffer;
    explicit BlitCommandEncoder(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

class RenderCommandEncoder final : public CommandEncoder {
public:
    ~RenderCommandEncoder() override;
    void setRenderPipelineState(const RenderPipelineStatePtr &pipeline);
    void setViewport(const Viewport &viewport);
    void setScissorRect(const ScissorRect &rect);
    // Index 0 is the vertex attributes' buffer; other indices uniform buffers.
    void setVertexBuffer(const BufferPtr &buffer, std::size_t offset, std::uint32_t index);
    // Copied into the pass's ring buffer: at most kMaxVertexBytes.
    void setVertexBytes(const void *bytes, std::size_t length, std::uint32_t index);
    void setFragmentBuffer(const BufferPtr &buffer, std::size_t offset, std::uint32_t index);
    // Push constants: index 0 only, at most kMaxInlineBytes.
    void setFragmentBytes(const void *bytes, std::size_t length, std::uint32_t index);
    void setFragmentTexture(const TexturePtr &texture, std::uint32_t index);
    void setFragmentSamplerState(const SamplerStatePtr &sampler, std::uint32_t index);
    void drawPrimitives(PrimitiveType type, std::uint32_t vertexStart, std::uint32_t vertexCount);
    // Narrows the pass to the bounds of the rects given (clipped to the
    // texture): its load action, a clear among them, then acts on those
    // pixels only, and the others keep what they hold. Without any rect the
    // pass spans the whole texture.
    void addToRenderArea(const ScissorRect &rect);
    void endEncoding() override;

    struct Private;

private:
    friend class CommandBuffer;
    explicit RenderCommandEncoder(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

class CommandBuffer : public std::enable_shared_from_this<CommandBuffer> {
public:
    ~CommandBuffer();
    QString label() const;
    void setLabel(const QString &label);
    CommandBufferStatus status() const;

    // Each new encoder needs the previous one ended.
    ComputeCommandEncoderPtr computeCommandEncoder();
    BlitCommandEncoderPtr blitCommandEncoder();
    RenderCommandEncoderPtr renderCommandEncoder(const RenderPassDescriptor &descriptor);

    // Sends the buffer to its queue; it runs after every buffer committed
    // before it. Its encoders must be ended.
    void commit();
    void waitUntilCompleted();
    // Blocks until the GPU has run the buffer (committed before the call
    // was handed to the other thread) and touches nothing
    // else: the one call a thread other than the buffer's may make, while
    // it holds the buffer (whose last reference must still go on the
    // buffer's own thread, which takes the completion).
    void waitUntilSignalled() const;

    struct Private;
    Private *handle() const { return d.get(); }

private:
    friend class CommandQueue;
    explicit CommandBuffer(std::shared_ptr<Private> d);
    std::shared_ptr<Private> d;
};

class CommandQueue {
public:
    ~CommandQueue();
    QString label() const;
    void setLabel(const QString &label);
    CommandBufferPtr commandBuffer();
    // Command buffers committed and not yet completed.
    std::size_t numberOfCommandBuffersInFlight() const;

    struct Private;

private:
    friend class Device;
    explicit CommandQueue(std::shared_ptr<Private> d);
    std::shared_ptr<Private> d;
};

// Capture scopes bracket frames for a GPU debugger; there is none here.
class CaptureScope {
public:
    void beginScope() {}
    void endScope() {}
};

} // namespace mtl
