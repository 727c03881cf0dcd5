/*
 * Runs one document window: it wires canvas, text editor, panels, playback and toolbars together,
 * refreshes them when a context changes, and turns menu and toolbar actions into commands. The
 * document's uiMode decides which context bridge is current: the nested transition container in
 * Transition mode, the document's otherwise; text editing and the active canvas follow that
 * choice. A document change rebuilds the nested model and a nested edit is merged back into the
 * document, with one flag for each direction to stop it from setting off the other. initialize()
 * must come after a shared pointer owns the controller and before the first updateUserInterface().
 */
#include "window/KesUIController.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesPlaybackModifiers.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesMath.h"
#include "foundation/KesOperationQueue+Delay.h"
#include "foundation/KesUserDefaults.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtGui/QDesktopServices>

namespace {

bool kesUIHasOneSelectedScene(const KesModelPtr &model) { return model && model->selectedScenes().size() == 1; }

// Decides by the effect's class name, so the string has to match what className() returns; no
// model or no selected transition effect gives false.
bool kesUISelectedTransitionIsMagicMove(const KesModelPtr &model)
{
    if (!model) return false;
    const KesModelEffectSourcePtr effect = model->selectedTransitionEffect();
    return effect && effect->className() == QLatin1String("KesEffectTransition_MagicMove");
}

QColor kesUIColorOf(const KesArtColorPtr &color)
{
    // A missing colour becomes a default QColor, which Qt treats as invalid rather than as black.
    return color ? QColor::fromRgbF(float(color->red()), float(color->green()), float(color->blue()), float(color->alpha())) : QColor();
}

} // namespace

// m_animationView reads the member m_parts, because the parameter has already been moved from.
// Members are initialized in declaration order, so m_parts must stay declared before
// m_animationView.
KesUIController::KesUIController(KesUIControllerParts parts) : m_parts(std::move(parts)), m_animationView(m_parts.animationView)
{
    m_urlOpener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    registerActions();
    registerExportActions();
}

// Removes what was registered with this as the observer, so the notification centre keeps no
// pointer to a destroyed controller.
KesUIController::~KesUIController() { WDMNotificationCenter::removeObserver(this); }

// ---- set-up

void KesUIController::initialize()
{
    KES_ASSERT(!m_isInitialized, "Initialize should be called exactly once");
    KES_ASSERT(m_parts.editorView != nullptr, "Initializing without editor view (check outlets)");
    KES_ASSERT(m_parts.browserController != nullptr, "Initializing without browser controller (check outlets)");
    KES_ASSERT(m_parts.inspectorController != nullptr, "Initializing without inspector controller (check outlets)");
    KES_ASSERT(!m_parts.textEditorContainer.isNull(), "Initializing without textEditorContainer (check outlets)");
    // self() and the weak pointers below need an owning shared pointer. None exists yet while the
    // constructor runs, which is why this set-up is a separate call.
    KES_ASSERT(!weak_from_this().expired(), "The window controller must be held by a shared pointer before it is initialized");

    const std::shared_ptr<KesUIController> me = self();
    // Raised before any delegate or observer is connected, since updateUserInterface() asserts it
    // and may be reached through them.
    m_isInitialized = true;
    insertMirrorToolbarItems();

    // updateUserInterface() and the editor toggles use m_playback without a null check, so it has
    // to be made here, ahead of the observers.
    m_playback = KesPlayback::playbackWithDelegate(me);
    KesPlaybackReadCurrentModifiers(*m_playback);

    // Starts with an empty context; documentContextDidChange() fills in a mixed model once the
    // document is in Transition mode.
    m_transitionModelContainer = KesTransitionModelContainer::transitionModelContainerWithContext(KesContext::emptyContext(), me);

    // The text editor is made in its container and follows the current
    // bridge; it registers itself with the other overlays on the canvas.
    std::vector<std::shared_ptr<const KesGrabsEvent>> overlays;
    if (auto inspectorOverlay = m_parts.inspectorController->eventGrabbingOverlay()) overlays.push_back(inspectorOverlay);
    if (m_parts.leftTabView) overlays.push_back(m_parts.leftTabView);
    const KesEditorViewPtr canvas = m_parts.editorView->editorView();
    // Kept to be compared, not called: updateUserInterface() sees from it that the current bridge
    // has changed and hands the text editor the new one.
    m_textEditorBridge = currentContextBridge().get();
    m_textEditor = KesTextEditorController::controllerWithCanvas(canvas, m_parts.textEditorContainer.data(), currentContextBridge(), overlays);
    // The editor places itself over the active canvas, the transition's while one is edited.
    if (textEditor()) {
        textEditor()->setUIController(std::weak_ptr<KesTextEditorUIController>(me));
        textEditor()->updateUsingContext(context());
    }

    setupEditorScrollers();
    // The text editor controller took the camera; the window controller is
    // the canvas's one camera delegate and passes moves on to it.
    if (canvas) canvas->setCameraDelegate(me);

    if (auto factory = KesInstalled<KesSceneThumbnailProviderFactory>::current())
        m_thumbnailProvider = factory->sceneThumbnailProviderWithSize(cg::Size(32, 32), 2.0);

    if (m_parts.mainSplitView) {
        m_parts.mainSplitView->setCollapseDelegate(me);
        // Collapsed is the state for Normal mode; updateUserInterface() opens the split view when
        // another mode is set.
        m_parts.mainSplitView->setIsCollapsed(true, false, 0);
    }

    connectPanels();

    m_lastExportScale = 1.0;
    m_lastExportFrameRate = 60;
    m_lastExportMotionBlur = false;

    // The observers capture a weak pointer, so they do not keep the controller alive, and a call
    // that arrives after its end finds lock() empty and does nothing.
    const std::weak_ptr<KesUIController> weakMe = me;
    const std::shared_ptr<KesContextBridge> document = documentBridge();
    m_observedDocument = document.get();
    if (document)
        KesContextBridgeChangeObservation(this, nullptr, document.get(), [weakMe](const KesNotification *) {
            if (auto controller = weakMe.lock()) controller->documentContextDidChange();
        });
    // The container is watched from the start, whatever the mode, so no observer has to be added
    // or removed when the transition editor opens or closes.
    KesContextBridgeChangeObservation(this, nullptr, m_transitionModelContainer.get(), [weakMe](const KesNotification *) {
        if (auto controller = weakMe.lock()) controller->transitionContextDidChange();
    });
    WDMNotificationCenter::addObserver(
        this,
        [weakMe](const KesNotification &) {
            if (auto controller = weakMe.lock()) controller->userDefaultsDidChange();
        },
        KesUserDefaultsDidChange, KesUserDefaults::classObject());
    // A new window takes the stored preferences on the next turn of the run loop.
    KesPerformOnMainQueue([weakMe] {
        if (auto controller = weakMe.lock()) controller->userDefaultsDidChange();
    });
}

void KesUIController::setupEditorScrollers()
{
    KesUICanvasPart &canvas = *m_parts.editorView;
    canvas.setSuperviewAppearanceLight();
    // The scroller's thickness sets both frames. For a superview of 800 by 600 and a thickness of
    // 16, the horizontal one is (0, 0, 800, 16) and the vertical one (784, 0, 16, 600).
    const double w = canvas.overlayScrollerWidth();
    const cg::Size size = canvas.superviewSize();

    KesUIScrollerSetup horizontal;
    horizontal.orientation = Qt::Horizontal;
    horizontal.frame = cg::Rect(0, 0, size.width, w);
    // Width stretches and the margin beyond the top of the frame gives way, so the scroller stays
    // at y = 0 with its thickness unchanged.
    horizontal.autoresizingMask = KesViewWidthSizable | KesViewMaxYMargin;
    horizontal.action = QStringLiteral("scrollHorizontally:");

    KesUIScrollerSetup vertical;
    vertical.orientation = Qt::Vertical;
    vertical.frame = cg::Rect(size.width - w, 0, w, size.height);
    // The left margin gives way here, which holds the scroller to the right edge while its height
    // follows the superview.
    vertical.autoresizingMask = KesViewMinXMargin | KesViewHeightSizable;
    vertical.action = QStringLiteral("scrollVertically:");

    // The loop goes over pointers so that the settings land in the two locals; they must be
    // complete before addScroller() receives them.
    for (KesUIScrollerSetup *scroller : {&horizontal, &vertical}) {
        scroller->knobProportion = 0.3;
        scroller->value = 0.1;
        scroller->enabled = true;
        scroller->overlayStyle = true;
        scroller->lightKnobStyle = true;
        scroller->layerBacked = true;
        scroller->knobSlotHidden = true;
    }
    canvas.addScroller(vertical);
    canvas.addScroller(horizontal);
}

void KesUIController::userDefaultsDidChange()
{
    const bool clickThrough = KesUserDefaults::clickThroughSelection();
    const bool showsHints = KesUserDefaults::isShowingHints();
    KesContextPtr current = context();
    // The command is sent only when the setting differs from the preference, so a notification
    // about some unrelated default sends nothing. The wanted value travels with it as a bool.
    if (current && current->settings()->isShowingHints() != showsHints)
        sendCommandToCurrentBridge(KesCommand_ToggleIsShowingHints, ns::Number::numberWithBool(showsHints));
    // The hints command published a new context: read it again.
    current = context();
    if (current && current->settings()->clickThroughSelection() != clickThrough)
        sendCommandToCurrentBridge(KesCommand_ToggleClickThroughSelection, ns::Number::numberWithBool(clickThrough));
}

// ---- context changes

void KesUIController::documentContextDidChange()
{
    const KesContextPtr document = documentContext();
    if (!document) return;
    // In Transition mode the nested model is derived from the document, so each document change
    // rebuilds it. The exception is a change caused by merging a nested edit, where the nested
    // side already holds the newer model.
    if (uiMode() == KesUIMode_Transition && !m_isMergingTransitionModelToDocumentModel) {
        // When the mixer yields no model the nested context stays as it was, and the window is
        // still refreshed below.
        if (const KesModelPtr mixed = KesTransitionModelMixer::transitionModelWithModel(document->model(), *document)) {
            // Tells transitionContextDidChange() that the coming change originates here; without
            // it the new model would be taken for a user's edit and merged straight back into the
            // document.
            m_isSettingTransitionModel = true;
            const KesContextPtr nested = m_transitionModelContainer->transitionContext();
            const QString pseudoScene = KesSceneTransition::defaultName();
            // The time is read from the old nested context before it is replaced. The new settings
            // are copied from the document's, so the position within the transition would
            // otherwise be lost on each rebuild.
            const double time = nested->settings()->timeForSceneName(pseudoScene);
            const KesModelSettingsPtr settings = document->settings()
                                                     ->replacingTime(time, pseudoScene)
                                                     ->replacingRecordingMode(KesRecordingMode_Basic)
                                                     ->replacingAllowsSymbolAnimations(false);
            // The container publishes at once: transitionContextDidChange only records the model.
            m_transitionModelContainer->setContext(nested->replacingModel(mixed, settings, KesEmptyInterfaceArray(), nullptr, document));
            m_isSettingTransitionModel = false;
        }
    }
    // Requests carried by the context are handled first, so the refresh that follows reads the
    // state they leave behind.
    KesCarryOutInterfaceRequests(document->interfaces(), self());
    updateUserInterface();
}

void KesUIController::transitionContextDidChange()
{
    const KesContextPtr nested = m_transitionModelContainer->transitionContext();
    const KesModelPtr model = nested ? nested->model() : nullptr;
    // The document is the source of this change: record the model as the new baseline and leave
    // the refresh to documentContextDidChange(), which is still running.
    if (m_isSettingTransitionModel) {
        m_transitionModel = model;
        return;
    }
    // Only a model that differs from the recorded one is merged. A change of settings alone, such
    // as the time, keeps the model and just refreshes the window.
    if (model != m_transitionModel) {
        // An edit inside the transition editor goes back into the document;
        // the document's resulting change must not rebuild the nested context.
        m_isMergingTransitionModelToDocumentModel = true;
        // Sent to the document's bridge explicitly, because the current bridge is the container in
        // this mode. The flag covers only the changes published before this call returns.
        sendCommand(KesCommand_MergeTransitionContext, documentBridge(), nested);
        m_isMergingTransitionModelToDocumentModel = false;
    }
    // Recorded after the merge as the baseline for the next comparison; otherwise the same edit
    // would be merged again on the next change.
    m_transitionModel = model;
    updateUserInterface();
}

void KesUIController::updateUserInterface()
{
    KES_ASSERT(m_isInitialized, "KesUIController should be initialized when updateUserInterface is called.");

    if (m_parts.transport) {
        m_parts.transport->setPlayButtonOn(m_playback->isPlaying());
        m_parts.transport->setRecordButtonOn(m_playback->isRecording());
        m_parts.transport->setLoopButtonOn(m_playback->isLooping);
    }
    // The title follows the canvas being edited, so it switches to the transition canvas's zoom on
    // entering that editor.
    if (const KesEditorViewPtr active = activeEditorView()) updateDisplayedZoom(active->zoom());
    if (m_parts.transport) m_parts.transport->setMainButtonColors(kesUIColorOf(KesArtSheetEditor::recordColor()), QColor(Qt::black));

    const KesContextPtr document = documentContext();
    // Without a document the toolbar is told tool 0.
    const long tool = document ? static_cast<long>(document->settings()->tool()) : 0;
    // The toolbar's buttons and items know the controller as their action target.
    const KesActionTarget *target = this;
    WDMNotificationCenter::postNotificationName(KesToolDidChangeNotification, target,
                                                ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("tool")),
                                                                                      ns::Number::numberWithInteger(tool)}}));
    WDMNotificationCenter::postNotificationName(KesToolbarNeedsValidationNotification, target, ns::Dictionary::dictionary());

    // The editor's text goes to the current bridge: the container while a transition is edited.
    if (m_textEditor && m_textEditorBridge != currentContextBridge().get()) {
        // Updated together with the editor's bridge, so the switch happens once per change and not
        // on each refresh.
        m_textEditorBridge = currentContextBridge().get();
        m_textEditor->setContextBridge(currentContextBridge());
    }
    if (textEditor()) textEditor()->updateUsingContext(context());
    if (m_parts.toolbarView) m_parts.toolbarView->setMode(toolbarMode());

    updatePanels();

    // The split view is open in any mode but Normal.
    const bool wantsCollapsed = uiMode() == KesUIMode_Normal;
    // Comparing first means a refresh that does not change the mode leaves the split view alone.
    if (m_parts.mainSplitView && m_parts.mainSplitView->isCollapsed() != wantsCollapsed) m_parts.mainSplitView->setIsCollapsed(wantsCollapsed, true, 0);
}

// Has to read the document's context, not context(): that one asks currentContextBridge(), which
// asks uiMode() again and would recurse without end. No document counts as Normal, which also
// keeps the container from being chosen.
qint64 KesUIController::uiMode() const
{
    const KesContextPtr document = documentContext();
    return document ? static_cast<qint64>(document->settings()->uiMode()) : qint64(KesUIMode_Normal);
}

// Turns mode and selection into the toolbar's own numbering, where the order of the tests matters.
// In Normal mode one selected scene gives 2 even if a Magic Move transition is selected too; with
// neither, the result is 1.
qint64 KesUIController::toolbarMode() const
{
    const KesContextPtr document = documentContext();
    const KesModelPtr model = document ? document->model() : nullptr;
    switch (uiMode()) {
    case KesUIMode_Normal:
        if (kesUIHasOneSelectedScene(model)) return 2;
        if (kesUISelectedTransitionIsMagicMove(model)) return 3;
        return 1;
    case KesUIMode_Animation:
        // The edited scene is tested before its interval: no scene gives 5, a scene with an empty
        // interval 6, and one with animations 4. Without the first test a missing scene could not
        // be told from an empty one.
        if (!model || !model->editedScene()) return 5;
        if (KesTimeIntervalIsEmpty(animationTimeInterval())) return 6;
        return 4;
    case KesUIMode_Transition: return 8;
    // Hooks mode has no case of its own and ends up here.
    default: return 7;
    }
}

// The two selections that lead to toolbar modes 2 and 3 are the ones that allow the transition
// editor; two selected scenes without a Magic Move transition do not.
bool KesUIController::canOpenTransitionEditor() const
{
    const KesContextPtr document = documentContext();
    const KesModelPtr model = document ? document->model() : nullptr;
    return kesUIHasOneSelectedScene(model) || kesUISelectedTransitionIsMagicMove(model);
}

KesTimeInterval KesUIController::animationTimeInterval() const
{
    const KesContextPtr current = context();
    const KesScenePtr scene = current && current->model() ? current->model()->editedScene() : nullptr;
    // No context, model or edited scene gives the null interval.
    return scene ? scene->animationTimeInterval() : KesTimeIntervalNull();
}

QString KesUIController::zoomTitle(double zoom)
{
    // A zoom of 0.756 becomes 75.6, is rounded to 76 and shown as "76%". arg() fills in %1 and
    // leaves the last percent sign as text.
    return QStringLiteral("%1%").arg(static_cast<long long>(KesRound(zoom * 100.0)));
}

void KesUIController::updateDisplayedZoom(double zoom)
{
    if (!m_parts.toolbars) return;
    const QString title = zoomTitle(zoom);
    // Both toolbars get the title, so the one not in use is already right when the mode changes.
    m_parts.toolbars->setZoomButtonTitle(KesWindowToolbarKind::Document, title);
    m_parts.toolbars->setZoomButtonTitle(KesWindowToolbarKind::Transition, title);
}

// ---- bridges and dispatch

std::shared_ptr<KesContextBridge> KesUIController::documentBridge() const { return m_parts.document ? m_parts.document->contextBridge() : nullptr; }

KesContextPtr KesUIController::documentContext() const
{
    const std::shared_ptr<KesContextBridge> bridge = documentBridge();
    // The cast gives null when the bridge's context is absent or not a KesContext, so callers have
    // to check the result.
    return bridge ? std::dynamic_pointer_cast<const KesContext>(bridge->context()) : nullptr;
}

// Evaluated anew on each call and dependent on the document's mode: do not keep the result across
// a mode change. Before initialize() makes the container, this falls back to the document.
std::shared_ptr<KesContextBridge> KesUIController::currentContextBridge() const
{
    if (uiMode() == KesUIMode_Transition && m_transitionModelContainer) return m_transitionModelContainer;
    return documentBridge();
}

KesContextPtr KesUIController::context() const
{
    const std::shared_ptr<KesContextBridge> bridge = currentContextBridge();
    return bridge ? std::dynamic_pointer_cast<const KesContext>(bridge->context()) : nullptr;
}

KesEditorViewPtr KesUIController::activeEditorView() const
{
    // Falls through to the main canvas when the transition view is not there or has no canvas yet.
    if (uiMode() == KesUIMode_Transition && m_transitionEditorView)
        if (KesEditorViewPtr transitionCanvas = m_transitionEditorView->editorView()) return transitionCanvas;
    return m_parts.editorView ? m_parts.editorView->editorView() : nullptr;
}

void KesUIController::processEventStream(const KesSystemEventStreamPtr &stream)
{
    if (const std::shared_ptr<KesContextBridge> bridge = currentContextBridge()) bridge->processEventStream(stream);
}

void KesUIController::sendCommand(long command, const std::shared_ptr<KesContextBridge> &bridge, const KesObjectPtr &data)
{
    // A command travels as an event stream, the same way as input passed to processEventStream();
    // with no bridge it is dropped without notice.
    if (bridge) bridge->processEventStream(KesSystemEvent::eventWithCommand(command, data)->stream());
}

void KesUIController::sendCommand(long command, const std::shared_ptr<KesContextBridge> &bridge)
{
    if (bridge) bridge->processEventStream(KesSystemEvent::eventWithCommand(command)->stream());
}

void KesUIController::sendCommandToCurrentBridge(long command, const KesObjectPtr &data) { sendCommand(command, currentContextBridge(), data); }

void KesUIController::sendCommandToCurrentBridge(long command) { sendCommand(command, currentContextBridge()); }

void KesUIController::changeUIMode(qint64 mode)
{
    // The document's mode: the nested context holds no mode of its own
    // before a transition's mixed model was installed in it.
    const qint64 currentMode = uiMode();
    // Entering and leaving the transition editor is one toggle of the document's.
    if (mode == KesUIMode_Transition || currentMode == KesUIMode_Transition) {
        // The requested mode is not sent along. For closeAnyEditor() in Transition mode the
        // request is Normal, and this one toggle is what leaves the editor.
        sendCommand(KesCommand_ToggleEditTransition, documentBridge());
        return;
    }
    // Asking for the present mode sends nothing, so closeAnyEditor() in Normal mode publishes no
    // change.
    if (mode == currentMode) return;
    // Neither the old nor the new mode is Transition here, so the current bridge is the
    // document's.
    sendCommandToCurrentBridge(KesCommand_ChangeUIMode, ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("uiMode")),
                                                                                              ns::Number::numberWithInteger(mode)}}));
}

// ---- editors

void KesUIController::toggleTransitionEditor(QObject *)
{
    const qint64 m = uiMode();
    // Leaving is always possible; only entering depends on the selection, which may have changed
    // since the editor was opened.
    if (m != KesUIMode_Transition && !canOpenTransitionEditor()) return;
    // Text entry ends before the mode changes, while the bridge the text belongs to is still the
    // current one.
    ensureAllFieldEditorsAreCommited();
    m_playback->setIsRecording(false);
    m_playback->setIsPlaying(false);
    changeUIMode(m == KesUIMode_Transition ? KesUIMode_Normal : KesUIMode_Transition);
}

void KesUIController::toggleAnimationEditor(QObject *)
{
    const qint64 m = uiMode();
    // Transition mode has to be left through its own toggle, because changeUIMode() would only
    // close that editor and not go on to Animation.
    if (m == KesUIMode_Transition) return;
    ensureAllFieldEditorsAreCommited();
    // m is the mode before the change: coming from Normal, recording starts; coming from
    // Animation, it stops.
    m_playback->setIsRecording(m != KesUIMode_Animation);
    m_playback->setIsPlaying(false);
    changeUIMode(m == KesUIMode_Animation ? KesUIMode_Normal : KesUIMode_Animation);
}

void KesUIController::toggleHooksEditor(QObject *sender)
{
    // The same answer the menu entry gets, without touching a real entry's state.
    class Probe final : public KesValidatedItem {
    public:
        explicit Probe(QObject *sender) : m_sender(sender) {}
        QString actionName() const override { return QStringLiteral("toggleHooksEditor:"); }
        // The sender is handed on unchanged, so the validator sees the same one a menu entry would
        // give it.
        QObject *sender() override { return m_sender; }

    private:
        QObject *m_sender;
    } probe(sender);
    // Refused in Transition mode only, so from here on m is some other mode.
    if (!toggleHooksEditorValidateMenuItem(probe)) return;
    const qint64 m = uiMode();
    ensureAllFieldEditorsAreCommited();
    // As with the animation editor, entering starts recording and leaving stops it, judged by the
    // mode before the change.
    m_playback->setIsRecording(m != KesUIMode_Hooks);
    m_playback->setIsPlaying(false);
    changeUIMode(m == KesUIMode_Hooks ? KesUIMode_Normal : KesUIMode_Hooks);
}

void KesUIController::toggleAnimationsOrTransition(QObject *sender)
{
    const qint64 mode = uiMode();
    if (mode == KesUIMode_Transition) {
        // In Transition mode the selection is not looked at: the action closes the open editor.
        toggleTransitionEditor(sender);
        return;
    }
    if (mode != KesUIMode_Normal && mode != KesUIMode_Animation && mode != KesUIMode_Hooks) return;
    const KesContextPtr document = documentContext();
    // The selection picks the editor, not the present mode. With a Magic Move transition selected,
    // the action opens the transition editor even from Animation mode; otherwise it toggles the
    // animation editor.
    if (kesUISelectedTransitionIsMagicMove(document ? document->model() : nullptr))
        toggleTransitionEditor(sender);
    else
        toggleAnimationEditor(sender);
}

void KesUIController::closeAnyEditor(QObject *)
{
    // Works from any mode: text entry and playback are ended first, then changeUIMode() picks the
    // command that leads back to Normal.
    ensureAllFieldEditorsAreCommited();
    m_playback->setIsRecording(false);
    m_playback->setIsPlaying(false);
    changeUIMode(KesUIMode_Normal);
}

bool KesUIController::toggleHooksEditorValidateMenuItem(KesValidatedItem &item) const
{
    const qint64 mode = uiMode();
    // The check mark is set even when the entry is about to be disabled, so it is cleared in
    // Transition mode.
    item.setState(mode == KesUIMode_Hooks ? 1 : 0);
    return mode != KesUIMode_Transition;
}

bool KesUIController::toggleAnimationsOrTransitionValidateMenuItem(KesValidatedItem &item) const
{
    const qint64 mode = uiMode();
    // One entry stands for two editors, so either mode checks it. It stays enabled even in modes
    // where the action returns without doing anything.
    item.setState(mode == KesUIMode_Animation || mode == KesUIMode_Transition ? 1 : 0);
    return true;
}

void KesUIController::ensureAllFieldEditorsAreCommited()
{
    // Making the canvas the first responder takes the focus from whatever field had it, which ends
    // its editing. The canvas part is used unchecked, relying on the assertion in initialize().
    if (m_parts.window) m_parts.window->makeFirstResponder(m_parts.editorView->widget());
}

void KesUIController::toggleLayersAndHistory(QObject *sender)
{
    // Without a tab view this is false, so the layers browser is the one asked for.
    const bool showsLayers = m_parts.browserTabView && m_parts.browserTabView->selectedTabIdentifier() == QLatin1String("Layers");
    // Goes through the action table by name, so the two browser actions must be registered under
    // exactly these strings.
    perform(showsLayers ? QStringLiteral("showHistoryBrowser:") : QStringLiteral("showLayersBrowser:"), sender);
}

// ---- other delegates

bool KesUIController::transitionModelContainer(KesTransitionModelContainer &, const QString &info)
{
    // False without a document; otherwise the document says whether the version was added.
    return m_parts.document && m_parts.document->addNewVersionForCurrentModelWithInfo(info);
}

// ---- the action table

void KesUIController::registerActions()
{
    // The table holds raw captures of this: it lives and dies with the controller.
    const auto act = [this](const char *name, void (KesUIController::*method)(QObject *)) {
        // The name is copied into a QString and the method pointer into the closure, so nothing
        // refers to the locals of this function once it returns.
        addAction(QString::fromLatin1(name), [this, method](QObject *sender) { (this->*method)(sender); });
    };
    const auto check = [this](const char *name, bool (KesUIController::*method)(KesValidatedItem &) const) {
        addValidator(QString::fromLatin1(name), [this, method](KesValidatedItem &item) { return (this->*method)(item); });
    };
    act("toggleTransitionEditor:", &KesUIController::toggleTransitionEditor);
    act("toggleAnimationEditor:", &KesUIController::toggleAnimationEditor);
    act("toggleHooksEditor:", &KesUIController::toggleHooksEditor);
    act("toggleAnimationsOrTransition:", &KesUIController::toggleAnimationsOrTransition);
    act("closeAnyEditor:", &KesUIController::closeAnyEditor);
    act("toggleLayersAndHistory:", &KesUIController::toggleLayersAndHistory);
    // tirraUndo: and tirraRedo: ask the focused field first, while undo: and redo: below act on
    // the document directly; the names are not interchangeable.
    act("tirraUndo:", &KesUIController::tirraUndo);
    act("tirraRedo:", &KesUIController::tirraRedo);
    act("undo:", &KesUIController::undo);
    act("redo:", &KesUIController::redo);
    // A validator's key is the action's name without its colon, followed by _validateMenuItem:, so
    // renaming an action means changing both strings. Here toggleHooksEditor: becomes
    // toggleHooksEditor_validateMenuItem:.
    check("toggleHooksEditor_validateMenuItem:", &KesUIController::toggleHooksEditorValidateMenuItem);
    check("toggleAnimationsOrTransition_validateMenuItem:", &KesUIController::toggleAnimationsOrTransitionValidateMenuItem);
    check("tirraUndo_validateMenuItem:", &KesUIController::tirraUndoValidateMenuItem);
    check("tirraRedo_validateMenuItem:", &KesUIController::tirraRedoValidateMenuItem);
    registerToolbarActions();
    registerToolbarItemActions();
    registerMenuActions();
}
