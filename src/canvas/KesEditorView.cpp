/*
 * Turns pointer, key and drag input into event streams for the context bridge, and shows the
 * context that comes back. Input goes from screen to view to model points, picks up the handle
 * under it and runs through process(); the bridge then posts a change, and contextDidChange stores
 * the new context before it refreshes the camera's bounds, the renderer, the layer tree and the
 * overlay. The camera is the shared state behind both directions: drawing uses
 * viewFromModelTransform and hit testing uses its inverse, so the two agree. Streams are made with
 * shared_from_this, so a view has to be owned by a shared_ptr, as editorViewWithSize arranges.
 */
#include "canvas/KesEditorView.h"

#include "document/KesDocument.h"
#include "editor/KesGizmoListSource.h"
#include "editor/KesGizmoUtilities.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesLayerCreationPlacement.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStream.h"
#include "foundation/KesMath.h"
#include "foundation/KesUserDefaults.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "navigators/KesSublayerHitMemo.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/KesEventSource.h"
#include "platform/ui/KesInputState.h"
#include "values/KesImageResource.h"

#include <QtCore/QStringList>

#include <cmath>

namespace {

bool isSpaceKey(const KesPlatformEvent &e) { return e.charactersIgnoringModifiers == QLatin1String(" "); }

bool isLetter(const KesPlatformEvent &e)
{
    // An upper-case character fails this range test, so keyDown treats "A" like a non-letter and
    // sends it out as a stream.
    return e.charactersIgnoringModifiers.size() == 1 && e.charactersIgnoringModifiers[0] >= QLatin1Char('a') &&
           e.charactersIgnoringModifiers[0] <= QLatin1Char('z');
}

bool isZoomKey(const KesPlatformEvent &e) { return e.characterIgnoringAllModifiers == u'z'; }

bool sameInterfaces(const KesContextPtr &a, const KesContextPtr &b)
{
    // A null context, a null list and an empty list all count as no interfaces. Otherwise the
    // elements are compared one by one with their pointers' own comparison, in order, so the same
    // interfaces in another order count as a change.
    const KesInterfaceArrayPtr ia = a ? a->interfaces() : nullptr, ib = b ? b->interfaces() : nullptr;
    if (ia == ib) return true;
    const std::size_t na = ia ? ia->size() : 0, nb = ib ? ib->size() : 0;
    if (na != nb) return false;
    for (std::size_t i = 0; i < na; ++i)
        if ((*ia)[i] != (*ib)[i]) return false;
    return true;
}

} // namespace

// Only stores the size. The rest waits for initialize, because shared_from_this cannot be used
// before a shared_ptr owns the object.
KesEditorView::KesEditorView(Key, cg::Size size) : m_size(size) {}

KesEditorViewPtr KesEditorView::editorViewWithSize(cg::Size size, std::shared_ptr<KesCanvasRenderer> renderer,
                                                   std::shared_ptr<KesCanvasLayerComposer> composer)
{
    auto view = std::make_shared<KesEditorView>(Key{}, size);
    view->initialize(std::move(renderer), std::move(composer));
    return view;
}

// Builds the parts from the bottom up: the layer, the overlay manager, the renderer, the camera
// and the composer. A renderer or composer passed in wins over an installed factory. Both may end
// up null, which is why their later uses are guarded.
void KesEditorView::initialize(std::shared_ptr<KesCanvasRenderer> renderer, std::shared_ptr<KesCanvasLayerComposer> composer)
{
    const cg::Size size = m_size;
    m_layer = ca::Layer::make();
    m_layer->setAnchorPoint(cg::Point(0, 0));
    m_layer->setBounds(cg::Rect(0, 0, size.width, size.height));
    m_interfacesManager = KesInterfacesManager::interfacesManagerWithClient(this);
    m_modelCALayer = ca::TransformLayer::make();
    if (!renderer)
        if (const auto factory = KesInstalled<KesCanvasRendererFactory>::current()) renderer = factory->makeCanvasRenderer();
    m_orvoLayer = std::move(renderer);
    if (m_orvoLayer) {
        m_orvoLayer->setDrawSceneBorders(true);
        m_orvoLayer->setBounds(cg::Rect(0, 0, size.width, size.height));
    }
    // The GPU renderer draws beside the layer tree; its place in the tree keeps the order of the three.
    m_orvoPlaceholder = ca::Layer::make();
    // The unit rectangle is a placeholder for the area the focus point moves over;
    // updateFocusBounds replaces it with the union of the scene frames once a context arrives.
    m_camera = KesCamera::cameraWithClient(this, cg::Rect(0, 0, 1, 1), {0, 0}, 1);
    if (!composer)
        if (const auto factory = KesInstalled<KesCanvasLayerComposerFactory>::current()) composer = factory->makeLayerComposer();
    m_composer = std::move(composer);
    // The order of these three calls is the stacking order, bottom first: the layer renderer's
    // scenes, the place of the GPU renderer, then the overlay.
    m_layer->addSublayer(m_modelCALayer);
    m_layer->addSublayer(m_orvoPlaceholder);
    m_layer->addSublayer(m_interfacesManager->interfacesLayer());
    // Comes last because setRenderer already uses the model layer and the renderer. With no
    // context yet it sets visibility but draws no scenes.
    setRenderer(2);
}

// The save observer's closure captures a bare `this`, so the registration must not outlive the
// view.
KesEditorView::~KesEditorView() { WDMNotificationCenter::removeObserver(this); }

// ---- wiring

void KesEditorView::setContextBridge(const std::shared_ptr<KesContextBridge> &bridge)
{
    // The bridge itself is held weakly. This plain pointer remembers which one was observed, so
    // that the observation can be moved from the old bridge to the new one, or ended when the new
    // one is null.
    const KesContextBridge *previous = m_observedBridge;
    m_contextBridge = bridge;
    m_observedBridge = bridge.get();
    KesContextBridgeChangeObservation(this, previous, bridge.get(), [this](const KesNotification *) { contextDidChange(); });
}

// 2 selects the GPU renderer and 0 the layer renderer; another number is stored and causes a
// repaint, but switches nothing.
void KesEditorView::setRenderer(long renderer)
{
    // Stored before the branches, since updateModelCALayer returns at once unless m_renderer is
    // already 0.
    m_renderer = renderer;
    if (renderer == 2) {
        m_modelCALayer->setHidden(true);
        m_modelCALayer->removeAllSublayers();
        if (m_orvoLayer) {
            m_orvoLayer->setHidden(false);
            m_orvoLayer->scheduleClearDisplay();
            // Choosing the renderer is itself a change the designer sees: the
            // scenes are drawn at once, not with the next edit.
            if (m_context) updateModelOrvoLayerWithNewContent(true);
        }
    } else if (renderer == 0) {
        if (m_orvoLayer) m_orvoLayer->setHidden(true);
        m_modelCALayer->setHidden(false);
        if (m_context) updateModelCALayer();
        updateModelCALayerScale();
    }
    setNeedsDisplay();
}

// A resize counts as a camera move because the transform puts the focus point at half the view's
// size: going from 800 to 1000 points wide shifts the scenes right by 100, with focus and zoom
// unchanged.
void KesEditorView::setFrameSize(cg::Size size)
{
    m_size = size;
    m_layer->setBounds(cg::Rect(0, 0, size.width, size.height));
    if (m_orvoLayer) m_orvoLayer->setBounds(cg::Rect(0, 0, size.width, size.height));
    // The frame-change notification's reaction.
    cameraDidMove(m_camera.get());
}

void KesEditorView::windowDidChangeBackingProperties(double backingScale)
{
    m_contentsScale = backingScale;
    m_layer->setContentsScale(backingScale);
    if (m_orvoLayer) m_orvoLayer->setRenderingScale(backingScale);
    updateModelCALayerScale();
}

// Restores the focus point and zoom stored under the model's ID, which documentHasBeenSaved
// writes. Without a model or an ID the lookup uses an empty string.
void KesEditorView::viewDidMoveToWindow()
{
    const KesModelPtr model = m_context ? m_context->model() : nullptr;
    const QString modelID = model && model->redovovID() ? model->redovovID()->stringRepresentation() : QString();
    double zoom = 1;
    const KesRelativePoint focus = KesUserDefaults::normalizedFocusPointAndZoom<KesRelativePoint>(&zoom, modelID);
    m_camera->setNormalizedFocusPoint(focus);
    m_camera->zoomTo(zoom, false);
    // The old registration goes first, so that moving between windows does not leave two observers
    // that both save the camera. The address of the ID object is what ties the notification to
    // this document.
    if (m_savedObservedID) WDMNotificationCenter::removeObserver(this, KesDocumentHasBeenSaved, m_savedObservedID);
    m_savedObservedID = model && model->redovovID() ? static_cast<const void *>(model->redovovID().get()) : nullptr;
    if (m_savedObservedID)
        WDMNotificationCenter::addObserver(this, [this](const KesNotification &) { documentHasBeenSaved(); }, KesDocumentHasBeenSaved,
                                           m_savedObservedID);
    windowDidChangeBackingProperties(m_contentsScale);
}

// ---- input

void KesEditorView::processWithPeriodicEvents(const KesSystemEventStreamPtr &stream)
{
    const KesEventSourcePtr source = KesInstalled<KesEventSource>::current();
    // Ticks start without delay and come 30 times a second for as long as process runs. They are
    // meant for commands that keep tracking inside that call, and they stop as soon as it returns.
    source->startPeriodicEvents(0, 1.0 / 30);
    process(stream);
    source->stopPeriodicEvents();
}

void KesEditorView::process(const KesSystemEventStreamPtr &stream)
{
    // Without a living bridge the stream is dropped.
    if (const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock()) bridge->processEventStream(stream);
}

void KesEditorView::mouseDown(const KesPlatformEvent &event)
{
    // Set before the overlays are asked, so a press that an overlay takes still makes the canvas
    // first responder.
    m_isFirstResponder = true;
    if (doesAnyOverlayHandleEvent(event)) return;
    if (m_window->isSpacePressed()) {
        // Panning runs inside this call. A result of 1 clears the Space flag; another result
        // leaves Space held, so the next press pans again. The flag set below keeps keyUp from
        // also toggling playback for the same hold of Space.
        const std::int64_t endedWithSpace = m_camera->panWithEvent(event);
        m_window->setIsSpacePressed(endedWithSpace != 1);
        m_didPanWhileSpaceWasPressed = true;
        return;
    }
    // Tested after the Space branch, so an inactive canvas can still be panned but runs no
    // commands.
    if (!m_isActive) return;
    // The commands a press runs in turn ask which card lies under it once.
    const KesSublayerHitMemo hits;
    processWithPeriodicEvents(eventStreamWithNSEvent(event));
}

void KesEditorView::mouseUp(const KesPlatformEvent &event)
{
    if (!m_window->isSpacePressed() && m_isActive && !doesAnyOverlayHandleEvent(event)) process(eventStreamWithNSEvent(event));
}

void KesEditorView::mouseMoved(const KesPlatformEvent &event)
{
    if (!m_window->isSpacePressed()) processMouseMoveActionsForEvent(event);
}

bool KesEditorView::keyDown(const KesPlatformEvent &event)
{
    if (isSpaceKey(event)) {
        // Only the first press of a hold starts a new count. Resetting on a repeat would forget a
        // pan already made, and releasing Space would then toggle playback.
        if (!m_window->isSpacePressed()) m_didPanWhileSpaceWasPressed = false;
        m_window->setIsSpacePressed(true);
        return true;
    }
    // These keys count as handled and do not travel on. That includes a repeated Command-Z, of
    // which only the first press reaches the return of false below.
    if (!m_isActive || event.isARepeat) return true;
    if (!isLetter(event)) {
        processWithPeriodicEvents(eventStreamWithNSEvent(event));
        return true;
    }
    // Z works as a hold: this press chooses the Zoom tool, and its release in keyUp chooses
    // Select, whichever tool was in use before.
    if (isZoomKey(event) && !(event.modifierFlags & KesPlatformModifierFlag_Command)) {
        process(KesSystemEvent::eventWithCommand(KesCommand_ChangeTool, ns::Number::numberWithInteger(KesTool_Zoom))->stream());
        return true;
    }
    // Any other letter, and Command-Z, go on to the next responder.
    return false;
}

void KesEditorView::keyUp(const KesPlatformEvent &event)
{
    if (isSpaceKey(event)) {
        m_window->setIsSpacePressed(false);
        // Playback toggles only in the Animation and Transition modes, and only if the hold of
        // Space was not used for panning. A context without settings counts as Normal and so does
        // nothing.
        const long mode = m_context && m_context->settings() ? m_context->settings()->uiMode() : KesUIMode_Normal;
        if (!m_didPanWhileSpaceWasPressed && (mode == KesUIMode_Animation || mode == KesUIMode_Transition))
            if (const std::shared_ptr<KesPlayable> playable = m_playable.lock()) playable->setIsPlaying(!playable->isPlaying());
        return;
    }
    if (isZoomKey(event)) {
        process(KesSystemEvent::eventWithCommand(KesCommand_ChangeTool, ns::Number::numberWithInteger(KesTool_Select))->stream());
        return;
    }
    if (m_isActive) process(eventStreamWithNSEvent(event));
}

void KesEditorView::flagsChanged(const KesPlatformEvent &event)
{
    if (doesAnyOverlayHandleEvent(event)) return;
    // The camera hears modifier changes even while the canvas is inactive, unlike the commands
    // below, but not when an overlay takes the event.
    m_camera->flagsChanged(event);
    if (m_isActive) process(eventStreamWithNSEvent(event));
}

namespace {
// The drag operation of the feedback that would create content (copy).
constexpr unsigned createOperation = 1;
} // namespace

unsigned KesEditorView::draggingUpdated(const std::vector<KesContentObjectPtr> &contentObjects, cg::Point screenLocation)
{
    // The stream must be processed before the operation is read, since the overlay manager's
    // answer reflects the feedback that processing produced. For example, with a bridge that
    // cannot import, an operation of 1 (copy) becomes 0, while 16 (move) is returned as it is.
    const KesEditorViewPtr self = shared_from_this();
    process(KesSystemEvent::eventWithDraggedContentObjects(contentObjects, screenLocation, self, self)->stream());
    const unsigned operation = m_interfacesManager->dragOperation();
    const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
    // A drop that would import while nothing can import is refused: an
    // update without content clears the accepting outline, and the drag
    // reads as refused. Replacing a layer's image needs no importer.
    if ((operation & createOperation) != 0 && bridge && !bridge->canImportContent()) {
        process(KesSystemEvent::eventWithDraggedContentObjects({}, screenLocation, self, self)->stream());
        return 0;
    }
    return operation;
}

bool KesEditorView::performDragOperation(const std::vector<KesContentObjectPtr> &contentObjects, cg::Point screenLocation)
{
    // The closure owns copies of its arguments but holds the view weakly: if the canvas is gone
    // when the run loop gets to it, the drop does nothing. The true returned here therefore says
    // that the drop was queued, not that it succeeded.
    const std::weak_ptr<KesEditorView> weak = shared_from_this();
    // The drop runs after the platform's drag-and-drop call has returned.
    KesRunLoop::main().perform([weak, contentObjects, screenLocation] {
        const KesEditorViewPtr self = weak.lock();
        if (!self) return;
        self->process(KesSystemEvent::eventWithDroppedContentObjects(contentObjects, screenLocation, self, self)->stream());
    });
    return true;
}

// ---- streams

KesSystemEventStreamPtr KesEditorView::eventStreamWithNSEvent(const KesPlatformEvent &event)
{
    // The handle is looked up when the event is made, in model points. Example: with the screen
    // origin at (100, 50), a view of 800 by 600, zoom 2 and focus (200, 100), a screen point (500,
    // 350) is view point (400, 300), the centre, and so model point (200, 100).
    const KesEditorViewPtr self = shared_from_this();
    const KesMutableSystemEventPtr systemEvent = KesSystemEvent::eventWithNSEvent(event, self, self);
    const cg::Point screen = KesMouseLocationOnScreen(event);
    const KesPoint3D view = viewPointForScreenPoint({screen.x, screen.y, 0});
    systemEvent->setGizmo(gizmoAtPoint(modelPointForViewPoint({view.x, view.y, 0})));
    return eventStreamWithEvent(systemEvent);
}

KesSystemEventStreamPtr KesEditorView::eventStreamWithEvent(const KesSystemEventPtr &event)
{
    const KesEditorViewPtr self = shared_from_this();
    return KesSystemEventStream::eventStreamWithCurrentEvent(event, self, self);
}

KesSystemEventStreamPtr KesEditorView::eventStreamWithCommandEvent(const KesSystemEventPtr &event)
{
    KES_ASSERT_TEXT(event && event->type() == KesSystemEventType_Command, "systemEvent.type == KesSystemEventType_Command");
    const KesEditorViewPtr self = shared_from_this();
    // The event is built again from its command and data so that it carries this view, whatever
    // the given one carried.
    return eventStreamWithEvent(KesSystemEvent::eventWithCommand(event->command(), event->commandData(), self, self));
}

void KesEditorView::processMouseMoveActionsForEvent(const KesPlatformEvent &event)
{
    // An event of another type, such as a key, is turned into a move at the pointer's present
    // place. The work is on a copy, which keeps the other fields, the modifier flags among them.
    KesPlatformEvent moved = event;
    if (moved.type != KesPlatformEventType_MouseMoved) {
        moved.type = KesPlatformEventType_MouseMoved;
        moved.locationOnScreen = KesInputState::pointerLocation();
    }
    if (m_isActive && !doesAnyOverlayHandleEvent(moved)) process(eventStreamWithNSEvent(moved));
}

bool KesEditorView::doesAnyOverlayHandleEvent(const KesPlatformEvent &event) const
{
    // The first overlay that grabs the event ends the search, so later ones are not asked. Null
    // entries are skipped.
    for (const auto &overlay : m_overlays)
        if (overlay && overlay->grabsEvent(event)) return true;
    return false;
}

KesPointerTargetPtr KesEditorView::gizmoAtPoint(KesPoint3D point) const
{
    if (!m_context) return nullptr;
    return KesGizmoUtilities::gizmoAtPoint(point, cachedGizmosForContext(*m_context), this, m_context.get());
}

void KesEditorView::eventStream(KesSystemEventStreamProtocol &, const KesPlatformEvent &) {}

std::vector<KesPointerTargetPtr> KesEditorView::gizmosForContext(const KesContext *context) const
{
    if (!context) return {};
    return cachedGizmosForContext(*context);
}

// Rebuilds the handle lists only when the model or the settings differ from those of the last
// call. The reference returned is to the member itself, so its contents change when a later call
// brings another model or other settings.
const std::vector<KesPointerTargetPtr> &KesEditorView::cachedGizmosForContext(const KesContext &context) const
{
    // The last condition keeps two null keys from counting as a hit; such a context takes the path
    // below and gets empty lists.
    if (context.model() == m_cachedModel && context.settings() == m_cachedSettings && (m_cachedModel || m_cachedSettings)) return m_cachedGizmos;
    m_cachedModel = context.model();
    m_cachedSettings = context.settings();
    m_cachedGizmos.clear();
    m_cachedDrawingGizmos.clear();
    if (m_cachedModel) {
        // A source set on this view wins over the installed one.
        if (m_gizmoSource) {
            m_cachedGizmos = m_gizmoSource(m_cachedModel, m_cachedSettings);
        } else if (const auto installed = KesInstalled<KesGizmoListSource>::current()) {
            // Without a source of its own the canvas shows the installed
            // handle lists, through the canvas's own source where the
            // installed one gives one (it builds each list from the last).
            if (m_installedGizmoLists != installed) {
                m_installedGizmoLists = installed;
                m_ownGizmoLists = installed->sourceForOneCanvas();
            }
            m_cachedGizmos = (m_ownGizmoLists ? m_ownGizmoLists : installed)->gizmosWithSettings(m_cachedModel, m_cachedSettings);
        }
    }
    // Handles are immutable, so whether one draws is known with the list.
    for (const KesPointerTargetPtr &gizmo : m_cachedGizmos)
        if (!gizmo->drawsNothing()) m_cachedDrawingGizmos.push_back(gizmo);
    return m_cachedGizmos;
}

std::vector<KesInterfacePtr> KesEditorView::gizmos() const
{
    if (!m_context) return {};
    // Called for its effect: it brings m_cachedDrawingGizmos up to date. gizmoAtPoint searches the
    // full list instead, so a handle that draws nothing can still be found under the pointer.
    cachedGizmosForContext(*m_context);
    return m_cachedDrawingGizmos;
}

void KesEditorView::setCursor(const KesCursorPtr &cursor)
{
    // An equal cursor is not passed on, so the host hears about real changes only.
    if (KesIsEqual(cursor.get(), m_cursor.get())) return;
    m_cursor = cursor;
    if (m_host) m_host->editorViewDidSetCursor(m_cursor);
}

void KesEditorView::setVerticalScrollerVisible(bool visible)
{
    m_verticalScroller.isHidden = !visible;
    setNeedsDisplay();
}

void KesEditorView::setHorizontalScrollerVisible(bool visible)
{
    m_horizontalScroller.isHidden = !visible;
    setNeedsDisplay();
}

void KesEditorView::setPanCursor(bool closedHand) { setCursor(closedHand ? KesCursor::closedHandCursor() : KesCursor::openHandCursor()); }

// ---- context and drawing

bool KesEditorView::shouldUpdateForContext(const KesContext &context) const
{
    // When this refuses a context, contextDidChange returns early and the canvas goes on showing
    // the last one it accepted. A context without settings is accepted.
    return !context.settings() || context.settings()->uiMode() != KesUIMode_Transition;
}

void KesEditorView::contextDidChange()
{
    const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
    const KesContextPtr next = bridge ? std::dynamic_pointer_cast<const KesContext>(bridge->context()) : nullptr;
    if (!next || !shouldUpdateForContext(*next)) return;
    // The comparisons need the old context, so they are all made before m_context is replaced; the
    // update methods below read m_context, so they run after it.
    const KesContextPtr old = m_context;
    const bool settingsChanged = !old || old->settings() != next->settings();
    const bool modelChanged = !old || old->model() != next->model();
    const bool interfacesChanged = !sameInterfaces(old, next);
    const bool sameContextObject = old == next;
    m_context = next;
    // The camera's bounds come before the camera requests further down, which then act on the new
    // model's area.
    if (modelChanged) updateFocusBounds();
    // Called even when neither model nor settings changed: the renderer is then asked to display
    // the scenes it has, unless the Symbol tool needs a new preview.
    updateModelOrvoLayerWithNewContent(settingsChanged || modelChanged);
    if (modelChanged || settingsChanged) {
        updateModelCALayer();
        updateModelCALayerScale();
    }
    if (modelChanged) clearImageCache();
    if (interfacesChanged || settingsChanged || modelChanged) m_interfacesManager->update();
    // A context accepted again (the bridge posts after every stream, also
    // when nothing changed) has had its camera request carried out already.
    if (!sameContextObject) interpretCameraInterfaces();
    setNeedsDisplay();
}

void KesEditorView::interpretCameraInterfaces()
{
    if (!m_context) return;
    std::vector<KesInterfacePtr> requests;
    for (const KesInterfacePtr &interface : *m_context->interfaces())
        if (dynamic_cast<const KesInterface_Camera *>(interface.get())) requests.push_back(interface);
    if (requests.empty()) return;
    if (requests.size() > 1) {
        QStringList descriptions;
        for (const KesInterfacePtr &r : requests) descriptions << r->description();
        KesLog("%s WARNING: %@", "-[KesEditorView interpretCameraInterfaces]",
               KesFormat("Multiple camera interfaces: %@", QStringLiteral("(\n    ") + descriptions.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)")));
    }
    // Only the first request is carried out; further ones appear in the log and nowhere else.
    const KesInterfacePtr &request = requests.front();
    if (const auto *focus = dynamic_cast<const KesInterface_CameraFocusRect *>(request.get())) {
        const cg::Rect rect = focus->rect();
        // The bounds of nothing (every scene deleted) give no rectangle to focus on.
        if (KesEqual(rect.size.width, 0) && KesEqual(rect.size.height, 0)) return;
        // A partial overlap is enough to leave the camera alone; the rectangle need not be wholly
        // visible.
        if (focus->onlyIfNeeded() && rect.intersects(interactionRect())) return;
        m_camera->focusOnRect(rect, 50, 50, true);
    } else if (dynamic_cast<const KesInterface_CameraZoomIn *>(request.get())) {
        m_camera->zoomInAtPointer();
    } else if (dynamic_cast<const KesInterface_CameraZoomOut *>(request.get())) {
        m_camera->zoomOut();
    }
}

void KesEditorView::updateFocusBounds()
{
    // Empty frames are skipped and the first real one replaces the zero rectangle, since a plain
    // union would pull in the origin. Frames (100, 100, 200, 100) and (400, 50, 100, 100) give
    // (100, 50, 400, 150). Without a usable scene the bounds stay zero.
    cg::Rect frame = cg::Rect::zero();
    if (m_context && m_context->model()) {
        for (const KesSceneNavigatorPtr &scene : KesModelNavigator::navigatorWithModel(m_context->model())->navigatorsToScenes()) {
            const cg::Rect f = scene->frameInContext(m_context.get());
            if (f.isEmpty()) continue;
            frame = frame.isEmpty() ? f : frame.unionWith(f);
        }
    }
    m_camera->setFocusPointFrame(frame);
}

void KesEditorView::updateCamera()
{
    const ca::Transform3D transform = viewFromModelTransform();
    ca::TransactionRun(false, [&] { m_modelCALayer->setTransform(transform); });
    updateModelCALayerScale();
    if (m_orvoLayer) m_orvoLayer->setCameraTransform(transform);
    const KesRelativePoint n = m_camera->normalizedFocusPoint();
    const cg::Rect f = m_camera->focusPointFrame();
    const double z = m_camera->zoom();
    m_horizontalScroller.floatValue = n.x;
    m_verticalScroller.floatValue = n.y;
    // The scrollable length is the zoomed bounds plus one view, as the focus point can reach
    // either edge. A view 800 wide over bounds of 600 at zoom 2 gives 800 / (1200 + 800) = 0.4. A
    // focus outside 0 to 1 shortens the knob by the excess: at 1.1 it is 0.3. With 0.0 as its
    // first argument, std::max also turns the NaN of 0 / 0 into 0.
    m_horizontalScroller.knobProportion = std::max(0.0, m_size.width / (z * f.size.width + m_size.width) - std::abs(n.x - KesClampTo(n.x, 0, 1)));
    m_verticalScroller.knobProportion = std::max(0.0, m_size.height / (z * f.size.height + m_size.height) - std::abs(n.y - KesClampTo(n.y, 0, 1)));
}

void KesEditorView::updateModelCALayerScale()
{
    // Rounding limits the scale to 1 or 2, so most small zoom steps change nothing and the layers
    // need no redrawing. Backing scale 1 with zoom 1.4 gives 1, with zoom 1.6 gives 2; backing
    // scale 2 with zoom 3 gives 6, held at 2.
    const double scale = KesClampTo(KesRound(m_contentsScale * m_camera->zoom()), 1, 2);
    setTransitiveContentsScale(scale, m_modelCALayer);
}

void KesEditorView::setTransitiveContentsScale(double scale, const ca::LayerRef &layer)
{
    // Transform layers have no content of their own and are passed over, but the walk still goes
    // on into their sublayers. A rasterized layer needs its rasterization scale changed too, or
    // its bitmap would keep the old resolution.
    if (!KesEqual(layer->contentsScale(), scale) && !layer->isTransformLayer()) {
        layer->setContentsScale(scale);
        if (layer->shouldRasterize()) layer->setRasterizationScale(scale);
        layer->setNeedsDisplay();
    }
    for (const ca::LayerRef &sublayer : layer->sublayers()) setTransitiveContentsScale(scale, sublayer);
}

void KesEditorView::updateModelOrvoLayerWithNewContent(bool newContent)
{
    if (!m_orvoLayer) return;
    // With the Symbol tool the scenes include a preview at the pointer, so each call counts as new
    // content even if the model is the same. Where no preview can be made, the plain context is
    // drawn.
    const bool symbolTool = m_context && m_context->settings() && m_context->settings()->tool() == KesTool_Symbol;
    if (!newContent && !symbolTool) {
        m_orvoLayer->scheduleDisplayOfReusedScenes();
        return;
    }
    KesContextPtr context = m_context;
    if (symbolTool)
        if (KesContextPtr preview = symbolPreviewContext()) context = std::move(preview);
    const KesModelPtr model = context ? context->model() : nullptr;
    m_orvoLayer->scheduleDisplayOfScenes(model ? model->scenes() : KesSceneArray{}, context);
}

// Makes a temporary context whose model has an instance of the chosen scene under the pointer;
// m_context stays as it is. The caller has checked that m_context and its settings exist. Null
// means there is nothing to preview: no placement service, model, parent layer or scene, or no
// usable point on the parent.
KesContextPtr KesEditorView::symbolPreviewContext()
{
    const auto placement = KesInstalled<KesLayerCreationPlacement>::current();
    const KesModelSettingsPtr &settings = m_context->settings();
    if (!placement || !m_context->model()) return nullptr;
    const cg::Point screen = KesInputState::pointerLocation();
    const KesPoint3D view = viewPointForScreenPoint({screen.x, screen.y, 0});
    const KesPoint3D p = modelPointForViewPoint({view.x, view.y, 0});
    const KesLayerNavigatorPtr parent = placement->navigatorToParentLayerOfNewlyCreatedLayerInContext(*m_context, p);
    if (!parent) return nullptr;
    const KesPoint3D snapped = placement->magnetizedPointerPosition(nullptr, p, parent, KesTool_Symbol, *m_context, p, shared_from_this());
    // The new sublayer's frame is measured in its parent's space, so the snapped point is
    // projected onto the parent first.
    const KesPoint3D point = parent->intersectionPointWithRayCastThroughRootParentSpacePoint(snapped, KesLayerSpace_Layer, *m_context);
    const KesScenePtr scene = settings->symbolToolSceneID() ? m_context->model()->sceneWithID(settings->symbolToolSceneID()) : nullptr;
    if (!scene || KesPoint3DIsBad(point)) return nullptr;
    const cg::Size size = scene->sizeWithoutContext();
    const KesLayerPtr instance = parent->newSymbolSublayerForSceneName(scene->name(), true, *m_context);
    // The instance is centred on the point: a scene of 100 by 60 at (300, 200) gets the frame
    // (250, 170, 100, 60).
    const KesModelPtr model =
        kes_cast<KesModel>(parent->addNewSublayer(instance, cg::Rect(point.x - size.width / 2, point.y - size.height / 2, size.width, size.height)));
    if (!model) return nullptr;
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>();
    if (const KesInterfaceArrayPtr &shown = m_context->interfaces())
        for (const KesInterfacePtr &interface : *shown) {
            // The interfaces on show belong to the old model, so each is exchanged for its
            // equivalent in the preview's model; one without an equivalent is left out.
            const KesInterfacePtr newInterface = interface->equivalentInterfaceForModel(model.get());
            KES_ASSERT(newInterface == nullptr || newInterface->isValidForModel(model.get()), "newInterface == nil || [newInterface isValidForModel: model]");
            if (newInterface) interfaces->push_back(newInterface);
        }
    return m_context->replacingModel(model, settings, interfaces);
}

void KesEditorView::updateModelCALayer()
{
    if (m_renderer != 0 || !m_composer || !m_context || !m_context->model()) return;
    ca::TransactionRun(false, [&] {
        const KesSceneArray scenes = m_context->model()->prioritySceneList();
        // A long, so the depth below comes from integer division. With three scenes the values are
        // 300 + 300 / 4 = 375, 300 + 200 / 3 = 366 and 300 + 100 / 2 = 350.
        const long n = static_cast<long>(m_context->model()->scenes().size());
        std::vector<ca::LayerRef> layers;
        // Counts the layers made, not the scenes visited: a scene without a layer leaves no gap in
        // the depths.
        long i = 0;
        for (const KesScenePtr &scene : scenes) {
            ca::LayerRef layer = m_composer->layerForScene(scene, m_context);
            if (!layer) continue;
            layer->setName(scene->name());
            layer->setShouldRasterize(true);
            layer->setMagnificationFilter(ca::FilterNearest);
            layer->setMinificationFilter(ca::FilterLinear);
            // Earlier scenes lie above later ones, all from 350 up to 399.
            layer->setZPosition(300 + (100 * (n - i)) / (n + 1 - i));
            layers.push_back(layer);
            ++i;
        }
        // The old layers leave the tree only after the composer has been asked for all the new
        // ones.
        m_modelCALayer->removeAllSublayers();
        for (const ca::LayerRef &layer : layers) m_modelCALayer->addSublayer(layer);
    });
}

void KesEditorView::clearImageCache()
{
    if (!m_orvoLayer) return;
    // Stays empty without a model, which tells the renderer that no image texture is to be kept.
    std::vector<QByteArray> imageData;
    // Read again only where the model changed (after a move, the moved layer and those above it).
    if (const KesModelPtr model = m_context ? m_context->model() : nullptr) imageData = m_imageData->imageDataOfModel(*model);
    m_orvoLayer->keepOnlyImageTexturesForKeys(imageData);
}

void KesEditorView::documentHasBeenSaved()
{
    const KesModelPtr model = m_context ? m_context->model() : nullptr;
    if (!model || !model->redovovID()) return;
    KesUserDefaults::saveNormalizedFocusPoint(m_camera->normalizedFocusPoint(), m_camera->zoom(), model->redovovID()->stringRepresentation());
}

// ---- camera commands

void KesEditorView::zoomToFitEverything()
{
    if (!m_context || !m_context->model() || m_context->model()->scenes().empty()) return;
    const cg::Rect bounds = m_context->model()->scenesBoundsWithoutContext();
    // Bounds with only one side at zero still have a place to focus on; both at zero count as
    // nothing.
    if (bounds.isNull() || (KesEqual(bounds.size.width, 0) && KesEqual(bounds.size.height, 0))) return;
    m_camera->focusOnRect(bounds, 50, 50, true);
}

namespace {

// The union the camera fits: a rectangle without width or height adds
// nothing, so the zero rectangle it starts from never drags in the origin.
cg::Rect kesEditorFitUnion(const cg::Rect &a, const cg::Rect &b)
{
    // Written as "not greater than zero" so that a NaN side counts as empty too.
    const auto empty = [](const cg::Rect &r) { return !(r.size.width > 0) || !(r.size.height > 0); };
    // Two empty rectangles give exactly zero, not `a`, because zoomToFitSelection compares with
    // zero to see that nothing was found.
    if (empty(b)) return empty(a) ? cg::Rect::zero() : a;
    if (empty(a)) return b;
    return a.unionWith(b);
}

} // namespace

// Fits the narrowest selection there is: the selected sublayers of the deepest edited layer, else
// the selected scenes, else, with no scene selected, all scenes.
void KesEditorView::zoomToFitSelection()
{
    const KesModelPtr model = m_context ? m_context->model() : nullptr;
    if (!model) return;
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    cg::Rect fit = cg::Rect::zero();
    if (!model->selectedScenes().empty()) {
        const KesLayerNavigatorPtr edited = navigator->navigatorToDeepestEditedLayer();
        const KesLayerNavigatorArray selected = edited ? edited->navigatorsToSelectedSublayers() : KesLayerNavigatorArray{};
        for (const KesLayerNavigatorPtr &layer : selected) {
            const KesLinePathPtr outline = layer->outlinePathInRootParentSpaceInContext(m_context.get(), 0);
            if (!outline) continue;
            cg::Rect box = outline->boundingBox();
            // A line or a point still has a place to fit.
            box.size.width = std::max(box.size.width, 1.0);
            box.size.height = std::max(box.size.height, 1.0);
            fit = kesEditorFitUnion(fit, box);
        }
        // Tests the selection, not the rectangle: if layers are selected but none has an outline,
        // the fit stays zero and the camera does not move to the scenes instead.
        if (selected.empty())
            for (const KesSceneNavigatorPtr &scene : navigator->navigatorsToSelectedScenes()) fit = kesEditorFitUnion(fit, scene->frameInContext(m_context.get()));
    } else {
        for (std::size_t i = 0; i < model->scenes().size(); ++i)
            if (const KesSceneNavigatorPtr scene = navigator->navigatorToSceneWithIndex(i)) fit = kesEditorFitUnion(fit, scene->frameInContext(m_context.get()));
    }
    if (fit == cg::Rect::zero()) return;
    m_camera->focusOnRect(fit, 50, 50, true);
}

void KesEditorView::scrollHorizontally(double value)
{
    // The value is the normalized focus, 0 to 1 from the scroll bar: position 2500 of 10000
    // arrives as 0.25. The other axis is passed back unchanged.
    m_camera->setNormalizedFocusPoint({value, m_camera->normalizedFocusPoint().y});
}

void KesEditorView::scrollVertically(double value)
{
    m_camera->setNormalizedFocusPoint({m_camera->normalizedFocusPoint().x, value});
}

// ---- the mapping

ca::Transform3D KesEditorView::viewFromModelTransform() const
{
    const KesPoint2D f = m_camera->focusPoint();
    const double z = m_camera->zoom();
    // The steps apply in reading order: focus to the origin, zoom, then origin to the middle of
    // the view. The offset is thus size / 2 - focus * zoom, and it is floored to whole points.
    // Width 801, focus 100 and zoom 1.5 give 400.5 - 150 = 250.5, floored to 250, so the focus may
    // lie up to a point off the exact centre.
    ca::Transform3D t = ca::Transform3D::makeTranslation(-f.x, -f.y, 0)
                            .concatenating(ca::Transform3D::makeScale(z, z, 1))
                            .concatenating(ca::Transform3D::makeTranslation(m_size.width / 2, m_size.height / 2, 0));
    t.m41 = KesFloorToMultiple(t.m41, 1);
    t.m42 = KesFloorToMultiple(t.m42, 1);
    return t;
}

KesPoint3D KesEditorView::viewPointForModelPoint(KesPoint3D point) const { return KesPoint3DApplyTransform(point, viewFromModelTransform()); }

KesPoint3D KesEditorView::modelPointForViewPoint(KesPoint3D point) const
{
    // Inverts the floored transform, so the pointer meets the scenes where they are drawn. The
    // zoom must not be 0, or there is no inverse.
    return KesPoint3DApplyTransform(point, viewFromModelTransform().inverted());
}

KesPoint3D KesEditorView::viewPointForScreenPoint(KesPoint3D point) const { return {point.x - m_screenOrigin.x, point.y - m_screenOrigin.y, 0}; }
KesPoint3D KesEditorView::screenPointForViewPoint(KesPoint3D point) const { return {point.x + m_screenOrigin.x, point.y + m_screenOrigin.y, 0}; }

cg::Rect KesEditorView::interactionRect() const { return modelRectForViewRect(cg::Rect(0, 0, m_size.width, m_size.height)); }

double KesEditorView::flatnessScale() const
{
    // Measures how large one model unit appears in the view and takes the longer side.
    const cg::Rect unit = viewRectForModelRect(cg::Rect(0, 0, 1, 1));
    return std::max(std::abs(unit.size.width), std::abs(unit.size.height));
}

KesVector2D KesEditorView::centerDisplacement() const
{
    const cg::Size visible = cameraVisibleViewSize();
    // Half the difference between the visible size and the full one: 600 visible points of an 800
    // wide view give -100 horizontally.
    return {visible.width / 2 - m_size.width / 2, visible.height / 2 - m_size.height / 2};
}

KesPoint2D KesEditorView::cameraPointerLocation() const
{
    // Reads the pointer as it is now, not from an event, so it also serves camera commands that no
    // pointer event started.
    const cg::Point screen = KesInputState::pointerLocation();
    const KesPoint3D view = viewPointForScreenPoint({screen.x, screen.y, 0});
    const KesPoint3D model = modelPointForViewPoint({view.x, view.y, 0});
    return {model.x, model.y};
}

void KesEditorView::cameraDidMove(KesCamera *)
{
    // The delegate and the repaint come after updateCamera, so they find the new transform and
    // scroller values in place. The overlay can go first because the mapping is computed from the
    // camera on each call.
    if (m_interfacesManager) m_interfacesManager->update();
    updateCamera();
    if (const std::shared_ptr<KesEditorViewCameraDelegate> delegate = m_cameraDelegate.lock()) delegate->editorViewDidChangeCamera(this);
    setNeedsDisplay();
}
