#include "app/KesFirstFrameReport.h"

#include "canvas/KesCanvasWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <cstdio>

KesFirstFrameReport *KesFirstFrameReport::installIfAsked()
{
    const QByteArray asked = qgetenv(kEnvironmentVariable);
    if (asked.isEmpty() || asked == "0" || !QCoreApplication::instance()) return nullptr;
    auto *report = new KesFirstFrameReport(
        [](const QString &line) {
            std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
            std::fflush(stderr);
        },
        QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(report);
    return report;
}

KesFirstFrameReport::KesFirstFrameReport(Sink sink, QObject *parent) : QObject(parent), m_sink(std::move(sink)) {}

bool KesFirstFrameReport::eventFilter(QObject *watched, QEvent *event)
{
    if (m_reported || m_painted || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto *canvas = dynamic_cast<KesCanvasWidget *>(static_cast<QWidget *>(watched));
    if (!canvas || !canvas->isVisible()) return false;
    QWidget *window = canvas->window();
    if (window == canvas || !window->windowHandle() || !window->windowHandle()->isExposed()) return false;
    reportAfterPainting(window);
    return false;
}

// The paint event arrives before the canvas paints, and the window's
// contents reach the screen after every widget of it has painted: the line
// waits for the next turn of the event loop.
void KesFirstFrameReport::reportAfterPainting(QWidget *window)
{
    m_painted = window;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_reported || !m_painted) return;
            m_reported = true;
            if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
            m_sink(QStringLiteral("first-frame %1").arg(quint64(m_painted->winId())));
        },
        Qt::QueuedConnection);
}
