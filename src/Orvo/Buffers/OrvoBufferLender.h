#pragma once
// The pool of a renderer's textures: it makes them on demand, lends them to
// a client and takes them back for reuse, and never frees one; the whole pool
// goes when the renderer replaces its lender after a size change. Textures
// are grouped by class and exact size and scanned in the order they were
// last returned; a clean borrower gets the first made of those not wholly
// used (past the one returned last when another is free), one that does not
// care the dirtiest. A texture the device
// cannot make (memory exhausted, a size past its limit) is logged and the
// borrow answers nullptr; the next borrow tries again.

#include "Orvo/Buffers/OrvoBuffer.h"
#include "platform/core/NSValue.h"
#include "platform/gpu/MTLDevice.h"

#include <map>
#include <mutex>
#include <vector>

// Whoever borrows: the renderer (its pass context, atlas and cache borrow on
// its behalf). Clients are held weakly and told apart by identity.
class OrvoBufferLenderClient {
public:
    virtual ~OrvoBufferLenderClient();
};

using OrvoBufferLenderClientPtr = std::shared_ptr<OrvoBufferLenderClient>;

// Sizes boxed with the type "{?=ii}"; an empty box reads as (0, 0).
inline const QString OrvoSizeObjCType = QStringLiteral("{?=ii}");
ns::ValuePtr OrvoSizeToValue(OrvoSize size);
OrvoSize OrvoSizeFromValue(const ns::ValuePtr &value);

class OrvoBufferLender {
public:
    static std::shared_ptr<OrvoBufferLender> bufferLenderWithDevice(mtl::DevicePtr device);
    explicit OrvoBufferLender(mtl::DevicePtr device);
    OrvoBufferLender(const OrvoBufferLender &) = delete;
    OrvoBufferLender &operator=(const OrvoBufferLender &) = delete;

    mtl::DevicePtr device() const;
    std::uint64_t numberOfAllocatedBuffers() const;

    // A borrow passes by the buffers named in passedBy while another fits.
    OrvoBuffer_ColorPtr borrowColorBufferWithSize(OrvoSize size, std::uint32_t sampleCount, bool renderTarget, bool preferDirty,
                                                  const OrvoBufferLenderClientPtr &client, const std::vector<const OrvoBuffer *> &passedBy = {});
    OrvoBuffer_DepthPtr borrowDepthBufferWithSize(OrvoSize size, bool preferDirty, const OrvoBufferLenderClientPtr &client,
                                                  const std::vector<const OrvoBuffer *> &passedBy = {});
    OrvoBufferPtr borrowBufferWithClass(OrvoBufferClass bufferClass, OrvoSize size, std::uint32_t sampleCount, bool renderTarget, bool preferDirty,
                                        const OrvoBufferLenderClientPtr &client, const std::vector<const OrvoBuffer *> &passedBy = {});
    void returnBuffer(const OrvoBufferPtr &buffer, const OrvoBufferLenderClientPtr &client);
    std::int64_t numberOfBorrowedBuffersForClient(const OrvoBufferLenderClientPtr &client) const;
    bool isBufferBorrowedToClient(const OrvoBufferPtr &buffer, const OrvoBufferLenderClientPtr &client) const;
    void borrowBuffer(const OrvoBufferPtr &buffer, const OrvoBufferLenderClientPtr &client);

    // A buffer around a drawable's texture, null used rect: not pooled, not
    // lent, not counted.
    OrvoBuffer_ColorPtr colorBufferWithDrawable(const mtl::TexturePtr &drawableTexture) const;

    // Texture creation; nullptr (logged) when the device refuses.
    OrvoBufferPtr addBufferWithClass(OrvoBufferClass bufferClass, OrvoSize size, std::uint32_t sampleCount, bool renderTarget);
    OrvoBuffer_ColorPtr newColorBufferWithSize(OrvoSize size, std::uint32_t sampleCount, bool renderTarget);
    OrvoBuffer_DepthPtr newDepthBufferWithSize(OrvoSize size);

    // "<OrvoBufferLender allocated: %ld>"
    QString description() const;

private:
    struct ClientEntry {
        std::weak_ptr<OrvoBufferLenderClient> client;
        std::vector<OrvoBufferPtr> buffers;
    };
    ClientEntry *entryFor(const OrvoBufferLenderClient *client);
    const ClientEntry *entryFor(const OrvoBufferLenderClient *client) const;
    OrvoBufferPtr addBufferLocked(OrvoBufferClass bufferClass, OrvoSize size, std::uint32_t sampleCount, bool renderTarget);
    void borrowLocked(const OrvoBufferPtr &buffer, const OrvoBufferLenderClientPtr &client);

    mutable std::recursive_mutex m_lock;
    mtl::DevicePtr m_device;
    std::uint64_t m_numberOfAllocatedBuffers = 0;
    // class -> (width, height) -> buffers, in scan order
    std::map<OrvoBufferClass, std::map<std::pair<std::int32_t, std::int32_t>, std::vector<OrvoBufferPtr>>> m_buffers;
    // The order the buffers were made in, which breaks ties.
    std::map<const OrvoBuffer *, std::uint64_t> m_madeOrder;
    std::uint64_t m_made = 0;
    // Compared, never dereferenced.
    const OrvoBuffer *m_lastReturned = nullptr;
    std::map<const OrvoBufferLenderClient *, ClientEntry> m_borrowedBuffers;
};

using OrvoBufferLenderPtr = std::shared_ptr<OrvoBufferLender>;
