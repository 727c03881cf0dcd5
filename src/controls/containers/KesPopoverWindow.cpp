#include "controls/containers/KesPopoverWindow.h"

#include "controls/containers/KesPopoverFrameView.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QWheelEvent>
#include <QtGui/QRegion>
#include <algorithm>
#include <cmath>

struct KesPopoverWindow::Private {
    QPointer<QWidget> positioningView;
    QPointer<KesPlatformView> clipView;
    QPointer<KesPopoverFrameView> frameView;
    QPointer<QWidget> contentView;
};

KesPopoverWindow::KesPopoverWindow(const cg::Rect &contentRect) : KesPlatformView(nullptr), d(std::make_unique<Private>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint);
    // The dark content's backdrop goes here: the overlay stands for the window's frame view.
    setProperty("kesOverlayWindow", true);
    m_windowFrame = cg::Rect(contentRect.origin, contentRect.size);
    setGeometry(qtGeometryForFrame(m_windowFrame));
}

KesPopoverWindow::~KesPopoverWindow() = default;

QWidget *KesPopoverWindow::positioningView() const { return d->positioningView; }
void KesPopoverWindow::setPositioningView(QWidget *view) { d->positioningView = view; }
KesPlatformView *KesPopoverWindow::clipView() const { return d->clipView; }
void KesPopoverWindow::setClipView(KesPlatformView *view) { d->clipView = view; }
KesPopoverFrameView *KesPopoverWindow::frameView() const { return d->frameView; }
void KesPopoverWindow::setFrameView(KesPopoverFrameView *view) { d->frameView = view; }
QWidget *KesPopoverWindow::contentView() const { return d->contentView; }

void KesPopoverWindow::setContentView(QWidget *view)
{
    if (view == d->contentView) return;
    if (d->contentView) d->contentView->deleteLater();
    d->contentView = view;
    if (!view) return;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
}

QRect KesPopoverWindow::qtGeometryForFrame(const cg::Rect &frame) const
{
    const double parentHeight = parentWidget() ? parentWidget()->height() : frame.maxY();
    return QRect(int(std::lround(frame.origin.x)), int(std::lround(parentHeight - frame.maxY())), int(std::lround(frame.size.width)),
                 int(std::lround(frame.size.height)));
}

void KesPopoverWindow::setWindowFrame(const cg::Rect &frame)
{
    m_windowFrame = frame;
    setGeometry(qtGeometryForFrame(frame));
}

void KesPopoverWindow::animateWindowFrame(const cg::Rect &frame)
{
    m_windowFrame = frame;
    const QRect g = qtGeometryForFrame(frame);
    KesViewAnimator::setFrame(this, cg::Rect(g.x(), g.y(), g.width(), g.height()));
}

void KesPopoverWindow::attachAbove(QWidget *view)
{
    QWidget *top = view ? view->window() : nullptr;
    if (!top || top == this) return;
    if (parentWidget() != top) {
        setParent(top);
        setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
        // A window does not follow its parent's resizing: the top-level's own autoresizing keeps
        // the overlay's distance from the top, where the popover's repositioning puts it too.
        setAutoresizingMask(KesWidgetIsFlipped(top) ? KesViewMaxYMargin : KesViewMinYMargin);
    }
    setGeometry(qtGeometryForFrame(m_windowFrame));
    show();
    raise();
}

void KesPopoverWindow::orderOut() { hide(); }

void KesPopoverWindow::setDrawnHeight(double height)
{
    // The window's top edge lies a little above the button's bottom; the
    // drawn shape begins at the arrow's tip. The strip above it is
    // transparent and takes no clicks, so a click on the lower part of the
    // button reaches the button (and closes the popover).
    const int drawn = int(std::ceil(std::max(0.0, height)));
    const int top = std::min(drawn, int(drawnShapeTop));
    setMask(QRegion(0, top, width(), drawn - top));
}

double KesPopoverWindow::alphaValue() const { return KesViewAnimator::alphaValue(this); }
void KesPopoverWindow::setAlphaValue(double alpha) { KesViewAnimator::setAlphaValueAtOnce(this, alpha); }

void KesPopoverWindow::wheelEvent(QWheelEvent *event)
{
    QWidget *target = d->positioningView;
    if (!target) return KesPlatformView::wheelEvent(event);
    QWheelEvent forwarded(target->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                          event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source());
    QCoreApplication::sendEvent(target, &forwarded);
    event->accept();
}
