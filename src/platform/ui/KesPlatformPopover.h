#pragma once
// The platform's popover, which Qt lacks: a content view in a frameless
// child window of the owner's window, beside a rectangle of a positioning
// view, with an arrow on the preferred edge pointing at it. The dark frame
// and the arrow are drawn here. Shown with showRelativeToRect and closed with
// close (the weak delegate hears will-close, then did-close); each show posts
// "NSPopoverDidShowNotification" on the default centre with the popover as
// its object.
//
// Transient popovers (behaviour 1) close on a press in any other window of
// the application (but on the view they point at, whose action decides) and
// when the application is deactivated.
// Semitransient popovers (behaviour 2) close when the designer works
// elsewhere in the owner's window: a press in that window outside the
// popover, or Escape in the popover. Another application taking the focus
// closes nothing. Keys typed while the popover window has the focus and are
// not Escape reach keyDown, which does nothing here.
//
// The edges are the positioning view's: MinY is below the rectangle in an
// unflipped view (y up) and above it in a flipped one or a plain widget.
// Main thread only.

#include "platform/geometry/CGGeometry.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <memory>

class KesPlatformPopover;
class QKeyEvent;
class QWidget;

enum KesRectEdge : long { KesRectEdge_MinX = 0, KesRectEdge_MinY = 1, KesRectEdge_MaxX = 2, KesRectEdge_MaxY = 3 };

enum KesPopoverBehavior : long {
    KesPopoverBehavior_ApplicationDefined = 0,
    KesPopoverBehavior_Transient = 1,
    KesPopoverBehavior_Semitransient = 2,
};

enum class KesPopoverAppearance { Aqua, VibrantDark };

// The posted name of every show.
extern const QString KesPopoverDidShowNotification;

// What a popover shows: an object with a view (a view controller).
class KesPopoverContentViewController {
public:
    virtual ~KesPopoverContentViewController();
    virtual QWidget *popoverContentView() = 0;
};

class KesPlatformPopoverDelegate {
public:
    virtual ~KesPlatformPopoverDelegate();
    virtual void popoverWillClose(KesPlatformPopover *popover);
    virtual void popoverDidClose(KesPlatformPopover *popover);
};

// Owners let a popover go as they hear that it closes: a popover owned
// through a shared pointer keeps itself until its close is done.
class KesPlatformPopover : public std::enable_shared_from_this<KesPlatformPopover> {
public:
    KesPlatformPopover();
    virtual ~KesPlatformPopover();
    KesPlatformPopover(const KesPlatformPopover &) = delete;
    KesPlatformPopover &operator=(const KesPlatformPopover &) = delete;

    const std::shared_ptr<KesPopoverContentViewController> &contentViewController() const { return m_contentViewController; }
    void setContentViewController(std::shared_ptr<KesPopoverContentViewController> controller);
    // The content's size; the window adds the frame and the arrow.
    cg::Size contentSize() const { return m_contentSize; }
    void setContentSize(cg::Size size);
    // In the positioning view's coordinates; setting it moves a shown popover.
    cg::Rect positioningRect() const { return m_positioningRect; }
    void setPositioningRect(const cg::Rect &rect);
    KesRectEdge preferredEdge() const { return m_preferredEdge; }
    KesPopoverBehavior behavior() const { return m_behavior; }
    void setBehavior(KesPopoverBehavior behavior) { m_behavior = behavior; }
    KesPopoverAppearance appearance() const { return m_appearance; }
    void setAppearance(KesPopoverAppearance appearance) { m_appearance = appearance; }

    std::shared_ptr<KesPlatformPopoverDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesPlatformPopoverDelegate> &delegate) { m_delegate = delegate; }

    // Shows (or moves) the popover beside the rectangle of the view, in a
    // child window of the view's window.
    void showRelativeToRect(const cg::Rect &rect, QWidget *positioningView, KesRectEdge preferredEdge);
    // Closes a shown popover; nothing when it is not shown. The delegate may
    // drop its popover on hearing it will close.
    void close();
    bool isShown() const;

    // The window the content sits in while shown (nullptr before the first show).
    QWidget *popoverWindow() const { return m_window; }
    // Its frame in Qt's global coordinates, and where the arrow's tip is there.
    QRect windowFrameOnScreen() const;
    QPoint arrowTipOnScreen() const { return m_arrowTip; }

    // A key the popover window got while it had the focus (Escape excepted).
    virtual void keyDown(QKeyEvent *event);

    // The frame's inset around the content and the arrow's length.
    static constexpr int kContentInset = 6;
    static constexpr int kArrowLength = 10;
    static constexpr int kArrowHalfWidth = 10;

private:
    class Window;
    class OwnerWatch;
    void layoutWindow();

    std::shared_ptr<KesPopoverContentViewController> m_contentViewController;
    cg::Size m_contentSize;
    cg::Rect m_positioningRect;
    QPointer<QWidget> m_positioningView;
    KesRectEdge m_preferredEdge = KesRectEdge_MinY;
    KesPopoverBehavior m_behavior = KesPopoverBehavior_ApplicationDefined;
    KesPopoverAppearance m_appearance = KesPopoverAppearance::Aqua;
    std::weak_ptr<KesPlatformPopoverDelegate> m_delegate;
    QPointer<QWidget> m_window;
    std::unique_ptr<OwnerWatch> m_ownerWatch;
    QPoint m_arrowTip;
    bool m_closing = false;
};
