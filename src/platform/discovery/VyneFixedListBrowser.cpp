/*
 * Serves a fixed list of services in place of real discovery, and records the domain and type of
 * each request. Browsers hold no list of their own: they ask the maker when read, so setServices()
 * changes what all of them answer. Notices go out in a later turn of the loop.
 */
#include "platform/discovery/VyneFixedListBrowser.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QTimer>

class VyneFixedListBrowserMaker::Browser final : public VyneBrowser, public std::enable_shared_from_this<Browser> {
public:
    Browser(std::weak_ptr<VyneFixedListBrowserMaker> maker, std::weak_ptr<VyneBrowserDelegate> delegate)
        : m_maker(std::move(maker)), m_delegate(std::move(delegate)) {}

    std::vector<KesNetServicePtr> availableServices() const override
    {
        // A browser does not keep its maker alive; once that is gone, the list is empty.
        const auto maker = m_maker.lock();
        return maker ? maker->services() : std::vector<KesNetServicePtr>{};
    }

    void tellLater()
    {
        QTimer::singleShot(0, QCoreApplication::instance(), [weak = weak_from_this()] {
            const std::shared_ptr<Browser> browser = weak.lock();
            if (!browser) return;
            if (const auto delegate = browser->m_delegate.lock()) delegate->browserDidChangeAvailableServices(*browser, browser->availableServices());
        });
    }

private:
    std::weak_ptr<VyneFixedListBrowserMaker> m_maker;
    std::weak_ptr<VyneBrowserDelegate> m_delegate;
};

VyneFixedListBrowserMaker::VyneFixedListBrowserMaker(std::vector<KesNetServicePtr> services) : m_services(std::move(services)) {}

std::shared_ptr<VyneBrowser> VyneFixedListBrowserMaker::makeBrowser(const QString &domain, const QString &type, std::weak_ptr<VyneBrowserDelegate> delegate)
{
    // The maker itself has to be held by a shared_ptr, or this weak pointer is empty and the
    // browser lists nothing.
    auto browser = std::make_shared<Browser>(weak_from_this(), std::move(delegate));
    m_browsers.push_back(browser);
    m_made.push_back({domain, type});
    if (!m_services.empty()) browser->tellLater();
    return browser;
}

void VyneFixedListBrowserMaker::setServices(std::vector<KesNetServicePtr> services)
{
    // Replaced before the notices are queued, which read the list when they run.
    m_services = std::move(services);
    for (const auto &weak : m_browsers)
        if (const auto browser = weak.lock()) browser->tellLater();
}
