#pragma once
// The window's side of the layer browser: the panel role the window's
// controller drives, answered by the browser's controller, whose unused keys
// go on to the window's delegate. The window never links the panels; this
// adapter, in the composition root, joins the two.

#include "panels/KesBrowserPanelController.h"
#include "window/KesUIControllerParts.h"

#include <memory>

class KesBrowserPanelAdapter final : public KesBrowserPanel,
                                     public KesBrowserControllerDelegate,
                                     public std::enable_shared_from_this<KesBrowserPanelAdapter> {
public:
    explicit KesBrowserPanelAdapter(std::unique_ptr<KesBrowserPanelController> panel) : m_panel(std::move(panel)) {}

    void setDelegate(const std::shared_ptr<KesBrowserPanelDelegate> &delegate) override;
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge) override;
    void browserControllerWantsToForwardKeyDownEvent(KesBrowserController &controller, const KesPlatformEvent &event) override;

    KesBrowserPanelController &panel() { return *m_panel; }

private:
    std::unique_ptr<KesBrowserPanelController> m_panel;
    std::weak_ptr<KesBrowserPanelDelegate> m_delegate;
};
