#pragma once
// The base of the platform's views (the custom controls derive from it), over
// QWidget. A view keeps the platform's coordinates: unflipped by default, so
// its y runs upwards from its bottom edge, or flipped (y down, as Qt's). The
// conversion to Qt's coordinates happens once per point and rectangle at the
// Qt boundary; a plain QWidget counts as flipped.
//
// Coordinates:
//   - the view's own (bounds: origin (0, 0), the widget's size);
//   - its frame, in its superview's coordinates and y sense;
//   - the window's: the platform's window base coordinates, y up from the
//     bottom-left corner of the top-level widget;
//   - the screen's: Qt's global coordinates (logical pixels, y down), as the
//     event records and the canvas have them.
//
// Drawing goes through a cg::Context (drawRect) at the widget's device pixel
// ratio: y-up for an unflipped view, with the context flipped for a flipped
// one. The view keeps autoresizing masks, tracking areas, cursor
// rectangles, the backing-scale hook and the category operations of views
// (point conversions, the pointer's place, the first-responder test, walks
// over the view tree and tool tips).
//
// Keys reach a view as the platform's records through its key hooks: a press
// or release through keyDown and keyUp, a modifier key's through
// flagsChanged, and before a press that a menu shortcut could take (Command
// or Control held, or a function key), through performKeyEquivalent (Qt's
// shortcut override). A view answering YES there
// takes the key from the window's menus and the press that follows is
// swallowed. A hook a view does not take passes the key on to its superview.

#include "platform/geometry/CGGeometry.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/KesPlatformEvent.h"

#include <QtWidgets/QWidget>
#include <functional>
#include <vector>

namespace cg {
class Context;
}

// The platform's autoresizing mask bits.
enum KesAutoresizingMask : unsigned {
    KesViewNotSizable = 0,
    KesViewMinXMargin = 1,
    KesViewWidthSizable = 2,
    KesViewMaxXMargin = 4,
    KesViewMinYMargin = 8,
    KesViewHeightSizable = 16,
    KesViewMaxYMargin = 32,
};

// The platform's tracking-area options.
enum KesTrackingAreaOption : unsigned {
    KesTrackingMouseEnteredAndExited = 0x01,
    KesTrackingMouseMoved = 0x02,
    KesTrackingCursorUpdate = 0x04,
    KesTrackingActiveWhenFirstResponder = 0x10,
    KesTrackingActiveInKeyWindow = 0x20,
    KesTrackingActiveInActiveApp = 0x40,
    KesTrackingActiveAlways = 0x80,
    KesTrackingAssumeInside = 0x100,
    KesTrackingInVisibleRect = 0x200,
    KesTrackingEnabledDuringMouseDrag = 0x400,
};

struct KesTrackingArea {
    cg::Rect rect;    // in the view's coordinates
    unsigned options; // KesTrackingAreaOption bits
    int tag = 0;      // the caller's, to tell its areas apart (the platform's user info)
};

// Walks over the view tree: the block gets each view and a fresh stop flag.
using KesViewWalkBlock = std::function<void(QWidget *view, bool *stop)>;

class KesPlatformView : public QWidget {
public:
    explicit KesPlatformView(QWidget *parent = nullptr);
    ~KesPlatformView() override;

    // NO by default, as on the platform.
    virtual bool isFlipped() const { return false; }

    // ---- Geometry in the platform's sense
    cg::Rect bounds() const;
    // In the superview's coordinates (the screen's, without a superview).
    cg::Rect frame() const;
    void setFrame(const cg::Rect &frame);
    void setFrameSize(cg::Size size);

    // ---- Conversions (points and rectangles)
    // Between the view and another (nullptr: the window's base coordinates).
    cg::Point convertPointFromView(cg::Point point, const QWidget *view) const;
    cg::Point convertPointToView(cg::Point point, const QWidget *view) const;
    cg::Rect convertRectFromView(const cg::Rect &rect, const QWidget *view) const;
    cg::Rect convertRectToView(const cg::Rect &rect, const QWidget *view) const;
    cg::Point convertPointFromWindow(cg::Point point) const { return convertPointFromView(point, nullptr); }
    cg::Point convertPointToWindow(cg::Point point) const { return convertPointToView(point, nullptr); }
    // Through the window to the screen and back.
    cg::Point convertPointFromScreen(cg::Point point) const;
    cg::Point convertPointToScreen(cg::Point point) const;

    // A view's own point as a Qt point of the widget, and back.
    QPointF qtPointFromPoint(cg::Point point) const;
    cg::Point pointFromQtPoint(QPointF point) const;

    // ---- The category operations of views
    // Marks the whole view for redrawing.
    void setNeedsDisplay() { update(); }
    // The pointer now, in the view's coordinates.
    cg::Point mouseLocation() const;
    // Whether the view is its window's first responder (its focus widget); a
    // view without a window never is.
    bool isFirstResponder() const;
    // Whether the view sits in a window: a top-level widget above it.
    bool hasWindow() const { return parentWidget() != nullptr; }
    // Depth-first, pre-order; a stop skips only that view's subtree.
    void traverseAllSubviews(const KesViewWalkBlock &block);
    // The view, its superview, … up to the view without a superview.
    void traverseAllSuperviews(const KesViewWalkBlock &block);
    // Shows the text as a tool tip at the middle of the bounds' edge at
    // maximum y (the bottom of a flipped view, the top of an unflipped one).
    void showToolTip(const QString &text);
    // Where showToolTip puts the tip, in screen coordinates.
    cg::Point toolTipLocationOnScreen() const;
    // Flexible width plus flexible height (18).
    static unsigned autoresizingMaskForFlexibleSize() { return KesViewWidthSizable | KesViewHeightSizable; }

    // ---- Autoresizing
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    // What the superview's resize from `oldSize` does to this view's frame.
    void resizeWithOldSuperviewSize(cg::Size oldSize);
    // Applies the subviews' masks for a change from the size each was laid
    // out in (the old size for those that never were). A resize event runs
    // it; setFrame runs it at once on a widget Qt tells no resize (hidden).
    void resizeSubviewsWithOldSize(QSize oldSize);

    // ---- Backing scale (device pixels per point)
    double backingScaleFactor() const { return m_backingScale; }
    // Compares the widget's device pixel ratio with the last one seen and
    // runs viewDidChangeBackingProperties when it changed. The view calls it
    // whenever its window may have moved to another screen.
    void updateBackingScale();

    // ---- Tracking areas
    void addTrackingArea(const KesTrackingArea &area);
    void removeTrackingAreasWithTag(int tag);
    const std::vector<KesTrackingArea> &trackingAreas() const { return m_tracking; }
    // Sends the view entered or exited for each area by where the pointer
    // is now. Runs after every change of the view's geometry.
    void resyncTrackingAreas();
    // The same for every view of the window (and the window itself, when
    // it is one): run after a menu closes, since a pointer that crossed a
    // view's edge while the menu held it told that view nothing.
    static void resyncTrackingAreasOfWindow(QWidget *window);
    // Sends mouseEntered or mouseExited for the tag, by whether the pointer
    // is in the bounds now, whatever was sent before: the hover resync a
    // view runs after replacing its tracking area.
    void sendMouseEnteredOrExitedByPointer(int trackingTag);

    // ---- Keys
    // Tab and Shift-Tab reach keyDown instead of moving the focus.
    void setWantsTabKeys(bool on) { m_wantsTabKeys = on; }
    bool wantsTabKeys() const { return m_wantsTabKeys; }
    // The hooks; by default each passes the key on to the superview.
    virtual void keyDown(const KesPlatformEvent &event);
    virtual void keyUp(const KesPlatformEvent &event);
    virtual void flagsChanged(const KesPlatformEvent &event);
    // YES takes the key from the menus; NO (the default) lets the shortcut run.
    virtual bool performKeyEquivalent(const KesPlatformEvent &event);

    // ---- Cursor rectangles
    void addCursorRect(const cg::Rect &rect, const KesCursorPtr &cursor);
    void discardCursorRects();
    // The cursor of the first rectangle holding the point (view coordinates), or nullptr.
    KesCursorPtr cursorAtPoint(cg::Point point) const;
    // Discards the rectangles, asks resetCursorRects again and shows the cursor under the pointer.
    void invalidateCursorRects();

protected:
    // Drawing: the context's user space is the view's own (y-up unflipped,
    // y-down flipped), scaled to the device pixels.
    virtual void drawRect(cg::Context &context, const cg::Rect &dirtyRect);
    virtual void viewDidChangeBackingProperties() {}
    virtual void resetCursorRects() {}
    // Tracking-area events, with the area's tag in `trackingTag`.
    virtual void mouseEntered(const KesPlatformEvent &event, int trackingTag);
    virtual void mouseExited(const KesPlatformEvent &event, int trackingTag);
    virtual void mouseMovedInArea(const KesPlatformEvent &event, int trackingTag);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    // Tracks the pointer, then hands a stray move on (handOnMoveOutside).
    void mouseMoveEvent(QMouseEvent *event) override;
    // A move without a button outside the view goes to the view under the
    // pointer that follows moves, in the same window.
    void handOnMoveOutside(const QMouseEvent &event);
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool trackingAreaIsActive(const KesTrackingArea &area) const;
    void trackPointer(cg::Point screenPoint, bool moved);
    void updateCursorForPoint(cg::Point point);

    // The superview's size when this view's frame was last set or laid out.
    void noteSuperviewSize();
    QSize m_superviewSizeAtLayout;
    unsigned m_autoresizingMask = KesViewNotSizable;
    bool m_autoresizesSubviews = true;
    double m_backingScale = 1;
    std::vector<KesTrackingArea> m_tracking;
    std::vector<bool> m_inside; // per tracking area
    struct CursorRect {
        cg::Rect rect;
        KesCursorPtr cursor;
    };
    std::vector<CursorRect> m_cursorRects;
    bool m_cursorRectsValid = false;
    bool m_wantsTabKeys = false;
    bool m_keyTaken = false;         // the hook running now kept its key
    bool m_swallowNextPress = false; // a key equivalent took the press that follows
};

// The frame of a widget in its parent's platform coordinates: flipped for a
// plain QWidget parent, the parent's own sense for a platform view.
bool KesWidgetIsFlipped(const QWidget *widget);
