/*
 * Hands the request to whichever maker is installed, keeping it alive during the call, or answers
 * nullptr without one.
 */
#include "platform/discovery/VyneBrowser.h"

std::shared_ptr<VyneBrowser> VyneBrowser::browserWithDomain(const QString &domain, const QString &type, std::weak_ptr<VyneBrowserDelegate> delegate)
{
    const std::shared_ptr<VyneBrowserMaker> maker = KesInstalled<VyneBrowserMaker>::current();
    return maker ? maker->makeBrowser(domain, type, std::move(delegate)) : nullptr;
}
