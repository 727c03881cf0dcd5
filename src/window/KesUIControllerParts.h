#pragma once
// What the document window's controller reaches of its window. The window's
// builder hands the controller one KesUIControllerParts: small interfaces
// over the real widgets (the document window, the canvas, the split view,
// the mode strip, the toolbars, the transport, the issue bubble, the browser
// tab view) and the panels that later subsystems bring (inspector, layer
// browser, history, timelines, transition canvas, simulator), so that the
// controller's logic runs without widgets against doubles. A QWidget appears
// only where a sheet or the first responder needs one.
//
// A panel enters the window through its factory role, declared beside the
// panel's role and held by KesInstalled<…>: the window's builder asks the
// installed factory and keeps its placeholder when none answers, so the
// window works with no panel library linked. The composition root installs
// the factories.

#include "canvas/KesEditorView.h"
#include "canvas/KesTextEditorView.h"
#include "document/KesDocument.h"
#include "editor/KesContextBridge.h"
#include "editor/KesSceneThumbnailSource.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/ui/KesGrabsEvent.h"
#include "platform/ui/KesPlatformEvent.h"
#include "window/KesToolbar.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <memory>
#include <optional>
#include <vector>

class QWidget;
class KesHapticGenerator;
class KesFeedbackViewController;

// The two window toolbars: outside and inside transition editing.
enum class KesWindowToolbarKind { Document, Transition };

// ---- the document

// The document as its window controller uses it: the bridge commands go to,
// its version history and its imports. KesUIDocumentPartForDocument adapts
// the real document; tests put a recording bridge in its place.
class KesUIDocumentPart {
public:
    virtual ~KesUIDocumentPart() = default;
    virtual std::shared_ptr<KesContextBridge> contextBridge() const = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual QString undoActionName() const = 0;
    virtual QString redoActionName() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual bool addNewVersionForCurrentModelWithInfo(const QString &info) = 0;
    virtual void importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects,
                                      const std::shared_ptr<const KesSceneNavigator> &sceneNavigator, KesPoint3D point) = 0;
    // The window sheets are shown on; may be null in tests.
    virtual QWidget *windowForSheet() const = 0;
};

// The real document behind the part (held weakly: the document owns its window).
std::shared_ptr<KesUIDocumentPart> KesUIDocumentPartForDocument(const KesDocumentPtr &document);

// ---- the window's own parts

class KesUIDocumentWindowPart {
public:
    virtual ~KesUIDocumentWindowPart() = default;
    virtual QWidget *firstResponder() const = 0;
    virtual void makeFirstResponder(QWidget *responder) = 0;
    // Nothing before the first setToolbar.
    virtual std::optional<KesWindowToolbarKind> toolbar() const = 0;
    virtual void setToolbar(KesWindowToolbarKind toolbar) = 0;
};

// How one of the canvas's overlay scrollers is set up; the frame is in the
// canvas's superview (y up), the mask of KesAutoresizingMask bits.
struct KesUIScrollerSetup {
    Qt::Orientation orientation = Qt::Horizontal;
    cg::Rect frame;
    unsigned autoresizingMask = 0;
    double knobProportion = 0;
    double value = 0;
    bool enabled = false;
    bool overlayStyle = false;
    bool lightKnobStyle = false;
    bool layerBacked = false;
    bool knobSlotHidden = false;
    // The canvas action the scroller sends ("scrollVertically:").
    QString action;
};

class KesTransitionEditorPanel;

// The scene canvas: the headless editor view and the widget around it.
class KesUICanvasPart {
public:
    virtual ~KesUICanvasPart() = default;
    virtual KesEditorViewPtr editorView() const = 0;
    // What becomes first responder when field editors must commit.
    virtual QWidget *widget() const = 0;
    // The canvas's frame in its superview.
    virtual cg::Rect frame() const = 0;
    virtual cg::Size superviewSize() const = 0;
    // The platform's scroller width for the regular size in the overlay style.
    virtual double overlayScrollerWidth() const = 0;
    virtual void setSuperviewAppearanceLight() = 0;
    // Adds the scroller to the superview and hands it to the canvas, which
    // moves it with its camera.
    virtual void addScroller(const KesUIScrollerSetup &setup) = 0;
    // Puts the transition canvas directly above the canvas with the canvas's autoresizing.
    virtual void addAboveCanvas(const std::shared_ptr<KesTransitionEditorPanel> &view) = 0;
};

class KesUISplitViewPart;

class KesUISplitViewCollapseDelegate {
public:
    virtual ~KesUISplitViewCollapseDelegate() = default;
    virtual void splitViewWantsCollapse(KesUISplitViewPart &splitView) = 0;
};

// The split between the canvas and the timelines.
class KesUISplitViewPart {
public:
    virtual ~KesUISplitViewPart() = default;
    virtual bool isCollapsed() const = 0;
    virtual void setIsCollapsed(bool collapsed, bool animate, double delay) = 0;
    virtual double uncollapsedDividerPosition() const = 0;
    // Held weakly.
    virtual void setCollapseDelegate(const std::shared_ptr<KesUISplitViewCollapseDelegate> &delegate) = 0;
};

// The mode strip of editor buttons in the toolbar.
class KesUIModeStripPart {
public:
    virtual ~KesUIModeStripPart() = default;
    virtual void setMode(qint64 mode) = 0;
};

// The two window toolbars' zoom buttons and the transition's scene previews.
class KesUIToolbarsPart {
public:
    virtual ~KesUIToolbarsPart() = default;
    virtual void setZoomButtonTitle(KesWindowToolbarKind toolbar, const QString &title) = 0;
    // The transition's start and end scene previews; null until the toolbar made them.
    virtual QWidget *startSceneView() const = 0;
    virtual QWidget *endSceneView() const = 0;
    // The Layers and History switches of the document toolbar.
    virtual void setBrowserButtonsOn(bool layersOn, bool historyOn) { (void)layersOn, (void)historyOn; }
};

// The transport buttons, the main button and the time slider.
class KesUITransportPart {
public:
    virtual ~KesUITransportPart() = default;
    virtual void setPlayButtonOn(bool on) = 0;
    virtual void setRecordButtonOn(bool on) = 0;
    virtual void setLoopButtonOn(bool on) = 0;
    virtual void setMainButtonColors(const QColor &mainColor, const QColor &textColor) = 0;
    // Tenths of a second.
    virtual double timeSliderValue() const = 0;
};

// The issue bubble.
class KesUIErrorBubblePart {
public:
    virtual ~KesUIErrorBubblePart() = default;
    // The rectangle is in the view space of the origin (the view the event came from).
    virtual void showError(const QString &message, cg::Rect rect, const KesSystemEventOriginPtr &origin, int preferredEdge) = 0;
    virtual void hideError() = 0;
};

// The tab view of the layer browser and the history.
class KesUIBrowserTabPart {
public:
    virtual ~KesUIBrowserTabPart() = default;
    virtual QString selectedTabIdentifier() const = 0;
    virtual void selectTabViewItemWithIdentifier(const QString &identifier) { (void)identifier; }
};

// ---- panels of later subsystems

// A panel a factory made for one window: the controller's side of it and the
// view the window lays out in the panel's place, which the window then owns.
// An answer without both leaves the window's placeholder in place.
template <class Panel>
struct KesMadePanel {
    std::shared_ptr<Panel> panel;
    QWidget *view = nullptr;
    explicit operator bool() const { return panel && view; }
};

class KesInspectorPanel {
public:
    virtual ~KesInspectorPanel() = default;
    virtual void setPlayableController(const std::shared_ptr<KesPlayable> &playable) = 0;
    virtual void setThumbnailProvider(const std::shared_ptr<KesSceneThumbnailSource> &provider) = 0;
    virtual void setEditor(const KesEditorViewPtr &editor) = 0;
    virtual void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge) = 0;
    // The inspector as one of the canvas's event-grabbing overlays.
    virtual std::shared_ptr<const KesGrabsEvent> eventGrabbingOverlay() const = 0;
};

// The view stands in the inspector's column at the inspector's width; it is a
// KesFocusableUIPart, as the placeholder is, when it takes keyboard focus.
class KesInspectorPanelFactory {
public:
    virtual ~KesInspectorPanelFactory() = default;
    // For a new window of the document (null in tests).
    virtual KesMadePanel<KesInspectorPanel> inspectorPanelForDocument(const KesDocumentPtr &document) = 0;
};

class KesBrowserPanel;

class KesBrowserPanelDelegate {
public:
    virtual ~KesBrowserPanelDelegate() = default;
    // A key the browser does not handle.
    virtual void browserControllerWantsToForwardKeyDownEvent(KesBrowserPanel &browser, const KesPlatformEvent &event) = 0;
};

class KesBrowserPanel {
public:
    virtual ~KesBrowserPanel() = default;
    // Held weakly.
    virtual void setDelegate(const std::shared_ptr<KesBrowserPanelDelegate> &delegate) = 0;
    virtual void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge) = 0;
};

// The view becomes the left tab view's "Layers" page.
class KesBrowserPanelFactory {
public:
    virtual ~KesBrowserPanelFactory() = default;
    virtual KesMadePanel<KesBrowserPanel> browserPanelForDocument(const KesDocumentPtr &document) = 0;
};

class KesHistoryPanel {
public:
    virtual ~KesHistoryPanel() = default;
};

// The view becomes the left tab view's "History" page.
class KesHistoryPanelFactory {
public:
    virtual ~KesHistoryPanelFactory() = default;
    virtual KesMadePanel<KesHistoryPanel> historyPanelForDocument(const KesDocumentPtr &document) = 0;
};

// Which timeline controller a window shows; the controller compares kinds
// rather than classes.
enum class KesTimelineKind { Empty, Animation, Transition, Hooks };

class KesTimelinePanel {
public:
    virtual ~KesTimelinePanel() = default;
    virtual KesTimelineKind kind() const = 0;
    // The view that took the place of the one it was made to substitute.
    virtual QWidget *view() const = 0;
    virtual void setPlayableController(const std::shared_ptr<KesPlayable> &playable) = 0;
    // Only the empty controller shows a message; the others ignore it.
    virtual void setMessage(const QString &message) = 0;
    virtual void zoomTimelineToFit() {}
    virtual void zoomTimelineIn() {}
    virtual void zoomTimelineOut() {}
    // The panel's view that an event of this origin came from (a driver
    // view), where a floating menu for that event opens; none by default.
    virtual QWidget *viewOfEventOrigin(const KesSystemEventOriginPtr &origin) const
    {
        (void)origin;
        return nullptr;
    }
};

// Each window keeps the factory it was built with.
class KesTimelinePanelFactory {
public:
    virtual ~KesTimelinePanelFactory() = default;
    // Animation, Transition or Hooks, following the bridge; the new view takes the place of viewToSubstitute.
    virtual std::shared_ptr<KesTimelinePanel> timelineControllerWithContextBridge(KesTimelineKind kind, const std::shared_ptr<KesContextBridge> &bridge,
                                                                                   QWidget *viewToSubstitute) = 0;
    // The empty controller.
    virtual std::shared_ptr<KesTimelinePanel> timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute) = 0;
};

// The transition canvas shown over the scene canvas while a transition is edited.
class KesTransitionEditorPanel {
public:
    virtual ~KesTransitionEditorPanel() = default;
    // Its own editor view, when it has one (null for a stand-in).
    virtual KesEditorViewPtr editorView() const = 0;
    virtual QWidget *view() const = 0;
    virtual void setPlayableController(const std::shared_ptr<KesPlayable> &playable) = 0;
    virtual void setCameraDelegate(const std::shared_ptr<KesEditorViewCameraDelegate> &delegate) = 0;
    virtual void setStartSceneView(QWidget *view) = 0;
    virtual void setEndSceneView(QWidget *view) = 0;
    virtual bool isActive() const = 0;
    virtual void setIsActive(bool active) = 0;
    virtual void setInitialHeight(double height) = 0;
    virtual void setToInitialPosition() = 0;
    virtual void animateToFinalPosition() = 0;
    // Fades out, then removes itself from the window.
    virtual void animateToInitialPosition() = 0;
};

// Each window keeps the factory it was built with.
class KesTransitionEditorPanelFactory {
public:
    virtual ~KesTransitionEditorPanelFactory() = default;
    virtual std::shared_ptr<KesTransitionEditorPanel> transitionEditorViewWithFrame(cg::Rect frame,
                                                                                     const std::shared_ptr<KesContextBridge> &transitionContextBridge,
                                                                                     const std::shared_ptr<KesContextBridge> &originalContextBridge,
                                                                                     const KesEditorViewPtr &editorView) = 0;
};

class KesSimulatorPanel {
public:
    virtual ~KesSimulatorPanel() = default;
    virtual void close() = 0;
    virtual bool isVisible() const { return false; }
    virtual void orderOut() {}
    virtual void makeKeyAndOrderFront() {}
    // The panel's own window, which closes with the document window; none
    // by default.
    virtual QWidget *panelWindow() const { return nullptr; }
};

// The simulator is a window of its own: the document window lays nothing out
// for it and has none while no factory answers.
class KesSimulatorPanelFactory {
public:
    virtual ~KesSimulatorPanelFactory() = default;
    virtual std::shared_ptr<KesSimulatorPanel> simulatorPanelForDocument(const KesDocumentPtr &document) = 0;
};

// ---- everything together, as the window's builder connects it

struct KesUIControllerParts {
    std::shared_ptr<KesUIDocumentPart> document;
    std::shared_ptr<KesUIDocumentWindowPart> window;
    std::shared_ptr<KesUICanvasPart> editorView; // required
    std::shared_ptr<KesUISplitViewPart> mainSplitView;
    std::shared_ptr<KesUIModeStripPart> toolbarView;
    std::shared_ptr<KesUIToolbarsPart> toolbars;
    // The window's two toolbars, whose delegate the controller is.
    QPointer<KesToolbar> documentToolbar, transitionToolbar;
    std::shared_ptr<KesUITransportPart> transport;
    std::shared_ptr<KesUIErrorBubblePart> errorController;
    std::shared_ptr<KesUIBrowserTabPart> browserTabView;
    // The area of the timelines; each timeline controller puts its view in its place.
    QPointer<QWidget> animationView;
    // The tab view of the left panels, as an event-grabbing overlay of the canvas.
    std::shared_ptr<const KesGrabsEvent> leftTabView;
    QPointer<KesTextEditorContainer> textEditorContainer; // required
    std::shared_ptr<KesBrowserPanel> browserController;   // required
    std::shared_ptr<KesHistoryPanel> historyController;
    std::shared_ptr<KesInspectorPanel> inspectorController; // required
    std::shared_ptr<KesSimulatorPanel> simulatorWindow;
    std::shared_ptr<KesTimelinePanelFactory> timelineFactory;
    std::shared_ptr<KesTransitionEditorPanelFactory> transitionEditorFactory;
    std::shared_ptr<KesHapticGenerator> hapticGenerator;
    // The window's feedback form; may be null in tests.
    std::shared_ptr<KesFeedbackViewController> feedbackViewController;
};
