/*
 * Keeps the books of a surface cache: a table from surface ID to texture and rectangle, and a
 * packing tree for each texture. Adding places a rectangle in a tree, records the entry and then
 * asks the device half to copy the pixels; looking up maps the request into the stored entry's
 * space. Trees cannot free single rectangles, so removal only marks the texture, and compaction
 * wins the space back by resetting trees without entries or by repacking. Full reads at the same
 * size, noted by lookups, decide which entries survive a repacking.
 */
#include "Orvo/Buffers/Scene/OrvoCacheLayout.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

OrvoCacheNode OrvoCacheNodeContainer::node(OrvoCacheNodeIndex index) const
{
    const OrvoAtlasNode &n = tree.nodes[std::size_t(index)];
    return OrvoCacheNode{n.first, n.second, n.rect, infos[std::size_t(index)]};
}

// The resize keeps infos parallel to the tree's nodes; when nothing was placed the node count is
// unchanged and it does nothing.
OrvoCacheNodeIndex OrvoCacheInsert(OrvoCacheNodeContainer &container, OrvoCacheNodeIndex index, OrvoSize size, const OrvoCacheNodeInfo &info)
{
    const OrvoCacheNodeIndex placed = OrvoAtlasInsert(container.tree.nodes, container.tree.nodeCount, container.tree.nodeCapacity, index, size);
    // New leaves come with zero info.
    container.infos.resize(std::size_t(container.tree.nodeCount));
    if (placed == -1) return -1;
    container.infos[std::size_t(placed)] = info;
    const OrvoCacheNode updatedNode = container.node(placed);
    KES_ASSERT(OrvoIntegralRectWidth(updatedNode.rect) == OrvoIntegralRectWidth(updatedNode.info.availableBounds),
               "OrvoIntegralRectWidth(updatedNode.rect) == OrvoIntegralRectWidth(updatedNode.info.availableBounds)");
    KES_ASSERT(OrvoIntegralRectHeight(updatedNode.rect) == OrvoIntegralRectHeight(updatedNode.info.availableBounds),
               "OrvoIntegralRectHeight(updatedNode.rect) == OrvoIntegralRectHeight(updatedNode.info.availableBounds)");
    return placed;
}

namespace {

// The subtraction is done in double, so distant edges cannot overflow. An edge at 50 in a space
// from 0 of length 200 lands at 25 in one from 0 of length 100. fromLength must not be 0.
std::int32_t orvoCacheMapEdge(std::int32_t v, std::int32_t fromMin, std::int32_t fromLength, std::int32_t intoMin, std::int32_t intoLength)
{
    const double mapped = KesRound((double(v) - fromMin) / fromLength * intoLength + intoMin);
    // Far outside the spaces a mapped edge may pass the int32 range.
    return std::int32_t(std::clamp(mapped, double(INT32_MIN), double(INT32_MAX)));
}

bool orvoCacheHasArea(OrvoIntegralRect r) { return OrvoIntegralRectWidth(r) > 0 && OrvoIntegralRectHeight(r) > 0; }

} // namespace

// Since edges are mapped one by one rather than as origin and size, rects that share an edge still
// share it after rounding; a thin rect may round to nothing when scaled down.
OrvoIntegralRect OrvoCacheSubbounds(OrvoIntegralRect rect, OrvoIntegralRect from, OrvoIntegralRect into)
{
    const std::int32_t fromWidth = OrvoIntegralRectWidth(from), fromHeight = OrvoIntegralRectHeight(from);
    const std::int32_t intoWidth = OrvoIntegralRectWidth(into), intoHeight = OrvoIntegralRectHeight(into);
    return OrvoIntegralRectMake(orvoCacheMapEdge(rect.minX, from.minX, fromWidth, into.minX, intoWidth),
                                orvoCacheMapEdge(rect.minY, from.minY, fromHeight, into.minY, intoHeight),
                                orvoCacheMapEdge(rect.maxX, from.minX, fromWidth, into.minX, intoWidth),
                                orvoCacheMapEdge(rect.maxY, from.minY, fromHeight, into.minY, intoHeight));
}

OrvoCacheLayout::OrvoCacheLayout(OrvoCacheTextures &textures, std::uint64_t maxBufferCount) : m_textures(textures), m_maxBufferCount(maxBufferCount) {}

// The pointer goes into m_nodeForBuffer, so adding or removing a texture may invalidate it.
OrvoCacheNodeContainer *OrvoCacheLayout::containerFor(OrvoCacheTextureID texture)
{
    for (auto &[id, container] : m_nodeForBuffer)
        if (id == texture) return &container;
    return nullptr;
}

// A snapshot, which lets compact() change m_nodeForBuffer while it walks the result.
std::vector<OrvoCacheTextureID> OrvoCacheLayout::buffers() const
{
    std::vector<OrvoCacheTextureID> ids;
    for (const auto &entry : m_nodeForBuffer) ids.push_back(entry.first);
    return ids;
}

// Null when there is no entry; otherwise the pointer holds until that entry is erased.
const OrvoCacheData *OrvoCacheLayout::cachedData(const OrvoSurfaceIDPtr &surfaceID) const
{
    const auto it = m_cachedDataForSurfaceID.find(surfaceID);
    return it == m_cachedDataForSurfaceID.end() ? nullptr : &it->second;
}

// The place is found before anything else changes, so when the rect does not fit, an older entry
// of the same surface stays as it was. When it fits, the older entry is dropped, which marks its
// texture for compaction, and the new one takes its own rect even in the same texture.
bool OrvoCacheLayout::addSurfaceToTexture(const QString &name, const OrvoSurfaceIDPtr &surfaceID, const OrvoCacheSource &source,
                                          OrvoIntegralRect contentBounds, OrvoIntegralRect availableBounds, OrvoCacheTextureID texture)
{
    const OrvoSize newRectSize = OrvoIntegralRectGetSize(availableBounds);
    const OrvoSize size = m_textures.cacheTextureSize();
    KES_ASSERT(newRectSize.width <= size.width && newRectSize.height <= size.height,
               "newRectSize.width <= self.renderer.size.width && newRectSize.height <= self.renderer.size.height");
    OrvoCacheNodeContainer *container = containerFor(texture);
    KES_ASSERT(container, "the texture is one of the cache's");
    const OrvoCacheNodeIndex placed = OrvoCacheInsert(*container, 0, newRectSize, OrvoCacheNodeInfo{contentBounds, availableBounds});
    if (placed == -1) return false;
    const OrvoIntegralRect cacheRect = container->tree.nodes[std::size_t(placed)].rect;
    removeSurface(surfaceID);
    m_cachedDataForSurfaceID.insert_or_assign(surfaceID, OrvoCacheData{name, texture, cacheRect, contentBounds, availableBounds});
    m_textures.copyIntoCacheTexture(source, texture, cacheRect);
    return true;
}

bool OrvoCacheLayout::addToSomeTexture(const QString &name, const OrvoSurfaceIDPtr &surfaceID, OrvoIntegralRect contentBounds,
                                       OrvoIntegralRect availableBounds)
{
    const OrvoCacheSource source{0, availableBounds};
    for (const OrvoCacheTextureID texture : buffers())
        if (addSurfaceToTexture(name, surfaceID, source, contentBounds, availableBounds, texture)) return true;
    // The spare counts here too, so holding one leaves room for one cache texture fewer.
    if (bufferCount() >= m_maxBufferCount) return false;
    // The number is used up even when borrowing fails.
    const OrvoCacheTextureID texture = m_nextTexture++;
    if (!m_textures.borrowCacheTexture(texture, KesFormat("OrvoCache Texture %ld", long(bufferCount() + 1)))) return false;
    m_textures.fillCacheTexture(texture);
    m_nodeForBuffer.emplace_back(texture, OrvoCacheNodeContainer(m_textures.cacheTextureSize()));
    // A fresh tree is a single leaf of the full texture size, so a rect that passes the size
    // assertion must fit.
    const bool didAdd = addSurfaceToTexture(name, surfaceID, source, contentBounds, availableBounds, texture);
    KES_ASSERT(didAdd, "didAdd");
    return true;
}

// Compaction runs at most once per call and evicts entries, so even a failed add can leave the
// cache with fewer surfaces than before.
bool OrvoCacheLayout::addSurface(const QString &name, const OrvoSurfaceIDPtr &surfaceID, OrvoIntegralRect contentBounds,
                                 OrvoIntegralRect availableBounds)
{
    KES_ASSERT(OrvoIntegralRectContains(contentBounds, availableBounds), "OrvoIntegralRectContains(bounds, availableBounds)");
    if (addToSomeTexture(name, surfaceID, contentBounds, availableBounds)) return true;
    if (!canCompact()) return false;
    compact();
    if (addToSomeTexture(name, surfaceID, contentBounds, availableBounds)) return true;
    KesLog("Failed to add %@ even after compaction", name);
    return false;
}

// The request is mapped into the stored content space, cut to what is stored, then shifted into
// the texture for reading and mapped back for drawing. Say 200x200 content has its top 200x100
// stored at (10, 20), and all of a 100x100 content is requested: the request maps to 200x200, the
// read rect is (10, 20) to (210, 120), the drawn part is 100x50, and the answer is a scaled
// partial hit.
OrvoCacheLookupResult OrvoCacheLayout::getSurface(const OrvoSurfaceIDPtr &surfaceID, OrvoIntegralRect contentBounds, OrvoIntegralRect requestedBounds,
                                                  OrvoIntegralRect *availableBounds, OrvoIntegralRect *cacheReadBounds,
                                                  OrvoCacheTextureID *cacheBuffer)
{
    if (cacheBuffer) *cacheBuffer = 0;
    if (cacheReadBounds) *cacheReadBounds = OrvoIntegralRectNull();
    const auto it = m_cachedDataForSurfaceID.find(surfaceID);
    if (it == m_cachedDataForSurfaceID.end()) return OrvoCacheLookup_Miss;
    const OrvoCacheData &data = it->second;
    // The mapping between the two content bounds divides by their sides.
    if (!orvoCacheHasArea(contentBounds) || !orvoCacheHasArea(data.contentBounds)) return OrvoCacheLookup_Miss;

    const OrvoIntegralRect mapped = OrvoCacheSubbounds(requestedBounds, contentBounds, data.contentBounds);
    if (cacheBuffer) *cacheBuffer = data.buffer;
    const OrvoIntegralRect stored = OrvoIntegralRectIntersection(data.availableBounds, mapped);
    if (OrvoIntegralRectIsEmpty(stored)) return OrvoCacheLookup_NoOverlap;
    if (cacheReadBounds)
        *cacheReadBounds = OrvoIntegralRectOffset(stored, data.rect.minX - data.availableBounds.minX, data.rect.minY - data.availableBounds.minY);
    if (availableBounds) *availableBounds = OrvoCacheSubbounds(stored, data.contentBounds, contentBounds);

    const bool whole = OrvoIntegralRectContains(data.availableBounds, mapped);
    if (OrvoSizeEqual(OrvoIntegralRectGetSize(contentBounds), OrvoIntegralRectGetSize(data.contentBounds))) {
        if (!whole) return OrvoCacheLookup_PartialHit;
        // This mark is what carries the entry through the next repacking in compact().
        m_surfaceIDsUsedSinceLastCompaction.insert(surfaceID);
        return OrvoCacheLookup_Hit;
    }
    return whole ? OrvoCacheLookup_ScaledHit : OrvoCacheLookup_ScaledPartialHit;
}

// The mark of use stays behind, so a surface stored again under an equal ID still counts as used.
void OrvoCacheLayout::removeSurface(const OrvoSurfaceIDPtr &surfaceID)
{
    const auto it = m_cachedDataForSurfaceID.find(surfaceID);
    if (it == m_cachedDataForSurfaceID.end()) return;
    m_buffersThatMayBenefitFromCompaction.insert(it->second.buffer);
    m_cachedDataForSurfaceID.erase(it);
}

// m_nextTexture is not reset, so textures borrowed after this get new numbers.
void OrvoCacheLayout::clear()
{
    for (const auto &entry : m_nodeForBuffer) m_textures.returnCacheTexture(entry.first);
    if (m_compactBuffer) m_textures.returnCacheTexture(m_compactBuffer);
    m_compactBuffer = 0;
    m_nodeForBuffer.clear();
    m_cachedDataForSurfaceID.clear();
    m_surfaceIDsUsedSinceLastCompaction.clear();
    m_buffersThatMayBenefitFromCompaction.clear();
}

bool OrvoCacheLayout::fastCompact()
{
    std::set<OrvoCacheTextureID> referred;
    for (const auto &entry : m_cachedDataForSurfaceID) referred.insert(entry.second.buffer);
    bool emptied = false;
    for (auto &[texture, container] : m_nodeForBuffer) {
        if (referred.count(texture)) continue;
        // With no entry pointing into the texture, its tree can simply start over; no pixels need
        // moving.
        container = OrvoCacheNodeContainer(m_textures.cacheTextureSize());
        m_textures.fillCacheTexture(texture);
        m_buffersThatMayBenefitFromCompaction.erase(texture);
        emptied = true;
    }
    return emptied;
}

// When emptying textures was enough, nothing is evicted and the marks of use carry over to the
// next call. Otherwise unused entries are evicted first, and each marked texture is then replaced
// in the list by the spare.
void OrvoCacheLayout::compact()
{
    if (fastCompact()) return;

    // Entries not read in full since the last compaction go; the others are
    // listed by texture.
    std::unordered_map<OrvoCacheTextureID, std::vector<OrvoSurfaceIDPtr>> listed;
    for (auto it = m_cachedDataForSurfaceID.begin(); it != m_cachedDataForSurfaceID.end();) {
        if (m_surfaceIDsUsedSinceLastCompaction.count(it->first)) {
            listed[it->second.buffer].push_back(it->first);
            ++it;
        } else {
            // The eviction leaves a hole, so this texture becomes a candidate in the loop below.
            m_buffersThatMayBenefitFromCompaction.insert(it->second.buffer);
            it = m_cachedDataForSurfaceID.erase(it);
        }
    }
    // Entries stored in one texture keep their relative order of storing, so
    // the packing does not depend on the table's order.
    for (auto &[texture, ids] : listed) {
        std::sort(ids.begin(), ids.end(), [&](const OrvoSurfaceIDPtr &a, const OrvoSurfaceIDPtr &b) {
            const OrvoIntegralRect ra = m_cachedDataForSurfaceID.at(a).rect, rb = m_cachedDataForSurfaceID.at(b).rect;
            return std::pair(ra.minY, ra.minX) < std::pair(rb.minY, rb.minX);
        });
    }

    for (const OrvoCacheTextureID texture : buffers()) {
        if (!m_buffersThatMayBenefitFromCompaction.count(texture)) continue;
        // Only the first round may need to borrow; later rounds reuse the texture the previous one
        // retired. If borrowing fails, the remaining textures keep their entries where they are.
        if (!m_compactBuffer) {
            const OrvoCacheTextureID spare = m_nextTexture++;
            if (!m_textures.borrowCacheTexture(spare, QString())) break;
            m_compactBuffer = spare;
        }
        m_textures.fillCacheTexture(m_compactBuffer);
        KES_ASSERT(!containerFor(m_compactBuffer), "self.nodeForBuffer[self.compactBuffer] == nil");
        const OrvoCacheTextureID spare = m_compactBuffer;
        m_nodeForBuffer.emplace_back(spare, OrvoCacheNodeContainer(m_textures.cacheTextureSize()));

        // This texture's entries go first because it leaves the list at the end of the round, and
        // no entry may still refer to it then.
        std::vector<OrvoCacheTextureID> order{texture};
        for (const OrvoCacheTextureID other : m_buffersThatMayBenefitFromCompaction)
            if (other != texture) order.push_back(other);
        for (const OrvoCacheTextureID from : order) {
            std::vector<OrvoSurfaceIDPtr> &ids = listed[from];
            for (auto id = ids.begin(); id != ids.end();) {
                const auto entry = m_cachedDataForSurfaceID.find(*id);
                if (entry == m_cachedDataForSurfaceID.end()) {
                    ++id; // dropped earlier: it did not fit
                    continue;
                }
                // Copied before the erase, since the rect and bounds are still needed for the
                // move. If the spare has no room, the entry stays erased.
                const OrvoCacheData old = entry->second;
                m_cachedDataForSurfaceID.erase(entry);
                if (addSurfaceToTexture(old.surfaceName, *id, OrvoCacheSource{old.buffer, old.rect}, old.contentBounds, old.availableBounds, spare))
                    id = ids.erase(id);
                else
                    ++id;
            }
        }
        // The retired texture becomes the next spare, so the total is unchanged. With textures 1
        // and 2 both marked and 3 as spare, the list goes from 1, 2 to 2, 3 and then 3, 1, with 2
        // left as the spare.
        m_nodeForBuffer.erase(std::find_if(m_nodeForBuffer.begin(), m_nodeForBuffer.end(), [&](const auto &e) { return e.first == texture; }));
        m_compactBuffer = texture;
    }
    // A new period of use begins: to survive the next repacking, an entry must be read in full
    // again.
    m_buffersThatMayBenefitFromCompaction.clear();
    m_surfaceIDsUsedSinceLastCompaction.clear();
}

QString OrvoCacheLayout::description() const
{
    QStringList parts;
    for (const auto &entry : m_nodeForBuffer) parts << entry.second.description();
    return parts.join(QStringLiteral("\n\n"));
}
