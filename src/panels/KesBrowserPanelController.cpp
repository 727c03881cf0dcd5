#include "panels/KesBrowserPanelController.h"

#include "panels/KesBrowserBackgroundView.h"
#include "panels/KesBrowserView.h"

#include <QtCore/QObject>

KesBrowserPanelController::KesBrowserPanelController() : m_controller(std::make_unique<KesBrowserController>())
{
    m_background = new KesBrowserBackgroundView;
    m_browserView = new KesBrowserView;
    m_background->setContentView(m_browserView);
    m_browserView->setController(m_controller.get());
    m_controller->setBrowserView(m_browserView.data());
    // The window may take its page down first.
    m_browserViewGone = QObject::connect(m_browserView.data(), &QObject::destroyed, [controller = m_controller.get()] { controller->setBrowserView(nullptr); });
}

KesBrowserPanelController::~KesBrowserPanelController()
{
    // The page may outlive the controller in its window; it must not call back,
    // nor may its destruction reach the controller freed here.
    QObject::disconnect(m_browserViewGone);
    if (m_browserView) m_browserView->setController(nullptr);
    m_controller->setBrowserView(nullptr);
}

QWidget *KesBrowserPanelController::view() const { return m_background.data(); }
