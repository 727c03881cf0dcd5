#pragma once
// The value editors' popover: an overlay window (KesPopoverWindow) beside a
// rectangle of a positioning view, which must lie in a scroll view (the
// inspector's), holding one content view. The shape is drawn by the frame
// view; the content sits 11 points in from the drawn frame, which is the
// content's desired size plus 22 each way at the top of a 220 × 700 window.
//
// It opens and closes by scaling and fading a snapshot of itself in a
// larger overlay (the ghost window: 60 points more on every side, above the
// popover), on the layers' clock; it follows the inspector while it updates
// or scrolls and the window when it is resized. Coordinates named "screen"
// here are the top-level widget's (y up from its bottom edge).
//
// States: initialized → (open) opening → (the open animation finished)
// ready; opening or ready → (close) closing → (0.2 s later) closed. A
// closed popover is not opened again. The owner holds the popover; the
// content view stays the caller's (a closed or dropped popover lets go of it).
// Escape (key code 53) in the popover's window closes it while it opens or
// is ready.

#include "controls/containers/KesAnimatedContentView.h"
#include "platform/geometry/CGGeometry.h"

#include <memory>

class KesPopoverFrameView;
class KesPopoverWindow;
class QWidget;
namespace ca {
class Layer;
struct AnimationGroup;
} // namespace ca

enum KesPopoverState : long {
    KesPopoverState_Initialized = 0,
    KesPopoverState_Opening = 1,
    KesPopoverState_Ready = 2,
    KesPopoverState_Closing = 3,
    KesPopoverState_Closed = 4,
};

// The popover's owner; the popover never messages it.
class KesPopoverDelegate {
public:
    virtual ~KesPopoverDelegate() = default;
};

class KesPopover : public KesAnimatedContentViewDelegate, public std::enable_shared_from_this<KesPopover> {
public:
    // A popover in a 220 × 700 window, initialized and not shown.
    static std::shared_ptr<KesPopover> popoverWithView(QWidget *contentView, const cg::Rect &positioningRect, QWidget *positioningView,
                                                       double xOffset, const std::shared_ptr<KesPopoverDelegate> &delegate);
    static std::shared_ptr<KesPopover> make(const cg::Rect &contentRect, QWidget *contentView, const cg::Rect &positioningRect,
                                            QWidget *positioningView, double xOffset, const std::shared_ptr<KesPopoverDelegate> &delegate);
    ~KesPopover() override;
    KesPopover(const KesPopover &) = delete;
    KesPopover &operator=(const KesPopover &) = delete;

    void open();
    void close();
    // Closes at once, without the fade and without drawing anything: for an
    // owner going away, whose window may already be being destroyed.
    void closeWithoutAnimation();
    // Moves and sizes the drawn popover to the positioning rectangle and the desired size.
    void updatePositionWithAnimation(bool animated);

    QWidget *contentView() const;
    // The same view again rebuilds nothing.
    void setContentView(QWidget *view);
    void setPointerXPosition(double x);

    cg::Size desiredSize() const;
    void setDesiredSize(cg::Size size);
    // A zero rectangle stands for the positioning view's bounds: the first
    // read takes them and keeps them.
    cg::Rect positioningRect();
    void setPositioningRect(const cg::Rect &rect);
    double xOffset() const;
    KesPopoverState state() const;
    bool isSubscribedToRequiredNotifications() const;
    bool isInspectorChanging() const;
    bool hasInitializedPosition() const;
    cg::Point desiredOrigin() const;
    cg::Point lastOrigin() const;
    KesPopoverWindow *window() const;
    // Null once closed.
    KesPopoverWindow *ghostWindow() const;
    KesPopoverFrameView *popoverFrameView() const;
    ca::Layer *animLayer() const;
    QWidget *positioningView() const;
    std::shared_ptr<KesPopoverDelegate> delegate() const;

    // The window origin for the rectangle (the popover's own positioning
    // rectangle), and whether the arrow shows; both set the frame view's arrow.
    cg::Point originForPositioningRect(const cg::Rect &rect);
    bool isArrowVisible();
    // Where the window's origin goes for the arrow's point S (the clamped
    // centre in screen coordinates): its top edge 4 points below S, the
    // arrow over S. Positioning lowers it 5 more.
    static cg::Point originForAnchor(cg::Point anchor, double positioningWidth, cg::Size windowSize, double xOffset);

    // The Escape monitor: an application event filter, passing every event on.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const;

    void inspectorWillChange();
    void inspectorDidChange();
    void inspectorDidScroll();
    void documentWindowDidResize();

    void animatedContentViewDidChangeDesiredSize(KesAnimatedContentView *view, cg::Size size) override;
    void animationDidStop(const ca::AnimationGroup &animation, bool finished);

    void initializeGhostWindow();
    void captureAndAnimate();
    void grabAndAnimate();
    void animateImageLayer(ca::Layer &layer, bool open);

    // The window-style conversions: 11 points on every side.
    static cg::Rect frameRectForContentRect(const cg::Rect &rect);
    static cg::Rect contentRectForFrameRect(const cg::Rect &rect);
    static cg::Rect constrainFrameRect(const cg::Rect &rect) { return rect; }

private:
    KesPopover();
    void initialize(const cg::Rect &contentRect, QWidget *contentView, const cg::Rect &positioningRect, QWidget *positioningView,
                    double xOffset, const std::shared_ptr<KesPopoverDelegate> &delegate);
    struct Private;
    std::unique_ptr<Private> d;
};
