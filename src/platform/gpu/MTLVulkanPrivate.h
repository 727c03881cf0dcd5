#pragma once
// The Vulkan objects behind the GPU layer's types. Only this area's sources
// include this header (and with it <vulkan/vulkan.h>); no other header of the
// tree does.

#include "platform/gpu/MTLDevice.h"

#include <vulkan/vulkan.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

namespace mtl {

struct Device::Private {
    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    std::uint32_t queueFamily = 0;
    VkPhysicalDeviceProperties properties{};
    VkPhysicalDeviceMemoryProperties memory{};
    PFN_vkCmdPushDescriptorSetKHR cmdPushDescriptorSet = nullptr;
    PFN_vkSetDebugUtilsObjectNameEXT setObjectName = nullptr;
    // Every submission to the one Vulkan queue, from every command queue.
    std::mutex submitLock;
    // One-off work of the layer itself: first layouts, uploads, readbacks.
    std::mutex immediateLock;
    VkCommandPool immediatePool = VK_NULL_HANDLE;
    VkFence immediateFence = VK_NULL_HANDLE;
    // The host-visible buffer of uploads and readbacks, kept at the largest
    // size asked for so that a frame's readback allocates nothing.
    std::mutex stagingLock;
    VkBuffer stagingBuffer = VK_NULL_HANDLE;
    VkDeviceMemory stagingMemory = VK_NULL_HANDLE;
    void *stagingMapped = nullptr;
    std::size_t stagingSize = 0;
    // Readbacks write the caller's memory directly where the device can
    // import it (VK_EXT_external_memory_host); 0 when it cannot.
    VkDeviceSize hostImportAlignment = 0;
    PFN_vkGetMemoryHostPointerPropertiesEXT getMemoryHostPointerProperties = nullptr;

    ~Private();
    // A memory type with the flags among the allowed bits, or UINT32_MAX.
    std::uint32_t memoryType(std::uint32_t allowedBits, VkMemoryPropertyFlags flags) const;
    void setName(VkObjectType type, std::uint64_t handle, const QString &label) const;
    // Records, submits after everything committed before, and waits.
    void immediate(const std::function<void(VkCommandBuffer)> &record);
    // A buffer with memory of the flags; false when the device refuses.
    bool makeBuffer(std::size_t length, VkBufferUsageFlags usage, VkMemoryPropertyFlags flags, VkBuffer *buffer, VkDeviceMemory *memory) const;
};

struct Texture::Private {
    DevicePtr owner;
    TextureDescriptor descriptor;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkImage image = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    QString label;
    ~Private();
};

struct Buffer::Private {
    DevicePtr owner;
    std::size_t length = 0;
    StorageMode storageMode = StorageMode::Shared;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    void *mapped = nullptr;
    QString label;
    ~Private();
};

struct SamplerState::Private {
    DevicePtr owner;
    SamplerDescriptor descriptor;
    VkSampler sampler = VK_NULL_HANDLE;
    ~Private();
};

// What a compiled function binds, read from its SPIR-V.
struct ShaderBinding {
    std::uint32_t binding = 0;
    VkDescriptorType type = VK_DESCRIPTOR_TYPE_MAX_ENUM;
    bool writes = false; // a storage image or buffer not declared read-only
    VkShaderStageFlags stages = 0;
};

struct ShaderReflection {
    std::vector<ShaderBinding> bindings;
    std::uint32_t localSize[3] = {1, 1, 1};
    bool usesPushConstants = false;
};

// Reads the bindings and local size of a SPIR-V module; false when the words
// are no SPIR-V the layer understands.
bool reflectSpirv(const std::uint32_t *words, std::size_t count, ShaderReflection *reflection, QString *problem);

struct ShaderModule {
    DevicePtr owner;
    QString name;
    FunctionStage stage = FunctionStage::Kernel;
    VkShaderModule module = VK_NULL_HANDLE;
    ShaderReflection reflection;
    ~ShaderModule();
};

struct Function::Private {
    std::shared_ptr<ShaderModule> module;
    FunctionConstantValues constants;
};

struct Library::Private {
    DevicePtr owner;
    std::map<QString, const FunctionSource *> sources;
    // Modules are made on first use and kept.
    mutable std::mutex lock;
    mutable std::map<QString, std::shared_ptr<ShaderModule>> modules;
};

struct PipelineLayout {
    DevicePtr owner;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    std::vector<ShaderBinding> bindings;
    VkShaderStageFlags pushStages = 0;
    ~PipelineLayout();
};

// A layout over the merged bindings of the stages; nullptr when refused.
std::shared_ptr<PipelineLayout> makePipelineLayout(const DevicePtr &device, const std::vector<const ShaderReflection *> &stages,
                                                   VkShaderStageFlags pushStages, QString *problem);

struct ComputePipelineState::Private {
    DevicePtr owner;
    QString label;
    std::shared_ptr<PipelineLayout> layout;
    std::shared_ptr<ShaderModule> module;
    VkPipeline pipeline = VK_NULL_HANDLE;
    ~Private();
};

struct RenderPipelineState::Private {
    DevicePtr owner;
    QString label;
    RenderPipelineDescriptor descriptor;
    std::shared_ptr<PipelineLayout> layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    ~Private();
};

// Memory of the vertex bytes: chunks of host-visible memory that a command
// buffer takes from its queue and gives back when it has completed.
struct RingChunk {
    BufferPtr buffer;
    std::size_t used = 0;
};

struct CommandQueue::Private {
    DevicePtr owner;
    QString label;
    VkCommandPool pool = VK_NULL_HANDLE;
    mutable std::mutex lock;
    std::deque<std::shared_ptr<CommandBuffer::Private>> inFlight;
    std::vector<RingChunk> freeChunks;
    ~Private();
    // Finishes the command buffers that have completed, in commit order.
    void collectCompleted();
};

// Which resources the commands recorded so far have touched since the last
// barrier, and whether they wrote them.
struct HazardTracker {
    std::unordered_map<const void *, bool> touched;
    struct Use {
        const void *resource;
        bool writes;
    };
    // Whether the uses need a barrier before them; then the caller records
    // it and calls reset().
    bool needsBarrier(const std::vector<Use> &uses) const;
    void record(const std::vector<Use> &uses);
    void reset() { touched.clear(); }
};

struct CommandBuffer::Private {
    std::shared_ptr<CommandQueue::Private> queue;
    QString label;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    CommandBufferStatus status = CommandBufferStatus::NotEnqueued;
    CommandEncoder *openEncoder = nullptr;
    HazardTracker hazards;
    std::vector<std::shared_ptr<const void>> retained;
    std::vector<RingChunk> chunks;
    bool finished = false;

    ~Private();
    // Bytes of the ring for this buffer, aligned for uniform and vertex use.
    struct RingSlice {
        Buffer::Private *buffer;
        std::size_t offset;
    };
    RingSlice allocate(const void *bytes, std::size_t length);
    // A barrier before the uses when a hazard stands.
    void use(const std::vector<HazardTracker::Use> &uses);
    void fullBarrier();
    void retain(std::shared_ptr<const void> object) { retained.push_back(std::move(object)); }
    // Releases what the buffer held once the device is done with it.
    void finish();
};

// What an encoder has set at one binding.
struct BindingSlot {
    TexturePtr texture;
    SamplerStatePtr sampler;
    BufferPtr buffer;
    Buffer::Private *ring = nullptr; // bytes in the ring buffer instead of a buffer
    std::size_t offset = 0;
    std::size_t range = 0;

    VkBuffer vulkanBuffer() const { return ring ? ring->buffer : buffer ? buffer->handle()->buffer : VK_NULL_HANDLE; }
};

struct ComputeCommandEncoder::Private {
    std::shared_ptr<CommandBuffer::Private> commandBuffer;
    ComputePipelineStatePtr pipeline;
    std::map<std::uint32_t, BindingSlot> boundSlots;
    std::uint8_t bytes[kMaxInlineBytes] = {};
    std::size_t bytesLength = 0;
};

struct BlitCommandEncoder::Private {
    std::shared_ptr<CommandBuffer::Private> commandBuffer;
};

// One resource write of a push-descriptor update, kept until it is recorded.
struct DescriptorWrite {
    std::uint32_t binding;
    VkDescriptorType type;
    VkDescriptorImageInfo image{};
    VkDescriptorBufferInfo buffer{};
};

// One draw of a render encoder as it will be replayed.
struct RecordedDraw {
    RenderPipelineStatePtr pipeline;
    VkViewport viewport{};
    VkRect2D scissor{};
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    std::uint32_t vertexStart = 0;
    std::uint32_t vertexCount = 0;
    std::vector<DescriptorWrite> descriptors;
    std::vector<std::pair<std::uint32_t, std::pair<VkBuffer, VkDeviceSize>>> vertexBuffers;
    std::uint8_t bytes[kMaxInlineBytes] = {};
    std::size_t bytesLength = 0;
};

struct RenderCommandEncoder::Private {
    std::shared_ptr<CommandBuffer::Private> commandBuffer;
    RenderPassDescriptor descriptor;
    RenderPipelineStatePtr pipeline;
    bool hasViewport = false;
    Viewport viewport;
    bool hasScissor = false;
    ScissorRect scissor;
    std::map<std::uint32_t, BindingSlot> vertexSlots;   // by buffer index
    std::map<std::uint32_t, BindingSlot> boundSlots;         // by binding
    std::uint8_t bytes[kMaxInlineBytes] = {};
    std::size_t bytesLength = 0;
    std::vector<RecordedDraw> draws;
    std::vector<HazardTracker::Use> uses;
    // The bounds of the rects added to the render area (empty: the whole texture).
    bool hasRenderArea = false;
    std::uint32_t areaMinX = 0, areaMinY = 0, areaMaxX = 0, areaMaxY = 0;
};

VkFormat vulkanFormat(PixelFormat format);
void recordFullBarrier(VkCommandBuffer commandBuffer, VkPipelineStageFlags2 destinationStages, VkAccessFlags2 destinationAccess);

// The counters behind commandCounts().
enum class CommandCount { CommandBuffer, Encoder, Dispatch, Draw, Blit, Barrier };
void countCommand(CommandCount kind, std::uint64_t n = 1);


} // namespace mtl
