/*
 * Uploads frames into textures drawn from a growing list, where a reference count of one marks an
 * entry as free. textureFromImage() takes a free entry of the exact size or adds a new one, then
 * overwrites its pixels. The list changes only under the lock, and it shrinks only in flush().
 */
#include "platform/gpu/CVMetalTextureCache.h"

#include "platform/gpu/MTLDevice.h"

#include <algorithm>

namespace cv {

std::shared_ptr<MetalTextureCache> MetalTextureCache::create(const mtl::DevicePtr &device, KesError *error)
{
    if (!device) {
        KesSetError(error, mtl::KesGPUErrorDomain, mtl::GPUErrorDevice, QStringLiteral("A texture cache needs a device"));
        return nullptr;
    }
    return std::make_shared<MetalTextureCache>(device);
}

MetalTextureCache::MetalTextureCache(mtl::DevicePtr device) : m_device(std::move(device)) {}

mtl::TexturePtr MetalTextureCache::textureFromImage(const void *bytes, std::size_t bytesPerRow, std::uint32_t width, std::uint32_t height,
                                                    KesError *error)
{
    std::lock_guard guard(m_lock);
    mtl::TexturePtr texture;
    for (const mtl::TexturePtr &cached : m_textures) {
        // Held only here: no player shows it and no command buffer reads it.
        if (cached.use_count() == 1 && cached->width() == width && cached->height() == height) {
            // The copy raises the count to two, so a later call passes this texture over while the
            // caller holds it.
            texture = cached;
            break;
        }
    }
    if (!texture) {
        mtl::TextureDescriptor descriptor;
        descriptor.width = width;
        descriptor.height = height;
        descriptor.usage = mtl::TextureUsageShaderRead;
        texture = m_device->newTexture(descriptor, error);
        if (!texture) return nullptr;
        texture->setLabel(QStringLiteral("CVMetalTexture"));
        m_textures.push_back(texture);
    }
    texture->replaceRegion(mtl::Region::make2D(0, 0, width, height), 0, bytes, bytesPerRow);
    return texture;
}

void MetalTextureCache::flush()
{
    std::lock_guard guard(m_lock);
    // With a count of one, a new reference can only come from textureFromImage(), which waits for
    // the same lock.
    m_textures.erase(std::remove_if(m_textures.begin(), m_textures.end(), [](const mtl::TexturePtr &texture) { return texture.use_count() == 1; }),
                     m_textures.end());
}

std::size_t MetalTextureCache::numberOfCachedTextures() const
{
    std::lock_guard guard(m_lock);
    return m_textures.size();
}

} // namespace cv
