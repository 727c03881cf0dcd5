/*
 * Puts textures and players into boxes the keyed caches can hold, prices them, and unwraps them on
 * lookup. Triangles go in unboxed, since they already derive from the cache's object type. A store
 * hands over an object, a cost and a key; a lookup casts back to the expected type. Advancing the
 * moment may evict triangles and gradient textures, while images and players leave through the
 * keep-only and remove calls.
 */
#include "Orvo/Device/OrvoResourceContext.h"

#include <algorithm>

namespace {

// A texture or a player as the keyed cache keeps objects.
template <class T>
class OrvoResourceBox final : public KesObject {
public:
    explicit OrvoResourceBox(std::shared_ptr<T> held) : object(std::move(held)) {}
    QString className() const override { return QStringLiteral("OrvoResourceBox"); }
    const std::shared_ptr<T> object;
};

template <class T>
std::shared_ptr<T> resourceUnboxed(const KesObjectPtr &boxed)
{
    // A missing entry and one of another type both come out as nullptr, since casting a null
    // pointer gives null.
    const auto *box = dynamic_cast<const OrvoResourceBox<T> *>(boxed.get());
    return box ? box->object : nullptr;
}

std::uint64_t resourceTextureCost(const mtl::TexturePtr &texture)
{
    // Widening the width first keeps the product in 64 bits. A 2048 × 1024 texture costs
    // 8,388,608, so eight of them equal the 64 MiB bound and a ninth passes it.
    return texture ? std::uint64_t(texture->width()) * texture->height() * 4 : 0;
}

// A nil object fails the cache's own assertion.
template <class T>
KesObjectPtr resourceBoxed(const std::shared_ptr<T> &object)
{
    return object ? std::make_shared<const OrvoResourceBox<T>>(object) : nullptr;
}

void resourceEvictStale(KesKeyedCache &cache)
{
    // Passing the bound only permits eviction: entries in recent use stay even if the cache
    // remains above it.
    if (cache.totalCost() <= kOrvoResourceCostBound) return;
    const std::uint64_t now = cache.currentMoment();
    cache.filterObjectsUsingPredicate([now](const KesKeyedCacheEntry &entry) {
        // The later moment counts, so an entry just stored but not yet read is not taken for
        // stale. At moment 1000, one last used at 701 has age 299 and stays; one from 700 has age
        // 300 and goes.
        const std::uint64_t lastUse = std::max(entry.lastAccess(), entry.lastChange());
        return now - lastUse < kOrvoResourceStaleMoments;
    });
}

} // namespace

OrvoResourceContext::OrvoResourceContext() = default;

OrvoTriangleDataPtr OrvoResourceContext::trianglesForKey(const OrvoPathKeyPtr &key)
{
    return std::dynamic_pointer_cast<const OrvoTriangleData>(m_triangleCache.objectForKey(key));
}

mtl::TexturePtr OrvoResourceContext::gradientTextureForKey(const OrvoGradientKeyPtr &key)
{
    return resourceUnboxed<mtl::Texture>(m_gradientCache.objectForKey(key));
}

mtl::TexturePtr OrvoResourceContext::imageTextureForKey(const OrvoImageKeyPtr &key)
{
    return resourceUnboxed<mtl::Texture>(m_imageCache.objectForKey(key));
}

KesVideoPlayerPtr OrvoResourceContext::videoPlayerForKey(const OrvoVideoKeyPtr &key)
{
    return resourceUnboxed<KesVideoPlayer>(m_videoPlayerCache.objectForKey(key));
}

void OrvoResourceContext::storeTriangles(const OrvoTriangleDataPtr &triangles, const OrvoPathKeyPtr &key)
{
    m_triangleCache.setObject(triangles, triangles ? triangles->sizeInBytes() : 0, key);
}

void OrvoResourceContext::storeGradientTexture(const mtl::TexturePtr &texture, const OrvoGradientKeyPtr &key)
{
    m_gradientCache.setObject(resourceBoxed(texture), resourceTextureCost(texture), key);
}

void OrvoResourceContext::storeImageTexture(const mtl::TexturePtr &texture, const OrvoImageKeyPtr &key)
{
    m_imageCache.setObject(resourceBoxed(texture), resourceTextureCost(texture), key);
}

void OrvoResourceContext::storeVideoPlayer(const KesVideoPlayerPtr &player, const OrvoVideoKeyPtr &key)
{
    m_videoPlayerCache.setObject(resourceBoxed(player), player ? std::uint64_t(player->data().size()) : 0, key);
}

void OrvoResourceContext::keepOnlyImageTexturesForKeys(const std::vector<OrvoImageKeyPtr> &keys)
{
    m_imageCache.filterObjectsUsingPredicate([&keys](const KesKeyedCacheEntry &entry) {
        // Each entry is tested against the list, so an empty list clears the cache; null keys
        // match nothing.
        return std::any_of(keys.begin(), keys.end(), [&entry](const OrvoImageKeyPtr &key) { return key && key->isEqual(entry.key().get()); });
    });
}

void OrvoResourceContext::removeVideoPlayerForKey(const OrvoVideoKeyPtr &key) { m_videoPlayerCache.removeObjectForKey(key); }

std::vector<KesVideoPlayerPtr> OrvoResourceContext::allVideoPlayers() const { return allVideoPlayersExcludingKeys({}); }

std::vector<KesVideoPlayerPtr> OrvoResourceContext::allVideoPlayersExcludingKeys(const std::vector<OrvoVideoKeyPtr> &keys) const
{
    std::vector<KesObjectPtr> excluded(keys.begin(), keys.end());
    std::vector<KesVideoPlayerPtr> players;
    const ns::ArrayPtr objects = m_videoPlayerCache.allObjectsExcludingKeys(ns::Set::setWithObjects(excluded));
    for (const KesObjectPtr &object : objects->objects()) {
        if (KesVideoPlayerPtr player = resourceUnboxed<KesVideoPlayer>(object)) players.push_back(std::move(player));
    }
    return players;
}

void OrvoResourceContext::keepOnlyVideoPlayersForKeys(const std::vector<KesVideoPlayerPtr> &players)
{
    m_videoPlayerCache.filterObjectsUsingPredicate([&players](const KesKeyedCacheEntry &entry) {
        const KesVideoPlayerPtr player = resourceUnboxed<KesVideoPlayer>(entry.object());
        // Compares the player pointers themselves, so another player of the same movie does not
        // keep this entry.
        return std::find(players.begin(), players.end(), player) != players.end();
    });
}

void OrvoResourceContext::incrementMomentAndResetStats()
{
    for (KesKeyedCache *cache : {&m_triangleCache, &m_gradientCache, &m_imageCache}) cache->incrementMomentAndResetStats();
    // Follows the advance above, so ages are measured against the new moment.
    resourceEvictStale(m_triangleCache);
    resourceEvictStale(m_gradientCache);
}
