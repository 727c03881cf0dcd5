#pragma once
// The document window built in code: one function stands for the window's
// nib and makes every view, connecting the outlets below. The window owns
// the views; the nib object lives as long as the window (the window keeps
// it). controllerParts() hands the window controller its parts over these
// views. The panels (inspector, layer browser, history, timelines,
// transition canvas, simulator) are what the installed factory of each makes,
// else the placeholders that say the panel comes in a later version.
//
//   window (KesDocumentWindow, dark)
//   ├─ document toolbar: tools │ mode strip │ commands, zoom │ zoom-to
//   ├─ transition toolbar (shown while a transition is edited): mode strip │ zoom-to
//   └─ content (light)
//      ├─ sidebar (KesDocumentWindowView): left tab view (layers, history)
//      ├─ main split view: canvas with the text editor's container over it
//      │                   above the timeline area
//      ├─ bottom bar: time slider, zoom out, zoom slider, zoom in
//      └─ inspector
//
// A builder that leaves a required outlet empty is caught by the window
// controller's set-up, which asserts on each.

#include "window/KesUIControllerParts.h"

#include "platform/ui/KesPlatformControl.h"

#include <QtCore/QPointer>

#include <memory>

class KesCanvasWidget;
class KesDocumentWindow;
class KesDocumentWindowView;
class KesFeedbackViewController;
class KesLoopButton;
class KesMainButton;
class KesPlayButton;
class KesRecordButton;
class KesSliderTimeline;
class KesSplitView;
class KesTabView;
class KesTextEditorContainer;
class KesToolbar;
class KesToolbarButton;
class KesToolbarView;
class KesZoomButton;
class KesZoomSlider;
class VVErrorController;
class QWidget;

// The tools of the document toolbar, in order, and its command buttons.
inline constexpr const char *KesDocumentToolbarTools[] = {"Rectangle", "Oval", "Text", "Bezier", "Scene", "Symbol"};
inline constexpr const char *KesDocumentToolbarCommands[] = {"Group", "Align", "Combine", "Simulator", "ZoomTo"};

class KesDocumentWindowNib {
public:
    // Makes the window and its views for the document (may be null in
    // tests); the window is not shown and the document does not own it yet.
    static std::shared_ptr<KesDocumentWindowNib> load(const KesDocumentPtr &document);
    ~KesDocumentWindowNib();

    // The controller's parts over the views, with the panels the nib made.
    KesUIControllerParts controllerParts() const;
    // Ends the views' set-up once their targets are known (buttons observe
    // their target, the strip and the sliders lay themselves out).
    void awakeFromNib(const std::shared_ptr<KesActionTarget> &toolbarTarget);

    // ---- outlets (the window owns every view)
    QPointer<KesDocumentWindow> window;
    std::weak_ptr<KesDocument> document;
    QPointer<KesDocumentWindowView> sidebar;
    QPointer<KesTabView> leftTabView;
    QPointer<KesSplitView> mainSplitView;
    QPointer<QWidget> canvasArea;
    QPointer<KesCanvasWidget> canvas;
    KesEditorViewPtr editorView;
    QPointer<KesTextEditorContainer> textEditorContainer;
    QPointer<QWidget> timelineArea;
    QPointer<QWidget> animationView;
    // The inspector's view, the factory's or the placeholder's.
    QPointer<QWidget> inspectorView;
    QPointer<KesToolbar> documentToolbar;
    QPointer<KesToolbar> transitionToolbar;
    QPointer<KesToolbarView> toolbarView;
    QPointer<KesMainButton> animationButton, transitionButton, hookButton;
    QPointer<KesMainButton> mainButton;
    QPointer<KesPlayButton> playButton;
    QPointer<KesRecordButton> recordButton;
    QPointer<KesLoopButton> loopButton;
    QPointer<KesSliderTimeline> timeSlider;
    QPointer<KesZoomSlider> zoomSlider;
    QPointer<KesZoomButton> zoomOutButton, zoomInButton;
    QPointer<KesToolbarButton> zoomToolbarButton, zoomTransitionToolbarButton;
    std::vector<QPointer<KesToolbarButton>> toolButtons, commandButtons;
    std::shared_ptr<VVErrorController> errorController;
    std::shared_ptr<KesInspectorPanel> inspectorController;
    std::shared_ptr<KesBrowserPanel> browserController;
    std::shared_ptr<KesHistoryPanel> historyController;
    // Null while no simulator factory answers.
    std::shared_ptr<KesSimulatorPanel> simulatorWindow;
    std::shared_ptr<KesFeedbackViewController> feedbackViewController;
    std::shared_ptr<KesTimelinePanelFactory> timelineFactory;
    std::shared_ptr<KesTransitionEditorPanelFactory> transitionEditorFactory;

private:
    KesDocumentWindowNib() = default;
    void buildToolbars();
    void buildContent();
    struct Parts;
    std::shared_ptr<Parts> m_parts;
    // Where the mode strip sits in each toolbar.
    QPointer<QWidget> m_documentStripSlot, m_transitionStripSlot;
    // The target of the items made after the build (the feedback item).
    std::weak_ptr<KesActionTarget> m_toolbarTarget;
};
