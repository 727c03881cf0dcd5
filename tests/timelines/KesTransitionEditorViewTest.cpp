// The transition canvas without its widget: the scenes it shows and where,
// the toolbar thumbnails it selects and refreshes, its fades and removal on
// a manual clock, and its events' origin.

#include "KesEventFixtures.h"
#include "KesTestRecordingBridge.h"
#include "KesTimelineFixtures.h"

#include "editor/KesCamera.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStream.h"
#include "model/KesModelSettings.h"
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/layers/CAAnimation.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesInputState.h"
#include "timelines/views/KesTransitionEditorView.h"
#include "timelines/views/KesTransitionScenePreview.h"

#include <gtest/gtest.h>

using namespace kes_timeline;

namespace {

// Feeds contexts to a transition canvas through two recording bridges, one holding the transition
// and one the document, and reads the result back from fakes that log what they are handed. The
// preview, composer and renderer append to lists, so a test looks at the last entry for the newest
// state or at the whole list for how often something ran. The fixture puts a manual clock into the
// shared main run loop before it makes the view, so fades and the delayed removal move on only
// when a test advances that clock. Due work then needs runUntilIdle as well.
struct RecordingPreview final : KesTransitionScenePreview {
    void updateForScene(const KesScenePtr &scene, const KesContextPtr &context) override
    {
        // Names are kept in call order, so comparing the whole list with {"A"} checks both which
        // scene came and that it came once.
        updated.push_back(scene->name());
        contexts.push_back(context);
    }
    // Keeps just the latest state, so a test must look after each change of time to see a
    // selection being cleared.
    void setIsSelected(bool isSelected) override { selected = isSelected; }
    std::vector<QString> updated;
    std::vector<KesContextPtr> contexts;
    bool selected = false;
};

// The scenes the layer renderer is asked for, each a plain layer the size of its scene.
struct RecordingComposer final : KesCanvasLayerComposer {
    ca::LayerRef layerForScene(const KesScenePtr &scene, const KesContextPtr &context) override
    {
        // Both halves are logged because the canvas can ask for a document scene or for the
        // transition, each with its own context.
        asked.push_back({scene, context});
        ca::LayerRef layer = ca::Layer::make();
        const cg::Rect frame = scene->frameWithoutContext();
        // Only the frame is set here. The name, filters, rasterizing and moved origin that the
        // layer checks find later are not this fake's doing.
        layer->setFrame(frame);
        return layer;
    }
    std::vector<std::pair<KesScenePtr, KesContextPtr>> asked;
};

// Both display calls append to one list, so shown.back() is the latest request whichever call made
// it. The empty overrides cover calls whose arguments these tests do not look at.
struct RecordingRenderer final : KesCanvasRenderer {
    struct Shown {
        KesScenePtr scene;
        KesPoint2D origin;
        KesContextPtr context;
    };
    void setDrawSceneBorders(bool) override {}
    void setRenderingScale(double) override {}
    void setCameraTransform(const ca::Transform3D &) override {}
    void scheduleDisplayOfScenes(const KesSceneArray &scenes, const KesContextPtr &context) override
    {
        // This call carries no origin. NAN equals nothing, itself included, so a check for x 500
        // fails if the scene came this way instead of through scheduleDisplayOfScene.
        for (const KesScenePtr &s : scenes) shown.push_back({s, {NAN, NAN}, context});
    }
    void scheduleDisplayOfScene(const KesScenePtr &scene, KesPoint2D origin, bool, const KesContextPtr &context) override
    {
        shown.push_back({scene, origin, context});
    }
    void scheduleDisplayOfReusedScenes() override {}
    void scheduleClearDisplay() override { ++clears; }
    void setHidden(bool) override {}
    void keepOnlyImageTexturesForKeys(const std::vector<QByteArray> &) override {}
    std::vector<Shown> shown;
    int clears = 0;
};

// A transition scene of the size with one layer building in over {0.2, 0.8}.
KesModelPtr transitionOfSize(cg::Size size)
{
    // The ordinary scene serves as a source of parts: its root layer and library go into the
    // transition. The build-in over {0.2, 0.8} is what gives the transition its animation
    // interval.
    const KesScenePtr base = scene("Base", {with(rect("L"), "opacity", buildIn({0.2, 0.8}))}, cg::Rect(0, 0, size.width, size.height));
    const auto transition = KesSceneTransition::sceneWithParts({
        .redovovID = nullptr,
        .rootLayer = base->rootLayer(),
        .sourceSceneName = QStringLiteral("A"),
        .destinationSceneName = QStringLiteral("B"),
        .library = base->library(),
        .animationGroup = KesAnimationGroup::animationGroupWithSelection(0, true, KesBuildKind_None),
        .animationGroupBuildIn = KesAnimationGroup::animationGroupWithSelection(0, true, KesBuildKind_BuildIn),
        .animationGroupBuildOut = KesAnimationGroup::animationGroupWithSelection(0, true, KesBuildKind_BuildOut),
        .animationGroupRebuild = KesAnimationGroup::animationGroupWithSelection(0, true, KesBuildKind_Rebuild),
    });
    // The transition is both the model's only scene and its edited one, so scenes().front() finds
    // it, which contextWith and the tests rely on.
    KesModel::Parts parts;
    parts.scenes = {transition};
    parts.editedScene = transition;
    return KesModel::modelWithScenes(parts);
}

// The document: A at the origin, B at (500, 100), a magic move from A to
// B (or to a scene that does not exist), selected when asked.
KesModelPtr documentModel(bool withEndScene = true, bool selected = true)
{
    // The scenes share the size 375 × 667 but differ in origin, so a test can tell from (500, 100)
    // alone that the end scene's place was used.
    const KesSceneArray scenes{scene("A", {rect("L")}, cg::Rect(0, 0, 375, 667)), scene("B", {rect("L")}, cg::Rect(500, 100, 375, 667))};
    // "Nowhere" matches no scene in the list, so the event stays in the model while its target
    // cannot be found.
    const QString target = withEndScene ? qs("B") : qs("Nowhere");
    const KesModelPtr model = modelWithEvents(scenes, {event("A", click("L"), KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), target))});
    // Guards the events()[0] below, which would read past the end of an empty list.
    if (model->events().empty()) return model;
    if (!selected) return model;
    // Selecting goes through a navigator over the model, and modelOf takes the changed model back
    // out; the model built above stays unselected.
    return modelOf(KesModelNavigator::navigatorWithModel(model)->selectEvents({model->events()[0]}));
}

// The default time 0.5 lies inside the transition's interval {0.2, 0.8}, so the canvas starts with
// the playhead at neither end.
KesContextPtr contextWith(const KesModelPtr &model, double time = 0.5)
{
    // The time is stored under the first scene's name, so the model must have at least one scene.
    // For the document that name is "A", for the transition model it is the transition's own.
    const QString name = model->scenes().front()->name();
    const KesModelSettingsPtr settings = KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Transition)->replacingTime(time, name);
    return KesContext::emptyContext()->replacingModel(model, settings, KesContext::emptyContext()->interfaces());
}

// Members are built in the order they are declared: the input state before the override that takes
// it, and the bridges, composer and renderer before the constructor body hands them to the view.
struct TransitionEditorView : ::testing::Test {
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(100);
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    // Puts the scripted input in place of the installed source, so the Shift key that slows the
    // fades is set by a test and not by the keyboard.
    KesInstalled<KesInputStateSource>::Override inputOverride{input};
    std::shared_ptr<KesTestRecordingBridge> document = std::make_shared<KesTestRecordingBridge>(contextWith(documentModel()));
    std::shared_ptr<KesTestRecordingBridge> transition = std::make_shared<KesTestRecordingBridge>(contextWith(transitionOfSize({375, 667})));
    std::shared_ptr<RecordingComposer> composer = std::make_shared<RecordingComposer>();
    std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
    std::shared_ptr<RecordingPreview> start = std::make_shared<RecordingPreview>(), end = std::make_shared<RecordingPreview>();
    KesTransitionEditorViewPtr view;

    // The main run loop is shared by the tests of the process, so it is reset first, then given
    // this fixture's clock, and only then is the view made.
    TransitionEditorView()
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        view = KesTransitionEditorView::transitionEditorViewWithFrame(cg::Rect(0, 0, 1000, 700), transition, document, nullptr, renderer, composer);
        // The previews are attached after the view exists and start out empty and unselected, so
        // what they record comes from then on.
        view->setStartSceneView(start);
        view->setEndSceneView(end);
    }
    // The body runs before the members are destroyed, so the loop is emptied while the view and
    // the clock are still alive.
    ~TransitionEditorView() override { KesRunLoop::main().reset(); }

    // Keeps the model and swaps only the settings, so the transition scene stays the same object
    // while the playhead moves.
    void setTime(double t) { transition->setContext(contextWith(transition->currentContext()->model(), t)); }
    // Gives -1 when the value holds no colour. No test expects that alpha, so a missing background
    // fails instead of passing for a transparent one.
    static double alphaOf(const ca::AnimationValue &value)
    {
        const cg::Color *color = value.get<cg::Color>();
        return color ? color->alpha : -1;
    }
};

} // namespace

TEST_F(TransitionEditorView, ItShowsTheTransitionScenesAndCarriesTheTransitionEditorsOriginKind)
{
    ASSERT_NE(view->transitionScene(), nullptr);
    // Compares the scene objects, not their names: the canvas must show the very scene in the
    // transition bridge's model.
    EXPECT_EQ(view->transitionScene(), transition->currentContext()->model()->scenes().front());
    ASSERT_NE(view->startScene(), nullptr);
    ASSERT_NE(view->endScene(), nullptr);
    EXPECT_EQ(view->startScene()->name(), qs("A"));
    EXPECT_EQ(view->endScene()->name(), qs("B"));
    EXPECT_EQ(view->originKind(), KesSystemEventOriginKind_SceneTransitionEditor);
    EXPECT_EQ(view->context(), transition->currentContext()) << "it follows the transition bridge although uiMode is 2";
    EXPECT_TRUE(view->shouldUpdateForContext(*transition->currentContext()));
    EXPECT_EQ(view->originalContext(), document->currentContext());

    // A press goes to the transition bridge, never to the document.
    view->setIsActive(true);
    KesPlatformEvent press;
    press.type = KesPlatformEventType_LeftMouseDown;
    // The middle of the 1000 × 700 view.
    press.locationOnScreen = cg::Point(500, 350);
    press.clickCount = 1;
    // The stream is made separately just to read the origin of its event. Together with the
    // mouseDown below it still leaves a single entry in transition->sent.
    const KesSystemEventStreamPtr stream = view->eventStreamWithNSEvent(press);
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(stream->currentEvent()->origin(), nullptr);
    EXPECT_EQ(stream->currentEvent()->origin()->originKind(), KesSystemEventOriginKind_SceneTransitionEditor);
    view->mouseDown(press);
    EXPECT_EQ(transition->sent.size(), 1u);
    EXPECT_TRUE(document->sent.empty());
}

TEST_F(TransitionEditorView, TheBackgroundIsANearBlackGrey)
{
    const cg::Color color = KesTransitionEditorView::backgroundColor();
    double rgba[4];
    // An assertion, because rgba is uninitialised and holds usable numbers only if the conversion
    // succeeds.
    ASSERT_TRUE(cg::ColorGetSRGBComponents(color, rgba));
    double h = 0, s = 0, b = 0;
    // Hue is computed but not checked, since it means nothing for a grey.
    cg::ColorRGBToHSB(rgba[0], rgba[1], rgba[2], &h, &s, &b);
    EXPECT_NEAR(s, 0, 1e-9);
    EXPECT_NEAR(b, 0.1, 1e-9);
    EXPECT_NEAR(rgba[0], rgba[2], 1e-9) << "no saturation: every channel alike";
    EXPECT_EQ(rgba[3], 1);
}

TEST_F(TransitionEditorView, ThePlayheadSelectsTheThumbnailOfItsEnd)
{
    // The case times are chosen relative to these two ends, so the interval is checked before they
    // are used.
    ASSERT_NEAR(view->transitionScene()->animationTimeInterval().min, 0.2, 1e-9);
    ASSERT_NEAR(view->transitionScene()->animationTimeInterval().max, 0.8, 1e-9);
    struct Case {
        double time;
        bool start, end;
    };
    // The ends have some slack: 0.2 + 5e-6 still counts as the start and 0.8 - 5e-6 already as the
    // end. The order matters too, as 0.5 follows a selected start thumbnail and so shows that the
    // selection is taken away again.
    for (const Case c : {Case{0.1, true, false}, Case{0.2 + 5e-6, true, false}, Case{0.5, false, false}, Case{0.8 - 5e-6, false, true},
                         Case{2, false, true}}) {
        setTime(c.time);
        EXPECT_EQ(start->selected, c.start) << "at " << c.time;
        EXPECT_EQ(end->selected, c.end) << "at " << c.time;
    }
}

TEST_F(TransitionEditorView, DocumentEditsRefreshTheThumbnailsOnlyWhileTheCanvasIsActive)
{
    // A newly built document has equal content but is a different context object, so the
    // comparison below can tell whether the view took it.
    document->setContext(contextWith(documentModel()));
    EXPECT_TRUE(start->updated.empty()) << "inactive: only the context is kept";
    EXPECT_EQ(view->originalContext(), document->currentContext());

    view->setIsActive(true);
    document->setContext(contextWith(documentModel()));
    // One entry after both activating and setting a context: activating does not add a refresh of
    // its own.
    EXPECT_EQ(start->updated, std::vector<QString>{qs("A")});
    EXPECT_EQ(end->updated, std::vector<QString>{qs("B")});
    EXPECT_EQ(start->contexts.back(), document->currentContext()) << "the scenes are shown in the document's context";

    // Without the target scene neither thumbnail changes.
    document->setContext(contextWith(documentModel(false)));
    // Scene "A" still exists here, yet its thumbnail is left alone too: the two are refreshed as a
    // pair or not at all.
    EXPECT_EQ(start->updated.size(), 1u);
    EXPECT_EQ(end->updated.size(), 1u);
    EXPECT_EQ(view->endScene(), nullptr);
    // Nor without a selected transition.
    document->setContext(contextWith(documentModel(true, false)));
    // The document still has both scenes and the event. The start scene is found through the
    // selected event, so clearing the selection alone makes it null.
    EXPECT_EQ(view->startScene(), nullptr);
    EXPECT_EQ(start->updated.size(), 1u);
}

// The times fall before, inside and after {0.2, 0.8}. At 1.5 the transition itself is still
// expected, not "B". A null scene name in a case stands for the transition, whose name is read
// from the view.
TEST_F(TransitionEditorView, BothRenderersShowTheStartSceneUpToTheStartThenTheTransitionAtTheEndScenesOrigin)
{
    struct Case {
        double time;
        const char *scene;
        bool inDocument;
    };
    const QString transitionName = view->transitionScene()->name();
    for (const Case c : {Case{0.1, "A", true}, Case{0.5, nullptr, false}, Case{1.5, nullptr, false}}) {
        const QString expected = c.scene ? qs(c.scene) : transitionName;
        // The time must be set before the context is read, because setTime gives the transition
        // bridge a new context object and the checks compare objects.
        const KesContextPtr expectedContext = [&] {
            setTime(c.time);
            return c.inDocument ? document->currentContext() : transition->currentContext();
        }();
        // The GPU path (the default renderer).
        ASSERT_FALSE(renderer->shown.empty());
        // Earlier requests stay in the list, so only the last one belongs to this time.
        EXPECT_EQ(renderer->shown.back().scene->name(), expected) << "at " << c.time;
        EXPECT_EQ(renderer->shown.back().context, expectedContext) << "at " << c.time;
        // The origin is that of "B" even while "A" is shown, although A's own frame starts at (0,
        // 0). Both scenes therefore appear in the same place.
        EXPECT_EQ(renderer->shown.back().origin.x, 500) << "at " << c.time;
        EXPECT_EQ(renderer->shown.back().origin.y, 100) << "at " << c.time;

        // The layer renderer.
        view->setRenderer(0);
        // Exactly one sublayer in each of the three rounds, so layers from an earlier round must
        // not pile up.
        ASSERT_EQ(view->modelCALayer()->sublayers().size(), 1u) << "at " << c.time;
        const ca::LayerRef &shown = view->modelCALayer()->sublayers().front();
        EXPECT_EQ(shown->name(), expected);
        EXPECT_EQ(composer->asked.back().second, expectedContext);
        EXPECT_EQ(shown->frame().origin.x, 500);
        EXPECT_EQ(shown->frame().origin.y, 100);
        EXPECT_EQ(shown->frame().size.width, 375) << "moved, not resized";
        EXPECT_TRUE(shown->shouldRasterize());
        EXPECT_EQ(shown->magnificationFilter(), ca::FilterNearest);
        EXPECT_EQ(shown->minificationFilter(), ca::FilterLinear);
        // Goes back to the recording renderer, since the next round changes the time first and
        // then reads renderer->shown.
        view->setRenderer(2);
    }
}

TEST_F(TransitionEditorView, ItOpensZoomedToFitTheTransitionSceneInTheInitialHeight)
{
    // This height, not the view's own 700, sets the fit: 700 would give 600 / 667, about 0.90,
    // instead of 400 / 667, about 0.60.
    view->setInitialHeight(500);
    view->setToInitialPosition();
    view->animateToFinalPosition();
    // The clock has not moved since the animation began, so the camera already holds its final
    // zoom.
    EXPECT_NEAR(view->camera()->zoom(), 400.0 / 667, 1e-9) << "(500 − 100) / 667 is smaller than (1000 − 100) / 375";
}

// With s = 0.2 the checks fall at 0.1, 0.3 and 0.5 s after opening: backdrop half in and scenes
// hidden, scenes partly in, everything shown. Closing is checked at 0.1 s, then just before and
// just after 0.4 s.
TEST_F(TransitionEditorView, TheFadesLastTheAnimationSpeedAndTheRemovalFollowsTwiceItLater)
{
    struct Case {
        std::uint64_t flags;
        double s;
    };
    for (const Case c : {Case{0, 0.2}, Case{KesPlatformModifierFlag_Shift, 1.0}}) {
        // Set before the fades start, as animationSpeed() depends on the modifier keys: 0.2 s
        // plain and 1 s with Shift.
        input->setModifierFlags(c.flags);
        EXPECT_EQ(KesTransitionEditorView::animationSpeed(), c.s);
        view->setToInitialPosition();
        // opacity() is the layer's own value, while presentationOpacity() further down is what
        // shows at the clock's current time, part way through a fade.
        EXPECT_EQ(view->modelCALayer()->opacity(), 0);
        EXPECT_EQ(view->orvoLayerPlaceholder()->opacity(), 0);
        EXPECT_EQ(view->interfacesManager()->interfacesLayer()->opacity(), 0);
        EXPECT_EQ(alphaOf(view->layer()->presentationValueForKeyPath(QStringLiteral("backgroundColor"))), 0);

        view->animateToFinalPosition();
        clock->advance(c.s / 2);
        EXPECT_NEAR(alphaOf(view->layer()->presentationValueForKeyPath(QStringLiteral("backgroundColor"))), 0.5, 0.02) << "linear, over s";
        EXPECT_EQ(view->modelCALayer()->presentationOpacity(), 0) << "the scenes wait for the backdrop";
        clock->advance(c.s);
        EXPECT_GT(view->modelCALayer()->presentationOpacity(), 0);
        EXPECT_LT(view->modelCALayer()->presentationOpacity(), 1);
        EXPECT_GT(view->interfacesManager()->interfacesLayer()->presentationOpacity(), 0);
        clock->advance(c.s);
        EXPECT_EQ(view->modelCALayer()->presentationOpacity(), 1);
        EXPECT_EQ(view->orvoLayerPlaceholder()->presentationOpacity(), 1);
        EXPECT_NEAR(alphaOf(view->layer()->presentationValueForKeyPath(QStringLiteral("backgroundColor"))), 1, 1e-9);

        int removals = 0;
        view->setRemoveFromSuperview([&] { ++removals; });
        view->animateToInitialPosition();
        clock->advance(c.s / 2);
        EXPECT_NEAR(view->modelCALayer()->presentationOpacity(), 0.5, 0.05) << "the scenes fade out at once";
        EXPECT_NEAR(alphaOf(view->layer()->presentationValueForKeyPath(QStringLiteral("backgroundColor"))), 1, 1e-9) << "the backdrop waits s";
        // s / 2 has already passed, so this lands 0.01 s short of 2 × s: at 0.39 s for s = 0.2.
        // The later step of 0.02 crosses the limit to 0.41 s.
        clock->advance(2 * c.s - c.s / 2 - 0.01);
        KesRunLoop::main().runUntilIdle();
        EXPECT_EQ(removals, 0) << "not before 2 × s";
        clock->advance(0.02);
        KesRunLoop::main().runUntilIdle();
        EXPECT_EQ(removals, 1);
        // The callback refers to the counter of this round, which ends here, while the view lives
        // on into the next one.
        view->setRemoveFromSuperview(nullptr);
    }
}

TEST_F(TransitionEditorView, TheRemovalWaitsOutADragInTheTrackingMode)
{
    int removals = 0;
    view->setRemoveFromSuperview([&] { ++removals; });
    view->animateToInitialPosition();
    // Entered after the removal was scheduled and held to the end of the test, so the loop below
    // runs in the tracking mode, as during a drag.
    const KesRunLoopModeScope tracking(KesRunLoopMode::EventTracking);
    // Longer than the 0.4 s the removal takes without Shift, so it is due when the loop runs.
    clock->advance(1);
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(removals, 1) << "scheduled in the common modes";
}
