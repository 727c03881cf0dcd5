#pragma once
// The device mirroring as the composition root installs it: discovery
// started when launching has finished, the browser it uses, and a window
// maker around the document window's that gives each Tirra document its
// mirror controller, whose popover presenter holds the window's two mirror
// buttons. The window never links the mirror libraries; this file joins them.

#include "app/KesAppRoles.h"
#include "platform/ui/KesDocumentWindowMaker.h"

#include <memory>

class VyneBrowserMaker;

// Starts the mirror service provider.
class KesMirrorDiscoveryFromProvider final : public KesMirrorDiscovery {
public:
    void launch() override;
};

// The browser over the Avahi daemon; or, when the environment names
// TIRRA_MIRROR_LOOPBACK_DEVICES ("Name=port,Name=port"), a fixed list of
// services on 127.0.0.1 only (the window tests' devices of their own).
std::shared_ptr<VyneBrowserMaker> KesMirrorBrowserMakerForEnvironment();

class KesMirrorWindowMaker final : public KesDocumentWindowMaker {
public:
    explicit KesMirrorWindowMaker(std::shared_ptr<KesDocumentWindowMaker> windows) : m_windows(std::move(windows)) {}
    // The inner maker's windows; a Tirra document then gets its mirror controller.
    std::vector<QWidget *> makeWindows(KesPlatformDocument &document) override;

private:
    std::shared_ptr<KesDocumentWindowMaker> m_windows;
};
