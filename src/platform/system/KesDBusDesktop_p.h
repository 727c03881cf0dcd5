#pragma once
// The session-bus implementations of the desktop services (private to this library).

#include "platform/system/KesUserNotificationCenter.h"

#include <QtCore/QObject>

class KesDBusNotificationCenter final : public QObject, public KesUserNotificationCenter {
    Q_OBJECT
public:
    KesDBusNotificationCenter();

protected:
    unsigned present(const KesUserNotification &notification) override;
    void withdraw(unsigned serverID) override;

private slots:
    void actionInvoked(uint serverID, const QString &action);
};

class KesDBusFileRevealer final : public KesFileRevealer {
public:
    void revealFile(const QString &path) override;
};
