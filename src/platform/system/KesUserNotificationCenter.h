#pragma once
// Desktop notifications in the shape of the platform's user-notification
// centre. The centre in use is KesInstalled<KesUserNotificationCenter>'s: the
// built-in one talks to the freedesktop notification service over the
// session bus (org.freedesktop.Notifications); clicking a notification's
// body activates it. Tests install a centre of their own, so they need no
// session bus.
//
// The platform asks the delegate whether to present a notification only while
// the application is frontmost; otherwise it is presented anyway. Whether the
// application is frontmost is told to the centre by the interface layer
// (setApplicationIsActiveProvider); without a provider it is not.

#include "platform/core/KesInstalled.h"
#include "platform/core/NSCollections.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct KesUserNotification {
    QString title;
    QString informativeText;
    ns::DictionaryPtr userInfo; // nullptr when none
    // Set by the centre on delivery.
    unsigned serverID = 0;
    bool presented = false;
};
using KesUserNotificationPtr = std::shared_ptr<KesUserNotification>;

class KesUserNotificationCenter;

class KesUserNotificationCenterDelegate {
public:
    virtual ~KesUserNotificationCenterDelegate();
    virtual bool shouldPresentNotification(KesUserNotificationCenter &center, const KesUserNotificationPtr &notification) { return false; }
    virtual void didActivateNotification(KesUserNotificationCenter &center, const KesUserNotificationPtr &notification) {}
};

class KesUserNotificationCenter {
public:
    virtual ~KesUserNotificationCenter();

    // The session-bus centre.
    static std::shared_ptr<KesUserNotificationCenter> builtIn();

    void setDelegate(std::shared_ptr<KesUserNotificationCenterDelegate> delegate);
    std::shared_ptr<KesUserNotificationCenterDelegate> delegate() const;
    void setApplicationIsActiveProvider(std::function<bool()> provider);
    bool applicationIsActive() const;

    // Presents it (unless the application is frontmost and the delegate says
    // no) and keeps it in the delivered list.
    void deliverNotification(const KesUserNotificationPtr &notification);
    void removeDeliveredNotification(const KesUserNotificationPtr &notification);
    std::vector<KesUserNotificationPtr> deliveredNotifications() const;
    // The user clicked the notification.
    void activateNotification(const KesUserNotificationPtr &notification);

protected:
    // Shows it on the desktop; answers the server's identifier (0 when it could not).
    virtual unsigned present(const KesUserNotification &notification) = 0;
    virtual void withdraw(unsigned serverID) = 0;
    KesUserNotificationPtr deliveredWithServerID(unsigned serverID) const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<KesUserNotificationCenterDelegate> m_delegate;
    std::function<bool()> m_isActive;
    std::vector<KesUserNotificationPtr> m_delivered;
};

// Shows the file in the file browser, selected. Installed through
// KesInstalled<KesFileRevealer> (tests record the paths instead); the
// built-in one asks the file manager over the session bus
// (org.freedesktop.FileManager1 ShowItems) and falls back to opening the
// folder that holds the file.
class KesFileRevealer {
public:
    virtual ~KesFileRevealer();
    virtual void revealFile(const QString &path) = 0;

    // The session-bus revealer.
    static std::shared_ptr<KesFileRevealer> builtIn();
};
