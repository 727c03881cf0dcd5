/*
 * Draws and drives the canvas on which a scene transition is edited, over two contexts: the
 * transition's own, from the base view's bridge, and the document's, kept in m_originalContext.
 * Playhead and transition scene come from the first, the start and end scenes from the second. The
 * playhead tests and shownScene turn these into one choice of scene, context and origin, which the
 * layer path and the GPU path both read. For a fade in, setToInitialPosition hides everything and
 * animateToFinalPosition follows; animateToInitialPosition fades out and sets the timer that calls
 * the host's removal callback.
 */
#include "timelines/views/KesTransitionEditorView.h"

#include "editor/KesCamera.h"
#include "editor/KesContextBridge.h"
#include "foundation/KesTime.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "interaction/KesEffect.h"
#include "interaction/KesEvent.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/layers/CAAnimation.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesInputState.h"
#include "timelines/views/KesTransitionScenePreview.h"

#include <algorithm>

namespace {

// Transparent black in the same colour space as backgroundColor, so the backdrop fade runs between
// values of one space.
cg::Color clearColor() { return cg::Color{cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), {0, 0, 0}, 0}; }

// The scene has to belong to the context's own model, since the navigator is looked up by the
// scene's address; shownScene therefore passes each scene with the context it was taken from. Null
// when any part is missing.
KesSceneNavigatorPtr sceneNavigatorFor(const KesContextPtr &context, const KesScenePtr &scene)
{
    if (!context || !context->model() || !scene) return nullptr;
    return KesModelNavigator::navigatorWithModel(context->model())->navigatorToScene(scene.get());
}

} // namespace

KesTransitionEditorView::KesTransitionEditorView(Key key, cg::Size size) : KesEditorView(key, size) {}

// The address of m_originalContext is the observer's key. The observation's callback captures
// this, so it has to be gone before the view is.
KesTransitionEditorView::~KesTransitionEditorView() { WDMNotificationCenter::removeObserver(&m_originalContext); }

KesTransitionEditorViewPtr KesTransitionEditorView::transitionEditorViewWithFrame(cg::Rect frame,
                                                                                  const std::shared_ptr<KesContextBridge> &transitionContextBridge,
                                                                                  const std::shared_ptr<KesContextBridge> &originalContextBridge,
                                                                                  const KesEditorViewPtr &editorView,
                                                                                  std::shared_ptr<KesCanvasRenderer> renderer,
                                                                                  std::shared_ptr<KesCanvasLayerComposer> composer)
{
    // Only the frame's size is used here; its origin is left to whoever places the view.
    auto view = std::make_shared<KesTransitionEditorView>(Key{}, frame.size);
    view->initialize(std::move(renderer), std::move(composer));
    view->m_editorView = editorView;
    // The document's bridge is attached before the transition's, and the focus is set last, once
    // both are in place.
    if (originalContextBridge) view->setOriginalContextBridge(originalContextBridge);
    if (transitionContextBridge) view->setContextBridge(transitionContextBridge);
    view->camera()->setNormalizedFocusPoint(KesRelativePoint{0.5, 0.5});
    return view;
}

// ---- the document's side

void KesTransitionEditorView::setOriginalContextBridge(const std::shared_ptr<KesContextBridge> &bridge)
{
    const KesContextBridge *previous = m_observedOriginalBridge;
    m_originalContextBridge = bridge;
    m_observedOriginalBridge = bridge.get();
    // Without a bridge the observation ends, but m_originalContext keeps the last context taken.
    if (!bridge) {
        WDMNotificationCenter::removeObserver(&m_originalContext);
        return;
    }
    KesContextBridgeChangeObservation(&m_originalContext, previous, bridge.get(), [this](const KesNotification *) { originalContextDidChange(); });
}

void KesTransitionEditorView::originalContextDidChange()
{
    // The bridge is held weakly: once it is gone the context becomes null, and with it the start
    // and end scenes.
    const std::shared_ptr<KesContextBridge> bridge = m_originalContextBridge.lock();
    m_originalContext = bridge ? std::dynamic_pointer_cast<const KesContext>(bridge->context()) : nullptr;
    // While the view is inactive only the context is stored; setToInitialPosition refreshes the
    // thumbnails without this test, so opening catches up.
    if (isActive()) refreshScenePreviews();
}

// ---- the scenes shown

KesScenePtr KesTransitionEditorView::transitionScene() const
{
    const KesContextPtr c = context();
    if (!c || !c->model() || c->model()->scenes().empty()) return nullptr;
    return c->model()->scenes().front();
}

// Found by name in the document's model, through the event of the selected transition. It needs no
// effect, so a start scene can exist where endScene gives null.
KesScenePtr KesTransitionEditorView::startScene() const
{
    if (!m_originalContext || !m_originalContext->model()) return nullptr;
    const KesEventNavigatorPtr transition = KesModelNavigator::navigatorWithModel(m_originalContext->model())->navigatorToSelectedTransition();
    if (!transition || !transition->event()) return nullptr;
    return m_originalContext->model()->sceneWithName(transition->event()->sceneName());
}

KesScenePtr KesTransitionEditorView::endScene() const
{
    if (!m_originalContext || !m_originalContext->model()) return nullptr;
    const KesEventNavigatorPtr transition = KesModelNavigator::navigatorWithModel(m_originalContext->model())->navigatorToSelectedTransition();
    if (!transition || !transition->event() || !transition->event()->effect()) return nullptr;
    return m_originalContext->model()->sceneWithName(transition->event()->effect()->targetSceneName());
}

void KesTransitionEditorView::refreshScenePreviews()
{
    const KesScenePtr start = startScene(), end = endScene();
    // Unless both scenes are found, both thumbnails keep what they show.
    if (!start || !end) return;
    if (const auto view = m_startSceneView.lock()) view->updateForScene(start, m_originalContext);
    if (const auto view = m_endSceneView.lock()) view->updateForScene(end, m_originalContext);
}

// ---- the playhead against the transition

bool KesTransitionEditorView::isAtOrBeforeStart() const
{
    // The playhead's time is stored in the settings under the scene's name. A missing piece gives
    // false, which makes shownScene pick the transition scene.
    const KesContextPtr c = context();
    const KesScenePtr scene = transitionScene();
    if (!c || !c->settings() || !scene) return false;
    return KesTimeLessOrEqual(c->settings()->timeForSceneName(scene->name()), scene->animationTimeInterval().min);
}

// With an interval of 0 to 0.3, time 0 is at the start, 0.1 at neither end and 0.3 at the end.
// Only the thumbnails use this test; at 0.3 shownScene still gives the transition scene.
bool KesTransitionEditorView::isAtOrAfterEnd() const
{
    const KesContextPtr c = context();
    const KesScenePtr scene = transitionScene();
    if (!c || !c->settings() || !scene) return false;
    return KesTimeMoreOrEqual(c->settings()->timeForSceneName(scene->name()), scene->animationTimeInterval().max);
}

KesTransitionEditorView::Shown KesTransitionEditorView::shownScene() const
{
    Shown shown;
    if (isAtOrBeforeStart()) {
        shown.scene = startScene();
        shown.context = m_originalContext;
    } else {
        shown.scene = transitionScene();
        shown.context = context();
    }
    // The end scene sets the origin whichever scene was picked, so the picture doesn't jump when
    // the playhead leaves the start. With the end scene at (400, 0), the start scene is drawn at
    // (400, 0) too.
    const KesScenePtr end = endScene();
    if (const KesSceneNavigatorPtr navigator = sceneNavigatorFor(m_originalContext, end)) {
        const cg::Rect frame = navigator->frameInContext(m_originalContext.get());
        shown.origin = {frame.origin.x, frame.origin.y};
    } else if (shown.scene && shown.context) {
        // Without the end scene the scene stays where its own frame puts it.
        if (const KesSceneNavigatorPtr own = sceneNavigatorFor(shown.context, shown.scene)) {
            const cg::Rect frame = own->frameInContext(shown.context.get());
            shown.origin = {frame.origin.x, frame.origin.y};
        }
    }
    return shown;
}

// ---- the canvas's overrides

void KesTransitionEditorView::contextDidChange()
{
    // The base class handles the change first; the selection below depends on the playhead, so it
    // is set again on each context change.
    KesEditorView::contextDidChange();
    if (!context()) return;
    const bool atStart = isAtOrBeforeStart(), atEnd = isAtOrAfterEnd();
    if (const auto view = m_startSceneView.lock()) view->setIsSelected(atStart);
    if (const auto view = m_endSceneView.lock()) view->setIsSelected(atEnd);
}

void KesTransitionEditorView::updateModelCALayer()
{
    if (renderer() != 0 || !layerComposer() || !context() || !context()->model()) return;
    const Shown shown = shownScene();
    if (!shown.scene || !shown.context) return;
    ca::TransactionRun(false, [&] {
        const ca::LayerRef layer = layerComposer()->layerForScene(shown.scene, shown.context);
        // The old sublayers go before the null test, so a scene for which the composer has no
        // layer leaves the canvas empty.
        modelCALayer()->removeAllSublayers();
        if (!layer) return;
        const cg::Rect frame = layer->frame();
        // Only the origin is replaced; the size stays the one the composer gave the layer.
        layer->setFrame(cg::Rect(shown.origin.x, shown.origin.y, frame.size.width, frame.size.height));
        layer->setName(shown.scene->name());
        layer->setShouldRasterize(true);
        layer->setMagnificationFilter(ca::FilterNearest);
        layer->setMinificationFilter(ca::FilterLinear);
        modelCALayer()->addSublayer(layer);
    });
}

void KesTransitionEditorView::updateModelOrvoLayerWithNewContent(bool newContent)
{
    const std::shared_ptr<KesCanvasRenderer> &gpu = canvasRenderer();
    if (!gpu) return;
    // Without new content shownScene isn't asked, so a playhead move that changes the picked scene
    // must arrive with newContent true.
    if (!newContent) {
        gpu->scheduleDisplayOfReusedScenes();
        return;
    }
    // The GPU path shows what the layer renderer shows, so the two agree.
    const Shown shown = shownScene();
    // Nothing to show clears the GPU's display rather than leaving the last scene up.
    if (!shown.scene || !shown.context) {
        gpu->scheduleClearDisplay();
        return;
    }
    gpu->scheduleDisplayOfScene(shown.scene, shown.origin, true, shown.context);
}

// ---- opening and closing

double KesTransitionEditorView::animationSpeed() { return KesInputState::isShiftPressed() ? 1.0 : 0.2; }

cg::Color KesTransitionEditorView::backgroundColor()
{
    // With saturation 0 the hue has no effect: red, green and blue all come out as 0.1.
    double r = 0, g = 0, b = 0;
    cg::ColorHSBToRGB(0.57, 0, 0.1, &r, &g, &b);
    return cg::Color{cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), {r, g, b}, 1};
}

void KesTransitionEditorView::setToInitialPosition()
{
    refreshScenePreviews();
    ca::TransactionRun(false, [&] {
        layer()->setBackgroundColor(clearColor());
        modelCALayer()->setOpacity(0);
        orvoLayerPlaceholder()->setOpacity(0);
        interfacesManager()->interfacesLayer()->setOpacity(0);
    });
    setNeedsDisplayOfHost();
}

void KesTransitionEditorView::animateToFinalPosition()
{
    // Read once per call, so all fades of one opening share a length even if Shift changes
    // meanwhile.
    const double s = animationSpeed();
    const ca::MediaTimingFunction easeInOut = ca::MediaTimingFunction::easeInOut();
    ca::AddAnimationForKeyPath(*layer(), QStringLiteral("backgroundColor"), clearColor(), backgroundColor(), s, ca::MediaTimingFunction::linear());
    ca::AddAnimationForKeyPath(*modelCALayer(), QStringLiteral("opacity"), 0.0, 1.0, s, s, easeInOut);
    ca::AddAnimationForKeyPath(*orvoLayerPlaceholder(), QStringLiteral("opacity"), 0.0, 1.0, s, s, easeInOut);
    const ca::LayerRef &interfaces = interfacesManager()->interfacesLayer();
    // The handles start from the opacity now on screen, while the two scene layers start from 0.
    ca::AddAnimationForKeyPath(*interfaces, QStringLiteral("opacity"), double(interfaces->presentationOpacity()), 1.0, s, s, easeInOut);
    if (const KesScenePtr scene = transitionScene()) {
        // Fits the scene with 50 points free on each side, the tighter direction deciding. For a
        // 400 by 300 scene in a width of 1100 and an initial height of 700, the ratios are 2.5 and
        // 2, so the zoom is 2. The height is the one given to setInitialHeight, which has to be
        // set beforehand; an empty scene is skipped to avoid dividing by zero.
        const cg::Size size = scene->frameWithoutContext().size;
        if (size.width > 0 && size.height > 0)
            camera()->zoomTo(std::min((frameSize().width - 100) / size.width, (m_initialHeight - 100) / size.height), false);
    }
    setNeedsDisplayOfHost();
}

void KesTransitionEditorView::animateToInitialPosition()
{
    const double s = animationSpeed();
    const ca::MediaTimingFunction easeInOut = ca::MediaTimingFunction::easeInOut();
    // Starting from the presented values lets a close in the middle of the opening fade go on from
    // what is on screen, without a jump.
    const ca::AnimationValue shownBackground = layer()->presentationValueForKeyPath(QStringLiteral("backgroundColor"));
    ca::AddAnimationForKeyPath(*layer(), QStringLiteral("backgroundColor"), shownBackground, clearColor(), s, s, ca::MediaTimingFunction::linear());
    // The contents fade first and the backdrop after them, the reverse of opening.
    for (const ca::LayerRef &fading : {modelCALayer(), orvoLayerPlaceholder(), interfacesManager()->interfacesLayer()})
        ca::AddAnimationForKeyPath(*fading, QStringLiteral("opacity"), double(fading->presentationOpacity()), 0.0, s, easeInOut);
    setNeedsDisplayOfHost();
    // The timer holds the view weakly, so a pending removal doesn't keep it alive. During the
    // callback the locked pointer does, even if the host drops its own reference there.
    const std::weak_ptr<KesEditorView> weak = shared_from_this();
    // Two fade lengths cover both stages: at 0.2 s the contents are gone after 0.2 s, the backdrop
    // after 0.4 s, and the removal comes then.
    const KesRunLoopTimerPtr removal = KesRunLoopTimer::timer(2 * s, false, [weak](KesRunLoopTimer &) {
        const auto view = std::static_pointer_cast<KesTransitionEditorView>(weak.lock());
        if (view && view->m_removeFromSuperview) view->m_removeFromSuperview();
    });
    // The common modes let the removal fire while the run loop is in a tracking mode, such as
    // during a drag.
    KesRunLoop::main().addTimer(removal, KesRunLoopCommonModes);
}
