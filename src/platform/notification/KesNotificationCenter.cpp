/*
 * Keeps a list of registrations under a mutex and delivers posts synchronously to those that
 * match. A post first copies the matching handlers with their alive flags, then calls them
 * unlocked; removal clears the flag, which is how a post already under way learns of it.
 */
#include "platform/notification/KesNotificationCenter.h"

#include "platform/core/KesAssert.h"

#include <algorithm>

KesNotificationCenter &KesNotificationCenter::defaultCenter()
{
    static auto *center = new KesNotificationCenter; // lives for the process
    return *center;
}

void KesNotificationCenter::addObserver(const void *observer, Handler handler, const QString &name, KesNotificationObject object)
{
    KES_ASSERT(observer != nullptr);
    KES_ASSERT(handler != nullptr);
    std::lock_guard lock(m_mutex);
    // Duplicates are not filtered: an observer added twice with the same name and object is called
    // twice per post.
    m_registrations.push_back({observer, name, object, std::move(handler), std::make_shared<bool>(true)});
}

void KesNotificationCenter::postNotification(const KesNotification &notification)
{
    // A snapshot: handlers added during delivery wait for the next post, and the copies stay valid
    // when the list changes.
    std::vector<std::pair<Handler, std::shared_ptr<bool>>> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &r : m_registrations) {
            if (!r.name.isEmpty() && r.name != notification.name) continue;
            if (r.object && r.object != notification.object) continue;
            matching.emplace_back(r.handler, r.alive);
        }
    }
    // Delivered outside the lock, so handlers may observe, post and remove;
    // one removed during this post is not called afterwards.
    for (const auto &[handler, alive] : matching)
        if (*alive) handler(notification);
}

void KesNotificationCenter::postNotificationName(const QString &name, KesNotificationObject object, ns::DictionaryPtr userInfo)
{
    postNotification({name, object, std::move(userInfo)});
}

void KesNotificationCenter::removeObserver(const void *observer)
{
    removeObserver(observer, QString(), nullptr);
}

void KesNotificationCenter::removeObserver(const void *observer, const QString &name, KesNotificationObject object)
{
    // Declared before the lock, so it is destroyed after the unlock. A handler's captures may run
    // destructors that call this centre, which would deadlock on the held mutex.
    std::vector<Registration> removed; // handlers are released outside the lock
    std::lock_guard lock(m_mutex);
    // A stable partition keeps the survivors in order of registration, which is the order of
    // delivery.
    auto keep = std::stable_partition(m_registrations.begin(), m_registrations.end(), [&](const Registration &r) {
        const bool match = r.observer == observer && (name.isEmpty() || r.name == name) && (!object || r.object == object);
        return !match;
    });
    for (auto it = keep; it != m_registrations.end(); ++it) {
        *it->alive = false;
        removed.push_back(std::move(*it));
    }
    m_registrations.erase(keep, m_registrations.end());
}

std::size_t KesNotificationCenter::observationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_registrations.size();
}
