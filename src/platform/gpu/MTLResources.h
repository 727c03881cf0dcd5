#pragma once
// Textures, buffers and samplers of the GPU layer. Colour textures hold blue,
// green, red and alpha (premultiplied) in bytes wherever the CPU sees them
// (upload and readback); inside, shaders read red, green, blue, alpha as
// usual. Depth textures hold one float per pixel. A texture or buffer keeps
// its label for messages and for the validation layer's reports.

#include "platform/core/KesError.h"
#include "platform/gpu/MTLTypes.h"

namespace mtl {

struct TextureDescriptor {
    TextureType textureType = TextureType::Type2D;
    PixelFormat pixelFormat = PixelFormat::BGRA8Unorm;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t mipmapLevelCount = 1;
    std::uint32_t sampleCount = 1;
    std::uint32_t usage = TextureUsageShaderRead;
    StorageMode storageMode = StorageMode::Private;
};

class Texture {
public:
    ~Texture();
    Texture(const Texture &) = delete;
    Texture &operator=(const Texture &) = delete;

    TextureType textureType() const;
    PixelFormat pixelFormat() const;
    std::uint32_t width() const;
    std::uint32_t height() const;
    std::uint32_t mipmapLevelCount() const;
    std::uint32_t sampleCount() const;
    std::uint32_t usage() const;
    StorageMode storageMode() const;
    QString label() const;
    void setLabel(const QString &label);

    // Writes pixels of one mipmap level from the CPU (colour textures take
    // blue, green, red, alpha bytes), after every command buffer committed
    // before. Waits until the copy is done.
    void replaceRegion(const Region &region, std::uint32_t level, const void *bytes, std::size_t bytesPerRow);
    // Reads pixels of one level back, after every command buffer committed
    // before has run; colour comes out as blue, green, red, alpha bytes.
    void getBytes(void *bytes, std::size_t bytesPerRow, const Region &region, std::uint32_t level) const;

    struct Private;
    Private *handle() const { return d.get(); }

private:
    friend class Device;
    explicit Texture(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

class Buffer {
public:
    ~Buffer();
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;

    std::size_t length() const;
    StorageMode storageMode() const;
    // The bytes of a shared buffer, or nullptr for a private one.
    void *contents() const;
    QString label() const;
    void setLabel(const QString &label);

    struct Private;
    Private *handle() const { return d.get(); }

private:
    friend class Device;
    explicit Buffer(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

struct SamplerDescriptor {
    SamplerMinMagFilter minFilter = SamplerMinMagFilter::Nearest;
    SamplerMinMagFilter magFilter = SamplerMinMagFilter::Nearest;
    SamplerMipFilter mipFilter = SamplerMipFilter::NotMipmapped;
    SamplerAddressMode sAddressMode = SamplerAddressMode::ClampToEdge;
    SamplerAddressMode tAddressMode = SamplerAddressMode::ClampToEdge;
    SamplerAddressMode rAddressMode = SamplerAddressMode::ClampToEdge;
    QString label;
};

class SamplerState {
public:
    ~SamplerState();
    SamplerState(const SamplerState &) = delete;
    SamplerState &operator=(const SamplerState &) = delete;

    const SamplerDescriptor &descriptor() const;

    struct Private;
    Private *handle() const { return d.get(); }

private:
    friend class Device;
    explicit SamplerState(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace mtl
