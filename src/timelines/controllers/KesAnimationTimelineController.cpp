/*
 * Runs the timeline panel and feeds it the contexts published by a context bridge. A bridge
 * notification reaches contextDidChange(), which stores the newest context in a waiting slot
 * guarded by a mutex and starts a timer if none was waiting. reloadTick() later empties the slot
 * and gives the context to setContext(), which updates the timeline view and then the inspector. A
 * burst of changes therefore costs one reload. loadView() builds the widgets, and setup() loads
 * them before connecting them to the controller.
 */
#include "timelines/controllers/KesAnimationTimelineController.h"

#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesScrollView.h"
#include "editor/KesContextBridge.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/runloop/KesRunLoop.h"
#include "timelines/controllers/KesTimelineInspectorBackgroundView.h"
#include "timelines/controllers/KesTimelineInspectorController.h"
#include "timelines/views/KesTimelineSuperView.h"
#include "timelines/views/KesTimelineView.h"

#include <QtWidgets/QScrollBar>

// The panel the layout builds: it tells its controller of every resize.
class KesAnimationTimelineController::PanelView final : public QWidget {
public:
    explicit PanelView(std::function<void()> onResize) : m_onResize(std::move(onResize)) {}

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Calling an empty std::function throws, hence the test.
        if (m_onResize) m_onResize();
    }

private:
    std::function<void()> m_onResize;
};

namespace {
// Two nulls count as the same context. With just one null the answer is false, and isEqual() is
// not reached.
bool sameContext(const KesContextPtr &a, const KesContextPtr &b) { return a == b || (a && b && a->isEqual(b.get())); }
} // namespace

KesAnimationTimelineController::KesAnimationTimelineController() = default;

KesAnimationTimelineController::~KesAnimationTimelineController()
{
    // Names no notification or sender, so removal does not depend on which bridge was observed
    // last.
    WDMNotificationCenter::removeObserver(this);
}

std::shared_ptr<KesAnimationTimelineController> KesAnimationTimelineController::timelineControllerWithContextBridge(
    const std::shared_ptr<KesContextBridge> &bridge, QWidget *viewToSubstitute)
{
    // The shared owner must exist before anything else happens, because loadView() and
    // setContextBridge() use weak_from_this() and setup() uses shared_from_this().
    return makeWithContextBridge(std::shared_ptr<KesAnimationTimelineController>(new KesAnimationTimelineController()), bridge, viewToSubstitute);
}

KesTimelineView *KesAnimationTimelineController::makeTimelineView() { return new KesTimelineView; }

KesTimelineView *KesAnimationTimelineController::timelineView() const { return m_timelineView.data(); }

KesScrollView *KesAnimationTimelineController::timelineScrollView() const { return m_timelineScrollView.data(); }

QWidget *KesAnimationTimelineController::loadView()
{
    const std::weak_ptr<KesAnimationTimelineController> weak = weak_from_this();
    // The panel holds its controller weakly. A strong capture would let the panel keep its own
    // controller alive.
    auto *panel = new PanelView([weak] {
        if (const auto self = weak.lock()) {
            self->layOutPanel();
            self->viewFrameChanged();
        }
    });
    panel->setObjectName(nibName());
    panel->resize(800, 200);
    auto *superView = new KesTimelineSuperView(panel);
    m_superView = superView;
    auto *scrollView = new KesScrollView(superView);
    scrollView->setObjectName(QStringLiteral("timelineScrollView"));
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->awakeFromNib();
    superView->layoutSubviews();
    m_timelineScrollView = scrollView;
    KesTimelineView *timelineView = makeTimelineView();
    scrollView->setDocumentView(timelineView);
    m_timelineView = timelineView;

    // Replaces any inspector controller set before the view was loaded, so
    // setTimelineInspectorController() has a lasting effect only after loading.
    m_timelineInspectorController = KesTimelineInspectorController::make();
    QWidget *inspector = m_timelineInspectorController->view();
    inspector->setParent(panel);
    // Qt hides a widget when its parent changes, so it must be shown again.
    inspector->show();
    return panel;
}

void KesAnimationTimelineController::layOutPanel()
{
    // A resize may arrive before loading has finished. Asking for view() then would start a load,
    // which is what setup() uses it for.
    if (!isViewLoaded()) return;
    QWidget *panel = KesViewController::view();
    if (m_superView) {
        auto *superView = dynamic_cast<KesTimelineSuperView *>(m_superView.data());
        if (superView) superView->followSuperview();
    }
    if (m_timelineInspectorController)
        if (KesTimelineInspectorBackgroundView *inspector = m_timelineInspectorController->backgroundView()) {
            // Spans the panel's full height from its top left corner. At the initial size of 800
            // by 200 the frame is KesInspectorWidth() wide and 200 high.
            inspector->setPanelFrame(cg::Rect(0, 0, KesInspectorWidth(), panel->height()));
            inspector->raise();
        }
    // Raised after the inspector on purpose: among sibling widgets in Qt, the one raised last lies
    // on top.
    if (m_timelineView && m_timelineView->scroller()) m_timelineView->scroller()->raise();
}

void KesAnimationTimelineController::setup()
{
    // Called for its effect: it loads the view, and the lines below use the timeline view and
    // inspector controller without testing them.
    view();
    m_timelineView->setController(shared_from_this());
    // The window may have been set before the view existed, when setCanvasWindow() could only
    // store it.
    if (m_canvasWindow) m_timelineView->setCanvasWindow(m_canvasWindow);
    m_timelineInspectorController->setTimelineController(shared_from_this());
    m_timelineInspectorController->setup();
    const std::shared_ptr<KesContextBridge> bridge = contextBridge();
    // The first context is applied at once, without the timer. With no bridge, or with a context
    // of another type, the timeline is given null.
    setContext(bridge ? std::dynamic_pointer_cast<const KesContext>(bridge->context()) : nullptr);
    layOutPanel();
}

void KesAnimationTimelineController::setCanvasWindow(const std::shared_ptr<KesCanvasWindow> &window)
{
    m_canvasWindow = window;
    if (m_timelineView) m_timelineView->setCanvasWindow(window);
}

void KesAnimationTimelineController::setContextBridge(const std::shared_ptr<KesContextBridge> &bridge)
{
    // Read before it is overwritten below, since the old address is needed to end the old
    // observation.
    const KesContextBridge *previous = m_observedBridge;
    m_contextBridge = bridge;
    m_observedBridge = bridge.get();
    if (!bridge) {
        if (previous) WDMNotificationCenter::removeObserver(this, KesContextBridgeContextDidChangeNotification, previous);
        return;
    }
    const std::weak_ptr<KesAnimationTimelineController> weak = weak_from_this();
    // Takes both the old and the new bridge so that the observation moves from one to the other.
    // The weak capture lets the controller be destroyed while the handler is still registered.
    KesContextBridgeChangeObservation(this, previous, bridge.get(), [weak](const KesNotification *) {
        if (const auto self = weak.lock()) self->contextDidChange();
    });
}

void KesAnimationTimelineController::setTimelineInspectorController(const std::shared_ptr<KesTimelineInspectorController> &inspector)
{
    m_timelineInspectorController = inspector;
}

void KesAnimationTimelineController::setContext(const KesContextPtr &context)
{
    m_context = context;
    if (!m_timelineView) return;
    m_timelineView->setContext(context);
    // Must follow the view's setContext(), so that the inspector gets the gizmos belonging to the
    // new context.
    if (m_timelineInspectorController) m_timelineInspectorController->setGizmos(m_timelineView->timelineGizmos());
}

KesContextPtr KesAnimationTimelineController::contextWaitingToReplaceCurrentContextOnTick() const
{
    // The pointer is copied while the lock is held, so the caller gets a consistent value even if
    // the slot is replaced meanwhile.
    const std::lock_guard<std::mutex> lock(m_waitingMutex);
    return m_contextWaitingToReplaceCurrentContextOnTick;
}

void KesAnimationTimelineController::contextDidChange()
{
    const std::shared_ptr<KesContextBridge> bridge = contextBridge();
    const KesContextPtr published = bridge ? std::dynamic_pointer_cast<const KesContext>(bridge->context()) : nullptr;
    bool wasWaiting = false;
    {
        const std::lock_guard<std::mutex> lock(m_waitingMutex);
        // The context already waiting was published again, so its timer will deal with it.
        if (published && sameContext(published, m_contextWaitingToReplaceCurrentContextOnTick)) return;
        // A filled slot means a timer is already pending. If A, B and C arrive within one
        // interval, A starts the timer, B and C only replace the slot, and the tick applies C.
        wasWaiting = m_contextWaitingToReplaceCurrentContextOnTick != nullptr;
        m_contextWaitingToReplaceCurrentContextOnTick = published;
    }
    // A null context empties the slot and starts no timer, so the timeline keeps its current
    // context. If another context follows before the old timer fires, a second timer starts; the
    // first to run takes the context and the other finds the slot empty.
    if (wasWaiting || !published) return;
    // The timer holds the controller until it has run, in every common mode
    // (a drag's tracking loop among them).
    const std::shared_ptr<KesAnimationTimelineController> self = shared_from_this();
    KesRunLoop::main().addTimer(KesRunLoopTimer::timer(kReloadInterval, false, [self](KesRunLoopTimer &) { self->reloadTick(); }),
                                KesRunLoopCommonModes);
}

void KesAnimationTimelineController::reloadTick()
{
    KesContextPtr waiting;
    {
        const std::lock_guard<std::mutex> lock(m_waitingMutex);
        // Taken out under the lock but applied after it is released. setContext() runs view code,
        // and a call from there to a method that locks this mutex would otherwise deadlock.
        waiting = std::move(m_contextWaitingToReplaceCurrentContextOnTick);
        m_contextWaitingToReplaceCurrentContextOnTick = nullptr;
    }
    if (waiting) setContext(waiting);
}

// Applies a waiting context now instead of at the next tick. The pending timer need not be
// cancelled, because it will find the slot empty.
void KesAnimationTimelineController::ensureTimelineContextIsUpToDate() { reloadTick(); }

void KesAnimationTimelineController::viewFrameChanged()
{
    if (m_timelineView) m_timelineView->updateCamera();
}

void KesAnimationTimelineController::processEventStream(const KesSystemEventStreamPtr &stream)
{
    if (const std::shared_ptr<KesContextBridge> bridge = contextBridge()) bridge->processEventStream(stream);
}

void KesAnimationTimelineController::zoomTimelineToFit()
{
    if (m_timelineView) m_timelineView->zoomToFitWithAnimation(true);
}

void KesAnimationTimelineController::zoomTimelineIn()
{
    if (m_timelineView) m_timelineView->zoomIn();
}

void KesAnimationTimelineController::zoomTimelineOut()
{
    if (m_timelineView) m_timelineView->zoomOut();
}

bool KesAnimationTimelineController::isPlaying() const
{
    // Without a playable controller the timeline reports that it is not playing, and
    // setIsPlaying() does nothing.
    const std::shared_ptr<KesPlayable> playable = playableController();
    return playable && playable->isPlaying();
}

void KesAnimationTimelineController::setIsPlaying(bool playing)
{
    if (const std::shared_ptr<KesPlayable> playable = playableController()) playable->setIsPlaying(playing);
}
