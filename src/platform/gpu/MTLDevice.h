#pragma once
// The GPU device: one shared device per process, made on first request under
// a once-only guard, on a real GPU where the machine has one and on the CPU
// (lavapipe) otherwise; nullptr when there is none at all, and its callers
// decide what to do then. Environment: TIRRA_GPU_DEVICE=cpu picks the CPU
// device even where a GPU exists (tests); TIRRA_VULKAN_VALIDATION=1 turns
// the Khronos validation layer on, whose errors are logged and counted.

#include "platform/gpu/MTLCommandBuffer.h"
#include "platform/gpu/MTLLibrary.h"
#include "platform/gpu/MTLResources.h"

namespace mtl {

// What the process's command buffers have recorded so far, over every queue
// and the device's own staging transfers: readings before and after a frame
// give what the frame asked of the device. Counted as recorded, whether or
// not the buffer is committed.
struct CommandCounts {
    std::uint64_t commandBuffers = 0; // command buffers begun
    std::uint64_t encoders = 0;       // compute, blit and render encoders made
    std::uint64_t dispatches = 0;     // compute dispatches
    std::uint64_t draws = 0;          // draws of render passes
    std::uint64_t blits = 0;          // copies, blits and transfers
    std::uint64_t barriers = 0;       // pipeline barriers
};
CommandCounts commandCounts();
CommandCounts operator-(const CommandCounts &after, const CommandCounts &before);

class Device : public std::enable_shared_from_this<Device> {
public:
    ~Device();
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // The shared device, or nullptr when the machine has none.
    static DevicePtr systemDefaultDevice();

    QString name() const;
    // Whether the device runs on the CPU.
    bool isCPUDevice() const;
    std::uint32_t maxTextureSize() const;

    // A texture, or nullptr with an error: a zero extent or a size past the
    // device's limit is refused before the device sees it; exhausted memory
    // is refused by the device.
    TexturePtr newTexture(const TextureDescriptor &descriptor, KesError *error = nullptr);
    BufferPtr newBuffer(std::size_t length, StorageMode storageMode, KesError *error = nullptr);
    BufferPtr newBuffer(const void *bytes, std::size_t length, StorageMode storageMode, KesError *error = nullptr);
    SamplerStatePtr newSamplerState(const SamplerDescriptor &descriptor);
    CommandQueuePtr newCommandQueue();
    LibraryPtr newLibrary(const LibrarySource &source);
    ComputePipelineStatePtr newComputePipelineState(const FunctionPtr &function, KesError *error = nullptr);
    RenderPipelineStatePtr newRenderPipelineState(const RenderPipelineDescriptor &descriptor, KesError *error = nullptr);

    // Whether the validation layer runs, and how many errors it has reported
    // in this process.
    static bool validationEnabled();
    static std::uint64_t validationErrorCount();

    struct Private;
    Private *handle() const { return d.get(); }

private:
    explicit Device(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace mtl
