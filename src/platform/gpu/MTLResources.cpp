/*
 * Creates textures, buffers and samplers on the Vulkan device and moves bytes between them and the
 * CPU. The factory methods on Device check the request, build a private struct step by step and
 * wrap it; if a step fails, the struct's destructor frees what was made so far. Transfers go
 * through the device's one staging buffer, which GPUStaging locks for the length of a transfer, or
 * for readbacks straight into the caller's memory when GPUImportedHostBuffer can import it.
 * Textures are put in the general layout on creation, and the copies here rely on that.
 */
#include "platform/gpu/MTLVulkanPrivate.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mtl {

namespace {

// The result is of no use to the factory methods, which return nullptr after the call.
bool gpuFail(KesError *error, long code, const QString &message) { return KesSetError(error, KesGPUErrorDomain, code, message); }

// Halves per level and stops at 1: an extent of 5 gives 5, 2, 1, and 1 again at level 3. The level
// must be below 32 for the shift to be defined, which gpuCheckRegion ensures by testing it first.
std::uint32_t gpuLevelExtent(std::uint32_t extent, std::uint32_t level) { return std::max<std::uint32_t>(1, extent >> level); }

// Bytes at the boundary are blue, green, red, alpha; inside, red first.
// One row between the CPU's blue, green, red, alpha and the texture's red,
// green, blue, alpha (the same swap both ways) in one pass, four pixels at a
// time where SSE2 is there (a byte-wise swap costs several times a copy of
// the row); rows of other formats are copied.
void gpuCopyRow(std::uint8_t *to, const std::uint8_t *from, std::size_t pixels, std::size_t rowBytes, bool swapRedAndBlue)
{
    // Here the length is rowBytes; the swap below goes by pixels and takes 4 bytes for each.
    if (!swapRedAndBlue) {
        std::memcpy(to, from, rowBytes);
        return;
    }
    std::size_t i = 0;
#ifdef __SSE2__
    // Green and alpha stay where they are, while the other two bytes trade places by shifts of 16
    // bits. The bytes 11 22 33 44 load as 0x44332211 and leave as 0x44112233, which is 33 22 11 44
    // in memory.
    const __m128i greenAndAlpha = _mm_set1_epi32(int(0xFF00FF00u));
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    for (; i + 4 <= pixels; i += 4) {
        // Loaded unaligned, since a caller's row may start at any address. The four pixels are
        // read before they are stored, so a row can be swapped onto itself, but not onto a range
        // that overlaps it partly.
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 4 * i));
        const __m128i blueOrRed = _mm_and_si128(_mm_srli_epi32(four, 16), lowByte);
        const __m128i redOrBlue = _mm_slli_epi32(_mm_and_si128(four, lowByte), 16);
        const __m128i swapped = _mm_or_si128(_mm_and_si128(four, greenAndAlpha), _mm_or_si128(blueOrRed, redOrBlue));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 4 * i), swapped);
    }
#endif
    // Takes the pixels left over, two of a row of ten, or the whole row without SSE2.
    for (; i < pixels; ++i) {
        std::uint32_t pixel;
        // memcpy in place of a pointer cast, because the address need not be aligned for a 32-bit
        // value.
        std::memcpy(&pixel, from + 4 * i, 4);
        pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
        std::memcpy(to + 4 * i, &pixel, 4);
    }
}

VkSamplerAddressMode gpuAddressMode(SamplerAddressMode mode)
{
    switch (mode) {
    case SamplerAddressMode::ClampToEdge: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    // Vulkan offers this mode as an optional device feature.
    case SamplerAddressMode::MirrorClampToEdge: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
    case SamplerAddressMode::Repeat: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
    case SamplerAddressMode::MirrorRepeat: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    // The zero comes from the transparent black border colour set in newSamplerState.
    case SamplerAddressMode::ClampToZero: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    }
    return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
}

VkFilter gpuFilter(SamplerMinMagFilter filter) { return filter == SamplerMinMagFilter::Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST; }

// The device's host-visible staging buffer, held for one upload or readback
// and grown when it is too small.
struct GPUStaging {
    Device::Private *device;
    std::unique_lock<std::mutex> hold;
    VkBuffer buffer = VK_NULL_HANDLE;
    void *mapped = nullptr;

    // The lock is taken before the size is looked at and held until the object dies, which covers
    // both the CPU copy and the GPU copy. The mutex is not recursive, so a second GPUStaging on
    // the same thread would wait for ever. The buffer only grows: after a request of 4 MB one of 1
    // MB reuses it, and one of 5 MB replaces it. Its old contents are not kept.
    GPUStaging(Device::Private *owner, std::size_t length) : device(owner), hold(owner->stagingLock)
    {
        if (device->stagingSize < length) {
            if (device->stagingBuffer) vkDestroyBuffer(device->device, device->stagingBuffer, nullptr);
            // Freeing the memory also ends its mapping, so the old mapped address is dead from
            // here.
            if (device->stagingMemory) vkFreeMemory(device->device, device->stagingMemory, nullptr);
            device->stagingBuffer = VK_NULL_HANDLE;
            device->stagingMemory = VK_NULL_HANDLE;
            // Reset before the new allocation, so that a failure does not leave the old size
            // standing for a buffer that is gone.
            device->stagingSize = 0;
            const bool made = device->makeBuffer(length, VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                                 VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, &device->stagingBuffer,
                                                 &device->stagingMemory);
            KES_ASSERT(made, "Unable to allocate %ld bytes of staging memory", long(length));
            // Stays mapped for as long as the buffer lives, so later uploads need no mapping of
            // their own. The memory is coherent and needs no flush.
            vkMapMemory(device->device, device->stagingMemory, 0, VK_WHOLE_SIZE, 0, &device->stagingMapped);
            device->stagingSize = length;
        }
        buffer = device->stagingBuffer;
        mapped = device->stagingMapped;
    }
};

// The caller's memory of one readback imported as a transfer destination, so
// that the image-to-buffer copy writes it directly instead of the staging
// buffer (one CPU copy fewer). The imported range is the caller's rounded out
// to the device's alignment, which stays within the pages the caller's bytes
// lie in; the copy writes only the region's texels. `buffer` stays null, and
// the readback goes through staging, where the device cannot import, the
// destination's address or row length is not a whole number of texels, or the
// import is refused.
struct GPUImportedHostBuffer {
    Device::Private *device;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0; // of the caller's first byte in the buffer

    // Leaves buffer null at any step that fails, which the caller tests. The caller's memory must
    // stay valid for the life of this object.
    GPUImportedHostBuffer(Device::Private *owner, void *bytes, std::size_t length, std::size_t bytesPerRow, std::size_t rowBytes,
                          std::size_t texelBytes)
        : device(owner)
    {
        const VkDeviceSize alignment = device->hostImportAlignment;
        const auto address = reinterpret_cast<std::uintptr_t>(bytes);
        // Vulkan takes the buffer offset as a multiple of the texel size and the row length as a
        // 32-bit number of texels that is not below the width. An alignment of 0 means that the
        // device cannot import.
        if (!alignment || address % texelBytes != 0 || bytesPerRow % texelBytes != 0 || bytesPerRow < rowBytes
            || bytesPerRow / texelBytes > UINT32_MAX)
            return;
        // Rounds down and up with a mask, which works because the alignment is a power of two.
        // With an alignment of 0x1000, address 0x12340 and length 0x3000, the base is 0x12000 and
        // the end 0x16000, so 0x4000 bytes are imported and offset becomes 0x340.
        const std::uintptr_t base = address & ~std::uintptr_t(alignment - 1);
        const std::uintptr_t end = (address + length + alignment - 1) & ~std::uintptr_t(alignment - 1);
        VkMemoryHostPointerPropertiesEXT pointerProperties{VK_STRUCTURE_TYPE_MEMORY_HOST_POINTER_PROPERTIES_EXT};
        // Asks which memory types can hold this particular host range.
        if (device->getMemoryHostPointerProperties(device->device, VK_EXTERNAL_MEMORY_HANDLE_TYPE_HOST_ALLOCATION_BIT_EXT,
                                                   reinterpret_cast<void *>(base), &pointerProperties)
            != VK_SUCCESS)
            return;
        VkExternalMemoryBufferCreateInfo external{VK_STRUCTURE_TYPE_EXTERNAL_MEMORY_BUFFER_CREATE_INFO};
        // A buffer has to declare the handle type at creation to be bound to imported memory
        // later.
        external.handleTypes = VK_EXTERNAL_MEMORY_HANDLE_TYPE_HOST_ALLOCATION_BIT_EXT;
        VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        info.pNext = &external;
        info.size = end - base;
        info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
        if (vkCreateBuffer(device->device, &info, nullptr, &buffer) != VK_SUCCESS) {
            buffer = VK_NULL_HANDLE;
            return;
        }
        VkMemoryRequirements requirements;
        vkGetBufferMemoryRequirements(device->device, buffer, &requirements);
        // Coherent memory only: the bytes are read as soon as the fence has
        // signalled, with nothing to invalidate.
        const std::uint32_t type = device->memoryType(requirements.memoryTypeBits & pointerProperties.memoryTypeBits,
                                                      VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
        VkImportMemoryHostPointerInfoEXT import{VK_STRUCTURE_TYPE_IMPORT_MEMORY_HOST_POINTER_INFO_EXT};
        import.handleType = VK_EXTERNAL_MEMORY_HANDLE_TYPE_HOST_ALLOCATION_BIT_EXT;
        import.pHostPointer = reinterpret_cast<void *>(base);
        VkMemoryAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        allocateInfo.pNext = &import;
        allocateInfo.allocationSize = end - base;
        allocateInfo.memoryTypeIndex = type;
        // The order matters: without a memory type the allocation is not attempted. A buffer that
        // needs more than the rounded range is refused, because an import cannot be larger than
        // the host memory behind it.
        if (type == UINT32_MAX || requirements.size > allocateInfo.allocationSize
            || vkAllocateMemory(device->device, &allocateInfo, nullptr, &memory) != VK_SUCCESS
            || vkBindBufferMemory(device->device, buffer, memory, 0) != VK_SUCCESS) {
            // Sets buffer back to null, which sends the readback through staging.
            release();
            return;
        }
        offset = address - base;
    }
    ~GPUImportedHostBuffer() { release(); }
    // A copy would destroy the same handles a second time.
    GPUImportedHostBuffer(const GPUImportedHostBuffer &) = delete;
    GPUImportedHostBuffer &operator=(const GPUImportedHostBuffer &) = delete;

    // May run twice, on a failed import and again in the destructor, so the handles are cleared.
    // Freeing imported memory gives up the import; the bytes remain the caller's.
    void release()
    {
        if (buffer) vkDestroyBuffer(device->device, buffer, nullptr);
        if (memory) vkFreeMemory(device->device, memory, nullptr);
        buffer = VK_NULL_HANDLE;
        memory = VK_NULL_HANDLE;
    }
};

// Buffer offset and row length stay 0, which Vulkan reads as rows packed without gaps from the
// start of the buffer. The staging paths rely on that; the import path fills in its own values.
VkBufferImageCopy gpuImageCopy(const Region &region, std::uint32_t level)
{
    VkBufferImageCopy copy{};
    copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
    copy.imageOffset = {std::int32_t(region.origin.x), std::int32_t(region.origin.y), 0};
    copy.imageExtent = {region.size.width, region.size.height, 1};
    return copy;
}

// States what callers of replaceRegion and getBytes must keep to. The region is measured in texels
// of the given level: level 2 of a 256 × 128 texture ends at 64 × 32. Vulkan has no copy between a
// buffer and a multisample image.
void gpuCheckRegion(const Texture &texture, const Region &region, std::uint32_t level)
{
    KES_ASSERT(level < texture.mipmapLevelCount(), "Level %d of a texture of %d levels", int(level), int(texture.mipmapLevelCount()));
    KES_ASSERT(texture.sampleCount() == 1, "The CPU cannot reach a multisample texture");
    KES_ASSERT(region.origin.x + region.size.width <= gpuLevelExtent(texture.width(), level)
                   && region.origin.y + region.size.height <= gpuLevelExtent(texture.height(), level),
               "Region (%d, %d, %d, %d) outside the texture", int(region.origin.x), int(region.origin.y), int(region.size.width),
               int(region.size.height));
}

} // namespace

// Frees in the reverse order of creation: the view refers to the image, and the image is bound to
// the memory. Null handles are skipped, so a texture abandoned halfway in newTexture is cleaned up
// as well. The owner must be set by then.
Texture::Private::~Private()
{
    VkDevice device = owner->handle()->device;
    if (view) vkDestroyImageView(device, view, nullptr);
    if (image) vkDestroyImage(device, image, nullptr);
    if (memory) vkFreeMemory(device, memory, nullptr);
}

// Pointers obtained from contents() are dead once this has run.
Buffer::Private::~Private()
{
    VkDevice device = owner->handle()->device;
    if (mapped) vkUnmapMemory(device, memory);
    if (buffer) vkDestroyBuffer(device, buffer, nullptr);
    if (memory) vkFreeMemory(device, memory, nullptr);
}

SamplerState::Private::~Private()
{
    if (sampler) vkDestroySampler(owner->handle()->device, sampler, nullptr);
}

// Checks the whole request first, then makes the image, its memory and a view, and finally moves
// the image to the general layout. The pixels are undefined until something writes them. Returns
// nullptr with an error that tells bad arguments, lack of memory and a device refusal apart.
TexturePtr Device::newTexture(const TextureDescriptor &descriptor, KesError *error)
{
    const VkFormat format = vulkanFormat(descriptor.pixelFormat);
    if (format == VK_FORMAT_UNDEFINED) {
        gpuFail(error, GPUErrorInvalidArgument, KesFormat("Unsupported pixel format %d", int(descriptor.pixelFormat)));
        return nullptr;
    }
    if (descriptor.width == 0 || descriptor.height == 0) {
        gpuFail(error, GPUErrorInvalidArgument, KesFormat("A texture of %d × %d pixels has no pixels", int(descriptor.width), int(descriptor.height)));
        return nullptr;
    }
    if (descriptor.width > maxTextureSize() || descriptor.height > maxTextureSize()) {
        gpuFail(error, GPUErrorInvalidArgument,
                KesFormat("A texture of %d × %d pixels is larger than the device's limit of %d", int(descriptor.width), int(descriptor.height),
                          int(maxTextureSize())));
        return nullptr;
    }
    const std::uint32_t samples = descriptor.sampleCount;
    const bool multisample = samples > 1;
    // A power of two shares no bit with the number below it: 4 & 3 is 0, while 6 & 5 is 4. Zero
    // passes that test and needs its own. The count doubles as its Vulkan flag, so it can be
    // tested against the device's mask directly.
    if ((samples & (samples - 1)) != 0 || samples == 0 || samples > 8
        || !(d->properties.limits.framebufferColorSampleCounts & VkSampleCountFlags(samples))) {
        gpuFail(error, GPUErrorInvalidArgument, KesFormat("Unsupported sample count %d", int(samples)));
        return nullptr;
    }
    std::uint32_t maxLevels = 1;
    // One level for each halving of the longer side down to 1, plus the full size: 1024 × 600
    // allows 11 levels.
    for (std::uint32_t extent = std::max(descriptor.width, descriptor.height); extent > 1; extent >>= 1) ++maxLevels;
    // Vulkan allows a multisample image a single level.
    if (descriptor.mipmapLevelCount == 0 || descriptor.mipmapLevelCount > maxLevels || (multisample && descriptor.mipmapLevelCount != 1)) {
        gpuFail(error, GPUErrorInvalidArgument, KesFormat("Unsupported mipmap level count %d", int(descriptor.mipmapLevelCount)));
        return nullptr;
    }

    auto p = std::make_unique<Texture::Private>();
    p->owner = shared_from_this();
    p->descriptor = descriptor;
    // The type follows from the sample count, whatever type the descriptor asked for.
    p->descriptor.textureType = multisample ? TextureType::Type2DMultisample : TextureType::Type2D;
    p->format = format;
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {descriptor.width, descriptor.height, 1};
    info.mipLevels = descriptor.mipmapLevelCount;
    info.arrayLayers = 1;
    info.samples = VkSampleCountFlagBits(samples);
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    // Kernels read textures as storage images, so every single-sample
    // texture can be one; uploads, readbacks and blits need the transfers.
    info.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    // Textures that shaders may only write are made readable through a sampler as well.
    if (descriptor.usage & (TextureUsageShaderRead | TextureUsageShaderWrite)) info.usage |= VK_IMAGE_USAGE_SAMPLED_BIT;
    if (!multisample) info.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    if (descriptor.usage & TextureUsageRenderTarget) info.usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    const VkResult created = vkCreateImage(d->device, &info, nullptr, &p->image);
    if (created != VK_SUCCESS) {
        // Lack of memory is reported apart from other refusals, so a caller can react to it
        // differently.
        gpuFail(error, created == VK_ERROR_OUT_OF_DEVICE_MEMORY || created == VK_ERROR_OUT_OF_HOST_MEMORY ? GPUErrorOutOfMemory : GPUErrorDevice,
                KesFormat("The device refused a texture of %d × %d pixels (%d)", int(descriptor.width), int(descriptor.height), int(created)));
        return nullptr;
    }
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(d->device, p->image, &requirements);
    VkMemoryAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocateInfo.allocationSize = requirements.size;
    allocateInfo.memoryTypeIndex = d->memoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    // Without a suitable device-local type any type the image accepts will do.
    if (allocateInfo.memoryTypeIndex == UINT32_MAX) allocateInfo.memoryTypeIndex = d->memoryType(requirements.memoryTypeBits, 0);
    if (allocateInfo.memoryTypeIndex == UINT32_MAX || vkAllocateMemory(d->device, &allocateInfo, nullptr, &p->memory) != VK_SUCCESS) {
        // Keeps the destructor from freeing memory that was never allocated.
        p->memory = VK_NULL_HANDLE;
        gpuFail(error, GPUErrorOutOfMemory,
                KesFormat("Not enough memory for a texture of %d × %d pixels", int(descriptor.width), int(descriptor.height)));
        return nullptr;
    }
    // Vulkan wants the memory bound before a view of the image is made.
    vkBindImageMemory(d->device, p->image, p->memory, 0);
    VkImageViewCreateInfo viewInfo{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    viewInfo.image = p->image;
    viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
    viewInfo.format = format;
    viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, descriptor.mipmapLevelCount, 0, 1};
    if (vkCreateImageView(d->device, &viewInfo, nullptr, &p->view) != VK_SUCCESS) {
        gpuFail(error, GPUErrorDevice, QStringLiteral("The device refused a texture view"));
        return nullptr;
    }
    // Every image lives in the general layout from here on.
    const VkImage image = p->image;
    const std::uint32_t levels = descriptor.mipmapLevelCount;
    // A new image starts in the undefined layout, in which it cannot be used. The barrier waits
    // for nothing, since no earlier work touches the image, and makes later commands of any stage
    // wait for the change.
    d->immediate([image, levels](VkCommandBuffer commandBuffer) {
        VkImageMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2};
        barrier.srcStageMask = VK_PIPELINE_STAGE_2_NONE;
        barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
        barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        // Covers every level, as a level left out would stay undefined and break copies to it.
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, levels, 0, 1};
        VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
        dependency.imageMemoryBarrierCount = 1;
        dependency.pImageMemoryBarriers = &barrier;
        vkCmdPipelineBarrier2(commandBuffer, &dependency);
        countCommand(CommandCount::Barrier);
    });
    return TexturePtr(new Texture(std::move(p)));
}

// Private buffers live in device memory without a CPU address; other modes get visible memory that
// is mapped once for the buffer's life. Coherent memory spares the flush after CPU writes.
BufferPtr Device::newBuffer(std::size_t length, StorageMode storageMode, KesError *error)
{
    if (length == 0) {
        gpuFail(error, GPUErrorInvalidArgument, QStringLiteral("A buffer of 0 bytes"));
        return nullptr;
    }
    auto p = std::make_unique<Buffer::Private>();
    p->owner = shared_from_this();
    p->length = length;
    p->storageMode = storageMode;
    // A buffer does not say in advance how it will be bound, so it gets vertex, uniform, storage
    // and transfer use together.
    const VkBufferUsageFlags usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT
        | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    const VkMemoryPropertyFlags flags = storageMode == StorageMode::Private
        ? VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT
        : VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    if (!d->makeBuffer(length, usage, flags, &p->buffer, &p->memory)) {
        gpuFail(error, GPUErrorOutOfMemory, KesFormat("Not enough memory for a buffer of %ld bytes", long(length)));
        return nullptr;
    }
    if (storageMode != StorageMode::Private) vkMapMemory(d->device, p->memory, 0, VK_WHOLE_SIZE, 0, &p->mapped);
    return BufferPtr(new Buffer(std::move(p)));
}

// Creates the buffer, then fills it by the shorter way: directly through the mapping, or through
// staging when there is no address to write to. The source must have length readable bytes.
BufferPtr Device::newBuffer(const void *bytes, std::size_t length, StorageMode storageMode, KesError *error)
{
    BufferPtr buffer = newBuffer(length, storageMode, error);
    if (!buffer) return nullptr;
    if (buffer->contents()) {
        std::memcpy(buffer->contents(), bytes, length);
    } else {
        GPUStaging staging(d.get(), length);
        std::memcpy(staging.mapped, bytes, length);
        const VkBuffer target = buffer->handle()->buffer;
        d->immediate([&](VkCommandBuffer commandBuffer) {
            // Copies exactly length bytes, as the staging buffer may be larger than this request.
            const VkBufferCopy copy{0, 0, length};
            countCommand(CommandCount::Blit);
            vkCmdCopyBuffer(commandBuffer, staging.buffer, target, 1, &copy);
        });
    }
    return buffer;
}

SamplerStatePtr Device::newSamplerState(const SamplerDescriptor &descriptor)
{
    auto p = std::make_unique<SamplerState::Private>();
    p->owner = shared_from_this();
    p->descriptor = descriptor;
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = gpuFilter(descriptor.magFilter);
    info.minFilter = gpuFilter(descriptor.minFilter);
    info.mipmapMode = descriptor.mipFilter == SamplerMipFilter::Linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = gpuAddressMode(descriptor.sAddressMode);
    info.addressModeV = gpuAddressMode(descriptor.tAddressMode);
    info.addressModeW = gpuAddressMode(descriptor.rAddressMode);
    // Seen only by ClampToZero, the one mode that maps to a border.
    info.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    info.minLod = 0;
    // Vulkan has no switch for mipmapping. A limit of 0.25 with nearest mip selection rounds to
    // level 0, yet still lets the level rise above 0, so that the minifying filter is used when a
    // texture shrinks. A limit of 0 would leave the magnifying filter in charge.
    info.maxLod = descriptor.mipFilter == SamplerMipFilter::NotMipmapped ? 0.25f : VK_LOD_CLAMP_NONE;
    KES_ASSERT(vkCreateSampler(d->device, &info, nullptr, &p->sampler) == VK_SUCCESS, "Unable to create a sampler");
    d->setName(VK_OBJECT_TYPE_SAMPLER, std::uint64_t(p->sampler), descriptor.label);
    return SamplerStatePtr(new SamplerState(std::move(p)));
}

Texture::Texture(std::unique_ptr<Private> p) : d(std::move(p)) {}
Texture::~Texture() = default;
// Gives the type newTexture derived from the sample count.
TextureType Texture::textureType() const { return d->descriptor.textureType; }
PixelFormat Texture::pixelFormat() const { return d->descriptor.pixelFormat; }
std::uint32_t Texture::width() const { return d->descriptor.width; }
std::uint32_t Texture::height() const { return d->descriptor.height; }
std::uint32_t Texture::mipmapLevelCount() const { return d->descriptor.mipmapLevelCount; }
std::uint32_t Texture::sampleCount() const { return d->descriptor.sampleCount; }
std::uint32_t Texture::usage() const { return d->descriptor.usage; }
StorageMode Texture::storageMode() const { return d->descriptor.storageMode; }
QString Texture::label() const { return d->label; }

// Kept for label() and also passed on as the name of the Vulkan image.
void Texture::setLabel(const QString &label)
{
    d->label = label;
    d->owner->handle()->setName(VK_OBJECT_TYPE_IMAGE, std::uint64_t(d->image), label);
}

// Packs the rows into staging, swapping red and blue for BGRA8Unorm, then copies them to the
// image. A region of 100 × 50 texels of 4 bytes takes 50 rows of 400 bytes, 20000 in all, even if
// the caller's rows lie 512 bytes apart. The caller's bytes are no longer needed once the rows are
// packed.
void Texture::replaceRegion(const Region &region, std::uint32_t level, const void *bytes, std::size_t bytesPerRow)
{
    gpuCheckRegion(*this, region, level);
    // Vulkan does not accept a copy with an extent of 0.
    if (region.size.width == 0 || region.size.height == 0) return;
    const std::size_t rowBytes = std::size_t(region.size.width) * bytesPerPixel(pixelFormat());
    Device::Private *device = d->owner->handle();
    GPUStaging staging(device, rowBytes * region.size.height);
    for (std::uint32_t y = 0; y < region.size.height; ++y) {
        gpuCopyRow(static_cast<std::uint8_t *>(staging.mapped) + y * rowBytes, static_cast<const std::uint8_t *>(bytes) + y * bytesPerRow,
                   region.size.width, rowBytes, pixelFormat() == PixelFormat::BGRA8Unorm);
    }
    const VkImage image = d->image;
    // The lambda refers to locals, staging among them, so the copy must be over when immediate
    // returns; after that the staging lock is released to the next transfer.
    device->immediate([&](VkCommandBuffer commandBuffer) {
        const VkBufferImageCopy copy = gpuImageCopy(region, level);
        countCommand(CommandCount::Blit);
        vkCmdCopyBufferToImage(commandBuffer, staging.buffer, image, VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
    });
}

// Reads back by one of two ways with the same result: into the caller's own memory when it can be
// imported, otherwise through staging. Either way the swap to blue first happens on the CPU, and
// the gaps between the caller's rows keep their contents.
void Texture::getBytes(void *bytes, std::size_t bytesPerRow, const Region &region, std::uint32_t level) const
{
    gpuCheckRegion(*this, region, level);
    // An empty region must leave here, as height - 1 below would wrap around at 0.
    if (region.size.width == 0 || region.size.height == 0) return;
    const std::size_t texelBytes = bytesPerPixel(pixelFormat());
    const std::size_t rowBytes = std::size_t(region.size.width) * texelBytes;
    const bool swapRedAndBlue = pixelFormat() == PixelFormat::BGRA8Unorm;
    Device::Private *device = d->owner->handle();
    const VkImage image = d->image;
    {
        // The last row counts without its gap: 3 rows of 400 bytes lying 512 apart span 2 × 512 +
        // 400 = 1424 bytes. The caller need not own anything beyond that.
        const std::size_t length = bytesPerRow * (region.size.height - 1) + rowBytes;
        const GPUImportedHostBuffer imported(device, bytes, length, bytesPerRow, rowBytes, texelBytes);
        if (imported.buffer) {
            device->immediate([&](VkCommandBuffer commandBuffer) {
                VkBufferImageCopy copy = gpuImageCopy(region, level);
                copy.bufferOffset = imported.offset;
                // Given in texels: 512 bytes between rows of 4-byte texels are 128.
                copy.bufferRowLength = std::uint32_t(bytesPerRow / texelBytes);
                countCommand(CommandCount::Blit);
                vkCmdCopyImageToBuffer(commandBuffer, image, VK_IMAGE_LAYOUT_GENERAL, imported.buffer, 1, &copy);
            });
            // The swap in place: one pass over bytes the copy just wrote.
            for (std::uint32_t y = 0; swapRedAndBlue && y < region.size.height; ++y) {
                std::uint8_t *row = static_cast<std::uint8_t *>(bytes) + y * bytesPerRow;
                // Source and target are the same row, which gpuCopyRow allows when it swaps. With
                // the swap off it would be a memcpy onto itself, so the loop does not run then.
                gpuCopyRow(row, row, region.size.width, rowBytes, true);
            }
            return;
        }
    }
    // The import has been released by now, and the staging lock is taken only on this way.
    GPUStaging staging(device, rowBytes * region.size.height);
    device->immediate([&](VkCommandBuffer commandBuffer) {
        const VkBufferImageCopy copy = gpuImageCopy(region, level);
        countCommand(CommandCount::Blit);
        vkCmdCopyImageToBuffer(commandBuffer, image, VK_IMAGE_LAYOUT_GENERAL, staging.buffer, 1, &copy);
    });
    // Spreads the packed rows out to the caller's spacing. Reading here relies on the copy having
    // finished inside immediate.
    for (std::uint32_t y = 0; y < region.size.height; ++y) {
        gpuCopyRow(static_cast<std::uint8_t *>(bytes) + y * bytesPerRow, static_cast<const std::uint8_t *>(staging.mapped) + y * rowBytes,
                   region.size.width, rowBytes, swapRedAndBlue);
    }
}

Buffer::Buffer(std::unique_ptr<Private> p) : d(std::move(p)) {}
Buffer::~Buffer() = default;
std::size_t Buffer::length() const { return d->length; }
StorageMode Buffer::storageMode() const { return d->storageMode; }
// Null for a private buffer, which is how newBuffer decides between a direct write and staging.
void *Buffer::contents() const { return d->mapped; }
QString Buffer::label() const { return d->label; }

void Buffer::setLabel(const QString &label)
{
    d->label = label;
    d->owner->handle()->setName(VK_OBJECT_TYPE_BUFFER, std::uint64_t(d->buffer), label);
}

SamplerState::SamplerState(std::unique_ptr<Private> p) : d(std::move(p)) {}
SamplerState::~SamplerState() = default;
// The reference is good for as long as the sampler lives.
const SamplerDescriptor &SamplerState::descriptor() const { return d->descriptor; }

} // namespace mtl
