#pragma once
// The layer browser as a panel of the document window: the headless
// controller, the outline view it drives and the page that holds it. The
// window's factory takes `view()` for its "Layers" page and hands the
// controller its bridge and delegate.

#include "panels/KesBrowserBackgroundView.h"
#include "panels/KesBrowserView.h"
#include "panels/core/KesBrowserController.h"

#include <QtCore/QPointer>
#include <memory>


class KesBrowserPanelController final {
public:
    KesBrowserPanelController();
    ~KesBrowserPanelController();
    KesBrowserPanelController(const KesBrowserPanelController &) = delete;
    KesBrowserPanelController &operator=(const KesBrowserPanelController &) = delete;

    KesBrowserController &controller() { return *m_controller; }
    // The page; whoever installs it owns it.
    QWidget *view() const;
    KesBrowserView *browserView() const { return m_browserView.data(); }

private:
    std::unique_ptr<KesBrowserController> m_controller;
    QPointer<KesBrowserBackgroundView> m_background;
    QPointer<KesBrowserView> m_browserView;
    QMetaObject::Connection m_browserViewGone;
};
