/*
 * Hosts the loupe view in a top-level window and turns its events into callbacks for whoever set
 * them. Key status runs through becameKey, which is reached from activation changes, from the
 * delayed activation timer and from hiding. Its flag m_hidesCursor records whether this window has
 * an override cursor in force, so that each one set is also taken back. A callback left unset is
 * skipped.
 */
#include "editors/KesColorMagnifierWindow.h"

#include "editors/KesColorMagnifierView.h"

#include "foundation/WDMNotificationCenter.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>

const QString KesColorMagnifierWindow::applicationDidBecomeActiveNotification = QStringLiteral("NSApplicationDidBecomeActiveNotification");

KesColorMagnifierWindow::KesColorMagnifierWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      m_view(new KesColorMagnifierView(this))
{
    setObjectName(QStringLiteral("KesColorMagnifier"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Without tracking, Qt reports moves only while a button is down, and onMoved would miss a
    // freely moving pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(kWidth, kHeight);
    m_view->setGeometry(0, 0, kWidth, kHeight);
    // The view fills the window, so mouse events must pass through it to reach the handlers here.
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    WDMNotificationCenter::addGlobalObserver(
        this, [this](const KesNotification &) { makeKeyWindowIfVisible(); }, applicationDidBecomeActiveNotification);
    // One activation may bring both this signal and the notification. Each starts its own timer,
    // and the later becameKey(true) finds the flag set and returns.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) makeKeyWindowIfVisible();
    });
}

KesColorMagnifierWindow::~KesColorMagnifierWindow()
{
    // The observer's closure holds a bare this, so it must be gone before the window is.
    WDMNotificationCenter::removeObserver(this);
    // The override cursor belongs to the whole application and would stay blank after the window's
    // end.
    if (m_hidesCursor) QGuiApplication::restoreOverrideCursor();
}

void KesColorMagnifierWindow::makeKeyWindowIfVisible()
{
    // The window may be destroyed during the 0.1 s wait; the QPointer is then null and the timer
    // does nothing.
    QPointer<KesColorMagnifierWindow> self(this);
    KesRunLoopTimerPtr timer = KesRunLoopTimer::timer(0.1, false, [self](KesRunLoopTimer &) {
        if (self && self->isVisible()) {
            self->activateWindow();
            self->setFocus(Qt::ActiveWindowFocusReason);
            self->becameKey(true);
        }
    });
    KesRunLoop::main().addTimer(timer, KesRunLoopCommonModes);
}

void KesColorMagnifierWindow::becameKey(bool key)
{
    // Hidden before the window takes the keys, shown after it gives them up.
    if (key == m_hidesCursor) return;
    // Qt stacks override cursors, so a second set would need a second restore. The test above lets
    // through changes of state only, which keeps them paired.
    m_hidesCursor = key;
    if (key) QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    else QGuiApplication::restoreOverrideCursor();
}

void KesColorMagnifierWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) becameKey(isActiveWindow());
}

void KesColorMagnifierWindow::mouseMoveEvent(QMouseEvent *) { if (onMoved) onMoved(); }

void KesColorMagnifierWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onMouseUp) onMouseUp();
}

void KesColorMagnifierWindow::keyPressEvent(QKeyEvent *event)
{
    // With no onCancel set, Escape goes on to QWidget like other keys.
    if (event->key() == Qt::Key_Escape && onCancel) return onCancel();
    QWidget::keyPressEvent(event);
}

void KesColorMagnifierWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (onWillClose) onWillClose();
}

void KesColorMagnifierWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Restores the cursor on hiding without waiting for an activation change.
    becameKey(false);
}
