/*
 * Stacks two views and takes the top view's height as the divider position, so the live position
 * is not stored anywhere else. Drags, collapses and restores go through the three-argument
 * setDividerPosition, which applies the limits for the current collapsed state and then lays out
 * at once or starts an animation. The one-argument setter lays out without limits and also
 * receives the animated values. A separately remembered position is what a restore returns to.
 * Resizing bypasses the limits: the bottom view keeps its height and the top view takes the
 * change.
 */
#include "controls/containers/KesSplitView.h"

#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QResizeEvent>
#include <algorithm>
#include <limits>

namespace {
// Stands for no limit. constrainedMinCoordinate compares against it exactly, so a limit method
// must return this very value to mean unlimited.
constexpr double kesUnlimited = std::numeric_limits<double>::max();
const QString kesDividerPositionKey = QStringLiteral("dividerPosition");
} // namespace

struct KesSplitView::Private {
    // Both become null when their widget is deleted, hence the null checks throughout.
    QPointer<QWidget> top, bottom;
    bool isCollapsed = false;
    // Kept as given; the public getter limits it to the current height on each read.
    double uncollapsedDividerPosition = 0;
    double animationDelay = 0;
    double leftDraggingInset = 0, rightDraggingInset = 0;
    std::weak_ptr<KesSplitViewCollapseDelegate> collapseDelegate;
};

KesSplitView::KesSplitView(QWidget *parent) : KesPlatformView(parent), d(std::make_unique<Private>())
{
    // The split view lays its two views out itself.
    setAutoresizesSubviews(false);
}

// Runs while d still exists, since members are destroyed only after this body, and the animation
// methods read d.
KesSplitView::~KesSplitView() { KesViewAnimator::finishAnimations(this); }

QWidget *KesSplitView::topView() const { return d->top.data(); }
QWidget *KesSplitView::bottomView() const { return d->bottom.data(); }

void KesSplitView::setTopView(QWidget *view)
{
    d->top = view;
    // Qt hides a widget whose parent changes, so a view newly moved in here has to be shown again.
    if (view) view->setParent(this);
}

void KesSplitView::setBottomView(QWidget *view)
{
    d->bottom = view;
    if (view) view->setParent(this);
}

bool KesSplitView::isCollapsed() const { return d->isCollapsed; }
double KesSplitView::animationDelay() const { return d->animationDelay; }
void KesSplitView::setAnimationDelay(double delay) { d->animationDelay = delay; }
double KesSplitView::leftDraggingInset() const { return d->leftDraggingInset; }
void KesSplitView::setLeftDraggingInset(double inset) { d->leftDraggingInset = inset; }
double KesSplitView::rightDraggingInset() const { return d->rightDraggingInset; }
void KesSplitView::setRightDraggingInset(double inset) { d->rightDraggingInset = inset; }
std::shared_ptr<KesSplitViewCollapseDelegate> KesSplitView::collapseDelegate() const { return d->collapseDelegate.lock(); }
void KesSplitView::setCollapseDelegate(const std::shared_ptr<KesSplitViewCollapseDelegate> &delegate) { d->collapseDelegate = delegate; }

double KesSplitView::dividerPosition() const { return d->top ? d->top->height() : 0; }

// Applies the position as given and leaves the remembered position alone, so the steps of an
// animation do not overwrite it.
void KesSplitView::setDividerPosition(double position)
{
    // Each view keeps its origin and width; the split view then stacks them.
    const double h = bounds().size.height;
    if (d->top) d->top->setGeometry(d->top->x(), d->top->y(), d->top->width(), int(std::lround(position)));
    if (d->bottom) d->bottom->setGeometry(d->bottom->x(), d->bottom->y(), d->bottom->width(), int(std::lround(h - position)));
    adjustSubviews();
}

void KesSplitView::adjustSubviews()
{
    // Stacked from the top, each across the whole width.
    const int width = this->width();
    const int topHeight = d->top ? d->top->height() : 0;
    if (d->top) d->top->setGeometry(0, 0, width, topHeight);
    // The bottom view gets what the top one leaves: 600 high with a top of 400 gives 200. A top of
    // 400 in a view 300 high gives 0, not -100.
    if (d->bottom) d->bottom->setGeometry(0, topHeight + int(dividerThickness()), width, std::max(0, height() - topHeight - int(dividerThickness())));
}

// A stored 500 in a view 600 high reads as 405, because the shown bottom view needs 195.
double KesSplitView::uncollapsedDividerPosition() const { return limitedDividerPosition(d->uncollapsedDividerPosition, false); }
void KesSplitView::setUncollapsedDividerPosition(double position) { d->uncollapsedDividerPosition = position; }

double KesSplitView::minHeightOfTopViewWithCollapsed(bool) { return 100; }
double KesSplitView::maxHeightOfTopViewWithCollapsed(bool) { return kesUnlimited; }
double KesSplitView::minHeightOfBottomViewWithCollapsed(bool collapsed) { return collapsed ? 0 : 195; }
double KesSplitView::maxHeightOfBottomViewWithCollapsed(bool collapsed) { return collapsed ? minHeightOfBottomViewWithCollapsed(true) : kesUnlimited; }

double KesSplitView::constrainedMinCoordinate(double proposed, long dividerIndex, bool collapsed) const
{
    if (dividerIndex != 0) return proposed;
    const double h = bounds().size.height;
    const double x1 = std::max(proposed, minHeightOfTopViewWithCollapsed(collapsed));
    const double maxBottom = maxHeightOfBottomViewWithCollapsed(collapsed);
    // While collapsed the bottom view may be at most 0 high, so the minimum becomes the full
    // height: a proposed 300 in a view 600 high gives 600. While shown there is no such maximum,
    // and only the top view's minimum counts.
    return maxBottom == kesUnlimited ? x1 : std::max(h - maxBottom, x1);
}

double KesSplitView::constrainedMaxCoordinate(double proposed, long dividerIndex, bool collapsed) const
{
    if (dividerIndex != 0) return proposed;
    const double h = bounds().size.height;
    const double x3 = std::min(h - minHeightOfBottomViewWithCollapsed(collapsed), proposed);
    return std::min(x3, maxHeightOfTopViewWithCollapsed(collapsed));
}

double KesSplitView::limitedDividerPosition(double position, bool collapsed) const
{
    // The maximum is applied last and wins when both cannot hold: in a view 250 high, a position
    // of 50 is first raised to 100, then cut to 250 - 195 = 55.
    return constrainedMaxCoordinate(constrainedMinCoordinate(position, 0, collapsed), 0, collapsed);
}

double KesSplitView::splitViewConstrainMinCoordinate(double proposed, long dividerIndex) const
{
    return constrainedMinCoordinate(proposed, dividerIndex, d->isCollapsed);
}

double KesSplitView::splitViewConstrainMaxCoordinate(double proposed, long dividerIndex) const
{
    return constrainedMaxCoordinate(proposed, dividerIndex, d->isCollapsed);
}

void KesSplitView::setDividerPosition(double position, bool animate, double delay)
{
    // The limits depend on the collapsed flag as it stands now, so a caller changing that state
    // must set the flag first, as setIsCollapsed does.
    const double limited = splitViewConstrainMaxCoordinate(splitViewConstrainMinCoordinate(position, 0), 0);
    if (animate) {
        // Stored before the animation is requested, because animationForKey reads it for the begin
        // time.
        d->animationDelay = delay;
        KesViewAnimator::setAnimatableValue(this, kesDividerPositionKey, limited);
    } else {
        setDividerPosition(limited);
    }
    // Remembers the target, not the position an animation has reached. While collapsed the target
    // is the full height, which must not replace the position to restore.
    if (!d->isCollapsed) d->uncollapsedDividerPosition = limited;
}

void KesSplitView::setIsCollapsed(bool collapsed, bool animate, double delay)
{
    const bool wasCollapsed = d->isCollapsed;
    d->isCollapsed = collapsed;
    if (collapsed) {
        // Only the step from shown to collapsed remembers where the divider
        // stood: a second collapse would remember the full height and the
        // next restore would open at the bottom limit instead.
        if (!wasCollapsed) d->uncollapsedDividerPosition = dividerPosition();
        const double topMaxY = d->top ? d->top->y() + d->top->height() : 0;
        // The limits for the collapsed state turn any proposal into the full height, so a top view
        // ending at 400 in a view 600 high still sends the divider to 600.
        setDividerPosition(topMaxY, animate, delay);
    } else {
        setDividerPosition(uncollapsedDividerPosition(), animate, delay);
    }
}

void KesSplitView::requestCollapse()
{
    // The view only asks; the delegate decides whether to call setIsCollapsed. With the delegate
    // gone, nothing happens.
    if (const auto delegate = d->collapseDelegate.lock()) delegate->splitViewWantsCollapse(this);
}

cg::Rect KesSplitView::splitViewEffectiveRect(const cg::Rect &proposedEffectiveRect, const cg::Rect &, long) const
{
    // Empty while collapsed, so mouseDown finds nothing to grab.
    if (d->isCollapsed) return cg::Rect();
    // The divider has no thickness, so the grip reaches 10 above it and 5 below. With the divider
    // at 400, a width of 800 and insets of 50 and 30, the grip is (50, 390, 720, 15).
    return cg::Rect(d->leftDraggingInset, proposedEffectiveRect.origin.y - 10,
                    proposedEffectiveRect.size.width - (d->leftDraggingInset + d->rightDraggingInset), 15);
}

cg::Rect KesSplitView::dividerRect() const { return cg::Rect(0, dividerPosition(), bounds().size.width, dividerThickness()); }

void KesSplitView::splitViewResizeSubviewsWithOldSize(cg::Size)
{
    const cg::Rect b = bounds();
    const double bottomHeight = d->bottom ? d->bottom->height() : 0;
    // With a bottom view of 200, shrinking from 600 to 500 takes the top from 400 to 300. At a
    // height of 250 the top stops at 100 and the bottom gives way to 150.
    const double topHeight = std::max(b.size.height - bottomHeight, 100.0);
    if (d->top) d->top->setGeometry(d->top->x(), d->top->y(), int(b.size.width), int(std::lround(topHeight)));
    if (d->bottom)
        d->bottom->setGeometry(d->bottom->x(), int(std::lround(topHeight)), int(b.size.width), int(std::lround(b.size.height - topHeight)));
}

void KesSplitView::awakeFromNib()
{
    d->uncollapsedDividerPosition = dividerPosition();
    setIsCollapsed(true, false, 0);
}

void KesSplitView::mouseDown(const KesPlatformEvent &event)
{
    // Tested before the grip rectangle, so the double click counts wherever in this view it lands.
    if (event.clickCount == 2 && !d->isCollapsed) {
        requestCollapse();
        return;
    }
    const cg::Rect effective = splitViewEffectiveRect(dividerRect(), dividerRect(), 0);
    const cg::Point start = KesEventMouseLocationInView(event, this);
    if (!effective.contains(start)) return;
    // The grip keeps its offset from the divider while dragging.
    const double offset = start.y - dividerPosition();
    KesEventTrackMouseDragging([this, offset](const KesPlatformEvent &dragged) {
        const double proposed = KesEventMouseLocationInView(dragged, this).y - offset;
        // Each step is limited and also becomes the remembered position, so a later restore
        // returns to where the drag ended.
        setDividerPosition(proposed, false, 0);
        return true;
    });
}

double KesSplitView::animatableValue(const QString &key) const { return key == kesDividerPositionKey ? dividerPosition() : 0; }

void KesSplitView::setAnimatableValue(const QString &key, double value)
{
    if (key == kesDividerPositionKey) setDividerPosition(value);
}

std::optional<ca::Animation> KesSplitView::animationForKey(const QString &key) const
{
    if (key != kesDividerPositionKey) return KesAnimatableView::animationForKey(key);
    ca::Animation animation = ca::Animation::animationWithTiming(ca::MediaTimingFunction::defaultFunction());
    animation.keyPath = key;
    animation.duration = 0.5;
    // The delay counts from the moment the animation is made.
    animation.beginTime = KesRunLoop::main().now() + d->animationDelay;
    animation.removedOnCompletion = true;
    return animation;
}

void KesSplitView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    // Automatic resizing of subviews is off, so the two views follow the new size only through
    // this call.
    splitViewResizeSubviewsWithOldSize(cg::Size(event->oldSize().width(), event->oldSize().height()));
}

void KesSplitView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) return KesPlatformView::mousePressEvent(event);
    mouseDown(KesInputConverter::shared().convertMouse(event));
    event->accept();
}
