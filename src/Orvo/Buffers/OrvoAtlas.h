#pragma once
// The scratch atlas: the small areas a pass renders path triangles into are
// packed into a few shared colour textures borrowed from the renderer's
// lender, one packing tree per texture. All areas are freed at once at the
// start of the next pass; textures the last pass did not use go back after it.

#include "Orvo/Buffers/OrvoBufferLender.h"
#include "Orvo/Buffers/Scene/OrvoAtlasNodeContainer.h"

#include <utility>
#include <vector>

// What the atlas needs of its renderer: the size of its buffers, its lender,
// and itself as the client the textures are lent to.
class OrvoAtlasOwner : public OrvoBufferLenderClient {
public:
    virtual OrvoSize size() const = 0;
    virtual OrvoBufferLenderPtr bufferLender() const = 0;
};

class OrvoAtlas {
public:
    static std::shared_ptr<OrvoAtlas> atlasWithRenderer(const std::shared_ptr<OrvoAtlasOwner> &renderer, std::uint64_t maxBufferCount);
    OrvoAtlas(const std::shared_ptr<OrvoAtlasOwner> &renderer, std::uint64_t maxBufferCount);
    ~OrvoAtlas();
    OrvoAtlas(const OrvoAtlas &) = delete;
    OrvoAtlas &operator=(const OrvoAtlas &) = delete;

    // Places a rect of the requested rect's size: the texture and the placed
    // rect, or nullptr and the null rect when the atlas is full (or the
    // device could not make a texture).
    void addRect(OrvoIntegralRect requestedRect, OrvoBuffer_ColorPtr *outBuffer, OrvoIntegralRect *outBufferRect);
    // Frees every rect; the textures stay borrowed (and open again).
    void removeAllRects();
    // Places no more rects in the textures before the buffer until the
    // rects are freed (their passes were handed to the device).
    void closeBuffersBefore(const OrvoBuffer_ColorPtr &buffer);
    std::uint64_t closedBufferCount() const { return m_closedBufferCount; }
    // Returns the textures that hold no rect to the lender.
    void removeUnusedBuffers();

    std::uint64_t bufferCount() const { return std::uint64_t(m_nodeForBuffer.size()); }
    std::vector<OrvoBuffer_ColorPtr> allBuffers() const;
    std::uint64_t maxBufferCount() const { return m_maxBufferCount; }
    std::shared_ptr<OrvoAtlasOwner> renderer() const { return m_renderer.lock(); }
    // The containers' descriptions joined by "\n\n".
    QString description() const;

private:
    std::uint64_t m_maxBufferCount;
    std::weak_ptr<OrvoAtlasOwner> m_renderer;
    // In the order the textures were borrowed, which is the order they are tried.
    std::vector<std::pair<OrvoBuffer_ColorPtr, OrvoAtlasNodeContainerPtr>> m_nodeForBuffer;
    // The first textures, which take no more rects.
    std::size_t m_closedBufferCount = 0;
};

using OrvoAtlasPtr = std::shared_ptr<OrvoAtlas>;
