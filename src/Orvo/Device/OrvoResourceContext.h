#pragma once
// A renderer's GPU resources that outlive a frame, each kind in a keyed cache
// under keys that compare by content: triangulated paths (cost: their size in
// bytes), gradient and image textures (width × height × 4) and video players
// (the length of their movie). Image textures go by the keep-only rule;
// players stay for the renderer's life, stopped when a frame does not use
// them. Triangles and gradient textures would otherwise stay for good, so
// every step of a path drag would add one that is never freed: once their
// cache costs more than kOrvoResourceCostBound, entries not read for
// kOrvoResourceStaleMoments moments (render passes) go when the moment
// advances. Main thread only.

#include "Orvo/Device/KesVideoPlayer.h"
#include "Orvo/Paints/OrvoPaint.h"
#include "Orvo/Paints/OrvoTextureKeys.h"
#include "Orvo/Paths/OrvoPath.h"
#include "foundation/KesKeyedCache.h"
#include "platform/gpu/MTLResources.h"

#include <vector>

// What the triangle cache keeps: a path's triangulation, sized in bytes.
class OrvoTriangleData : public KesObject {
public:
    virtual std::uint64_t sizeInBytes() const = 0;
};

using OrvoTriangleDataPtr = std::shared_ptr<const OrvoTriangleData>;

// 64 MiB of triangles or of gradient textures, then entries unread for 300
// passes (ten seconds of a 30 frames-per-second drag) go.
constexpr std::uint64_t kOrvoResourceCostBound = 64ull << 20;
constexpr std::uint64_t kOrvoResourceStaleMoments = 300;

class OrvoResourceContext {
public:
    OrvoResourceContext();

    OrvoTriangleDataPtr trianglesForKey(const OrvoPathKeyPtr &key);
    mtl::TexturePtr gradientTextureForKey(const OrvoGradientKeyPtr &key);
    mtl::TexturePtr imageTextureForKey(const OrvoImageKeyPtr &key);
    KesVideoPlayerPtr videoPlayerForKey(const OrvoVideoKeyPtr &key);

    void storeTriangles(const OrvoTriangleDataPtr &triangles, const OrvoPathKeyPtr &key);
    void storeGradientTexture(const mtl::TexturePtr &texture, const OrvoGradientKeyPtr &key);
    void storeImageTexture(const mtl::TexturePtr &texture, const OrvoImageKeyPtr &key);
    void storeVideoPlayer(const KesVideoPlayerPtr &player, const OrvoVideoKeyPtr &key);

    // Drops every image texture whose key is not in the set.
    void keepOnlyImageTexturesForKeys(const std::vector<OrvoImageKeyPtr> &keys);
    void removeVideoPlayerForKey(const OrvoVideoKeyPtr &key);
    std::vector<KesVideoPlayerPtr> allVideoPlayers() const;
    std::vector<KesVideoPlayerPtr> allVideoPlayersExcludingKeys(const std::vector<OrvoVideoKeyPtr> &keys) const;
    // Keeps the entries whose player is one of these.
    void keepOnlyVideoPlayersForKeys(const std::vector<KesVideoPlayerPtr> &players);
    // Advances the moment of the triangle, gradient and image caches (not
    // the players'), resetting their counts, and lets stale triangles and
    // gradient textures go when their cache is over the bound.
    void incrementMomentAndResetStats();

    KesKeyedCache &triangleCache() { return m_triangleCache; }
    KesKeyedCache &gradientCache() { return m_gradientCache; }
    KesKeyedCache &imageCache() { return m_imageCache; }
    KesKeyedCache &videoPlayerCache() { return m_videoPlayerCache; }

private:
    KesKeyedCache m_triangleCache;
    KesKeyedCache m_gradientCache;
    KesKeyedCache m_imageCache;
    KesKeyedCache m_videoPlayerCache;
};

using OrvoResourceContextPtr = std::shared_ptr<OrvoResourceContext>;
