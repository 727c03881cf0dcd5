/*
 * Checks the picture and options, creates a texture and copies the rows into level 0. When more
 * levels are wanted, a blit on the loader's own queue fills them, and the call blocks until that
 * has run.
 */
#include "platform/gpu/MTKTextureLoader.h"

#include "platform/gpu/MTLDevice.h"

#include <algorithm>
#include <bit>

namespace mtk {

TextureLoader::TextureLoader(mtl::DevicePtr device) : m_device(std::move(device)) {}

TextureLoader::~TextureLoader() = default;

mtl::TexturePtr TextureLoader::newTextureWithPixels(const TextureLoaderPixels &pixels, const TextureLoaderOptions &options, KesError *error)
{
    // Four bytes a pixel; the width is widened first so that the product is not computed in 32
    // bits.
    if (!pixels.bytes || pixels.width == 0 || pixels.height == 0 || pixels.bytesPerRow < std::size_t(pixels.width) * 4) {
        KesSetError(error, mtl::KesGPUErrorDomain, mtl::GPUErrorInvalidArgument, QStringLiteral("The image has no pixels to load"));
        return nullptr;
    }
    if (options.SRGB) {
        KesSetError(error, mtl::KesGPUErrorDomain, mtl::GPUErrorInvalidArgument, QStringLiteral("sRGB textures are not supported"));
        return nullptr;
    }
    mtl::TextureDescriptor descriptor;
    descriptor.width = pixels.width;
    descriptor.height = pixels.height;
    descriptor.storageMode = options.storageMode;
    descriptor.usage = options.usage;
    // Counts the halvings of the longer side down to 1: 640 × 480 gives bit_width(640) = 10
    // levels, and 1 × 1 gives one, which skips the blit below.
    descriptor.mipmapLevelCount = options.generateMipmaps ? std::uint32_t(std::bit_width(std::max(pixels.width, pixels.height))) : 1;
    mtl::TexturePtr texture = m_device->newTexture(descriptor, error);
    if (!texture) return nullptr;
    texture->setLabel(QStringLiteral("MTKTextureLoader Texture"));
    texture->replaceRegion(mtl::Region::make2D(0, 0, pixels.width, pixels.height), 0, pixels.bytes, pixels.bytesPerRow);
    if (descriptor.mipmapLevelCount > 1) {
        // The queue is kept for later loads.
        if (!m_commandQueue) m_commandQueue = m_device->newCommandQueue();
        const mtl::CommandBufferPtr commandBuffer = m_commandQueue->commandBuffer();
        const mtl::BlitCommandEncoderPtr blit = commandBuffer->blitCommandEncoder();
        blit->generateMipmapsForTexture(texture);
        blit->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }
    return texture;
}

} // namespace mtk
