// The timeline view along time: the intervals it derives from the edited
// scene, the limits it gives its camera after every change, the scroller,
// the ruler strip that floats at the top of the visible rows, and the zooms.
#include "timelines/views/KesTimelineView.h"

#include "timelines/views/KesTimelineViewPrivate.h"

#include "controls/containers/KesScrollView.h"
#include "foundation/KesTime.h"
#include "navigators/KesModelNavigator.h"

#include <cmath>

namespace {
// View points of room at each end of the content.
constexpr double kContentMargin = 100;
// Sets the zoom limits in updateCamera(): at the highest zoom ten of these steps fill the room
// beside the left offset.
constexpr double kDefaultMasterValueStep = 1.0 / 60;
// The scroller's fixed range, over which value and knob proportion are spread.
constexpr int kScrollerSpan = 100000;

KesTimeInterval outset(KesTimeInterval interval, double by) { return {interval.min - by, interval.max + by}; }
} // namespace

double KesTimelineView::leftOffset() const { return d->transformer->leftOffset(); }
double KesTimelineView::xFromTime(double time) const { return d->transformer->xFromTime(time); }
double KesTimelineView::timeFromX(double x) const { return d->transformer->timeFromX(x); }

// Starts at 0 and ends where the edited scene's animation ends. Without a context, model or scene,
// or with an end that is NaN or not after 0, the end becomes 5, so callers that divide by the
// length get a usable interval.
KesTimeInterval KesTimelineView::contentTimeInterval() const
{
    double end = NAN;
    if (d->context && d->context->model()) {
        const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(d->context->model())->navigatorToEditedScene();
        // The scene keeps its layers' answers, so this reads only what an edit made new.
        if (scene && scene->scene()) end = scene->scene()->animationTimeInterval().max;
    }
    if (std::isnan(end) || !KesTimeMore(end, 0)) end = 5;
    return {0, end};
}

KesTimeInterval KesTimelineView::scrolledContentTimeInterval() const
{
    // The margin is fixed in view points, so its length in time shrinks as the zoom grows: at zoom
    // 50 it is 100 / 50 = 2, and content 0 to 5 becomes −2 to 7.
    const double zoom = d->camera ? d->camera->zoom() : d->transformer->zoom();
    return outset(contentTimeInterval(), kContentMargin / zoom);
}

KesTimeInterval KesTimelineView::visibleTimeInterval() const { return {timeFromX(leftOffset()), timeFromX(width())}; }

bool KesTimelineView::isInfinitelyScrollable() const { return KesTimeIntervalDuration(allowedTimeInterval()) >= 1000000; }

// The range the scroller covers, as values for the camera's focus. When the interval i is longer
// than the visible one, its end is pulled in by the visible length: −2 to 7 with 4 visible gives
// −2 to 3. Otherwise the range is one visible length ending at i.min: with 20 visible it is −22 to
// −2.
KesTimeInterval KesTimelineView::focusTimeInterval() const
{
    const double zoom = d->camera ? d->camera->zoom() : d->transformer->zoom();
    const KesTimeInterval i = isInfinitelyScrollable() ? scrolledContentTimeInterval() : outset(allowedTimeInterval(), kContentMargin / zoom);
    const KesTimeInterval v = visibleTimeInterval();
    if (KesTimeIntervalDuration(i) > KesTimeIntervalDuration(v)) return {i.min, i.max - KesTimeIntervalDuration(v)};
    return {i.min - KesTimeIntervalDuration(v), i.min};
}

// Recomputes the camera's limits from its present zoom and the visible interval, so it has to run
// again after each camera move or change of width. The transformer is synced first because
// focusTimeInterval() reads the visible interval through it.
void KesTimelineView::updateCamera()
{
    if (!d->camera) return;
    syncTransformer();
    // A view no wider than its left offset has no room for a positive zoom:
    // the limits and frames wait for the next frame change.
    const double room = width() - leftOffset();
    if (room <= 0) return;
    const double zoom = d->camera->zoom();
    const KesTimeInterval f = focusTimeInterval();
    // This is the interval over which updateScroller() spreads its value, which lets scroll() hand
    // that value back as a normalized focus point.
    d->camera->setFocusPointFrameForNormalization(cg::Rect(f.min, 0, KesTimeIntervalDuration(f), 0));
    // With 600 points of room this is 600 × 60 / 10 = 3600, so a step of 1/60 is 60 points wide.
    const double maxZoom = room / kDefaultMasterValueStep / 10;
    if (isInfinitelyScrollable()) {
        // Here the camera may travel over the whole allowed interval, while the scroller still
        // covers only the content and its margins.
        const KesTimeInterval allowed = outset(allowedTimeInterval(), kContentMargin / zoom);
        d->camera->setFocusPointFrame(cg::Rect(allowed.min, 0, KesTimeIntervalDuration(allowed), 0));
        d->camera->setMinZoom(kDefaultMasterValueStep / 100);
    } else {
        d->camera->setFocusPointFrame(cg::Rect(f.min, 0, KesTimeIntervalDuration(f), 0));
        // The lowest zoom is the one at which the allowed interval with its margins just fills the
        // room. With 600 points, an interval of 0 to 5 and zoom 100, the margins are 1 each and
        // the limit is 600 / 7, about 85.7.
        d->camera->setMinZoom(room / KesTimeIntervalDuration(outset(allowedTimeInterval(), kContentMargin / zoom)));
    }
    d->camera->setMaxZoom(maxZoom);
    updateScroller();
}

void KesTimelineView::updateScroller()
{
    QScrollBar *scroller = d->scroller;
    if (!scroller || !d->camera) return;
    const KesTimeInterval f = focusTimeInterval();
    // The focus can lie outside the scroller's range, as in an infinitely scrollable timeline, and
    // then the knob rests at the nearer end. std::clamp needs its bounds in order, hence the min
    // and max.
    const double focus = std::clamp(d->camera->focusPoint().x, std::min(f.min, f.max), std::max(f.min, f.max));
    double value = (focus - f.min) / KesTimeIntervalDuration(f);
    // A range of zero length gives 0 / 0, which is NaN and would pass through the clamps below.
    if (std::isnan(value)) value = 0;
    double knob = KesTimeIntervalDuration(visibleTimeInterval()) / KesTimeIntervalDuration(scrolledContentTimeInterval());
    if (std::isnan(knob)) knob = 1;
    knob = std::clamp(knob, 0.0, 1.0);
    value = std::clamp(value, 0.0, 1.0);

    // The knob's share becomes the page step and the rest the range, so both always add up to the
    // span. A knob of 4/9 gives a page of 44444 and a range of 55556, and a value of 0.5 then
    // lands on 27778. A knob of 1 leaves a range of 0.
    const int page = int(std::lround(knob * kScrollerSpan));
    const int range = kScrollerSpan - page;
    // Setting the range and value can make Qt emit valueChanged; the flag marks such changes as
    // made here and not by the user.
    d->syncingScroller = true;
    scroller->setRange(0, range);
    scroller->setPageStep(std::max(1, page));
    scroller->setValue(int(std::lround(value * range)));
    d->syncingScroller = false;

    // Along the bottom of its host, as wide as the rows.
    if (QWidget *host = scroller->parentWidget()) {
        const int h = scroller->sizeHint().height();
        const KesScrollView *scrollView = KesTimelineEnclosingScrollView(this);
        const int w = int(std::max(0.0, (scrollView ? scrollView->width() : width()) - leftOffset()));
        const QRect frame(int(leftOffset()), host->height() - h, w, h);
        if (scroller->geometry() != frame) scroller->setGeometry(frame);
    }
}

double KesTimelineView::scrollerValue() const
{
    const QScrollBar *scroller = d->scroller;
    // The maximum is 0 when the knob fills the scroller, and dividing by it would give NaN.
    if (!scroller || scroller->maximum() <= 0) return 0;
    return double(scroller->value()) / scroller->maximum();
}

double KesTimelineView::scrollerKnobProportion() const
{
    const QScrollBar *scroller = d->scroller;
    if (!scroller) return 1;
    return double(scroller->pageStep()) / (scroller->maximum() + scroller->pageStep());
}

// Turns the scroller's value into the camera's focus, the reverse of updateScroller(), then ends
// any camera animation and refreshes what depends on the camera.
void KesTimelineView::scroll()
{
    if (!d->camera) return;
    d->camera->setNormalizedFocusPoint({scrollerValue(), 0});
    d->camera->setIsAnimating(false);
    updateEverythingAfterCameraMove();
}

void KesTimelineView::updateEverythingAfterCameraMove()
{
    updateCamera();
    // The overlay, ruler and popover below all place themselves through the transformer, so it is
    // brought in line once more after the limits are set. Without a camera, updateCamera() returns
    // before its own sync and this is the only one.
    syncTransformer();
    updateOverlay();
    updateFloatingLayers();
    updateEditingPopover();
    setNeedsDisplay();
}

void KesTimelineView::updateFloatingLayers()
{
    if (!d->rulerLayer) return;
    const KesScrollView *scrollView = KesTimelineEnclosingScrollView(this);
    const double visibleTop = scrollView ? scrollView->documentVisibleRect().origin.y : 0;
    ca::TransactionRun(false, [&] {
        const cg::Rect rulerBounds(0, 0, std::max(0.0, width() - leftOffset()), kRulerHeight);
        if (!(d->rulerLayer->bounds() == rulerBounds)) d->rulerLayer->setBounds(rulerBounds);
        // Adding the top of the visible rows cancels the vertical scrolling, so the strip stays in
        // place while the rows move beneath it.
        d->rulerLayer->setPosition({interactionRect().origin.x + leftOffset(), visibleTop});
        d->rulerLayer->setVisibleInterval(visibleTimeInterval());
        d->rulerLayer->setAllowedInterval(allowedTimeInterval());
    });
}

void KesTimelineView::updateEditingPopover()
{
    if (!d->valueEditorPopover) return;
    // The popover points at a rectangle derived from time, so it has to be recomputed after each
    // camera move. Without an edited value the rectangle is empty.
    const cg::Rect rect = d->editValueInterface ? d->editValueInterface->viewRectForPopoverInContext(d->context.get(), this) : cg::Rect(0, 0, 0, 0);
    d->valueEditorPopover->setPositioningRect(rect);
}

void KesTimelineView::scrollViewBoundsDidChange()
{
    if (d->isInitialized) updateEverythingAfterCameraMove();
}

void KesTimelineView::zoomToFitWithAnimation(bool animate)
{
    if (!d->camera) return;
    syncTransformer();
    if (width() - leftOffset() <= 0) return;
    const KesTimeInterval content = contentTimeInterval();
    d->camera->focusOnRect(cg::Rect(content.min, 0, KesTimeIntervalDuration(content), 0), kContentMargin, kContentMargin, animate);
    // An animated zoom leaves the refresh to cameraDidMove().
    if (!animate) updateEverythingAfterCameraMove();
}

void KesTimelineView::zoomIn()
{
    if (d->camera) d->camera->zoomIn();
}

void KesTimelineView::zoomOut()
{
    if (d->camera) d->camera->zoomOut();
}

// Does nothing for a time already visible, both ends included. Otherwise it keeps the present
// interval and stretches it: with 0 to 4 visible, a time of 6 makes the camera focus on 0 to 6
// plus the margins.
void KesTimelineView::zoomOutToIncludeTimeInVisibleInterval(double time)
{
    if (!d->camera) return;
    const KesTimeInterval visible = visibleTimeInterval();
    if (KesTimeMoreOrEqual(time, visible.min) && KesTimeLessOrEqual(time, visible.max)) return;
    const KesTimeInterval wider = KesTimeIntervalUnionWithTime(visible, time);
    d->camera->focusOnRect(cg::Rect(wider.min, 0, KesTimeIntervalDuration(wider), 0), kContentMargin, kContentMargin, true);
}

// ---- camera client

cg::Size KesTimelineView::cameraViewSize() const { return cg::Size(width(), height()); }
cg::Size KesTimelineView::cameraVisibleViewSize() const { return cg::Size(width(), height()); }
KesVector2D KesTimelineView::centerDisplacement() const { return {width() / 2.0, 0}; }
KesPoint2D KesTimelineView::cameraPointerLocation() const { return {timeFromX(mouseLocation().x), 0}; }
KesPoint2D KesTimelineView::cameraCenterLocation() const { return {timeFromX(width() / 2.0), 0}; }

void KesTimelineView::cameraDidMove(KesCamera *) { updateEverythingAfterCameraMove(); }

void KesTimelineView::setHorizontalScrollerVisible(bool visible)
{
    if (d->scroller) d->scroller->setVisible(visible);
}
