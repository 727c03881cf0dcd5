/*
 * Keeps all registrations in one list, in the order they were added, and tells a key's observers
 * synchronously, on the caller's thread, that a change is coming or has happened. Both public
 * calls share one walk and differ only in the phase they pass, so the code that changes a value
 * has to make them itself, one before and one after.
 */
#include "platform/bindings/KesKeyValueObserving.h"

#include <algorithm>

const KesObjectPtr &NSNoSelectionMarker()
{
    static const KesObjectPtr marker = std::make_shared<const KesNoSelectionMarker>();
    return marker;
}

KesKeyValueObservable::~KesKeyValueObservable() = default;

void KesKeyValueObservable::addObserverForKey(const void *owner, const QString &key, Observer observer)
{
    // Serials only grow, so an observer added during an announcement is not among those collected
    // and first hears the next one.
    m_observers.push_back(Registration{owner, key, std::move(observer), m_nextSerial++});
}

void KesKeyValueObservable::removeObserver(const void *owner)
{
    std::erase_if(m_observers, [owner](const Registration &r) { return r.owner == owner; });
}

std::size_t KesKeyValueObservable::observerCount() const { return m_observers.size(); }

void KesKeyValueObservable::willChangeValueForKey(const QString &key) { announce(key, KesKeyValueChangePhase::WillChange); }
void KesKeyValueObservable::didChangeValueForKey(const QString &key) { announce(key, KesKeyValueChangePhase::DidChange); }

void KesKeyValueObservable::announce(const QString &key, KesKeyValueChangePhase phase)
{
    // Observers may add or remove registrations while they are told: walk the
    // serials present now and look each one up again before calling it.
    std::vector<std::uint64_t> serials;
    for (const Registration &r : m_observers)
        if (r.key == key) serials.push_back(r.serial);
    for (std::uint64_t serial : serials) {
        const auto it = std::find_if(m_observers.begin(), m_observers.end(), [serial](const Registration &r) { return r.serial == serial; });
        if (it == m_observers.end()) continue;
        // A copy, because the observer may remove itself or add others, which would destroy or
        // move the stored function while it runs.
        const Observer observer = it->observer;
        observer(key, phase);
    }
}
