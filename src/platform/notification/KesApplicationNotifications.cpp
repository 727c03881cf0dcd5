/*
 * Gives the application an identity as a notification sender and turns Qt's quit signal into a
 * notification.
 */
#include "platform/notification/KesApplicationNotifications.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

const QString NSApplicationWillTerminateNotification = QStringLiteral("NSApplicationWillTerminateNotification");

namespace {
// Only the address matters, as the sender's identity.
const char kApplicationTag = 0;
}

KesNotificationObject KesSharedApplicationObject() { return &kApplicationTag; }

void KesPostWillTerminateWhenApplicationQuits()
{
    // QPointer clears itself when the application object is destroyed, so a later one is connected
    // anew.
    static QPointer<QCoreApplication> connected;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || connected == app) return;
    connected = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        KesNotificationCenter::defaultCenter().postNotificationName(NSApplicationWillTerminateNotification, KesSharedApplicationObject());
    });
}
