// The whole document window as the window maker builds it for a document,
// offscreen: its outlets, the controller's parts over the real views, the
// panels the installed factories make or else the placeholders of the panels
// later versions bring, and a picture of the window checked at named points.
#include "window/KesDocumentWindowNib.h"
#include "window/KesTirraWindowMaker.h"

#include "window/KesDocumentWindow.h"
#include "window/KesDocumentWindowView.h"
#include "window/KesToolbar.h"
#include "window/KesToolbarButton.h"
#include "window/KesToolbarView.h"
#include "window/KesUIController.h"
#include "window/KesWindowPlaceholders.h"
#include "window/feedback/KesFeedbackViewController.h"

#include "Orvo/Device/OrvoCALayer.h"
#include "artwork/KesArtSheetEditor.h"
#include "canvas/KesCanvasWidget.h"
#include "canvas/KesTextEditorView.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesSplitView.h"
#include "controls/containers/KesTabView.h"
#include "controls/containers/NSScroller+KestorAdditions.h"
#include "controls/containers/VVErrorPanel.h"
#include "controls/transport/KesLoopButton.h"
#include "controls/transport/KesMainButton.h"
#include "controls/transport/KesPlayButton.h"
#include "controls/transport/KesRecordButton.h"
#include "controls/transport/KesSliderTimeline.h"
#include "controls/transport/KesZoomSlider.h"
#include "document/KesDocument.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "model/KesCommand.h"
#include "model/KesMenuItem.h"
#include "model/KesModel.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"

#include "KesPaintCounter.h"
#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "KesTestMenuPresenter.h"
#include "KesTestProcessing.h"
#include "KesTestWidgetApplication.h"
#include "KesUIControllerDoubles.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test gets an untitled document of its own, with defaults kept in a temporary folder and a
// run loop on a manual clock. The order of the members matters: they are destroyed from the bottom
// up, so the document goes first, then the clock, then the defaults override, and the folder that
// holds the preferences file goes last.
class DocumentWindowNibTest : public ::testing::Test {
protected:
    // The order is fixed: the application must exist before Qt can make a widget, the run loop is
    // emptied before it gets the clock, and the document is made last, when defaults and commands
    // are in place. The members' own initializers have run by then, so the clock passed to the run
    // loop already exists.
    DocumentWindowNibTest()
    {
        KesTestWidgetApplication();
        // The main run loop is shared by the whole process, so work queued by an earlier test is
        // dropped here before it can run against this test's document.
        KesRunLoop::main().reset();
        // No test in this fixture advances this clock, so time on the run loop stands at 1000 and
        // work due at a later time stays pending.
        KesRunLoop::main().setClock(clock);
        // The preferences live in the temporary folder, so the tests neither read nor change those
        // of the account that runs them.
        defaults.emplace(std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json"))));
        // The controller's first update sends commands through the registry.
        KesTestHandOverCommandClasses();
        // Made after the defaults and the command classes, because making and updating a document
        // may use both.
        document = KesDocument::untitledDocument();
    }
    // The body runs before the members are destroyed, so queued work that refers to the document
    // or the clock is dropped while both still exist.
    ~DocumentWindowNibTest() override { KesRunLoop::main().reset(); }

    // Declared first and so destroyed last: the folder must outlast the defaults whose file lies
    // in it.
    QTemporaryDir folder;
    // Optional, so that the override can begin in the constructor's body, once the application and
    // the run loop are set up, and then last as long as the fixture.
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
    // Initialized here rather than in the constructor's body, which hands it to the run loop as
    // one of its first steps.
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    KesDocumentPtr document;
};

// A document of another kind: the maker makes no window for it.
class OtherDocument final : public KesPlatformDocument {
public:
    // Reports success without reading anything. The test needs nothing of this document but its
    // type, which is not the one the maker builds windows for.
    bool readFromURL(const QUrl &, const QString &, KesPlatformErrorPtr *) override { return true; }
    bool writeToURL(const QUrl &, const QString &, KesSaveOperation, const QUrl &, KesPlatformErrorPtr *) override { return true; }
};

// The window's views have no meta-objects of their own, so they are told
// apart by their C++ type.
template <class View>
View *kesFindView(QWidget *root, const QString &name = {})
{
    // Searches the whole tree below the root, hidden widgets included, but not the root itself.
    // Called without a name, it goes by C++ type alone. The first match wins, so it suits views
    // that occur once in the window.
    for (QWidget *child : root->findChildren<QWidget *>(name))
        if (auto *view = dynamic_cast<View *>(child)) return view;
    // Null stands for no match, so callers check the result before they use it.
    return nullptr;
}

// Like kesFindView, but gathers each match in the order Qt lists the children. Widgets of a hidden
// toolbar are among them, so a caller that wants what is on screen filters with isVisibleTo.
template <class View>
std::vector<View *> kesFindViews(QWidget *root)
{
    // The pointers are borrowed from the widget tree and hold only while the window lives; with no
    // match the vector is empty.
    std::vector<View *> views;
    for (QWidget *child : root->findChildren<QWidget *>())
        if (auto *view = dynamic_cast<View *>(child)) views.push_back(view);
    return views;
}

} // namespace

// Asks the maker directly with a foreign document, then lets the document ask an installed maker.
// The window that results is followed from its title and menu bar to its controller, its canvas
// and the buttons of both toolbars.
TEST_F(DocumentWindowNibTest, TheMakerBuildsOneWindowWithItsControllerForATirraDocumentOnly)
{
    KesTirraWindowMaker maker;
    OtherDocument other;
    // An unsuitable document is answered with an empty list, not with a null entry, so a caller
    // can loop over the answer as it stands.
    EXPECT_TRUE(maker.makeWindows(other).empty());

    // Installed, it makes the document's window when the document asks.
    {
        // The maker is installed for this block alone. That is enough, as the window is made
        // inside the call and the document lists it from then on.
        KesInstalled<KesDocumentWindowMaker>::Override installed(std::make_shared<KesTirraWindowMaker>());
        document->makeWindowControllers();
    }
    const std::vector<QWidget *> windows = document->windows();
    // Stops the test on any other count, because the next line takes the first element of the
    // list.
    ASSERT_EQ(windows.size(), 1u);
    auto *window = dynamic_cast<KesDocumentWindow *>(windows.front());
    ASSERT_NE(window, nullptr);
    // A sheet of the document attaches to this same window.
    EXPECT_EQ(document->windowForSheet(), window);
    EXPECT_EQ(window->document(), document.get());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Untitled")));
    EXPECT_NE(dynamic_cast<QMenuBar *>(window->menuWidget()), nullptr);
    // The window's frame is stored under the model's identifier and not under its title, which is
    // "Untitled" at the start for documents like this one.
    EXPECT_EQ(window->frameAutosaveName(), document->documentContext()->model()->uniqueIdentifier());
    // The controller is the window's stop on the road, right after the window.
    KesActionTarget *controller = KesActionRoad::windowControllerOf(window);
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(dynamic_cast<KesUIController *>(controller), nullptr);
    // Being found on the road is not enough: the maker must also have completed the controller's
    // setup before it hands the window over.
    EXPECT_TRUE(dynamic_cast<KesUIController *>(controller)->isInitialized());
    // The canvas follows the document and takes the window's Space flag.
    KesCanvasWidget *canvas = kesFindView<KesCanvasWidget>(window);
    ASSERT_NE(canvas, nullptr);
    // The editor view sees the document window through its canvas window, the object that also
    // carries the state of the Space key.
    EXPECT_EQ(canvas->editorView()->window(), window->canvasWindow());
    // Every button of both toolbars is there and draws at its icon's width.
    window->show();
    // Grabbing lays out and renders the window at once, without waiting for the event loop, so the
    // widths read below are those of buttons that have been drawn.
    window->grab();
    // Both bars are searched, shown or not, which is why the expected count adds them up: 2 * 2 is
    // a switch of two buttons on each of two bars, and the last 2 is one Mirror button on each.
    const std::vector<KesToolbarButton *> buttons = kesFindViews<KesToolbarButton>(window);
    // With the Layers and History switch at the start of both bars and the
    // Mirror button at their ends.
    EXPECT_EQ(buttons.size(), std::size(KesDocumentToolbarTools) + std::size(KesDocumentToolbarCommands) + 1 + 2 * 2 + 2);
    auto *uiController = dynamic_cast<KesUIController *>(controller);
    // Asks by kind for the Mirror button of each bar, including the bar that isn't shown at the
    // moment.
    for (KesWindowToolbarKind kind : {KesWindowToolbarKind::Document, KesWindowToolbarKind::Transition}) {
        KesToolbarButton *mirror = uiController->mirrorToolbarButton(kind);
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->toolName(), QStringLiteral("Mirror"));
        EXPECT_EQ(mirror->action(), QStringLiteral("toggleMirrorPopover:"));
    }
    // The loop above would also pass if one button were returned for both kinds; this shows that
    // each bar has its own.
    EXPECT_NE(uiController->mirrorToolbarButton(KesWindowToolbarKind::Document), uiController->mirrorToolbarButton(KesWindowToolbarKind::Transition));
    for (KesToolbarButton *button : buttons) {
        // The Mirror buttons have no fixed target: their action goes down the road.
        if (button->toolName() != QLatin1String("Mirror")) {
            EXPECT_EQ(button->target().get(), controller) << button->toolName().toStdString();
        }
        if (!button->isVisibleTo(window)) continue; // the transition toolbar's, not drawn
        // The expected width is looked up by tool name, so a button that drew another tool's icon
        // or kept a default width would differ here.
        EXPECT_EQ(button->iconWidth(), KesToolbarButton::iconWidthForToolName(button->toolName())) << button->toolName().toStdString();
    }
}

// The window's toolbar buttons open their menus, and the floating menus a
// command asks for pop up at the pointer over the window's canvas.
TEST_F(DocumentWindowNibTest, TheMadeWindowShowsItsToolbarAndFloatingMenus)
{
    {
        // Needed only while the window is made. The overrides further down have no block of their
        // own, because they must still hold when the menus open.
        KesInstalled<KesDocumentWindowMaker>::Override installed(std::make_shared<KesTirraWindowMaker>());
        document->makeWindowControllers();
    }
    auto *window = dynamic_cast<KesDocumentWindow *>(document->windows().front());
    ASSERT_NE(window, nullptr);
    window->show();
    auto *controller = dynamic_cast<KesUIController *>(KesActionRoad::windowControllerOf(window));
    ASSERT_NE(controller, nullptr);
    // Stands in for the real presenter, which would wait for somebody to choose. It records each
    // menu it is asked to show, with its location, and calls the function set below in place of
    // the user.
    auto menus = std::make_shared<KesTestMenuPresenter>();
    KesInstalled<KesMenuPresenter>::Override presenter(menus);
    auto pointer = std::make_shared<KesManualInputState>();
    // The point the floating menu is expected at, fixed so that the result doesn't depend on where
    // the machine's pointer is.
    pointer->setPointerLocation({320, 240});
    KesInstalled<KesInputStateSource>::Override input(pointer);
    QStringList titles;
    // The title is copied during the call, since the menu is merely lent to this function.
    // Returning null means nothing was chosen, so no command runs and the document stays as it
    // was.
    menus->choose = [&](QMenu &menu) {
        titles << menu.title();
        return nullptr;
    };

    KesToolbarButton *zoom = nullptr;
    // A button of the hidden toolbar can have the same action, so visibility decides which one is
    // taken.
    for (KesToolbarButton *button : kesFindViews<KesToolbarButton>(window))
        if (button->action() == QLatin1String("showZoomMenu:") && button->isVisibleTo(window)) zoom = button;
    ASSERT_NE(zoom, nullptr);
    // Sends the action with the button's own target, the way a press would, and requires that
    // something on the way handled it.
    ASSERT_TRUE(zoom->sendActionTo(zoom->action(), zoom->target()));
    controller->showFloatingMenu(KesInterface_FloatingMenu::menuWithItems(
        {KesMenuItem::itemWithTitle(QStringLiteral("Rename"), std::nullopt, KesMenuCommandEvent(KesCommand_ChangeTool))}));
    // Lets work that was put off to the run loop finish before the menus are counted.
    KesRunLoop::main().runUntilIdle();
    // The entries are in the order of the requests: first the toolbar's zoom menu, then the
    // floating menu. The count is asserted because index 1 is read below.
    ASSERT_EQ(menus->shown.size(), 2u);
    EXPECT_EQ(titles.front(), QStringLiteral("ZOOM MENU"));
    EXPECT_EQ(menus->shown[1].location, QPoint(320, 240));
}

// Loads the nib without a controller and without waking it, so what is checked here is the state
// that loading alone leaves behind.
TEST_F(DocumentWindowNibTest, EveryOutletIsConnected)
{
    // Declared before the window's owner, so the nib outlives the window it refers to.
    const auto nib = KesDocumentWindowNib::load(document);
    // The nib only points to the window; the test takes ownership and deletes it, along with the
    // views parented in it, when the test ends.
    std::unique_ptr<KesDocumentWindow> window(nib->window.data());
    // Names go with the pointers so that a failure tells which outlet it was.
    const std::pair<const char *, const QWidget *> outlets[] = {
        {"sidebar", nib->sidebar},         {"leftTabView", nib->leftTabView},   {"mainSplitView", nib->mainSplitView},
        {"canvas", nib->canvas},           {"textEditorContainer", nib->textEditorContainer}, {"animationView", nib->animationView},
        {"inspector", nib->inspectorView}, {"documentToolbar", nib->documentToolbar}, {"transitionToolbar", nib->transitionToolbar},
        {"toolbarView", nib->toolbarView}, {"mainButton", nib->mainButton},     {"playButton", nib->playButton},
        {"recordButton", nib->recordButton}, {"loopButton", nib->loopButton},   {"timeSlider", nib->timeSlider},
        {"zoomSlider", nib->zoomSlider},   {"zoomToolbarButton", nib->zoomToolbarButton},
        {"zoomTransitionToolbarButton", nib->zoomTransitionToolbarButton},
    };
    for (const auto &[name, outlet] : outlets) {
        EXPECT_NE(outlet, nullptr) << name;
        // EXPECT does not stop the test, so a missing outlet is passed over here instead of being
        // dereferenced.
        if (outlet) {
            // Being made is not enough: QWidget::window() answers with the top of the parent
            // chain, so this fails for a view that was never placed in the window.
            EXPECT_EQ(outlet->window(), window.get()) << name;
        }
    }
    const KesUIControllerParts parts = nib->controllerParts();
    // These parts are taken for granted by the controller, so each must be there. The simulator is
    // left out, because a window may have none.
    EXPECT_TRUE(parts.document && parts.window && parts.editorView && parts.mainSplitView && parts.toolbarView && parts.toolbars && parts.transport &&
                parts.errorController && parts.browserTabView && parts.leftTabView && parts.browserController && parts.historyController &&
                parts.inspectorController && parts.timelineFactory && parts.transitionEditorFactory);
    EXPECT_EQ(parts.textEditorContainer.data(), nib->textEditorContainer.data());
    EXPECT_EQ(parts.animationView.data(), nib->animationView.data());
    // The feedback form belongs to this window and its document, and reaches the controller.
    ASSERT_NE(nib->feedbackViewController, nullptr);
    // Controller and nib must share one form; a second one would have its own idea of whether it
    // is shown.
    EXPECT_EQ(parts.feedbackViewController, nib->feedbackViewController);
    EXPECT_EQ(nib->feedbackViewController->window(), window.get());
    EXPECT_EQ(nib->feedbackViewController->document(), document);
    EXPECT_FALSE(nib->feedbackViewController->isFormShown());
    // The part is an adapter around the canvas, and the real editor view is reached through it.
    EXPECT_EQ(parts.editorView->editorView(), nib->editorView);
    // The document is itself the context bridge. The cast only brings both pointers to the same
    // type for the comparison.
    EXPECT_EQ(parts.document->contextBridge(), std::static_pointer_cast<KesContextBridge>(document));
    // The canvas sits in the split view's top, the timelines in its bottom.
    EXPECT_EQ(nib->mainSplitView->topView(), nib->canvas->parentWidget());
    // The split view holds containers, not the canvas and the timeline area themselves. That
    // leaves room for siblings: the text editor's container shares the canvas's parent, and
    // timeline views can be exchanged without touching the split view.
    EXPECT_EQ(nib->mainSplitView->bottomView(), nib->animationView->parentWidget());
    EXPECT_EQ(nib->textEditorContainer->parentWidget(), nib->canvas->parentWidget());
    // The metric is a floating-point number and widget widths are whole, so the expectation rounds
    // to the nearest integer.
    EXPECT_EQ(nib->inspectorView->width(), int(std::lround(KesInspectorWidth())));
    // The tools carry their tool numbers, the commands their actions; the
    // symbol tool needs a scene, so its button opens the menu of symbols.
    ASSERT_EQ(nib->toolButtons.size(), std::size(KesDocumentToolbarTools));
    // Buttons and tool names are matched by index, so the buttons must be listed in the order of
    // the table.
    for (std::size_t i = 0; i < nib->toolButtons.size(); ++i) {
        EXPECT_TRUE(nib->toolButtons[i]->isCreationTool()) << KesDocumentToolbarTools[i];
        const bool symbol = QLatin1String(KesDocumentToolbarTools[i]) == QLatin1String("Symbol");
        EXPECT_EQ(nib->toolButtons[i]->action(), symbol ? QStringLiteral("showSymbolsMenu:") : QStringLiteral("changeToolWithButton:"))
            << KesDocumentToolbarTools[i];
    }
    EXPECT_EQ(nib->zoomToolbarButton->toolName(), QStringLiteral("ZoomTo"));
}

// Calls each part as the controller would and looks for the effect on the real view, or sets the
// view and reads it back through the part. The steps build on each other: toolbar, split view and
// tab selection carry over from one section to the next.
TEST_F(DocumentWindowNibTest, TheControllersPartsWorkTheRealViews)
{
    const auto nib = KesDocumentWindowNib::load(document);
    std::unique_ptr<KesDocumentWindow> window(nib->window.data());
    // Comes after loading and before showing, so what the nib finishes on waking is in place at
    // the first layout.
    nib->awakeFromNib(nullptr);
    window->show();
    const KesUIControllerParts parts = nib->controllerParts();

    // Toolbars: one shown at a time, the mode strip going with it.
    EXPECT_FALSE(parts.window->toolbar());
    // Starts from no toolbar at all, then switches in both directions, so each bar is seen both
    // appearing and giving way to the other.
    for (const KesWindowToolbarKind kind : {KesWindowToolbarKind::Transition, KesWindowToolbarKind::Document, KesWindowToolbarKind::Transition}) {
        parts.window->setToolbar(kind);
        KesToolbar *shown = kind == KesWindowToolbarKind::Document ? nib->documentToolbar : nib->transitionToolbar;
        KesToolbar *hidden = kind == KesWindowToolbarKind::Document ? nib->transitionToolbar : nib->documentToolbar;
        EXPECT_EQ(parts.window->toolbar(), kind);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(hidden->isVisible());
        // There is a single mode strip for both bars. It has to change its parent at each switch,
        // or it would vanish together with the bar being hidden.
        EXPECT_TRUE(shown->isAncestorOf(nib->toolbarView));
    }
    // The transition bar is the one shown now, so this also proves that a hidden bar's button
    // takes its title. The two texts differ, which would reveal the kinds being mixed up.
    parts.toolbars->setZoomButtonTitle(KesWindowToolbarKind::Document, QStringLiteral("13%"));
    parts.toolbars->setZoomButtonTitle(KesWindowToolbarKind::Transition, QStringLiteral("6400%"));
    EXPECT_EQ(nib->zoomToolbarButton->title(), QStringLiteral("13%"));
    EXPECT_EQ(nib->zoomTransitionToolbarButton->title(), QStringLiteral("6400%"));
    parts.toolbarView->setMode(2);
    EXPECT_EQ(nib->toolbarView->mode(), 2);

    // The transport.
    parts.transport->setPlayButtonOn(true);
    EXPECT_EQ(nib->playButton->state(), 1);
    parts.transport->setPlayButtonOn(false);
    EXPECT_EQ(nib->playButton->state(), 0);
    // Set on the slider itself and read through the part, the opposite direction to the play
    // button above.
    nib->timeSlider->setDoubleValue(25);
    EXPECT_DOUBLE_EQ(parts.transport->timeSliderValue(), 25);

    // The split view starts collapsed; its first expansion opens where the
    // divider was laid out, the canvas 460 points high.
    EXPECT_TRUE(parts.mainSplitView->isCollapsed());
    // While collapsed, the bottom area has no height at all; the position to return to is kept
    // apart from it, as the next line reads.
    EXPECT_EQ(nib->animationView->parentWidget()->height(), 0);
    EXPECT_DOUBLE_EQ(parts.mainSplitView->uncollapsedDividerPosition(), 460);
    // The real views are measured right after this call without turning any loop, so the change
    // must be complete when it returns.
    parts.mainSplitView->setIsCollapsed(false, false, 0);
    EXPECT_FALSE(nib->mainSplitView->isCollapsed());
    EXPECT_EQ(nib->canvas->parentWidget()->height(), 460);
    // The two areas share the whole height and the divider takes nothing from it: in a split view
    // 700 high, 460 above would leave 240 below.
    EXPECT_EQ(nib->animationView->parentWidget()->height(), nib->mainSplitView->height() - 460);
    parts.mainSplitView->setIsCollapsed(true, false, 0);
    EXPECT_TRUE(nib->mainSplitView->isCollapsed());

    // The canvas: its frame y up in its superview, the scrollers' look.
    const QRect area = nib->canvas->parentWidget()->rect();
    // The size and frame come from the live container, so the check holds whatever height the
    // split view was given.
    EXPECT_EQ(parts.editorView->superviewSize(), cg::Size(area.width(), area.height()));
    // The canvas fills its container, so its origin is 0, 0 whichever way y is counted.
    EXPECT_EQ(parts.editorView->frame(), cg::Rect(0, 0, area.width(), area.height()));
    EXPECT_GT(parts.editorView->overlayScrollerWidth(), 0);
    // One setup describes one scroller, so each orientation is added by its own call.
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        KesUIScrollerSetup setup;
        setup.orientation = orientation;
        setup.enabled = true;
        setup.knobSlotHidden = true;
        parts.editorView->addScroller(setup);
    }
    EXPECT_TRUE(KesScrollerHidesKnobSlot(nib->canvas->horizontalScroller()));
    EXPECT_TRUE(KesScrollerHidesKnobSlot(nib->canvas->verticalScroller()));

    // The browser tabs by identifier; focus through the window.
    EXPECT_EQ(parts.browserTabView->selectedTabIdentifier(), QStringLiteral("Layers"));
    // The tab is chosen by index on the view, yet the part reports its identifier; the controller
    // therefore doesn't depend on the order of the tabs.
    nib->leftTabView->selectTabViewItemAtIndex(1);
    EXPECT_EQ(parts.browserTabView->selectedTabIdentifier(), QStringLiteral("History"));
    // Focus is moved twice, to the canvas and then to the inspector, so a value that merely
    // happened to be right at first can't satisfy both checks.
    parts.window->makeFirstResponder(nib->canvas);
    EXPECT_EQ(window->focusedUIPart(), nib->canvas.data());
    parts.window->makeFirstResponder(nib->inspectorView);
    EXPECT_EQ(window->focusedUIPart(), nib->inspectorView.data());
}

// Follows the placeholders through the uses a controller makes of them: timeline panels replacing
// one another, a transition canvas coming and going, and the side panels being given an editor and
// a bridge. No factories are installed here, and the casts to placeholder types rely on that.
TEST_F(DocumentWindowNibTest, PlaceholdersSayTheirPanelsComeLaterAndTheEmptyTimelineShowsItsMessage)
{
    const auto nib = KesDocumentWindowNib::load(document);
    std::unique_ptr<KesDocumentWindow> window(nib->window.data());
    const KesUIControllerParts parts = nib->controllerParts();
    // Looks for the common phrase alone, so the rest of each note may differ from panel to panel.
    const auto later = [](const QString &note) { return note.contains(QStringLiteral("later version")); };

    // The empty controller takes the timeline area's place and shows what it is told, every time.
    QWidget *area = nib->animationView;
    // Remembered before the exchange, because afterwards the area has no parent left to ask.
    QWidget *areaParent = area->parentWidget();
    // The new view goes into the parent of the view passed in, and that view is taken out of the
    // window.
    const std::shared_ptr<KesTimelinePanel> empty = parts.timelineFactory->timelineControllerWithViewToSubstitute(area);
    EXPECT_EQ(empty->kind(), KesTimelineKind::Empty);
    EXPECT_EQ(empty->view()->parentWidget(), areaParent);
    EXPECT_EQ(area->parentWidget(), nullptr);
    // Two messages in a row show that the later one replaces the earlier.
    for (const char *message : {"Select a scene to edit animations inside the scene.", "No Editor Selected"}) {
        empty->setMessage(QString::fromUtf8(message));
        EXPECT_EQ(static_cast<KesTimelinePlaceholder &>(*empty).shownNote(), QString::fromUtf8(message));
    }
    // The other kinds keep their note whatever they are told, and take the empty one's place in turn.
    QWidget *current = empty->view();
    // Each round hands over the view that stands in the area now, so the exchanges form a chain:
    // empty, animation, transition, hooks.
    for (const KesTimelineKind kind : {KesTimelineKind::Animation, KesTimelineKind::Transition, KesTimelineKind::Hooks}) {
        const auto panel = parts.timelineFactory->timelineControllerWithContextBridge(kind, document, current);
        EXPECT_EQ(panel->kind(), kind);
        EXPECT_EQ(panel->view()->parentWidget(), areaParent);
        panel->setMessage(QStringLiteral("ignored"));
        EXPECT_TRUE(later(static_cast<KesTimelinePlaceholder &>(*panel).shownNote()));
        // Moves on to the view just placed. The previous one is no longer in the area and couldn't
        // mark the place for the next exchange.
        current = panel->view();
    }

    // The transition canvas stands directly above the scene canvas, and leaves the window on its way out.
    const auto transition = parts.transitionEditorFactory->transitionEditorViewWithFrame(parts.editorView->frame(), document, document, nib->editorView);
    // A placeholder has no editor behind it, so callers must be ready for null here.
    EXPECT_EQ(transition->editorView(), nullptr);
    // Making the transition canvas doesn't place it; this call puts it into the canvas's
    // container.
    parts.editorView->addAboveCanvas(transition);
    QWidget *canvasArea = nib->canvas->parentWidget();
    ASSERT_EQ(transition->view()->parentWidget(), canvasArea);
    // Qt keeps sibling widgets in this list from the lowest to the highest, so the index after the
    // canvas's is the place directly above it.
    const QObjectList stack = canvasArea->children();
    EXPECT_EQ(stack.indexOf(transition->view()), stack.indexOf(nib->canvas.data()) + 1);
    EXPECT_TRUE(later(static_cast<KesPlaceholderView *>(transition->view())->note()));
    // A QPointer turns null when its widget is deleted, which lets the test see the deletion
    // without touching freed memory.
    QPointer<QWidget> transitionView = transition->view();
    transition->animateToInitialPosition();
    // The view is removed with a deferred deletion, which waits for an event loop. None is running
    // in the test, so the pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(transitionView.isNull());

    // The inspector, the layer list and the history say so too; the inspector grabs nothing from the canvas.
    const auto *inspectorView = dynamic_cast<KesInspectorPlaceholderView *>(nib->inspectorView.data());
    const auto inspector = std::dynamic_pointer_cast<KesInspectorPlaceholder>(nib->inspectorController);
    const auto browser = std::dynamic_pointer_cast<KesBrowserPlaceholder>(nib->browserController);
    const auto history = std::dynamic_pointer_cast<KesHistoryPlaceholder>(nib->historyController);
    // The casts give null for any other type, so one assertion covers both presence and kind
    // before the notes are read.
    ASSERT_TRUE(inspectorView && inspector && browser && history);
    EXPECT_TRUE(later(inspectorView->note()));
    EXPECT_TRUE(later(browser->view()->note()));
    EXPECT_TRUE(later(history->view()->note()));
    // The controller asks this overlay about events, so the placeholder must supply one, and it
    // must let them through to the canvas.
    EXPECT_FALSE(parts.inspectorController->eventGrabbingOverlay()->grabsEvent(KesPlatformEvent()));
    parts.inspectorController->setEditor(nib->editorView);
    parts.inspectorController->setContextBridge(document);
    // The placeholder keeps what it is given although it shows none of it.
    EXPECT_EQ(inspector->editor(), nib->editorView);
    EXPECT_EQ(inspector->contextBridge(), std::static_pointer_cast<KesContextBridge>(document));
}

// The inspector, layer list and history factories as the window's builder
// asks them: a factory that answers with a panel and its view puts both in
// the placeholder's place; one that answers nothing, or a view without a
// panel (which goes), leaves the placeholder with its note.
TEST_F(DocumentWindowNibTest, AnInstalledPanelFactorysViewTakesThePlaceholdersPlaceAndNoAnswerKeepsThePlaceholder)
{
    using kes_ui_test::PanelAnswer;
    // Where the placeholders stand in a window built without factories.
    const auto plain = KesDocumentWindowNib::load(document);
    std::unique_ptr<KesDocumentWindow> plainWindow(plain->window.data());
    // Shown before its geometry is read, as the layout is settled by then.
    plainWindow->show();
    const QRect inspectorPlace = plain->inspectorView->geometry();
    // Makes sure the reference is a laid-out column; comparing against an unfinished geometry
    // would prove nothing.
    ASSERT_EQ(inspectorPlace.width(), int(std::lround(KesInspectorWidth())));

    // The three answers a factory can give. The last two must end alike, with the placeholder in
    // place.
    const struct {
        const char *name;
        PanelAnswer answer;
    } cases[] = {{"panel and view", PanelAnswer::PanelAndView}, {"nothing", PanelAnswer::Nothing}, {"a view alone", PanelAnswer::ViewOnly}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh doubles for each case, so that their lists of requests start out empty.
        const auto inspectors = std::make_shared<kes_ui_test::InspectorFactoryDouble>(c.answer);
        const auto browsers = std::make_shared<kes_ui_test::BrowserFactoryDouble>(c.answer);
        const auto histories = std::make_shared<kes_ui_test::HistoryFactoryDouble>(c.answer);
        // The overrides must be in place before the nib is loaded, since loading is when the
        // factories are asked. They end with the loop's body, so the next case starts without
        // them.
        KesInstalled<KesInspectorPanelFactory>::Override installedInspector(inspectors);
        KesInstalled<KesBrowserPanelFactory>::Override installedBrowser(browsers);
        KesInstalled<KesHistoryPanelFactory>::Override installedHistory(histories);
        const auto nib = KesDocumentWindowNib::load(document);
        std::unique_ptr<KesDocumentWindow> window(nib->window.data());
        window->show();
        const KesUIControllerParts parts = nib->controllerParts();
        // Each factory is asked once, for the window's document.
        for (const auto *asked : {&inspectors->askedFor, &browsers->askedFor, &histories->askedFor})
            EXPECT_EQ(*asked, std::vector<const KesDocument *>{document.get()});

        // Selects a tab and returns its page. The selection stays, and later checks see it.
        const auto page = [&](int index) {
            nib->leftTabView->selectTabViewItemAtIndex(index);
            return nib->leftTabView->selectedTabViewItem();
        };
        if (c.answer == PanelAnswer::PanelAndView) {
            EXPECT_EQ(nib->inspectorView.data(), inspectors->view.data());
            EXPECT_EQ(nib->inspectorView->geometry(), inspectorPlace);
            EXPECT_TRUE(nib->inspectorView->isVisible());
            // View and panel have to come from the same answer; an installed view driven by the
            // placeholder's controller would be a mismatch.
            EXPECT_EQ(parts.inspectorController, inspectors->panel);
            EXPECT_EQ(page(0), browsers->view.data());
            // Leaves the second tab selected, which is what the identifier check below relies on.
            EXPECT_EQ(page(1), histories->view.data());
            EXPECT_EQ(parts.browserController, browsers->panel);
            EXPECT_EQ(parts.historyController, histories->panel);
            // The pages keep the identifiers the controller selects them by.
            EXPECT_EQ(parts.browserTabView->selectedTabIdentifier(), QStringLiteral("History"));
            // No placeholder remains hidden behind an installed view. The timelines add none
            // either, although their factory isn't installed: their placeholders are made on
            // request, and nothing has asked for one yet.
            EXPECT_EQ(kesFindViews<KesPlaceholderView>(window.get()).size(), 0u);
            // What follows is for the two cases in which the placeholders stay.
            continue;
        }
        // For the view without a panel, null means more than for no answer: the double did make a
        // view, and the builder deleted it instead of leaving it in the window or without an
        // owner.
        EXPECT_TRUE(inspectors->view.isNull());
        EXPECT_TRUE(browsers->view.isNull());
        EXPECT_TRUE(histories->view.isNull());
        auto *inspectorView = dynamic_cast<KesInspectorPlaceholderView *>(nib->inspectorView.data());
        ASSERT_NE(inspectorView, nullptr);
        // Refusing a factory's answer must not shift the layout, so the column is the same as in
        // the plain window.
        EXPECT_EQ(inspectorView->geometry(), inspectorPlace);
        EXPECT_EQ(inspectorView->note(), QStringLiteral("The inspector arrives in a later version of Tirra."));
        EXPECT_NE(std::dynamic_pointer_cast<KesInspectorPlaceholder>(parts.inspectorController), nullptr);
        const auto browser = std::dynamic_pointer_cast<KesBrowserPlaceholder>(parts.browserController);
        const auto history = std::dynamic_pointer_cast<KesHistoryPlaceholder>(parts.historyController);
        ASSERT_TRUE(browser && history);
        // The tab's page must be the view of the very controller handed to the parts, or later
        // updates would go to a view nobody sees.
        EXPECT_EQ(page(0), browser->view());
        EXPECT_EQ(page(1), history->view());
        EXPECT_EQ(browser->view()->note(), QStringLiteral("The layer list arrives in a later version of Tirra."));
        EXPECT_EQ(history->view()->note(), QStringLiteral("The version history arrives in a later version of Tirra."));
    }
}

// The double's view shows where the inspector's placeholder was drawn.
TEST_F(DocumentWindowNibTest, TheWindowDrawsTheInstalledInspectorsViewInTheInspectorsColumn)
{
    // One double serves both drawings, but it is installed only for the second.
    const auto inspectors = std::make_shared<kes_ui_test::InspectorFactoryDouble>(kes_ui_test::PanelAnswer::PanelAndView);
    const QColor marked(200, 40, 160);
    // Builds, shows and photographs a window, then destroys it. The picture and the column are
    // returned by value, so they remain usable afterwards.
    const auto drawn = [&](bool installed) {
        // Declared ahead of the nib and the window, so the factory is installed when loading asks
        // for it and is removed only after the window is gone.
        std::optional<KesInstalled<KesInspectorPanelFactory>::Override> factory;
        if (installed) factory.emplace(inspectors);
        const auto nib = KesDocumentWindowNib::load(document);
        std::unique_ptr<KesDocumentWindow> window(nib->window.data());
        if (installed) {
            // The double's own view, painted so that it shows.
            EXPECT_FALSE(inspectors->view.isNull());
            if (QWidget *view = inspectors->view) {
                QPalette palette = view->palette();
                palette.setColor(QPalette::Window, marked);
                view->setPalette(palette);
                // A plain widget leaves its background to its parent; without this the marking
                // colour would never be painted.
                view->setAutoFillBackground(true);
            }
        }
        nib->awakeFromNib(nullptr);
        // Both windows get the same size, as their pictures are compared pixel by pixel.
        window->resize(1280, 800);
        window->show();
        // Mapped to window coordinates, which are the ones the picture uses.
        const QRect column(nib->inspectorView->mapTo(window.get(), QPoint(0, 0)), nib->inspectorView->size());
        return std::pair(window->grab().toImage().convertToFormat(QImage::Format_ARGB32), column);
    };
    const auto [before, placeholderColumn] = drawn(false);
    const auto [after, column] = drawn(true);
    EXPECT_EQ(column, placeholderColumn);
    // Rules out a collapsed column, in which the three sample points would fall together or
    // outside.
    ASSERT_GT(column.height(), 400);
    // The middle and two opposite corners, each corner 2 pixels inside, show that the view fills
    // the column and isn't merely somewhere in it.
    for (const QPoint at : {column.center(), column.topLeft() + QPoint(2, 2), column.bottomRight() - QPoint(2, 2)}) {
        EXPECT_EQ(after.pixelColor(at), marked) << at.x() << "," << at.y();
        // The same points without the double must lack the colour, otherwise the check above would
        // prove nothing.
        EXPECT_NE(before.pixelColor(at), marked) << at.x() << "," << at.y();
    }
    // Only the column changed: left of it the two windows are drawn alike.
    const QRect rest(0, 0, column.left(), after.height());
    // The compared area ends just before the column: with a column starting at x = 1000, it would
    // cover x from 0 to 999.
    EXPECT_TRUE(kesImagesMatch(after.copy(rest), before.copy(rest)));
    after.save(QStringLiteral(KES_WINDOW_SCREENSHOTS) + QStringLiteral("/document-window-inspector-double.png"));
}

// The timelines, the transition canvas and the simulator: installed
// factories reach the controller's parts; without them the window has the
// placeholders' factories and no simulator.
TEST_F(DocumentWindowNibTest, TheTimelineTransitionAndSimulatorFactoriesReachTheControllersParts)
{
    // The second round also shows that the first one's overrides are gone.
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installed" : "none installed");
        // Made in both rounds, so that without installation the simulator double can be seen never
        // to have been asked.
        const auto timelines = std::make_shared<kes_ui_test::TimelineFactoryDouble>();
        const auto transitions = std::make_shared<kes_ui_test::TransitionEditorFactoryDouble>();
        const auto simulators = std::make_shared<kes_ui_test::SimulatorFactoryDouble>();
        // Optional because an override takes effect as soon as it is built; left empty, nothing is
        // installed.
        std::optional<KesInstalled<KesTimelinePanelFactory>::Override> timelineFactory;
        std::optional<KesInstalled<KesTransitionEditorPanelFactory>::Override> transitionFactory;
        std::optional<KesInstalled<KesSimulatorPanelFactory>::Override> simulatorFactory;
        if (installed) {
            timelineFactory.emplace(timelines);
            transitionFactory.emplace(transitions);
            simulatorFactory.emplace(simulators);
        }
        const auto nib = KesDocumentWindowNib::load(document);
        std::unique_ptr<KesDocumentWindow> window(nib->window.data());
        const KesUIControllerParts parts = nib->controllerParts();
        if (installed) {
            EXPECT_EQ(parts.timelineFactory, timelines);
            EXPECT_EQ(parts.transitionEditorFactory, transitions);
            // Here the part is the object the factory made, whereas for timelines and transitions
            // it is the factory itself, which the controller asks later as needed.
            EXPECT_EQ(parts.simulatorWindow, simulators->simulator);
            EXPECT_EQ(simulators->askedFor, std::vector<const KesDocument *>{document.get()});
        } else {
            EXPECT_NE(std::dynamic_pointer_cast<KesTimelinePlaceholderFactory>(parts.timelineFactory), nullptr);
            EXPECT_NE(std::dynamic_pointer_cast<KesTransitionEditorPlaceholderFactory>(parts.transitionEditorFactory), nullptr);
            // There is no placeholder for the simulator, so the controller has to accept null.
            EXPECT_EQ(parts.simulatorWindow, nullptr);
            EXPECT_TRUE(simulators->askedFor.empty());
        }
    }
}

// The window maker's controller works the installed panels as it works the
// placeholders: the browser's delegate, the inspector's playable, and the
// document's bridge after the first update.
TEST_F(DocumentWindowNibTest, TheMadeWindowsControllerWorksTheInstalledPanels)
{
    // The history factory is left out, so the controller works two installed panels next to one
    // placeholder.
    const auto inspectors = std::make_shared<kes_ui_test::InspectorFactoryDouble>(kes_ui_test::PanelAnswer::PanelAndView);
    const auto browsers = std::make_shared<kes_ui_test::BrowserFactoryDouble>(kes_ui_test::PanelAnswer::PanelAndView);
    KesInstalled<KesInspectorPanelFactory>::Override installedInspector(inspectors);
    KesInstalled<KesBrowserPanelFactory>::Override installedBrowser(browsers);
    {
        KesInstalled<KesDocumentWindowMaker>::Override installed(std::make_shared<KesTirraWindowMaker>());
        document->makeWindowControllers();
    }
    auto *window = dynamic_cast<KesDocumentWindow *>(document->windows().front());
    ASSERT_NE(window, nullptr);
    auto *controller = dynamic_cast<KesUIController *>(KesActionRoad::windowControllerOf(window));
    ASSERT_NE(controller, nullptr);
    // Called explicitly because the panels receive the document's bridge during an update.
    controller->updateUserInterface();
    ASSERT_TRUE(inspectors->panel && browsers->panel);
    // The panel holds its delegate weakly and so doesn't keep the controller alive. The cast is
    // needed because a class with several bases can have a different address for each, and the raw
    // pointers are compared.
    EXPECT_EQ(browsers->panel->delegate.lock().get(), static_cast<KesBrowserPanelDelegate *>(controller));
    EXPECT_EQ(inspectors->panel->playable.lock().get(), static_cast<KesPlayable *>(controller));
    EXPECT_EQ(inspectors->panel->bridge, std::static_pointer_cast<KesContextBridge>(document));
    // The inspector must work on the editor view of this window's canvas.
    EXPECT_EQ(inspectors->panel->editor, controller->parts().editorView->editorView());
    EXPECT_EQ(browsers->panel->bridge, std::static_pointer_cast<KesContextBridge>(document));
}

// Renders the complete window once, with a real renderer on the canvas, and samples single pixels
// at places whose colour is known. The scene is drawn on the GPU, so its frame must have come back
// before the picture is taken.
TEST_F(DocumentWindowNibTest, TheWholeWindowOfAnUntitledDocument)
{
    if (!kesTestGPUDevice()) GTEST_SKIP() << "No GPU device on this machine";
    // Installed before the window is made, because that is when the canvas gets its renderer.
    std::optional<KesInstalled<KesCanvasRendererFactory>::Override> factory(std::in_place, OrvoCanvasRendererFactory());
    KesTirraWindowMaker maker;
    // The maker is called directly here, so the test takes the returned window and deletes it
    // itself.
    std::unique_ptr<QWidget> owned(maker.makeWindows(*document).front());
    // The canvas has its renderer by now and no longer needs the factory.
    factory.reset();
    auto *window = static_cast<KesDocumentWindow *>(owned.get());
    window->resize(1280, 800);
    window->show();
    const auto *canvas = kesFindView<KesCanvasWidget>(window);
    ASSERT_TRUE(canvas);
    // Confirms that the canvas really took the installed renderer; the waiting below is done on
    // this type.
    const auto orvoLayer = std::dynamic_pointer_cast<OrvoCALayer>(canvas->editorView()->canvasRenderer());
    ASSERT_TRUE(orvoLayer);
    KesRunLoop::main().runUntilIdle();           // the frame goes to the GPU
    orvoLayer->renderTarget().waitForReadbacks(); // and comes back
    // Without a finished frame the picture would show a canvas with no scene, and the failures
    // further down would be harder to explain.
    ASSERT_FALSE(orvoLayer->newestFrame().isNull());
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Also establishes that one widget point is one pixel in the picture, so the mapped points
    // below can be used as pixel positions without scaling.
    ASSERT_EQ(shot.size(), QSize(1280, 800));
    shot.save(QStringLiteral(KES_WINDOW_SCREENSHOTS) + QStringLiteral("/document-window.png"));

    const auto *sidebar = kesFindView<KesDocumentWindowView>(window);
    const auto *toolbar = kesFindView<KesToolbar>(window, QStringLiteral("documentToolbar"));
    ASSERT_TRUE(sidebar && toolbar);
    const QPoint sidebarTop = sidebar->mapTo(window, QPoint(0, 0));
    const QPoint canvasCentre = canvas->mapTo(window, canvas->rect().center());
    const QColor windowColour = kesWindowQColor(KesArtSheetEditor::tirraWindowColor());
    const QColor sidebarBlack = kesWindowQColor(KesArtSheetEditor::sidebarBlack());
    const QColor separator = kesWindowQColor(KesArtSheetEditor::sidebarSeparatorColor());
    const QColor light = KesDocumentWindow::contentPalette().color(QPalette::Window);
    // The sidebar's points pin down its separator: line colour at y = 2 from x = 1 to two pixels
    // short of the width, and background at x = 0 and at y = 1. A line one pixel off at the left
    // or reaching higher would fail.
    const struct {
        const char *name;
        QPoint point;
        QColor expected;
    } points[] = {
        {"toolbar, between the tools and the strip", toolbar->mapTo(window, QPoint(toolbar->width() / 2 - 260, 4)), windowColour},
        {"sidebar below its separator", sidebarTop + QPoint(120, 40), sidebarBlack},
        {"separator, left end", sidebarTop + QPoint(1, 2), separator},
        {"separator, right end", sidebarTop + QPoint(sidebar->width() - 2, 2), separator},
        {"sidebar's inset left of the line", sidebarTop + QPoint(0, 2), sidebarBlack},
        {"sidebar above the line", sidebarTop + QPoint(100, 1), sidebarBlack},
        {"bottom bar", window->findChild<QWidget *>(QStringLiteral("bottomBar"))->mapTo(window, QPoint(4, 4)), light},
        {"menu bar", QPoint(400, 8), light},
        {"inspector", kesFindView<KesInspectorPlaceholderView>(window)->mapTo(window, QPoint(8, 8)), light},
    };
    for (const auto &p : points) {
        SCOPED_TRACE(p.name);
        // A single pixel is compared as a 1 × 1 image so that the shared comparison applies its
        // tolerance, here 2 per channel.
        QImage expected(1, 1, QImage::Format_ARGB32);
        expected.setPixelColor(0, 0, p.expected);
        EXPECT_TRUE(kesImagesMatch(shot.copy(QRect(p.point, QSize(1, 1))), expected, {.channelTolerance = 2})) << p.point.x() << "," << p.point.y();
    }
    // The canvas: its workspace around the untitled document's white scene,
    // 320 × 568 at zoom 1 in the middle.
    const QColor workspace = shot.pixelColor(canvas->mapTo(window, QPoint(20, 20)));
    // The workspace colour is sampled from the picture itself, so it must first be shown to differ
    // from the known colours. Otherwise a canvas that was white throughout would pass the checks
    // below.
    for (const QColor &other : {windowColour, sidebarBlack, light, QColor(Qt::white)}) EXPECT_NE(workspace.rgb(), other.rgb());
    // Offsets from the canvas's middle. Half the scene is 160 × 284, so (-150, -270) lies 10 and
    // 14 pixels inside its edges, -175 lies 15 pixels beyond the left edge and 300 lies 16 pixels
    // beyond the bottom.
    const struct {
        const char *name;
        QPoint offset;
        QColor expected;
    } scenePoints[] = {
        {"scene's middle", {0, 0}, Qt::white},
        {"scene, near its top left", {-150, -270}, Qt::white},
        {"scene, near its bottom right", {150, 270}, Qt::white},
        {"left of the scene", {-175, 0}, workspace},
        {"below the scene", {0, 300}, workspace},
    };
    for (const auto &p : scenePoints) {
        SCOPED_TRACE(p.name);
        QImage expected(1, 1, QImage::Format_ARGB32);
        expected.setPixelColor(0, 0, p.expected);
        EXPECT_TRUE(kesImagesMatch(shot.copy(QRect(canvasCentre + p.offset, QSize(1, 1))), expected, {.channelTolerance = 2}));
    }
}

// The canvas paints with every frame of a drag: no other widget of the
// window paints with it (the bubble's anchor over the canvas did, a
// canvas-sized picture of nothing each time), and the issue bubble still
// points at the canvas's rectangle.
TEST_F(DocumentWindowNibTest, ACanvasPaintPaintsNoOtherWidgetAndTheBubbleStillPointsIntoTheCanvas)
{
    const auto nib = KesDocumentWindowNib::load(document);
    std::unique_ptr<KesDocumentWindow> window(nib->window.data());
    nib->awakeFromNib(nullptr);
    window->resize(1200, 800);
    window->show();
    // Several rounds, because handling one event can post another, such as a layout that leads to
    // a paint.
    const auto flush = [] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    // Lets the paints that come with showing the window happen before any counter is attached.
    flush();
    // Guarded pointers, as a widget may be deleted while events are handled.
    std::vector<std::pair<QPointer<QWidget>, std::unique_ptr<KesPaintCounter>>> others;
    // Leaves out the canvas and what lies inside it. Its ancestors stay in, and they matter: Qt
    // also paints the parents behind a child that isn't opaque.
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget != nib->canvas.data() && !nib->canvas->isAncestorOf(widget)) others.emplace_back(widget, std::make_unique<KesPaintCounter>(*widget));
    flush();
    // Set to zero only after another flush, so paints still pending from the setup aren't blamed
    // on the canvas.
    for (auto &[widget, counter] : others) counter->paints = 0;
    // Schedules a paint of the canvas alone; the flush after it carries it out.
    nib->canvas->update();
    flush();
    for (const auto &[widget, counter] : others) {
        if (widget) {
            EXPECT_EQ(counter->paints, 0) << typeid(*widget).name() << " painted with the canvas";
        }
    }

    // Flipped: y up from the canvas's bottom edge.
    const cg::Rect rect(100, 100, 10, 10);
    // The rectangle is given in the canvas's coordinates, with its middle at x = 105 and its top
    // at y = 110 above the lower edge.
    nib->controllerParts().errorController->showError(QStringLiteral("Not here"), rect, nullptr, 0);
    flush();
    const VVErrorPanel *bubble = nullptr;
    // The window can hold a panel that is hidden, so only a visible one counts.
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (auto *panel = dynamic_cast<VVErrorPanel *>(widget); panel && panel->isVisible()) bubble = panel;
    ASSERT_TRUE(bubble);
    // The point just below the canvas's last row, the zero line of the rectangle's y axis in
    // window coordinates.
    const QPoint canvasBottomLeft = nib->canvas->mapTo(window.get(), QPoint(0, nib->canvas->height()));
    // Its middle under the rectangle's, its top edge at the rectangle's top.
    EXPECT_NEAR(bubble->geometry().center().x(), canvasBottomLeft.x() + rect.midX(), 1);
    // QRect::bottom() is the last row inside, so 1 is added to get the edge. With the canvas
    // ending at y = 700 in the window, the rectangle's top is at 700 - 110 = 590, and the bubble
    // must end there, give or take a pixel.
    EXPECT_NEAR(bubble->geometry().bottom() + 1, canvasBottomLeft.y() - rect.maxY(), 1);
}
