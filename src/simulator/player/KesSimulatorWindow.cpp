/*
 * Runs a frameless top-level window that does the work of a window frame itself: it stacks a title
 * bar on a content view, drags the window and resizes it from its edges. Size changes end in
 * layoutParts, which derives both child rectangles from the window's size and titleBarHeight. An
 * edge press stores its edges and the starting geometry, the moves after it go through
 * liveResizeTo, where the delegate can replace the proposed size, and the release ends the resize.
 * The delegate is a plain pointer that isn't owned, so it must outlive the window or be cleared
 * first.
 */
#include "simulator/player/KesSimulatorWindow.h"

#include "simulator/player/KesSimulatorWindowDelegate.h"

#include "foundation/WDMNotificationCenter.h"
#include "platform/ui/KesApplicationActivation.h"

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>

#include <algorithm>
#include <cmath>

namespace {
// How close to an edge a press starts a resize (points).
constexpr int kResizeGrip = 6;
constexpr double kDefaultTitleBarHeight = 32;
} // namespace

// Qt::Window keeps this a top-level window even with a parent, which then just owns it.
KesSimulatorWindow::KesSimulatorWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("KesSimulatorWindow"));
    setMouseTracking(true);
    m_closeCommand = new QAction(QStringLiteral("Close"), this);
    m_closeCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    m_closeCommand->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(m_closeCommand, &QAction::triggered, this, [this] {
        if (validateMenuItem(QStringLiteral("performClose:"))) performClose();
    });
    // The shortcut works only once the action belongs to a widget, here the window itself.
    addAction(m_closeCommand);
    m_hideCommand = new QAction(QStringLiteral("Simulator"), this);
    m_hideCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_3));
    m_hideCommand->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(m_hideCommand, &QAction::triggered, this, [this] {
        if (m_hideHandler) m_hideHandler();
        else orderOut();
    });
    addAction(m_hideCommand);
}

// The observers capture this, so they must be gone before the object is.
KesSimulatorWindow::~KesSimulatorWindow() { WDMNotificationCenter::removeObserver(this); }

void KesSimulatorWindow::awakeFromNib()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.945f, 0.941f, 0.961f));
    setPalette(palette);
    setAutoFillBackground(true);
    if (m_contentView) {
        m_contentView->setPalette(palette);
        m_contentView->setAutoFillBackground(true);
    }
    // m_level already starts at floatingLevel, but setLevel compares the window flag instead, so
    // this call does set the stay-on-top hint.
    setLevel(floatingLevel);
    layoutParts();
}

// A change of parent hides a widget in Qt, so a view set while the window is showing needs its own
// show().
void KesSimulatorWindow::setSimulatorTitleBarView(QWidget *view)
{
    m_titleBar = view;
    if (view) view->setParent(this);
    layoutParts();
}

void KesSimulatorWindow::setContentView(QWidget *view)
{
    m_contentView = view;
    if (view) view->setParent(this);
    layoutParts();
}

// The bar's minimum height counts, not its present height; with no bar, or a minimum of 0, the
// result is 32.
double KesSimulatorWindow::titleBarHeight() const
{
    if (!m_titleBar) return kDefaultTitleBarHeight;
    const int hint = m_titleBar->minimumHeight();
    return hint > 0 ? hint : kDefaultTitleBarHeight;
}

// The origin stays and only the height differs: with a bar of 32, a 400×300 content gives a
// 400×332 frame.
cg::Rect KesSimulatorWindow::frameRectForContentRect(const cg::Rect &content) const
{
    return {content.origin.x, content.origin.y, content.size.width, content.size.height + titleBarHeight()};
}

cg::Rect KesSimulatorWindow::contentRectForFrameRect(const cg::Rect &frame) const
{
    return {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height - titleBarHeight()};
}

void KesSimulatorWindow::setContentMinSize(cg::Size size)
{
    m_contentMinSize = size;
    // Rounded up, so the whole-number minimum is never below a fractional one.
    setMinimumSize(int(std::ceil(size.width)), int(std::ceil(size.height + titleBarHeight())));
}

cg::Size KesSimulatorWindow::contentSize() const
{
    if (m_contentView) return {double(m_contentView->width()), double(m_contentView->height())};
    return {double(width()), std::max(0.0, height() - titleBarHeight())};
}

// Each side is raised to the content minimum, then rounded: with a minimum of 240×160 and a bar of
// 32, 200×300.4 becomes 240×300 and the frame 240×332.
void KesSimulatorWindow::setContentSize(cg::Size size)
{
    const int w = int(std::lround(std::max(size.width, m_contentMinSize.width)));
    const int h = int(std::lround(std::max(size.height, m_contentMinSize.height)));
    resize(w, h + int(titleBarHeight()));
    // The parts follow at once, not with the resize event, so that the
    // content has its size as soon as the call returns.
    layoutParts();
}

cg::Rect KesSimulatorWindow::frameRect() const
{
    const QRect g = geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

void KesSimulatorWindow::setFrame(const cg::Rect &frame, bool, bool)
{
    setGeometry(int(std::lround(frame.origin.x)), int(std::lround(frame.origin.y)), int(std::lround(frame.size.width)),
                int(std::lround(frame.size.height)));
    layoutParts();
}

void KesSimulatorWindow::setLevel(long level)
{
    m_level = level;
    const bool onTop = level >= floatingLevel;
    // Returning early when the flag already matches avoids hiding and showing the window for
    // nothing.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop) return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) {
        // A change of the hint hides the window on X11; showing it again
        // must not take the focus from whatever has it now.
        const bool before = testAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, before);
    }
}

bool KesSimulatorWindow::isKeyWindow() const { return isVisible() && isActiveWindow(); }

void KesSimulatorWindow::makeKeyAndOrderFront()
{
    show();
    raise();
    activateWindow();
    // Later calls just bring the window forward; without this guard each would register another
    // set of observers.
    if (m_observing) return;
    m_observing = true;
    KesPostActivationNotificationsFromApplicationState();
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { moveWindowFront(); }, NSApplicationWillBecomeActiveNotification);
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { moveWindowBack(); }, NSApplicationWillHideNotification);
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { moveWindowBack(); }, NSApplicationWillResignActiveNotification);
}

// Hiding sends no close event, so the delegate's windowWillClose isn't called, unlike with
// performClose.
void KesSimulatorWindow::orderOut() { hide(); }
void KesSimulatorWindow::moveWindowFront() { setLevel(floatingLevel); }
void KesSimulatorWindow::moveWindowBack() { setLevel(normalLevel); }
void KesSimulatorWindow::performClose() { close(); }

void KesSimulatorWindow::closeAction()
{
    close();
    WDMNotificationCenter::removeObserver(this);
    // Cleared so that the next makeKeyAndOrderFront registers the observers again.
    m_observing = false;
}

bool KesSimulatorWindow::validateMenuItem(const QString &action) const
{
    if (action == QLatin1String("performClose:")) return isKeyWindow();
    if (action == QLatin1String("zoom:")) return !isKeyWindow();
    if (action == QLatin1String("zoomToDefault:")) return isVisible();
    return true;
}

// ---- moving

void KesSimulatorWindow::beginWindowDrag(QPoint globalPress)
{
    if (m_delegate) m_delegate->windowWillMove();
    // Stays false when the system takes over the move, which makes continueWindowDrag do nothing.
    m_following = false;
    if (QWindow *handle = windowHandle(); handle && handle->startSystemMove()) return;
    // No window manager moves it: follow the pointer.
    m_following = true;
    // The pointer's place within the window: a press at (520, 310) on a window at (500, 300) gives
    // (20, 10), so a pointer at (530, 330) later puts the window at (510, 320).
    m_dragOffset = globalPress - pos();
}

void KesSimulatorWindow::continueWindowDrag(QPoint globalPointer)
{
    if (m_following) move(globalPointer - m_dragOffset);
}

void KesSimulatorWindow::endWindowDrag() { m_following = false; }

// ---- resizing

void KesSimulatorWindow::beginLiveResize()
{
    // Set before the delegate hears of the start, and cleared before it hears of the end, so
    // inLiveResize() answers correctly inside both calls.
    m_inLiveResize = true;
    if (m_delegate) m_delegate->windowWillStartLiveResize();
}

void KesSimulatorWindow::liveResizeTo(cg::Size proposed)
{
    const double minW = m_contentMinSize.width, minH = m_contentMinSize.height + titleBarHeight();
    // The minimum is applied before the delegate is asked: with a content minimum of 240×160 and a
    // bar of 32, a proposal of 100×100 reaches it as 240×192.
    proposed = {std::max(proposed.width, minW), std::max(proposed.height, minH)};
    if (m_delegate) proposed = m_delegate->windowWillResize(proposed);
    // On a visible window this also leads to windowDidResize, while m_inLiveResize is still set.
    resize(int(std::lround(proposed.width)), int(std::lround(proposed.height)));
    layoutParts();
}

void KesSimulatorWindow::endLiveResize()
{
    m_inLiveResize = false;
    if (m_delegate) m_delegate->windowDidEndLiveResize();
}

// The top edge is never reported. In a window 400 wide, x from 0 to 5 is the left edge and 394
// upward the right; a corner gives two edges.
Qt::Edges KesSimulatorWindow::edgesAt(QPoint p) const
{
    Qt::Edges edges;
    if (p.x() >= width() - kResizeGrip) edges |= Qt::RightEdge;
    if (p.x() < kResizeGrip) edges |= Qt::LeftEdge;
    if (p.y() >= height() - kResizeGrip) edges |= Qt::BottomEdge;
    return edges;
}

void KesSimulatorWindow::mousePressEvent(QMouseEvent *event)
{
    m_resizeEdges = event->button() == Qt::LeftButton ? edgesAt(event->position().toPoint()) : Qt::Edges();
    if (!m_resizeEdges) return QWidget::mousePressEvent(event);
    // Moves are measured from this fixed start, not from the previous event, so rounding and
    // clamping don't add up over a drag.
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressGeometry = geometry();
    beginLiveResize();
}

void KesSimulatorWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_resizeEdges) {
        const Qt::Edges edges = edgesAt(event->position().toPoint());
        if ((edges & Qt::RightEdge) && (edges & Qt::BottomEdge)) setCursor(Qt::SizeFDiagCursor);
        else if ((edges & Qt::LeftEdge) && (edges & Qt::BottomEdge)) setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::RightEdge | Qt::LeftEdge)) setCursor(Qt::SizeHorCursor);
        else if (edges & Qt::BottomEdge) setCursor(Qt::SizeVerCursor);
        else unsetCursor();
        return QWidget::mouseMoveEvent(event);
    }
    // Global coordinates, since local ones would shift as a left-edge drag moves the window.
    const QPoint d = event->globalPosition().toPoint() - m_pressGlobal;
    double w = m_pressGeometry.width(), h = m_pressGeometry.height();
    if (m_resizeEdges & Qt::RightEdge) w += d.x();
    if (m_resizeEdges & Qt::LeftEdge) w -= d.x();
    if (m_resizeEdges & Qt::BottomEdge) h += d.y();
    liveResizeTo({w, h});
    // Keeps the right edge in place, using the width actually reached. QRect::right() is x + width
    // - 1, hence the + 1: from x 100 and width 400, a drag 50 to the left gives width 450 and x =
    // 499 + 1 - 450 = 50.
    if (m_resizeEdges & Qt::LeftEdge) move(m_pressGeometry.right() + 1 - width(), m_pressGeometry.y());
}

void KesSimulatorWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_resizeEdges) return QWidget::mouseReleaseEvent(event);
    // With the edges cleared, further moves only update the cursor.
    m_resizeEdges = {};
    endLiveResize();
}

// ---- events

void KesSimulatorWindow::layoutParts()
{
    const int bar = int(titleBarHeight());
    if (m_titleBar) m_titleBar->setGeometry(0, 0, width(), bar);
    // In a window shorter than the bar the content gets height 0, not a negative one.
    if (m_contentView) m_contentView->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void KesSimulatorWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Laid out before the delegate is told, so contentSize() already gives the new size there.
    layoutParts();
    if (m_delegate) m_delegate->windowDidResize();
}

bool KesSimulatorWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // QWidget handles the activation first; the delegate is told afterwards, and QWidget's
        // result is returned.
        const bool handled = QWidget::event(event);
        if (m_delegate) m_delegate->windowDidBecomeKey();
        return handled;
    }
    if (event->type() == QEvent::WindowDeactivate) {
        const bool handled = QWidget::event(event);
        if (m_delegate) m_delegate->windowDidResignKey();
        return handled;
    }
    return QWidget::event(event);
}

void KesSimulatorWindow::closeEvent(QCloseEvent *event)
{
    // The delegate hears of the close before the window is hidden.
    if (m_delegate) m_delegate->windowWillClose();
    QWidget::closeEvent(event);
}
