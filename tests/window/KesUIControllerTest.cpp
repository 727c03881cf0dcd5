// The document window's controller without widgets of its own: every part a
// double, the document a recording bridge whose contexts the test publishes.
// Set-up, the preferences, the interface update after each context and the
// requests a context carries.

#include "KesLogCapture.h"
#include "KesNavigatorFixtures.h"
#include "KesUIControllerFixture.h"

#include <gtest/gtest.h>

using namespace kes_ui_test;

namespace {

// ---- set-up

TEST_F(KesUIControllerTest, InitializeConnectsThePanelsAndStartsCollapsed)
{
    auto thumbnails = std::make_shared<ThumbnailFactoryDouble>();
    // The override must be in place before the controller starts, which asks the installed factory
    // for its thumbnail provider. It lasts as long as this object lives, here to the end of the
    // test.
    const KesInstalled<KesSceneThumbnailProviderFactory>::Override installed(thumbnails);
    bool editorInContainerAtFirstUpdate = false;
    bridge = std::make_shared<KesTestRecordingBridge>(contextOf(twoScenes()));
    window = std::make_unique<Window>(bridge);
    window->controller = std::make_shared<KesUIController>(window->parts);
    // A mode strip in place of the fixture's: setMode arrives in the middle of an interface
    // update, which makes it a hook to look at the controller while initialize() is still running.
    struct Probe final : KesUIModeStripPart {
        std::function<void()> onMode;
        void setMode(qint64) override { onMode(); }
    };
    auto probe = std::make_shared<Probe>();
    probe->onMode = [&] {
        // Calls made before a text editor exists are passed over, and once the flag is true it
        // stays so. The parent is compared with the container, so an editor put there after the
        // update would leave the flag false.
        if (!editorInContainerAtFirstUpdate && controller().textEditor())
            editorInContainerAtFirstUpdate = controller().textEditor()->parentWidget() == &window->container;
    };
    window->parts.toolbarView = probe;
    // The strip was swapped in the parts after the first controller was made, so a second one is
    // made from the changed parts. This is the one that is initialized; open() is not used, since
    // the probe has to be there before initialize() runs.
    window->controller = std::make_shared<KesUIController>(window->parts);
    controller().initialize();

    EXPECT_TRUE(controller().isInitialized());
    EXPECT_TRUE(editorInContainerAtFirstUpdate);
    // The panels hold the controller weakly, so the pointer is locked to compare it. The cast
    // picks the base that the panel knows, as the address of a base can differ from that of the
    // whole object.
    EXPECT_EQ(window->browser->delegate.lock().get(), static_cast<KesBrowserPanelDelegate *>(&controller()));
    EXPECT_EQ(window->inspector->playable.lock().get(), static_cast<KesPlayable *>(&controller()));
    ASSERT_EQ(thumbnails->asked.size(), 1u);
    EXPECT_EQ(thumbnails->asked[0].first, cg::Size(32, 32));
    EXPECT_EQ(thumbnails->asked[0].second, 2.0);
    EXPECT_EQ(window->inspector->provider, controller().thumbnailProvider());
    EXPECT_NE(controller().thumbnailProvider(), nullptr);

    // Collapsed at once, and not asked again while the scenes stay shown.
    ASSERT_EQ(window->split->calls.size(), 1u);
    EXPECT_TRUE(window->split->calls[0].collapsed);
    EXPECT_FALSE(window->split->calls[0].animate);
    EXPECT_EQ(window->split->calls[0].delay, 0);
    EXPECT_EQ(window->split->delegate.lock().get(), static_cast<KesUISplitViewCollapseDelegate *>(&controller()));

    EXPECT_EQ(controller().lastExportScale(), 1.0);
    EXPECT_EQ(controller().lastExportFrameRate(), 60);
    EXPECT_FALSE(controller().lastExportMotionBlur());
    EXPECT_TRUE(controller().lastExportURL().isEmpty());
    EXPECT_FALSE(controller().shouldLoopPlayback());

    // The canvas asks the inspector, the left tab view and the text editor
    // first, and its camera moves reach the window controller.
    const auto &overlays = window->canvas->view->eventGrabbingOverlays();
    ASSERT_EQ(overlays.size(), 3u);
    EXPECT_EQ(overlays[0], window->inspector->overlay);
    EXPECT_EQ(overlays[1], window->leftTab);
    EXPECT_NE(overlays[2], nullptr);
    EXPECT_EQ(window->canvas->view->cameraDelegate().get(), static_cast<KesEditorViewCameraDelegate *>(&controller()));
}

TEST_F(KesUIControllerTest, InitializeRefusesASecondCallAndMissingParts)
{
    Window &w = open(contextOf(twoScenes()));
    EXPECT_KES_ASSERTION(controller().initialize(), "Initialize should be called exactly once");

    const struct {
        std::function<void(KesUIControllerParts &)> forget;
        const char *message;
    } cases[] = {
        {[](KesUIControllerParts &p) { p.editorView = nullptr; }, "Initializing without editor view (check outlets)"},
        {[](KesUIControllerParts &p) { p.browserController = nullptr; }, "Initializing without browser controller (check outlets)"},
        {[](KesUIControllerParts &p) { p.inspectorController = nullptr; }, "Initializing without inspector controller (check outlets)"},
        {[](KesUIControllerParts &p) { p.textEditorContainer = nullptr; }, "Initializing without textEditorContainer (check outlets)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // A row takes one part out of a copy of a complete set, so the message can come from that
        // part alone, and the set in the window stays whole for the next row and for the
        // controller below.
        KesUIControllerParts parts = w.parts;
        c.forget(parts);
        auto broken = std::make_shared<KesUIController>(parts);
        EXPECT_KES_ASSERTION(broken->initialize(), c.message);
        EXPECT_FALSE(broken->isInitialized());
    }
    // With its parts complete, this controller lacks nothing but initialize(), which has to come
    // before the first update.
    auto early = std::make_shared<KesUIController>(w.parts);
    EXPECT_KES_ASSERTION(early->updateUserInterface(), "KesUIController should be initialized when updateUserInterface is called.");
}

TEST_F(KesUIControllerTest, EditorScrollersAreOverlaysAtTheBottomAndRightEdges)
{
    Window &w = open(contextOf(twoScenes()));
    ASSERT_EQ(w.canvas->log.value(0), QStringLiteral("light"));
    ASSERT_EQ(w.canvas->scrollers.size(), 2u);
    const KesUIScrollerSetup &vertical = w.canvas->scrollers[0];
    const KesUIScrollerSetup &horizontal = w.canvas->scrollers[1];
    EXPECT_EQ(vertical.orientation, Qt::Vertical);
    // The canvas is 900 by 700 and the bars are 15 thick: the vertical one starts at 900 - 15 =
    // 885 and takes the full height, the horizontal one lies at y = 0, the bottom edge, and takes
    // the full width. They overlap in the corner.
    EXPECT_EQ(vertical.frame, cg::Rect(885, 0, 15, 700));
    // The margin that may grow is the one on the far side: the left one for the vertical bar, the
    // top one for the horizontal bar. That keeps both on their edges when the canvas is resized.
    EXPECT_EQ(vertical.autoresizingMask, unsigned(KesViewMinXMargin | KesViewHeightSizable));
    EXPECT_EQ(vertical.action, QStringLiteral("scrollVertically:"));
    EXPECT_EQ(horizontal.orientation, Qt::Horizontal);
    EXPECT_EQ(horizontal.frame, cg::Rect(0, 0, 900, 15));
    EXPECT_EQ(horizontal.autoresizingMask, unsigned(KesViewWidthSizable | KesViewMaxYMargin));
    EXPECT_EQ(horizontal.action, QStringLiteral("scrollHorizontally:"));
    for (const KesUIScrollerSetup &s : w.canvas->scrollers) {
        EXPECT_EQ(s.knobProportion, 0.3);
        EXPECT_EQ(s.value, 0.1);
        EXPECT_TRUE(s.enabled && s.overlayStyle && s.lightKnobStyle && s.layerBacked && s.knobSlotHidden);
    }
}

// ---- preferences

TEST_F(KesUIControllerTest, PreferencesReachTheSettingsOnTheFirstTurn)
{
    // A toggle is sent for a setting that differs from its preference, hints before click-through.
    // In the first row hints are on in the settings and off in the preferences, giving one
    // command; in the second both sides agree, giving none; in the last both differ, giving two in
    // that order.
    const struct {
        bool settingsHints, settingsClick, preferredHints, preferredClick;
        std::vector<long> commands;
    } cases[] = {
        {true, false, false, false, {KesCommand_ToggleIsShowingHints}},
        {true, false, true, false, {}},
        {false, true, false, true, {}},
        {true, true, true, false, {KesCommand_ToggleClickThroughSelection}},
        {false, false, true, true, {KesCommand_ToggleIsShowingHints, KesCommand_ToggleClickThroughSelection}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.settingsHints << c.settingsClick << c.preferredHints << c.preferredClick);
        KesUserDefaults::setIsShowingHints(c.preferredHints);
        KesUserDefaults::setClickThroughSelection(c.preferredClick);
        open(contextOf(twoScenes(), {.hints = c.settingsHints, .clickThrough = c.settingsClick}));
        EXPECT_TRUE(bridge->sent.empty()) << "nothing before the run loop turns";
        turn();
        EXPECT_EQ(bridge->commands(), c.commands);
        for (const auto &sent : bridge->sent) {
            const auto value = kes_cast<ns::Number>(sent.data);
            ASSERT_NE(value, nullptr);
            // The number sent is the preferred value, that is, what the setting shall become, not
            // what it was.
            EXPECT_EQ(value->boolValue(), sent.command == KesCommand_ToggleIsShowingHints ? c.preferredHints : c.preferredClick);
        }
        // A live controller answers a changed preference at once. The window goes before the next
        // row writes its preferences, so that the old controller does not answer them.
        window.reset();
    }
}

TEST_F(KesUIControllerTest, AChangedPreferenceIsSentAtOnce)
{
    open(contextOf(twoScenes()));
    // The first turn compares settings and preferences. Taking it before the change separates that
    // from what is tested: the one command expected has to come without a further turn.
    turn();
    KesUserDefaults::setClickThroughSelection(true);
    EXPECT_EQ(bridge->commands(), std::vector<long>{KesCommand_ToggleClickThroughSelection});
}

// ---- the interface update

TEST_F(KesUIControllerTest, ToolbarModes)
{
    // The interface mode is looked at first, the selection second. In the normal mode one scene
    // gives 2, a magic move 3 and the other selections here 1; the animation mode asks whether
    // there is an edited scene and then whether it is animated. A value outside the named modes,
    // such as 9, ends up with the drivers' answer, 7.
    const struct {
        const char *row;
        KesModelPtr model;
        KesUIMode uiMode;
        qint64 toolbarMode;
    } cases[] = {
        {"one scene", selecting(twoScenes(), {0}), KesUIMode_Normal, 2},
        {"a magic move", magicMove(), KesUIMode_Normal, 3},
        {"another transition", snapshotSelected(), KesUIMode_Normal, 1},
        {"two scenes", selecting(twoScenes(), {0, 1}), KesUIMode_Normal, 1},
        {"no edited scene", selectedNotEdited(twoScenes()), KesUIMode_Animation, 5},
        {"an unanimated scene", selecting(twoScenes(), {0}), KesUIMode_Animation, 6},
        {"an animated scene", animatedSelected(), KesUIMode_Animation, 4},
        {"a transition", magicMove(), KesUIMode_Transition, 8},
        {"drivers", selecting(twoScenes(), {0}), KesUIMode_Hooks, 7},
        {"an unknown mode", twoScenes(), KesUIMode(9), 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        Window &w = open(contextOf(c.model, {.uiMode = c.uiMode}));
        EXPECT_EQ(controller().toolbarMode(), c.toolbarMode);
        EXPECT_EQ(w.modeStrip->modes.back(), c.toolbarMode);
        window.reset();
    }
}

// The animation modes follow the edited scene's interval from edit to edit
// of one layer among still ones: keyframes given, another layer moved, the
// keyframes gone, given to another, gone again.
TEST_F(KesUIControllerTest, TheToolbarModeFollowsTheScenesIntervalFromEditToEdit)
{
    using namespace kes_test_document;
    // Three layers leave two untouched by an edit, so the answer has to come from the scene as a
    // whole and not from the layer just changed.
    KesModelPtr current = selecting(model({scene("Home", {rect("A"), rect("B"), rect("C")})}), {0});
    Window &w = open(contextOf(current, {.uiMode = KesUIMode_Animation}));
    EXPECT_EQ(controller().toolbarMode(), 6);
    KesValueProvider_Keyframed::Values values{KesNumber::numberWithValue(0), KesNumber::numberWithValue(100)};
    const KesObjectPtr keys = KesValueProvider_Keyframed::keyFrameValueProviderWithType(
        KesTypeNumber, nullptr, values, {0.0, 1.0}, {KesTimingFunction_Linear::timingFunction()}, ns::IndexSet::indexSet(), ns::IndexSet::indexSet());
    // The rows build on one another and must keep their order. Moving A in the second row leaves
    // the mode at 4, because B still has the keyframes of the first; it drops to 6 in the third,
    // when B's left becomes a plain 10.
    const struct {
        const char *edit;
        const char *layer;
        KesObjectPtr left;
        qint64 toolbarMode;
    } cases[] = {
        {"B given keyframes", "B", keys, 4},
        {"A moved", "A", KesNumber::numberWithValue(50), 4},
        {"B's keyframes gone", "B", KesNumber::numberWithValue(10), 6},
        {"C given keyframes", "C", keys, 4},
        {"C's keyframes gone", "C", KesNumber::numberWithValue(20), 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edit);
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(c.left, QStringLiteral("left"));
        const KesLayerNavigatorPtr navigator = kes_navigators::navigatorTo(current, "Home", c.layer);
        // The changed layer goes back through the navigator, and the model is taken from the
        // navigator this returns. Kept in current, it is what the next row edits; without this the
        // keyframes of one row would be missing in the next.
        current = kes_navigators::modelOf(navigator->replaceWith(navigator->layer()->changingAttributes(changes)));
        publish(contextOf(current, {.uiMode = KesUIMode_Animation}));
        turn();
        EXPECT_EQ(controller().toolbarMode(), c.toolbarMode);
        EXPECT_EQ(w.modeStrip->modes.back(), c.toolbarMode);
    }
}

TEST_F(KesUIControllerTest, TimelineControllersFollowTheModeAndSelection)
{
    // Which bridge a timeline should be given. The rows name it, because the objects themselves
    // come into being when the window opens.
    enum Bridge { None, Document, Container };
    // Transitions and animations can be played and get a playable; drivers edit the document but
    // have none. Where the selection does not fit the mode, the kind is Empty: no bridge, and a
    // message telling what to select. The transition toolbar goes with a transition being edited,
    // not with the mode alone, as the second row shows.
    const struct {
        const char *row;
        KesModelPtr model;
        KesUIMode uiMode;
        KesTimelineKind kind;
        Bridge bridge;
        bool playable;
        KesWindowToolbarKind toolbar;
        const char *message;
    } cases[] = {
        {"transition", magicMove(), KesUIMode_Transition, KesTimelineKind::Transition, Container, true, KesWindowToolbarKind::Transition, ""},
        {"no transition", selecting(twoScenes(), {0}), KesUIMode_Transition, KesTimelineKind::Empty, None, false, KesWindowToolbarKind::Document,
         "Select a transition between two scenes to edit it"},
        {"drivers", selecting(twoScenes(), {0}), KesUIMode_Hooks, KesTimelineKind::Hooks, Document, false, KesWindowToolbarKind::Document, ""},
        {"no scene for drivers", twoScenes(), KesUIMode_Hooks, KesTimelineKind::Empty, None, false, KesWindowToolbarKind::Document,
         "Select a scene to edit drivers inside the scene."},
        {"animations", selecting(twoScenes(), {0}), KesUIMode_Animation, KesTimelineKind::Animation, Document, true, KesWindowToolbarKind::Document,
         ""},
        {"two scenes for animations", selecting(twoScenes(), {0, 1}), KesUIMode_Animation, KesTimelineKind::Empty, None, false,
         KesWindowToolbarKind::Document, "Select a scene to edit animations inside the scene."},
        {"scenes", selecting(twoScenes(), {0}), KesUIMode_Normal, KesTimelineKind::Empty, None, false, KesWindowToolbarKind::Document,
         "No Editor Selected"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        Window &w = open(contextOf(c.model, {.uiMode = c.uiMode}));
        ASSERT_EQ(w.timelines->made.size(), 1u);
        const std::shared_ptr<TimelineDouble> &timeline = w.timelines->made.back();
        EXPECT_EQ(controller().timelineController(), timeline);
        EXPECT_EQ(timeline->kind(), c.kind);
        EXPECT_EQ(timeline->substituted, &w.animationArea);
        EXPECT_EQ(controller().animationView(), timeline->view());
        const std::shared_ptr<KesContextBridge> expected =
            c.bridge == Container ? std::shared_ptr<KesContextBridge>(controller().transitionModelContainer())
                                  : c.bridge == Document ? std::shared_ptr<KesContextBridge>(bridge) : nullptr;
        EXPECT_EQ(timeline->bridge, expected);
        EXPECT_EQ(timeline->playable.lock() != nullptr, c.playable);
        EXPECT_EQ(timeline->message, QString::fromUtf8(c.message));
        EXPECT_EQ(w.window->current, c.toolbar);
        // An editor made while the timelines are still collapsed takes the keyboard.
        const bool focused = !w.window->madeFirstResponder.empty() && w.window->madeFirstResponder.back() == timeline->view();
        EXPECT_EQ(focused, c.kind != KesTimelineKind::Empty);
        window.reset();
    }
}

TEST_F(KesUIControllerTest, AKeptTimelineStaysAndLeavingTheEditorCollapsesTheSplit)
{
    const KesModelPtr model = selecting(twoScenes(), {0});
    Window &w = open(contextOf(model, {.uiMode = KesUIMode_Animation}));
    const auto animation = controller().timelineController();
    ASSERT_EQ(animation->kind(), KesTimelineKind::Animation);
    EXPECT_FALSE(w.split->collapsed);
    EXPECT_TRUE(w.split->calls.back().animate);

    // Nothing that decides the kind has changed, so the timeline must be the same object and the
    // factory must not be asked again.
    publish(contextOf(model, {.uiMode = KesUIMode_Animation}));
    EXPECT_EQ(controller().timelineController(), animation);
    EXPECT_EQ(w.timelines->made.size(), 1u);

    // Counted just before the mode changes, so that + 1 below proves a single collapse.
    const size_t splitCalls = w.split->calls.size();
    publish(contextOf(model));
    ASSERT_EQ(w.timelines->made.size(), 2u);
    EXPECT_EQ(controller().timelineController()->kind(), KesTimelineKind::Empty);
    EXPECT_EQ(w.timelines->made.back()->message, QStringLiteral("No Editor Selected"));
    // The first timeline's view has already taken the place of the window's area, so the next one
    // replaces that view.
    EXPECT_EQ(w.timelines->made.back()->substituted, animation->view());
    ASSERT_EQ(w.split->calls.size(), splitCalls + 1);
    EXPECT_TRUE(w.split->calls.back().collapsed);
    EXPECT_TRUE(w.split->calls.back().animate);
    EXPECT_EQ(w.split->calls.back().delay, 0);

    // The window's toolbar is set once, and again only for another one.
    EXPECT_EQ(w.window->toolbarChanges, std::vector<KesWindowToolbarKind>{KesWindowToolbarKind::Document});
}

TEST_F(KesUIControllerTest, EveryUpdatePostsTheToolAndAsksTheToolbarToValidate)
{
    std::vector<long> tools;
    int validations = 0;
    // The address of this number is the key for both observers, so one removeObserver call ends
    // them together. They write to locals by reference and must be gone before the test returns.
    const int observer = 0;
    // The window opens before the observers are added, as they listen to this controller. Its
    // first update is therefore not counted, and the two contexts published below give two tools
    // and two validations.
    Window &w = open(contextOf(twoScenes()));
    WDMNotificationCenter::addObserver(
        &observer,
        [&](const KesNotification &n) {
            const auto info = n.userInfo;
            const auto tool = info ? kes_cast<ns::Number>(info->objectForKey(QStringLiteral("tool"))) : nullptr;
            // A notification without a numeric tool is recorded as -1, so it shows up in the
            // comparison and is not skipped.
            tools.push_back(tool ? long(tool->integerValue()) : -1);
        },
        KesToolDidChangeNotification, static_cast<const KesActionTarget *>(&controller()));
    WDMNotificationCenter::addObserver(&observer, [&](const KesNotification &) { ++validations; }, KesToolbarNeedsValidationNotification,
                                       static_cast<const KesActionTarget *>(&controller()));
    publish(KesContext::emptyContext()->replacingModel(twoScenes(), KesModelSettings::modelSettings()->replacingTool(KesTool_Rectangle),
                                                       KesEmptyInterfaceArray()));
    publish(contextOf(twoScenes()));
    WDMNotificationCenter::removeObserver(&observer);
    EXPECT_EQ(tools, (std::vector<long>{KesTool_Rectangle, KesTool_Select}));
    EXPECT_EQ(validations, 2);
    EXPECT_EQ(w.transport->textColor, QColor(Qt::black));
    EXPECT_TRUE(w.transport->mainColor.isValid());
}

TEST_F(KesUIControllerTest, ZoomTitles)
{
    // The title is the zoom times 100, rounded to a whole number with halves going up: 0.125 is
    // 12.5 and shows 13%, 0.005 is 0.5 and shows 1%, 0.0049 is 0.49 and shows 0%.
    const struct {
        double zoom;
        const char *title;
    } cases[] = {{1.0, "100%"}, {0.125, "13%"}, {0.005, "1%"}, {64, "6400%"}, {0.5, "50%"}, {0.0049, "0%"}};
    Window &w = open(contextOf(twoScenes()));
    EXPECT_EQ(w.toolbars->titles[KesWindowToolbarKind::Document], QStringLiteral("100%"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        controller().updateDisplayedZoom(c.zoom);
        EXPECT_EQ(w.toolbars->titles[KesWindowToolbarKind::Document], QString::fromUtf8(c.title));
        EXPECT_EQ(w.toolbars->titles[KesWindowToolbarKind::Transition], QString::fromUtf8(c.title));
    }
    // A camera move shows the canvas's new zoom.
    w.canvas->view->zoomTo(2.0);
    controller().editorViewDidChangeCamera(w.canvas->view.get());
    // The expected title is worked out from the canvas's own zoom, not from the 2.0 asked for, so
    // the check holds wherever the canvas ends up.
    EXPECT_EQ(w.toolbars->titles[KesWindowToolbarKind::Document], QString::number(qRound(w.canvas->view->zoom() * 100)) + QLatin1Char('%'));
}

TEST_F(KesUIControllerTest, TransportButtonsShowThePlaybackOfTheSettings)
{
    Window &w = open(contextOf(animatedSelected(), {.uiMode = KesUIMode_Animation, .playing = true, .recording = KesRecordingMode_Recording}));
    EXPECT_TRUE(w.transport->play);
    EXPECT_TRUE(w.transport->record);
    EXPECT_FALSE(w.transport->loop);
    // Looping belongs to the controller's playback, not to the settings in a context. Setting it
    // is followed by a context, and the button is checked after that update.
    controller().playback()->isLooping = true;
    publish(contextOf(animatedSelected(), {.uiMode = KesUIMode_Animation}));
    EXPECT_FALSE(w.transport->play);
    EXPECT_FALSE(w.transport->record);
    EXPECT_TRUE(w.transport->loop);
}

// ---- the transition being edited

TEST_F(KesUIControllerTest, AnEditInsideTheTransitionMergesOnceAndTheMergeDoesNotRebuild)
{
    const KesModelPtr document = magicMove();
    // Documents open showing their scenes; the transition editor opens later.
    open(contextOf(document));
    // The document is recording, but the nested context has to come out as basic and without
    // symbol animations, so its settings are not simply those of the document.
    publish(contextOf(document, {.uiMode = KesUIMode_Transition, .recording = KesRecordingMode_Recording}));
    const auto container = controller().transitionModelContainer();
    const KesContextPtr nested = container->transitionContext();
    ASSERT_NE(nested->model(), nullptr) << "the mixed model is installed";
    EXPECT_EQ(controller().transitionModel(), nested->model());
    EXPECT_EQ(nested->settings()->recordingMode(), KesRecordingMode_Basic);
    EXPECT_FALSE(nested->settings()->allowsSymbolAnimations());
    EXPECT_TRUE(bridge->sent.empty()) << "installing the mixed model merges nothing";

    // While the merge runs, the document publishes its merged context.
    bool mergingWhilePublished = false;
    // This runs inside the send, in the middle of the merge. The path is: setContext on the
    // container, the merge command, this callback, a published document context. The update that
    // follows would normally rebuild the nested context and throw the edit away, so the controller
    // has to know that the merge is its own.
    bridge->onSent = [&](const KesTestRecordingBridge::Sent &) {
        mergingWhilePublished = controller().isMergingTransitionModelToDocumentModel();
        publish(contextOf(document, {.uiMode = KesUIMode_Transition}));
    };
    const KesModelPtr edited = twoScenes();
    container->setContext(nested->replacingModel(edited));
    bridge->onSent = nullptr;

    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_MergeTransitionContext});
    EXPECT_EQ(bridge->sent[0].data, container->transitionContext());
    EXPECT_TRUE(mergingWhilePublished);
    EXPECT_EQ(container->transitionContext()->model(), edited) << "the merge's own context change leaves the nested context";
    EXPECT_EQ(controller().transitionModel(), edited);

    // Any later document change rebuilds the nested context, and merges nothing back.
    publish(contextOf(document, {.uiMode = KesUIMode_Transition}));
    // Outside a merge the document wins: the nested context is built anew from it and the edited
    // model is gone. The count of 1 shows that this rebuild is not taken for an edit.
    EXPECT_NE(container->transitionContext()->model(), edited);
    EXPECT_EQ(bridge->commands().size(), 1u);
}

TEST_F(KesUIControllerTest, TheTransitionCanvasComesAndGoesWithTheMode)
{
    const KesModelPtr document = magicMove();
    Window &w = open(contextOf(document));
    EXPECT_TRUE(w.canvas->view->isActive());
    EXPECT_TRUE(w.transitionEditors->made.empty());

    publish(contextOf(document, {.uiMode = KesUIMode_Transition}));
    ASSERT_EQ(w.transitionEditors->made.size(), 1u);
    const auto &made = w.transitionEditors->made[0];
    EXPECT_EQ(made.frame, w.canvas->frame());
    EXPECT_EQ(made.transition, std::shared_ptr<KesContextBridge>(controller().transitionModelContainer()));
    EXPECT_EQ(made.original, std::shared_ptr<KesContextBridge>(bridge));
    EXPECT_EQ(made.editorView, w.canvas->view);
    EXPECT_EQ(w.canvas->above.size(), 1u);
    EXPECT_EQ(made.view->start, &w.toolbars->start);
    EXPECT_EQ(made.view->end, &w.toolbars->end);
    EXPECT_NE(made.view->playable.lock(), nullptr);
    EXPECT_NE(made.view->cameraDelegate.lock(), nullptr);
    // One canvas is active at a time: the scene canvas gives way, and the text editor moves over
    // to the transition's canvas.
    EXPECT_FALSE(w.canvas->view->isActive());
    EXPECT_EQ(controller().activeEditorView(), made.view->canvasView);
    EXPECT_EQ(controller().textEditor()->editorView(), made.view->canvasView) << "the text editor stands over the transition's canvas";
    const std::shared_ptr<KesContextBridge> container = controller().transitionModelContainer();
    EXPECT_EQ(controller().currentContextBridge(), container);
    // The panels follow the current bridge; the inspector edits with the scene canvas.
    EXPECT_EQ(w.inspector->bridge, container);
    EXPECT_EQ(w.browser->bridge, container);
    EXPECT_EQ(w.inspector->editor, w.canvas->view);
    // The starting state is set before publish returns and the animation begins a turn later, so
    // the log ends with "initial" here and gets "animate in" after the turn.
    EXPECT_EQ(made.view->log, (QStringList{"active", "height 240", "initial"}));
    turn();
    EXPECT_EQ(made.view->log.last(), QStringLiteral("animate in"));

    // Held here, since the controller lets go of the editor at once while its log still has to be
    // read.
    const std::shared_ptr<TransitionEditorDouble> leaving = made.view;
    publish(contextOf(document));
    EXPECT_EQ(controller().transitionEditorView(), nullptr);
    EXPECT_FALSE(leaving->active);
    EXPECT_TRUE(w.canvas->view->isActive());
    EXPECT_EQ(leaving->log.last(), QStringLiteral("inactive"));
    // Leaving has two steps as well: the editor is inactive and forgotten by the controller within
    // the update, and is animated out a turn later.
    turn();
    EXPECT_EQ(leaving->log.last(), QStringLiteral("animate out"));
    EXPECT_EQ(controller().activeEditorView(), w.canvas->view);
    EXPECT_EQ(controller().textEditor()->editorView(), w.canvas->view);
    EXPECT_EQ(w.inspector->bridge, std::shared_ptr<KesContextBridge>(bridge));
    EXPECT_EQ(w.browser->bridge, std::shared_ptr<KesContextBridge>(bridge));
}

// ---- requests a context carries

TEST_F(KesUIControllerTest, AnErrorShowsAtOnceAndAFloatingMenuOnTheNextTurn)
{
    Window &w = open(contextOf(twoScenes()));
    std::vector<std::shared_ptr<const KesInterface_FloatingMenu>> menus;
    controller().setFloatingMenuPresenter([&](const std::shared_ptr<const KesInterface_FloatingMenu> &menu) { menus.push_back(menu); });

    const KesSystemEventPtr event = KesSystemEvent::eventWithCommand(1, nullptr, w.canvas->view, nullptr);
    const auto menu = KesInterface_FloatingMenu::menuWithItems({});
    const auto error = KesInterface_Error::errorWithMessage(QStringLiteral("Cannot group a scene."), event, cg::Rect(10, 20, 30, 40));
    // The menu stands first in the list and the error second, yet the error is shown first. The
    // kind of request decides when it runs, not its place in the list.
    publish(contextOf(twoScenes(), {}, interfacesOf({menu, error})));

    ASSERT_EQ(w.errorBubble->shown.size(), 1u);
    EXPECT_EQ(w.errorBubble->shown[0].message, QStringLiteral("Cannot group a scene."));
    EXPECT_EQ(w.errorBubble->shown[0].rect, cg::Rect(10, 20, 30, 40));
    EXPECT_EQ(w.errorBubble->shown[0].origin, event->origin());
    EXPECT_EQ(w.errorBubble->shown[0].edge, 2);
    EXPECT_TRUE(menus.empty());
    turn();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], menu);
    controller().hideError();
    EXPECT_EQ(w.errorBubble->hidden, 1);
}

TEST_F(KesUIControllerTest, AnImportWaitsATurnAndLandsInTheCurrentModelsScene)
{
    Window &w = open(contextOf(twoScenes()));
    const KesModelPtr before = twoScenes();
    // The navigator belongs to the model as it was when the request was made. By the time the
    // import runs another model is current, so the scene has to be looked up in that one.
    const auto navigator = KesModelNavigator::navigatorWithModel(before)->navigatorToSceneWithIndex(1);
    publish(contextOf(before, {}, interfacesOf({KesInterface_ImportContent::importContentObjects({}, navigator, {5, 6, 0})})));
    EXPECT_TRUE(w.document->imports.empty());
    // Another edit comes first: the scene is found again in its model.
    const KesModelPtr after = selecting(before, {1});
    publish(contextOf(after));
    turn();
    ASSERT_EQ(w.document->imports.size(), 1u);
    ASSERT_NE(w.document->imports[0].navigator, nullptr);
    EXPECT_EQ(w.document->imports[0].navigator->scene(), after->scenes().at(1));
    EXPECT_EQ(w.document->imports[0].point.x, 5);
}

TEST_F(KesUIControllerTest, TheDeletionDialogNamesTheScenesAndSendsTheChosenCommand)
{
    KesScriptedAlertPresenter &script = scriptAlerts();
    open(contextOf(twoScenes()));
    turn();
    // Answers are used up in the order of the dialogs: the first button for one scene, the second
    // and the third for three. The fourth call has no names, shows no alert and so needs no
    // answer.
    script.answerWith({KesAlertFirstButtonReturn, KesAlertFirstButtonReturn + 1, KesAlertFirstButtonReturn + 2});
    const QStringList one{QStringLiteral("Card")};
    const QStringList three{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    controller().presentDialogForDeletingSymbolicatedScenes(one);
    controller().presentDialogForDeletingSymbolicatedScenes(three);
    controller().presentDialogForDeletingSymbolicatedScenes(three);
    controller().presentDialogForDeletingSymbolicatedScenes({});

    ASSERT_EQ(script.shownAlerts().size(), 3u);
    const KesAlert &first = script.shownAlerts()[0];
    EXPECT_EQ(first.messageText, QStringLiteral("Are you sure you want to delete scene \u201CCard\u201D?"));
    EXPECT_EQ(first.informativeText,
              QStringLiteral("This scene is being used as Symbol in this document. If you choose \u201CJust Delete\u201D, symbol instances will "
                             "display a placeholder image instead. If you choose \u201CDetach & Delete\u201D, symbol instances will be replaced "
                             "with the contents of this scene."));
    EXPECT_EQ(first.buttons, (QStringList{"Just Delete", "Detach & Delete", "Cancel"}));
    EXPECT_EQ(first.style, KesAlertStyle::Informational);
    EXPECT_EQ(script.shownAlerts()[1].messageText, QStringLiteral("Are you sure you want to delete 3 scenes?"));
    EXPECT_TRUE(script.shownAlerts()[1].informativeText.startsWith(QStringLiteral("These scenes are being used as Symbol")));

    // Three alerts give two commands, because Cancel sends nothing.
    ASSERT_EQ(bridge->commands(), (std::vector<long>{KesCommand_DeleteSymbolScenes, KesCommand_DetachAndDeleteSymbolScenes}));
    const auto names = [](const KesObjectPtr &data) {
        QStringList list;
        if (const auto array = kes_cast<ns::Array>(data))
            for (const KesObjectPtr &name : array->objects()) list << name->description();
        return list;
    };
    EXPECT_EQ(names(bridge->sent[0].data), one);
    EXPECT_EQ(names(bridge->sent[1].data), three);
}

TEST_F(KesUIControllerTest, TheDeletionDialogOfAContextWaitsATurn)
{
    KesScriptedAlertPresenter &script = scriptAlerts();
    open(contextOf(twoScenes()));
    publish(contextOf(twoScenes(), {}, interfacesOf({KesInterface_DeleteSymbolicatedSceneDialog::interfaceForSceneNames({"Card"})})));
    // The alert is asked for after publish has returned, so the update that carries the request is
    // finished before a dialog can hold it up.
    EXPECT_TRUE(script.shownAlerts().empty());
    turn();
    EXPECT_EQ(script.shownAlerts().size(), 1u);
}

TEST_F(KesUIControllerTest, TheImportAlert)
{
    KesScriptedAlertPresenter &script = scriptAlerts();
    open(contextOf(twoScenes()));
    controller().showImportAlertForError(nullptr);
    ASSERT_EQ(script.shownAlerts().size(), 1u);
    EXPECT_EQ(script.shownAlerts()[0].messageText, QStringLiteral("Could not to import file."));
    EXPECT_EQ(script.shownAlerts()[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(script.shownAlerts()[0].style, KesAlertStyle::Critical);
}

TEST_F(KesUIControllerTest, OnlyWebAndMailAddressesAreOpened)
{
    // The scheme decides, and what is let through is http, https and mailto. Capitals make no
    // difference, since QUrl keeps the scheme in lower case; a relative path has no scheme and is
    // refused like the other schemes here.
    const struct {
        const char *url;
        bool opened;
    } cases[] = {
        {"https://example.com/help", true},
        {"http://example.com", true},
        {"mailto:support@example.com", true},
        {"HTTPS://example.com/upper", true},
        {"file:///etc/passwd", false},
        {"tirra://open?x", false},
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"relative/path", false},
    };
    Window &w = open(contextOf(twoScenes()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        // One window serves the rows, so what an earlier one opened is dropped first. The log
        // capture is made anew in each row for the same reason.
        w.opened.clear();
        KesLogCapture log;
        publish(contextOf(twoScenes(), {}, interfacesOf({KesInterface_OpenURL::interfaceWithURL(QUrl(QString::fromUtf8(c.url)))})));
        EXPECT_EQ(w.opened.size(), c.opened ? 1u : 0u);
        // A refused address must leave a trace in the log, and an opened one must not.
        EXPECT_EQ(log.contains("Not opening the address"), !c.opened);
    }
}

TEST_F(KesUIControllerTest, SelectAllRequestSelectsTheWholeText)
{
    Window &w = open(contextOf(twoScenes()));
    KesTextEditorView *editor = controller().textEditor();
    ASSERT_NE(editor, nullptr);
    editor->setString(QStringLiteral("Hello"));
    // The selection starts empty, so the 5 letters of "Hello" can be selected by the request
    // alone.
    editor->setSelectedRange({0, 0});
    publish(contextOf(twoScenes(), {}, interfacesOf({KesInterface_SelectAllInTextEditor::interface()})));
    EXPECT_EQ(editor->selectedRange().length, 5);
    (void)w;
}

} // namespace
