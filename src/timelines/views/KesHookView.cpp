/*
 * Qt events come in here, are converted to platform events and go to the core; the core answers
 * through Host, which repaints, sets the cursor, moves the scroller and scrolls the enclosing
 * area. The scroller runs both ways: a user's move becomes a normalised value for the core's
 * camera, and the camera's state comes back as range, page and value, with m_syncingScroller
 * keeping the second from triggering the first. The core works with screen points, so syncGeometry
 * must run before mouse input reaches it. The set-up needs a parent and may run many times.
 */
#include "timelines/views/KesHookView.h"

#include "canvas/KesEditorView.h"
#include "controls/containers/NSScroller+KestorAdditions.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/ui/KesEventSource.h"
#include "platform/ui/KesInputConverter.h"
#include "timelines/views/KesHookViewCore.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The scroller's integer range for the normalised value 0 to 1.
constexpr int scrollerRange = 10000;
// How far one autoscroll step moves the rows, as in the timelines.
constexpr int autoscrollStep = 10;

} // namespace

// Owned by the view through m_host, so the raw back pointer stays valid for as long as the Host
// exists.
class KesHookView::Host final : public KesHookViewHost {
public:
    explicit Host(KesHookView *view) : m_view(view) {}
    void hookViewNeedsDisplay() override { m_view->update(); }
    void hookViewDidSetCursor(const KesCursorPtr &cursor) override
    {
        if (cursor) m_view->setCursor(cursor->qtCursor());
    }
    void hookViewScrollerDidChange(const KesHookScrollerState &state) override
    {
        QScrollBar *bar = m_view->m_scroller;
        if (!bar) return;
        // Setting the range or value makes the bar emit valueChanged. Without this flag the
        // handler from setUp would send the rounded value back to the camera and shift it.
        m_view->m_syncingScroller = true;
        // A knob proportion of 0.25 gives a page of 0.25 × 10000 / 0.75 ≈ 3333, and Qt then draws
        // 3333 / 13333 ≈ 0.25. At 1 the formula would divide by zero, so a huge page fills the
        // track instead.
        const double k = std::clamp(state.knobProportion, 0.0, 1.0);
        // Qt's knob is pageStep / (range + pageStep).
        const double page = k >= 1 ? double(std::numeric_limits<int>::max() / 2) : k * scrollerRange / (1 - k);
        bar->setRange(0, scrollerRange);
        // The cap comes before the conversion to int, because a proportion just below 1 can give a
        // page beyond int's range. Half the maximum also leaves room to add the range.
        bar->setPageStep(std::max(1, static_cast<int>(std::lround(std::min(page, double(std::numeric_limits<int>::max() / 2))))));
        bar->setValue(static_cast<int>(std::lround(std::clamp(state.value, 0.0, 1.0) * scrollerRange)));
        m_view->m_syncingScroller = false;
    }
    void hookViewSetScrollerVisible(bool visible) override
    {
        if (m_view->m_scroller) m_view->m_scroller->setVisible(visible);
    }
    QWidget *hookViewWidget() override { return m_view; }
    bool hookViewHasSuperview() const override { return m_view->parentWidget() != nullptr; }
    cg::Point hookViewMouseLocation() const override { return m_view->mouseLocation(); }
    // The driver views stack in the rows view of a vertical scroll area: a
    // drag above or below its visible part scrolls it a step per event.
    void hookViewAutoscroll(const KesPlatformEvent &event) override
    {
        // Periodic events count too: the core starts them for the length of a press, so the rows
        // keep scrolling while the pointer rests outside the viewport.
        if (event.type != KesPlatformEventType_LeftMouseDragged && event.type != KesPlatformEventType_Periodic) return;
        QAbstractScrollArea *area = nullptr;
        // The nearest scroll area among the ancestors wins; without one there is nothing to
        // scroll.
        for (QWidget *up = m_view->parentWidget(); up && !area; up = up->parentWidget()) area = qobject_cast<QAbstractScrollArea *>(up);
        if (!area) return;
        const cg::Point screen = KesMouseLocationOnScreen(event);
        const QPoint inViewport = area->viewport()->mapFromGlobal(QPointF(screen.x, screen.y)).toPoint();
        QScrollBar *bar = area->verticalScrollBar();
        // In a viewport 300 high, y = −5 scrolls up by 10 and y = 310 down by 10, while 0 to 300
        // leaves the rows alone.
        if (inViewport.y() < 0) bar->setValue(bar->value() - autoscrollStep);
        else if (inViewport.y() > area->viewport()->height()) bar->setValue(bar->value() + autoscrollStep);
    }

private:
    KesHookView *m_view;
};

KesHookView::KesHookView(QWidget *parent)
    : KesPlatformView(parent), m_core(KesHookViewCore::hookViewWithSize(cg::Size(1000, 100))), m_host(std::make_unique<Host>(this))
{
    // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent passes on
    // just the others, so hovers would be lost.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_core->setHost(m_host.get());
    setFrame(cg::Rect(0, 0, 1000, 100));
    // A parent given to the constructor is in place before this class's event() can see a
    // ParentChange, so the set-up has to start here.
    if (parent) setUp();
}

// The core is shared and can outlive the widget, so it must let go of the Host before m_host is
// destroyed.
KesHookView::~KesHookView() { m_core->setHost(nullptr); }

void KesHookView::setWindow(std::shared_ptr<KesCanvasWindow> window) { m_core->setWindow(std::move(window)); }

void KesHookView::setUp()
{
    // The size has to reach the core before initialize(), which lays out the ruler with it.
    syncGeometry();
    delete m_scroller;
    m_scroller = new QScrollBar(Qt::Horizontal, this);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setCursor(Qt::ArrowCursor);
    KesScrollerHideKnobSlot(m_scroller);
    connect(m_scroller, &QScrollBar::valueChanged, this, [this](int value) {
        // A bar value of 2500 becomes 0.25.
        if (!m_syncingScroller) m_core->scroll(double(value) / scrollerRange);
    });
    layOutScroller();
    m_scroller->hide();
    m_core->initialize();
    m_core->updateScroller();
}

void KesHookView::layOutScroller()
{
    // The constructor's setFrame can cause a resize before the scroller exists.
    if (!m_scroller) return;
    const int s = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_scroller->setGeometry(0, height() - s, width(), s);
    m_scroller->raise();
}

void KesHookView::syncGeometry()
{
    // Moving an ancestor changes the screen origin without a move event for this widget, so
    // presses and hovers measure it afresh.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_core->setScreenOrigin(cg::Point(origin.x(), origin.y()));
    m_core->setFrameSize(cg::Size(width(), height()));
}

bool KesHookView::event(QEvent *event)
{
    // Moving into a superview runs the set-up again; moving out only leaves.
    if (event->type() == QEvent::ParentChange && parentWidget()) setUp();
    if (event->type() == QEvent::NativeGesture) {
        if (auto converted = KesInputConverter::shared().convert(event)) {
            m_core->magnifyWithEvent(*converted);
            // Ignored and returned as false, the pinch stays unhandled here and can go on to the
            // parent.
            event->ignore();
            return false;
        }
    }
    return KesPlatformView::event(event);
}

void KesHookView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ca::LayerRenderInPainter(*m_core->layer(), painter);
    m_animationRepaint.afterPaint(*this, *m_core->layer());
}

void KesHookView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    layOutScroller();
    syncGeometry();
}

void KesHookView::moveEvent(QMoveEvent *event)
{
    KesPlatformView::moveEvent(event);
    syncGeometry();
}

void KesHookView::press(QMouseEvent *event)
{
    syncGeometry();
    // Focus comes before the press is handled: gaining it sends the select command, so the driver
    // is selected before mouseDown runs. This holds for right clicks too.
    setFocus(Qt::MouseFocusReason);
    const KesPlatformEvent converted = KesInputConverter::shared().convertMouse(event);
    if (converted.type != KesPlatformEventType_LeftMouseDown) {
        // Right clicks are not the driver view's.
        event->ignore();
        return;
    }
    event->accept();
    m_core->mouseDown(converted);
    if (const KesEventSourcePtr source = KesInstalled<KesEventSource>::current()) source->redeliverPendingEvents();
}

void KesHookView::mousePressEvent(QMouseEvent *event) { press(event); }

void KesHookView::mouseDoubleClickEvent(QMouseEvent *event) { press(event); }

void KesHookView::mouseMoveEvent(QMouseEvent *event)
{
    KesPlatformView::mouseMoveEvent(event);
    // Moves with a button held belong to a drag and are not hovers.
    if (event->buttons() != Qt::NoButton) return;
    syncGeometry();
    m_core->mouseMoved(KesInputConverter::shared().convertMouse(event));
}

void KesHookView::wheelEvent(QWheelEvent *event)
{
    // The enclosing scroll view scrolls the rows and hands the event to the
    // controller, which gives it to the camera of the view under the pointer.
    m_core->scrollWheel(KesInputConverter::shared().convertWheel(event));
    event->ignore();
}

void KesHookView::keyPressEvent(QKeyEvent *event)
{
    const KesPlatformEvent converted = KesInputConverter::shared().convertKey(event);
    // The first press has already set the window's Space state. Repeats of other keys do reach the
    // core.
    if (converted.isARepeat && converted.charactersIgnoringModifiers == QLatin1String(" ")) return;
    m_core->keyDown(converted);
    event->accept();
}

void KesHookView::keyReleaseEvent(QKeyEvent *event)
{
    // Qt repeats a held key as release-press pairs; only the last release counts.
    if (event->isAutoRepeat()) return;
    m_core->keyUp(KesInputConverter::shared().convertKey(event));
    event->accept();
}

void KesHookView::focusInEvent(QFocusEvent *event)
{
    KesPlatformView::focusInEvent(event);
    m_core->becomeFirstResponder();
}

void KesHookView::viewDidChangeBackingProperties()
{
    m_core->windowDidChangeBackingProperties(backingScaleFactor());
    update();
}
