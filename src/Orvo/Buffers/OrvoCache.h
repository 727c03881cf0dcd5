#pragma once
// The surface cache: surfaces drawn once and kept across frames, packed into
// a few renderer-sized colour textures borrowed from the renderer's lender
// and found again by surface ID. The bookkeeping (where each surface lies,
// the lookup answers, compaction) is OrvoCacheLayout, headless; this class
// owns the textures and records the pixel work, into the render pass's
// context during a pass (in order with the drawing around it) or into a
// command buffer of the caller's outside one: new and emptied textures are
// filled with opaque magenta, the mark of space that holds no surface, and
// stored surfaces are copied in.

#include "Orvo/Buffers/OrvoAtlas.h"
#include "Orvo/Buffers/Scene/OrvoCacheLayout.h"
#include "Orvo/Surfaces/OrvoSurface.h"
#include "platform/gpu/MTLCommandBuffer.h"

#include <map>
#include <memory>
#include <vector>

class OrvoContext;

class OrvoCache final : private OrvoCacheTextures {
public:
    // At most maxBufferCount textures, the spare of compaction included; the
    // renderer gives their size, the lender and itself as the client.
    static std::shared_ptr<OrvoCache> cacheWithRenderer(const std::shared_ptr<OrvoAtlasOwner> &renderer, std::uint64_t maxBufferCount);
    OrvoCache(const std::shared_ptr<OrvoAtlasOwner> &renderer, std::uint64_t maxBufferCount);
    ~OrvoCache() override;
    OrvoCache(const OrvoCache &) = delete;
    OrvoCache &operator=(const OrvoCache &) = delete;

    // Stores the available bounds of the surface, rendered in view pixels in
    // the buffer; false when the cache is full.
    bool addSurface(const OrvoSurface &surface, OrvoIntegralRect viewContentBounds, OrvoIntegralRect viewAvailableBounds,
                    const OrvoBuffer_ColorPtr &fromBuffer, const mtl::CommandBufferPtr &commandBuffer);
    // As above, the copies and fills encoded through the pass.
    bool addSurface(const OrvoSurface &surface, OrvoIntegralRect viewContentBounds, OrvoIntegralRect viewAvailableBounds,
                    const OrvoBuffer_ColorPtr &fromBuffer, OrvoContext &context);
    // OrvoCacheLayout::getSurface with the texture itself.
    OrvoCacheLookupResult getSurface(const OrvoSurface &surface, OrvoIntegralRect viewContentBounds, OrvoIntegralRect viewRequestedBounds,
                                     OrvoIntegralRect *toAvailableBounds, OrvoIntegralRect *cacheReadBounds, OrvoBuffer_ColorPtr *cacheBuffer);
    void removeSurface(const OrvoSurfaceIDPtr &surfaceID) { m_layout.removeSurface(surfaceID); }
    // Every texture back to the lender, every entry forgotten.
    void clear() { m_layout.clear(); }
    bool fastCompact(const mtl::CommandBufferPtr &commandBuffer);
    void compact(const mtl::CommandBufferPtr &commandBuffer);
    bool fastCompact(OrvoContext &context);
    void compact(OrvoContext &context);
    bool canCompact() const { return m_layout.canCompact(); }

    std::uint64_t bufferCount() const { return m_layout.bufferCount(); }
    std::uint64_t maxBufferCount() const { return m_layout.maxBufferCount(); }
    // The cache textures, in the order they are tried (the spare not among them).
    std::vector<OrvoBuffer_ColorPtr> buffers() const;
    std::shared_ptr<OrvoAtlasOwner> renderer() const { return m_renderer.lock(); }
    const OrvoCacheLayout &layout() const { return m_layout; }
    QString description() const { return m_layout.description(); }

private:
    OrvoSize cacheTextureSize() const override;
    bool borrowCacheTexture(OrvoCacheTextureID texture, const QString &label) override;
    void fillCacheTexture(OrvoCacheTextureID texture) override;
    void copyIntoCacheTexture(const OrvoCacheSource &source, OrvoCacheTextureID texture, OrvoIntegralRect rect) override;
    void returnCacheTexture(OrvoCacheTextureID texture) override;

    std::weak_ptr<OrvoAtlasOwner> m_renderer;
    OrvoSize m_size;
    std::map<OrvoCacheTextureID, OrvoBuffer_ColorPtr> m_textures;
    // The call's command buffer or pass, and its source, while a call records.
    mtl::CommandBufferPtr m_commandBuffer;
    OrvoContext *m_context = nullptr;
    OrvoBuffer_ColorPtr m_source;
    OrvoCacheLayout m_layout; // last: clearing it on destruction returns the textures
};

using OrvoCachePtr = std::shared_ptr<OrvoCache>;
