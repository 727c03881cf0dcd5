#pragma once
// The announcing half of the platform's key-value observing, as far as bound
// controls need it: an observable object tells its observers that the value
// of a key is about to change and that it has changed, and an observer
// registered for a key hears both. Observers are kept by an owner token, not
// retained, and removed by it; an observer removed while a change is being
// announced is not called again. The no-selection marker is the value an
// observable answers for a key when nothing it summarises is selected.

#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <functional>
#include <vector>

// The one marker object answered for "nothing selected" (NSNoSelectionMarker).
class KesNoSelectionMarker final : public KesObject {
public:
    QString className() const override { return QStringLiteral("NSNoSelectionMarker"); }
    QString description() const override { return QStringLiteral("<NO SELECTION>"); }
    KesNoSelectionMarker() = default;
};
const KesObjectPtr &NSNoSelectionMarker();
inline bool KesIsNoSelectionMarker(const KesObjectPtr &value) { return value && value == NSNoSelectionMarker(); }

enum class KesKeyValueChangePhase { WillChange, DidChange };

class KesKeyValueObservable {
public:
    using Observer = std::function<void(const QString &key, KesKeyValueChangePhase phase)>;

    virtual ~KesKeyValueObservable();
    // The observer hears the changes of the key; the owner removes it.
    void addObserverForKey(const void *owner, const QString &key, Observer observer);
    // Every observer the owner added, for every key.
    void removeObserver(const void *owner);
    std::size_t observerCount() const;

    void willChangeValueForKey(const QString &key);
    void didChangeValueForKey(const QString &key);

private:
    void announce(const QString &key, KesKeyValueChangePhase phase);
    struct Registration {
        const void *owner;
        QString key;
        Observer observer;
        std::uint64_t serial;
    };
    std::vector<Registration> m_observers;
    std::uint64_t m_nextSerial = 0;
};
