// Runs the device check with a scripted alert presenter and reports, one
// "key value" line each, whether a device was found and every alert shown.
// Exits 0 with a device, 1 without one. The alert's answer does not matter:
// its only button quits.

#include "app/KesDeviceCheck.h"

#include <cstdio>

int main()
{
    auto presenter = std::make_shared<KesScriptedAlertPresenter>();
    const KesInstalled<KesAlertPresenter>::Override scripted(presenter);
    const bool device = KesCheckDeviceBeforeLaunch();
    std::printf("device %d\n", device ? 1 : 0);
    for (const KesAlert &alert : presenter->shownAlerts()) {
        std::printf("message %s\n", qPrintable(alert.messageText));
        std::printf("informative %s\n", qPrintable(alert.informativeText));
        std::printf("buttons %s\n", qPrintable(alert.buttons.join(QLatin1Char('|'))));
        std::printf("style %d\n", int(alert.style));
    }
    return device ? 0 : 1;
}
