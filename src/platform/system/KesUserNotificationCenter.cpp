/*
 * Delivers notifications to the desktop, remembers them, and routes clicks on them back to a
 * delegate. A delivery first settles whether to show the notification, then sends it over the
 * session bus, stores the identifier the server answers and lists it; a later click signal or
 * removal finds its way back through that identifier. One mutex guards the delegate, the activity
 * provider and the delivered list, and it is released before calling the delegate, the provider or
 * the bus. Revealing a file is separate and shares only the bus.
 */
#include "platform/system/KesUserNotificationCenter.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/system/KesBundle.h"
#include "platform/system/KesDBusDesktop_p.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusReply>
#include <algorithm>

KesUserNotificationCenterDelegate::~KesUserNotificationCenterDelegate() = default;
KesUserNotificationCenter::~KesUserNotificationCenter() = default;
KesFileRevealer::~KesFileRevealer() = default;

void KesUserNotificationCenter::setDelegate(std::shared_ptr<KesUserNotificationCenterDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<KesUserNotificationCenterDelegate> KesUserNotificationCenter::delegate() const
{
    std::lock_guard lock(m_mutex);
    // The caller gets a strong reference, so the delegate lives through a call even if setDelegate
    // replaces it meanwhile.
    return m_delegate;
}

void KesUserNotificationCenter::setApplicationIsActiveProvider(std::function<bool()> provider)
{
    std::lock_guard lock(m_mutex);
    m_isActive = std::move(provider);
}

bool KesUserNotificationCenter::applicationIsActive() const
{
    std::function<bool()> provider;
    {
        std::lock_guard lock(m_mutex);
        // The provider is copied out and run unlocked: the mutex is not recursive, so a provider
        // that calls back into the centre would otherwise deadlock.
        provider = m_isActive;
    }
    return provider && provider();
}

void KesUserNotificationCenter::deliverNotification(const KesUserNotificationPtr &notification)
{
    KES_ASSERT(notification != nullptr);
    bool present = true;
    if (applicationIsActive()) {
        auto d = delegate();
        // With the application active and no delegate set, the notification is listed but not
        // shown.
        present = d && d->shouldPresentNotification(*this, notification);
    }
    notification->presented = present;
    // The local flag hides the method of the same name, hence the explicit this. A notification
    // held back keeps the serverID it came with, 0 by default.
    if (present) notification->serverID = this->present(*notification);
    std::lock_guard lock(m_mutex);
    m_delivered.push_back(notification);
}

void KesUserNotificationCenter::removeDeliveredNotification(const KesUserNotificationPtr &notification)
{
    unsigned serverID = 0;
    {
        std::lock_guard lock(m_mutex);
        // Compares pointers, not texts: a copy with the same title is not found, and the call then
        // does nothing.
        auto it = std::find(m_delivered.begin(), m_delivered.end(), notification);
        if (it == m_delivered.end()) return;
        serverID = (*it)->serverID;
        m_delivered.erase(it);
    }
    // 0 means the server never showed it, so there is nothing to close.
    if (serverID) withdraw(serverID);
}

std::vector<KesUserNotificationPtr> KesUserNotificationCenter::deliveredNotifications() const
{
    std::lock_guard lock(m_mutex);
    return m_delivered;
}

void KesUserNotificationCenter::activateNotification(const KesUserNotificationPtr &notification)
{
    if (auto d = delegate()) d->didActivateNotification(*this, notification);
}

KesUserNotificationPtr KesUserNotificationCenter::deliveredWithServerID(unsigned serverID) const
{
    std::lock_guard lock(m_mutex);
    // Notifications that were not shown can share the identifier 0, so only a nonzero one singles
    // out an entry.
    for (const auto &n : m_delivered)
        if (n->serverID == serverID) return n;
    return nullptr;
}

// ---------------------------------------------------------------- session bus

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

} // namespace

KesDBusNotificationCenter::KesDBusNotificationCenter()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Clicks are subscribed to once, here: a centre made while the bus is unreachable receives
    // none later.
    if (bus.isConnected())
        bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
}

unsigned KesDBusNotificationCenter::present(const KesUserNotification &n)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        KesLog("Desktop notifications are unavailable: %@", bus.lastError().message());
        return 0;
    }
    // The call waits for its reply, because the identifier in it is needed for closing and for
    // matching clicks. The 0 replaces no earlier notification, and -1 leaves the timeout to the
    // server.
    QDBusInterface service(kService, kPath, kService, bus);
    // "default" is the action of a click on the notification's body.
    QDBusReply<uint> reply = service.call(QStringLiteral("Notify"), QStringLiteral("Tirra"), 0u, QString(), n.title, n.informativeText,
                                          QStringList{QStringLiteral("default"), QStringLiteral("Show")}, QVariantMap(), -1);
    if (!reply.isValid()) {
        KesLog("Desktop notification refused: %@", reply.error().message());
        return 0;
    }
    return reply.value();
}

void KesDBusNotificationCenter::withdraw(unsigned serverID)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Sent without waiting; a notification the user has already closed needs no answer.
    QDBusInterface(kService, kPath, kService, bus).call(QDBus::NoBlock, QStringLiteral("CloseNotification"), serverID);
}

void KesDBusNotificationCenter::actionInvoked(uint serverID, const QString &action)
{
    if (action != QLatin1String("default")) return;
    // The identifier may belong to another program's notification; one not in the delivered list
    // is ignored.
    if (auto n = deliveredWithServerID(serverID)) activateNotification(n);
}

std::shared_ptr<KesUserNotificationCenter> KesUserNotificationCenter::builtIn() { return std::make_shared<KesDBusNotificationCenter>(); }

void KesDBusFileRevealer::revealFile(const QString &path)
{
    const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface manager(kFileManagerService, kFileManagerPath, kFileManagerService, bus);
        // Waits for the reply, since only an error answer tells that the fallback below is needed.
        QDBusReply<void> reply = manager.call(QStringLiteral("ShowItems"), QStringList{uri}, QString());
        if (reply.isValid()) return;
    }
    // No file manager on the bus: open the folder that holds the file (an
    // argument list, never a shell).
    QProcess::startDetached(QStringLiteral("xdg-open"), {QFileInfo(path).absolutePath()});
}

std::shared_ptr<KesFileRevealer> KesFileRevealer::builtIn() { return std::make_shared<KesDBusFileRevealer>(); }
