#pragma once
// A browser over a list given in advance: every browser it makes lists the
// maker's services, and a change of the list (setServices) is told to each
// browser's delegate at a later turn of the event loop, as a real browser
// tells it. Tests install one; so does the application when it is started
// with devices of its own host to mirror to (KesApplicationServices.cpp).

#include "platform/discovery/VyneBrowser.h"

class VyneFixedListBrowserMaker final : public VyneBrowserMaker, public std::enable_shared_from_this<VyneFixedListBrowserMaker> {
public:
    explicit VyneFixedListBrowserMaker(std::vector<KesNetServicePtr> services = {});
    std::shared_ptr<VyneBrowser> makeBrowser(const QString &domain, const QString &type, std::weak_ptr<VyneBrowserDelegate> delegate) override;

    const std::vector<KesNetServicePtr> &services() const { return m_services; }
    void setServices(std::vector<KesNetServicePtr> services);
    // The browsers made, and what each was asked for.
    struct Made {
        QString domain, type;
    };
    const std::vector<Made> &made() const { return m_made; }

private:
    class Browser;
    std::vector<KesNetServicePtr> m_services;
    std::vector<std::weak_ptr<Browser>> m_browsers;
    std::vector<Made> m_made;
};
