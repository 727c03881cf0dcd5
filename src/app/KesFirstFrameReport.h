#pragma once
// The moment a document window first shows its canvas with the scenes
// painted (with the GPU renderer, once its first frame is done), reported on
// standard error when the environment asks for it:
//
//     TIRRA_REPORT_FIRST_FRAME=1 tirra   →   "first-frame <window id>"
//
// once for each window, the window's X id in decimal. The start-up
// benchmarks time the launch to the first such line and the window tests
// wait on them before they look at a window. Without the variable nothing
// is installed, and with it the report only watches: it filters no event
// away.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <vector>

class QWidget;

class KesFirstFrameReport final : public QObject {
public:
    static constexpr const char *kEnvironmentVariable = "TIRRA_REPORT_FIRST_FRAME";

    // Installs a report that writes to standard error on the application
    // when the variable is set to anything but "" or "0"; answers it (the
    // application owns it), else nullptr. Call once the application object
    // exists.
    static KesFirstFrameReport *installIfAsked();

    using Sink = std::function<void(const QString &line)>;
    // A report that hands its lines to the sink; it watches the
    // application's events while installed on the application.
    explicit KesFirstFrameReport(Sink sink, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportAfterPainting(QWidget *window);

    Sink m_sink;
    // The windows whose first frame was reported or is about to be.
    std::vector<QPointer<QWidget>> m_windows;
};
