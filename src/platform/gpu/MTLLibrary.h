#pragma once
// Shader libraries and pipelines. A library is the set of functions one
// target compiled from GLSL at build time (`kes_spirv` in cmake/Tirra.cmake:
// one file per function, named as the function, its SPIR-V embedded in a
// generated source). Resources are bound by index as the encoders set them:
// buffers of the vertex stage at bindings 0–7, textures at 8 + index, samplers
// at 16 + index, buffers of the fragment and compute stages at 24 + index, all
// in descriptor set 0; bytes of the fragment and compute stages are push
// constants (at most 128 bytes), bytes of the vertex stage a uniform buffer.

#include "platform/core/KesError.h"
#include "platform/gpu/MTLTypes.h"

#include <QtCore/QStringList>
#include <utility>
#include <vector>

namespace mtl {

// Binding numbers of the resources an encoder sets by index.
constexpr std::uint32_t kVertexBufferBinding = 0;
constexpr std::uint32_t kTextureBinding = 8;
constexpr std::uint32_t kSamplerBinding = 16;
constexpr std::uint32_t kBufferBinding = 24;
constexpr std::uint32_t kMaxBindingIndex = 8;
// Bytes of the fragment and compute stages.
constexpr std::size_t kMaxInlineBytes = 128;
// Bytes of the vertex stage, kept in the pass's ring buffer.
constexpr std::size_t kMaxVertexBytes = 4096;

enum class FunctionStage : std::uint32_t { Vertex = 1, Fragment = 2, Kernel = 3 };

// One compiled function as the generated source embeds it.
struct FunctionSource {
    const char *name;
    FunctionStage stage;
    const std::uint32_t *words;
    std::size_t wordCount;
};

struct LibrarySource {
    const FunctionSource *functions = nullptr;
    std::size_t count = 0;
};

// Boolean function constants by index (specialisation constants).
struct FunctionConstantValues {
    std::vector<std::pair<std::uint32_t, bool>> booleans;
    void setConstantValue(bool value, std::uint32_t index) { booleans.emplace_back(index, value); }
};

class Function {
public:
    ~Function();
    QString name() const;
    FunctionStage stage() const;

    struct Private;
    Private *handle() const { return d.get(); }

private:
    friend class Library;
    explicit Function(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

class Library {
public:
    ~Library();
    QStringList functionNames() const;
    // The function of that name with the constants, or nullptr with an error
    // when the library has none or its code is damaged.
    FunctionPtr newFunction(const QString &name, const FunctionConstantValues &constants = {}, KesError *error = nullptr) const;

    struct Private;

private:
    friend class Device;
    explicit Library(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

class ComputePipelineState {
public:
    ~ComputePipelineState();
    QString label() const;
    // The fixed local size of the kernel (its threadgroup).
    std::uint32_t threadExecutionWidth() const;
    std::uint32_t threadgroupHeight() const;
    // Whether the kernel writes the texture at the index (a storage image not
    // declared read-only) and whether it reads a buffer at the index.
    bool writesTexture(std::uint32_t index) const;
    bool hasBuffer(std::uint32_t index) const;

    struct Private;
    Private *handle() const { return d.get(); }

private:
    friend class Device;
    explicit ComputePipelineState(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

struct VertexAttribute {
    VertexFormat format = VertexFormat::Float2;
    std::uint32_t offset = 0;
    std::uint32_t bufferIndex = 0;
};

struct VertexBufferLayout {
    std::uint32_t stride = 0;
    VertexStepFunction stepFunction = VertexStepFunction::PerVertex;
    std::uint32_t stepRate = 1;
};

struct VertexDescriptor {
    std::vector<VertexAttribute> attributes;      // attribute i is location i
    std::vector<VertexBufferLayout> layouts;      // layout i is buffer index i
};

struct RenderPipelineColorAttachment {
    PixelFormat pixelFormat = PixelFormat::BGRA8Unorm;
    bool blendingEnabled = false;
    BlendOperation rgbBlendOperation = BlendOperation::Add;
    BlendOperation alphaBlendOperation = BlendOperation::Add;
    BlendFactor sourceRGBBlendFactor = BlendFactor::One;
    BlendFactor sourceAlphaBlendFactor = BlendFactor::One;
    BlendFactor destinationRGBBlendFactor = BlendFactor::Zero;
    BlendFactor destinationAlphaBlendFactor = BlendFactor::Zero;
};

struct RenderPipelineDescriptor {
    QString label;
    FunctionPtr vertexFunction;
    FunctionPtr fragmentFunction;
    RenderPipelineColorAttachment colorAttachment;
    std::uint32_t sampleCount = 1;
    VertexDescriptor vertexDescriptor;
};

class RenderPipelineState {
public:
    ~RenderPipelineState();
    QString label() const;

    struct Private;
    Private *handle() const { return d.get(); }

private:
    friend class Device;
    explicit RenderPipelineState(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace mtl
