#pragma once
// The popover's window: an overlay, not a window of the window system. It
// is a frameless, transparent child of the positioning view's top-level
// widget, raised above that widget's content; attaching it as a child
// window reparents and raises it. Its frame is kept in the top-level
// widget's coordinates, y up from its bottom edge (the platform's screen
// coordinates for the popover), and written as Qt's geometry there.
//
// The wheel over the popover goes on to the positioning view, so it
// scrolls the inspector beneath. Its alpha is painted (an opacity effect).

#include "platform/ui/KesPlatformView.h"

#include <memory>

class KesPopoverFrameView;

class KesPopoverWindow : public KesPlatformView {
public:
    // A window of the content rectangle's size, not attached and not shown.
    explicit KesPopoverWindow(const cg::Rect &contentRect);
    ~KesPopoverWindow() override;

    // Weak, all three.
    QWidget *positioningView() const;
    void setPositioningView(QWidget *view);
    KesPlatformView *clipView() const;
    void setClipView(KesPlatformView *view);
    KesPopoverFrameView *frameView() const;
    void setFrameView(KesPopoverFrameView *view);

    // The view filling the window; a new one takes the old one's place, and the old one is deleted.
    QWidget *contentView() const;
    void setContentView(QWidget *view);

    bool canBecomeKeyWindow() const { return true; }
    bool canBecomeMainWindow() const { return false; }

    // The frame in the top-level widget's coordinates (y up).
    cg::Rect windowFrame() const { return m_windowFrame; }
    // Moves and sizes the window at once, or through its animator.
    void setWindowFrame(const cg::Rect &frame);
    void animateWindowFrame(const cg::Rect &frame);
    // Becomes a child of the top-level widget of the view, shown and raised
    // above what is there already; the frame keeps its place.
    void attachAbove(QWidget *view);
    // Hidden; it stays a child of its top-level widget.
    void orderOut();

    // The painted alpha, set at once (the animator's own is KesViewAnimator's).
    double alphaValue() const;
    void setAlphaValue(double alpha);

    // Only the drawn part, from the arrow's tip down to the height, shows and
    // takes the pointer: the rest of the tall window, and the strip above the
    // tip that overlaps the button, let clicks reach what lies beneath.
    void setDrawnHeight(double height);
    // How far below the window's top the drawn shape (the arrow's tip) begins.
    static constexpr double drawnShapeTop = 8;

    // The Qt geometry the frame takes in the parent (the frame itself without one).
    QRect qtGeometryForFrame(const cg::Rect &frame) const;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
    cg::Rect m_windowFrame;
};
