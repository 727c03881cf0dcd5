#pragma once
// The moment a document window first shows its painted canvas, reported on
// standard error when the environment asks for it:
//
//     TIRRA_REPORT_FIRST_FRAME=1 tirra   →   "first-frame <window id>"
//
// once per process, the window's X id in decimal. The start-up benchmarks
// time the launch to this line and the window tests wait on it before they
// look at the window. Without the variable nothing is installed, and with it
// the report only watches: it filters no event away and stops watching once
// it has spoken.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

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
    // A report that hands its one line to the sink; it watches the
    // application's events while installed on the application.
    explicit KesFirstFrameReport(Sink sink, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportAfterPainting(QWidget *window);

    Sink m_sink;
    QPointer<QWidget> m_painted;
    bool m_reported = false;
};
