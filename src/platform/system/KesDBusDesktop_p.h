#pragma once
// The session-bus implementations of the desktop services (private to this library).

#include "platform/system/KesDesktopColorPicker.h"
#include "platform/system/KesUserNotificationCenter.h"

#include <QtCore/QObject>
#include <QtCore/QVariantMap>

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

// The Screenshot portal's colour picker: PickColor, then the request's one
// Response signal (0 picked, 1 cancelled, anything else failed).
class KesPortalColorPicker final : public QObject, public KesDesktopColorPicker {
    Q_OBJECT
public:
    bool isAvailable() override;
    void pickColor(std::function<void(const KesDesktopPickedColor &)> done) override;

private slots:
    void response(uint code, const QVariantMap &results);

private:
    void finish(const KesDesktopPickedColor &picked);
    void listenAt(const QString &requestPath);

    QString m_requestPath;
    std::function<void(const KesDesktopPickedColor &)> m_done;
};
