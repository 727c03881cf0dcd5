/*
 * Shows a content view in a frameless window beside a rectangle, draws the frame with its arrow,
 * and closes on outside presses or Escape. Setting the content, its size or the rectangle, and
 * showing, all go through layoutWindow, which turns the rectangle into screen coordinates, picks
 * the arrow's side and stores on the window what its painting reads. The window is made by the
 * first content or show, whichever comes first, and a close hides it without destroying it. An
 * application-wide event filter, made at the first show, calls close as the behaviour asks.
 */
#include "platform/ui/KesPlatformPopover.h"

#include "platform/notification/KesNotificationCenter.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>

const QString KesPopoverDidShowNotification = QStringLiteral("NSPopoverDidShowNotification");

KesPopoverContentViewController::~KesPopoverContentViewController() = default;
KesPlatformPopoverDelegate::~KesPlatformPopoverDelegate() = default;
void KesPlatformPopoverDelegate::popoverWillClose(KesPlatformPopover *) {}
void KesPlatformPopoverDelegate::popoverDidClose(KesPlatformPopover *) {}

namespace {

// Where the arrow sits on the window, in Qt's sense (top is up on screen).
enum class KesPopoverSide { Top, Bottom, Left, Right };

} // namespace

// The child window: the dark frame, the arrow towards the rectangle, the
// content inside; Escape closes, other keys go to the popover.
class KesPlatformPopover::Window : public QWidget {
public:
    explicit Window(KesPlatformPopover *popover) : m_popover(popover)
    {
        // Leaves the window clear where nothing is painted: around the rounded corners and beside
        // the arrow.
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("KesPlatformPopoverWindow"));
        holder = new QWidget(this);
        holder->setObjectName(QStringLiteral("KesPlatformPopoverContent"));
    }
    // The content view's superview: the content's own frame starts at (0, 0) in it.
    QWidget *holder = nullptr;
    KesPopoverSide arrowSide = KesPopoverSide::Top;
    int arrowOffset = 0; // along the side, from the window's left or top
    bool dark = false;

    QRect bodyRect() const
    {
        QRect body = rect();
        switch (arrowSide) {
        case KesPopoverSide::Top: body.setTop(kArrowLength); break;
        // QRect's bottom and right are inclusive, hence the extra 1: a window 122 high with the
        // arrow below gets a body from row 0 to row 111, 112 rows.
        case KesPopoverSide::Bottom: body.setBottom(height() - 1 - kArrowLength); break;
        case KesPopoverSide::Left: body.setLeft(kArrowLength); break;
        case KesPopoverSide::Right: body.setRight(width() - 1 - kArrowLength); break;
        }
        return body;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so that the pen of width 1 is centred on pixels and stays
        // within the window.
        const QRectF body = QRectF(bodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(body, 6, 6);
        QPolygonF arrow;
        const double a = arrowOffset, h = kArrowHalfWidth;
        // The arrow's base lies 1 inside the body, so the two shapes overlap and their union has
        // one outline with no line between them. With the arrow on top, the body's edge is at
        // 10.5, the base at 11.5 and the tip at 0.5.
        switch (arrowSide) {
        case KesPopoverSide::Top: arrow << QPointF(a - h, body.top() + 1) << QPointF(a, 0.5) << QPointF(a + h, body.top() + 1); break;
        case KesPopoverSide::Bottom: arrow << QPointF(a - h, body.bottom() - 1) << QPointF(a, height() - 0.5) << QPointF(a + h, body.bottom() - 1); break;
        case KesPopoverSide::Left: arrow << QPointF(body.left() + 1, a - h) << QPointF(0.5, a) << QPointF(body.left() + 1, a + h); break;
        case KesPopoverSide::Right: arrow << QPointF(body.right() - 1, a - h) << QPointF(width() - 0.5, a) << QPointF(body.right() - 1, a + h); break;
        }
        QPainterPath arrowPath;
        arrowPath.addPolygon(arrow);
        arrowPath.closeSubpath();
        path = path.united(arrowPath);
        painter.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 50), 1));
        painter.setBrush(dark ? QColor(38, 38, 40, 250) : QColor(236, 236, 236, 250));
        painter.drawPath(path);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Closes under every behaviour, an application-defined one included; the owner watch deals
        // with Escape typed in the owner's window.
        if (event->key() == Qt::Key_Escape) {
            m_popover->close();
            return;
        }
        m_popover->keyDown(event);
    }

private:
    KesPlatformPopover *m_popover;
};

// Watches for presses outside the popover: in the owner's window for a
// semitransient popover, in any window of the application for a transient
// one, which also closes when the application is deactivated.
class KesPlatformPopover::OwnerWatch : public QObject {
public:
    explicit OwnerWatch(KesPlatformPopover *popover) : m_popover(popover) { qApp->installEventFilter(this); }
    ~OwnerWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter stays installed between shows, so each branch tests isShown before it closes
        // anything.
        const KesPopoverBehavior behavior = m_popover->m_behavior;
        if (event->type() == QEvent::ApplicationDeactivate) {
            if (behavior == KesPopoverBehavior_Transient && m_popover->isShown()) m_popover->close();
            return false;
        }
        // The popover's window shows without taking the keyboard, so Escape
        // typed in its owner's window is the popover's to close it.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() && behavior != KesPopoverBehavior_ApplicationDefined &&
            m_popover->isShown() && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            const QWidget *owner = m_popover->m_positioningView ? m_popover->m_positioningView->window() : nullptr;
            if (owner && static_cast<QWidget *>(watched)->window() == owner) {
                m_popover->close();
                // The key is used up here, so the owner's widget does not act on the same Escape.
                return true;
            }
        }
        // The widget test also passes over the native window object, which Qt hands the same press
        // before the widget, and makes the cast below valid.
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
        if (behavior == KesPopoverBehavior_ApplicationDefined || !m_popover->isShown()) return false;
        const auto *pressed = static_cast<QWidget *>(watched);
        const QWidget *window = pressed->window();
        if (window == m_popover->m_window.data()) return false;
        // A press on the view it points at is that view's: its action
        // decides (a toggle closes the popover itself).
        const QWidget *anchor = m_popover->m_positioningView.data();
        // Only a transient popover spares its positioning view; a press there closes a
        // semitransient one, like other presses in the owner's window.
        if (behavior == KesPopoverBehavior_Transient && anchor && anchor->window() == window) {
            // By the press's place: a press the view passed on to its
            // parents is still on the view.
            const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            if (anchor->rect().contains(anchor->mapFromGlobal(global))) return false;
        }
        const QWidget *owner = m_popover->m_positioningView ? m_popover->m_positioningView->window() : nullptr;
        if (behavior == KesPopoverBehavior_Transient || (owner && window == owner)) m_popover->close();
        // The press still goes on to its widget, so the click that closes the popover also does
        // its work there.
        return false;
    }

private:
    KesPlatformPopover *m_popover;
};

KesPlatformPopover::KesPlatformPopover() = default;

KesPlatformPopover::~KesPlatformPopover()
{
    // The filter goes first, so no event reaches a popover that is half destroyed. The window may
    // already be gone with its owner, its Qt parent; the guarded pointer is then null and the
    // delete does nothing.
    m_ownerWatch.reset();
    delete m_window.data();
}

void KesPlatformPopover::setContentViewController(std::shared_ptr<KesPopoverContentViewController> controller)
{
    m_contentViewController = std::move(controller);
    if (!m_window) m_window = new Window(this);
    // The cast holds because m_window is only ever given a Window, here and in showRelativeToRect.
    QWidget *holder = static_cast<Window *>(m_window.data())->holder;
    QWidget *content = m_contentViewController ? m_contentViewController->popoverContentView() : nullptr;
    if (content && content->parentWidget() != holder) content->setParent(holder);
    // Qt hides a widget when its parent changes, so it has to be shown again; it appears once the
    // popover's window does.
    if (content) content->show();
    layoutWindow();
}

void KesPlatformPopover::setContentSize(cg::Size size)
{
    m_contentSize = size;
    layoutWindow();
}

void KesPlatformPopover::setPositioningRect(const cg::Rect &rect)
{
    m_positioningRect = rect;
    layoutWindow();
}

bool KesPlatformPopover::isShown() const { return m_window && m_window->isVisible(); }

QRect KesPlatformPopover::windowFrameOnScreen() const { return m_window ? m_window->geometry() : QRect(); }

void KesPlatformPopover::keyDown(QKeyEvent *) {}

void KesPlatformPopover::showRelativeToRect(const cg::Rect &rect, QWidget *positioningView, KesRectEdge preferredEdge)
{
    m_positioningRect = rect;
    m_positioningView = positioningView;
    m_preferredEdge = preferredEdge;
    if (!m_window) m_window = new Window(this);
    QWidget *owner = positioningView ? positioningView->window() : nullptr;
    // Changing the parent hides a window, so it is done only for a new owner: a shown popover that
    // stays with its owner is just moved.
    if (m_window->parentWidget() != owner) m_window->setParent(owner, Qt::Tool | Qt::FramelessWindowHint);
    if (!m_ownerWatch) m_ownerWatch = std::make_unique<OwnerWatch>(this);
    m_closing = false;
    layoutWindow();
    m_window->show();
    m_window->raise();
    // Posted once the window is up, so observers find isShown true. A call that only moves a shown
    // popover posts it too.
    KesNotificationCenter::defaultCenter().postNotificationName(KesPopoverDidShowNotification, this);
}

void KesPlatformPopover::close()
{
    // While will-close runs the window is still visible, so m_closing is what stops a delegate's
    // nested close from telling it twice.
    if (!isShown() || m_closing) return;
    // The owner may let go of the popover in its will-close: held here, the
    // popover (and its window) outlive the close, and go when it is done.
    const std::shared_ptr<KesPlatformPopover> keep = weak_from_this().lock();
    m_closing = true;
    const std::shared_ptr<KesPlatformPopoverDelegate> before = delegate();
    if (before) before->popoverWillClose(this);
    if (m_window) m_window->hide();
    // Asked for again, since the delegate may have been replaced or dropped during will-close. The
    // window is hidden by now, so isShown is false in did-close.
    if (const std::shared_ptr<KesPlatformPopoverDelegate> after = delegate()) after->popoverDidClose(this);
    m_closing = false;
}

void KesPlatformPopover::layoutWindow()
{
    auto *window = static_cast<Window *>(m_window.data());
    if (!window) return;
    // Sizes are rounded to whole pixels and negative ones count as 0. A content of 200 by 100
    // gives a body of 212 by 112, and a window of 212 by 122 with the arrow above or below.
    const int contentWidth = std::max(0, int(std::lround(m_contentSize.width)));
    const int contentHeight = std::max(0, int(std::lround(m_contentSize.height)));
    const int bodyWidth = contentWidth + 2 * kContentInset, bodyHeight = contentHeight + 2 * kContentInset;

    // The rectangle on the screen, and the side of it the popover goes to.
    QRect target;
    // A plain widget has y down, as a flipped view has. With no positioning view at all the
    // rectangle stays empty at the screen's origin.
    bool flipped = true;
    if (m_positioningView) {
        if (const auto *view = dynamic_cast<const KesPlatformView *>(m_positioningView.data())) {
            flipped = view->isFlipped();
            // Two opposite corners are converted one by one. Where the conversion turns y over,
            // the second comes out above the first, and normalized puts the negative height right.
            const QPointF a = view->qtPointFromPoint(m_positioningRect.origin);
            const QPointF b = view->qtPointFromPoint(cg::Point{m_positioningRect.maxX(), m_positioningRect.maxY()});
            target = QRectF(a, b).normalized().toRect();
        } else {
            target = QRect(int(m_positioningRect.origin.x), int(m_positioningRect.origin.y), int(m_positioningRect.size.width),
                           int(m_positioningRect.size.height));
        }
        target.moveTopLeft(m_positioningView->mapToGlobal(target.topLeft()));
    }
    KesPopoverSide side = KesPopoverSide::Top; // the arrow's side: the popover lies below
    // The arrow is on the side facing the rectangle, opposite to where the popover goes: for MinX
    // the popover lies to the left and its arrow points right.
    switch (m_preferredEdge) {
    case KesRectEdge_MinY: side = flipped ? KesPopoverSide::Bottom : KesPopoverSide::Top; break;
    case KesRectEdge_MaxY: side = flipped ? KesPopoverSide::Top : KesPopoverSide::Bottom; break;
    case KesRectEdge_MinX: side = KesPopoverSide::Right; break;
    case KesRectEdge_MaxX: side = KesPopoverSide::Left; break;
    }
    const bool vertical = side == KesPopoverSide::Top || side == KesPopoverSide::Bottom;
    const int width = bodyWidth + (vertical ? 0 : kArrowLength);
    const int height = bodyHeight + (vertical ? kArrowLength : 0);
    const QPoint centre(target.x() + target.width() / 2, target.y() + target.height() / 2);
    QPoint origin;
    // The window is centred on the rectangle and touches it. For a target at (300, 400) of 50 by
    // 20 and a window of 212 by 122, the arrow on top gives origin (219, 420) and tip (325, 420);
    // the arrow at the bottom gives y 278, so the window's last row is 399, just above the target.
    switch (side) {
    case KesPopoverSide::Top: origin = QPoint(centre.x() - width / 2, target.bottom() + 1); m_arrowTip = QPoint(centre.x(), target.bottom() + 1); break;
    case KesPopoverSide::Bottom: origin = QPoint(centre.x() - width / 2, target.top() - height); m_arrowTip = QPoint(centre.x(), target.top()); break;
    case KesPopoverSide::Left: origin = QPoint(target.right() + 1, centre.y() - height / 2); m_arrowTip = QPoint(target.right() + 1, centre.y()); break;
    case KesPopoverSide::Right: origin = QPoint(target.left() - width, centre.y() - height / 2); m_arrowTip = QPoint(target.left(), centre.y()); break;
    }
    window->arrowSide = side;
    // The tip in the window's own coordinates: 325 - 219 = 106 in the example above.
    window->arrowOffset = vertical ? m_arrowTip.x() - origin.x() : m_arrowTip.y() - origin.y();
    // The appearance is taken over only here; setAppearance lays out nothing, so a change made
    // while shown waits for the next layout.
    window->dark = m_appearance == KesPopoverAppearance::VibrantDark;
    window->setGeometry(QRect(origin, QSize(width, height)));
    // bodyRect reads the arrow's side and the window's size, so both must be set before this.
    const QRect body = window->bodyRect();
    window->holder->setGeometry(QRect(body.topLeft() + QPoint(kContentInset, kContentInset), QSize(contentWidth, contentHeight)));
    // The arrow or the colours may have changed with the size still the same, when Qt would not
    // repaint by itself.
    window->update();
}
