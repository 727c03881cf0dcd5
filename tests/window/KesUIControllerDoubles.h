/*
 * Stands in for the collaborators of a window controller so that a test can see each call's effect
 * without real UI behind it. Setters store the last value or append to a log or vector, and
 * getters answer from public fields that a test may set beforehand. The factories keep what they
 * hand out, so a test can reach a panel that was created deep inside the controller. Window wires
 * one set of these into a parts structure; its make() then builds the controller, installs a URL
 * recorder and initialises it, in that order. Back references that the controller passes in as
 * delegates or playables are held weakly, so the doubles do not keep their targets alive.
 */
#pragma once
// The window controller's parts as doubles that record what they are told,
// and a fixture that connects them to a controller over a document bridge of
// the test's choosing (a recording bridge, or a real processor).

#include "KesTestProcessing.h"
#include "KesTestRecordingBridge.h"
#include "KesTestWidgetApplication.h"

#include "canvas/KesTextEditorView.h"
#include "editor/KesSceneThumbnailSource.h"
#include "platform/core/KesInstalled.h"
#include "platform/runloop/KesRunLoop.h"
#include "window/KesUIController.h"
#include "window/KesUIControllerParts.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>
#include <vector>

namespace kes_ui_test {

// Undo and redo are only logged and leave the bridge untouched, so a test that needs the document
// to change has to publish the change itself. The two availability flags start false and are not
// tied to the log: calling undo() does not clear undoable.
class DocumentDouble final : public KesUIDocumentPart {
public:
    explicit DocumentDouble(std::shared_ptr<KesContextBridge> bridge) : bridge(std::move(bridge)) {}
    std::shared_ptr<KesContextBridge> contextBridge() const override { return bridge; }
    bool canUndo() const override { return undoable; }
    bool canRedo() const override { return redoable; }
    QString undoActionName() const override { return QStringLiteral("Move"); }
    QString redoActionName() const override { return QStringLiteral("Resize"); }
    void undo() override { log << QStringLiteral("undo"); }
    void redo() override { log << QStringLiteral("redo"); }
    // The text is logged before the answer is given, so a refused version (acceptsVersions set to
    // false) still leaves its "version:" entry behind.
    bool addNewVersionForCurrentModelWithInfo(const QString &info) override
    {
        log << QStringLiteral("version:") + info;
        return acceptsVersions;
    }
    // Keeps the number of objects rather than the objects, so a test can check how many arrived,
    // where and against which navigator, but not what they were.
    void importContentObjects(const std::vector<KesContentObjectPtr> &objects, const std::shared_ptr<const KesSceneNavigator> &navigator,
                              KesPoint3D point) override
    {
        imports.push_back({objects.size(), navigator, point});
    }
    // There is no window to attach a sheet to, so code that runs over this double has to cope with
    // a null parent.
    QWidget *windowForSheet() const override { return nullptr; }

    struct Import {
        size_t count;
        // A shared reference, so the navigator can still be examined after the controller has
        // moved on to another one.
        std::shared_ptr<const KesSceneNavigator> navigator;
        KesPoint3D point;
    };
    std::shared_ptr<KesContextBridge> bridge;
    bool undoable = false, redoable = false, acceptsVersions = true;
    QStringList log;
    std::vector<Import> imports;
};

// Keeps both the current state and the history. The getters return what was last set, so the
// controller reads back its own changes, while the vectors show repeated calls that the state
// alone would hide: setting the same toolbar twice leaves one current value but two entries.
class WindowDouble final : public KesUIDocumentWindowPart {
public:
    QWidget *firstResponder() const override { return responder; }
    // A null widget is accepted and recorded like any other, so clearing the first responder shows
    // up as a null entry.
    void makeFirstResponder(QWidget *widget) override
    {
        responder = widget;
        madeFirstResponder.push_back(widget);
    }
    // Empty until the first setToolbar(), which lets a test tell "no toolbar chosen yet" from a
    // real kind.
    std::optional<KesWindowToolbarKind> toolbar() const override { return current; }
    void setToolbar(KesWindowToolbarKind toolbar) override
    {
        current = toolbar;
        toolbarChanges.push_back(toolbar);
    }
    // Not owned. A test that deletes the widget must not follow this pointer, or those in the
    // vector below, afterwards.
    QWidget *responder = nullptr;
    std::vector<QWidget *> madeFirstResponder;
    std::optional<KesWindowToolbarKind> current;
    std::vector<KesWindowToolbarKind> toolbarChanges;
};

// Holds a real editor view of 800 by 600 beside a plain widget, and answers geometry with
// constants. The three sizes differ on purpose of comparison: frame and superview cannot be
// confused, since one is 800 by 600 at y 40 and the other 900 by 700.
class CanvasDouble final : public KesUICanvasPart {
public:
    CanvasDouble() : view(KesEditorView::editorViewWithSize({800, 600})) {}
    KesEditorViewPtr editorView() const override { return view; }
    // The accessor is const but the interface wants a mutable widget, hence the cast. The widget
    // is a member, so the pointer is valid only as long as this double.
    QWidget *widget() const override { return const_cast<QWidget *>(&canvasWidget); }
    // The origin is offset by 40 vertically, so a calculation that ignores the frame's origin
    // gives a different result from one that uses it.
    cg::Rect frame() const override { return cg::Rect(0, 40, 800, 600); }
    cg::Size superviewSize() const override { return {900, 700}; }
    double overlayScrollerWidth() const override { return 15; }
    void setSuperviewAppearanceLight() override { log << QStringLiteral("light"); }
    // Logged as well as stored: the log gives the order relative to the appearance change, the
    // vector gives the setup's details.
    void addScroller(const KesUIScrollerSetup &setup) override
    {
        log << QStringLiteral("scroller");
        scrollers.push_back(setup);
    }
    void addAboveCanvas(const std::shared_ptr<KesTransitionEditorPanel> &panel) override { above.push_back(panel); }

    KesEditorViewPtr view;
    QWidget canvasWidget;
    QStringList log;
    std::vector<KesUIScrollerSetup> scrollers;
    std::vector<std::shared_ptr<KesTransitionEditorPanel>> above;
};

// Collapsing takes effect at once, whatever animation or delay is asked for; those two are only
// recorded. A test can therefore check the new state straight after the call, without running an
// event loop.
class SplitDouble final : public KesUISplitViewPart {
public:
    bool isCollapsed() const override { return collapsed; }
    void setIsCollapsed(bool value, bool animate, double delay) override
    {
        collapsed = value;
        calls.push_back({value, animate, delay});
    }
    // A constant that stays the same while collapsed, as the interface asks for the position the
    // divider has when it is not collapsed.
    double uncollapsedDividerPosition() const override { return 240; }
    void setCollapseDelegate(const std::shared_ptr<KesUISplitViewCollapseDelegate> &d) override { delegate = d; }

    struct Call {
        bool collapsed, animate;
        double delay;
    };
    bool collapsed = false;
    std::vector<Call> calls;
    // Weak, so the delegate must be owned elsewhere; lock() gives null once it is gone.
    std::weak_ptr<KesUISplitViewCollapseDelegate> delegate;
};

// Records each mode it is told in order, duplicates included, so a test can also notice a
// redundant update.
class ModeStripDouble final : public KesUIModeStripPart {
public:
    void setMode(qint64 mode) override { modes.push_back(mode); }
    std::vector<qint64> modes;
};

// Keeps one title per toolbar kind. A later title replaces the earlier one, and a kind that was
// not told a title has no entry; reading it with operator[] would add an empty one, so find() or
// count() is the way to check absence.
class ToolbarsDouble final : public KesUIToolbarsPart {
public:
    void setZoomButtonTitle(KesWindowToolbarKind toolbar, const QString &title) override { titles[toolbar] = title; }
    QWidget *startSceneView() const override { return const_cast<QWidget *>(&start); }
    QWidget *endSceneView() const override { return const_cast<QWidget *>(&end); }
    std::map<KesWindowToolbarKind, QString> titles;
    // Real widgets with distinct addresses, so a test can tell whether start and end were swapped
    // when they are passed on to the transition editor.
    QWidget start, end;
};

// The buttons and colours are write-only for the controller and keep just the last value. The
// slider goes the other way: the test sets it and the controller reads it.
class TransportDouble final : public KesUITransportPart {
public:
    void setPlayButtonOn(bool on) override { play = on; }
    void setRecordButtonOn(bool on) override { record = on; }
    void setLoopButtonOn(bool on) override { loop = on; }
    void setMainButtonColors(const QColor &m, const QColor &t) override
    {
        mainColor = m;
        textColor = t;
    }
    double timeSliderValue() const override { return slider; }
    bool play = false, record = false, loop = false;
    QColor mainColor, textColor;
    double slider = 0;
};

// Showing and hiding are counted separately and do not affect each other, so an error that was
// shown and then hidden is still in the vector. Whether one is visible now has to be worked out
// from the calls, not read from a field.
class ErrorBubbleDouble final : public KesUIErrorBubblePart {
public:
    void showError(const QString &message, cg::Rect rect, const KesSystemEventOriginPtr &origin, int edge) override
    {
        shown.push_back({message, rect, origin, edge});
    }
    void hideError() override { ++hidden; }
    struct Shown {
        QString message;
        cg::Rect rect;
        // Keeps the event origin alive as long as the record, so identity comparisons stay
        // meaningful after the event is over.
        KesSystemEventOriginPtr origin;
        int edge;
    };
    std::vector<Shown> shown;
    int hidden = 0;
};

class BrowserTabDouble final : public KesUIBrowserTabPart {
public:
    QString selectedTabIdentifier() const override { return selected; }
    QString selected = QStringLiteral("Layers");
};

// Declines each event, so whatever overlay or tab it stands for does not keep events from the
// controller's own handling.
class GrabsNothing final : public KesGrabsEvent {
public:
    bool grabsEvent(const KesPlatformEvent &) const override { return false; }
};

// Keeps the last value of each setter. The playable is held weakly while the bridge, editor and
// thumbnail provider are shared, so a test that expects those to be released has to count this
// double among their owners.
class InspectorDouble final : public KesInspectorPanel {
public:
    void setPlayableController(const std::shared_ptr<KesPlayable> &p) override { playable = p; }
    void setThumbnailProvider(const std::shared_ptr<KesSceneThumbnailSource> &p) override
    {
        provider = p;
        ++providerSets;
    }
    void setEditor(const KesEditorViewPtr &e) override { editor = e; }
    void setContextBridge(const std::shared_ptr<KesContextBridge> &b) override { bridge = b; }
    std::shared_ptr<const KesGrabsEvent> eventGrabbingOverlay() const override { return overlay; }

    std::weak_ptr<KesPlayable> playable;
    std::shared_ptr<KesSceneThumbnailSource> provider;
    // Tells a provider that was set again from one that was left alone, which comparing pointers
    // could not show if the same provider were passed twice.
    int providerSets = 0;
    KesEditorViewPtr editor;
    std::shared_ptr<KesContextBridge> bridge;
    std::shared_ptr<const KesGrabsEvent> overlay = std::make_shared<const GrabsNothing>();
};

class BrowserDouble final : public KesBrowserPanel {
public:
    void setDelegate(const std::shared_ptr<KesBrowserPanelDelegate> &d) override { delegate = d; }
    void setContextBridge(const std::shared_ptr<KesContextBridge> &b) override { bridge = b; }
    std::weak_ptr<KesBrowserPanelDelegate> delegate;
    std::shared_ptr<KesContextBridge> bridge;
};

// The kind is fixed at construction, so a change of kind means another panel from the factory
// rather than a change to this one.
class TimelineDouble final : public KesTimelinePanel {
public:
    TimelineDouble(KesTimelineKind kind, std::shared_ptr<KesContextBridge> bridge) : timelineKind(kind), bridge(std::move(bridge)) {}
    KesTimelineKind kind() const override { return timelineKind; }
    QWidget *view() const override { return const_cast<QWidget *>(&ownView); }
    void setPlayableController(const std::shared_ptr<KesPlayable> &p) override { playable = p; }
    void setMessage(const QString &m) override { message = m; }
    QWidget *viewOfEventOrigin(const KesSystemEventOriginPtr &origin) const override
    {
        // The origin is tested for null first: eventOrigin is null by default, and without that
        // test a null origin would match it and return eventOriginView.
        return origin && origin == eventOrigin ? eventOriginView : nullptr;
    }

    KesTimelineKind timelineKind;
    // The origin whose events came from one of the panel's views, and that view.
    KesSystemEventOriginPtr eventOrigin;
    QWidget *eventOriginView = nullptr;
    std::shared_ptr<KesContextBridge> bridge;
    std::weak_ptr<KesPlayable> playable;
    QString message;
    QWidget ownView;
    // The view this panel was asked to replace, filled in by the factory after construction. It is
    // recorded only; no widget is actually swapped.
    QWidget *substituted = nullptr;
};

// Both ways of asking for a panel end in make(), so the vector holds the panels in the order they
// were requested regardless of which call was used. The call without a bridge gives the Empty kind
// and a null bridge.
class TimelineFactoryDouble final : public KesTimelinePanelFactory {
public:
    std::shared_ptr<KesTimelinePanel> timelineControllerWithContextBridge(KesTimelineKind kind, const std::shared_ptr<KesContextBridge> &bridge,
                                                                           QWidget *viewToSubstitute) override
    {
        return make(kind, bridge, viewToSubstitute);
    }
    std::shared_ptr<KesTimelinePanel> timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute) override
    {
        return make(KesTimelineKind::Empty, nullptr, viewToSubstitute);
    }
    std::shared_ptr<TimelineDouble> make(KesTimelineKind kind, const std::shared_ptr<KesContextBridge> &bridge, QWidget *viewToSubstitute)
    {
        auto timeline = std::make_shared<TimelineDouble>(kind, bridge);
        timeline->substituted = viewToSubstitute;
        // This shared reference keeps replaced panels alive, so a test can look at an old panel
        // after the controller has dropped it.
        made.push_back(timeline);
        return timeline;
    }
    std::vector<std::shared_ptr<TimelineDouble>> made;
};

// Logs the steps of showing and hiding in one list, so their relative order can be checked.
// Animations end at once and call nothing back, and moving the panel does not change active: that
// flag follows setIsActive() alone.
class TransitionEditorDouble final : public KesTransitionEditorPanel {
public:
    KesEditorViewPtr editorView() const override { return canvasView; }
    QWidget *view() const override { return nullptr; }
    void setPlayableController(const std::shared_ptr<KesPlayable> &p) override { playable = p; }
    void setCameraDelegate(const std::shared_ptr<KesEditorViewCameraDelegate> &d) override { cameraDelegate = d; }
    void setStartSceneView(QWidget *v) override { start = v; }
    void setEndSceneView(QWidget *v) override { end = v; }
    bool isActive() const override { return active; }
    void setIsActive(bool a) override
    {
        active = a;
        log << (a ? QStringLiteral("active") : QStringLiteral("inactive"));
    }
    // "%1" formats the number in Qt's default short form, so 300.0 is logged as "height 300".
    void setInitialHeight(double h) override { log << QStringLiteral("height %1").arg(h); }
    void setToInitialPosition() override { log << QStringLiteral("initial"); }
    void animateToFinalPosition() override { log << QStringLiteral("animate in"); }
    void animateToInitialPosition() override { log << QStringLiteral("animate out"); }

    KesEditorViewPtr canvasView = KesEditorView::editorViewWithSize({800, 600});
    std::weak_ptr<KesPlayable> playable;
    std::weak_ptr<KesEditorViewCameraDelegate> cameraDelegate;
    QWidget *start = nullptr, *end = nullptr;
    bool active = false;
    QStringList log;
};

// Records the arguments next to the view they produced, so a test can check which bridge belongs
// to the transition and which to the original document.
class TransitionEditorFactoryDouble final : public KesTransitionEditorPanelFactory {
public:
    std::shared_ptr<KesTransitionEditorPanel> transitionEditorViewWithFrame(cg::Rect frame, const std::shared_ptr<KesContextBridge> &transition,
                                                                            const std::shared_ptr<KesContextBridge> &original,
                                                                            const KesEditorViewPtr &editorView) override
    {
        auto view = std::make_shared<TransitionEditorDouble>();
        made.push_back({view, frame, transition, original, editorView});
        return view;
    }
    struct Made {
        std::shared_ptr<TransitionEditorDouble> view;
        cg::Rect frame;
        std::shared_ptr<KesContextBridge> transition, original;
        KesEditorViewPtr editorView;
    };
    std::vector<Made> made;
};

class HistoryDouble final : public KesHistoryPanel {};

class SimulatorDouble final : public KesSimulatorPanel {
public:
    void close() override {}
};

// How a panel factory double answers the window's builder.
enum class PanelAnswer { PanelAndView, Nothing, ViewOnly };

// What the panel factory doubles share: they answer as told with a new panel
// double and a plain view named after the panel, and record the documents
// they were asked for.
template <class Panel, class PanelDouble>
class PanelMaker {
public:
    // Only stores the answer. It is read at each make() call, so a test may change it between two
    // requests.
    PanelMaker(PanelAnswer answer, QString viewName) : answer(answer), viewName(std::move(viewName)) {}
    KesMadePanel<Panel> make(const KesDocumentPtr &document)
    {
        // A raw pointer kept for comparing identity; it does not keep the document alive and must
        // not be followed once the document may be gone.
        askedFor.push_back(document.get());
        if (answer == PanelAnswer::Nothing) return {};
        // Created without a parent and handed to the caller, who has to give it a parent or delete
        // it. When the answer is Nothing this line is not reached, so there is no widget to clean
        // up.
        auto *made = new QWidget;
        made->setObjectName(viewName);
        view = made;
        // The view without a panel: view is set but panel stays as it was, null on a first call.
        if (answer == PanelAnswer::ViewOnly) return {nullptr, made};
        panel = std::make_shared<PanelDouble>();
        return {panel, made};
    }
    PanelAnswer answer;
    QString viewName;
    std::vector<const KesDocument *> askedFor;
    std::shared_ptr<PanelDouble> panel;
    // Turns null when the widget is deleted, so a test can check that the new owner has destroyed
    // the view without touching freed memory.
    QPointer<QWidget> view;
};

// One base is the interface the window's builder sees, the other holds the shared recording; the
// override merely joins them.
class InspectorFactoryDouble final : public KesInspectorPanelFactory, public PanelMaker<KesInspectorPanel, InspectorDouble> {
public:
    explicit InspectorFactoryDouble(PanelAnswer answer) : PanelMaker(answer, QStringLiteral("inspector double")) {}
    KesMadePanel<KesInspectorPanel> inspectorPanelForDocument(const KesDocumentPtr &document) override { return make(document); }
};

class BrowserFactoryDouble final : public KesBrowserPanelFactory, public PanelMaker<KesBrowserPanel, BrowserDouble> {
public:
    explicit BrowserFactoryDouble(PanelAnswer answer) : PanelMaker(answer, QStringLiteral("browser double")) {}
    KesMadePanel<KesBrowserPanel> browserPanelForDocument(const KesDocumentPtr &document) override { return make(document); }
};

class HistoryFactoryDouble final : public KesHistoryPanelFactory, public PanelMaker<KesHistoryPanel, HistoryDouble> {
public:
    explicit HistoryFactoryDouble(PanelAnswer answer) : PanelMaker(answer, QStringLiteral("history double")) {}
    KesMadePanel<KesHistoryPanel> historyPanelForDocument(const KesDocumentPtr &document) override { return make(document); }
};

// Unlike the other panel factories it has no view and no choice of answers: each request returns
// the same simulator. Setting the field to null makes it answer with nothing.
class SimulatorFactoryDouble final : public KesSimulatorPanelFactory {
public:
    std::shared_ptr<KesSimulatorPanel> simulatorPanelForDocument(const KesDocumentPtr &document) override
    {
        askedFor.push_back(document.get());
        return simulator;
    }
    std::vector<const KesDocument *> askedFor;
    std::shared_ptr<SimulatorDouble> simulator = std::make_shared<SimulatorDouble>();
};

class ThumbnailProviderDouble final : public KesSceneThumbnailSource {
public:
    ThumbnailProviderDouble(cg::Size size, double scale) : m_size(size), m_scale(scale) {}
    cg::Size size() const override { return m_size; }
    double displayScale() const override { return m_scale; }
    // Requests are dropped and the delegate is not called, so code waiting for a picture stays in
    // its waiting state.
    void requestThumbnailForScene(const KesScenePtr &, const KesContextPtr &, const std::shared_ptr<KesSceneThumbnailProviderDelegate> &) override {}
    void makeAllThumbnailsAvailableAtOnce() override {}

private:
    cg::Size m_size;
    double m_scale;
};

// Makes a new provider for each request that reports back the size and scale it was asked for, so
// the two recorded values can be compared with what the controller later reads.
class ThumbnailFactoryDouble final : public KesSceneThumbnailProviderFactory {
public:
    std::shared_ptr<KesSceneThumbnailSource> sceneThumbnailProviderWithSize(cg::Size size, double scale) override
    {
        asked.push_back({size, scale});
        return std::make_shared<ThumbnailProviderDouble>(size, scale);
    }
    std::vector<std::pair<cg::Size, double>> asked;
};

// Every part a double; the document bridge is the test's, or the whole
// document part (a real document's, with KesUIDocumentPartForDocument).
struct Window {
    // Wraps the bridge in a recording document, which is then reachable through the document
    // member.
    explicit Window(std::shared_ptr<KesContextBridge> bridge) : Window(std::make_shared<DocumentDouble>(std::move(bridge)), nullptr) {}
    explicit Window(std::shared_ptr<KesUIDocumentPart> documentPart) : Window(nullptr, std::move(documentPart)) {}
    // Just one of the two arguments is non-null. Given a real document part, the document member
    // stays null, so such a test must not use it to look at logs or imports.
    Window(std::shared_ptr<DocumentDouble> double_, std::shared_ptr<KesUIDocumentPart> documentPart) : document(std::move(double_))
    {
        KesTestWidgetApplication();
        // The transition container runs its own processor on the registry.
        KesTestHandOverCommandClasses();
        parts.document = document ? std::shared_ptr<KesUIDocumentPart>(document) : std::move(documentPart);
        parts.window = window;
        parts.editorView = canvas;
        parts.mainSplitView = split;
        parts.toolbarView = modeStrip;
        parts.toolbars = toolbars;
        parts.transport = transport;
        parts.errorController = errorBubble;
        parts.browserTabView = browserTab;
        // The address of a member, as for the text editor container below: Window has to stay
        // where it is and outlive the use of the controller built from it.
        parts.animationView = &animationArea;
        parts.leftTabView = leftTab;
        parts.textEditorContainer = &container;
        parts.browserController = browser;
        parts.inspectorController = inspector;
        parts.timelineFactory = timelines;
        parts.transitionEditorFactory = transitionEditors;
    }
    // The controller over the parts, initialised.
    std::shared_ptr<KesUIController> make()
    {
        // Calling make() again replaces the controller but passes the same parts, so their records
        // carry on from the first one.
        controller = std::make_shared<KesUIController>(parts);
        // Set before initialize(), so links go to the vector instead of the system from the start.
        // The lambda holds this, so a controller kept beyond the Window must not open a URL.
        controller->setURLOpener([this](const QUrl &url) { opened.push_back(url); });
        controller->initialize();
        return controller;
    }

    std::shared_ptr<DocumentDouble> document;
    std::shared_ptr<WindowDouble> window = std::make_shared<WindowDouble>();
    std::shared_ptr<CanvasDouble> canvas = std::make_shared<CanvasDouble>();
    std::shared_ptr<SplitDouble> split = std::make_shared<SplitDouble>();
    std::shared_ptr<ModeStripDouble> modeStrip = std::make_shared<ModeStripDouble>();
    std::shared_ptr<ToolbarsDouble> toolbars = std::make_shared<ToolbarsDouble>();
    std::shared_ptr<TransportDouble> transport = std::make_shared<TransportDouble>();
    std::shared_ptr<ErrorBubbleDouble> errorBubble = std::make_shared<ErrorBubbleDouble>();
    std::shared_ptr<BrowserTabDouble> browserTab = std::make_shared<BrowserTabDouble>();
    std::shared_ptr<const KesGrabsEvent> leftTab = std::make_shared<const GrabsNothing>();
    std::shared_ptr<BrowserDouble> browser = std::make_shared<BrowserDouble>();
    std::shared_ptr<InspectorDouble> inspector = std::make_shared<InspectorDouble>();
    std::shared_ptr<TimelineFactoryDouble> timelines = std::make_shared<TimelineFactoryDouble>();
    std::shared_ptr<TransitionEditorFactoryDouble> transitionEditors = std::make_shared<TransitionEditorFactoryDouble>();
    QWidget animationArea;
    KesTextEditorContainer container;
    KesUIControllerParts parts;
    std::vector<QUrl> opened;
    // Declared last, so this reference is released first on destruction, while the widgets and
    // parts above still exist.
    std::shared_ptr<KesUIController> controller;
};

} // namespace kes_ui_test
