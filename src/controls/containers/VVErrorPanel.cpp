/*
 * Places a message bubble over a top-level window and dismisses it once the user turns elsewhere.
 * showError() fills and positions the panel, takes the focus and starts two watches, one on focus
 * changes and one on mouse presses across the application. Either one leads to resignKeyWindow(),
 * which stops both and posts a notification; the panel observes its own notification and fades out
 * through hide(). orderOut() skips that chain and hides directly.
 */
#include "controls/containers/VVErrorPanel.h"

#include "controls/containers/VVArrowPanelView.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTextEdit>
#include <cmath>

const QString KesWindowDidResignKeyNotification = QStringLiteral("NSWindowDidResignKeyNotification");

struct VVErrorPanel::Private {
    VVArrowPanelView *panelView = nullptr;
    // True from showError() until the panel resigns or is ordered out; the watches act only while
    // it is set.
    bool isKey = false;
    QMetaObject::Connection focusWatch;
};

VVErrorPanel::VVErrorPanel(QWidget *topLevel) : KesPlatformView(topLevel), d(std::make_unique<Private>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFrame(cg::Rect(0, 0, 100, 100));
    d->panelView = new VVArrowPanelView(this);
    d->panelView->setAutoresizingMask(KesPlatformView::autoresizingMaskForFlexibleSize());
    d->panelView->setFrame(bounds());
    setFocusPolicy(Qt::StrongFocus);
    KesPlatformView::hide();
    // The last argument limits the observer to notifications this panel posts, so another panel's
    // resignation does not hide it.
    WDMNotificationCenter::addObserver(this, [this](const KesNotification &) { hide(this); }, KesWindowDidResignKeyNotification, this);
}

VVErrorPanel::~VVErrorPanel()
{
    WDMNotificationCenter::removeObserver(this);
    QObject::disconnect(d->focusWatch);
    // qApp is null once the application object is gone, which a late destruction can meet.
    if (qApp) qApp->removeEventFilter(this);
}

VVArrowPanelView *VVErrorPanel::panelView() const { return d->panelView; }
bool VVErrorPanel::isKeyWindow() const { return d->isKey; }

cg::Point VVErrorPanel::anchorInTopLevel(const cg::Rect &rect, const KesPlatformView *view, const QWidget *topLevel)
{
    // The marked point is the middle of the rectangle's maxY edge, in window coordinates.
    if (view) return view->convertPointToWindow(cg::Point(rect.midX(), rect.maxY()));
    // Without a view: the pointer, from Qt's screen coordinates to the top-level's y-up ones.
    const cg::Point pointer = KesInputState::pointerLocation();
    const QPoint local = topLevel ? topLevel->mapFromGlobal(QPoint(int(std::lround(pointer.x)), int(std::lround(pointer.y)))) : QPoint();
    // Qt's y runs down, so it is flipped: a pointer 150 below the top of a 600-high window gives y
    // = 450.
    return cg::Point(local.x(), (topLevel ? topLevel->height() : 0) - local.y());
}

cg::Rect VVErrorPanel::frameForAnchor(cg::Point anchor, cg::Size size)
{
    // Centres the panel on the anchor with its bottom edge, which carries the arrow, at the
    // anchor's height: anchor (300, 200) and size 290 by 60 give (155, 200, 290, 60).
    return cg::Rect(anchor.x - size.width / 2, anchor.y, size.width, size.height).integral();
}

void VVErrorPanel::showError(const QString &message, const cg::Rect &rect, const KesPlatformView *view)
{
    // The message goes in first, because errorSize() below measures the stored text.
    d->panelView->setError(message);
    QWidget *top = parentWidget();
    const cg::Rect frame = frameForAnchor(anchorInTopLevel(rect, view, top), d->panelView->errorSize());
    d->panelView->setArrowPosition(0);
    // The top-level's y-up coordinates, written as Qt's.
    const int height = top ? top->height() : 0;
    // The frame's upper edge becomes Qt's top: in a 600-high window a frame from y = 200 to 260
    // starts at 340 and ends at 400, which is 200 above the bottom.
    QRect geometry(int(frame.origin.x), int(height - frame.maxY()), int(frame.size.width), int(frame.size.height));
    // A window too small for the bubble (a popover's) would cut it off: the
    // bubble becomes a window of its own over it, in screen coordinates.
    if (top && !top->rect().contains(geometry)) {
        // Changing the parent and flags hides a widget, so this has to precede show(). A panel
        // that is already a window is not reparented again.
        if (!isWindow()) setParent(top, Qt::Tool | Qt::FramelessWindowHint);
        geometry.moveTopLeft(top->mapToGlobal(geometry.topLeft()));
    }
    setGeometry(geometry);
    d->panelView->setFrame(bounds());
    d->panelView->setNeedsDisplay();
    KesViewAnimator::finishAnimations(this);
    // hide() leaves the alpha at 0, so a panel shown again needs it restored.
    KesViewAnimator::setAlphaValue(this, 1);
    KesViewAnimator::finishAnimations(this);
    show();
    raise();
    // Key: the focus, until it leaves or a press lands outside.
    d->isKey = true;
    d->panelView->textView()->setFocus(Qt::ActiveWindowFocusReason);
    // A repeated showError() would otherwise leave the earlier connection running beside the new
    // one.
    QObject::disconnect(d->focusWatch);
    d->focusWatch = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // A null `now` means no widget of the application has the focus, and that alone does not
        // dismiss the bubble; neither does focus moving within the panel.
        if (d->isKey && now && now != this && !isAncestorOf(now)) resignKeyWindow();
    });
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

bool VVErrorPanel::eventFilter(QObject *watched, QEvent *event)
{
    // An application-wide filter also sees objects that are not widgets, hence the type check
    // before the cast.
    if (d->isKey && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *target = static_cast<QWidget *>(watched);
        if (target != this && !isAncestorOf(target)) resignKeyWindow();
    }
    // The event is never consumed, so the press that dismisses the bubble still reaches its
    // target.
    return false;
}

void VVErrorPanel::resignKeyWindow()
{
    if (!d->isKey) return;
    // Cleared before posting, so anything the observers trigger finds the panel already resigned
    // and cannot post a second time.
    d->isKey = false;
    qApp->removeEventFilter(this);
    QObject::disconnect(d->focusWatch);
    WDMNotificationCenter::postNotificationName(KesWindowDidResignKeyNotification, this);
}

void VVErrorPanel::hide(const void *)
{
    // The completion may run after the panel is deleted; the weak pointer turns it into a no-op
    // then.
    QPointer<VVErrorPanel> weak = this;
    KesAnimationContext::runAnimationGroup([this](KesAnimationContext &) { KesViewAnimator::setAlphaValue(this, 0); },
                                           [weak] {
                                               if (weak) weak->KesPlatformView::hide();
                                           });
}

// Takes the panel away without a fade and without posting the notification, so hide() is not
// triggered.
void VVErrorPanel::orderOut()
{
    KesViewAnimator::finishAnimations(this);
    d->isKey = false;
    if (qApp) qApp->removeEventFilter(this);
    QObject::disconnect(d->focusWatch);
    KesPlatformView::hide();
}
