/*
 * Shows a content view in an overlay window and animates its opening and closing with a picture of
 * that window, drawn by a second, larger overlay. Creation builds the window, its content and then
 * the ghost; opening places the window, grabs it off screen from a queued call, and runs a scale
 * and fade whose end reveals the real window. The state field ties these steps together: the
 * delayed ones test it, so a popover closed in the meantime is not opened after all. Scrolls,
 * resizes and inspector updates all go through the one positioning method, which also subscribes
 * to scrolling and resizing on its first successful run.
 */
#include "controls/containers/KesPopover.h"

#include "controls/containers/KesFlippedView.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesPopoverFrameView.h"
#include "controls/containers/KesPopoverWindow.h"
#include "foundation/KesMath.h"
#include "foundation/KesOperationQueue+Delay.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/color/CGColorSpace.h"
#include "platform/core/KesAssert.h"
#include "platform/imageio/CGImage.h"
#include "platform/layers/CAAnimationGroup+Kestor.h"
#include "platform/layers/CALayer.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>

#include <algorithm>

namespace {

// Observed on the scroll view's viewport, so that scrolling reaches inspectorDidScroll.
const QString kesPopoverBoundsDidChange = QStringLiteral("NSViewBoundsDidChangeNotification");
// The margin between the drawn frame and the content, and the ghost's beyond the window.
constexpr double kesPopoverMargin = 11;
// Used both to grow the ghost's frame and to place the layer inside it. The two uses must agree,
// or the snapshot would not lie over the popover.
constexpr double kesGhostMargin = 60;
// Shared by the snapshot's animation and the group whose completion removes the ghost in close().
// A shorter group would take the ghost away before the snapshot had faded.
constexpr double kesPopoverAnimationDuration = 0.2;
constexpr unsigned short kesEscapeKeyCode = 53;

// The ghost window: the snapshot's layer over the popover, never in the way of the pointer.
class KesPopoverGhostWindow final : public KesPopoverWindow {
public:
    explicit KesPopoverGhostWindow(const cg::Rect &frame) : KesPopoverWindow(frame), root(ca::Layer::make())
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The root starts at zero because the painter works in the widget's own coordinates, not
        // in those of the window frame.
        root->setFrame(cg::Rect(0, 0, frame.size.width, frame.size.height));
    }
    ca::LayerRef root;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The layers reach the screen only through this paint, so an animation shows only as often
        // as the ghost is asked to update.
        ca::LayerRenderInPainter(*root, painter);
    }
};

// The group's delegate: the group holds it strongly, so it holds the popover weakly.
class KesPopoverAnimationForwarder final : public ca::AnimationDelegate {
public:
    std::weak_ptr<KesPopover> popover;
    void animationDidStop(const ca::AnimationGroup &animation, bool finished) override
    {
        // The lock keeps the popover alive for the length of the call; with the popover gone the
        // message is dropped.
        if (const auto target = popover.lock()) target->animationDidStop(animation, finished);
    }
};

// Hears a widget's or the application's events and passes every one on.
class KesPopoverEventTap final : public QObject {
public:
    std::function<void(QObject *watched, QEvent *event)> handler;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The handler runs before the watched object gets the event.
        if (handler) handler(watched, event);
        return false;
    }
};

// Finds the nearest scroll area above the view. The search starts at the parent, so a view that is
// itself a scroll area does not count; a null view or no match gives null.
QAbstractScrollArea *kesPopoverEnclosingScrollView(QWidget *view)
{
    for (QWidget *w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QAbstractScrollArea *>(w)) return scroll;
    return nullptr;
}

// The overlay's own pixels (the window's snapshot: the overlay is no window of its own, so the
// window picture of the platform layer would show the whole top-level widget).
cg::ImagePtr kesPopoverSnapshot(QWidget *overlay)
{
    const QImage picture = overlay->grab().toImage();
    // A widget with an empty size grabs to a null picture. Callers get a null image and must cope
    // with it.
    if (picture.isNull()) return nullptr;
    return std::make_shared<cg::Image>(picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied),
                                       cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB));
}

// A view's rectangle in its window's base coordinates (y up from the top-level widget's bottom).
cg::Rect kesPopoverRectInWindow(const QWidget *view, const cg::Rect &rect)
{
    if (const auto *platform = dynamic_cast<const KesPlatformView *>(view)) return platform->convertRectToView(rect, nullptr);
    // A plain widget counts y down from its top.
    const QWidget *top = view->window();
    const QPoint at = view->mapTo(top, QPoint(0, 0));
    // The lower edge is the top-level's height less the rectangle's far edge. With a top-level 600
    // high, a view at y 100 and a rectangle from 10 to 30, the result's y is 600 - 130 = 470.
    return cg::Rect(at.x() + rect.origin.x, top->height() - (at.y() + rect.maxY()), rect.size.width, rect.size.height);
}

} // namespace

// Widgets are held through QPointer because a Qt parent may delete them before the popover goes;
// such a pointer then reads as null, which the methods test for.
struct KesPopover::Private {
    // Set by the first successful positioning, so that attaching and subscribing happen once.
    bool isSubscribedToRequiredNotifications = false;
    // True between the inspector's will-update and did-update notifications; scrolls are ignored
    // meanwhile.
    bool isInspectorChanging = false;
    // The drawn popover's size with its margins, not the window's, which keeps the size it was
    // made with.
    cg::Size desiredSize;
    // The last target of positioning. An animated update compares against it and leaves the
    // windows alone when only the size has changed.
    cg::Point desiredOrigin;
    double xOffset = 0;
    // While false, even an animated update jumps straight to its place, as there is no earlier
    // place to move from.
    bool hasInitializedPosition = false;
    QPointer<KesPopoverWindow> window;
    QPointer<KesPopoverGhostWindow> ghostWindow;
    QPointer<QWidget> childContentView;
    QPointer<KesPopoverFrameView> popoverFrameView;
    std::weak_ptr<KesPopoverDelegate> delegate;
    QPointer<QWidget> positioningView;
    cg::Rect positioningRect;
    // Holds the snapshot and is a sublayer of the ghost's root. The reference here keeps it valid
    // after the ghost is gone.
    ca::LayerRef animLayer;
    std::unique_ptr<KesPopoverEventTap> localEventMonitor;
    std::unique_ptr<KesPopoverEventTap> windowResizeTap;
    QPointer<QWidget> observedTopLevel;
    // Where the window returns to after it has been moved off screen for its snapshot.
    cg::Point lastOrigin;
    KesPopoverState state = KesPopoverState_Initialized;
    std::shared_ptr<KesPopoverAnimationForwarder> forwarder = std::make_shared<KesPopoverAnimationForwarder>();
    // Repaints the ghost while an animation runs; null when none does.
    KesRunLoopTimerPtr ghostTicker;

    void stopGhostTicker()
    {
        // Does nothing without a ticker, so the closing paths may call it again.
        if (ghostTicker) ghostTicker->invalidate();
        ghostTicker.reset();
    }
};

KesPopover::KesPopover() : d(std::make_unique<Private>()) {}

KesPopover::~KesPopover()
{
    // The observers, the key filter and the resize filter all capture this object, so they go
    // before anything else is torn down.
    WDMNotificationCenter::removeObserver(this);
    stopMonitoring();
    d->stopGhostTicker();
    if (d->observedTopLevel && d->windowResizeTap) d->observedTopLevel->removeEventFilter(d->windowResizeTap.get());
    // The content stays its owner's: it leaves the window before the window goes.
    if (d->childContentView) {
        d->childContentView->hide();
        d->childContentView->setParent(nullptr);
    }
    // Each pointer is null if Qt has already deleted the widget, and deleting null does nothing.
    delete d->ghostWindow.data();
    delete d->window.data();
}

std::shared_ptr<KesPopover> KesPopover::popoverWithView(QWidget *contentView, const cg::Rect &positioningRect, QWidget *positioningView,
                                                        double xOffset, const std::shared_ptr<KesPopoverDelegate> &delegate)
{
    return make(cg::Rect(0, 0, 220, 700), contentView, positioningRect, positioningView, xOffset, delegate);
}

std::shared_ptr<KesPopover> KesPopover::make(const cg::Rect &contentRect, QWidget *contentView, const cg::Rect &positioningRect,
                                             QWidget *positioningView, double xOffset, const std::shared_ptr<KesPopoverDelegate> &delegate)
{
    // Construction takes two steps because initialize hands out weak and shared pointers to the
    // popover, which work only once a shared pointer owns it.
    std::shared_ptr<KesPopover> popover(new KesPopover());
    popover->initialize(contentRect, contentView, positioningRect, positioningView, xOffset, delegate);
    return popover;
}

void KesPopover::initialize(const cg::Rect &contentRect, QWidget *contentView, const cg::Rect &positioningRect, QWidget *positioningView,
                            double xOffset, const std::shared_ptr<KesPopoverDelegate> &delegate)
{
    d->forwarder->popover = weak_from_this();
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { inspectorWillChange(); }, KesInspectorWillUpdateNotification);
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { inspectorDidChange(); }, KesInspectorDidUpdateNotification);
    // The window comes before the content and the ghost, since both take their size from its
    // frame.
    d->window = new KesPopoverWindow(contentRect);
    d->window->setPositioningView(positioningView);
    d->lastOrigin = cg::Point(0, 0);
    d->state = KesPopoverState_Initialized;
    setContentView(contentView);
    d->delegate = delegate;
    d->positioningView = positioningView;
    d->positioningRect = positioningRect;
    d->hasInitializedPosition = false;
    d->xOffset = xOffset;
    initializeGhostWindow();
}

void KesPopover::initializeGhostWindow()
{
    // Negative insets grow the frame: a 220 × 700 window gets a ghost of 340 × 820 whose origin
    // lies 60 lower and 60 further left.
    const cg::Rect frame = d->window->windowFrame().insetBy(-kesGhostMargin, -kesGhostMargin);
    d->ghostWindow = new KesPopoverGhostWindow(frame);
    d->animLayer = ca::Layer::make();
    // Invisible until the first animation sets the opacity.
    d->animLayer->setOpacity(0);
    d->animLayer->setContentsScale(d->window->devicePixelRatioF());
    // Centre gravity draws the picture at its own size, so the contents scale has to match the
    // screen's.
    d->animLayer->setContentsGravity(ca::GravityCenter);
    d->ghostWindow->root->addSublayer(d->animLayer);
}

// ---- Content

QWidget *KesPopover::contentView() const { return d->childContentView; }

// Builds a new frame view and clip view for each new content: the window holds the frame view,
// which holds the clip, which holds the content.
void KesPopover::setContentView(QWidget *view)
{
    // A null view on a new popover matches the still null content and returns here too. No frame
    // view exists then, which is why other methods test for one.
    if (view == d->childContentView) return;
    // The previous content leaves first, so that the frame view it sat in can go.
    if (d->childContentView) {
        d->childContentView->hide();
        d->childContentView->setParent(nullptr);
    }
    const cg::Size size = d->window->windowFrame().size;
    auto *frameView = new KesPopoverFrameView(cg::Rect(0, 0, size.width, size.height));
    frameView->setArrowVisible(false);
    // The clip view changes size only when positioning sets its frame, in step with the drawn
    // height.
    frameView->setAutoresizesSubviews(false);
    d->window->setContentView(frameView);
    d->window->setFrameView(frameView);

    auto *clip = new KesFlippedView(frameView);
    clip->setFrame(frameView->bounds());
    d->window->setClipView(clip);

    if (auto *animated = dynamic_cast<KesAnimatedContentView *>(view)) animated->setDelegate(shared_from_this());
    d->childContentView = view;
    if (view) {
        // Qt hides a widget when its parent changes, hence the show() below.
        view->setParent(clip);
        if (auto *platform = dynamic_cast<KesPlatformView *>(view)) {
            // Only the origin is set; the content keeps the size it came with.
            platform->setFrame(cg::Rect(kesPopoverMargin, kesPopoverMargin, platform->frame().size.width, platform->frame().size.height));
            // Its distance from the clip view's top stays.
            platform->setAutoresizingMask(KesViewMaxYMargin);
        } else {
            view->move(int(kesPopoverMargin), int(kesPopoverMargin));
        }
        view->show();
    }
    d->popoverFrameView = frameView;
}

void KesPopover::setPointerXPosition(double x)
{
    if (d->popoverFrameView) d->popoverFrameView->setPointerXPosition(x);
}

// Only records the size; nothing moves until the next positioning. Content of 198 × 300 gives a
// drawn size of 220 × 322.
void KesPopover::animatedContentViewDidChangeDesiredSize(KesAnimatedContentView *view, cg::Size size)
{
    KES_ASSERT_TEXT(view->desiredSize() == size, "NSEqualSizes(animatedContentView.desiredSize, newDesiredContentSize)", "");
    d->desiredSize = cg::Size(size.width + 2 * kesPopoverMargin, size.height + 2 * kesPopoverMargin);
}

cg::Rect KesPopover::frameRectForContentRect(const cg::Rect &rect) { return rect.insetBy(-kesPopoverMargin, -kesPopoverMargin); }

cg::Rect KesPopover::contentRectForFrameRect(const cg::Rect &rect)
{
    // The frame's origin is dropped, as the result is relative to the frame: (40, 50, 220, 322)
    // becomes (11, 11, 198, 300).
    return cg::Rect(cg::Point(0, 0), rect.size).insetBy(kesPopoverMargin, kesPopoverMargin);
}

// ---- Properties

cg::Size KesPopover::desiredSize() const { return d->desiredSize; }
void KesPopover::setDesiredSize(cg::Size size) { d->desiredSize = size; }

cg::Rect KesPopover::positioningRect()
{
    // Once taken, the bounds no longer follow the view's size.
    if (d->positioningRect == cg::Rect::zero() && d->positioningView)
        d->positioningRect = cg::Rect(0, 0, d->positioningView->width(), d->positioningView->height());
    return d->positioningRect;
}

// Setting a zero rectangle makes the next read measure the view again.
void KesPopover::setPositioningRect(const cg::Rect &rect) { d->positioningRect = rect; }
double KesPopover::xOffset() const { return d->xOffset; }
KesPopoverState KesPopover::state() const { return d->state; }
bool KesPopover::isSubscribedToRequiredNotifications() const { return d->isSubscribedToRequiredNotifications; }
bool KesPopover::isInspectorChanging() const { return d->isInspectorChanging; }
bool KesPopover::hasInitializedPosition() const { return d->hasInitializedPosition; }
cg::Point KesPopover::desiredOrigin() const { return d->desiredOrigin; }
cg::Point KesPopover::lastOrigin() const { return d->lastOrigin; }
KesPopoverWindow *KesPopover::window() const { return d->window; }
KesPopoverWindow *KesPopover::ghostWindow() const { return d->ghostWindow; }
KesPopoverFrameView *KesPopover::popoverFrameView() const { return d->popoverFrameView; }
ca::Layer *KesPopover::animLayer() const { return d->animLayer.get(); }
QWidget *KesPopover::positioningView() const { return d->positioningView; }
std::shared_ptr<KesPopoverDelegate> KesPopover::delegate() const { return d->delegate.lock(); }

// ---- Position

cg::Point KesPopover::originForAnchor(cg::Point anchor, double positioningWidth, cg::Size windowSize, double xOffset)
{
    // With the anchor at (300, 500), a width of 40, a 220 × 700 window and no offset, x is 300 -
    // 220 + 10 + 20 = 110 and y is 500 - 10 + 6 - 700 = -204. The top edge is then at 496.
    return cg::Point(anchor.x - windowSize.width + 10 + positioningWidth / 2 + xOffset, anchor.y - 10 + 6 - windowSize.height);
}

// Ignores its argument and reads the popover's own rectangle. The centre is worked out relative to
// the scroll view, clamped to it, and turned back into window coordinates, so the popover stops at
// the scroll view's edge when its row scrolls away.
cg::Point KesPopover::originForPositioningRect(const cg::Rect &)
{
    QWidget *view = d->positioningView;
    // Without a positioning view the arrow is left as it was.
    if (!view) return cg::Point();
    // The scroll view's frame, in the window's coordinates; without one the window stands for it.
    QWidget *scroll = kesPopoverEnclosingScrollView(view);
    if (!scroll) scroll = view->window();
    const cg::Rect scrollFrame = kesPopoverRectInWindow(scroll, cg::Rect(0, 0, scroll->width(), scroll->height()));
    const double W = scrollFrame.size.width, H = scrollFrame.size.height;

    const cg::Rect inWindow = kesPopoverRectInWindow(view, positioningRect());
    const cg::Rect R(inWindow.origin.x - scrollFrame.origin.x, inWindow.origin.y - scrollFrame.origin.y, inWindow.size.width,
                     inWindow.size.height);
    const cg::Point C(R.midX(), R.midY());
    // In a scroll view 400 high, a centre at 450 is held at 400.
    const cg::Point clamped(KesClampTo(C.x, 0, W), KesClampTo(C.y, 0, H));
    // Tested on the unclamped centre. At the top half the view's height must fit as well: with H
    // 400 and a view 20 high, a centre at 395 gives 405 and hides the arrow. At the bottom and the
    // sides the centre alone decides.
    const bool arrowVisible = C.y >= 0 && C.y + view->height() / 2.0 <= H && C.x >= 0 && C.x <= W;
    const cg::Size windowSize = d->window->windowFrame().size;
    if (d->popoverFrameView) {
        d->popoverFrameView->setArrowVisible(arrowVisible);
        // Measured from the window's left edge, and the counterpart of originForAnchor: a 220
        // window with a width of 40 gives 220 - 10 - 20 = 190, which added to the origin 110 is
        // the anchor's 300. A change to one formula needs the same change in the other.
        if (arrowVisible) d->popoverFrameView->setPointerXPosition(windowSize.width - 10 - R.size.width / 2 - d->xOffset);
    }
    const cg::Point S(clamped.x + scrollFrame.origin.x, clamped.y + scrollFrame.origin.y);
    return originForAnchor(S, R.size.width, windowSize, d->xOffset);
}

bool KesPopover::isArrowVisible()
{
    // Called for the arrow flag it sets on the frame view; the origin is dropped. Asking whether
    // the arrow shows can therefore change it.
    originForPositioningRect(positioningRect());
    return d->popoverFrameView && d->popoverFrameView->arrowVisible();
}

void KesPopover::updatePositionWithAnimation(bool animated)
{
    QWidget *view = d->positioningView;
    // A view that is its own window has not been placed in one yet. Nothing is marked as done, so
    // a later call starts afresh.
    if (!view || view->window() == view) return;
    const bool wasInitialized = d->hasInitializedPosition;
    // Done here and not at creation, because the scroll view and top-level can be found only once
    // the view sits in them.
    if (!d->isSubscribedToRequiredNotifications) {
        d->window->attachAbove(view);
        if (QAbstractScrollArea *scroll = kesPopoverEnclosingScrollView(view))
            WDMNotificationCenter::addObserver(this, [this](const KesNotification &) { inspectorDidScroll(); }, kesPopoverBoundsDidChange,
                                               scroll->viewport());
        d->observedTopLevel = view->window();
        d->windowResizeTap = std::make_unique<KesPopoverEventTap>();
        d->windowResizeTap->handler = [this](QObject *, QEvent *event) {
            if (event->type() == QEvent::Resize) documentWindowDidResize();
        };
        d->observedTopLevel->installEventFilter(d->windowResizeTap.get());
        d->isSubscribedToRequiredNotifications = true;
    }
    cg::Point origin = originForPositioningRect(positioningRect());
    // Together with the 4 points in originForAnchor, the top edge ends up 9 points below the
    // anchor.
    origin.y -= 5;
    const cg::Size windowSize = d->window->windowFrame().size;
    const cg::Size desired = d->desiredSize;
    KesPopoverFrameView *frameView = d->popoverFrameView;
    KesPlatformView *clip = d->window->clipView();
    // The ghost moves along with the window, so a snapshot drawn later still lies over it.
    const cg::Rect ghostFrame(origin.x - kesGhostMargin, origin.y - kesGhostMargin, windowSize.width + 2 * kesGhostMargin,
                              windowSize.height + 2 * kesGhostMargin);
    if (animated && wasInitialized) {
        // The window takes the pointer over the larger of the two heights while the drawn part moves.
        d->window->setDrawnHeight(std::max(desired.height, frameView ? frameView->visualHeight() : 0.0));
        // The completion runs after this method has returned, when the window may be gone, so it
        // gets a guarded copy of the pointer.
        const QPointer<KesPopoverWindow> window = d->window;
        KesAnimationContext::runAnimationGroup([&](KesAnimationContext &context) {
            context.allowsImplicitAnimation = true;
            context.duration = kesPopoverAnimationDuration;
            context.timingFunction = ca::MediaTimingFunction::defaultFunction();
            if (!(origin == d->desiredOrigin)) {
                d->window->animateWindowFrame(cg::Rect(origin, windowSize));
                if (d->ghostWindow) d->ghostWindow->animateWindowFrame(ghostFrame);
            }
            if (frameView) KesViewAnimator::setAnimatableValue(frameView, QStringLiteral("visualHeight"), desired.height);
            if (clip) KesViewAnimator::setFrame(clip, cg::Rect(0, 0, desired.width, desired.height - 10));
        },
        [window, height = desired.height] {
            if (window) window->setDrawnHeight(height);
        });
    } else {
        // The same values as in the animated branch, set at once. A change to one branch belongs
        // in the other too.
        d->window->setDrawnHeight(desired.height);
        d->window->setWindowFrame(cg::Rect(origin, windowSize));
        if (d->ghostWindow) d->ghostWindow->setWindowFrame(ghostFrame);
        if (frameView) frameView->setVisualHeight(desired.height);
        if (clip) clip->setFrame(cg::Rect(0, 0, desired.width, desired.height - 10));
    }
    d->desiredOrigin = origin;
    d->lastOrigin = origin;
    d->hasInitializedPosition = true;
}

// ---- Opening and closing

void KesPopover::open()
{
    KES_ASSERT_TEXT(d->state == KesPopoverState_Initialized, "self.state == KesPopoverState_Initialized", "");
    d->state = KesPopoverState_Opening;
    // Comes before the capture, which needs the final size in the picture and the origin to return
    // to.
    updatePositionWithAnimation(false);
    captureAndAnimate();
}

void KesPopover::captureAndAnimate()
{
    // Settles the children's geometry, so that the picture does not show an outdated layout.
    if (QLayout *layout = d->window->layout()) layout->activate();
    d->window->ensurePolished();
    const cg::Size size = d->window->windowFrame().size;
    // A 220 wide window at x -220 ends exactly at the top-level's left edge, so it is shown but
    // not seen.
    d->window->setWindowFrame(cg::Rect(-size.width, d->lastOrigin.y, size.width, size.height));
    d->window->attachAbove(d->positioningView);
    const std::weak_ptr<KesPopover> weak = weak_from_this();
    // The grab waits for a later turn of the main queue. The popover may be dropped before then,
    // so the call holds it weakly.
    KesPerformOnMainQueue([weak] {
        if (const auto popover = weak.lock()) popover->grabAndAnimate();
    });
}

void KesPopover::grabAndAnimate()
{
    // A popover closed before its snapshot was taken, or whose window went
    // with the document window, has nothing left to open.
    if (d->state != KesPopoverState_Opening || !d->ghostWindow || !d->window) return;
    const cg::ImagePtr image = kesPopoverSnapshot(d->window);
    // The window is out of sight while it returns to its place, and comes back with an alpha of 0,
    // so the finished popover does not flash up before the animation.
    d->window->orderOut();
    const double p = (d->popoverFrameView ? d->popoverFrameView->pointerXPosition() : 0) + 5;
    const cg::Size size = d->window->windowFrame().size;
    // The picture is in device pixels; the layer lies exactly over the window's place.
    const double scale = d->window->devicePixelRatioF() > 0 ? d->window->devicePixelRatioF() : 1;
    // At a scale of 2, a picture of 440 × 1400 pixels covers 220 × 700 points. Without a picture
    // the window's size stands in.
    const cg::Size shot = image ? cg::Size(image->width() / scale, image->height() / scale) : size;
    ca::Layer &layer = *d->animLayer;
    ca::TransactionRun(false, [&] {
        layer.setContentsScale(scale);
        layer.setFrame(cg::Rect(kesGhostMargin, kesGhostMargin, shot.width, shot.height));
        layer.setContents(image);
        // The arrow's place, 15 points below the top (the layers here count y down, so the
        // platform's y-up anchor 1 - 15 / h is 15 / h), and the position that leaves the layer where it is.
        if (shot.width > 0 && shot.height > 0) layer.setAnchorPoint(cg::Point(p / shot.width, 15 / shot.height));
        // Scaling runs about the anchor point, so the popover grows out of its arrow. With p 195
        // in a 220 × 700 picture the anchor is (195 / 220, 15 / 700) and the position (255, 75),
        // which leaves the layer's corner at (60, 60).
        layer.setPosition(cg::Point(p + kesGhostMargin, kesGhostMargin + 15));
    });
    d->window->setWindowFrame(cg::Rect(d->lastOrigin, size));
    d->window->setAlphaValue(0);
    d->window->attachAbove(d->positioningView);
    // Attached after the window, so that the ghost lies above it.
    d->ghostWindow->attachAbove(d->positioningView);
    animateImageLayer(layer, true);
}

// Plays the snapshot from 0 to 1 for opening and from 1 to 0 for closing, in scale and opacity
// together. Any earlier run is removed first, so a close can interrupt an opening.
void KesPopover::animateImageLayer(ca::Layer &layer, bool open)
{
    layer.removeAllAnimations();
    const double from = open ? 0 : 1, to = open ? 1 : 0;
    auto scale = std::make_shared<ca::Animation>(ca::Animation::animationWithTiming(ca::MediaTimingFunction::defaultFunction()));
    scale->keyPath = QStringLiteral("transform.scale");
    scale->fromValue = from;
    scale->toValue = to;
    scale->duration = kesPopoverAnimationDuration;
    auto opacity = std::make_shared<ca::Animation>();
    opacity->keyPath = QStringLiteral("opacity");
    opacity->fromValue = from;
    opacity->toValue = to;
    opacity->duration = kesPopoverAnimationDuration;
    ca::TransactionRun(false, [&] {
        // The layer's own values go to the end of the run before the animation is added, so it
        // does not spring back when the animation is over.
        layer.setValueForKeyPath(scale->keyPath, to);
        layer.setValueForKeyPath(opacity->keyPath, to);
    });
    ca::AnimationGroup group;
    group.animations = {scale, opacity};
    group.duration = kesPopoverAnimationDuration;
    group.delegate = d->forwarder;
    // animationDidStop reads this name to tell the two runs apart.
    group.setValueForKey(QStringLiteral("name"), open ? QStringLiteral("open") : QStringLiteral("close"));
    layer.addAnimation(group);

    // The ghost repaints while the snapshot moves.
    d->stopGhostTicker();
    QPointer<KesPopoverGhostWindow> ghost = d->ghostWindow;
    d->ghostTicker = KesRunLoopTimer::timer(1.0 / 60, true, [ghost](KesRunLoopTimer &) {
        if (ghost) ghost->update();
    });
    // The common modes keep the timer firing while the run loop is in another mode, such as event
    // tracking.
    KesRunLoop::main().addTimer(d->ghostTicker, KesRunLoopCommonModes);
    if (ghost) ghost->update();
}

void KesPopover::animationDidStop(const ca::AnimationGroup &animation, bool finished)
{
    // An unfinished stop leaves the ticker alone, since a run that took over may be using it.
    if (finished) d->stopGhostTicker();
    // A close run, an opening cut short and an opening that ends after close() has changed the
    // state all stop here; only a completed opening reveals the window.
    if (animation.valueForKey(QStringLiteral("name")).toString() != QLatin1String("open") || !finished ||
        d->state != KesPopoverState_Opening)
        return;
    // The window shows before the ghost is hidden, so there is no moment with neither.
    d->window->setAlphaValue(1);
    if (d->ghostWindow) d->ghostWindow->setAlphaValue(0);
    d->state = KesPopoverState_Ready;
}

void KesPopover::close()
{
    KES_ASSERT_TEXT(d->state == KesPopoverState_Ready || d->state == KesPopoverState_Opening,
                    "self.state == KesPopoverState_Ready || self.state == KesPopoverState_Opening", "");
    // Ends a resize still under way, so that the snapshot shows the final height.
    if (d->popoverFrameView) KesViewAnimator::finishAnimations(d->popoverFrameView);
    const std::weak_ptr<KesPopover> weak = weak_from_this();
    KesAnimationContext::runAnimationGroup(
        [&](KesAnimationContext &context) {
            context.duration = kesPopoverAnimationDuration;
            if (d->state == KesPopoverState_Opening) {
                // While opening, the popover is shown by the snapshot's layer, so it is played
                // back without taking a new picture.
                animateImageLayer(*d->animLayer, false);
            } else {
                // The snapshot first: the window's own picture, before its alpha hides it.
                const cg::ImagePtr snapshot = kesPopoverSnapshot(d->window);
                d->window->setAlphaValue(0);
                if (d->ghostWindow) d->ghostWindow->setAlphaValue(1);
                // Only the contents change; the frame and anchor set at opening still apply.
                d->animLayer->setContents(snapshot);
                animateImageLayer(*d->animLayer, false);
            }
            KesViewAnimator::setAlphaValue(d->window, 0);
            if (d->ghostWindow) KesViewAnimator::setAlphaValue(d->ghostWindow, 0);
        },
        [weak] {
            // The popover may have been dropped during the fade, in which case its destructor has
            // already cleaned up.
            const auto popover = weak.lock();
            if (!popover) return;
            Private &p = *popover->d;
            p.state = KesPopoverState_Closed;
            p.stopGhostTicker();
            // Null if closeWithoutAnimation deleted the ghost during the fade.
            if (p.ghostWindow) {
                p.ghostWindow->hide();
                // Deletion waits for the event loop, while the pointer is cleared at once, so
                // ghostWindow() is null from here on.
                p.ghostWindow->deleteLater();
            }
            p.ghostWindow = nullptr;
            WDMNotificationCenter::removeObserver(popover.get());
            if (p.observedTopLevel && p.windowResizeTap) p.observedTopLevel->removeEventFilter(p.windowResizeTap.get());
            if (p.window) {
                p.window->orderOut();
                p.window->setAlphaValue(0);
            }
        });
    // Set only after the group's body has run, because the body reads the old state to choose how
    // to close.
    d->state = KesPopoverState_Closing;
}

void KesPopover::closeWithoutAnimation()
{
    // Unlike close(), this may be called in any state and more than once.
    if (d->state == KesPopoverState_Closed) return;
    // No snapshot and no widget call: the top-level may be in its destructor,
    // where grabbing or hiding its children is not safe. The window goes with
    // its parent or with this popover.
    d->state = KesPopoverState_Closed;
    d->stopGhostTicker();
    delete d->ghostWindow.data();
    WDMNotificationCenter::removeObserver(this);
    if (d->observedTopLevel && d->windowResizeTap) d->observedTopLevel->removeEventFilter(d->windowResizeTap.get());
}

// ---- Following the inspector and the window

void KesPopover::inspectorWillChange() { d->isInspectorChanging = true; }

void KesPopover::inspectorDidChange()
{
    // Runs before the flag is cleared, so scrolls reported during this update do not cut the
    // animated move short with a jump.
    updatePositionWithAnimation(true);
    d->isInspectorChanging = false;
}

void KesPopover::inspectorDidScroll()
{
    // Not animated, so that the popover keeps up with the scrolling.
    if (!d->isInspectorChanging) updatePositionWithAnimation(false);
}

void KesPopover::documentWindowDidResize() { updatePositionWithAnimation(false); }

// ---- The Escape monitor

void KesPopover::startMonitoring()
{
    // Starting twice replaces the filter, so one key press is not handled by two.
    stopMonitoring();
    if (!qApp) return;
    d->localEventMonitor = std::make_unique<KesPopoverEventTap>();
    d->localEventMonitor->handler = [this](QObject *watched, QEvent *event) {
        // An application filter sees the events of every object, and Qt also sends key presses to
        // window objects that are not widgets. Those are skipped.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return;
        // Keeps close() within the states it asserts. Qt may offer an unhandled key to each parent
        // in turn, so after the first call has closed the popover the others end here.
        if (d->state != KesPopoverState_Opening && d->state != KesPopoverState_Ready) return;
        auto *target = static_cast<QWidget *>(watched);
        // Keys count only when sent to the popover's window or a widget inside it; Escape
        // elsewhere leaves the popover open.
        if (!d->window || (target != d->window && !d->window->isAncestorOf(target))) return;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (KesInputConverter::virtualKeyCode(key->key(), key->modifiers() & Qt::KeypadModifier) == kesEscapeKeyCode) close();
    };
    qApp->installEventFilter(d->localEventMonitor.get());
}

void KesPopover::stopMonitoring()
{
    if (!d->localEventMonitor) return;
    // At shutdown the application object may already be gone, and then there is nothing to remove
    // the filter from.
    if (qApp) qApp->removeEventFilter(d->localEventMonitor.get());
    d->localEventMonitor.reset();
}

bool KesPopover::isMonitoring() const { return d->localEventMonitor != nullptr; }
