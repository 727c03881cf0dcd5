#pragma once
// The one door through which the subsystems post and observe notifications
// on the default centre. Global notifications never carry an object; object
// notifications always do, and the wrapper checks that they do.

#include "platform/notification/KesNotificationCenter.h"

class WDMNotificationCenter {
public:
    using Handler = KesNotificationCenter::Handler;

    // Observes a global notification (object nil, so from any sender).
    static void addGlobalObserver(const void *observer, Handler handler, const QString &name);
    // Observes an object notification from that object; the object is required.
    static void addObserver(const void *observer, Handler handler, const QString &name, KesNotificationObject object);

    static void postGlobalNotificationName(const QString &name);
    static void postGlobalNotificationName(const QString &name, ns::DictionaryPtr userInfo);
    // The object is required.
    static void postNotificationName(const QString &name, KesNotificationObject object);
    static void postNotificationName(const QString &name, KesNotificationObject object, ns::DictionaryPtr userInfo);

    static void removeObserver(const void *observer);
    static void removeObserver(const void *observer, const QString &name, KesNotificationObject object);
    static void removeGlobalObserver(const void *observer, const QString &name);
};
