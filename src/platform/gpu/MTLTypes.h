#pragma once
// The numbers and small records of the GPU layer (`mtl::`), kept as the
// platform's GPU interface numbers them, so that code written against it reads
// the same here: pixel formats 80 (blue, green, red, alpha in bytes at the
// boundary) and 55 (one float), usage bits, sampler address modes, load and
// store actions. What stands behind them is Vulkan, in this area's sources.

#include <QtCore/QString>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace mtl {

class Device;
class Texture;
class Buffer;
class SamplerState;
class Library;
class Function;
class ComputePipelineState;
class RenderPipelineState;
class CommandQueue;
class CommandBuffer;
class CommandEncoder;
class ComputeCommandEncoder;
class BlitCommandEncoder;
class RenderCommandEncoder;

using DevicePtr = std::shared_ptr<Device>;
using TexturePtr = std::shared_ptr<Texture>;
using BufferPtr = std::shared_ptr<Buffer>;
using SamplerStatePtr = std::shared_ptr<SamplerState>;
using LibraryPtr = std::shared_ptr<Library>;
using FunctionPtr = std::shared_ptr<Function>;
using ComputePipelineStatePtr = std::shared_ptr<ComputePipelineState>;
using RenderPipelineStatePtr = std::shared_ptr<RenderPipelineState>;
using CommandQueuePtr = std::shared_ptr<CommandQueue>;
using CommandBufferPtr = std::shared_ptr<CommandBuffer>;
using ComputeCommandEncoderPtr = std::shared_ptr<ComputeCommandEncoder>;
using BlitCommandEncoderPtr = std::shared_ptr<BlitCommandEncoder>;
using RenderCommandEncoderPtr = std::shared_ptr<RenderCommandEncoder>;

inline const QString KesGPUErrorDomain = QStringLiteral("KesGPUErrorDomain");

// Error codes of KesGPUErrorDomain.
enum GPUErrorCode : long {
    GPUErrorInvalidArgument = 1, // a zero extent, a size over the device's limit, an unknown format
    GPUErrorOutOfMemory = 2,     // the device could not allocate the memory
    GPUErrorFunctionMissing = 3, // no function of that name in the library
    GPUErrorPipeline = 4,        // the device refused a pipeline
    GPUErrorDevice = 5,          // any other refusal of the device
};

enum class PixelFormat : std::uint32_t {
    Invalid = 0,
    R32Float = 55,
    BGRA8Unorm = 80,
};

// Bytes per pixel of a format at the boundary (upload, readback).
constexpr std::size_t bytesPerPixel(PixelFormat format) { return format == PixelFormat::Invalid ? 0 : 4; }

enum class TextureType : std::uint32_t {
    Type2D = 2,
    Type2DMultisample = 4,
};

// Texture usage, a bit set.
enum TextureUsage : std::uint32_t {
    TextureUsageUnknown = 0,
    TextureUsageShaderRead = 1,
    TextureUsageShaderWrite = 2,
    TextureUsageRenderTarget = 4,
};

enum class StorageMode : std::uint32_t {
    Shared = 0,
    Managed = 1,
    Private = 2,
};

// Resource options carry the storage mode in bits 4 and 5 (private is 32).
constexpr std::uint32_t resourceOptions(StorageMode mode) { return std::uint32_t(mode) << 4; }

enum class SamplerAddressMode : std::uint32_t {
    ClampToEdge = 0,
    MirrorClampToEdge = 1,
    Repeat = 2,
    MirrorRepeat = 3,
    ClampToZero = 4, // a transparent black border
};

enum class SamplerMinMagFilter : std::uint32_t { Nearest = 0, Linear = 1 };
enum class SamplerMipFilter : std::uint32_t { NotMipmapped = 0, Nearest = 1, Linear = 2 };

enum class LoadAction : std::uint32_t { DontCare = 0, Load = 1, Clear = 2 };
enum class StoreAction : std::uint32_t { DontCare = 0, Store = 1 };

enum class PrimitiveType : std::uint32_t { Triangle = 3, TriangleStrip = 4 };

enum class BlendFactor : std::uint32_t { Zero = 0, One = 1, SourceAlpha = 4, OneMinusSourceAlpha = 5 };
enum class BlendOperation : std::uint32_t { Add = 0 };

enum class VertexFormat : std::uint32_t { Float2 = 29 };
enum class VertexStepFunction : std::uint32_t { PerVertex = 1 };

enum class CommandBufferStatus : std::uint32_t {
    NotEnqueued = 0,
    Committed = 2,
    Completed = 4,
    Error = 5,
};

struct Origin {
    std::uint32_t x = 0, y = 0, z = 0;
};

struct Size {
    std::uint32_t width = 0, height = 0, depth = 1;
};

struct Region {
    Origin origin;
    Size size;
    static Region make2D(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
    {
        return {{x, y, 0}, {width, height, 1}};
    }
};

// A viewport may start at negative coordinates; its depth range is 0 to 1.
struct Viewport {
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};

struct ScissorRect {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

struct ClearColor {
    double red = 0, green = 0, blue = 0, alpha = 0;
};

} // namespace mtl
