#pragma once
// The window's side of the version history: the panel role the window's
// controller holds, answered by the history page and its controller. The
// window never links the panels; this adapter, in the composition root,
// joins the two.

#include "panels/KesHistoryView.h"
#include "window/KesUIControllerParts.h"

#include <QtCore/QPointer>

class KesHistoryPanelAdapter final : public KesHistoryPanel {
public:
    explicit KesHistoryPanelAdapter(KesHistoryView *view) : m_view(view), m_controller(view->controller()) {}

    KesHistoryView *view() const { return m_view; }
    const std::shared_ptr<KesHistoryController> &controller() const { return m_controller; }

private:
    QPointer<KesHistoryView> m_view;
    std::shared_ptr<KesHistoryController> m_controller;
};
