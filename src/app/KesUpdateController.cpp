/*
 * Keeps an observer on the shared updater for as long as the controller lives, and turns both its
 * notification and the menu action into usage events.
 */
#include "app/KesUpdateController.h"

#include "app/KesSoftwareUpdater.h"
#include "editor/KesUsageEvents.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/core/NSCollections.h"

KesUpdateController::KesUpdateController()
{
    KesSoftwareUpdater &updater = KesSoftwareUpdater::sharedUpdater();
    WDMNotificationCenter::addObserver(
        this, [this](const KesNotification &notification) { appWillUpdate(notification); }, KesSoftwareUpdater::kWillRestartNotification, &updater);
}

// The observer's lambda holds this, so a registration left behind would call into a destroyed
// controller.
KesUpdateController::~KesUpdateController() { WDMNotificationCenter::removeObserver(this); }

void KesUpdateController::appWillUpdate(const KesNotification &) { KesSendUsageEvent(QStringLiteral("app_will_update"), ns::Dictionary::dictionary()); }

void KesUpdateController::checkForUpdates(const void *sender)
{
    KesSendUsageEvent(QStringLiteral("click_check_for_updates"), ns::Dictionary::dictionary());
    KesSoftwareUpdater::sharedUpdater().checkForUpdates(sender);
}
