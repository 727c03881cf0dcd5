// The window controller's panels: it hands the inspector and the layer
// browser the current bridge and editor, makes the timeline controller of
// the editor the mode shows, brings the transition canvas in and out over
// the scene canvas, and takes the keys the browser passes on.

#include "window/KesUIController.h"

#include "foundation/KesOperationQueue+Delay.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "window/KesToolbarSceneView.h"

namespace {

// A null model answers false before a navigator is built from it, so callers can pass the model of
// an absent context.
bool kesUIHasSelectedTransition(const KesModelPtr &model)
{
    return model && KesModelNavigator::navigatorWithModel(model)->navigatorToSelectedTransition() != nullptr;
}

// The message of the empty timeline placeholder in each UI mode.
QString kesUIEmptyTimelineMessage(qint64 uiMode)
{
    switch (uiMode) {
    case KesUIMode_Animation: return QStringLiteral("Select a scene to edit animations inside the scene.");
    case KesUIMode_Hooks: return QStringLiteral("Select a scene to edit drivers inside the scene.");
    case KesUIMode_Transition: return QStringLiteral("Select a transition between two scenes to edit it");
    default: return QStringLiteral("No Editor Selected");
    }
}

} // namespace

// Both controllers are used without a null check, so the parts must be filled in before this runs.
void KesUIController::connectPanels()
{
    m_parts.browserController->setDelegate(self());
    m_parts.inspectorController->setPlayableController(self());
    m_parts.inspectorController->setThumbnailProvider(m_thumbnailProvider);
}

// The bridge is fetched once, after the two updates, so the inspector and the browser work on the
// same one. The inspector's editor is the scene canvas in every mode, also while the transition
// panel lies over it.
void KesUIController::updatePanels()
{
    updateTimelineController();
    updateTransitionEditorView();

    const std::shared_ptr<KesContextBridge> bridge = currentContextBridge();
    m_parts.inspectorController->setEditor(m_parts.editorView->editorView());
    m_parts.inspectorController->setContextBridge(bridge);
    m_parts.browserController->setContextBridge(bridge);
}

// First decides which kind of timeline the mode and selection call for, then swaps the controller
// only if the kind differs. Animation mode with two selected scenes, for example, fails the
// one-scene test and ends as Empty with the document toolbar and the animation message.
void KesUIController::updateTimelineController()
{
    const KesContextPtr document = documentContext();
    const KesModelPtr model = document ? document->model() : nullptr;
    const qint64 mode = uiMode();

    const bool oneSelectedScene = model && model->selectedScenes().size() == 1;
    // These defaults describe the placeholder: no bridge, no playable, the document toolbar. A
    // branch below changes only what its kind needs.
    KesTimelineKind kind = KesTimelineKind::Empty;
    std::shared_ptr<KesContextBridge> bridge;
    bool setsPlayable = false;
    KesWindowToolbarKind toolbar = KesWindowToolbarKind::Document;
    if (mode == KesUIMode_Transition && kesUIHasSelectedTransition(model)) {
        kind = KesTimelineKind::Transition;
        bridge = m_transitionModelContainer;
        setsPlayable = true;
        toolbar = KesWindowToolbarKind::Transition;
    } else if (mode == KesUIMode_Hooks && oneSelectedScene) {
        kind = KesTimelineKind::Hooks;
        bridge = documentBridge();
    } else if (mode == KesUIMode_Animation && oneSelectedScene) {
        kind = KesTimelineKind::Animation;
        bridge = documentBridge();
        setsPlayable = true;
    }

    bool created = false;
    // Only a change of kind builds a new controller. While the kind stays the same, the existing
    // controller is kept and the bridge chosen above is not handed to it.
    if (m_parts.timelineFactory && (!m_timelineController || m_timelineController->kind() != kind)) {
        // The view on show is passed along as the one to replace, so m_animationView must always
        // name the view of the latest controller.
        std::shared_ptr<KesTimelinePanel> controller =
            kind == KesTimelineKind::Empty ? m_parts.timelineFactory->timelineControllerWithViewToSubstitute(m_animationView)
                                           : m_parts.timelineFactory->timelineControllerWithContextBridge(kind, bridge, m_animationView);
        if (controller) {
            if (setsPlayable) controller->setPlayableController(self());
            // If the factory returns null this block is skipped, and the old controller and view
            // stay paired.
            m_timelineController = std::move(controller);
            m_animationView = m_timelineController->view();
            created = true;
        }
    }
    // Set on each update and not just at creation, because several modes share the Empty kind:
    // going from animation to hooks with no scene selected keeps the controller but needs the
    // other text.
    if (m_timelineController && kind == KesTimelineKind::Empty) m_timelineController->setMessage(kesUIEmptyTimelineMessage(mode));
    // Focus moves only when a real timeline was just created, so later updates don't take it away
    // from wherever the user is working.
    if (created && kind != KesTimelineKind::Empty && m_parts.mainSplitView && m_parts.mainSplitView->isCollapsed() && mode != KesUIMode_Normal &&
        m_parts.window)
        m_parts.window->makeFirstResponder(m_animationView);

    if (m_parts.window && m_parts.window->toolbar() != toolbar) m_parts.window->setToolbar(toolbar);
}

// Runs on every panel update and must bear repetition: the panel's own active flag tells whether
// the entry or exit for this mode has already been done.
void KesUIController::updateTransitionEditorView()
{
    const KesEditorViewPtr canvas = m_parts.editorView->editorView();
    if (uiMode() == KesUIMode_Transition) {
        if (canvas) canvas->setIsActive(false);
        // Built on the first update in transition mode. If the factory gives nothing, the member
        // stays null and the next update tries again.
        if (!m_transitionEditorView && m_parts.transitionEditorFactory) {
            m_transitionEditorView = m_parts.transitionEditorFactory->transitionEditorViewWithFrame(
                m_parts.editorView->frame(), m_transitionModelContainer, documentBridge(), canvas);
            if (m_transitionEditorView) {
                m_transitionEditorView->setPlayableController(self());
                m_transitionEditorView->setCameraDelegate(self());
                m_parts.editorView->addAboveCanvas(m_transitionEditorView);
                if (m_parts.toolbars) {
                    // The previews the toolbar's delegate made, else the window's own.
                    m_transitionEditorView->setStartSceneView(m_toolbarStartSceneView ? toolbarStartSceneView() : m_parts.toolbars->startSceneView());
                    m_transitionEditorView->setEndSceneView(m_toolbarEndSceneView ? toolbarEndSceneView() : m_parts.toolbars->endSceneView());
                }
            }
        }
        // Only the first update after entering gets in here, so the entry animation isn't
        // restarted by later ones.
        if (m_transitionEditorView && !m_transitionEditorView->isActive()) {
            m_transitionEditorView->setIsActive(true);
            if (m_parts.mainSplitView) m_transitionEditorView->setInitialHeight(m_parts.mainSplitView->uncollapsedDividerPosition());
            m_transitionEditorView->setToInitialPosition();
            // The queued block must not keep the panel alive; if it is gone when the block runs,
            // nothing is animated.
            const std::weak_ptr<KesTransitionEditorPanel> view = m_transitionEditorView;
            KesPerformOnMainQueue([view] {
                if (auto shown = view.lock()) shown->animateToFinalPosition();
            });
        }
    } else {
        if (canvas) canvas->setIsActive(true);
        if (m_transitionEditorView && m_transitionEditorView->isActive()) {
            // Kept alive until it has faded out and left the window.
            const std::shared_ptr<KesTransitionEditorPanel> leaving = m_transitionEditorView;
            // Here the capture is strong on purpose: the member is cleared just below, and this
            // block then holds the panel until the exit animation has been started.
            KesPerformOnMainQueue([leaving] { leaving->animateToInitialPosition(); });
            leaving->setIsActive(false);
            // Cleared at once, so coming back to transition mode builds a new panel even if this
            // one is still leaving.
            m_transitionEditorView = nullptr;
        }
    }
}

// The key goes to whichever canvas is active at that moment; with none, it is dropped.
void KesUIController::browserControllerWantsToForwardKeyDownEvent(KesBrowserPanel &, const KesPlatformEvent &event)
{
    if (const KesEditorViewPtr active = activeEditorView()) active->keyDown(event);
}
