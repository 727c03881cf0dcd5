/*
 * Shows one driver's keyframes and playhead along a value axis and turns input into event streams
 * for the controller. setContext takes in a new model state: it rebuilds the axis and gizmos, then
 * brings camera, overlay, ruler and popover into line. Camera moves return through cameraDidMove
 * and refresh the same parts. Input first asks the controller to bring contexts up to date, then
 * hit-tests the cached gizmos and hands over a stream; popover edits travel the same way as
 * commands. initialize() must run before there is a camera, ruler or overlay, so the code between
 * tolerates their absence.
 */
#include "timelines/views/KesHookViewCore.h"

#include "animation/KesAttribute.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "artwork/KesArtSheetEditor.h"
#include "canvas/KesEditorView.h"
#include "editor/KesGizmoUtilities.h"
#include "editor/KesInterface_EditValueInTimeline.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStream.h"
#include "editors/KesValueEditorPopover.h"
#include "foundation/KesMath.h"
#include "foundation/KesTime.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/layers/CAAnimation.h"
#include "platform/ui/KesEventSource.h"
#include "platform/ui/KesInputState.h"
#include "timelines/core/builders/KesDriverGizmoBuilders.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayhead.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/gizmos/KesHookRulerCALayer.h"
#include "timelines/core/layout/KesTimelineTransformer.h"

#include <cmath>

namespace {

constexpr double kVerticalOffset = KesTimelineTransformer::kDriverVerticalOffset;
constexpr double kRulerHeight = 27;

bool isSpaceKey(const KesPlatformEvent &e) { return e.charactersIgnoringModifiers == QLatin1String(" "); }

// Compares the interface pointers position by position, so a reordered list or a newly made equal
// object counts as a change. A missing context or array counts as an empty list.
bool sameInterfaces(const KesContextPtr &a, const KesContextPtr &b)
{
    const KesInterfaceArrayPtr ia = a ? a->interfaces() : nullptr, ib = b ? b->interfaces() : nullptr;
    if (ia == ib) return true;
    const std::size_t na = ia ? ia->size() : 0, nb = ib ? ib->size() : 0;
    if (na != nb) return false;
    for (std::size_t i = 0; i < na; ++i)
        if ((*ia)[i] != (*ib)[i]) return false;
    return true;
}

std::vector<KesLayerAttributeNavigatorPtr> emptyMasterHooksOf(const KesContext *context)
{
    if (!context || !context->settings()) return {};
    return KesMasterHookSettingsEntry::navigatorsOfEntries(context->settings()->emptyMasterHooks());
}

std::vector<KesPointerTargetPtr> targetsOf(const std::vector<KesInterfacePtr> &interfaces)
{
    std::vector<KesPointerTargetPtr> targets;
    targets.reserve(interfaces.size());
    for (const KesInterfacePtr &interface : interfaces)
        if (auto target = std::dynamic_pointer_cast<const KesPointerTarget>(interface)) targets.push_back(std::move(target));
    return targets;
}

std::vector<KesPointerTargetPtr> gizmosForHookInScene(const KesSceneNavigatorPtr &scene, const KesSceneNavigator::KesHook &hook, const KesContext *context)
{
    if (!scene || hook.empty()) return {};
    return targetsOf(gizmosForHook(scene, hook, emptyMasterHooksOf(context)));
}

double doubleValueOf(const KesValueProviderPtr &provider, const KesContext *context)
{
    // NAN stands for no value; zoomOutToIncludeTimeInVisibleInterval leaves the camera alone when
    // given it.
    return provider ? provider->doubleValueInContext(context) : NAN;
}

} // namespace

// The popover holds its delegate strongly only while it shows; the view is held weakly.
class KesHookViewCore::PopoverDelegate final : public KesValueEditorPopoverDelegate {
public:
    // The weak pointer avoids an ownership cycle with m_popoverDelegate, and a callback that comes
    // after the core has gone does nothing.
    explicit PopoverDelegate(std::weak_ptr<KesHookViewCore> view) : m_view(std::move(view)) {}
    void popoverDidChangeValueProvider(KesValueEditorPopover *, const KesValueProviderPtr &provider, bool tracking) override
    {
        if (const auto view = m_view.lock()) view->popoverDidChangeValueProvider(provider, tracking);
    }
    void popoverDidUpdateSelectedGradientStop(KesValueEditorPopover *, std::size_t index) override
    {
        if (const auto view = m_view.lock()) view->popoverDidUpdateSelectedGradientStop(index);
    }
    void popoverWillClose(KesPlatformPopover *) override
    {
        if (const auto view = m_view.lock()) view->popoverWillClose();
    }

private:
    std::weak_ptr<KesHookViewCore> m_view;
};

KesHookViewCore::KesHookViewCore(Key, cg::Size size) : m_size(size) {}

KesHookViewCorePtr KesHookViewCore::hookViewWithSize(cg::Size size)
{
    // The core must live in a shared_ptr, because event streams use shared_from_this() and the
    // popover delegate weak_from_this().
    auto view = std::make_shared<KesHookViewCore>(Key{}, size);
    view->m_layer = ca::Layer::make();
    view->m_layer->setAnchorPoint(cg::Point(0, 0));
    view->m_layer->setBounds(cg::Rect(0, 0, size.width, size.height));
    // The input methods use m_window without a null check, so the core starts with a window state
    // of its own until setWindow supplies the shared one.
    view->m_window = std::make_shared<KesCanvasWindow>();
    return view;
}

KesHookViewCore::~KesHookViewCore()
{
    if (m_popover) {
        // With the delegate removed first, closing does not call back into a core that is being
        // destroyed.
        m_popover->setDelegate(nullptr);
        m_popover->close();
    }
}

// Runs at every move into a superview. The old sublayers go, and camera, ruler and overlay manager
// are made anew, so references to the earlier ones must not be kept across this call.
void KesHookViewCore::initialize()
{
    ++m_setUpCount;
    m_layer->removeAllSublayers();
    const KesTimeInterval content = contentTimeInterval();
    const double duration = KesTimeIntervalIsNull(content) ? 0 : KesTimeIntervalDuration(content);
    // The camera's rectangle has no height because the axis is horizontal only. Content {20, 80}
    // gives x = 20 and width 60; a null interval gives zero width at 0.
    m_camera = KesCamera::cameraWithClient(this, cg::Rect(KesTimeIntervalIsNull(content) ? 0 : content.min, 0, duration, 0), {0, 0}, 1);
    // Starting limits, in force until updateCamera replaces them with those derived from the
    // content.
    m_camera->setMinZoom(0.001);
    m_camera->setMaxZoom(10000);
    m_camera->setRoundConstrainedZooms(false);
    m_rulerLayer = KesHookRulerCALayer::layer();
    m_rulerLayer->setBounds(cg::Rect(0, 0, m_size.width, kRulerHeight));
    m_rulerLayer->setContentsScale(m_contentsScale);
    m_rulerLayer->setRulerColor(KesArtSheetEditor::rulerLineColor());
    m_layer->addSublayer(m_rulerLayer);
    m_interfacesManager = KesInterfacesManager::interfacesManagerWithClient(this);
    m_layer->addSublayer(m_interfacesManager->interfacesLayer());
    // On a repeated set-up the context is already there and the new parts must catch up with it.
    // On the first one setContext does this work later.
    if (m_context) {
        updateCamera();
        m_interfacesManager->update();
        updateFloatingLayers();
    }
}

void KesHookViewCore::setFrameSize(cg::Size size)
{
    // The widget reports its size before presses and hovers as well, so an unchanged size must not
    // set off a full refresh.
    if (KesEqual(size.width, m_size.width) && KesEqual(size.height, m_size.height)) return;
    m_size = size;
    m_layer->setBounds(cg::Rect(0, 0, size.width, size.height));
    if (m_camera) updateEverythingAfterCameraMove();
}

void KesHookViewCore::windowDidChangeBackingProperties(double backingScale)
{
    // Kept because the next initialize() gives it to the new ruler layer.
    m_contentsScale = backingScale;
    m_layer->setContentsScale(backingScale);
    m_layer->setNeedsDisplay();
    KesEditorView::setTransitiveContentsScale(backingScale, m_layer);
    setNeedsDisplay();
}

// ---- intervals

KesTimeInterval KesHookViewCore::contentTimeInterval() const
{
    // Without a driver there are no values to span, so the axis covers 100 units around zero.
    if (m_hook.empty()) return KesTimeIntervalMake(-50, 50);
    return m_axis.contentTimeInterval(m_hook, m_context.get());
}

// The values at the left and right edges: with focus 10, zoom 2 and width 400 this is {10, 210}.
KesTimeInterval KesHookViewCore::visibleTimeInterval() const { return {hookValueFromX(0), hookValueFromX(m_size.width)}; }

// The camera's focus x is the value at the left edge and zoom is points per unit. With focus 10
// and zoom 2, value 60 lies at x = 2 × (60 − 10) = 100. Before a camera exists, values and points
// are the same.
double KesHookViewCore::xFromHookValue(double value) const
{
    const double zoom = m_camera ? m_camera->zoom() : 1;
    const double focus = m_camera ? m_camera->focusPoint().x : 0;
    return zoom * (value - focus);
}

// Exact inverse of xFromHookValue: x = 100 gives 10 + 100 / 2 = 60. The two must change together,
// or hit-testing and drawing drift apart.
double KesHookViewCore::hookValueFromX(double x) const
{
    const double zoom = m_camera ? m_camera->zoom() : 1;
    const double focus = m_camera ? m_camera->focusPoint().x : 0;
    return focus + x / zoom;
}

// ---- transformer

KesPoint3D KesHookViewCore::viewPointForModelPoint(KesPoint3D point) const { return {xFromHookValue(point.x), point.y + kVerticalOffset, 0}; }

// The camera affects x alone; rows keep their height at every zoom and differ from view points by
// a fixed offset.
KesPoint3D KesHookViewCore::modelPointForViewPoint(KesPoint3D point) const { return {hookValueFromX(point.x), point.y - kVerticalOffset, 0}; }

// Zooming out does not lower the scale below 1: zoom 0.5 gives 1, zoom 4 gives 4.
KesDouble KesHookViewCore::flatnessScale() const { return std::max(m_camera ? m_camera->zoom() : 1.0, 1.0); }

// ---- camera

void KesHookViewCore::updateCamera()
{
    // If setting a limit moves the camera, cameraDidMove leads back here; the flag ends that inner
    // call before it derives limits from a half-updated camera. The limits depend on zoom and
    // visible interval, so they are derived again after each move.
    if (!m_camera || m_updatingCamera) return;
    const std::optional<KesHookCameraLimits> limits =
        m_axis.cameraLimits(contentTimeInterval(), visibleTimeInterval(), m_camera->zoom(), m_size.width, 0);
    // A view without width keeps its camera as it is until its next frame change.
    if (!limits) return;
    m_updatingCamera = true;
    m_camera->setFocusPointFrameForNormalization(limits->focusPointFrameForNormalization);
    m_camera->setFocusPointFrame(limits->focusPointFrame);
    m_camera->setMinZoom(limits->minZoom);
    m_camera->setMaxZoom(limits->maxZoom);
    m_updatingCamera = false;
    updateScroller();
}

void KesHookViewCore::updateScroller()
{
    if (!m_camera || !m_host) return;
    m_host->hookViewScrollerDidChange(m_axis.scroller(m_camera->focusPoint().x, contentTimeInterval(), visibleTimeInterval(), m_camera->zoom()));
}

void KesHookViewCore::scroll(double value)
{
    // Takes 0 to 1 across the normalisation frame that updateCamera set. The resulting move
    // refreshes the view through cameraDidMove.
    if (m_camera) m_camera->setNormalizedFocusPoint(KesRelativePoint{value, 0});
}

void KesHookViewCore::updateEverythingAfterCameraMove()
{
    // Limits come first because they may shift focus or zoom, which the overlay, ruler and popover
    // positions are computed from.
    updateCamera();
    if (m_interfacesManager) m_interfacesManager->update();
    updateFloatingLayers();
    updateEditingPopover();
    setNeedsDisplay();
}

void KesHookViewCore::updateFloatingLayers()
{
    if (!m_rulerLayer) return;
    ca::TransactionRun(false, [&] {
        const cg::Rect bounds(0, 0, m_size.width, kRulerHeight);
        // Bounds and position are written only when they differ, while kind and intervals are
        // passed on every time because a camera move changes the visible values.
        if (!(m_rulerLayer->bounds() == bounds)) m_rulerLayer->setBounds(bounds);
        const cg::Point position(interactionRect().origin.x, 0);
        if (std::abs(m_rulerLayer->position().x - position.x) > 1e-4) m_rulerLayer->setPosition(position);
        m_rulerLayer->setAttributeKind(m_axis.kind());
        m_rulerLayer->setAllowedInterval(allowedTimeInterval());
        m_rulerLayer->setVisibleInterval(visibleTimeInterval());
    });
}

void KesHookViewCore::updateEditingPopover()
{
    if (!m_popover) return;
    // Keeps the popover attached to its keyframe or playhead while the axis scrolls or zooms under
    // it.
    m_popover->setPositioningRect(m_editValueInterface ? m_editValueInterface->viewRectForPopoverInContext(m_context.get(), this) : cg::Rect::zero());
}

void KesHookViewCore::zoomToFitWithAnimation(bool animate)
{
    if (!m_camera) return;
    const KesTimeInterval content = contentTimeInterval();
    // A null interval has no extent to fit, so the camera stays where it is.
    if (KesTimeIntervalIsNull(content)) return;
    m_camera->focusOnRect(cg::Rect(content.min, 0, KesTimeIntervalDuration(content), 0), 300, 300, animate);
}

void KesHookViewCore::zoomIn()
{
    if (m_camera) m_camera->zoomIn();
}

void KesHookViewCore::zoomOut()
{
    if (m_camera) m_camera->zoomOut();
}

void KesHookViewCore::zoomOutToIncludeTimeInVisibleInterval(double value)
{
    if (!m_camera || std::isnan(value)) return;
    const KesTimeInterval visible = visibleTimeInterval();
    if (KesTimeMoreOrEqual(value, visible.min) && KesTimeLessOrEqual(value, visible.max)) return;
    // The old visible span stays inside the new one: {0, 100} with value 150 becomes {0, 150}. A
    // value already in view returns above and moves nothing.
    const KesTimeInterval wider = KesTimeIntervalUnionWithTime(visible, value);
    m_camera->focusOnRect(cg::Rect(wider.min, 0, KesTimeIntervalDuration(wider), 0), 100, 100, true);
}

KesPoint2D KesHookViewCore::cameraPointerLocation() const
{
    const cg::Point mouse = m_host ? m_host->hookViewMouseLocation() : cg::Point(0, 0);
    return {hookValueFromX(mouse.x), 0};
}

void KesHookViewCore::cameraDidMove(KesCamera *) { updateEverythingAfterCameraMove(); }

void KesHookViewCore::setHorizontalScrollerVisible(bool visible)
{
    if (m_host) m_host->hookViewSetScrollerVisible(visible);
}

// ---- context

void KesHookViewCore::setContext(const KesContextPtr &context, const KesSceneNavigator::KesHook &hook)
{
    // The old context is kept until the end, since what has to be refreshed follows from comparing
    // it with the new one. Models and settings are compared by pointer, and a missing context on
    // either side counts as a change of both.
    const KesContextPtr old = m_context;
    const bool hadContext = old != nullptr;
    const bool modelChanged = !old || !context || old->model() != context->model();
    const bool settingsChanged = !old || !context || old->settings() != context->settings();
    const bool interfacesChanged = !sameInterfaces(old, context);
    m_context = context;
    m_hook = hook;
    // The master attribute sits at the front of the hook. The axis is rebuilt even for an
    // unchanged driver because it derives from the attribute's current state; with an empty hook
    // the previous axis stays.
    if (!m_hook.empty() && m_hook.front()->attribute()) m_axis = KesHookValueAxis(*m_hook.front()->attribute());

    // Settings matter here because they list the drivers without slaves, which the gizmo builder
    // needs. A change of interfaces alone keeps the cached gizmos.
    if (modelChanged || settingsChanged) {
        const KesSceneNavigatorPtr scene =
            context && context->model() ? KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene() : nullptr;
        m_gizmos = gizmosForHookInScene(scene, m_hook, context.get());
    }
    // The open request refers to a keyframe or playhead of the old model. It is carried over to
    // its equivalent in the new model and the popover shown again with the new value; without an
    // equivalent the popover closes.
    if (modelChanged && m_editValueInterface) {
        const KesInterfacePtr equivalent = context && context->model() ? m_editValueInterface->equivalentInterfaceForModel(context->model().get()) : nullptr;
        m_editValueInterface = std::dynamic_pointer_cast<const KesInterface_EditValueInTimeline>(equivalent);
        if (m_editValueInterface && m_popover) showPopover();
        else closePopover();
    }
    if (modelChanged || settingsChanged || interfacesChanged) {
        if (m_interfacesManager) m_interfacesManager->update();
        openPopoversForInterfaces();
    }
    // The content is fitted when there was no context before. Later updates keep the user's scroll
    // and zoom.
    if (!hadContext) zoomToFitWithAnimation(false);
    if (modelChanged) updateCamera();
    // A second update, because the fit and the new limits may have moved the camera since the
    // first.
    if ((modelChanged || settingsChanged || interfacesChanged) && m_interfacesManager) m_interfacesManager->update();
    if (settingsChanged) {
        updateUI();
        setNeedsDisplay();
    }
    updateFloatingLayers();
}

std::vector<KesPointerTargetPtr> KesHookViewCore::gizmosForContext(const KesContext *context) const
{
    if (!context || !context->model() || m_hook.empty()) return {};
    // The cache belongs to the current context alone. For another one the master is looked up in
    // that model and the controller supplies its hook; if a step fails, the result is empty.
    if (context == m_context.get()) return m_gizmos;
    const auto master = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(m_hook.front()->equivalentNavigatorWithNewRootObject(context->model()));
    const std::shared_ptr<KesHookViewController> controller = m_controller.lock();
    if (!master || !controller || !master->parentLayer()) return {};
    const std::optional<KesSceneNavigator::KesHook> hook = controller->hookForContext(context, master);
    if (!hook) return {};
    return gizmosForHookInScene(master->parentLayer()->navigatorToParentScene(), *hook, context);
}

void KesHookViewCore::eventStream(KesSystemEventStreamProtocol &, const KesPlatformEvent &event)
{
    if (m_host) m_host->hookViewAutoscroll(event);
}

// ---- overlay client

bool KesHookViewCore::wantsInterface(const KesInterfacePtr &) const
{
    // During an interaction its view alone shows pointer interfaces, even when the pointer leaves
    // it. Otherwise the view under the pointer does.
    const std::shared_ptr<KesHookViewController> controller = m_controller.lock();
    const KesHookViewCore *active = controller ? controller->hookViewWithActiveInteraction() : nullptr;
    if (active == this) return true;
    if (active) return false;
    const cg::Point mouse = m_host ? m_host->hookViewMouseLocation() : cg::Point(-1, -1);
    // The right and bottom edges are excluded, so a pointer on the border between two stacked
    // views does not count for both. Without a host the location (−1, −1) falls outside.
    return mouse.x >= 0 && mouse.y >= 0 && mouse.x < m_size.width && mouse.y < m_size.height;
}

void KesHookViewCore::setCursor(const KesCursorPtr &cursor)
{
    if (KesIsEqual(cursor.get(), m_cursor.get())) return;
    m_cursor = cursor;
    if (m_host) m_host->hookViewDidSetCursor(m_cursor);
}

// ---- appearance

cg::Color KesHookViewCore::hookViewBackgroundColor()
{
    const cg::RGBA c = KesArtSheetEditor::timelineBackgroundColor()->rgba();
    return cg::Color{cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), {c.r, c.g, c.b}, c.a};
}

void KesHookViewCore::updateUI()
{
    const ca::MediaTimingFunction easeInOut = ca::MediaTimingFunction::easeInOut();
    // Starts from the presentation value, so a fade begun while another is running continues from
    // what is on screen. The applied values are remembered, and an unchanged one starts no new
    // animation.
    if (!(m_appliedOpacity == 1.0))
        ca::AddAnimationForKeyPath(*m_layer, QStringLiteral("opacity"), double(m_layer->presentationOpacity()), 1.0, 0.2, easeInOut);
    const cg::Color background = hookViewBackgroundColor();
    if (!m_appliedBackground || !(m_appliedBackground->components == background.components && m_appliedBackground->alpha == background.alpha))
        ca::AddAnimationForKeyPath(*m_layer, QStringLiteral("backgroundColor"), m_layer->presentationValueForKeyPath(QStringLiteral("backgroundColor")),
                                   background, 0.2, easeInOut);
    m_appliedOpacity = 1.0;
    m_appliedBackground = background;
    if (m_rulerLayer) {
        if (const KesArtColorPtr &mark = m_rulerLayer->markColor()) m_rulerLayer->setRulerBackgroundColor(mark->withAlpha(0.05));
        m_rulerLayer->setRulerColor(KesArtSheetEditor::rulerLineColor());
    }
}

// ---- input

void KesHookViewCore::ensureUpToDate() const
{
    // Input methods call this first: it can bring in a new context, and with it new gizmos, before
    // the point is hit-tested.
    if (const std::shared_ptr<KesHookViewController> controller = m_controller.lock()) controller->ensureHookContextsAreUpToDate();
}

KesPointerTargetPtr KesHookViewCore::gizmoAtPoint(cg::Point viewPoint) const
{
    const KesPoint3D model = modelPointForViewPoint({viewPoint.x, viewPoint.y, 0});
    return KesGizmoUtilities::gizmoAtPoint(model, m_gizmos, this, m_context.get());
}

KesSystemEventStreamPtr KesHookViewCore::eventStreamWithNSEvent(const KesPlatformEvent &event)
{
    const KesHookViewCorePtr self = shared_from_this();
    const KesMutableSystemEventPtr systemEvent = KesSystemEvent::eventWithNSEvent(event, self, self);
    // The event's place is known in screen coordinates, so the screen origin given by the host
    // must be current or the wrong gizmo is hit.
    const cg::Point screen = KesMouseLocationOnScreen(event);
    const KesPoint3D view = viewPointForScreenPoint({screen.x, screen.y, 0});
    const KesPointerTargetPtr gizmo = gizmoAtPoint(cg::Point(view.x, view.y));
    // The hit gizmo comes from the cache, so this fails when the cache still belongs to another
    // model than m_context.
    KES_ASSERT_TEXT(gizmo == nullptr || (m_context && gizmo->isValidForModel(m_context->model().get())),
                    "event.gizmo == nil || [event.gizmo isValidForModel: self.context.model]");
    systemEvent->setGizmo(gizmo);
    return KesSystemEventStream::eventStreamWithCurrentEvent(systemEvent, self, self);
}

void KesHookViewCore::processEventStream(const KesSystemEventStreamPtr &stream)
{
    // A view taken out of its superview sends nothing on, and neither does one whose controller
    // has gone.
    if (!m_host || !m_host->hookViewHasSuperview()) return;
    if (const std::shared_ptr<KesHookViewController> controller = m_controller.lock()) controller->processEventStream(stream);
}

void KesHookViewCore::mouseDown(const KesPlatformEvent &event)
{
    ensureUpToDate();
    if (m_window->isSpacePressed()) {
        // With Space held, the press pans and makes no event stream. A result of 1 clears the
        // Space state; after other results it stays set and the next press pans again.
        const std::int64_t endedWithSpace = m_camera ? m_camera->panWithEvent(event) : 0;
        m_window->setIsSpacePressed(endedWithSpace != 1);
        return;
    }
    // The local strong reference keeps the controller alive until the active view is cleared
    // below.
    const std::shared_ptr<KesHookViewController> controller = m_controller.lock();
    if (controller) controller->setHookViewWithActiveInteraction(this);
    const KesEventSourcePtr source = KesInstalled<KesEventSource>::current();
    // Thirty events a second keep the stream going while the pointer rests, which lets a drag held
    // outside the rows continue to autoscroll. They stop as soon as the stream has been processed.
    if (source) source->startPeriodicEvents(0, 1.0 / 30);
    processEventStream(eventStreamWithNSEvent(event));
    if (source) source->stopPeriodicEvents();
    if (controller) controller->setHookViewWithActiveInteraction(nullptr);
}

void KesHookViewCore::processMouseMoveActionsForEvent(const KesPlatformEvent &event)
{
    ensureUpToDate();
    KesPlatformEvent moved = event;
    if (moved.type != KesPlatformEventType_MouseMoved) {
        moved.type = KesPlatformEventType_MouseMoved;
        // A wheel or pinch event is handed on as a plain move at the present pointer position, so
        // hover state follows without the stream seeing a scroll or pinch.
        moved.locationOnScreen = KesInputState::pointerLocation();
    }
    processEventStream(eventStreamWithNSEvent(moved));
}

void KesHookViewCore::scrollWheel(const KesPlatformEvent &event)
{
    ensureUpToDate();
    // Refreshes the hover alone; the camera is not moved from here.
    processMouseMoveActionsForEvent(event);
}

void KesHookViewCore::magnifyWithEvent(const KesPlatformEvent &event)
{
    ensureUpToDate();
    processMouseMoveActionsForEvent(event);
}

void KesHookViewCore::keyDown(const KesPlatformEvent &event)
{
    ensureUpToDate();
    if (isSpaceKey(event)) {
        // Space makes no event stream. It marks the window state, which turns the next press into
        // a pan in whichever view shares that state.
        m_window->setIsSpacePressed(true);
        return;
    }
    processEventStream(eventStreamWithNSEvent(event));
}

void KesHookViewCore::keyUp(const KesPlatformEvent &event)
{
    ensureUpToDate();
    if (isSpaceKey(event)) {
        m_window->setIsSpacePressed(false);
        return;
    }
    processEventStream(eventStreamWithNSEvent(event));
}

void KesHookViewCore::becomeFirstResponder() { sendCommand(KesCommand_SelectMasterHook, masterHookNavigator()); }

void KesHookViewCore::sendCommand(long command, const KesObjectPtr &data, bool continuous)
{
    const KesMutableSystemEventPtr event = KesSystemEvent::eventWithCommand(command, data);
    event->setIsContinuous(continuous);
    // Commands use the same route as mouse and key input, so they too are dropped without a
    // superview or controller. The continuous flag tells a running change from a finished one.
    processEventStream(KesSingleEventStream::eventStreamWithEvent(event));
}

// ---- the value popover

bool KesHookViewCore::requestConcernsThisHook(const KesInterface_EditValueInTimeline &request) const
{
    // A request matches by layer and attribute name. A keyframe must be hooked to this master; a
    // playhead must have the same master itself. Other kinds of request are refused.
    const KesLayerAttributeNavigatorPtr master = masterHookNavigator();
    if (!master) return false;
    if (const auto *keyframeRequest = dynamic_cast<const KesInterface_EditKeyframeValue *>(&request)) {
        const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(keyframeRequest->keyframe().get());
        const KesValueProvider_KeyframedPtr keyframed = keyframe ? keyframe->keyframeValueProvider() : nullptr;
        return keyframed && keyframed->isHooked() && keyframed->hooksToLayerWithName(master->layerName(), master->attributeName());
    }
    if (const auto *playheadRequest = dynamic_cast<const KesInterface_EditPlayheadValue *>(&request)) {
        const auto *playhead = dynamic_cast<const KesGizmo_HookPlayhead *>(playheadRequest->playhead().get());
        return playhead && playhead->masterHookNavigator()->layerName() == master->layerName() &&
               playhead->masterHookNavigator()->attributeName() == master->attributeName();
    }
    return false;
}

void KesHookViewCore::openPopoversForInterfaces()
{
    if (!m_context || !m_context->interfaces()) return;
    for (const KesInterfacePtr &interface : *m_context->interfaces()) {
        const auto request = std::dynamic_pointer_cast<const KesInterface_EditValueInTimeline>(interface);
        if (!request) continue;
        if (m_popover) {
            // An open popover gives way to a new value request before that request is tested, so
            // one meant for another driver closes this one too. A popover without a request of its
            // own is left open.
            if (!m_editValueInterface) continue;
            closePopover();
        }
        if (!requestConcernsThisHook(*request)) continue;
        m_editValueInterface = request;
        m_popover = KesValueEditorPopover::valueEditorPopover();
        showPopover();
        // Attached after showPopover, so filling in the first value does not come back as an edit.
        // The core holds the delegate itself, because the popover does so only while it shows.
        m_popoverDelegate = std::make_shared<PopoverDelegate>(weak_from_this());
        m_popover->setDelegate(m_popoverDelegate);
    }
}

void KesHookViewCore::showPopover()
{
    if (!m_popover || !m_editValueInterface) return;
    // Serves the first showing and the refresh after a model change, so value, kind and position
    // are all read again from the current request and context.
    m_popover->setValueProvider(m_editValueInterface->valueInContext(m_context.get()), m_editValueInterface->editorShouldAllowOverrides(),
                                m_editValueInterface->attributeKind(), m_context);
    const cg::Rect rect = m_editValueInterface->viewRectForPopoverInContext(m_context.get(), this);
    m_popover->showRelativeToRect(rect, m_host ? m_host->hookViewWidget() : nullptr, KesRectEdge_MinY);
}

void KesHookViewCore::closePopover()
{
    if (!m_popover) {
        m_editValueInterface = nullptr;
        return;
    }
    // The delegate clears m_popover during close(); this copy keeps the popover alive until the
    // call returns.
    const std::shared_ptr<KesValueEditorPopover> popover = m_popover;
    popover->close();
    // Closing tells the delegate, which clears both; a popover never shown says nothing.
    m_popover = nullptr;
    m_editValueInterface = nullptr;
}

void KesHookViewCore::popoverDidChangeValueProvider(const KesValueProviderPtr &provider, bool tracking)
{
    // A keyframe edit changes that keyframe's value, while a playhead edit changes the master
    // attribute on its layer. Without a request both casts give null and nothing is sent.
    if (const auto *keyframeRequest = dynamic_cast<const KesInterface_EditKeyframeValue *>(m_editValueInterface.get())) {
        const auto keyframe = std::dynamic_pointer_cast<const KesObject>(keyframeRequest->keyframe());
        if (!keyframe) return;
        const auto data = ns::Dictionary::dictionaryWithPairs(
            {{ns::str("keyframes"), ns::Array::arrayWithObjects({keyframe})}, {ns::str("newValue"), provider}});
        sendCommand(KesCommand_ChangeKeyframeValues, data, tracking);
        return;
    }
    if (dynamic_cast<const KesInterface_EditPlayheadValue *>(m_editValueInterface.get())) {
        const KesLayerAttributeNavigatorPtr master = masterHookNavigator();
        if (!master) return;
        const auto data = ns::Dictionary::dictionaryWithPairs(
            {{ns::str("attributes"), ns::Dictionary::dictionaryWithPairs({{ns::str(master->attributeName()), provider}})},
             {ns::str("layerName"), ns::str(master->layerName())}});
        sendCommand(KesCommand_AdjustAttributeValueOfLayer, data, tracking);
        // The new master value may lie outside the visible span and take the playhead with it, so
        // the view widens to include it.
        zoomOutToIncludeTimeInVisibleInterval(doubleValueOf(provider, m_context.get()));
    }
}

void KesHookViewCore::popoverDidUpdateSelectedGradientStop(std::size_t index)
{
    sendCommand(KesCommand_ChangeSelectedGradientStop, ns::Number::numberWithUnsignedInteger(index));
}

void KesHookViewCore::popoverWillClose()
{
    // Clearing both lets the next matching request open a fresh popover.
    m_popover = nullptr;
    m_editValueInterface = nullptr;
}
