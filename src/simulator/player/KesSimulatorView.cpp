/*
 * Runs the simulator inside a player window: it starts the engine, passes input to it, sizes the
 * view to the current scene and drives recordings. The engine is made when the window becomes key
 * and dropped when it closes. In between, its scene changes arrive through a small delegate and
 * lead to a new title and, for a different size, a new fit. The scene size and the unrounded frame
 * size give the zoom, so both must be set before the frame. Input goes to the engine through one
 * function, together with a space that maps model, view and screen points.
 */
#include "simulator/player/KesSimulatorView.h"

#include "simulator/KesSimulatorFrameView.h"
#include "simulator/player/KesSimulatorGeometry.h"
#include "simulator/player/KesSimulatorPlayerRoles.h"
#include "simulator/player/KesSimulatorRecorder.h"
#include "simulator/player/KesSimulatorToolbarButton.h"
#include "simulator/player/KesSimulatorWindow.h"

#include "controls/text/KesZoomLabel.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesUserDefaults.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesModel.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesAlert.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSimulatorTrackingTag = 0x5101;

// The scene object the item stands for (its name in the item's data).
QString sceneNameOfItem(const QAction *item) { return item ? item->data().toString() : QString(); }
} // namespace

// The engine reports to this object instead of to the view. Through the weak pointer, a scene
// change that arrives after the view's end does nothing.
class KesSimulatorView::EngineDelegate final : public KesSimulatorDelegate {
public:
    explicit EngineDelegate(KesSimulatorView *view) : m_view(view) {}
    void simulatorDidChangeScene(KesSimulator &simulator, const KesScenePtr &scene) override
    {
        if (m_view) m_view->simulatorDidChangeScene(simulator, scene);
    }

private:
    QPointer<KesSimulatorView> m_view;
};

KesSimulatorView::KesSimulatorView(QWidget *parent)
    : KesPlatformView(parent), m_space(std::make_shared<KesSimulatorViewSpace>(this)), m_engineDelegate(std::make_shared<EngineDelegate>(this))
{
    setObjectName(QStringLiteral("KesSimulatorView"));
    setFocusPolicy(Qt::StrongFocus);
    setWantsTabKeys(true);
    // Without this, Qt reports moves just while a button is held, and the scene would miss the
    // hovering pointer.
    setMouseTracking(true);
}

// The observation is registered under the view's address, so it must not outlive the view. The
// engine is stopped and loses its delegate as well, for the case that the window was not closed
// first.
KesSimulatorView::~KesSimulatorView()
{
    WDMNotificationCenter::removeObserver(this);
    if (m_simulator) {
        m_simulator->stop();
        m_simulator->setDelegate(nullptr);
    }
}

// Null while the view has no window or sits in one of another class. Callers test for this and
// skip what concerns the window.
KesSimulatorWindow *KesSimulatorView::simulatorWindow() const { return dynamic_cast<KesSimulatorWindow *>(window()); }

void KesSimulatorView::awakeFromNib()
{
    // In the settings menu, 1 is the arrow and 2 the touch cursor. The type is set before
    // updateSettingsMenu so that the right item is checked.
    m_cursorType = 2;
    updateSettingsMenu();
    m_lastScene = nullptr;
    if (simulatorTitle) {
        QPalette palette = simulatorTitle->palette();
        palette.setColor(QPalette::ButtonText, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::black);
        simulatorTitle->setPalette(palette);
    }
    if (KesSimulatorWindow *window = simulatorWindow()) window->setDelegate(this);
    // A recorder handed in earlier through setRecorder is kept.
    if (!m_recorder) m_recorder = std::make_unique<KesSimulatorRecorder>(this, this);
    if (m_simulator) m_simulator->setBaseModel(m_model);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveInKeyWindow |
                                   KesTrackingEnabledDuringMouseDrag | KesTrackingInVisibleRect,
                     kSimulatorTrackingTag});
}

void KesSimulatorView::setRecorder(std::unique_ptr<KesSimulatorRecorder> recorder) { m_recorder = std::move(recorder); }

// ---- the document

void KesSimulatorView::setContextBridge(const std::shared_ptr<KesContextBridge> &bridge)
{
    // The weak pointer to a bridge that has died could no longer say which observation to end, so
    // the raw address is kept beside it as an identity.
    const KesContextBridge *previous = m_observedBridge;
    m_contextBridge = bridge;
    m_observedBridge = bridge.get();
    // Without a bridge the old observation ends, but m_model stays and the simulator keeps what it
    // has.
    if (!bridge) {
        if (previous) WDMNotificationCenter::removeObserver(this, KesContextBridgeContextDidChangeNotification, previous);
        return;
    }
    const QPointer<KesSimulatorView> self(this);
    KesContextBridgeChangeObservation(this, previous, bridge.get(), [self](const KesNotification *) {
        if (self) self->contextDidChange();
    });
}

void KesSimulatorView::contextDidChange()
{
    const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
    const KesProcessingContextPtr context = bridge ? bridge->context() : nullptr;
    const KesModelPtr model = context ? context->model() : nullptr;
    // A context without a model leaves the present one in use. For a new model the order counts:
    // the engine gets the model, loses the start scene, whose name belonged to the old model, and
    // is then reset on that basis.
    if (model && model != m_model) {
        m_model = model;
        if (m_simulator) {
            m_simulator->setBaseModel(model);
            m_simulator->setInitialSceneName(std::nullopt);
            m_simulator->reset();
        }
    }
    // Done for an unchanged model too, as its scenes may have been added, removed or renamed.
    updateSceneMenu();
}

// ---- title and scenes

void KesSimulatorView::updateSceneMenu()
{
    const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
    const KesProcessingContextPtr context = bridge ? bridge->context() : nullptr;
    const KesModelPtr model = context ? context->model() : m_model;
    if (!model || model->scenes().size() <= 1) return;
    auto *menu = new QMenu(this);
    QAction *checked = nullptr;
    for (const KesScenePtr &scene : model->scenes()) {
        QAction *item = menu->addAction(scene->name());
        item->setCheckable(true);
        // Lookups compare this data and not the item's text, where Qt takes an ampersand as the
        // mark of a shortcut letter.
        item->setData(scene->name());
        QObject::connect(item, &QAction::triggered, this, [this, item] { selectSceneForItem(item); });
        if (m_lastScene && scene->name() == m_lastScene->name()) checked = item;
    }
    KesMenuAdditions::selectOnlyItem(*menu, checked);
    // Deleted later because the old menu may still be delivering the click that led to this scene
    // change.
    if (m_sceneMenu) m_sceneMenu->deleteLater();
    m_sceneMenu = menu;
    if (simulatorTitle) simulatorTitle->setMenu(menu);
}

QMenu *KesSimulatorView::sceneMenu() const { return m_sceneMenu.data(); }

void KesSimulatorView::selectSceneForItem(QAction *item)
{
    if (m_simulator && item) m_simulator->setInitialSceneName(sceneNameOfItem(item));
}

// Moves the check mark along with the title, so a scene change that needs no new menu still shows
// there. Of several scenes with the same name, the first is marked.
void KesSimulatorView::updateSimulatorTitleWithString(const QString &title)
{
    if (simulatorTitle) simulatorTitle->setText(title);
    if (!m_sceneMenu) return;
    QAction *match = nullptr;
    for (QAction *item : m_sceneMenu->actions())
        if (!match && sceneNameOfItem(item) == title) match = item;
    KesMenuAdditions::selectOnlyItem(*m_sceneMenu, match);
}

// ---- transport

void KesSimulatorView::togglePlayStop(long state)
{
    // State 1 plays, another value stops. The title with its scene menu is disabled during play
    // and usable again after a stop.
    if (state == 1) {
        if (simulatorTitle) simulatorTitle->setEnabled(false);
        if (m_simulator) m_simulator->play();
    } else {
        if (simulatorTitle) simulatorTitle->setEnabled(true);
        if (m_simulator) m_simulator->stop();
    }
}

void KesSimulatorView::toggleRecording()
{
    const bool wasRecording = m_recorder && m_recorder->isRecording();
    if (simulatorTitle) simulatorTitle->setEnabled(!wasRecording);
    if (wasRecording) {
        finishRecording();
        return;
    }
    // The recorder delivers the film and the engine the samples. Both are started, so that the
    // export sheet can later offer the film as well as a new render.
    if (m_recorder) m_recorder->startRecording();
    if (m_simulator) m_simulator->startRecording();
}

void KesSimulatorView::finishRecording()
{
    // Moving, resizing, losing key state and closing all call this, possibly one after another.
    // The guard lets the first call through and turns the following ones into no-ops while the
    // recorder is finishing.
    if (!m_recorder || !m_recorder->isRecording() || m_recorder->isFinishing()) return;
    // The samples must be taken before the recorder ends. Its end is reported to
    // recorderDidChangeIsRecording, which discards whatever the engine is still recording.
    const KesVideoRendererSampleArray samples = rendererSamples(m_simulator ? m_simulator->finishRecording() : std::nullopt);
    const QPointer<KesSimulatorView> self(this);
    m_recorder->finishRecordingWithCompletion([self, samples](const QUrl &url) {
        if (self) self->presentRecordingExportOptions(samples, url);
    });
}

// With the home option on, the start is the home scene of the scene shown last: if “Level 3” has
// “Menu” as its home, the engine gets “Menu”. The lookup goes by name because m_lastScene may come
// from an earlier model.
void KesSimulatorView::reset()
{
    std::optional<QString> start;
    if (KesUserDefaults::resetsSimulatorToHomeScene() && m_model && m_lastScene) {
        // The running scene may be gone from the model by now (or nothing
        // was shown yet): then the engine picks its default start.
        const KesScenePtr scene = m_model->sceneWithName(m_lastScene->name());
        if (scene)
            if (const KesScenePtr home = m_model->homeSceneForScene(scene)) start = home->name();
    }
    if (m_simulator) m_simulator->setInitialSceneName(start);
}

// Fits the window as for a scene of a new size, which undoes a zoom made by dragging the window's
// edge.
void KesSimulatorView::zoomToDefault()
{
    if (!m_lastScene) return;
    updateSimulatorTitleWithString(m_lastScene->name());
    if (KesSimulatorWindow *window = simulatorWindow()) window->setWindowTitle(m_lastScene->name());
    updateViewWithScene(m_lastScene);
}

// ---- options

void KesSimulatorView::cursorTypeChanged(long tag)
{
    setCursorType(tag);
    updateSettingsMenu();
}

// A tag other than 0 selects the home scene. The choice lives in the user defaults, where both the
// menu and reset() read it.
void KesSimulatorView::resetBehaviorChanged(long tag)
{
    KesUserDefaults::setResetsSimulatorToHomeScene(tag != 0);
    updateSettingsMenu();
}

void KesSimulatorView::updateSettingsMenu()
{
    const bool home = KesUserDefaults::resetsSimulatorToHomeScene();
    if (arrowCursorMenuItem) arrowCursorMenuItem->setChecked(m_cursorType == 1);
    if (touchCursorMenuItem) touchCursorMenuItem->setChecked(m_cursorType == 2);
    if (resetToHomeSceneMenuItem) resetToHomeSceneMenuItem->setChecked(home);
    if (resetToSelectedSceneMenuItem) resetToSelectedSceneMenuItem->setChecked(!home);
}

// The cursor is set through cursor rects, so a new type shows once they have been rebuilt.
void KesSimulatorView::setCursorType(std::int64_t type)
{
    m_cursorType = type;
    invalidateCursorRects();
}

// The cursor may look different while a button is down, which is why the press and release
// handlers invalidate the rects too.
void KesSimulatorView::resetCursorRects() { addCursorRect(bounds(), KesSimulatorCursorForKind(m_cursorType, KesInputState::pressedMouseButtons() != 0)); }

// ---- the engine

void KesSimulatorView::ensureSimulatorIsRunning()
{
    // Called each time the window becomes key, so an existing engine is kept. After
    // windowWillClose has dropped it, the next call makes a fresh one.
    if (m_simulator) return;
    m_simulator = KesSimulator::simulator();
    m_simulator->setDelegate(m_engineDelegate);
    if (KesSimulatorFrameView *frameView = m_simulator->view()) {
        frameView->setParent(this);
        // The frame view covers this view and would otherwise take the clicks. They have to land
        // here to be converted and sent on.
        frameView->setAttribute(Qt::WA_TransparentForMouseEvents);
        frameView->setGeometry(rect());
        frameView->show();
    }
    // Zoom and model are handed over before play(), so the engine starts with both in place.
    m_simulator->setZoom(zoom());
    m_simulator->setBaseModel(m_model);
    m_simulator->play();
}

// A change of size refits the window, an equal size keeps it: going from a 320×480 scene to a
// 480×320 one refits, while another 320×480 scene keeps the zoom the user chose. Without a last
// scene the old size counts as 0×0, so a first scene of real size is fitted.
void KesSimulatorView::simulatorDidChangeScene(KesSimulator &, const KesScenePtr &scene)
{
    const QString name = scene ? scene->name() : QString();
    updateSimulatorTitleWithString(name);
    KesSimulatorWindow *window = simulatorWindow();
    if (window) window->setWindowTitle(name);
    const cg::Size newSize = scene ? scene->sizeWithoutContext() : cg::Size{0, 0};
    const cg::Size oldSize = m_lastScene ? m_lastScene->sizeWithoutContext() : cg::Size{0, 0};
    if (scene && scene != m_lastScene && !KesSize2DEqual({newSize.width, newSize.height}, {oldSize.width, oldSize.height})) {
        // Set before the update, which rebuilds the scene menu and checks the item named like
        // m_lastScene.
        m_lastScene = scene;
        updateViewWithScene(scene);
        return;
    }
    if (window) window->setContentSize(window->contentSize());
    m_lastScene = scene;
}

// Raises each direction to the window's minimum by itself. Without a window the minimum is 0×0 and
// the size passes through.
cg::Size KesSimulatorView::constrainedSizeForSize(cg::Size size) const
{
    const KesSimulatorWindow *window = simulatorWindow();
    const cg::Size minimum = window ? window->contentMinSize() : cg::Size{0, 0};
    return {std::max(size.width, minimum.width), std::max(size.height, minimum.height)};
}

// Works in two rounds. The window is asked for the scene at 100 % plus margins, the granted size
// is read back and the scene fitted into it; then the window closes round the result. With a
// margin of 10, a 1000×2000 scene that is granted 1020×1020 fits as 500×1000, and the window
// becomes 520×1020 if its minimum allows.
void KesSimulatorView::updateViewWithScene(const KesScenePtr &scene)
{
    KesSimulatorWindow *window = simulatorWindow();
    if (!scene || !window) return;
    window->setWindowTitle(scene->name());
    m_currentSceneSize = scene->sizeWithoutContext();
    const double m = SIMULATOR_MIN_MARGIN;
    // Rounding up leaves room for a fractional scene: a width of 320.5 asks for 321 plus the
    // margins.
    window->setContentSize(
        constrainedSizeForSize({std::ceil(m_currentSceneSize.width) + 2 * m, std::ceil(m_currentSceneSize.height) + 2 * m}));
    const cg::Size content = window->contentSize();
    const cg::Rect inner = cg::Rect{0, 0, content.width, content.height}.insetBy(m, m);
    cg::Rect fitted = KesCGRectAspectFitIntoRect({0, 0, m_currentSceneSize.width, m_currentSceneSize.height}, inner);
    // A scene smaller than the minimum content size stays at 100 %, centred,
    // instead of being blown up to fill it.
    const bool atFullSize = fitted.size.width > m_currentSceneSize.width || fitted.size.height > m_currentSceneSize.height;
    // With a margin of 10 and a minimum of 400×300, a 100×100 scene would be fitted to 280×280. It
    // keeps 100×100 instead and is placed at 10 + (380 − 100) / 2 = 150 and 10 + (280 − 100) / 2 =
    // 100.
    if (atFullSize)
        fitted = {inner.origin.x + (inner.size.width - m_currentSceneSize.width) / 2, inner.origin.y + (inner.size.height - m_currentSceneSize.height) / 2,
                  m_currentSceneSize.width, m_currentSceneSize.height};
    // An aspect fit fills the inner area in at least one direction. A scene kept at full size is
    // the exception.
    KES_ASSERT_TEXT(atFullSize || KesEqual(fitted.size.width, content.width - 2 * m) || KesEqual(fitted.size.height, content.height - 2 * m),
                    "KesEqual(newFrame.size.width, correctedContentSize.width - 2 * SIMULATOR_MIN_MARGIN) || KesEqual(newFrame.size.height, "
                    "correctedContentSize.height - 2 * SIMULATOR_MIN_MARGIN)");
    // zoom() needs the size before rounding, and setViewFrame below already asks for the zoom.
    m_preciseFrameSize = fitted.size;
    const cg::Size rounded{std::floor(fitted.size.width), std::floor(fitted.size.height)};
    const cg::Size minimum = window->contentMinSize();
    cg::Point origin = fitted.origin;
    double w = rounded.width + 2 * m, h = rounded.height + 2 * m;
    // Each direction decides alone. Above the minimum, the window closes round the scene and the
    // origin is the margin; otherwise the granted content size and the centred origin stay. For
    // the 100×100 scene, w is 120 and not above 400, so the width stays 400 and the origin 150.
    if (w > minimum.width) origin.x = std::ceil((w - rounded.width) / 2);
    else w = content.width;
    if (h > minimum.height) origin.y = std::ceil((h - rounded.height) / 2);
    else h = content.height;
    window->setContentSize({w, h});
    // Lets windowDidResize recognise this size as already fitted and leave the frame alone.
    m_fittedContentSize = {w, h};
    const cg::Size now = window->contentSize();
    KES_ASSERT_TEXT(now.width == w && now.height == h, "NSEqualSizes(self.window.contentView.frame.size, correctedContentSize)");
    setViewFrame({origin, rounded});
    updateSceneMenu();
}

// Widget geometry is in whole units, hence the rounding. The zoom is passed on explicitly because
// Qt sends no resize event when the rounded size stays the same, though the precise size may have
// changed.
void KesSimulatorView::setViewFrame(const cg::Rect &frame)
{
    setGeometry(int(std::lround(frame.origin.x)), int(std::lround(frame.origin.y)), int(std::lround(frame.size.width)),
                int(std::lround(frame.size.height)));
    frameDidChange();
}

void KesSimulatorView::frameDidChange()
{
    const double z = zoom();
    if (m_simulator) m_simulator->setZoom(z);
    if (zoomLabel) zoomLabel->setZoom(z);
}

double KesSimulatorView::zoom() const
{
    // Before the first scene there is no size to divide by, and the zoom counts as 1.
    if (m_currentSceneSize.width <= 0 || m_currentSceneSize.height <= 0) return 1;
    // Rounding up makes the drawn scene at least as large as the view, whose size is rounded down.
    // A 300×400 scene fitted to 225.375×300.5 gives the smaller of 301 / 400 and 226 / 300, so
    // 0.7525; it is drawn 225.75×301 and covers the 225×300 view without a gap.
    return std::min(std::ceil(m_preciseFrameSize.height) / m_currentSceneSize.height, std::ceil(m_preciseFrameSize.width) / m_currentSceneSize.width);
}

void KesSimulatorView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    if (m_simulator && m_simulator->view()) m_simulator->view()->setGeometry(rect());
    // The area is tied to the bounds it was made with. The old one goes first, so that one area
    // exists under the tag and enter events are not doubled.
    removeTrackingAreasWithTag(kSimulatorTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveInKeyWindow |
                                   KesTrackingEnabledDuringMouseDrag | KesTrackingInVisibleRect,
                     kSimulatorTrackingTag});
}

// ---- the window's delegate

cg::Size KesSimulatorView::windowWillResize(cg::Size proposed)
{
    KesSimulatorWindow *window = simulatorWindow();
    if (!window) return proposed;
    const double m = SIMULATOR_MIN_MARGIN;
    // The negative inset adds the margin on each side, so this is the window's frame with the
    // scene at 100 %.
    const cg::Rect full = window->frameRectForContentRect(
        cg::Rect{0, 0, m_currentSceneSize.width, m_currentSceneSize.height}.insetBy(-m, -m));
    // Snaps each direction to 100 % when it is less than 20 away. If the full frame is 340×520, a
    // proposed 325×700 becomes 340×700, while a width of 320 is exactly 20 off and stays.
    if (std::fabs(proposed.width - full.size.width) < 20) proposed.width = full.size.width;
    if (std::fabs(proposed.height - full.size.height) < 20) proposed.height = full.size.height;
    const cg::Rect content = window->contentRectForFrameRect({0, 0, proposed.width, proposed.height});
    m_fittedContentSize = content.size;
    // While dragging, the scene may grow beyond 100 %; the limit to full size in
    // updateViewWithScene does not apply here.
    const cg::Rect fitted = KesCGRectAspectFitIntoRect({0, 0, m_currentSceneSize.width, m_currentSceneSize.height},
                                                       cg::Rect{0, 0, content.size.width, content.size.height}.insetBy(m, m));
    m_preciseFrameSize = fitted.size;
    setViewFrame({fitted.origin, {std::floor(fitted.size.width), std::floor(fitted.size.height)}});
    return proposed;
}

void KesSimulatorView::windowDidResize()
{
    KesSimulatorWindow *window = simulatorWindow();
    // Handles sizes that did not come through windowWillResize. During a live resize that method
    // has done the fit, and a size equal to m_fittedContentSize needs none.
    if (!window || window->inLiveResize() || !m_lastScene) return;
    const cg::Size content = window->contentSize();
    if (content == m_fittedContentSize) return;
    m_fittedContentSize = content;
    const double m = SIMULATOR_MIN_MARGIN;
    const cg::Rect fitted = KesCGRectAspectFitIntoRect({0, 0, m_currentSceneSize.width, m_currentSceneSize.height},
                                                       cg::Rect{0, 0, content.width, content.height}.insetBy(m, m));
    m_preciseFrameSize = fitted.size;
    setViewFrame({fitted.origin, {std::floor(fitted.size.width), std::floor(fitted.size.height)}});
}

void KesSimulatorView::windowWillStartLiveResize()
{
    // The recorder adjusts the window itself, and that must not end the recording it is making. A
    // resize by the user does end it.
    if (m_recorder && m_recorder->isAdjustingWindow()) return;
    finishRecording();
    if (zoomLabel) zoomLabel->showAnimated(false);
}

void KesSimulatorView::windowDidEndLiveResize()
{
    if (m_recorder && m_recorder->isAdjustingWindow()) return;
    if (zoomLabel) zoomLabel->hideAnimated(true);
}

void KesSimulatorView::windowWillMove() { finishRecording(); }

void KesSimulatorView::windowDidBecomeKey()
{
    ensureSimulatorIsRunning();
    // Needs no null test, because the call above leaves an engine in place.
    m_simulator->activate();
    setFocus(Qt::ActiveWindowFocusReason);
}

void KesSimulatorView::windowDidResignKey()
{
    finishRecording();
    if (m_simulator) m_simulator->deactivate();
}

void KesSimulatorView::windowWillClose()
{
    // Comes first, as the samples are lost once the engine has been dropped below.
    finishRecording();
    // The release of a held button may not arrive after the window has closed, and the run loop
    // would then stay in tracking mode.
    m_trackingMode.reset();
    if (m_simulator) {
        m_simulator->deactivate();
        m_simulator->stop();
        if (KesSimulatorFrameView *frameView = m_simulator->view()) {
            // The view can be shown again with a new engine, so the old frame view is detached at
            // once. Its deletion waits until control is back in the event loop.
            frameView->hide();
            frameView->setParent(nullptr);
            frameView->deleteLater();
        }
        m_simulator->setDelegate(nullptr);
        m_simulator.reset();
    }
    // The next engine's first scene then counts as new and is fitted even if its size is the same
    // as before.
    m_lastScene = nullptr;
}

// ---- the recorder's delegate

void KesSimulatorView::recorderDidChangeIsRecording(KesSimulatorRecorder &, bool isRecording)
{
    if (recordingButton) recordingButton->setState(isRecording ? 1 : 0);
    // If the recorder stops by itself, for instance after a failure, the engine's samples are
    // dropped. In a regular end, finishRecording has taken them before this is called.
    if (!isRecording && m_simulator && m_simulator->isRecording()) (void)m_simulator->finishRecording();
}

void KesSimulatorView::recorderDidFailWithError(KesSimulatorRecorder &, const KesError &error)
{
    // A refusal gets its own alert because the user can lift it in the system's settings. Other
    // errors show their own text, or a general one if the message is empty.
    if (error.domain == KesScreenCaptureErrorDomain && error.code == KesScreenCaptureError_Refused) {
        KesAlert alert;
        alert.messageText = QStringLiteral("Screen Recording Not Allowed");
        alert.informativeText = QStringLiteral("To make Simulator recordings, Tirra requires permission to record screen of your Mac.");
        alert.buttons = {QStringLiteral("Allow in System Preferences…"), QStringLiteral("Not Now")};
        alert.style = KesAlertStyle::Warning;
        showSimulatorAlert(alert, [](KesModalResponse response) {
            if (response != KesAlertFirstButtonReturn) return;
            // Without an installed opener for the preferences, the button just closes the alert.
            if (const auto preferences = KesInstalled<KesScreenRecordingPreferences>::current()) preferences->openScreenRecordingSystemPreferences();
        });
        return;
    }
    KesAlert alert;
    alert.messageText = error.message.isEmpty() ? QStringLiteral("The recording failed.") : error.message;
    alert.informativeText = error.info;
    alert.buttons = {QStringLiteral("OK")};
    showSimulatorAlert(alert, [](KesModalResponse) {});
}

void KesSimulatorView::showSimulatorAlert(const KesAlert &alert, std::function<void(KesModalResponse)> completion)
{
    std::shared_ptr<KesAlertPresenter> presenter = KesInstalled<KesAlertPresenter>::current();
    if (!presenter) presenter = KesAlertPresenter::builtIn();
    presenter->beginSheetModalForWindow(window(), alert, std::move(completion));
}

// ---- input

void KesSimulatorView::sendEvent(const KesPlatformEvent &event)
{
    // Input is dropped while there is no engine, which is the case before the window first becomes
    // key and after it has closed.
    if (!m_simulator) return;
    m_simulator->handleSystemEvent(KesSystemEvent::eventWithNSEvent(event, m_space, m_space));
}

void KesSimulatorView::mousePressEvent(QMouseEvent *event)
{
    const KesPlatformEvent platformEvent = KesInputConverter::shared().convertMouse(event);
    invalidateCursorRects();
    // One scope is held from the first left press until the left release or the closing of the
    // window. The test keeps a further press from opening a second one over it.
    if (event->button() == Qt::LeftButton && !m_trackingMode)
        // The engine keeps ticking and keys still reach it while the button is held.
        m_trackingMode = std::make_unique<KesRunLoopModeScope>(KesRunLoopMode::EventTracking);
    sendEvent(platformEvent);
}

// Qt delivers the second press of a double click as this event instead of a press. Passing it on
// gives the engine a press for each release.
void KesSimulatorView::mouseDoubleClickEvent(QMouseEvent *event) { mousePressEvent(event); }

void KesSimulatorView::mouseReleaseEvent(QMouseEvent *event)
{
    const KesPlatformEvent platformEvent = KesInputConverter::shared().convertMouse(event);
    invalidateCursorRects();
    // The engine gets the release while tracking mode is still on; the mode ends afterwards, and
    // for the left button alone.
    sendEvent(platformEvent);
    if (event->button() == Qt::LeftButton) {
        m_trackingMode.reset();
        invalidateCursorRects();
    }
}

void KesSimulatorView::mouseMoveEvent(QMouseEvent *event)
{
    KesPlatformView::mouseMoveEvent(event);
    sendEvent(KesInputConverter::shared().convertMouse(event));
}

void KesSimulatorView::wheelEvent(QWheelEvent *event) { sendEvent(KesInputConverter::shared().convertWheel(event)); }

void KesSimulatorView::mouseEntered(const KesPlatformEvent &event, int trackingTag)
{
    // Areas under other tags are not the scene's, so entering them is not reported to the engine.
    if (trackingTag == kSimulatorTrackingTag) sendEvent(event);
}

void KesSimulatorView::mouseExited(const KesPlatformEvent &event, int trackingTag)
{
    if (trackingTag == kSimulatorTrackingTag) sendEvent(event);
}

void KesSimulatorView::keyDown(const KesPlatformEvent &event) { sendEvent(event); }

void KesSimulatorView::keyUp(const KesPlatformEvent &event)
{
    // Qt reports a release between the presses of a held key's auto-repeat;
    // that is no release.
    if (event.isARepeat) return;
    sendEvent(event);
}

void KesSimulatorView::flagsChanged(const KesPlatformEvent &event) { sendEvent(event); }

// False means not handled: the view claims no shortcut for itself.
bool KesSimulatorView::performKeyEquivalent(const KesPlatformEvent &) { return false; }

// ---- the view's space

double KesSimulatorViewSpace::zoom() const { return m_view ? m_view->zoom() : 1.0; }

// A pure scale, as the view's origin is also the scene's: at zoom 0.5, the model point (100, 40)
// lies at (50, 20) in the view.
KesPoint3D KesSimulatorViewSpace::viewPointForModelPoint(KesPoint3D p) const
{
    const double z = zoom();
    return {p.x * z, p.y * z, p.z * z};
}

KesPoint3D KesSimulatorViewSpace::modelPointForViewPoint(KesPoint3D p) const
{
    // The inverse of the scale above, so a point taken there and back keeps its value up to
    // rounding.
    const double s = 1.0 / zoom();
    return {p.x * s, p.y * s, p.z * s};
}

KesPoint3D KesSimulatorViewSpace::viewPointForScreenPoint(KesPoint3D p) const
{
    // Without a view the point comes back with its x and y unchanged. In both cases z becomes 0,
    // since a screen point has no depth.
    if (!m_view) return {p.x, p.y, 0};
    const cg::Point v = m_view->convertPointFromScreen({p.x, p.y});
    return {v.x, v.y, 0};
}

KesPoint3D KesSimulatorViewSpace::screenPointForViewPoint(KesPoint3D p) const
{
    if (!m_view) return {p.x, p.y, 0};
    const cg::Point s = m_view->convertPointToScreen({p.x, p.y});
    return {s.x, s.y, 0};
}

// The view's bounds in model units: at zoom 0.5, a 160×240 view covers 320×480 of the scene.
// size() below gives the same area in view units.
cg::Rect KesSimulatorViewSpace::interactionRect() const { return m_view ? modelRectForViewRect(m_view->bounds()) : cg::Rect{}; }

KesSize2D KesSimulatorViewSpace::size() const
{
    const cg::Rect b = m_view ? m_view->bounds() : cg::Rect{};
    return {b.size.width, b.size.height};
}

KesDouble KesSimulatorViewSpace::contentsScale() const { return m_view ? m_view->backingScaleFactor() : 1.0; }

KesDouble KesSimulatorViewSpace::flatnessScale() const
{
    // Measures how large one model unit becomes in the view, and takes the longer side should the
    // two differ.
    const cg::Rect unit = viewRectForModelRect({0, 0, 1, 1});
    return std::max(unit.size.width, unit.size.height);
}

// Must use the same factor in x, y and z as viewPointForModelPoint, or drawing and hit points
// would drift apart.
ca::Transform3D KesSimulatorViewSpace::viewFromModelTransform() const
{
    const double z = zoom();
    return ca::Transform3D::makeScale(z, z, z);
}
