/*
 * Attaches a file path and a show-while-active flag to a notification's user information and acts
 * on them when the centre calls back. showNotification sets up the delegate, writes the two
 * entries and delivers; the delegate forwards the centre's calls to the static methods, which read
 * the same entries. What the callbacks need thus travels in the notification itself.
 */
#include "foundation/KesDesktopNotificationManager.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <mutex>

const QString KesDesktopNotificationManager::kShowEvenWhenAppIsActiveKey = QStringLiteral("ShowEvenWhenAppIsActive");
const QString KesDesktopNotificationManager::kFileToRevealInFinderKey = QStringLiteral("FileToRevealInFinder");

namespace {
class Delegate final : public KesUserNotificationCenterDelegate {
public:
    bool shouldPresentNotification(KesUserNotificationCenter &, const KesUserNotificationPtr &n) override
    {
        return KesDesktopNotificationManager::shouldPresentNotification(n);
    }
    void didActivateNotification(KesUserNotificationCenter &center, const KesUserNotificationPtr &n) override
    {
        KesDesktopNotificationManager::didActivateNotification(center, n);
    }
};
} // namespace

void KesDesktopNotificationManager::initialize()
{
    static std::mutex mutex;
    static std::weak_ptr<KesUserNotificationCenter> initialized;
    auto center = KesInstalled<KesUserNotificationCenter>::current();
    std::lock_guard lock(mutex);
    // The weak reference remembers which centre has its delegate without keeping that centre
    // alive; a newly installed centre compares unequal and is set up in turn. The lock covers both
    // check and setting, so two threads cannot both do it.
    if (initialized.lock() == center) return;
    center->setDelegate(std::make_shared<Delegate>());
    initialized = center;
}

void KesDesktopNotificationManager::showNotification(const KesUserNotificationPtr &notification, bool evenIfAppIsActive, const QUrl &revealFileURL)
{
    KES_ASSERT(notification != nullptr);
    KES_ASSERT(!revealFileURL.isEmpty(), "The file to reveal is required");
    // Must come before delivery, so that the delegate is in place when the centre asks whether to
    // present.
    initialize();
    auto info = notification->userInfo ? notification->userInfo->mutableCopy() : ns::MutableDictionary::dictionary();
    info->setObject(ns::num(evenIfAppIsActive), kShowEvenWhenAppIsActiveKey);
    info->setObject(ns::str(revealFileURL.toLocalFile()), kFileToRevealInFinderKey);
    notification->userInfo = info->copy();
    KesInstalled<KesUserNotificationCenter>::current()->deliverNotification(notification);
}

bool KesDesktopNotificationManager::shouldPresentNotification(const KesUserNotificationPtr &notification)
{
    if (!notification || !notification->userInfo) return false;
    auto value = kes_cast<ns::Number>(notification->userInfo->objectForKey(kShowEvenWhenAppIsActiveKey));
    return value && value->boolValue();
}

void KesDesktopNotificationManager::didActivateNotification(KesUserNotificationCenter &center, const KesUserNotificationPtr &notification)
{
    auto path = notification && notification->userInfo ? kes_cast<ns::String>(notification->userInfo->objectForKey(kFileToRevealInFinderKey)) : nullptr;
    // toLocalFile gives an empty text for a URL that is not a local file; a click then reveals
    // nothing, but the notification is still removed.
    if (path && !path->text().isEmpty()) KesInstalled<KesFileRevealer>::current()->revealFile(path->text());
    center.removeDeliveredNotification(notification);
}
