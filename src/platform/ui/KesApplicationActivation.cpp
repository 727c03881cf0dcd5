/*
 * Translates Qt's application state changes into named notifications on the default center, posted
 * with no object.
 */
#include "platform/ui/KesApplicationActivation.h"

#include "platform/notification/KesNotificationCenter.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>

const QString NSApplicationWillBecomeActiveNotification = QStringLiteral("NSApplicationWillBecomeActiveNotification");
const QString NSApplicationWillResignActiveNotification = QStringLiteral("NSApplicationWillResignActiveNotification");
const QString NSApplicationWillHideNotification = QStringLiteral("NSApplicationWillHideNotification");

void KesPostActivationNotificationsFromApplicationState()
{
    // Remembers which application is connected, so a repeated call does not post everything twice.
    // The QPointer clears itself when that application is destroyed, so a later one can be
    // connected.
    static QPointer<QGuiApplication> connected;
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Without a GUI application nothing is remembered, and a call made once one exists still
    // connects.
    if (!app || connected == app) return;
    connected = app;
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
        KesNotificationCenter &center = KesNotificationCenter::defaultCenter();
        switch (state) {
        case Qt::ApplicationActive: center.postNotificationName(NSApplicationWillBecomeActiveNotification, nullptr); break;
        case Qt::ApplicationInactive: center.postNotificationName(NSApplicationWillResignActiveNotification, nullptr); break;
        // Hidden and suspended both count as hiding.
        case Qt::ApplicationHidden:
        case Qt::ApplicationSuspended: center.postNotificationName(NSApplicationWillHideNotification, nullptr); break;
        }
    });
}
