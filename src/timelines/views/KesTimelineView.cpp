/*
 * Draws the timeline's rows, ruler and handles as a layer tree painted through Qt, and sizes
 * itself to its scroll view. Data comes in through setContext(), which stores the context, builds
 * the handles of its edited scene and repaints nothing, some rows or the whole view, depending on
 * what would look different. The first context also runs initialize(), which makes the camera,
 * ruler, scroller and interfaces manager. Camera position, size and scroll offset are copied by
 * syncTransformer() into one shared transformer, which answers the conversions between model, view
 * and screen points, so a conversion is as fresh as the last sync.
 */
#include "timelines/views/KesTimelineView.h"

#include "timelines/views/KesTimelineViewPrivate.h"

#include "artwork/KesArtSheetEditor.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesScrollView.h"
#include "controls/containers/NSScroller+KestorAdditions.h"
#include "editor/KesEditorPalette.h"
#include "editor/KesGizmoUtilities.h"
#include "editor/KesPointerTarget.h"
#include "foundation/WDMNotificationCenter.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_LayerSelection.h"
#include "model/KesModelSettings.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/layers/CAAnimation.h"
#include "platform/layers/CALayer+KestorAdditions.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/runloop/KesRunLoop.h"
#include "timelines/controllers/KesAnimationTimelineController.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"

#include <QtGui/QPainter>

namespace {
// Marks this view's own tracking area, so that a resize and the destructor can take it out by tag.
constexpr int kViewTrackingTag = 1;
constexpr unsigned kViewTrackingOptions = KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingCursorUpdate | KesTrackingActiveAlways;
} // namespace

// Starts at the parent, so the nearest scroll view around the view wins and the view itself is not
// considered. The result is null for a null view or one outside a scroll view, and callers have to
// expect that.
KesScrollView *KesTimelineEnclosingScrollView(const QWidget *view)
{
    for (QWidget *w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *scrollView = dynamic_cast<KesScrollView *>(w)) return scrollView;
    return nullptr;
}

// Makes just what is needed before there is a context. The camera, ruler, scroller and interfaces
// manager stay null until initialize() runs.
KesTimelineView::KesTimelineView(QWidget *parent) : KesPlatformView(parent), d(std::make_unique<Private>())
{
    d->port = std::make_shared<Port>(this);
    d->forwarder = std::make_shared<KesTimelineCameraForwarder>(this);
    setObjectName(QStringLiteral("timelineView"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    ca::TransactionRun(false, [&] {
        d->layer = ca::Layer::make();
        // With the anchor in the corner, the position names the layer's origin instead of its
        // centre, so a resize has to change the bounds alone.
        d->layer->setAnchorPoint({0, 0});
        d->layer->setPosition({0, 0});
        d->layer->setBounds(cg::Rect(0, 0, width(), height()));
    });
    addTrackingArea({bounds(), kViewTrackingOptions, kViewTrackingTag});
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { updateWidthBasedOnScrollerStyle(); },
                                             KesPreferredScrollerStyleDidChangeNotification);
}

KesTimelineView::~KesTimelineView()
{
    // The observers capture a bare this, so they have to be gone before the view is.
    WDMNotificationCenter::removeObserver(this);
    WDMNotificationCenter::removeGlobalObserver(this, KesPreferredScrollerStyleDidChangeNotification);
    if (d->observedScrollView) d->observedScrollView->removeEventFilter(this);
    if (d->observedViewport) d->observedViewport->removeEventFilter(this);
    if (d->valueEditorPopover) {
        // The delegate is cleared first, so that closing does not call back into a view that is
        // being destroyed.
        d->valueEditorPopover->setDelegate(nullptr);
        d->valueEditorPopover->close();
    }
    // The scroller is a child of the controller's view when there is one, and Qt would then not
    // delete it along with this view. As a child of this view it is left to Qt.
    if (d->scroller && d->scroller->parentWidget() != this) delete d->scroller.data();
    removeTrackingAreasWithTag(kViewTrackingTag);
}

// ---- origin

KesSystemEventOriginPtr KesTimelineView::origin() const { return d->port; }

// Hands out the shared transformer itself, not a snapshot: a holder sees what later calls of
// syncTransformer() write into it.
std::shared_ptr<const KesTimelineTransformer> KesTimelineView::timelineTransformer() const { return d->transformer; }

// Uses a builder of its own, so that a query does not disturb what d->shownBuilder remembers about
// the handles on show.
std::vector<KesInterfacePtr> KesTimelineView::timelineGizmosForContext(const KesContext *context) const
{
    if (!context || !context->model()) return {};
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene();
    return scene ? d->originBuilder->gizmosForScene(scene) : std::vector<KesInterfacePtr>();
}

// Builds the handles to show and reports through drawsAsBefore whether they would look like the
// last ones. The flag starts as false, so a context without an edited scene counts as a change.
std::vector<KesInterfacePtr> KesTimelineView::shownGizmosForContext(const KesContext *context, bool *drawsAsBefore)
{
    *drawsAsBefore = false;
    const KesSceneNavigatorPtr scene =
        context && context->model() ? KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene() : nullptr;
    if (!scene) {
        d->shownBuilder.reset();
        return {};
    }
    std::vector<KesInterfacePtr> gizmos = d->shownBuilder.gizmosForScene(scene);
    *drawsAsBefore = d->shownBuilder.drawsAsBefore();
    // Kept for setContext(), which turns the spans into the part of the view to repaint.
    d->shownChangedRowSpans = d->shownBuilder.changedRowSpans();
    return gizmos;
}

std::vector<KesPointerTargetPtr> KesTimelineView::gizmosForContext(const KesContext *context) const
{
    std::vector<KesPointerTargetPtr> targets;
    // Handles that are not pointer targets are left out; the rest keep their order.
    for (const KesInterfacePtr &gizmo : timelineGizmosForContext(context))
        if (auto target = std::dynamic_pointer_cast<const KesPointerTarget>(gizmo)) targets.push_back(std::move(target));
    return targets;
}

// ---- hosting

std::shared_ptr<KesAnimationTimelineController> KesTimelineView::controller() const { return d->controller.lock(); }

// Held weakly, so the view does not keep its controller alive, and each use has to lock it and
// allow for null.
void KesTimelineView::setController(const std::shared_ptr<KesAnimationTimelineController> &controller) { d->controller = controller; }

const std::shared_ptr<KesCanvasWindow> &KesTimelineView::canvasWindow() const { return d->window; }

void KesTimelineView::setCanvasWindow(std::shared_ptr<KesCanvasWindow> window)
{
    // A null window is ignored and the earlier one stays in place.
    if (window) d->window = std::move(window);
}

void KesTimelineView::setWindowActiveQuery(std::function<bool()> query) { d->windowActive = std::move(query); }

// ---- state

bool KesTimelineView::isInitialized() const { return d->isInitialized; }
const KesContextPtr &KesTimelineView::timelineContext() const { return d->context; }
const std::vector<KesInterfacePtr> &KesTimelineView::timelineGizmos() const { return d->gizmos; }
double KesTimelineView::timelinesHeight() const { return d->timelinesHeight; }
KesCamera *KesTimelineView::camera() const { return d->camera.get(); }
std::shared_ptr<KesHookRulerCALayer> KesTimelineView::rulerLayer() const { return d->rulerLayer; }
QScrollBar *KesTimelineView::scroller() const { return d->scroller.data(); }
KesInterfacesManager *KesTimelineView::interfacesManager() const { return d->interfacesManager.get(); }
const ca::LayerRef &KesTimelineView::rootLayer() const { return d->layer; }
const std::shared_ptr<KesValueEditorPopover> &KesTimelineView::valueEditorPopover() const { return d->valueEditorPopover; }
const std::shared_ptr<const KesInterface_EditValueInTimeline> &KesTimelineView::editValueInterface() const { return d->editValueInterface; }

double KesTimelineView::time() const
{
    // Without a context, model, settings or edited scene the time reads as 0, which a caller
    // cannot tell from a playhead at the start.
    if (!d->context || !d->context->model() || !d->context->settings()) return 0;
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(d->context->model())->navigatorToEditedScene();
    return scene && scene->scene() ? d->context->settings()->timeForSceneName(scene->scene()->name()) : 0;
}

namespace {

// The time of the playhead's scene in a context, for a playhead request.
double playheadTimeIn(const KesContext *context, const KesInterface_EditValueInTimeline *request)
{
    const auto *playhead = dynamic_cast<const KesInterface_EditPlayheadTime *>(request);
    if (!playhead || !context || !context->settings()) return 0;
    return context->settings()->timeForSceneName(playhead->sceneName());
}

// Whether two settings show the same timeline: every new model brings new
// settings (brought up to date for it), so they compare by what the rows,
// the playhead and the values in them read.
bool settingsShowTheSame(const KesModelSettingsPtr &a, const KesModelSettingsPtr &b)
{
    // Also covers two missing settings, which count as the same.
    if (a == b) return true;
    if (!a || !b) return false;
    // Settings with hooks in this collection are treated as different even when both sides hold
    // equal ones, which costs a repaint but misses no change.
    const auto noEmptyHooks = [](const KesModelSettings &s) { return !s.emptyMasterHooks() || s.emptyMasterHooks()->count() == 0; };
    return a->uiMode() == b->uiMode() && a->recordingMode() == b->recordingMode() && a->runloopType() == b->runloopType() &&
           a->isPlaying() == b->isPlaying() && a->allowsSymbolAnimations() == b->allowsSymbolAnimations() &&
           a->symbolsOverrideParametrizedValueProviders() == b->symbolsOverrideParametrizedValueProviders() &&
           a->isEquivalentForValueProviderEvaluationToSettings(*b) && noEmptyHooks(*a) && noEmptyHooks(*b);
}

// Tells whether two model objects are states of the same document, by the value of their IDs. A
// missing model or ID counts as different, so two null models do not match.
bool sameIdentity(const KesModelPtr &a, const KesModelPtr &b)
{
    if (!a || !b) return false;
    const auto &x = a->redovovID();
    const auto &y = b->redovovID();
    return x && y && x->isEqual(y.get());
}

} // namespace

namespace {
// The view's rect of the rows of the spans, across the view's width.
QRect rectOfRowSpans(const std::vector<KesAnimationTimelineGizmoBuilder::RowSpan> &spans, const KesTimelineTransformer &transformer, int width)
{
    // The rows' handles reach a little beyond them (a colour keyframe's plate
    // is 23 high in a row of 19): a row more above and below.
    constexpr double margin = 19;
    // Starts as a null rect, which the union ignores, so no spans give an empty result.
    QRect rows;
    for (const KesAnimationTimelineGizmoBuilder::RowSpan &span : spans) {
        // The span's row count is turned into a height with the same conversion as its position,
        // and added to the top edge.
        const double top = KesTimelinePositionGetY(span.position), bottom = top + KesTimelinePositionGetY(KesTimelinePositionMake(span.rows, 0));
        const double viewTop = transformer.viewPointForModelPoint({0, top, 0}).y - margin;
        const double viewBottom = transformer.viewPointForModelPoint({0, bottom, 0}).y + margin;
        // Rounded outwards so that no partly covered pixel is missed. Converted edges of 40.4 and
        // 59.4 become 21.4 and 78.4 with the margin, and the rect then starts at 21 and is 58
        // high.
        rows |= QRect(0, int(std::floor(viewTop)), width, int(std::ceil(viewBottom) - std::floor(viewTop)));
    }
    return rows;
}
} // namespace

void KesTimelineView::setContext(const KesContextPtr &context)
{
    // Held to the end of the call, so the old model, settings and overrides can still be compared
    // after d->context is replaced.
    const KesContextPtr old = d->context;
    const KesModelPtr oldModel = old ? old->model() : nullptr;
    const KesModelPtr newModel = context ? context->model() : nullptr;
    // Compared by pointer, so a new model object counts as a change even if its content is equal.
    // Whether it would look different is settled further down.
    const bool modelChanged = oldModel != newModel;
    const bool settingsChanged = (old ? old->settings() : nullptr) != (context ? context->settings() : nullptr);
    const bool interfacesChanged = (old ? old->interfaces() : nullptr) != (context ? context->interfaces() : nullptr);
    const bool identical = sameIdentity(oldModel, newModel);
    bool playheadTimeChanged = false;
    // Differences up to 1e-5 are ignored: a playhead going from 2 to 2.5 refreshes the popover,
    // one going from 2 to 2.000001 does not.
    if (dynamic_cast<const KesInterface_EditPlayheadTime *>(d->editValueInterface.get()))
        playheadTimeChanged = std::abs(playheadTimeIn(old.get(), d->editValueInterface.get()) - playheadTimeIn(context.get(), d->editValueInterface.get())) > 1e-5;

    // Stored before the set-up, so that whatever asks the view through context() meanwhile gets
    // the new one.
    d->context = context;
    // Remembered because initialize() sets the flag. The first context must draw in full, whatever
    // the comparisons say.
    const bool wasInitialized = d->isInitialized;
    if (!d->isInitialized) initialize();
    // Whether the overlay would draw what it drew: the handles draw as
    // before, with settings that show the same, the same overrides and
    // symbols, and no interface of either context for the timeline. The handles are
    // built before the camera's limits, which read the scene's interval the
    // building kept; they are shown after.
    bool gizmosDrawAsBefore = true;
    std::vector<KesInterfacePtr> shown;
    // Spans left from an earlier context must not limit this repaint. They are set again only if
    // the builder finds a scene.
    d->shownChangedRowSpans.reset();
    if (modelChanged || settingsChanged) shown = shownGizmosForContext(context.get(), &gizmosDrawAsBefore);
    if (modelChanged) updateCamera();
    if (modelChanged || settingsChanged) setGizmos(std::move(shown));
    // Has to follow setGizmos(), because additionalInterfacesForInterface() looks for the matching
    // bars in d->gizmos.
    const bool drawsContextInterfaces = drawsInterfacesOfContext(context.get());
    // d->drewContextInterfaces is part of the test so that interfaces drawn for the last context
    // are cleared away even when the new one brings none.
    const bool restDrawsAsBefore = wasInitialized && old && context && settingsShowTheSame(old->settings(), context->settings()) &&
                                   old->override() == context->override() && old->symbolProvider() == context->symbolProvider() &&
                                   !drawsContextInterfaces && !d->drewContextInterfaces;
    const bool drawsAsBefore = restDrawsAsBefore && gizmosDrawAsBefore;
    // Where only some layers' rows may draw otherwise (a recorded keyframe's
    // new value), only their rows are painted again.
    std::optional<QRect> changedRows;
    if (!drawsAsBefore && restDrawsAsBefore && d->shownChangedRowSpans) changedRows = rectOfRowSpans(*d->shownChangedRowSpans, *d->transformer, width());

    // An edit made in the popover may bring a new model. The request is then exchanged for its
    // equivalent in that model and the popover stays open with the fresh value. A model with
    // another ID, or one without an equivalent, closes it.
    if ((modelChanged || playheadTimeChanged) && d->editValueInterface) {
        std::shared_ptr<const KesInterface_EditValueInTimeline> equivalent;
        if (identical && newModel)
            equivalent = std::dynamic_pointer_cast<const KesInterface_EditValueInTimeline>(d->editValueInterface->equivalentInterfaceForModel(newModel.get()));
        if (equivalent) {
            d->editValueInterface = equivalent;
            if (d->valueEditorPopover) {
                d->valueEditorPopover->setValueProvider(equivalent->valueInContext(context.get()), equivalent->editorShouldAllowOverrides(),
                                                        equivalent->attributeKind(), context);
                // The edited item may have moved with the change, so the popover's anchor is
                // worked out again.
                d->valueEditorPopover->setPositioningRect(equivalent->viewRectForPopoverInContext(context.get(), this));
            }
        } else {
            closePopover();
        }
    }

    if (modelChanged || settingsChanged || interfacesChanged) {
        // Skipping the overlay must not skip the popovers: a context can bring an edit request
        // while the timeline itself looks as before.
        if (!drawsAsBefore) updateOverlay();
        openPopoversForInterfaces();
    }
    // Relies on d->timelinesHeight, which setGizmos() has worked out above.
    if (modelChanged) updateFrameSize();
    if (drawsAsBefore) return;
    // Reached when the settings, overrides, symbols and interfaces show the same and the builder
    // could name the rows that changed.
    if (changedRows) update(*changedRows);
    else setNeedsDisplay();
}


void KesTimelineView::updateOverlay()
{
    // The manager does not exist until initialize() has made it.
    if (!d->interfacesManager) return;
    d->interfacesManager->update();
    // Recorded at each update, so that the next setContext() knows whether there is something of
    // the context to clear away.
    d->drewContextInterfaces = drawsInterfacesOfContext(d->context.get());
}

// An interface counts if it fits this view's protocol itself or, like a layer selected on the
// canvas, brings in the paired handle of a bar.
bool KesTimelineView::drawsInterfacesOfContext(const KesContext *context) const
{
    if (!context || !context->interfaces()) return false;
    const KesInterfaceProtocol protocol = interfaceProtocol();
    for (const KesInterfacePtr &interface : *context->interfaces())
        if (interface->conformsToInterfaceProtocol(protocol) || !additionalInterfacesForInterface(interface).empty()) return true;
    return false;
}

void KesTimelineView::setGizmos(std::vector<KesInterfacePtr> gizmos)
{
    d->gizmos = std::move(gizmos);
    // Stands when no handle is an animation group bar.
    d->timelinesHeight = kEmptyTimelinesHeight;
    for (const KesInterfacePtr &gizmo : d->gizmos) {
        if (const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo.get())) {
            // The first bar alone decides the height, so the order of the handles matters: the
            // height covers the rows if that bar is the lowest. The transformer must be in sync
            // here, as the bar's edge is taken in view coordinates.
            d->timelinesHeight = bar->influenceViewRectangleWithTransformer(d->transformer.get()).maxY() + kRowsBottomMargin;
            break;
        }
    }
}

// ---- first-context set-up

void KesTimelineView::initialize()
{
    updateWidthBasedOnScrollerStyle();
    // There is no camera yet, so this fills in the size, scale and offsets and leaves focus and
    // zoom alone.
    syncTransformer();

    const KesTimeInterval content = contentTimeInterval();
    d->camera = KesCamera::cameraWithClient(this, cg::Rect(0, 0, 1, 1), {0, 0}, 1);
    d->camera->setMinZoom(0.001);
    d->camera->setMaxZoom(10000);
    d->camera->setRoundConstrainedZooms(false);
    // The frame has no height, so the focus point ranges over time only. Content from 0 to 4 gives
    // a frame at 0 with a width of 4.
    d->camera->setFocusPointFrame(cg::Rect(content.min, 0, KesTimeIntervalDuration(content), 0));
    if (KesScrollView *scrollView = KesTimelineEnclosingScrollView(this)) scrollView->setRecipientOfForwardedEvents(d->forwarder);

    ca::TransactionRun(false, [&] {
        d->layer->setBackgroundColor(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::timelineBackgroundColor()));
        d->layer->setContentsScale(backingScaleFactor());
        d->rulerLayer = KesHookRulerCALayer::layer();
        d->rulerLayer->setAnchorPoint({0, 0});
        // A view narrower than its left offset would give a negative width: 100 less an offset of
        // 150 becomes 0, not -50.
        d->rulerLayer->setBounds(cg::Rect(0, 0, std::max(0.0, width() - leftOffset()), kRulerHeight));
        d->rulerLayer->setPosition({leftOffset(), 0});
        d->rulerLayer->setRulerBackgroundColor(KesArtSheetEditor::timelineBackgroundColor());
        d->rulerLayer->setRulerColor(KesArtSheetEditor::rulerLineColor());
        d->rulerLayer->setContentsScale(backingScaleFactor());
        d->rulerLayer->setAttributeKind(KesAttributeKind_Time);
        d->layer->addSublayer(d->rulerLayer);
    });

    // The scroller runs along the bottom of the controller's view.
    QWidget *host = nullptr;
    if (const auto controller = d->controller.lock()) host = controller->view();
    // The parent decides who deletes the scroller, which the destructor has to take into account.
    auto *scroller = new QScrollBar(Qt::Horizontal, host ? host : this);
    scroller->setObjectName(QStringLiteral("timelineScroller"));
    scroller->setRange(0, 0);
    // The overlay look: a light knob without its track, shown by the camera while it moves.
    KesScrollerHideKnobSlot(scroller);
    QObject::connect(scroller, &QScrollBar::valueChanged, this, [this] {
        // Setting the scroller from code emits valueChanged as well. The flag keeps such a change
        // from being taken for the user's and fed back into the camera.
        if (!d->syncingScroller) scroll();
    });
    d->scroller = scroller;
    scroller->hide();

    d->interfacesManager = KesInterfacesManager::interfacesManagerWithClient(this);
    // Added after the ruler, so the overlay comes later in the order of sublayers.
    ca::TransactionRun(false, [&] { d->layer->addSublayer(d->interfacesManager->interfacesLayer()); });

    observeScrollView();

    // Set once the camera, ruler, scroller and overlay exist, because from here on resizeEvent()
    // calls updateEverythingAfterCameraMove().
    d->isInitialized = true;
    zoomToFitWithAnimation(false);
    const QPointer<KesTimelineView> weak(this);
    // Fits a second time from the run loop, with the size the view has by then. The weak pointer
    // turns this into nothing if the view has been destroyed meanwhile.
    KesRunLoop::main().perform([weak] {
        if (weak) weak->zoomToFitWithAnimation(false);
    });
}

// Called from initialize(), so the view should sit in its scroll view before the first context
// arrives; otherwise nothing is observed.
void KesTimelineView::observeScrollView()
{
    KesScrollView *scrollView = KesTimelineEnclosingScrollView(this);
    if (!scrollView) return;
    d->observedScrollView = scrollView;
    scrollView->installEventFilter(this);
    d->observedViewport = scrollView->viewport();
    d->observedViewport->installEventFilter(this);
    WDMNotificationCenter::addObserver(this, [this](const KesNotification &) { scrollViewBoundsDidChange(); },
                                       QStringLiteral("NSViewBoundsDidChangeNotification"), scrollView->viewport());
}

bool KesTimelineView::eventFilter(QObject *watched, QEvent *event)
{
    // The scroll view's own resize comes before its viewport's: the width
    // follows the first, the rows' frame the second.
    if (event->type() == QEvent::Resize) {
        if (watched == d->observedScrollView) updateWidthBasedOnScrollerStyle();
        else if (watched == d->observedViewport) scrollViewFrameDidChange();
    }
    // The event is passed on, so the scroll view and its viewport still handle their own resize.
    return KesPlatformView::eventFilter(watched, event);
}

void KesTimelineView::scrollViewFrameDidChange()
{
    // The width goes first, because updateFrameSize() reads the viewport that follows from it.
    updateWidthBasedOnScrollerStyle();
    updateFrameSize();
}

// ---- frame

namespace {
// The width the rows may take: the controller's view less the inspector.
double panelWidth(const QWidget *view, const std::weak_ptr<KesAnimationTimelineController> &controller)
{
    if (const auto c = controller.lock())
        if (QWidget *host = c->view()) return host->width();
    const KesScrollView *scrollView = KesTimelineEnclosingScrollView(view);
    const QWidget *parent = scrollView ? scrollView->parentWidget() : nullptr;
    // The inspector's width is added because the callers subtract it again: a view of 600 with an
    // inspector of 250 gives 850, and the caller is back at 600.
    return parent ? parent->width() : view->width() + KesInspectorWidth();
}
} // namespace

void KesTimelineView::updateFrameSize()
{
    if (!hasWindow()) return;
    const KesScrollView *scrollView = KesTimelineEnclosingScrollView(this);
    double w = panelWidth(this, d->controller) - KesInspectorWidth();
    // The rows' vertical scroller takes its width from the visible part.
    if (scrollView) w = std::min(w, double(scrollView->viewport()->width()));
    const double scrollHeight = scrollView ? scrollView->viewport()->height() : height();
    // Short content still fills the viewport, while taller content makes the view higher than it
    // and so scrollable.
    const double h = std::max(scrollHeight, d->timelinesHeight);
    // The height is rounded up so that the last row is not cut: 300.2 becomes 301.
    const QSize size(int(std::max(0.0, w)), int(std::ceil(h)));
    if (size != QWidget::size()) resize(size);
}

void KesTimelineView::updateWidthBasedOnScrollerStyle()
{
    KesScrollView *scrollView = KesTimelineEnclosingScrollView(this);
    if (!scrollView) return;
    const int w = int(std::max(0.0, panelWidth(this, d->controller) - KesInspectorWidth()));
    // The comparison ends a round trip: the resize comes back through eventFilter() to this
    // method, which then finds the width as it should be.
    if (scrollView->width() != w) scrollView->resize(w, scrollView->height());
}

void KesTimelineView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    ca::TransactionRun(false, [&] { d->layer->setBounds(cg::Rect(0, 0, width(), height())); });
    // The area was added with the old bounds, so it is replaced rather than adjusted.
    removeTrackingAreasWithTag(kViewTrackingTag);
    addTrackingArea({bounds(), kViewTrackingOptions, kViewTrackingTag});
    // Before initialize() there is no camera to update from.
    if (d->isInitialized) updateEverythingAfterCameraMove();
}

// ---- drawing

void KesTimelineView::paintEvent(QPaintEvent *event)
{
    // Comes before painting, so that the layers are drawn at the scale of the screen the view is
    // on now.
    updateBackingScale();
    QPainter painter(this);
    const cg::RGBA background = KesArtSheetEditor::timelineBackgroundColor()->rgba();
    QColor fill;
    fill.setRgbF(float(background.r), float(background.g), float(background.b), 1);
    // A repaint of some rows draws the layers over them only.
    const QRectF area(event->rect());
    painter.fillRect(area, fill);
    painter.setRenderHint(QPainter::Antialiasing);
    ca::LayerRenderInPainter(*d->layer, painter, area);
    // Build-ins and fades run on the layers' clock: keep painting while one does.
    d->animationRepaint.afterPaint(*this, *d->layer);
}

void KesTimelineView::viewDidChangeBackingProperties()
{
    const double scale = backingScaleFactor();
    // Set here as well as in syncTransformer(), so conversions that depend on the scale do not
    // wait for the next sync.
    d->transformer->setContentsScale(scale);
    ca::TransactionRun(false, [&] {
        d->layer->setContentsScale(scale);
        d->layer->setNeedsDisplay();
        ca::TraverseAllSublayers(*d->layer, [scale](ca::Layer &layer, bool *) {
            // A transform layer only carries its sublayers and has no contents of its own to
            // scale. Returning passes over this one layer; the traversal is not stopped.
            if (dynamic_cast<ca::TransformLayer *>(&layer)) return;
            layer.setContentsScale(scale);
            layer.setNeedsDisplay();
        });
    });
    setNeedsDisplay();
}

// ---- interfaces-manager client

std::vector<KesInterfacePtr> KesTimelineView::additionalInterfacesForInterface(const KesInterfacePtr &interface) const
{
    const KesLayer *layer = nullptr;
    if (const auto *selection = dynamic_cast<const KesGizmo_LayerSelection_Single *>(interface.get())) {
        layer = selection->layerNavigator() ? selection->layerNavigator()->layer().get() : nullptr;
    } else if (const auto *outline = dynamic_cast<const KesGizmo_LayerOutline *>(interface.get())) {
        // The exact class name is tested because the cast also accepts subclasses, which are not
        // meant to bring in a bar.
        if (outline->className() == QStringLiteral("KesGizmo_LayerOutline"))
            layer = outline->layerNavigator() ? outline->layerNavigator()->layer().get() : nullptr;
    }
    std::vector<KesInterfacePtr> result;
    if (!layer) return result;
    const auto group = layer->animationGroup();
    for (const KesInterfacePtr &gizmo : d->gizmos) {
        const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo.get());
        if (!bar || !bar->animationGroupNavigator()) continue;
        // The layer and the bar are matched by their animation group. Each bar that shares it adds
        // its paired handle, if it has one.
        if (bar->animationGroupNavigator()->animationGroup() == group)
            if (KesInterfacePtr paired = bar->pairedGizmo()) result.push_back(std::move(paired));
    }
    return result;
}

KesContextPtr KesTimelineView::context() const { return d->context; }

// Returns the handles last set by setGizmos(), whereas timelineGizmosForContext() builds them
// anew.
std::vector<KesInterfacePtr> KesTimelineView::gizmos() const { return d->gizmos; }

KesCursorPtr KesTimelineView::cursor() const { return d->cursor; }

void KesTimelineView::setCursor(const KesCursorPtr &cursor)
{
    // Equal cursors are treated as the same even when they are different objects, so Qt is told of
    // real changes only. A null cursor hands the choice back to the parent widget.
    const bool same = cursor == d->cursor || (cursor && d->cursor && cursor->isEqual(d->cursor.get()));
    if (same) return;
    d->cursor = cursor;
    if (cursor) QWidget::setCursor(cursor->qtCursor());
    else unsetCursor();
}

// ---- transformer

void KesTimelineView::syncTransformer()
{
    KesTimelineTransformer &t = *d->transformer;
    if (d->camera) {
        t.setFocus(d->camera->focusPoint().x);
        // A zoom of 0 or less is not taken over, and the transformer keeps the one it had.
        if (d->camera->zoom() > 0) t.setZoom(d->camera->zoom());
    }
    t.setLeftOffset(leftOffset());
    t.setSize({double(width()), double(height())});
    t.setContentsScale(backingScaleFactor());
    // The origin is a snapshot in global coordinates: once the window has moved, screen
    // conversions are off until the next sync.
    const QPointF origin = mapToGlobal(QPointF(0, 0));
    t.setScreenOrigin(cg::Point(origin.x(), origin.y()));
    const KesScrollView *scrollView = KesTimelineEnclosingScrollView(this);
    // Outside a scroll view nothing is scrolled, so the offset is 0.
    t.setVerticalScrollOffset(scrollView ? scrollView->documentVisibleRect().origin.y : 0);
}

// These calls pass straight to the transformer and do not sync it first, so a caller that has just
// moved the camera or resized the view needs syncTransformer() before them.
KesPoint3D KesTimelineView::viewPointForModelPoint(KesPoint3D point) const { return d->transformer->viewPointForModelPoint(point); }
KesPoint3D KesTimelineView::modelPointForViewPoint(KesPoint3D point) const { return d->transformer->modelPointForViewPoint(point); }
cg::PathRef KesTimelineView::viewPathForModelPath(const cg::PathRef &path) const { return d->transformer->viewPathForModelPath(path); }
cg::PathRef KesTimelineView::modelPathForViewPath(const cg::PathRef &path) const { return d->transformer->modelPathForViewPath(path); }
KesPoint3D KesTimelineView::viewPointForScreenPoint(KesPoint3D point) const { return d->transformer->viewPointForScreenPoint(point); }
KesPoint3D KesTimelineView::screenPointForViewPoint(KesPoint3D point) const { return d->transformer->screenPointForViewPoint(point); }
cg::Rect KesTimelineView::interactionRect() const { return d->transformer->interactionRect(); }
// Hides QWidget::size() and gives the size of the last sync, which is why updateFrameSize() asks
// for QWidget::size() by its full name.
KesSize2D KesTimelineView::size() const { return d->transformer->size(); }
KesDouble KesTimelineView::contentsScale() const { return d->transformer->contentsScale(); }
KesDouble KesTimelineView::flatnessScale() const { return d->transformer->flatnessScale(); }
