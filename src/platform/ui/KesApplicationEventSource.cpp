#include "platform/ui/KesApplicationEventSource.h"

#include "platform/core/KesAssert.h"
#include "platform/ui/KesInputConverter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>

class KesApplicationEventSource::Filter final : public QObject {
public:
    explicit Filter(KesApplicationEventSource *source) : m_source(source) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claimed, so that no shortcut fires and the key press itself
            // comes to this filter.
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Enter:
        case QEvent::Leave: break;
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::ContextMenu:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
            return true; // input the tracking loop does not read must not reach the views meanwhile
        default: return false; // paint, timers, sockets, queued calls …
        }
        const std::optional<KesPlatformEvent> converted = KesInputConverter::shared().convert(event);
        if (!converted) return true;
        std::shared_ptr<QEvent> copy(event->clone());
        QPointer<QObject> receiver(watched);
        m_source->postEvent(*converted, [copy, receiver] {
            if (receiver) QCoreApplication::postEvent(receiver, copy->clone());
        });
        return true;
    }

private:
    KesApplicationEventSource *m_source;
};

KesApplicationEventSource::KesApplicationEventSource() : m_filter(new Filter(this)) {}

KesApplicationEventSource::~KesApplicationEventSource() { delete m_filter; }

void KesApplicationEventSource::waitForEvents(KesPlatformEventMask)
{
    QCoreApplication *app = QCoreApplication::instance();
    KES_ASSERT(qobject_cast<QGuiApplication *>(app) != nullptr, "Tracking events needs a GUI application.");
    QEventLoop loop;
    QEventLoop *outer = m_loop;
    m_loop = &loop;
    app->installEventFilter(m_filter);
    loop.exec();
    app->removeEventFilter(m_filter);
    m_loop = outer;
}

void KesApplicationEventSource::eventWasPosted()
{
    if (m_loop) m_loop->quit();
}
