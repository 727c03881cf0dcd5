/*
 * Runs a cancellable progress sheet for work that occupies the main thread. The worker shows the
 * sheet, calls updateProgress as it goes and polls didClickCancel, since cancelling only sets a
 * flag and stops nothing itself. Updates and cancelling both end in updateUI, whose throttled pump
 * lets clicks and repaints through. Because the pump can destroy widgets, they are held in
 * QPointers and tested before each use.
 */
#include "controls/containers/KesProgressWindowController.h"

#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace {

// The sheet's window: Escape (reject) is Cancel, and the window never
// closes itself on it.
class KesProgressSheetDialog final : public QDialog {
public:
    std::function<void()> onCancel;
    using QDialog::QDialog;
    // QDialog's own reject() would hide the dialog. Without that call the sheet stays up, showing
    // that it is cancelling, until the controller hides it.
    void reject() override
    {
        if (onCancel) onCancel();
    }
};

constexpr int kesIndicatorSteps = 1000;

} // namespace

struct KesProgressWindowController::Parts {
    QPointer<KesProgressSheetDialog> window;
    QPointer<QLabel> statusLabel;
    QPointer<QProgressBar> indicator;
    QPointer<QPushButton> cancelButton;
};

std::shared_ptr<KesProgressWindowController> KesProgressWindowController::controller() { return std::make_shared<KesProgressWindowController>(); }

KesProgressWindowController::KesProgressWindowController() : m_parts(std::make_unique<Parts>())
{
    m_pump = [] {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    };
}

KesProgressWindowController::~KesProgressWindowController()
{
    // The pointer is already null if the document window, the sheet's parent, was destroyed first.
    // Deferred deletion lets a handler of the sheet that is still running finish.
    if (m_parts->window) m_parts->window->deleteLater();
}

QDialog *KesProgressWindowController::window() const { return m_parts->window.data(); }
QLabel *KesProgressWindowController::statusLabel() const { return m_parts->statusLabel.data(); }
QProgressBar *KesProgressWindowController::indicator() const { return m_parts->indicator.data(); }
QPushButton *KesProgressWindowController::cancelButton() const { return m_parts->cancelButton.data(); }

void KesProgressWindowController::showProgressPanelOnWindow(QWidget *documentWindow)
{
    if (m_isVisible) return;
    m_isVisible = true;
    m_didClickCancel = false;
    // Starting the clock here means the first updateProgress below normally falls within 1/30 s
    // and does not pump before the sheet is open.
    m_lastUIUpdate = KesRunLoop::main().now();

    auto *sheet = new KesProgressSheetDialog(documentWindow);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *status = new QLabel(sheet);
    auto *bar = new QProgressBar(sheet);
    bar->setTextVisible(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
    // Cancel answers the cancel key (Escape) and a click, never Return: a
    // dialog's lone button would otherwise be its default, and a Return typed
    // by habit during an export would throw the export away.
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    auto *column = new QVBoxLayout(sheet);
    column->addWidget(status);
    column->addWidget(bar);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // The callbacks live in the sheet, so a strong pointer would let the sheet keep its controller
    // alive. The controller must be owned by a shared_ptr, as controller() arranges; otherwise the
    // lock fails and Cancel does nothing.
    std::weak_ptr<KesProgressWindowController> weak = weak_from_this();
    const auto cancelOperation = [weak] {
        if (const auto self = weak.lock()) self->cancelOperation();
    };
    sheet->onCancel = cancelOperation;
    QObject::connect(cancel, &QPushButton::clicked, sheet, cancelOperation);
    m_parts->window = sheet;
    m_parts->statusLabel = status;
    m_parts->indicator = bar;
    m_parts->cancelButton = cancel;

    updateProgress(0, QString());
    if (m_parts->window) m_parts->window->open();
}

void KesProgressWindowController::updateProgress(double progress, const QString &message)
{
    if (m_didClickCancel) return;
    // Only a null string gets the default text; an empty but non-null message blanks the label.
    if (m_parts->statusLabel) m_parts->statusLabel->setText(message.isNull() ? QStringLiteral("Preparing\u2026") : message);
    if (QProgressBar *bar = m_parts->indicator) {
        if (progress >= 1) {
            bar->setRange(0, 0); // indeterminate
        } else {
            bar->setRange(0, kesIndicatorSteps);
            // 0.25 becomes 250 of 1000 steps. Negative values and NaN give 0; the finite test
            // comes first because rounding NaN to an integer has no defined result.
            bar->setValue(std::isfinite(progress) ? int(std::lround(std::max(progress, 0.0) * kesIndicatorSteps)) : 0);
        }
    }
    if (m_parts->cancelButton) m_parts->cancelButton->setEnabled(progress < 1);
    updateUI();
}

void KesProgressWindowController::cancelOperation()
{
    if (m_parts->statusLabel) m_parts->statusLabel->setText(QStringLiteral("Cancelling\u2026"));
    if (m_parts->cancelButton) m_parts->cancelButton->setEnabled(false);
    // Set before the pump, so that a progress update delivered by the pump already finds the flag
    // and cannot overwrite the cancelling text.
    m_didClickCancel = true;
    updateUI();
}

void KesProgressWindowController::updateUI()
{
    const double now = KesRunLoop::main().now();
    // With the last pump at 10.00 s, a call at 10.02 returns at once and one at 10.04 pumps.
    if (now - m_lastUIUpdate < 1.0 / 30) return;
    // The pump may end the last owner's hold on the sheet: keep it alive
    // until the pump returns.
    const auto keepAlive = weak_from_this().lock();
    {
        KesRunLoopModeScope tracking(KesRunLoopMode::EventTracking);
        if (m_pump) m_pump();
    }
    // This is the time read before the pump, so the interval runs from one pump's start to the
    // next, and a slow pump uses up part of it.
    m_lastUIUpdate = now;
}

void KesProgressWindowController::hideProgressPanel()
{
    // QDialog answers close() by calling reject(), which here runs the cancel path and leaves the
    // dialog visible. sheetDidEnd must therefore follow: its hide() takes the sheet away and it
    // resets the flag. A caller that needs didClickCancel has to read it before hiding the panel.
    if (m_parts->window) m_parts->window->close();
    sheetDidEnd();
}

void KesProgressWindowController::sheetDidEnd()
{
    if (m_parts->window) m_parts->window->hide();
    m_isVisible = false;
    m_didClickCancel = false;
}
