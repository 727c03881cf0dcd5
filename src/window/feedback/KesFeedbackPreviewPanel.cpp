#include "window/feedback/KesFeedbackPreviewPanel.h"

#include <QtCore/QPointer>

namespace {
QPointer<KesFeedbackPreviewPanel> &feedbackSharedPreviewPanel()
{
    static QPointer<KesFeedbackPreviewPanel> panel;
    return panel;
}
} // namespace

KesFeedbackPreviewPanelController::~KesFeedbackPreviewPanelController() = default;

KesFeedbackPreviewPanel *KesFeedbackPreviewPanel::sharedPreviewPanel()
{
    QPointer<KesFeedbackPreviewPanel> &panel = feedbackSharedPreviewPanel();
    if (!panel) panel = new KesFeedbackPreviewPanel();
    return panel.data();
}

bool KesFeedbackPreviewPanel::sharedPreviewPanelExists() { return !feedbackSharedPreviewPanel().isNull(); }

KesFeedbackPreviewPanel::KesFeedbackPreviewPanel(QWidget *parent) : QWidget(parent) {}

KesFeedbackPreviewPanel::~KesFeedbackPreviewPanel() { setController(nullptr); }

void KesFeedbackPreviewPanel::setController(KesFeedbackPreviewPanelController *controller)
{
    if (controller == m_controller) return;
    if (m_controller) m_controller->endPreviewPanelControl(this);
    m_controller = nullptr;
    if (controller && controller->acceptsPreviewPanelControl(this)) {
        m_controller = controller;
        controller->beginPreviewPanelControl(this);
    }
}

void KesFeedbackPreviewPanel::reloadData() {}
void KesFeedbackPreviewPanel::makeKeyAndOrderFront() { show(); }
void KesFeedbackPreviewPanel::orderOut() { hide(); }
void KesFeedbackPreviewPanel::paintEvent(QPaintEvent *event) { QWidget::paintEvent(event); }
void KesFeedbackPreviewPanel::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }
