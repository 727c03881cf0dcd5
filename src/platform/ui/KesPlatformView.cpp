#include "platform/ui/KesPlatformView.h"

#include "platform/geometry/CGAutoresizing.h"
#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/NSWindow+WDMAdditions.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>
#include <cmath>

bool KesWidgetIsFlipped(const QWidget *widget)
{
    const auto *view = dynamic_cast<const KesPlatformView *>(widget);
    return !view || view->isFlipped();
}

KesPlatformView::KesPlatformView(QWidget *parent) : QWidget(parent) {}

KesPlatformView::~KesPlatformView() = default;

// ---- Geometry

cg::Rect KesPlatformView::bounds() const { return cg::Rect(0, 0, width(), height()); }

namespace {
// A child's platform frame from its Qt geometry, for a parent of the given
// height and y sense.
cg::Rect kesFrameInParent(const QRect &geometry, double parentHeight, bool parentFlipped)
{
    const double y = parentFlipped ? geometry.y() : parentHeight - (geometry.y() + geometry.height());
    return cg::Rect(geometry.x(), y, geometry.width(), geometry.height());
}
} // namespace

cg::Rect KesPlatformView::frame() const
{
    const QWidget *parent = parentWidget();
    if (!parent) return cg::Rect(x(), y(), width(), height());
    return kesFrameInParent(geometry(), parent->height(), KesWidgetIsFlipped(parent));
}

void KesPlatformView::setFrame(const cg::Rect &frameRect)
{
    const cg::Rect r = frameRect.standardized();
    const QWidget *parent = parentWidget();
    const double qtY = (!parent || KesWidgetIsFlipped(parent)) ? r.minY() : parent->height() - r.maxY();
    // Widgets sit on whole points: the edges are rounded, so neighbours that
    // share an edge keep sharing it.
    const int left = int(std::lround(r.minX())), top = int(std::lround(qtY));
    const int right = int(std::lround(r.maxX())), bottom = int(std::lround(qtY + r.height()));
    const QSize old = size();
    setGeometry(left, top, right - left, bottom - top);
    noteSuperviewSize();
    // A hidden widget hears of its resize only when shown: its subviews
    // follow now, as on the platform.
    if (testAttribute(Qt::WA_PendingResizeEvent) && old != size() && m_autoresizesSubviews) resizeSubviewsWithOldSize(old);
}

void KesPlatformView::noteSuperviewSize()
{
    if (const QWidget *parent = parentWidget()) m_superviewSizeAtLayout = parent->size();
}

void KesPlatformView::setFrameSize(cg::Size size)
{
    const cg::Rect f = frame();
    setFrame(cg::Rect(f.origin, size));
}

// ---- Conversions

QPointF KesPlatformView::qtPointFromPoint(cg::Point point) const
{
    return isFlipped() ? QPointF(point.x, point.y) : QPointF(point.x, height() - point.y);
}

cg::Point KesPlatformView::pointFromQtPoint(QPointF point) const
{
    return isFlipped() ? cg::Point(point.x(), point.y()) : cg::Point(point.x(), height() - point.y());
}

namespace {
QPointF kesQtPointOfWidget(const QWidget *widget, cg::Point point)
{
    if (const auto *view = dynamic_cast<const KesPlatformView *>(widget)) return view->qtPointFromPoint(point);
    return QPointF(point.x, point.y);
}
cg::Point kesPointOfWidget(const QWidget *widget, QPointF point)
{
    if (const auto *view = dynamic_cast<const KesPlatformView *>(widget)) return view->pointFromQtPoint(point);
    return {point.x(), point.y()};
}
} // namespace

cg::Point KesPlatformView::convertPointToView(cg::Point point, const QWidget *view) const
{
    const QWidget *top = window();
    const QPointF inTop = mapTo(top, qtPointFromPoint(point));
    if (!view) return {inTop.x(), top->height() - inTop.y()};
    return kesPointOfWidget(view, view->mapFrom(top, inTop));
}

cg::Point KesPlatformView::convertPointFromView(cg::Point point, const QWidget *view) const
{
    const QWidget *top = window();
    const QPointF inTop = view ? view->mapTo(top, kesQtPointOfWidget(view, point)) : QPointF(point.x, top->height() - point.y);
    return pointFromQtPoint(mapFrom(top, inTop));
}

namespace {
cg::Rect kesRectThroughPoints(const cg::Rect &rect, const std::function<cg::Point(cg::Point)> &convert)
{
    const cg::Rect r = rect.standardized();
    const cg::Point a = convert(r.origin), b = convert({r.maxX(), r.maxY()});
    return cg::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}
} // namespace

cg::Rect KesPlatformView::convertRectToView(const cg::Rect &rect, const QWidget *view) const
{
    return kesRectThroughPoints(rect, [&](cg::Point p) { return convertPointToView(p, view); });
}

cg::Rect KesPlatformView::convertRectFromView(const cg::Rect &rect, const QWidget *view) const
{
    return kesRectThroughPoints(rect, [&](cg::Point p) { return convertPointFromView(p, view); });
}

cg::Point KesPlatformView::convertPointFromScreen(cg::Point point) const
{
    return convertPointFromWindow(KesWindowConvertPointFromScreen(this, point));
}

cg::Point KesPlatformView::convertPointToScreen(cg::Point point) const
{
    return KesWindowConvertPointToScreen(this, convertPointToWindow(point));
}

// ---- The category operations

cg::Point KesPlatformView::mouseLocation() const { return convertPointFromScreen(KesInputState::pointerLocation()); }

bool KesPlatformView::isFirstResponder() const { return hasWindow() && window()->focusWidget() == this; }

namespace {
void kesTraverseSubviews(QWidget *view, const KesViewWalkBlock &block)
{
    if (!block) return;
    bool stop = false;
    block(view, &stop);
    if (stop) return;
    for (QObject *child : view->children())
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow()) kesTraverseSubviews(widget, block);
}
} // namespace

void KesPlatformView::traverseAllSubviews(const KesViewWalkBlock &block) { kesTraverseSubviews(this, block); }

void KesPlatformView::traverseAllSuperviews(const KesViewWalkBlock &block)
{
    if (!block) return;
    for (QWidget *view = this; view; view = view->isWindow() ? nullptr : view->parentWidget()) {
        bool stop = false;
        block(view, &stop);
        if (stop) return;
    }
}

cg::Point KesPlatformView::toolTipLocationOnScreen() const
{
    const cg::Rect b = bounds();
    return convertPointToScreen({b.midX(), b.maxY()});
}

void KesPlatformView::showToolTip(const QString &text)
{
    const cg::Point at = toolTipLocationOnScreen();
    QToolTip::showText(QPoint(int(std::lround(at.x)), int(std::lround(at.y))), text, this);
}

// ---- Autoresizing


void KesPlatformView::resizeWithOldSuperviewSize(cg::Size oldSize)
{
    const QWidget *parent = parentWidget();
    if (!parent) return;
    // The frame as it stood in the superview before its resize: an unflipped
    // superview's y counts from the bottom edge it had then.
    cg::Rect f = kesFrameInParent(geometry(), oldSize.height, KesWidgetIsFlipped(parent));
    const unsigned mask = m_autoresizingMask;
    cg::AutoresizeAxis(&f.origin.x, &f.size.width, oldSize.width, parent->width(), mask & KesViewMinXMargin, mask & KesViewWidthSizable,
                  mask & KesViewMaxXMargin);
    cg::AutoresizeAxis(&f.origin.y, &f.size.height, oldSize.height, parent->height(), mask & KesViewMinYMargin, mask & KesViewHeightSizable,
                  mask & KesViewMaxYMargin);
    setFrame(f);
}

void KesPlatformView::resizeSubviewsWithOldSize(QSize oldSize)
{
    for (QObject *child : children()) {
        auto *view = dynamic_cast<KesPlatformView *>(child);
        if (!view || view->isWindow()) continue;
        // Qt joins the resizes of a hidden widget into one event without
        // the old size: each subview knows the size it was laid out in.
        const QSize old = view->m_superviewSizeAtLayout.isValid() ? view->m_superviewSizeAtLayout : oldSize;
        if (old.isValid() && old != size()) view->resizeWithOldSuperviewSize(cg::Size(old.width(), old.height()));
    }
}

void KesPlatformView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    noteSuperviewSize();
    if (m_autoresizesSubviews) resizeSubviewsWithOldSize(event->oldSize());
    m_cursorRectsValid = false;
    resyncTrackingAreas();
}

void KesPlatformView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    noteSuperviewSize();
    resyncTrackingAreas();
}

// ---- Backing scale

void KesPlatformView::updateBackingScale()
{
    const double scale = devicePixelRatioF();
    if (scale == m_backingScale) return;
    m_backingScale = scale;
    viewDidChangeBackingProperties();
}

void KesPlatformView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) resyncTrackingAreas();
}

bool KesPlatformView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a press a menu shortcut could take is a key equivalent: one
        // with Command (Ctrl) or Control (Meta) held, or a function key. The
        // others are left to Qt untouched, without converting them.
        const int qtKey = key->key();
        const bool isModifierKey = qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Meta || qtKey == Qt::Key_Alt ||
                                   qtKey == Qt::Key_AltGr || qtKey == Qt::Key_CapsLock || qtKey == Qt::Key_Super_L || qtKey == Qt::Key_Super_R;
        const bool couldBeShortcut =
            !isModifierKey && ((key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35));
        if (couldBeShortcut) {
            const QKeyEvent press(QEvent::KeyPress, qtKey, key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(), key->nativeModifiers(),
                                  key->text(), key->isAutoRepeat(), key->count());
            if (performKeyEquivalent(KesInputConverter::shared().convertKey(&press))) {
                // Accepting the override keeps the key from the shortcuts; the
                // press Qt then delivers was handled already.
                key->accept();
                m_swallowNextPress = true;
                return true;
            }
        }
        return QWidget::event(event);
    }
    if (event->type() == QEvent::KeyPress && m_wantsTabKeys) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    // Qt 6.4 tells no change of the device pixel ratio itself: a move to
    // another screen (or the first show) is when it can change.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) updateBackingScale();
    return QWidget::event(event);
}

// ---- Keys

void KesPlatformView::keyDown(const KesPlatformEvent &) { m_keyTaken = false; }
void KesPlatformView::keyUp(const KesPlatformEvent &) { m_keyTaken = false; }
void KesPlatformView::flagsChanged(const KesPlatformEvent &) { m_keyTaken = false; }
bool KesPlatformView::performKeyEquivalent(const KesPlatformEvent &) { return false; }

void KesPlatformView::keyPressEvent(QKeyEvent *event)
{
    if (m_swallowNextPress) {
        m_swallowNextPress = false;
        event->accept();
        return;
    }
    const KesPlatformEvent record = KesInputConverter::shared().convertKey(event);
    m_keyTaken = true;
    if (record.type == KesPlatformEventType_FlagsChanged) flagsChanged(record);
    else keyDown(record);
    // A hook that passed the key on leaves it to the superview, as Qt's own handler does.
    if (m_keyTaken) event->accept();
    else QWidget::keyPressEvent(event);
}

void KesPlatformView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat()) {
        // A held key repeats as presses; Qt's releases in between are not the key's release.
        event->accept();
        return;
    }
    const KesPlatformEvent record = KesInputConverter::shared().convertKey(event);
    m_keyTaken = true;
    if (record.type == KesPlatformEventType_FlagsChanged) flagsChanged(record);
    else keyUp(record);
    if (m_keyTaken) event->accept();
    else QWidget::keyReleaseEvent(event);
}

// ---- Drawing

void KesPlatformView::drawRect(cg::Context &, const cg::Rect &) {}

void KesPlatformView::paintEvent(QPaintEvent *event)
{
    if (width() <= 0 || height() <= 0) return;
    const double scale = devicePixelRatioF();
    const auto context = cg::Context::createBitmap(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)), scale);
    if (isFlipped()) {
        context->translateCTM(0, height());
        context->scaleCTM(1, -1);
    }
    const QRect dirty = event->rect();
    const cg::Point a = pointFromQtPoint(dirty.topLeft()), b = pointFromQtPoint(QPointF(dirty.x() + dirty.width(), dirty.y() + dirty.height()));
    drawRect(*context, cg::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
    // The bitmap goes on screen as it is: a picture made of it would convert
    // every pixel to another byte order and back, per view and per paint.
    const QImage &bitmap = context->bitmapImage();
    QPainter painter(this);
    painter.drawImage(QRectF(0, 0, bitmap.width() / scale, bitmap.height() / scale), bitmap, QRectF(bitmap.rect()));
}

// ---- Tracking areas

void KesPlatformView::addTrackingArea(const KesTrackingArea &area)
{
    m_tracking.push_back(area);
    m_inside.push_back(area.options & KesTrackingAssumeInside);
    setMouseTracking(true);
}

void KesPlatformView::removeTrackingAreasWithTag(int tag)
{
    for (std::size_t i = m_tracking.size(); i-- > 0;)
        if (m_tracking[i].tag == tag) {
            m_tracking.erase(m_tracking.begin() + long(i));
            m_inside.erase(m_inside.begin() + long(i));
        }
}

bool KesPlatformView::trackingAreaIsActive(const KesTrackingArea &area) const
{
    if (area.options & KesTrackingActiveAlways) return true;
    if ((area.options & KesTrackingActiveInKeyWindow) && window()->isActiveWindow()) return true;
    if ((area.options & KesTrackingActiveInActiveApp) && QGuiApplication::applicationState() == Qt::ApplicationActive) return true;
    if ((area.options & KesTrackingActiveWhenFirstResponder) && isFirstResponder()) return true;
    return false;
}

void KesPlatformView::trackPointer(cg::Point screenPoint, bool moved)
{
    const cg::Point point = convertPointFromScreen(screenPoint);
    KesPlatformEvent event;
    event.locationOnScreen = screenPoint;
    event.modifierFlags = KesInputState::modifierFlags();
    for (std::size_t i = 0; i < m_tracking.size(); ++i) {
        const KesTrackingArea area = m_tracking[i];
        const cg::Rect rect = (area.options & KesTrackingInVisibleRect) ? bounds() : area.rect;
        const bool inside = trackingAreaIsActive(area) && isVisible() && rect.contains(point);
        if (inside != bool(m_inside[i])) {
            m_inside[i] = inside;
            if (area.options & KesTrackingMouseEnteredAndExited) {
                event.type = inside ? KesPlatformEventType_MouseEntered : KesPlatformEventType_MouseExited;
                inside ? mouseEntered(event, area.tag) : mouseExited(event, area.tag);
            }
        } else if (inside && moved && (area.options & KesTrackingMouseMoved)) {
            event.type = KesPlatformEventType_MouseMoved;
            mouseMovedInArea(event, area.tag);
        }
    }
}

void KesPlatformView::resyncTrackingAreas()
{
    if (!m_tracking.empty()) trackPointer(KesInputState::pointerLocation(), false);
}

void KesPlatformView::resyncTrackingAreasOfWindow(QWidget *window)
{
    if (!window) return;
    // Held weakly: an area's entered or exited may close views of the window.
    std::vector<QPointer<KesPlatformView>> views;
    if (auto *view = dynamic_cast<KesPlatformView *>(window)) views.emplace_back(view);
    // The views have no meta-object of their own: Qt's typed search would take every widget for one.
    for (QWidget *child : window->findChildren<QWidget *>())
        if (auto *view = dynamic_cast<KesPlatformView *>(child)) views.emplace_back(view);
    for (const QPointer<KesPlatformView> &view : views)
        if (view) view->resyncTrackingAreas();
}

void KesPlatformView::mouseEntered(const KesPlatformEvent &, int) {}
void KesPlatformView::mouseExited(const KesPlatformEvent &, int) {}
void KesPlatformView::mouseMovedInArea(const KesPlatformEvent &, int) {}

void KesPlatformView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF global = event->globalPosition();
    trackPointer({global.x(), global.y()}, true);
    updateCursorForPoint(pointFromQtPoint(event->position()));
    QWidget::mouseMoveEvent(event);
    handOnMoveOutside(*event);
}

void KesPlatformView::handOnMoveOutside(const QMouseEvent &event)
{
    // A click tracked to its release (a button's, a slider's) leaves the
    // window routing every later move to the view pressed, as if the press
    // still held, until the next press: the view under the pointer, a
    // canvas waiting for the pointer among them, would see none. A move
    // without a button that lands outside this view goes on to the view
    // under the pointer that follows moves.
    if (event.buttons() != Qt::NoButton || rect().contains(event.position().toPoint())) return;
    const QPoint global = event.globalPosition().toPoint();
    QWidget *under = QApplication::widgetAt(global);
    while (under && !under->hasMouseTracking()) under = under->isWindow() ? nullptr : under->parentWidget();
    if (!under || under == this || under->window() != window()) return;
    QMouseEvent moved(QEvent::MouseMove, QPointF(under->mapFromGlobal(global)), event.globalPosition(), Qt::NoButton, Qt::NoButton, event.modifiers());
    QCoreApplication::sendEvent(under, &moved);
}

void KesPlatformView::leaveEvent(QEvent *event)
{
    resyncTrackingAreas();
    QWidget::leaveEvent(event);
}

// ---- Cursor rectangles

void KesPlatformView::addCursorRect(const cg::Rect &rect, const KesCursorPtr &cursor)
{
    m_cursorRects.push_back({rect, cursor});
    setMouseTracking(true);
}

void KesPlatformView::discardCursorRects() { m_cursorRects.clear(); }

KesCursorPtr KesPlatformView::cursorAtPoint(cg::Point point) const
{
    if (!m_cursorRectsValid) {
        auto *self = const_cast<KesPlatformView *>(this);
        self->m_cursorRectsValid = true;
        self->discardCursorRects();
        self->resetCursorRects();
    }
    for (const CursorRect &entry : m_cursorRects)
        if (entry.rect.contains(point)) return entry.cursor;
    return nullptr;
}

void KesPlatformView::invalidateCursorRects()
{
    m_cursorRectsValid = false;
    updateCursorForPoint(mouseLocation());
}

void KesPlatformView::updateCursorForPoint(cg::Point point)
{
    // The view's own cursor, not Qt's application-wide override cursor.
    if (const KesCursorPtr cursor = cursorAtPoint(point))
        setCursor(cursor->qtCursor());
    else
        unsetCursor();
}

void KesPlatformView::sendMouseEnteredOrExitedByPointer(int trackingTag)
{
    const cg::Point pointer = mouseLocation();
    KesPlatformEvent current;
    current.locationOnScreen = convertPointToScreen(pointer);
    if (bounds().contains(pointer)) {
        current.type = KesPlatformEventType_MouseEntered;
        mouseEntered(current, trackingTag);
    } else {
        current.type = KesPlatformEventType_MouseExited;
        mouseExited(current, trackingTag);
    }
}
