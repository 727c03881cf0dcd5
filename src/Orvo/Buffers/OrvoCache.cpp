/*
 * Carries out with real textures what a layout object decides in terms of texture IDs. Each public
 * call that records first stores its command buffer or pass context, and the source buffer, in
 * members; the layout then asks for textures to be borrowed, filled, copied into or returned, and
 * those methods read the members. The members are cleared when the call ends, so recording is
 * possible only inside such a call. m_textures maps the IDs to buffers borrowed from the
 * renderer's lender.
 */
#include "Orvo/Buffers/OrvoCache.h"

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Operations/OrvoOperations.h"
#include "platform/core/KesAssert.h"

namespace {

// Holds the call's command buffer (and source) for the layout's requests.
class OrvoCacheRecording {
public:
    // Keeps references to the cache's own members, not copies, so that the destructor can clear
    // them on every way out of the call.
    OrvoCacheRecording(mtl::CommandBufferPtr &slot, const mtl::CommandBufferPtr &commandBuffer, OrvoBuffer_ColorPtr &source,
                       const OrvoBuffer_ColorPtr &from)
        : m_slot(slot), m_source(source)
    {
        m_slot = commandBuffer;
        m_source = from;
    }
    ~OrvoCacheRecording()
    {
        // Once cleared, a fill or copy requested outside a recording call trips its assertion
        // instead of writing into an earlier call's command buffer.
        m_slot = nullptr;
        m_source = nullptr;
    }

private:
    mtl::CommandBufferPtr &m_slot;
    OrvoBuffer_ColorPtr &m_source;
};

// Holds the call's pass (and source) for the layout's requests.
class OrvoCachePassRecording {
public:
    OrvoCachePassRecording(OrvoContext *&slot, OrvoContext &context, OrvoBuffer_ColorPtr &source, const OrvoBuffer_ColorPtr &from)
        : m_slot(slot), m_source(source)
    {
        // Only the address is kept, so the context must outlive this object; as a local of the
        // call that was handed the context, it does.
        m_slot = &context;
        m_source = from;
    }
    ~OrvoCachePassRecording()
    {
        m_slot = nullptr;
        m_source = nullptr;
    }

private:
    OrvoContext *&m_slot;
    OrvoBuffer_ColorPtr &m_source;
};

} // namespace

std::shared_ptr<OrvoCache> OrvoCache::cacheWithRenderer(const std::shared_ptr<OrvoAtlasOwner> &renderer, std::uint64_t maxBufferCount)
{
    return std::make_shared<OrvoCache>(renderer, maxBufferCount);
}

// The renderer must not be null here, as its size is read at once; later uses lock the weak
// pointer and cope with its absence.
OrvoCache::OrvoCache(const std::shared_ptr<OrvoAtlasOwner> &renderer, std::uint64_t maxBufferCount)
    : m_renderer(renderer), m_size(renderer->size()), m_layout(*this, maxBufferCount)
{
}

// Cleared in the body, while the texture map and renderer pointer that the layout's requests rely
// on still exist; members are destroyed only afterwards.
OrvoCache::~OrvoCache() { m_layout.clear(); }

bool OrvoCache::addSurface(const OrvoSurface &surface, OrvoIntegralRect viewContentBounds, OrvoIntegralRect viewAvailableBounds,
                           const OrvoBuffer_ColorPtr &fromBuffer, const mtl::CommandBufferPtr &commandBuffer)
{
    // Must be a named local: an unnamed temporary would be destroyed at the end of this line,
    // before the layout runs.
    const OrvoCacheRecording recording(m_commandBuffer, commandBuffer, m_source, fromBuffer);
    return m_layout.addSurface(surface.name(), surface.surfaceID(), viewContentBounds, viewAvailableBounds);
}

bool OrvoCache::addSurface(const OrvoSurface &surface, OrvoIntegralRect viewContentBounds, OrvoIntegralRect viewAvailableBounds,
                           const OrvoBuffer_ColorPtr &fromBuffer, OrvoContext &context)
{
    const OrvoCachePassRecording recording(m_context, context, m_source, fromBuffer);
    return m_layout.addSurface(surface.name(), surface.surfaceID(), viewContentBounds, viewAvailableBounds);
}

OrvoCacheLookupResult OrvoCache::getSurface(const OrvoSurface &surface, OrvoIntegralRect viewContentBounds, OrvoIntegralRect viewRequestedBounds,
                                            OrvoIntegralRect *toAvailableBounds, OrvoIntegralRect *cacheReadBounds, OrvoBuffer_ColorPtr *cacheBuffer)
{
    // Starts as 0, which copyIntoCacheTexture takes to mean no cache texture. An ID without an
    // entry in m_textures gives a null buffer.
    OrvoCacheTextureID texture = 0;
    const OrvoCacheLookupResult result =
        m_layout.getSurface(surface.surfaceID(), viewContentBounds, viewRequestedBounds, toAvailableBounds, cacheReadBounds, &texture);
    if (cacheBuffer) {
        const auto it = m_textures.find(texture);
        *cacheBuffer = it == m_textures.end() ? nullptr : it->second;
    }
    return result;
}

bool OrvoCache::fastCompact(const mtl::CommandBufferPtr &commandBuffer)
{
    // No source buffer is given, so compaction can only copy from one cache texture to another.
    const OrvoCacheRecording recording(m_commandBuffer, commandBuffer, m_source, nullptr);
    return m_layout.fastCompact();
}

void OrvoCache::compact(const mtl::CommandBufferPtr &commandBuffer)
{
    const OrvoCacheRecording recording(m_commandBuffer, commandBuffer, m_source, nullptr);
    m_layout.compact();
}

bool OrvoCache::fastCompact(OrvoContext &context)
{
    const OrvoCachePassRecording recording(m_context, context, m_source, nullptr);
    return m_layout.fastCompact();
}

void OrvoCache::compact(OrvoContext &context)
{
    const OrvoCachePassRecording recording(m_context, context, m_source, nullptr);
    m_layout.compact();
}

std::vector<OrvoBuffer_ColorPtr> OrvoCache::buffers() const
{
    std::vector<OrvoBuffer_ColorPtr> buffers;
    // at() throws on an unknown ID, so this relies on the layout listing only textures that were
    // borrowed and not yet returned.
    for (const OrvoCacheTextureID texture : m_layout.buffers()) buffers.push_back(m_textures.at(texture));
    return buffers;
}

OrvoSize OrvoCache::cacheTextureSize() const
{
    // Textures in use keep the size they were made at. An empty cache takes
    // the renderer's present size: the renderer empties the cache when its
    // view is resized, and a larger view renders surfaces larger than the
    // textures of the old size could hold.
    if (m_textures.empty())
        if (const std::shared_ptr<OrvoAtlasOwner> renderer = m_renderer.lock()) return renderer->size();
    // With textures of 800 x 600 in use and a view now 1000 x 700, further textures are still 800
    // x 600; the new size applies once the last has been returned.
    return m_size;
}

bool OrvoCache::borrowCacheTexture(OrvoCacheTextureID texture, const QString &label)
{
    const std::shared_ptr<OrvoAtlasOwner> renderer = m_renderer.lock();
    if (!renderer) return false;
    // Read before the new texture enters the map, because an empty map is what selects the
    // renderer's present size.
    const OrvoSize size = cacheTextureSize();
    OrvoBuffer_ColorPtr buffer = renderer->bufferLender()->borrowColorBufferWithSize(size, 1, true, true, renderer);
    if (!buffer) return false;
    // Recorded only after a successful borrow, so a failure changes neither the size nor the map.
    m_size = size;
    if (!label.isEmpty()) buffer->texture()->setLabel(label);
    // The buffer may come with a former borrower's pixels, so all of it counts as used.
    buffer->setUsedRect(buffer->totalRect());
    m_textures[texture] = std::move(buffer);
    return true;
}

void OrvoCache::fillCacheTexture(OrvoCacheTextureID texture)
{
    KES_ASSERT(m_commandBuffer || m_context, "a cache texture is filled within a call that records");
    // A pass context takes precedence; the command buffer is used only when there is none.
    if (m_context) {
        const OrvoBuffer_ColorPtr &buffer = m_textures.at(texture);
        FILL_RECT(buffer, buffer->totalRect(), OrvoFloat4Make(1, 0, 1, 1), *m_context);
        return;
    }
    mtl::RenderPassDescriptor descriptor;
    descriptor.colorAttachment.texture = m_textures.at(texture)->texture();
    descriptor.colorAttachment.loadAction = mtl::LoadAction::Clear;
    descriptor.colorAttachment.storeAction = mtl::StoreAction::Store;
    descriptor.colorAttachment.clearColor = mtl::ClearColor{1, 0, 1, 1};
    // The pass draws nothing: loading with Clear and storing the result is what paints the texture
    // opaque magenta. The texture must be a render target, which is how borrowCacheTexture asks
    // for it.
    m_commandBuffer->renderCommandEncoder(descriptor)->endEncoding();
}

void OrvoCache::copyIntoCacheTexture(const OrvoCacheSource &source, OrvoCacheTextureID texture, OrvoIntegralRect rect)
{
    KES_ASSERT(m_commandBuffer || m_context, "a surface is copied within a call that records");
    // A nonzero ID names a cache texture, as when entries are moved; 0 stands for the buffer the
    // caller handed in.
    const OrvoBuffer_ColorPtr &from = source.texture ? m_textures.at(source.texture) : m_source;
    KES_ASSERT(from, "the surface's source buffer is given");
    KES_ASSERT(OrvoIntegralRectContains(from->totalRect(), source.rect), "the stored bounds lie within the source buffer");
    const OrvoSize size = OrvoIntegralRectGetSize(source.rect);
    if (size.width <= 0 || size.height <= 0) return; // nothing to copy
    if (m_context) {
        COPY_RECT(m_textures.at(texture), rect, from, source.rect, *m_context);
        return;
    }
    const mtl::BlitCommandEncoderPtr blit = m_commandBuffer->blitCommandEncoder();
    // Only the origin of the target rect is used here, the extent coming from the source: a source
    // of 10..110 by 20..70 copies 100 x 50 pixels to rect.minX, rect.minY.
    blit->copyFromTexture(from->texture(), 0, 0, mtl::Origin{std::uint32_t(source.rect.minX), std::uint32_t(source.rect.minY), 0},
                          mtl::Size{std::uint32_t(size.width), std::uint32_t(size.height), 1}, m_textures.at(texture)->texture(), 0, 0,
                          mtl::Origin{std::uint32_t(rect.minX), std::uint32_t(rect.minY), 0});
    // Metal allows one open encoder per command buffer, so this one must end before the next
    // request can record.
    blit->endEncoding();
}

void OrvoCache::returnCacheTexture(OrvoCacheTextureID texture)
{
    const auto it = m_textures.find(texture);
    if (it == m_textures.end()) return;
    // Returned under the same client it was borrowed for, as the lender requires. If the renderer
    // is gone, the buffer is merely released.
    if (const std::shared_ptr<OrvoAtlasOwner> renderer = m_renderer.lock()) renderer->bufferLender()->returnBuffer(it->second, renderer);
    // Erased last, since the return above still reads the entry.
    m_textures.erase(it);
}
