/*
 * Key events from the browser's controller reach the window's delegate only after setDelegate()
 * has run, since that call registers the adapter with the controller.
 */
#include "app/KesBrowserPanelAdapter.h"

void KesBrowserPanelAdapter::setDelegate(const std::shared_ptr<KesBrowserPanelDelegate> &delegate)
{
    m_delegate = delegate;
    // A shared_ptr must already own the adapter here, or shared_from_this() throws.
    m_panel->controller().setDelegate(shared_from_this());
}

void KesBrowserPanelAdapter::setContextBridge(const std::shared_ptr<KesContextBridge> &bridge) { m_panel->controller().setContextBridge(bridge); }

void KesBrowserPanelAdapter::browserControllerWantsToForwardKeyDownEvent(KesBrowserController &, const KesPlatformEvent &event)
{
    if (const auto delegate = m_delegate.lock()) delegate->browserControllerWantsToForwardKeyDownEvent(*this, event);
}
