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
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        const quint64 stamp = static_cast<const QInputEvent *>(event)->timestamp();
        std::shared_ptr<QEvent> copy(event->clone());
        QPointer<QObject> receiver(watched);
        // A press handed back is read again by the view it reaches: as the
        // same press, not as the next click of a series.
        std::function<void()> redeliver = [copy, receiver, press, stamp] {
            if (!receiver) return;
            if (press) KesInputConverter::shared().expectPressReadAgain(stamp);
            QCoreApplication::postEvent(receiver, copy->clone());
        };
        // Qt delivers the press of a double click twice, as a press and then
        // as a double click of the same time, and widgets get only the
        // second: the press is queued once, going back to its widget as the
        // double click; when the tracking loop took it already, the double
        // click is that press again.
        if (event->type() == QEvent::MouseButtonDblClick && stamp != 0 && stamp == m_pressStamp) {
            m_pressStamp = 0;
            if (m_source->pendingEventCount() == m_pressQueuedAt) m_source->replaceLastRedelivery(std::move(redeliver));
            return true;
        }
        const std::optional<KesPlatformEvent> converted = KesInputConverter::shared().convert(event);
        if (!converted) return true;
        m_source->postEvent(*converted, std::move(redeliver));
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressStamp = stamp;
            m_pressQueuedAt = m_source->pendingEventCount();
        }
        return true;
    }

private:
    KesApplicationEventSource *m_source;
    // The window-system time of the last press queued, and the queue's length just after.
    quint64 m_pressStamp = 0;
    std::size_t m_pressQueuedAt = 0;
};

KesApplicationEventSource::KesApplicationEventSource() : m_filter(new Filter(this)) { setCoalescesPointerMoves(true); }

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
