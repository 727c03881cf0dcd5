/*
 * Chooses how mirror devices are found and attaches a mirror controller to each document as its
 * windows are made. The browser comes from an environment variable when that is set and from Avahi
 * otherwise. The window maker runs the inner maker first, because the toolbar buttons it needs
 * belong to the finished window.
 */
#include "app/KesMirrorInstallation.h"

#include "document/KesDocument.h"
#include "mirror/KesMirrorController.h"
#include "mirror/KesMirrorMessages.h"
#include "mirror/KesMirrorServiceProvider.h"
#include "mirror/ui/KesMirrorPopoverWidgets.h"
#include "platform/core/KesLog.h"
#include "platform/discovery/KesAvahiBrowser.h"
#include "platform/discovery/VyneFixedListBrowser.h"
#include "platform/ui/KesActionRoad.h"
#include "window/KesToolbarButton.h"
#include "window/KesUIController.h"

void KesMirrorDiscoveryFromProvider::launch() { KesMirrorServiceProvider::launch(); }

std::shared_ptr<VyneBrowserMaker> KesMirrorBrowserMakerForEnvironment()
{
    const QString listed = qEnvironmentVariable("TIRRA_MIRROR_LOOPBACK_DEVICES");
    if (listed.isEmpty()) return std::make_shared<KesAvahiBrowserMaker>();
    std::vector<KesNetServicePtr> services;
    for (const QString &entry : listed.split(u',', Qt::SkipEmptyParts)) {
        // The last equals sign splits the entry, so a name may contain one: "A=B=7001" is device
        // "A=B" on port 7001. "=7001" has no name and "A" has no port, so both are skipped.
        const qsizetype equals = entry.lastIndexOf(u'=');
        bool ok = false;
        const uint port = equals > 0 ? entry.mid(equals + 1).toUInt(&ok) : 0;
        // The range is checked before the cast to 16 bits, which would turn 70000 into 4464.
        if (!ok || port == 0 || port > 65535) {
            KesLog("Mirror: “%@” is no loopback device (Name=port); ignored", entry);
            continue;
        }
        services.push_back(KesNetService::service(entry.left(equals), KesMirrorServiceType, KesMirrorBrowsingDomain, QStringLiteral("127.0.0.1"),
                                                  static_cast<quint16>(port)));
    }
    KesLog("Mirror: %d loopback devices listed instead of the network's", static_cast<int>(services.size()));
    // Once the variable is set the network is not browsed, even if no entry was valid and the list
    // is empty.
    return std::make_shared<VyneFixedListBrowserMaker>(std::move(services));
}

std::vector<QWidget *> KesMirrorWindowMaker::makeWindows(KesPlatformDocument &document)
{
    std::vector<QWidget *> windows = m_windows->makeWindows(document);
    auto *tirraDocument = dynamic_cast<KesDocument *>(&document);
    if (!tirraDocument || windows.empty() || !windows.front()) return windows;
    auto *controller = dynamic_cast<KesUIController *>(KesActionRoad::windowControllerOf(windows.front()));
    // Both buttons are null when the front window has no KesUIController; the document gets its
    // mirror controller all the same.
    KesPlatformButton *documentButton = controller ? controller->mirrorToolbarButton(KesWindowToolbarKind::Document) : nullptr;
    KesPlatformButton *transitionButton = controller ? controller->mirrorToolbarButton(KesWindowToolbarKind::Transition) : nullptr;
    // shared_from_this needs the document to be owned by a shared pointer by the time its windows
    // are made.
    tirraDocument->setMirrorController(
        KesMirrorController::controller(tirraDocument->shared_from_this(), std::make_unique<KesMirrorPopoverWidgets>(documentButton, transitionButton)));
    return windows;
}
