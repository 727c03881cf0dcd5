#pragma once
// The surface cache's bookkeeping, headless: which surface lies where in
// which cache texture, the packing tree of each texture, the lookup answer
// and compaction. The textures themselves and the pixels that move between
// them belong to the owner (OrvoCacheTextures), the device half, which the
// layout tells what to borrow, fill, copy and return. Textures are named by
// numbers the layout hands out (OrvoCacheTextureID), never reused.
//
// Bounds are view pixels: a surface's content bounds (where all of it lies),
// its available bounds (the part rendered and stored, within the content
// bounds) and the requested bounds (the part needed now). An entry's cache
// rect, where its pixels lie in its texture, has its available bounds' size.

#include "Orvo/Buffers/Scene/OrvoAtlasNodeContainer.h"
#include "Orvo/Surfaces/OrvoSurfaceID.h"
#include "Orvo/Surfaces/OrvoUtilities.h"

#include <QtCore/QString>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using OrvoCacheNodeIndex = std::int64_t;
using OrvoCacheTextureID = std::uint64_t; // 0: none

// The bounds of the surface placed at a node; zero for free leaves.
struct OrvoCacheNodeInfo {
    OrvoIntegralRect contentBounds{0, 0, 0, 0};
    OrvoIntegralRect availableBounds{0, 0, 0, 0};
};

struct OrvoCacheNode {
    OrvoCacheNodeIndex first;  // -1 for a leaf
    OrvoCacheNodeIndex second; // -1 for a leaf
    OrvoIntegralRect rect;     // a leaf's free area, an inner node's placed rect
    OrvoCacheNodeInfo info;
};

// The packing tree of one cache texture: the scratch atlas's guillotine
// tree, each node with the info of the surface placed there.
class OrvoCacheNodeContainer {
public:
    explicit OrvoCacheNodeContainer(OrvoSize size) : tree(size), infos(1) {}

    OrvoAtlasNodeContainer tree;
    std::vector<OrvoCacheNodeInfo> infos; // one per node of the tree

    std::uint64_t nodeCount() const { return tree.nodeCount; }
    OrvoCacheNode node(OrvoCacheNodeIndex index) const;
    QString description() const { return tree.description(); }
};

// Places a rect of the size from node `index` as the atlas does, gives the
// placed node the info and the new leaves zero info, and answers the placed
// node's index, or -1 when it does not fit. The size must be that of the
// info's available bounds (asserted).
OrvoCacheNodeIndex OrvoCacheInsert(OrvoCacheNodeContainer &container, OrvoCacheNodeIndex index, OrvoSize size, const OrvoCacheNodeInfo &info);

// The rect mapped linearly from one bounds space into another, each edge on
// its own axis in double and rounded (KesRound). Both spaces must have an
// area.
OrvoIntegralRect OrvoCacheSubbounds(OrvoIntegralRect rect, OrvoIntegralRect fromBoundsSpace, OrvoIntegralRect intoBoundsSpace);

enum OrvoCacheLookupResult : std::int64_t {
    OrvoCacheLookup_Miss = 0,             // no entry (or bounds without area)
    OrvoCacheLookup_PartialHit = 1,       // same content size, part of the request stored
    OrvoCacheLookup_NoOverlap = 2,        // an entry, but none of the request stored
    OrvoCacheLookup_ScaledPartialHit = 3, // another content size, part stored
    OrvoCacheLookup_ScaledHit = 4,        // another content size, all stored
    OrvoCacheLookup_Hit = 5,              // same content size, all stored
};

// One entry.
struct OrvoCacheData {
    QString surfaceName;
    OrvoCacheTextureID buffer;
    OrvoIntegralRect rect; // the cache rect in the texture
    OrvoIntegralRect contentBounds;
    OrvoIntegralRect availableBounds;
};

// Where pixels to store come from: a cache texture, or (0) the buffer the
// surface was just rendered into.
struct OrvoCacheSource {
    OrvoCacheTextureID texture;
    OrvoIntegralRect rect;
};

// What the layout asks of the device half.
class OrvoCacheTextures {
public:
    virtual ~OrvoCacheTextures() = default;
    // The size of every cache texture (the renderer's).
    virtual OrvoSize cacheTextureSize() const = 0;
    // Borrows a texture of that size, its used rect whole, under the id; the
    // label is empty for the spare texture of compaction. False when no
    // texture could be made.
    virtual bool borrowCacheTexture(OrvoCacheTextureID texture, const QString &label) = 0;
    // Fills the whole texture with opaque magenta, the mark of space that
    // holds no surface.
    virtual void fillCacheTexture(OrvoCacheTextureID texture) = 0;
    virtual void copyIntoCacheTexture(const OrvoCacheSource &source, OrvoCacheTextureID texture, OrvoIntegralRect rect) = 0;
    virtual void returnCacheTexture(OrvoCacheTextureID texture) = 0;
};

class OrvoCacheLayout {
public:
    // At most maxBufferCount textures, the spare included. The owner must
    // outlive the layout.
    OrvoCacheLayout(OrvoCacheTextures &textures, std::uint64_t maxBufferCount);
    ~OrvoCacheLayout() { clear(); }
    OrvoCacheLayout(const OrvoCacheLayout &) = delete;
    OrvoCacheLayout &operator=(const OrvoCacheLayout &) = delete;

    // Stores the available bounds of the surface, rendered at those bounds
    // in the source buffer, trying every texture, then a new one, then
    // compaction. False when the cache is full ("Failed to add %@ even after
    // compaction" is logged only when compaction ran and did not help).
    bool addSurface(const QString &name, const OrvoSurfaceIDPtr &surfaceID, OrvoIntegralRect contentBounds, OrvoIntegralRect availableBounds);
    // Stores the surface into that texture; false when it does not fit.
    bool addSurfaceToTexture(const QString &name, const OrvoSurfaceIDPtr &surfaceID, const OrvoCacheSource &source,
                             OrvoIntegralRect contentBounds, OrvoIntegralRect availableBounds, OrvoCacheTextureID texture);
    // The part of the requested bounds (within the current content bounds)
    // the cache holds: where it goes in view pixels (written for answers 1,
    // 3, 4 and 5), where to read it in the texture (null otherwise) and the
    // texture (0 for a miss). Only a full hit at the same size counts as use.
    OrvoCacheLookupResult getSurface(const OrvoSurfaceIDPtr &surfaceID, OrvoIntegralRect contentBounds, OrvoIntegralRect requestedBounds,
                                     OrvoIntegralRect *availableBounds, OrvoIntegralRect *cacheReadBounds, OrvoCacheTextureID *cacheBuffer);
    // Drops the entry; its space is won back only by compaction.
    void removeSurface(const OrvoSurfaceIDPtr &surfaceID);
    // Every texture returned, every entry forgotten.
    void clear();

    // Empties the textures no entry refers to; true when there was one.
    bool fastCompact();
    // Fast compaction, or else the entries read in full since the last
    // compaction, of every texture that lost one, packed into the spare
    // texture, the rest evicted.
    void compact();
    bool canCompact() const { return !m_buffersThatMayBenefitFromCompaction.empty(); }

    std::uint64_t maxBufferCount() const { return m_maxBufferCount; }
    // The cache textures, and the spare when there is one.
    std::uint64_t bufferCount() const { return m_nodeForBuffer.size() + (m_compactBuffer ? 1 : 0); }
    // The cache textures, the spare not among them.
    std::vector<OrvoCacheTextureID> buffers() const;
    OrvoCacheTextureID compactBuffer() const { return m_compactBuffer; }
    const OrvoCacheData *cachedData(const OrvoSurfaceIDPtr &surfaceID) const;
    std::size_t entryCount() const { return m_cachedDataForSurfaceID.size(); }
    bool wasUsedSinceLastCompaction(const OrvoSurfaceIDPtr &surfaceID) const { return m_surfaceIDsUsedSinceLastCompaction.count(surfaceID) != 0; }
    const std::set<OrvoCacheTextureID> &buffersThatMayBenefitFromCompaction() const { return m_buffersThatMayBenefitFromCompaction; }
    // Every texture's tree, joined by "\n\n".
    QString description() const;

private:
    using SurfaceIDSet = std::unordered_set<OrvoSurfaceIDPtr, OrvoSurfaceIDHasher, OrvoSurfaceIDEqual>;
    bool addToSomeTexture(const QString &name, const OrvoSurfaceIDPtr &surfaceID, OrvoIntegralRect contentBounds, OrvoIntegralRect availableBounds);
    OrvoCacheNodeContainer *containerFor(OrvoCacheTextureID texture);

    OrvoCacheTextures &m_textures;
    std::uint64_t m_maxBufferCount;
    // In the order they were borrowed: the order textures are tried in.
    std::vector<std::pair<OrvoCacheTextureID, OrvoCacheNodeContainer>> m_nodeForBuffer;
    std::unordered_map<OrvoSurfaceIDPtr, OrvoCacheData, OrvoSurfaceIDHasher, OrvoSurfaceIDEqual> m_cachedDataForSurfaceID;
    SurfaceIDSet m_surfaceIDsUsedSinceLastCompaction;
    OrvoCacheTextureID m_compactBuffer = 0;
    std::set<OrvoCacheTextureID> m_buffersThatMayBenefitFromCompaction;
    OrvoCacheTextureID m_nextTexture = 1;
};
