/*
 * Records work into Vulkan command buffers, submits them and recycles what they used once their
 * fences signal. A queue hands out a begun command buffer, one encoder at a time records into it,
 * and commit() submits it and puts it on the queue's in-flight list. Collection later takes
 * signalled buffers off that list and calls finish(), which drops retained objects and returns
 * ring chunks for reuse. The queue's lock guards its command pool calls, in-flight list and free
 * chunks; the device's submit lock guards submission.
 */
#include "platform/gpu/MTLVulkanPrivate.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

#include <algorithm>
#include <cstring>

namespace mtl {

namespace {

// The smallest ring buffer made; a longer single allocation gets a buffer of its own length.
constexpr std::size_t kRingChunkBytes = 256 * 1024;

} // namespace

// MARK: - Hazards

bool HazardTracker::needsBarrier(const std::vector<Use> &uses) const
{
    // Reads after reads need no barrier; a read after a write, or a write after anything, does.
    // The uses are compared with earlier recorded ones, not with each other.
    for (const Use &use : uses) {
        const auto it = touched.find(use.resource);
        if (it != touched.end() && (it->second || use.writes)) return true;
    }
    return false;
}

void HazardTracker::record(const std::vector<Use> &uses)
{
    for (const Use &use : uses) {
        bool &writes = touched[use.resource];
        // Keeps an earlier write on record when the same resource is later only read.
        writes = writes || use.writes;
    }
}

// MARK: - Queue

CommandQueue::Private::~Private()
{
    // Each command buffer's private state holds this object, so the pool outlives the buffers
    // allocated from it.
    if (pool) vkDestroyCommandPool(owner->handle()->device, pool, nullptr);
}

void CommandQueue::Private::collectCompleted()
{
    // Holds a reference past the erase, so that no command buffer is destroyed under the lock,
    // which its destructor also takes.
    std::vector<std::shared_ptr<CommandBuffer::Private>> done;
    {
        std::lock_guard guard(lock);
        for (auto it = inFlight.begin(); it != inFlight.end();) {
            if (vkGetFenceStatus(owner->handle()->device, (*it)->fence) == VK_SUCCESS) {
                done.push_back(*it);
                it = inFlight.erase(it);
            } else {
                ++it;
            }
        }
    }
    // finish() takes the queue's lock itself, so it runs after the scope above has released it.
    for (const auto &commandBuffer : done) commandBuffer->finish();
}

CommandQueuePtr Device::newCommandQueue()
{
    auto p = std::make_shared<CommandQueue::Private>();
    p->owner = shared_from_this();
    VkCommandPoolCreateInfo info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    info.queueFamilyIndex = d->queueFamily;
    KES_ASSERT(vkCreateCommandPool(d->device, &info, nullptr, &p->pool) == VK_SUCCESS, "Unable to create a command pool");
    return CommandQueuePtr(new CommandQueue(std::move(p)));
}

CommandQueue::CommandQueue(std::shared_ptr<Private> p) : d(std::move(p)) {}

CommandQueue::~CommandQueue()
{
    // An in-flight buffer and its queue's private state hold each other. Emptying the list here
    // breaks that cycle, and waiting on each fence first keeps resources alive until the GPU is
    // done with them.
    std::deque<std::shared_ptr<CommandBuffer::Private>> pending;
    {
        std::lock_guard guard(d->lock);
        pending.swap(d->inFlight);
    }
    for (const auto &commandBuffer : pending) {
        vkWaitForFences(d->owner->handle()->device, 1, &commandBuffer->fence, VK_TRUE, UINT64_MAX);
        commandBuffer->finish();
    }
}

QString CommandQueue::label() const { return d->label; }
void CommandQueue::setLabel(const QString &label) { d->label = label; }

std::size_t CommandQueue::numberOfCommandBuffersInFlight() const
{
    d->collectCompleted();
    std::lock_guard guard(d->lock);
    return d->inFlight.size();
}

CommandBufferPtr CommandQueue::commandBuffer()
{
    // Collecting first lets chunks of completed buffers be reused by the one about to be recorded.
    d->collectCompleted();
    auto p = std::make_shared<CommandBuffer::Private>();
    p->queue = d;
    VkDevice device = d->owner->handle()->device;
    {
        // Vulkan requires access to a command pool to be synchronised by the caller, for
        // allocating as well as freeing.
        std::lock_guard guard(d->lock);
        VkCommandBufferAllocateInfo info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        info.commandPool = d->pool;
        info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        info.commandBufferCount = 1;
        KES_ASSERT(vkAllocateCommandBuffers(device, &info, &p->commandBuffer) == VK_SUCCESS, "Unable to allocate a command buffer");
    }
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    KES_ASSERT(vkCreateFence(device, &fenceInfo, nullptr, &p->fence) == VK_SUCCESS, "Unable to create a fence");
    VkCommandBufferBeginInfo beginInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(p->commandBuffer, &beginInfo);
    countCommand(CommandCount::CommandBuffer);
    // Command buffers run in commit order, not in the order they were
    // recorded: whatever ran before this one on the queue is ordered here.
    recordFullBarrier(p->commandBuffer, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT);
    return CommandBufferPtr(new CommandBuffer(std::move(p)));
}

// MARK: - Command buffer

CommandBuffer::Private::~Private()
{
    VkDevice device = queue->owner->handle()->device;
    // Covers a committed buffer that was never collected: the command buffer and fence may not be
    // destroyed while the GPU still uses them.
    if (status == CommandBufferStatus::Committed && !finished) {
        vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX);
        finish();
    }
    {
        std::lock_guard guard(queue->lock);
        vkFreeCommandBuffers(device, queue->pool, 1, &commandBuffer);
    }
    vkDestroyFence(device, fence, nullptr);
}

void CommandBuffer::Private::finish()
{
    // Collection, queue teardown and the destructor can each get here; a repeat call does nothing.
    if (finished) return;
    finished = true;
    status = CommandBufferStatus::Completed;
    retained.clear();
    std::lock_guard guard(queue->lock);
    for (RingChunk &chunk : chunks) {
        // Chunks go back empty, so allocate() can compare a free chunk's whole length with the
        // request.
        chunk.used = 0;
        queue->freeChunks.push_back(std::move(chunk));
    }
    chunks.clear();
}

// Copies bytes into the current chunk and returns the buffer and offset to bind. The slice stays
// reserved until finish(), since the GPU reads it after commit.
CommandBuffer::Private::RingSlice CommandBuffer::Private::allocate(const void *bytes, std::size_t length)
{
    const VkPhysicalDeviceLimits &limits = queue->owner->handle()->properties.limits;
    // One alignment that suits both uniform and storage bindings, and at least 16.
    const std::size_t alignment = std::max<std::size_t>({16, limits.minUniformBufferOffsetAlignment, limits.minStorageBufferOffsetAlignment});
    const auto fits = [&](const RingChunk &chunk) {
        // Rounds up to the alignment: with 100 bytes used and an alignment of 64, the next slice
        // starts at 128.
        const std::size_t start = (chunk.used + alignment - 1) / alignment * alignment;
        return start + length <= chunk.buffer->length();
    };
    // Only the last chunk is tried; earlier ones keep their unused tail until the buffer finishes.
    if (chunks.empty() || !fits(chunks.back())) {
        RingChunk chunk;
        {
            std::lock_guard guard(queue->lock);
            for (auto it = queue->freeChunks.begin(); it != queue->freeChunks.end(); ++it) {
                if (it->buffer->length() >= length) {
                    chunk = std::move(*it);
                    queue->freeChunks.erase(it);
                    break;
                }
            }
        }
        if (!chunk.buffer) {
            chunk.buffer = queue->owner->newBuffer(std::max(kRingChunkBytes, length), StorageMode::Shared);
            KES_ASSERT(chunk.buffer, "Unable to allocate the pass's ring buffer");
            chunk.buffer->setLabel(QStringLiteral("KesGPURingBuffer"));
        }
        chunks.push_back(std::move(chunk));
    }
    RingChunk &chunk = chunks.back();
    const std::size_t offset = (chunk.used + alignment - 1) / alignment * alignment;
    std::memcpy(static_cast<std::uint8_t *>(chunk.buffer->contents()) + offset, bytes, length);
    chunk.used = offset + length;
    return {chunk.buffer->handle(), offset};
}

void CommandBuffer::Private::fullBarrier()
{
    recordFullBarrier(commandBuffer, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT);
    // Everything recorded so far is now ordered before what follows, so tracking starts afresh.
    hazards.reset();
}

void CommandBuffer::Private::use(const std::vector<HazardTracker::Use> &uses)
{
    // The barrier must come before recording, because it clears the tracker. If one step writes a
    // buffer and the next reads it, the barrier goes between them and only the read stays on
    // record.
    if (hazards.needsBarrier(uses)) fullBarrier();
    hazards.record(uses);
}

CommandBuffer::CommandBuffer(std::shared_ptr<Private> p) : d(std::move(p)) {}
CommandBuffer::~CommandBuffer() = default;
QString CommandBuffer::label() const { return d->label; }

void CommandBuffer::setLabel(const QString &label)
{
    d->label = label;
    d->queue->owner->handle()->setName(VK_OBJECT_TYPE_COMMAND_BUFFER, std::uint64_t(d->commandBuffer), label);
}

CommandBufferStatus CommandBuffer::status() const
{
    // Reports completion from the fence alone; retained objects and chunks wait for a collection.
    if (d->status == CommandBufferStatus::Committed && vkGetFenceStatus(d->queue->owner->handle()->device, d->fence) == VK_SUCCESS) {
        return CommandBufferStatus::Completed;
    }
    return d->status;
}

void CommandBuffer::commit()
{
    KES_ASSERT(d->status == CommandBufferStatus::NotEnqueued, "A command buffer is committed once");
    KES_ASSERT(d->openEncoder == nullptr, "A command buffer is committed with its encoder still open");
    // Makes GPU writes visible to CPU reads once the fence has been waited on.
    recordFullBarrier(d->commandBuffer, VK_PIPELINE_STAGE_2_HOST_BIT, VK_ACCESS_2_HOST_READ_BIT);
    vkEndCommandBuffer(d->commandBuffer);
    Device::Private *device = d->queue->owner->handle();
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &d->commandBuffer;
    {
        // Command queues of one device submit to the same Vulkan queue, which must not be used by
        // two threads at once.
        std::lock_guard guard(device->submitLock);
        KES_ASSERT(vkQueueSubmit(device->queue, 1, &submit, d->fence) == VK_SUCCESS, "Unable to submit the command buffer '%@'", d->label);
    }
    d->status = CommandBufferStatus::Committed;
    std::lock_guard guard(d->queue->lock);
    // From here the queue shares ownership, so the caller may drop its command buffer before the
    // GPU finishes.
    d->queue->inFlight.push_back(d);
}

// Only waits; unlike waitUntilCompleted() it collects nothing and leaves the status unchanged.
void CommandBuffer::waitUntilSignalled() const
{
    // The status belongs to the buffer's own thread: the caller committed it.
    vkWaitForFences(d->queue->owner->handle()->device, 1, &d->fence, VK_TRUE, UINT64_MAX);
}

void CommandBuffer::waitUntilCompleted()
{
    KES_ASSERT(d->status != CommandBufferStatus::NotEnqueued, "Waiting for a command buffer that was not committed");
    vkWaitForFences(d->queue->owner->handle()->device, 1, &d->fence, VK_TRUE, UINT64_MAX);
    // Finishes every signalled buffer still on the queue's list, not just this one.
    d->queue->collectCompleted();
}

ComputeCommandEncoderPtr CommandBuffer::computeCommandEncoder()
{
    KES_ASSERT(d->status == CommandBufferStatus::NotEnqueued && d->openEncoder == nullptr, "A new encoder needs the previous one ended");
    auto p = std::make_unique<ComputeCommandEncoder::Private>();
    p->commandBuffer = d;
    ComputeCommandEncoderPtr encoder(new ComputeCommandEncoder(std::move(p)));
    // While this is set, commit() and the creation of another encoder assert.
    d->openEncoder = encoder.get();
    countCommand(CommandCount::Encoder);
    return encoder;
}

BlitCommandEncoderPtr CommandBuffer::blitCommandEncoder()
{
    KES_ASSERT(d->status == CommandBufferStatus::NotEnqueued && d->openEncoder == nullptr, "A new encoder needs the previous one ended");
    auto p = std::make_unique<BlitCommandEncoder::Private>();
    p->commandBuffer = d;
    BlitCommandEncoderPtr encoder(new BlitCommandEncoder(std::move(p)));
    d->openEncoder = encoder.get();
    countCommand(CommandCount::Encoder);
    return encoder;
}

RenderCommandEncoderPtr CommandBuffer::renderCommandEncoder(const RenderPassDescriptor &descriptor)
{
    KES_ASSERT(d->status == CommandBufferStatus::NotEnqueued && d->openEncoder == nullptr, "A new encoder needs the previous one ended");
    const TexturePtr &texture = descriptor.colorAttachment.texture;
    // The colour attachment is mandatory, and its texture must have been created with
    // render-target usage.
    KES_ASSERT(texture && (texture->usage() & TextureUsageRenderTarget), "A render pass needs a render-target texture");
    auto p = std::make_unique<RenderCommandEncoder::Private>();
    p->commandBuffer = d;
    p->descriptor = descriptor;
    RenderCommandEncoderPtr encoder(new RenderCommandEncoder(std::move(p)));
    d->openEncoder = encoder.get();
    countCommand(CommandCount::Encoder);
    return encoder;
}

CommandEncoder::~CommandEncoder() = default;

} // namespace mtl
