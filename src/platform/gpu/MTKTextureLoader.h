#pragma once
// Textures loaded from pictures (the platform's MetalKit texture loader): a
// picture's blue, green, red, alpha bytes (premultiplied, 8 bits each)
// become a colour texture of the device, with the storage, usage and
// mipmaps the options ask for. The bytes are taken as they are: the texture
// is never one that decodes sRGB when sampled. Loading waits until the
// texture, its mipmaps included, is ready. Main thread only.

#include "platform/core/KesError.h"
#include "platform/gpu/MTLTypes.h"

namespace mtk {

struct TextureLoaderOptions {
    // Textures that decode sRGB when sampled are not made: asking for one
    // is refused.
    bool SRGB = false;
    mtl::StorageMode storageMode = mtl::StorageMode::Private;
    std::uint32_t usage = mtl::TextureUsageShaderRead;
    // Every level down to 1 × 1, each made from the one above.
    bool generateMipmaps = false;
};

// A picture's pixels as the loader reads them: rows of bytesPerRow, blue,
// green, red, alpha in each pixel.
struct TextureLoaderPixels {
    const void *bytes = nullptr;
    std::size_t bytesPerRow = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class TextureLoader {
public:
    explicit TextureLoader(mtl::DevicePtr device);
    ~TextureLoader();
    TextureLoader(const TextureLoader &) = delete;
    TextureLoader &operator=(const TextureLoader &) = delete;

    const mtl::DevicePtr &device() const { return m_device; }

    // The texture, or nullptr with an error: no pixels (no bytes, no width
    // or height, rows shorter than the width), an sRGB texture, or a texture
    // the device refuses.
    mtl::TexturePtr newTextureWithPixels(const TextureLoaderPixels &pixels, const TextureLoaderOptions &options, KesError *error = nullptr);

private:
    mtl::DevicePtr m_device;
    mtl::CommandQueuePtr m_commandQueue; // for mipmaps, made on first need
};

using TextureLoaderPtr = std::shared_ptr<TextureLoader>;

} // namespace mtk
