/*
 * Looks for a GPU device and, when there is none, puts up a modal alert before refusing the
 * launch.
 */
#include "app/KesDeviceCheck.h"

#include "Orvo/Device/OrvoDevice.h"

KesAlert KesNoDeviceAlert()
{
    KesAlert alert;
    alert.messageText = QStringLiteral("Tirra cannot run on your computer.");
    alert.informativeText = QStringLiteral("Unfortunately, Tirra requires support for Vulkan, which is only available on newer computers.");
    alert.buttons = {QStringLiteral("Quit Tirra")};
    alert.style = KesAlertStyle::Warning;
    return alert;
}

bool KesCheckDeviceBeforeLaunch()
{
    if (OrvoDevice::device()) return true;
    // With no presenter installed the alert is skipped and the answer is still false, so
    // installBeforeDeviceCheck() has to run first for the user to learn why.
    const std::shared_ptr<KesAlertPresenter> presenter = KesInstalled<KesAlertPresenter>::current();
    // Whatever the answer, the only way on is to quit.
    if (presenter) presenter->runModalSheetForWindow(nullptr, KesNoDeviceAlert());
    return false;
}
