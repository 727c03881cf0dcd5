#pragma once
// The platform's notification centre: observers register for a name and a
// sender, posts are delivered synchronously on the posting thread, in order of
// registration. A registration with no name matches every name, one with no
// object every sender. Observers are named by an identity (any address), so
// removeObserver() can drop all of an observer's registrations at once.
//
// Senders are identities too (KesNotificationObject): the address of the
// posting object, or of a class tag for class-level senders.

#include "platform/core/NSCollections.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using KesNotificationObject = const void *;

struct KesNotification {
    QString name;
    KesNotificationObject object = nullptr;
    ns::DictionaryPtr userInfo; // nullptr when the poster gave none
};

class KesNotificationCenter {
public:
    using Handler = std::function<void(const KesNotification &)>;

    static KesNotificationCenter &defaultCenter();

    // An empty name matches every name; a nil object every sender.
    void addObserver(const void *observer, Handler handler, const QString &name, KesNotificationObject object);
    void postNotification(const KesNotification &notification);
    void postNotificationName(const QString &name, KesNotificationObject object, ns::DictionaryPtr userInfo = nullptr);
    // Every registration of the observer.
    void removeObserver(const void *observer);
    // The registrations of the observer that match the name (empty: any) and
    // object (nil: any).
    void removeObserver(const void *observer, const QString &name, KesNotificationObject object);
    std::size_t observationCount() const;

private:
    struct Registration {
        const void *observer;
        QString name;
        KesNotificationObject object;
        Handler handler;
        std::shared_ptr<bool> alive;
    };
    mutable std::mutex m_mutex;
    std::vector<Registration> m_registrations;
};
