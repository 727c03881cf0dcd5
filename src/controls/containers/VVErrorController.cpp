/*
 * Creates a fresh panel for each message and keeps only weak pointers to it and to its target
 * view, so either may be deleted elsewhere.
 */
#include "controls/containers/VVErrorController.h"

#include "controls/containers/VVErrorPanel.h"

#include <QtWidgets/QApplication>

VVErrorController::VVErrorController() = default;

VVErrorController::~VVErrorController() = default;

void VVErrorController::showError(const QString &message, const cg::Rect &rect, KesPlatformView *view, long)
{
    m_targetView = view;
    QWidget *top = view ? view->window() : QApplication::activeWindow();
    // With neither a view nor an active window nothing is shown, and any earlier panel stays
    // current.
    if (!top) return;
    // The panel is the top-level's child: it goes when its window goes.
    m_panel = new VVErrorPanel(top);
    m_panel->showError(message, rect, view);
}

void VVErrorController::hideError()
{
    if (m_panel) {
        m_panel->orderOut();
        m_panel->deleteLater();
    }
    // deleteLater() waits for the event loop; clearing the pointer makes isShown() false at once.
    m_panel.clear();
}

bool VVErrorController::isShown() const { return m_panel && m_panel->isVisible(); }
