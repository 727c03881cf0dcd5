#pragma once
// The progress sheet: a window-modal dialog over the document's window with
// a status text, a progress bar and Cancel. While the main thread works, the
// sheet pumps the application's pending events itself, at most 30 times a
// second on the run loop's clock, so Cancel stays live. The pump can
// deliver anything, the close of the document's window included, so the
// sheet holds its windows weakly and touches nothing once they are gone.
//
// Shown with open(), never exec(). A bar at 1 or more is indeterminate and
// Cancel is off; after Cancel later updates are ignored and "Cancelling…"
// stays on screen. Escape is Cancel.

#include "foundation/KesProgressSource.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

class KesProgressWindowController final : public KesProgressPanel, public std::enable_shared_from_this<KesProgressWindowController> {
public:
    static std::shared_ptr<KesProgressWindowController> controller();
    ~KesProgressWindowController() override;

    void showProgressPanelOnWindow(QWidget *window) override;
    void hideProgressPanel() override;
    void updateProgress(double progress, const QString &message) override;
    bool didClickCancel() const override { return m_didClickCancel; }
    bool isProgressPanelVisible() const { return m_isVisible; }
    void cancelOperation();
    // Pumps pending events once when 1/30 s has passed since the last pump.
    void updateUI();
    // Orders the sheet out and clears the visible and cancel flags.
    void sheetDidEnd();

    // The sheet's parts (nullptr once the sheet is gone).
    QDialog *window() const;
    QLabel *statusLabel() const;
    QProgressBar *indicator() const;
    QPushButton *cancelButton() const;
    double lastUIUpdate() const { return m_lastUIUpdate; }
    // What one pump does; the built-in one dispatches the pending events.
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }

    KesProgressWindowController();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    bool m_didClickCancel = false;
    bool m_isVisible = false;
    double m_lastUIUpdate = 0;
    std::function<void()> m_pump;
};
