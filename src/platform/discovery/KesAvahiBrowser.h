#pragma once
// The browser over the Avahi daemon (DNS-SD on the local network), driven
// from the Qt main loop through a poll of our own. It browses one type in one
// domain on every interface and protocol, resolves each service, and lists
// one KesNetService per name, type and domain (merged over interfaces and
// protocols) once it resolved to an address that KesServiceAddressRule
// accepts; an announcement pointing anywhere else is logged once and not
// listed. Without a daemon it logs "Mirror: no Avahi daemon; no devices are
// looked for" once, lists nothing, and starts when the daemon appears.

#include "platform/discovery/VyneBrowser.h"

class KesAvahiBrowserMaker final : public VyneBrowserMaker {
public:
    std::shared_ptr<VyneBrowser> makeBrowser(const QString &domain, const QString &type, std::weak_ptr<VyneBrowserDelegate> delegate) override;
    // Whether Avahi takes the text as a service type to browse.
    static bool acceptsServiceType(const QString &type);
};
