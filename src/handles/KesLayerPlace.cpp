/*
 * Resolves a layer's position in a scene's tree to a navigator on demand. Resolving climbs the
 * parent links to the nearest place that holds a navigator, then comes back down by index,
 * checking the key at each step. The held navigator is the only state that changes, and one lock
 * shared by all places covers it. When a new list is built, dropped places must hold their
 * navigators before the roots take new ones, or they would resolve through the new tree.
 */
#include "handles/KesLayerPlace.h"

#include "platform/core/KesAssert.h"

#include <mutex>

namespace {

std::mutex &kesLayerPlaceLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

KesLayerPlace::KesLayerPlace(Key, KesLayerPlacePtr parent, long index, QString key, KesLayerNavigatorPtr navigator)
    : m_parent(std::move(parent)), m_index(index), m_key(std::move(key)), m_navigator(std::move(navigator))
{
}

KesLayerPlacePtr KesLayerPlace::placeOfRoot(const KesLayerNavigatorPtr &navigator)
{
    KES_ASSERT(navigator != nullptr, "A root's place holds its navigator.");
    return std::make_shared<const KesLayerPlace>(Key{}, nullptr, -1, navigator->layerEqualityKey(), navigator);
}

KesLayerPlacePtr KesLayerPlace::placeOfSublayer(const KesLayerPlacePtr &parent, const KesLayerPtr &sublayer, long index)
{
    // As a layer navigator builds its key below its parent's.
    const QString &own = sublayer->equalityKey();
    // A parent key "a" and an own key "b" give "a/b", with 1 + 1 + 1 characters reserved.
    QString key;
    key.reserve(parent->m_key.size() + 1 + own.size());
    key += parent->m_key;
    key += QLatin1Char('/');
    key += own;
    return std::make_shared<const KesLayerPlace>(Key{}, parent, index, std::move(key), nullptr);
}

// The caller must hold the lock: the mutex is not recursive, so the climb through the parents
// calls this method and not navigator().
KesLayerNavigatorPtr KesLayerPlace::navigatorLocked() const
{
    // Ends the climb at a root, which has no parent to ask, or at a place that was told to hold
    // its navigator.
    if (m_navigator) return m_navigator;
    const KesLayerNavigatorPtr parent = m_parent->navigatorLocked();
    KesLayerNavigatorPtr navigator = parent->navigatorToSublayerAtIndex(m_index);
    KES_ASSERT(navigator->layerEqualityKey() == m_key, "The layer at the place %@ is %@", m_key, navigator->layerEqualityKey());
    return navigator;
}

KesLayerNavigatorPtr KesLayerPlace::navigator() const
{
    const std::lock_guard<std::mutex> lock(kesLayerPlaceLock());
    return navigatorLocked();
}

void KesLayerPlace::setRootNavigator(const KesLayerNavigatorPtr &navigator) const
{
    KES_ASSERT(!m_parent && navigator && navigator->layerEqualityKey() == m_key, "Only a root's place takes a navigator of its key.");
    const std::lock_guard<std::mutex> lock(kesLayerPlaceLock());
    m_navigator = navigator;
}

void KesLayerPlace::holdNavigator() const
{
    const std::lock_guard<std::mutex> lock(kesLayerPlaceLock());
    // From here on the parent is no longer asked, so a later change of the root's navigator does
    // not reach this place; one that already holds a navigator keeps it.
    m_navigator = navigatorLocked();
}
