/*
 * Turns compute, copy and render calls into Vulkan commands in one command buffer. Setters just
 * store state; a dispatch or draw looks up what its pipeline layout asks for and makes descriptors
 * and hazard uses from it, retaining the resources on the command buffer. Dispatches and copies
 * are recorded at once, after their uses are declared, while draws are kept as snapshots and
 * replayed by endEncoding, since the barriers of a pass must come before its rendering. Images are
 * used in the general layout throughout, so no command here changes a layout. An encoder takes no
 * more work after endEncoding.
 */
#include "platform/gpu/MTLVulkanPrivate.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mtl {

namespace {

// The index checked is the caller's own, from 0 to kMaxBindingIndex - 1, before the base for its
// kind of resource (kTextureBinding, kBufferBinding and so on) is added to give the shader
// binding.
void encoderCheckIndex(std::uint32_t index)
{
    KES_ASSERT(index < kMaxBindingIndex, "Binding index %d is past the last index %d", int(index), int(kMaxBindingIndex - 1));
}

// endEncoding runs this check too, before it sets the flag, so ending an encoder twice fails the
// assertion just as a late dispatch, copy or draw does.
void encoderCheckOpen(const CommandEncoder &encoder)
{
    KES_ASSERT(!encoder.isEnded(), "The encoder '%@' was already ended", encoder.label());
}

// The descriptors and hazard uses of the boundSlots a pipeline layout reads; a
// binding the layout needs but nobody set is a programming error.
void encoderGatherBindings(const PipelineLayout &layout, const std::map<std::uint32_t, BindingSlot> &boundSlots, std::vector<DescriptorWrite> *writes,
                           std::vector<HazardTracker::Use> *uses, CommandBuffer::Private *commandBuffer)
{
    // The layout drives the loop, not the slots: a slot that was set but that this pipeline does
    // not read gives no descriptor, no barrier and no retain.
    for (const ShaderBinding &binding : layout.bindings) {
        const auto slot = boundSlots.find(binding.binding);
        DescriptorWrite write{binding.binding, binding.type};
        switch (binding.type) {
        case VK_DESCRIPTOR_TYPE_STORAGE_IMAGE:
        case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE:
            KES_ASSERT(slot != boundSlots.end() && slot->second.texture, "No texture set at index %d", int(binding.binding - kTextureBinding));
            // The sampler half stays null because samplers have bindings of their own. The layout
            // named here must match the one the image is really in, which is the general layout
            // for every command in this code.
            write.image = {VK_NULL_HANDLE, slot->second.texture->handle()->view, VK_IMAGE_LAYOUT_GENERAL};
            // binding.writes comes from the shader's layout, so a texture that is only read is
            // declared as a read, and the hazard tracker can tell it from a written one.
            uses->push_back({slot->second.texture->handle(), binding.writes});
            commandBuffer->retain(slot->second.texture);
            break;
        case VK_DESCRIPTOR_TYPE_SAMPLER:
            KES_ASSERT(slot != boundSlots.end() && slot->second.sampler, "No sampler set at index %d", int(binding.binding - kSamplerBinding));
            // A sampler has no contents that a command could write, so it is retained but adds no
            // hazard use.
            write.image = {slot->second.sampler->handle()->sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
            commandBuffer->retain(slot->second.sampler);
            break;
        case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER:
        case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER: {
            KES_ASSERT(slot != boundSlots.end() && slot->second.vulkanBuffer(), "No buffer set at binding %d", int(binding.binding));
            const BindingSlot &s = slot->second;
            // A ring slice shares its Vulkan buffer with other data, so its range is exactly the
            // bytes given. A whole buffer is visible from the offset to its end: length 1024 with
            // offset 256 gives a range of 768.
            const std::size_t range = s.ring ? s.range : s.buffer->length() - s.offset;
            write.buffer = {s.vulkanBuffer(), s.offset, range};
            // Ring slices leave s.buffer null. They come from the command buffer's own allocate,
            // so they are neither tracked for hazards nor retained here.
            if (s.buffer) {
                uses->push_back({s.buffer->handle(), binding.writes});
                commandBuffer->retain(s.buffer);
            }
            break;
        }
        default: KES_FAIL("Unsupported descriptor type %d", int(binding.type));
        }
        writes->push_back(write);
    }
}

// Writes the descriptors straight into the command buffer as set 0, with no descriptor set to
// allocate or keep alive. The Vulkan structures point into the descriptors vector, which must
// therefore stay unchanged until the call returns.
void encoderPushDescriptors(Device::Private *device, VkCommandBuffer commandBuffer, VkPipelineBindPoint bindPoint, VkPipelineLayout layout,
                            const std::vector<DescriptorWrite> &descriptors)
{
    // Vulkan does not accept a push of zero writes, and a pipeline without bindings has nothing to
    // push.
    if (descriptors.empty()) return;
    std::vector<VkWriteDescriptorSet> writes;
    writes.reserve(descriptors.size());
    for (const DescriptorWrite &descriptor : descriptors) {
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstBinding = descriptor.binding;
        write.descriptorCount = 1;
        write.descriptorType = descriptor.type;
        // Vulkan reads only the pointer that fits the descriptor type: buffers use pBufferInfo,
        // while images and samplers share pImageInfo.
        if (descriptor.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER || descriptor.type == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER) {
            write.pBufferInfo = &descriptor.buffer;
        } else {
            write.pImageInfo = &descriptor.image;
        }
        writes.push_back(write);
    }
    device->cmdPushDescriptorSet(commandBuffer, bindPoint, layout, 0, std::uint32_t(writes.size()), writes.data());
}

// Keeps inline bytes in the encoder until a dispatch or draw sends them as push constants. The
// target must have room for kMaxInlineBytes. Each call replaces the length as well: 16 bytes
// followed by 4 bytes leaves a length of 4, and only those 4 are pushed.
void encoderCopyBytes(std::uint8_t *target, std::size_t *targetLength, const void *bytes, std::size_t length, std::uint32_t index)
{
    KES_ASSERT(index == 0, "Inline bytes go to index 0 (asked for %d)", int(index));
    KES_ASSERT(length <= kMaxInlineBytes, "%ld inline bytes are more than %ld", long(length), long(kMaxInlineBytes));
    std::memcpy(target, bytes, length);
    *targetLength = length;
}

// Exact equality: a value recorded before is skipped only when it is the same bits of state.
bool encoderSameViewport(const VkViewport &a, const VkViewport &b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.minDepth == b.minDepth && a.maxDepth == b.maxDepth;
}

bool encoderSameScissor(const VkRect2D &a, const VkRect2D &b)
{
    return a.offset.x == b.offset.x && a.offset.y == b.offset.y && a.extent.width == b.extent.width && a.extent.height == b.extent.height;
}

} // namespace

// MARK: - Compute

ComputeCommandEncoder::ComputeCommandEncoder(std::unique_ptr<Private> p) : d(std::move(p)) {}
// Defaulted here rather than in the class, because the unique_ptr can only delete Private where
// its full definition is visible.
ComputeCommandEncoder::~ComputeCommandEncoder() = default;

void ComputeCommandEncoder::setComputePipelineState(const ComputePipelineStatePtr &pipeline)
{
    encoderCheckOpen(*this);
    d->pipeline = pipeline;
}

void ComputeCommandEncoder::setTexture(const TexturePtr &texture, std::uint32_t index)
{
    encoderCheckIndex(index);
    // Only the texture member of the slot changes, whereas the buffer setters replace their whole
    // slot.
    d->boundSlots[kTextureBinding + index].texture = texture;
}

void ComputeCommandEncoder::setBuffer(const BufferPtr &buffer, std::size_t offset, std::uint32_t index)
{
    encoderCheckIndex(index);
    // Replacing the whole slot also drops a ring slice left by an earlier setBufferBytes at this
    // index, so encoderGatherBindings cannot take the old ring range for the new buffer. The range
    // of 0 is not read for a whole buffer.
    d->boundSlots[kBufferBinding + index] = BindingSlot{nullptr, nullptr, buffer, nullptr, offset, 0};
}

void ComputeCommandEncoder::setBufferBytes(const void *bytes, std::size_t length, std::uint32_t index)
{
    encoderCheckIndex(index);
    KES_ASSERT(length > 0, "A buffer of bytes needs at least one byte");
    const CommandBuffer::Private::RingSlice slice = d->commandBuffer->allocate(bytes, length);
    // The null buffer and the set ring member mark this slot as a slice, which makes
    // encoderGatherBindings use length as the range instead of the rest of the buffer.
    d->boundSlots[kBufferBinding + index] = BindingSlot{nullptr, nullptr, nullptr, slice.buffer, slice.offset, length};
}

void ComputeCommandEncoder::setSamplerState(const SamplerStatePtr &sampler, std::uint32_t index)
{
    encoderCheckIndex(index);
    d->boundSlots[kSamplerBinding + index].sampler = sampler;
}

void ComputeCommandEncoder::setBytes(const void *bytes, std::size_t length, std::uint32_t index)
{
    encoderCopyBytes(d->bytes, &d->bytesLength, bytes, length, index);
}

// Records one dispatch from the state set so far. That state is not cleared, so the next dispatch
// uses the same pipeline, slots and inline bytes unless a setter changes them.
void ComputeCommandEncoder::dispatchThreads(const Size &threadsPerGrid)
{
    encoderCheckOpen(*this);
    KES_ASSERT(d->pipeline, "A dispatch needs a compute pipeline");
    CommandBuffer::Private *commandBuffer = d->commandBuffer.get();
    const ComputePipelineState::Private *pipeline = d->pipeline->handle();
    std::vector<DescriptorWrite> writes;
    std::vector<HazardTracker::Use> uses;
    encoderGatherBindings(*pipeline->layout, d->boundSlots, &writes, &uses, commandBuffer);
    commandBuffer->retain(d->pipeline);
    const std::uint32_t *local = pipeline->module->reflection.localSize;
    // Vulkan counts workgroups, not threads, so each side is rounded up: 100 threads with a local
    // size of 8 give (100 + 7) / 8 = 13 groups, or 104 threads. A shader must therefore cope with
    // positions past the grid. A depth of 0 counts as 1.
    const std::uint32_t groups[3] = {(threadsPerGrid.width + local[0] - 1) / local[0], (threadsPerGrid.height + local[1] - 1) / local[1],
                                     (std::max<std::uint32_t>(1, threadsPerGrid.depth) + local[2] - 1) / local[2]};
    // An empty grid records neither barrier nor dispatch. It comes after the bindings are
    // gathered, so a missing binding is still reported for an empty grid.
    if (groups[0] == 0 || groups[1] == 0) return;
    // The uses must be declared before the dispatch is recorded, as a barrier only orders what
    // comes before it against what comes after.
    commandBuffer->use(uses);
    VkCommandBuffer vk = commandBuffer->commandBuffer;
    vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline->pipeline);
    encoderPushDescriptors(commandBuffer->queue->owner->handle(), vk, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline->layout->layout, writes);
    // Push constants are laid out by the pipeline's layout, so they are sent again with each
    // dispatch, always from offset 0.
    if (d->bytesLength > 0) vkCmdPushConstants(vk, pipeline->layout->layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, std::uint32_t(d->bytesLength), d->bytes);
    vkCmdDispatch(vk, groups[0], groups[1], groups[2]);
    countCommand(CommandCount::Dispatch);
}

// Nothing is left to record at this point, since each dispatch has already gone into the command
// buffer. It only closes the encoder and clears the command buffer's pointer to it.
void ComputeCommandEncoder::endEncoding()
{
    encoderCheckOpen(*this);
    m_ended = true;
    d->commandBuffer->openEncoder = nullptr;
}

// MARK: - Blit

namespace {

// Whether a region lies inside one level of the texture (sums in 64 bits, so
// that an origin near the top of the range does not wrap).
bool blitRegionInside(const TexturePtr &texture, std::uint32_t level, Origin origin, Size size)
{
    // This also keeps the shifts below in range, as a level is looked at only when the texture has
    // it.
    if (level >= texture->mipmapLevelCount()) return false;
    // Each level halves the size, rounding down but never below 1: a width of 100 is 12 at level
    // 3, and a width of 5 is 1 there rather than 0. An empty region that starts exactly on the far
    // edge still counts as inside.
    const std::uint64_t width = std::max<std::uint32_t>(1, texture->width() >> level);
    const std::uint64_t height = std::max<std::uint32_t>(1, texture->height() >> level);
    return std::uint64_t(origin.x) + size.width <= width && std::uint64_t(origin.y) + size.height <= height;
}

// Image copies between two textures (of one format and sample count, as the
// callers check), as one command.
void blitRecordImageCopies(CommandBuffer::Private *commandBuffer, const TexturePtr &source, const TexturePtr &destination,
                           const VkImageCopy *copies, std::uint32_t count)
{
    // Vulkan needs at least one region per copy. Leaving here also spares the barriers and the
    // count when a list held nothing but empty regions.
    if (count == 0) return;
    commandBuffer->retain(source);
    commandBuffer->retain(destination);
    // One use covers all the regions, so nothing orders them against each other: no region may
    // depend on what another one in the same list has written.
    commandBuffer->use({{source->handle(), false}, {destination->handle(), true}});
    countCommand(CommandCount::Blit);
    vkCmdCopyImage(commandBuffer->commandBuffer, source->handle()->image, VK_IMAGE_LAYOUT_GENERAL, destination->handle()->image,
                   VK_IMAGE_LAYOUT_GENERAL, count, copies);
}

// Describes one colour copy between array layer 0 of both images. There is a single extent for
// both ends, so such a copy never scales.
VkImageCopy blitImageCopy(std::uint32_t sourceLevel, Origin sourceOrigin, Size size, std::uint32_t destinationLevel, Origin destinationOrigin)
{
    VkImageCopy copy{};
    copy.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, sourceLevel, 0, 1};
    copy.srcOffset = {std::int32_t(sourceOrigin.x), std::int32_t(sourceOrigin.y), 0};
    copy.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, destinationLevel, 0, 1};
    copy.dstOffset = {std::int32_t(destinationOrigin.x), std::int32_t(destinationOrigin.y), 0};
    copy.extent = {size.width, size.height, 1};
    return copy;
}

} // namespace

BlitCommandEncoder::BlitCommandEncoder(std::unique_ptr<Private> p) : d(std::move(p)) {}
BlitCommandEncoder::~BlitCommandEncoder() = default;

// Lets a caller ask beforehand whether a copy at level 0 would pass the checks of copyFromTexture.
// The null tests come first because the rest reads both textures, and the source size is tested at
// the destination too, since a copy keeps its size.
bool BlitCommandEncoder::canCopyFromTexture(const TexturePtr &source, Origin sourceOrigin, Size sourceSize, const TexturePtr &destination,
                                            Origin destinationOrigin)
{
    return source && destination && source->pixelFormat() == destination->pixelFormat() && source->sampleCount() == destination->sampleCount()
        && blitRegionInside(source, 0, sourceOrigin, sourceSize) && blitRegionInside(destination, 0, destinationOrigin, sourceSize);
}

void BlitCommandEncoder::copyFromTexture(const TexturePtr &source, std::uint32_t sourceSlice, std::uint32_t sourceLevel, Origin sourceOrigin,
                                         Size sourceSize, const TexturePtr &destination, std::uint32_t destinationSlice,
                                         std::uint32_t destinationLevel, Origin destinationOrigin)
{
    encoderCheckOpen(*this);
    KES_ASSERT(source && destination, "A texture copy needs two textures");
    KES_ASSERT(sourceSlice == 0 && destinationSlice == 0, "Textures here have one slice");
    KES_ASSERT(source->pixelFormat() == destination->pixelFormat() && source->sampleCount() == destination->sampleCount(),
               "A texture copy needs textures of one format and sample count");
    KES_ASSERT(blitRegionInside(source, sourceLevel, sourceOrigin, sourceSize)
                   && blitRegionInside(destination, destinationLevel, destinationOrigin, sourceSize),
               "A texture copy of %d × %d pixels reaches outside a texture", int(sourceSize.width), int(sourceSize.height));
    // Vulkan does not allow an extent of 0, so an empty copy ends here, though only after its
    // arguments have been checked.
    if (sourceSize.width == 0 || sourceSize.height == 0) return;
    const VkImageCopy copy = blitImageCopy(sourceLevel, sourceOrigin, sourceSize, destinationLevel, destinationOrigin);
    blitRecordImageCopies(d->commandBuffer.get(), source, destination, &copy, 1);
}

// Copies many regions between the same two textures, at level 0, with one command, one declaration
// of uses and one counted blit, however many regions there are.
void BlitCommandEncoder::copyFromTexture(const TexturePtr &source, const TexturePtr &destination, const std::vector<TextureCopyRegion> &regions)
{
    encoderCheckOpen(*this);
    KES_ASSERT(source && destination, "A texture copy needs two textures");
    KES_ASSERT(source->pixelFormat() == destination->pixelFormat() && source->sampleCount() == destination->sampleCount(),
               "A texture copy needs textures of one format and sample count");
    std::vector<VkImageCopy> copies;
    copies.reserve(regions.size());
    for (const TextureCopyRegion &region : regions) {
        KES_ASSERT(blitRegionInside(source, 0, region.sourceOrigin, region.size) && blitRegionInside(destination, 0, region.destinationOrigin, region.size),
                   "A texture copy of %d × %d pixels reaches outside a texture", int(region.size.width), int(region.size.height));
        // Empty regions are dropped one by one, because a single zero extent would make the whole
        // command invalid. If none remain, blitRecordImageCopies records nothing.
        if (region.size.width > 0 && region.size.height > 0)
            copies.push_back(blitImageCopy(0, region.sourceOrigin, region.size, 0, region.destinationOrigin));
    }
    blitRecordImageCopies(d->commandBuffer.get(), source, destination, copies.data(), std::uint32_t(copies.size()));
}

void BlitCommandEncoder::copyFromBuffer(const BufferPtr &source, std::size_t sourceOffset, const BufferPtr &destination,
                                        std::size_t destinationOffset, std::size_t size)
{
    encoderCheckOpen(*this);
    KES_ASSERT(source && destination, "A buffer copy needs two buffers");
    KES_ASSERT(sourceOffset + size <= source->length() && destinationOffset + size <= destination->length(),
               "A buffer copy of %ld bytes reaches outside a buffer", long(size));
    // Vulkan requires a buffer copy to have a size above 0.
    if (size == 0) return;
    CommandBuffer::Private *commandBuffer = d->commandBuffer.get();
    commandBuffer->retain(source);
    commandBuffer->retain(destination);
    commandBuffer->use({{source->handle(), false}, {destination->handle(), true}});
    const VkBufferCopy copy{sourceOffset, destinationOffset, size};
    countCommand(CommandCount::Blit);
    vkCmdCopyBuffer(commandBuffer->commandBuffer, source->handle()->buffer, destination->handle()->buffer, 1, &copy);
}

// Copies pixels of level 0 into a buffer, row by row, with destinationBytesPerRow bytes from the
// start of one row to the next. The copy is only recorded here, so the buffer holds the pixels
// once the command buffer has run on the device.
void BlitCommandEncoder::copyFromTexture(const TexturePtr &source, Origin sourceOrigin, Size sourceSize, const BufferPtr &destination,
                                         std::size_t destinationOffset, std::size_t destinationBytesPerRow)
{
    encoderCheckOpen(*this);
    KES_ASSERT(source && destination, "A texture readback needs a texture and a buffer");
    KES_ASSERT(source->pixelFormat() == PixelFormat::BGRA8Unorm && source->sampleCount() == 1,
               "A texture readback reads single-sample BGRA8Unorm textures");
    KES_ASSERT(blitRegionInside(source, 0, sourceOrigin, sourceSize), "A texture readback of %d × %d pixels reaches outside the texture",
               int(sourceSize.width), int(sourceSize.height));
    // Must stay ahead of the size check below, where a height of 0 would make height - 1 wrap to a
    // huge number.
    if (sourceSize.width == 0 || sourceSize.height == 0) return;
    // BGRA8Unorm, the one format accepted here, takes four bytes per pixel.
    const std::size_t rowBytes = std::size_t(sourceSize.width) * 4;
    KES_ASSERT(destinationBytesPerRow >= rowBytes && destinationBytesPerRow % 4 == 0 && destinationOffset % 4 == 0,
               "A texture readback needs whole pixels per row");
    // The last row needs only its pixels, not the padding after them. For 10 × 3 pixels at 64
    // bytes per row and offset 0, the buffer must hold 64 * 2 + 40 = 168 bytes, not 192.
    KES_ASSERT(destinationOffset + destinationBytesPerRow * (sourceSize.height - 1) + rowBytes <= destination->length(),
               "A texture readback of %d × %d pixels reaches outside the buffer", int(sourceSize.width), int(sourceSize.height));
    CommandBuffer::Private *commandBuffer = d->commandBuffer.get();
    commandBuffer->retain(source);
    commandBuffer->retain(destination);
    commandBuffer->use({{source->handle(), false}, {destination->handle(), true}});
    VkBufferImageCopy copy{};
    copy.bufferOffset = destinationOffset;
    // Vulkan wants the row length in pixels, not bytes: 64 bytes per row become 16. This is why
    // the row size has to be a multiple of 4.
    copy.bufferRowLength = std::uint32_t(destinationBytesPerRow / 4);
    copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.imageOffset = {std::int32_t(sourceOrigin.x), std::int32_t(sourceOrigin.y), 0};
    copy.imageExtent = {sourceSize.width, sourceSize.height, 1};
    countCommand(CommandCount::Blit);
    vkCmdCopyImageToBuffer(commandBuffer->commandBuffer, source->handle()->image, VK_IMAGE_LAYOUT_GENERAL, destination->handle()->buffer, 1,
                           &copy);
}

// Fills each level below the first by scaling down the one above it, so level 0 must already have
// its contents. A texture with a single level gets no blits.
void BlitCommandEncoder::generateMipmapsForTexture(const TexturePtr &texture)
{
    encoderCheckOpen(*this);
    KES_ASSERT(texture, "Mipmaps need a texture");
    CommandBuffer::Private *commandBuffer = d->commandBuffer.get();
    commandBuffer->retain(texture);
    // Declared as a write for the whole texture, which orders the first blit after earlier work on
    // any level. The barriers between levels are added by hand in the loop, because the uses are
    // not split by level.
    commandBuffer->use({{texture->handle(), true}});
    for (std::uint32_t level = 1; level < texture->mipmapLevelCount(); ++level) {
        // Each level reads the one above, written by the previous blit.
        commandBuffer->fullBarrier();
        VkImageBlit blit{};
        blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level - 1, 0, 1};
        // The first corner stays at zero from the initializer, so each blit spans the full level.
        // A 5 × 3 texture goes to 2 × 1 and then 1 × 1, with the same rounding as in
        // blitRegionInside.
        blit.srcOffsets[1] = {std::int32_t(std::max<std::uint32_t>(1, texture->width() >> (level - 1))),
                              std::int32_t(std::max<std::uint32_t>(1, texture->height() >> (level - 1))), 1};
        blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
        blit.dstOffsets[1] = {std::int32_t(std::max<std::uint32_t>(1, texture->width() >> level)),
                              std::int32_t(std::max<std::uint32_t>(1, texture->height() >> level)), 1};
        countCommand(CommandCount::Blit);
        vkCmdBlitImage(commandBuffer->commandBuffer, texture->handle()->image, VK_IMAGE_LAYOUT_GENERAL, texture->handle()->image,
                       VK_IMAGE_LAYOUT_GENERAL, 1, &blit, VK_FILTER_LINEAR);
    }
    // The last blit writes after the last full barrier, so the write is recorded once more here;
    // later work that uses the texture then has a write to wait for.
    commandBuffer->hazards.record({{texture->handle(), true}});
}

void BlitCommandEncoder::endEncoding()
{
    encoderCheckOpen(*this);
    m_ended = true;
    d->commandBuffer->openEncoder = nullptr;
}

// MARK: - Render

RenderCommandEncoder::RenderCommandEncoder(std::unique_ptr<Private> p) : d(std::move(p)) {}
RenderCommandEncoder::~RenderCommandEncoder() = default;

// Nothing is bound yet: each draw remembers the pipeline current at that moment, and endEncoding
// binds it during the replay.
void RenderCommandEncoder::setRenderPipelineState(const RenderPipelineStatePtr &pipeline)
{
    encoderCheckOpen(*this);
    d->pipeline = pipeline;
}

// Holds for the draws that follow. Draws already made keep the viewport copied into them, and
// without any call the viewport is the whole target.
void RenderCommandEncoder::setViewport(const Viewport &viewport)
{
    d->hasViewport = true;
    d->viewport = viewport;
}

void RenderCommandEncoder::setScissorRect(const ScissorRect &rect)
{
    d->hasScissor = true;
    d->scissor = rect;
}

// Vertex buffers have a map of their own, because only the pipeline of a draw tells whether an
// index is an attribute stream or a uniform buffer. drawPrimitives sorts them out.
void RenderCommandEncoder::setVertexBuffer(const BufferPtr &buffer, std::size_t offset, std::uint32_t index)
{
    encoderCheckIndex(index);
    d->vertexSlots[index] = BindingSlot{nullptr, nullptr, buffer, nullptr, offset, 0};
}

void RenderCommandEncoder::setVertexBytes(const void *bytes, std::size_t length, std::uint32_t index)
{
    encoderCheckIndex(index);
    KES_ASSERT(length <= kMaxVertexBytes, "%ld vertex bytes are more than %ld", long(length), long(kMaxVertexBytes));
    const CommandBuffer::Private::RingSlice slice = d->commandBuffer->allocate(bytes, length);
    d->vertexSlots[index] = BindingSlot{nullptr, nullptr, nullptr, slice.buffer, slice.offset, length};
}

void RenderCommandEncoder::setFragmentBuffer(const BufferPtr &buffer, std::size_t offset, std::uint32_t index)
{
    encoderCheckIndex(index);
    d->boundSlots[kBufferBinding + index] = BindingSlot{nullptr, nullptr, buffer, nullptr, offset, 0};
}

void RenderCommandEncoder::setFragmentBytes(const void *bytes, std::size_t length, std::uint32_t index)
{
    encoderCopyBytes(d->bytes, &d->bytesLength, bytes, length, index);
}

void RenderCommandEncoder::setFragmentTexture(const TexturePtr &texture, std::uint32_t index)
{
    encoderCheckIndex(index);
    d->boundSlots[kTextureBinding + index].texture = texture;
}

void RenderCommandEncoder::setFragmentSamplerState(const SamplerStatePtr &sampler, std::uint32_t index)
{
    encoderCheckIndex(index);
    d->boundSlots[kSamplerBinding + index].sampler = sampler;
}

// Takes a snapshot of the current state as a RecordedDraw and records no Vulkan command. The
// hazard uses of all draws are collected in d->uses, so that endEncoding can declare them together
// before the pass begins. State set after this call does not affect this draw.
void RenderCommandEncoder::drawPrimitives(PrimitiveType type, std::uint32_t vertexStart, std::uint32_t vertexCount)
{
    encoderCheckOpen(*this);
    KES_ASSERT(d->pipeline, "A draw needs a render pipeline");
    CommandBuffer::Private *commandBuffer = d->commandBuffer.get();
    const RenderPipelineState::Private *pipeline = d->pipeline->handle();
    const Texture &target = *d->descriptor.colorAttachment.texture;
    RecordedDraw draw;
    draw.pipeline = d->pipeline;
    // Any type other than a triangle strip is drawn as a triangle list.
    draw.topology = type == PrimitiveType::TriangleStrip ? VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP : VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    draw.vertexStart = vertexStart;
    draw.vertexCount = vertexCount;
    // Depth runs from 0 to 1 here; a viewport may start left of or above
    // the target.
    const Viewport viewport = d->hasViewport ? d->viewport : Viewport{0, 0, double(target.width()), double(target.height()), 0, 1};
    draw.viewport = {float(viewport.originX), float(viewport.originY), float(viewport.width), float(viewport.height),
                     float(std::clamp(viewport.znear, 0.0, 1.0)), float(std::clamp(viewport.zfar, 0.0, 1.0))};
    const ScissorRect scissor = d->hasScissor ? d->scissor : ScissorRect{0, 0, target.width(), target.height()};
    // Clamping the origin first keeps the subtractions below from wrapping. On a target 100 wide,
    // x = 90 with width 50 becomes a width of 10, and x = 120 becomes x = 100 with width 0, which
    // draws nothing.
    const std::uint32_t x = std::min(scissor.x, target.width());
    const std::uint32_t y = std::min(scissor.y, target.height());
    draw.scissor = {{std::int32_t(x), std::int32_t(y)}, {std::min(scissor.width, target.width() - x), std::min(scissor.height, target.height() - y)}};

    // Vertex-stage buffers are attribute streams where the pipeline's
    // vertex descriptor has a layout, uniform buffers otherwise.
    std::map<std::uint32_t, BindingSlot> boundSlots = d->boundSlots;
    const auto &layouts = pipeline->descriptor.vertexDescriptor.layouts;
    for (const auto &[index, slot] : d->vertexSlots) {
        if (index < layouts.size() && layouts[index].stride > 0) {
            // Streams are bound by index and offset and are not part of the descriptors, so their
            // hazard use and retain are added right here instead of in encoderGatherBindings.
            draw.vertexBuffers.push_back({index, {slot.vulkanBuffer(), slot.offset}});
            if (slot.buffer) {
                d->uses.push_back({slot.buffer->handle(), false});
                commandBuffer->retain(slot.buffer);
            }
        } else {
            // Goes into the local copy of the map, so a uniform buffer of this draw does not
            // linger in the encoder's slots for a later pipeline that reads the same index as a
            // stream.
            boundSlots[kVertexBufferBinding + index] = slot;
        }
    }
    // A stride of 0 marks an index without a layout. Every other layout needs a buffer, since the
    // pipeline will fetch attributes from it.
    for (std::uint32_t index = 0; index < layouts.size(); ++index) {
        if (layouts[index].stride == 0) continue;
        const bool set = std::any_of(draw.vertexBuffers.begin(), draw.vertexBuffers.end(), [&](const auto &entry) { return entry.first == index; });
        KES_ASSERT(set, "No vertex buffer set at index %d", int(index));
    }
    // Descriptors belong to this one draw, while the uses are added to the list of the whole pass.
    encoderGatherBindings(*pipeline->layout, boundSlots, &draw.descriptors, &d->uses, commandBuffer);
    // Copied by value, so that a later setFragmentBytes cannot change a draw that is still waiting
    // to be replayed.
    std::memcpy(draw.bytes, d->bytes, d->bytesLength);
    draw.bytesLength = d->bytesLength;
    commandBuffer->retain(d->pipeline);
    d->draws.push_back(std::move(draw));
}

// Grows the area of the pass to the bounding box of all rects added, cut to the target. A rect at
// (10, 10) of 20 × 20 and one at (100, 50) of 10 × 10 give the box from (10, 10) to (110, 60).
// Vulkan expects all drawing to stay inside the area, so a caller that adds one rect must cover
// every draw of the pass.
void RenderCommandEncoder::addToRenderArea(const ScissorRect &rect)
{
    encoderCheckOpen(*this);
    const Texture &target = *d->descriptor.colorAttachment.texture;
    const std::uint32_t x0 = std::min(rect.x, target.width()), y0 = std::min(rect.y, target.height());
    // Summed in 64 bits, so that a very large width means up to the edge of the target instead of
    // wrapping to a small number.
    const std::uint32_t x1 = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(rect.x) + rect.width, target.width()));
    const std::uint32_t y1 = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(rect.y) + rect.height, target.height()));
    // An empty rect, or one wholly outside the target, leaves the area as it was. If nothing else
    // is added, the pass covers the whole target.
    if (x0 >= x1 || y0 >= y1) return;
    if (!d->hasRenderArea) {
        d->hasRenderArea = true;
        d->areaMinX = x0, d->areaMinY = y0, d->areaMaxX = x1, d->areaMaxY = y1;
        return;
    }
    d->areaMinX = std::min(d->areaMinX, x0), d->areaMinY = std::min(d->areaMinY, y0);
    d->areaMaxX = std::max(d->areaMaxX, x1), d->areaMaxY = std::max(d->areaMaxY, y1);
}

// Records the entire pass: first the barriers for everything its draws use, then the rendering
// with the draws in the order they were made. A pass without draws is still begun and ended, so
// its clear takes place.
void RenderCommandEncoder::endEncoding()
{
    encoderCheckOpen(*this);
    m_ended = true;
    CommandBuffer::Private *commandBuffer = d->commandBuffer.get();
    commandBuffer->openEncoder = nullptr;
    const RenderPassColorAttachmentDescriptor &attachment = d->descriptor.colorAttachment;
    const Texture &target = *attachment.texture;
    commandBuffer->retain(attachment.texture);
    std::vector<HazardTracker::Use> uses = d->uses;
    // The target is declared as written whatever the load action is, so that later reads of it
    // wait for this pass.
    uses.push_back({target.handle(), true});
    // Every barrier of the pass stands before its rendering begins.
    commandBuffer->use(uses);

    VkRenderingAttachmentInfo color{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    color.imageView = target.handle()->view;
    color.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
    // Any action other than Load or Clear leaves the old contents undefined. The clear value below
    // is read only for Clear.
    color.loadOp = attachment.loadAction == LoadAction::Load    ? VK_ATTACHMENT_LOAD_OP_LOAD
        : attachment.loadAction == LoadAction::Clear            ? VK_ATTACHMENT_LOAD_OP_CLEAR
                                                                : VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    color.storeOp = attachment.storeAction == StoreAction::Store ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
    color.clearValue.color = {{float(attachment.clearColor.red), float(attachment.clearColor.green), float(attachment.clearColor.blue),
                               float(attachment.clearColor.alpha)}};
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    // A software device clears and rasterizes by the render area: a pass
    // into a few small regions of a large texture touches only them.
    rendering.renderArea = d->hasRenderArea
        ? VkRect2D{{std::int32_t(d->areaMinX), std::int32_t(d->areaMinY)}, {d->areaMaxX - d->areaMinX, d->areaMaxY - d->areaMinY}}
        : VkRect2D{{0, 0}, {target.width(), target.height()}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &color;
    VkCommandBuffer vk = commandBuffer->commandBuffer;
    Device::Private *device = commandBuffer->queue->owner->handle();
    vkCmdBeginRendering(vk, &rendering);
    const RenderPipelineState::Private *bound = nullptr;
    // Viewport, scissor and topology are dynamic in every pipeline, so they
    // outlast pipeline changes inside the pass: each is recorded only when it
    // differs from the draw before (the CPU device pays for every command).
    const RecordedDraw *previous = nullptr;
    // The previous pointer refers to elements of this vector, which must not grow or shrink during
    // the loop.
    for (const RecordedDraw &draw : d->draws) {
        const RenderPipelineState::Private *pipeline = draw.pipeline->handle();
        if (pipeline != bound) {
            vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->pipeline);
            bound = pipeline;
        }
        if (!previous || !encoderSameViewport(previous->viewport, draw.viewport)) vkCmdSetViewport(vk, 0, 1, &draw.viewport);
        if (!previous || !encoderSameScissor(previous->scissor, draw.scissor)) vkCmdSetScissor(vk, 0, 1, &draw.scissor);
        if (!previous || previous->topology != draw.topology) vkCmdSetPrimitiveTopology(vk, draw.topology);
        previous = &draw;
        // Pushed for every draw without comparing to the one before, because each draw may have
        // its own buffers, offsets and textures.
        encoderPushDescriptors(device, vk, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->layout->layout, draw.descriptors);
        if (draw.bytesLength > 0) {
            // The stages must be those the layout declares for its push constants, so they come
            // from the layout rather than being fixed as in a compute dispatch.
            vkCmdPushConstants(vk, pipeline->layout->layout, pipeline->layout->pushStages, 0, std::uint32_t(draw.bytesLength), draw.bytes);
        }
        for (const auto &[index, buffer] : draw.vertexBuffers) vkCmdBindVertexBuffers(vk, index, 1, &buffer.first, &buffer.second);
        // A draw without vertices still sets its viewport, scissor and topology above, so
        // comparing the next draw with it stays correct.
        if (draw.vertexCount > 0) vkCmdDraw(vk, draw.vertexCount, 1, draw.vertexStart, 0);
        if (draw.vertexCount > 0) countCommand(CommandCount::Draw);
    }
    vkCmdEndRendering(vk);
    // Lets go of the pipelines and state held by the snapshots. What the device still needs while
    // it runs the pass was retained on the command buffer.
    d->draws.clear();
    d->uses.clear();
}

} // namespace mtl
