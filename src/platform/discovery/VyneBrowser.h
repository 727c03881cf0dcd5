#pragma once
// Finds the services of one type in one domain and tells its delegate the
// complete list, on the main thread, at every change. The same service object
// is handed again for the same service while it stays listed. A browser keeps
// browsing while it is held.
//
// Which browser is made is a role: the application installs the one over the
// Avahi daemon (KesAvahiBrowser.h); tests install a fixed list
// (VyneFixedListBrowser.h). Without one installed nothing is browsed.

#include "platform/core/KesInstalled.h"
#include "platform/net/KesNetService.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class VyneBrowser;

class VyneBrowserDelegate {
public:
    virtual ~VyneBrowserDelegate() = default;
    virtual void browserDidChangeAvailableServices(VyneBrowser &browser, const std::vector<KesNetServicePtr> &services) = 0;
};

class VyneBrowser {
public:
    virtual ~VyneBrowser() = default;
    // A browser of the installed kind; nil when none is installed.
    static std::shared_ptr<VyneBrowser> browserWithDomain(const QString &domain, const QString &type, std::weak_ptr<VyneBrowserDelegate> delegate);
    // The services listed now.
    virtual std::vector<KesNetServicePtr> availableServices() const = 0;
};

class VyneBrowserMaker {
public:
    virtual ~VyneBrowserMaker() = default;
    virtual std::shared_ptr<VyneBrowser> makeBrowser(const QString &domain, const QString &type, std::weak_ptr<VyneBrowserDelegate> delegate) = 0;
};
