/*
 * Lends textures from a pool grouped by class and size, picking among those that fit by how much
 * of them is used, by age and by which came back last. A borrow scans the pool, makes a texture
 * when nothing suitable is found, and notes the loan under the client's address. Lent buffers stay
 * in the pool, so what a client holds is known only from its loan entry; a return strikes the
 * buffer from that entry and moves it to the end of its group. One recursive lock guards all of
 * this, because the public calls nest.
 */
#include "Orvo/Buffers/OrvoBufferLender.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"

#include <algorithm>

OrvoBufferLenderClient::~OrvoBufferLenderClient() = default;

ns::ValuePtr OrvoSizeToValue(OrvoSize size) { return ns::Value::valueWithRecord(size, OrvoSizeObjCType); }

OrvoSize OrvoSizeFromValue(const ns::ValuePtr &value)
{
    OrvoSize size{0, 0};
    // Copies only when the box holds exactly as many bytes as an OrvoSize; a null box or one of
    // another length leaves (0, 0).
    if (value && value->bytes().size() == qsizetype(sizeof size)) std::memcpy(&size, value->bytes().constData(), sizeof size);
    return size;
}

std::shared_ptr<OrvoBufferLender> OrvoBufferLender::bufferLenderWithDevice(mtl::DevicePtr device)
{
    return std::make_shared<OrvoBufferLender>(std::move(device));
}

OrvoBufferLender::OrvoBufferLender(mtl::DevicePtr device) : m_device(std::move(device)) {}

mtl::DevicePtr OrvoBufferLender::device() const
{
    std::lock_guard guard(m_lock);
    return m_device;
}

std::uint64_t OrvoBufferLender::numberOfAllocatedBuffers() const
{
    std::lock_guard guard(m_lock);
    return m_numberOfAllocatedBuffers;
}

OrvoBufferLender::ClientEntry *OrvoBufferLender::entryFor(const OrvoBufferLenderClient *client)
{
    const auto it = m_borrowedBuffers.find(client);
    if (it == m_borrowedBuffers.end()) return nullptr;
    // A client that went away left its address to whoever comes next.
    if (it->second.client.expired()) {
        // Entries are keyed by raw address, so a new client at a reused address would otherwise
        // inherit the loans of the old one. Erasing the entry drops its references; pooled buffers
        // live on in m_buffers.
        m_borrowedBuffers.erase(it);
        return nullptr;
    }
    return &it->second;
}

const OrvoBufferLender::ClientEntry *OrvoBufferLender::entryFor(const OrvoBufferLenderClient *client) const
{
    const auto it = m_borrowedBuffers.find(client);
    // This variant cannot change the map, so it reports a stale entry as absent and leaves it for
    // the other one to erase.
    return it == m_borrowedBuffers.end() || it->second.client.expired() ? nullptr : &it->second;
}

OrvoBuffer_ColorPtr OrvoBufferLender::newColorBufferWithSize(OrvoSize size, std::uint32_t sampleCount, bool renderTarget)
{
    // Taken again when the call comes through addBufferLocked, which runs with the lock held; a
    // plain mutex would deadlock here.
    std::lock_guard guard(m_lock);
    mtl::TextureDescriptor descriptor;
    descriptor.pixelFormat = mtl::PixelFormat::BGRA8Unorm;
    // Clamped before the cast, since a negative size would wrap round: -1 would become 4294967295.
    descriptor.width = std::uint32_t(std::max(0, size.width));
    descriptor.height = std::uint32_t(std::max(0, size.height));
    descriptor.sampleCount = sampleCount;
    descriptor.textureType = sampleCount > 1 ? mtl::TextureType::Type2DMultisample : mtl::TextureType::Type2D;
    // Shader writes are asked for only with a single sample, as Metal shaders cannot write to
    // multisample textures.
    descriptor.usage = mtl::TextureUsageShaderRead | (sampleCount == 1 ? mtl::TextureUsageShaderWrite : 0u) | (renderTarget ? mtl::TextureUsageRenderTarget : 0u);
    descriptor.storageMode = mtl::StorageMode::Private; // resource options 32
    KesError error;
    mtl::TexturePtr texture = m_device->newTexture(descriptor, &error);
    if (!texture) {
        KesLog("Unable to create a colour texture of %d x %d pixels: %@", int(size.width), int(size.height), error.message);
        return nullptr;
    }
    // Counts successful creations only, and also those made by a direct call, which never enter
    // the pool.
    ++m_numberOfAllocatedBuffers;
    texture->setLabel(QStringLiteral("OrvoBuffer_Color"));
    // A new texture's content is undefined, so the whole of it counts as used and a borrower that
    // needs zeros will clear it.
    return OrvoBuffer_Color::bufferWithTexture(std::move(texture), OrvoIntegralRectMake(0, 0, size.width, size.height));
}

OrvoBuffer_DepthPtr OrvoBufferLender::newDepthBufferWithSize(OrvoSize size)
{
    std::lock_guard guard(m_lock);
    mtl::TextureDescriptor descriptor;
    descriptor.pixelFormat = mtl::PixelFormat::R32Float;
    descriptor.width = std::uint32_t(std::max(0, size.width));
    descriptor.height = std::uint32_t(std::max(0, size.height));
    // No render target usage here, so a borrow of a depth buffer finds a match only when it asks
    // for none.
    descriptor.usage = mtl::TextureUsageShaderRead | mtl::TextureUsageShaderWrite;
    descriptor.storageMode = mtl::StorageMode::Private;
    KesError error;
    mtl::TexturePtr texture = m_device->newTexture(descriptor, &error);
    if (!texture) {
        KesLog("Unable to create a depth texture of %d x %d pixels: %@", int(size.width), int(size.height), error.message);
        return nullptr;
    }
    ++m_numberOfAllocatedBuffers;
    texture->setLabel(QStringLiteral("OrvoBuffer_Depth"));
    return OrvoBuffer_Depth::bufferWithTexture(std::move(texture), OrvoIntegralRectMake(0, 0, size.width, size.height));
}

OrvoBufferPtr OrvoBufferLender::addBufferWithClass(OrvoBufferClass bufferClass, OrvoSize size, std::uint32_t sampleCount, bool renderTarget)
{
    std::lock_guard guard(m_lock);
    return addBufferLocked(bufferClass, size, sampleCount, renderTarget);
}

OrvoBufferPtr OrvoBufferLender::addBufferLocked(OrvoBufferClass bufferClass, OrvoSize size, std::uint32_t sampleCount, bool renderTarget)
{
    OrvoBufferPtr buffer;
    switch (bufferClass) {
    case OrvoBufferClass::Color: buffer = newColorBufferWithSize(size, sampleCount, renderTarget); break;
    case OrvoBufferClass::Depth: buffer = newDepthBufferWithSize(size); break;
    default: KES_FAIL("Unhandled buffer class: %@", QString::number(int(bufferClass)));
    }
    if (buffer) {
        // Both records are written only for a buffer that was made, so a refusal by the device
        // leaves the pool as it was. The running number gives the later scans a fixed order that
        // returns do not disturb.
        m_buffers[bufferClass][{size.width, size.height}].push_back(buffer);
        m_madeOrder[buffer.get()] = m_made++;
    }
    return buffer;
}

void OrvoBufferLender::borrowBuffer(const OrvoBufferPtr &buffer, const OrvoBufferLenderClientPtr &client)
{
    std::lock_guard guard(m_lock);
    borrowLocked(buffer, client);
}

void OrvoBufferLender::borrowLocked(const OrvoBufferPtr &buffer, const OrvoBufferLenderClientPtr &client)
{
    ClientEntry *entry = entryFor(client.get());
    if (!entry) {
        entry = &m_borrowedBuffers[client.get()];
        entry->client = client;
    }
    // A buffer borrowed twice by the same client is listed once, so a single return ends the loan.
    if (std::find(entry->buffers.begin(), entry->buffers.end(), buffer) == entry->buffers.end()) entry->buffers.push_back(buffer);
}

// Works in three steps: scan the free buffers of the right size for the best one, make a new one
// if there is none or only one named in passedBy, then record the loan. The result is null only
// when no buffer fits and the device refuses a new one.
OrvoBufferPtr OrvoBufferLender::borrowBufferWithClass(OrvoBufferClass bufferClass, OrvoSize size, std::uint32_t sampleCount, bool renderTarget,
                                                      bool preferDirty, const OrvoBufferLenderClientPtr &client,
                                                      const std::vector<const OrvoBuffer *> &passedBy)
{
    std::lock_guard guard(m_lock);
    // Null when the client holds nothing yet; holds() then answers false for every buffer.
    const ClientEntry *held = entryFor(client.get());
    const auto madeBefore = [&](const OrvoBufferPtr &a, const OrvoBufferPtr &b) { return m_madeOrder[a.get()] < m_madeOrder[b.get()]; };
    const auto holds = [&](const OrvoBufferPtr &buffer) {
        return held && std::find(held->buffers.begin(), held->buffers.end(), buffer) != held->buffers.end();
    };
    OrvoBufferPtr chosen;
    std::int64_t chosenArea = 0;
    bool chosenPassed = false;
    const auto &bySize = m_buffers[bufferClass];
    const auto candidates = bySize.find({size.width, size.height});
    if (candidates != bySize.end()) {
        for (const OrvoBufferPtr &buffer : candidates->second) {
            const mtl::Texture &texture = *buffer->texture();
            const bool isRenderTarget = (texture.usage() & mtl::TextureUsageRenderTarget) != 0;
            // The pool groups by class and size alone, so sample count and usage are compared
            // here. Both must match exactly: a render target is not given to a borrower who did
            // not ask for one.
            if (texture.sampleCount() != sampleCount || isRenderTarget != renderTarget || holds(buffer)) continue;
            const bool passed = std::find(passedBy.begin(), passedBy.end(), buffer.get()) != passedBy.end();
            if (chosen && passed != chosenPassed) {
                // One passed by loses to one that is not.
                if (passed) continue;
                // Dropping the choice makes the comparisons below treat this buffer as the first
                // one seen, so it is taken whatever its used area.
                chosen = nullptr;
            }
            const std::int64_t area = OrvoIntegralRectArea(buffer->usedRect());
            if (!preferDirty) {
                // The borrower clears the used rect: a wholly used buffer
                // only when nothing else is free. Among the others the one
                // made first, past the one returned last when another is
                // free: the choice then depends only on which buffers are
                // free, so siblings drawn alike get the same textures (their
                // kernels can run as one), alternating between two sets (the
                // work of neighbours, which often overlaps, does not wait on
                // each other).
                const bool whole = area == OrvoIntegralRectArea(buffer->totalRect());
                const bool chosenWhole = chosen && chosenArea == OrvoIntegralRectArea(chosen->totalRect());
                const bool last = buffer.get() == m_lastReturned;
                const bool chosenLast = chosen && chosen.get() == m_lastReturned;
                // Takes the first buffer seen, then any partly used one over a wholly used one.
                // Between partly used ones the lower number wins, except that the last returned
                // gives way: of numbers 0, 1 and 2 with 0 returned last, 1 is chosen; once 1 is
                // the last returned, 0 is chosen. Between wholly used ones the first scanned
                // stays, which is the one idle longest.
                if (!chosen || (chosenWhole && (!whole || area < chosenArea))
                    || (!whole && !chosenWhole && (chosenLast ? !last || madeBefore(buffer, chosen) : !last && madeBefore(buffer, chosen)))) {
                    chosen = buffer;
                    chosenArea = area;
                    chosenPassed = passed;
                }
            } else {
                // The borrower does not care: keep clean buffers for those who do.
                if (!chosen || area > chosenArea || (area == chosenArea && madeBefore(buffer, chosen))) {
                    chosen = buffer;
                    chosenArea = area;
                    chosenPassed = passed;
                }
            }
        }
    }
    // A buffer passed by is made anew once: the pool then holds a set for
    // each of the two. Where the device cannot make one, the free buffer
    // passed by serves (the work then waits on its neighbour's).
    if (!chosen || chosenPassed) {
        // Replaces the choice only on success, so a passed-by buffer found in the scan survives a
        // refusal.
        if (OrvoBufferPtr made = addBufferLocked(bufferClass, size, sampleCount, renderTarget)) chosen = std::move(made);
    }
    if (!chosen) return nullptr;
    borrowLocked(chosen, client);
    return chosen;
}

OrvoBuffer_ColorPtr OrvoBufferLender::borrowColorBufferWithSize(OrvoSize size, std::uint32_t sampleCount, bool renderTarget, bool preferDirty,
                                                                const OrvoBufferLenderClientPtr &client, const std::vector<const OrvoBuffer *> &passedBy)
{
    // The cast needs no check, because the pool is keyed by class and new buffers are made by
    // class; null passes through unchanged.
    return std::static_pointer_cast<OrvoBuffer_Color>(
        borrowBufferWithClass(OrvoBufferClass::Color, size, sampleCount, renderTarget, preferDirty, client, passedBy));
}

OrvoBuffer_DepthPtr OrvoBufferLender::borrowDepthBufferWithSize(OrvoSize size, bool preferDirty, const OrvoBufferLenderClientPtr &client,
                                                                const std::vector<const OrvoBuffer *> &passedBy)
{
    // Sample count 1 and no render target are what depth textures are made with. Asking for a
    // render target would match nothing in the pool and make a new texture on every borrow.
    return std::static_pointer_cast<OrvoBuffer_Depth>(borrowBufferWithClass(OrvoBufferClass::Depth, size, 1, false, preferDirty, client, passedBy));
}

// The client must be the one that borrowed the buffer. The used rect is left untouched, so it
// tells the next borrow how dirty the buffer is.
void OrvoBufferLender::returnBuffer(const OrvoBufferPtr &buffer, const OrvoBufferLenderClientPtr &client)
{
    std::lock_guard guard(m_lock);
    KES_ASSERT_TEXT(buffer != nullptr, "buffer != nil");
    ClientEntry *entry = entryFor(client.get());
    // Without an entry the iterator is only a placeholder; the assertion below tests the entry
    // first and so never compares it.
    const auto held = entry ? std::find(entry->buffers.begin(), entry->buffers.end(), buffer) : std::vector<OrvoBufferPtr>::iterator();
    KES_ASSERT_TEXT(entry && held != entry->buffers.end(), "[[self.borrowedBuffers objectForKey: client] containsObject: buffer]");
    // From the longest idle to the most recently returned.
    auto &pool = m_buffers[buffer->bufferClass()][{buffer->size().width, buffer->size().height}];
    // Removing before appending keeps the buffer in its group once, now at the end.
    pool.erase(std::remove(pool.begin(), pool.end(), buffer), pool.end());
    pool.push_back(buffer);
    entry->buffers.erase(held);
    // A raw pointer is enough, since the scan only compares it with the addresses of pooled
    // buffers.
    m_lastReturned = buffer.get();
}

std::int64_t OrvoBufferLender::numberOfBorrowedBuffersForClient(const OrvoBufferLenderClientPtr &client) const
{
    std::lock_guard guard(m_lock);
    const ClientEntry *entry = entryFor(client.get());
    return entry ? std::int64_t(entry->buffers.size()) : 0;
}

bool OrvoBufferLender::isBufferBorrowedToClient(const OrvoBufferPtr &buffer, const OrvoBufferLenderClientPtr &client) const
{
    std::lock_guard guard(m_lock);
    const ClientEntry *entry = entryFor(client.get());
    return entry && std::find(entry->buffers.begin(), entry->buffers.end(), buffer) != entry->buffers.end();
}

OrvoBuffer_ColorPtr OrvoBufferLender::colorBufferWithDrawable(const mtl::TexturePtr &drawableTexture) const
{
    return OrvoBuffer_Color::bufferWithTexture(drawableTexture, OrvoIntegralRectNull());
}

QString OrvoBufferLender::description() const { return KesFormat("<OrvoBufferLender allocated: %ld>", long(numberOfAllocatedBuffers())); }
