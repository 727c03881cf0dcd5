#pragma once
// Video frames made into textures (the platform's Core Video texture cache):
// a frame's blue, green, red, alpha bytes become a colour texture of the
// device, reusing a texture of the same size that nothing holds any more
// (neither a player nor a command buffer still to run). `flush` lets go of
// the textures nobody holds.

#include "platform/core/KesError.h"
#include "platform/gpu/MTLTypes.h"

#include <mutex>
#include <vector>

namespace cv {

class MetalTextureCache {
public:
    // nullptr (with an error) when the device cannot hold a cache.
    static std::shared_ptr<MetalTextureCache> create(const mtl::DevicePtr &device, KesError *error = nullptr);
    explicit MetalTextureCache(mtl::DevicePtr device);

    // A texture of width × height pixels holding the frame's bytes (rows of
    // bytesPerRow); nullptr (with an error) when the device cannot make it.
    mtl::TexturePtr textureFromImage(const void *bytes, std::size_t bytesPerRow, std::uint32_t width, std::uint32_t height,
                                     KesError *error = nullptr);
    void flush();
    std::size_t numberOfCachedTextures() const;

private:
    mtl::DevicePtr m_device;
    mutable std::mutex m_lock;
    std::vector<mtl::TexturePtr> m_textures;
};

using MetalTextureCachePtr = std::shared_ptr<MetalTextureCache>;

} // namespace cv
