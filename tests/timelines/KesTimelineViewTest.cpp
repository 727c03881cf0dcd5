// The timeline view offscreen: the rows' height, Space, keys and exits,
// the value popover and its commands, the transition view's handle cache,
// the paired bars of a canvas selection, and the super view's frame.
#include "KesPaintCounter.h"
#include "KesTestImageComparison.h"
#include "KesTimelineWidgetFixture.h"
#include "KesTransitionFixtures.h"

#include "editor/KesInterface_EditValueInTimeline.h"
#include "editors/KesValueEditorPopover.h"
#include "handles/KesGizmo_LayerSelection.h"
#include "model/KesCommand.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "timelines/controllers/KesTransitionTimelineController.h"
#include "timelines/core/builders/KesTimelineTransitionGizmoFactory.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/layout/KesTimelineTransformer.h"
#include "timelines/views/KesTimelineSuperView.h"
#include "timelines/views/KesTransitionTimelineView.h"
#include "values/KesNumber.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <gtest/gtest.h>

using namespace kes_timeline_widgets;

namespace {

// Adds to the widget fixture what these cases share: finding a keyframe by time, building a
// context with extra interfaces, and handing a context to the open view. Apart from
// withInterfaces, the helpers read the view or the bridge, so a case calls open() first.
class KesTimelineViewTest : public TimelineWidgetTest {
protected:
    // Compares with a tolerance of 1e-9 because times are doubles. The first match in the view's
    // gizmo order wins, so with two layers keyframed at one time the other is not reachable here.
    // Returns null when nothing matches; callers assert on it before use.
    std::shared_ptr<const KesGizmo_AnimationKeyframe> keyframeAt(double time) const
    {
        for (const KesInterfacePtr &gizmo : view()->timelineGizmos())
            if (auto keyframe = std::dynamic_pointer_cast<const KesGizmo_AnimationKeyframe>(gizmo))
                if (std::abs(keyframe->time() - time) < 1e-9) return keyframe;
        return nullptr;
    }
    // Starts from the empty context and replaces model, settings and interfaces in one step, with
    // the mode set to Animation. The interfaces are moved into a shared constant list, so the
    // caller's vector is used up.
    KesContextPtr withInterfaces(const KesModelPtr &model, std::vector<KesInterfacePtr> interfaces) const
    {
        const auto list = std::make_shared<const std::vector<KesInterfacePtr>>(std::move(interfaces));
        return std::dynamic_pointer_cast<const KesContext>(
            KesContext::emptyContext()->contextReplacingModel(model, KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Animation), list));
    }
    void publish(const KesContextPtr &context)
    {
        // Setting the context is only half of it: the advance lets a reload that waits for the
        // controller's interval run, so the checks after publish() read the view as it is with the
        // new context.
        bridge->setContext(context);
        advance(KesAnimationTimelineController::kReloadInterval);
    }
    // The first context's set-up goes on painting for some turns (its zoom to
    // fit runs once more when the queue turns): cases counting paints begin
    // once a turn paints nothing.
    void waitForAQuietTurn()
    {
        // The bound keeps a view that never stops painting from hanging the run. Reaching it
        // raises no failure: the loop just ends, and a case counting paints would then count the
        // leftovers.
        for (int turn = 0; turn < 50; ++turn) {
            // A new counter each turn, made before the clock moves, so paints of earlier turns do
            // not keep this one from being quiet.
            KesPaintCounter quiet(*view());
            advance(1);
            settle();
            if (quiet.paints == 0) break;
        }
    }
};

TEST_F(KesTimelineViewTest, TheRowsAreAsHighAsTheFirstBarReachesPlusAMargin)
{
    // No bar at all: the empty height.
    open(contextOf(edited(kes_test_document::model({scene("S", {rect("Plain")})}))));
    // Emptying the list by hand makes sure no gizmo the scene brought is left to measure.
    view()->setGizmos({});
    EXPECT_EQ(view()->timelinesHeight(), 38);

    // The first bar decides, wherever its rectangle ends.
    const KesModelPtr model = edited(kes_test_document::model(
        {scene("S", {kes_timeline::with(kes_timeline::with(rect("L"), "left", kes_timeline::keys({0, 1}, {0, 10})), "opacity",
                                        kes_timeline::keys({0.5}, {1})),
                     rect("Plain")})}));
    publish(contextOf(model));
    const KesGizmo_TimelineAnimationGroup *first = nullptr;
    // Every failed cast writes null into first again, so after the loop it is either the bar that
    // ended it or null, which the assertion below catches.
    for (const KesInterfacePtr &gizmo : view()->timelineGizmos())
        if ((first = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo.get()))) break;
    ASSERT_NE(first, nullptr);
    const double end = first->influenceViewRectangleWithTransformer(view()->timelineTransformer().get()).maxY();
    // Together with the fixed height below, this pins the end of the bar as well: 145 - 19 = 126.
    EXPECT_EQ(view()->timelinesHeight(), end + 19);
    // The expanded one-layer scene with two animated rows.
    EXPECT_EQ(view()->timelinesHeight(), 145);
    // The view is never lower than its scroll view, and grows past it.
    EXPECT_GE(view()->height(), 145);
}

TEST_F(KesTimelineViewTest, SpacePansWithoutAStreamAndItsReleaseTogglesPlaybackOnlyInTheTimelineModes)
{
    const KesModelPtr model = leftKeyframedAt({0, 1});
    // One playable serves all rounds, so its playing flag is put back to false in each before the
    // key goes down.
    const auto playable = std::make_shared<RecordingPlayable>();
    struct Case {
        KesUIMode mode;
        bool pans;
        bool toggles;
    };
    // Animation mode comes twice on purpose. Without a pan the release of Space starts playback;
    // after a pan the same release must not, as the key was then used for panning. The remaining
    // modes show which of them toggle at all.
    for (const Case c : {Case{KesUIMode_Animation, false, true}, Case{KesUIMode_Transition, false, true}, Case{KesUIMode_Normal, false, false},
                         Case{KesUIMode_Hooks, false, false}, Case{KesUIMode_Animation, true, false}}) {
        // The last digit of the trace tells the round with the pan (1) from those without (0),
        // since the mode alone would name two rounds alike.
        SCOPED_TRACE(int(c.mode) * 10 + c.pans);
        open(contextOf(model, KesModelSettings::modelSettings()->replacingUIMode(c.mode)));
        controller->setPlayableController(playable);
        playable->playing = false;
        view()->keyDown(keyEvent(KesPlatformEventType_KeyDown, QStringLiteral(" ")));
        EXPECT_TRUE(view()->canvasWindow()->isSpacePressed());
        if (c.pans) {
            // The release is queued before the press, because the whole pan runs inside the one
            // mouseDown call and has to find its end in the source.
            source->addEvent(at(0.1), kesPlatformEvent(KesPlatformEventType_LeftMouseUp));
            view()->mouseDown(kesPlatformEvent(KesPlatformEventType_LeftMouseDown));
            // The button ended the pan: Space is still held.
            EXPECT_TRUE(view()->canvasWindow()->isSpacePressed());
        }
        view()->keyUp(keyEvent(KesPlatformEventType_KeyUp, QStringLiteral(" ")));
        EXPECT_FALSE(view()->canvasWindow()->isSpacePressed());
        EXPECT_EQ(playable->playing, c.toggles);
        // Neither the key nor the pan may reach the bridge; playback is switched directly on the
        // playable.
        EXPECT_TRUE(bridge->sent.empty());
        // Each round opens its own window. The controller is let go before the window it was shown
        // in is deleted, and the pointer is cleared so that nothing later uses or deletes the old
        // window again.
        controller.reset();
        delete window;
        window = nullptr;
    }
}

TEST_F(KesTimelineViewTest, DigitsArrowsAndDeleteReachTheCommandsLettersGoToTheParent)
{
    open(contextOf(leftKeyframedAt({0, 1})));
    struct Case {
        QString characters;
        bool reaches;
    };
    // The arrow is the left one, which macOS reports as the function key character U+F702, and
    // U+007F is its character for the delete key. Each of the three kinds of key must send exactly
    // once.
    for (const Case &c : {Case{QStringLiteral("1"), true}, Case{QString(QChar(0xF702)), true}, Case{QString(QChar(0x7F)), true},
                          Case{QStringLiteral("a"), false}, Case{QStringLiteral("z"), false}}) {
        SCOPED_TRACE(c.characters.toStdString());
        // Cleared in every round so that the size counts this key alone; otherwise the sends would
        // add up to 1, 2, 3.
        bridge->sent.clear();
        view()->keyDown(keyEvent(KesPlatformEventType_KeyDown, c.characters));
        EXPECT_EQ(bridge->sent.size(), c.reaches ? 1u : 0u);
    }
    // A letter's press and release become no streams through Qt either.
    bridge->sent.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // sendEvent delivers at once, and Qt offers a key press that a widget ignores to its parent in
    // turn. If the event is still not accepted afterwards, neither the view nor a parent took it.
    QCoreApplication::sendEvent(view(), &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_TRUE(bridge->sent.empty());
}

TEST_F(KesTimelineViewTest, AnExitSendsAStreamOnlyWhileTheWindowIsActive)
{
    open(contextOf(leftKeyframedAt({0, 1})));
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active);
        bridge->sent.clear();
        // Replaces the question whether the window is active, so the case does not depend on what
        // the offscreen platform answers. The flag is captured by copy because the query stays
        // with the view after the round's variable is gone.
        view()->setWindowActiveQuery([active] { return active; });
        view()->mouseExited(kesPlatformEvent(KesPlatformEventType_MouseExited));
        EXPECT_EQ(bridge->sent.size(), active ? 1u : 0u);
    }
}

TEST_F(KesTimelineViewTest, StreamsCarryTheViewAsOriginAndTheHitHandle)
{
    open(contextOf(leftKeyframedAt({0, 1})));
    // The stream is built directly, without going through the bridge, so its first event can be
    // looked at by itself.
    const auto stream = view()->eventStreamWithNSEvent(kesPlatformEvent(KesPlatformEventType_MouseMoved));
    ASSERT_TRUE(stream->currentEvent());
    EXPECT_EQ(stream->currentEvent()->origin()->originKind(), KesSystemEventOriginKind_AnimationEditor);
    // Compares identity: the event has to carry the view's own transformer, so that positions are
    // converted with the same mapping the view draws with.
    EXPECT_EQ(stream->currentEvent()->transformer(), view()->timelineTransformer());
}

TEST_F(KesTimelineViewTest, AnEventsPointerLandsAtTheTimeUnderItWhereverTheViewSits)
{
    open(contextOf(leftKeyframedAt({0, 3})));
    // The panel away from the window's corner, as under the canvas beside the sidebar.
    controller->view()->move(240, 30);
    settle();
    // Goes from time to view to screen, so the event has to undo all three steps. A conversion
    // that left out the move above would be off by 240 horizontally and 30 vertically.
    const QPointF onScreen = view()->mapToGlobal(QPointF(view()->xFromTime(1), 60));
    // The same screen point goes to the input and into the event below, so the two cannot disagree
    // about where the pointer is.
    input->setPointerLocation(cg::Point(onScreen.x(), onScreen.y()));
    const auto stream = view()->eventStreamWithNSEvent(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, cg::Point(onScreen.x(), onScreen.y())));
    // The pointer's x is in seconds, not pixels, which is why 1 is expected here. Its y stays in
    // view units, counted from the vertical offset of the rows.
    EXPECT_NEAR(stream->currentEvent()->pointerPosition().x, 1, 1e-9);
    EXPECT_NEAR(stream->currentEvent()->pointerPosition().y, 60 - KesTimelineTransformer::kTimelineVerticalOffset, 1e-9);
}

TEST_F(KesTimelineViewTest, TheKeyframePopoverFollowsItsRequestAcrossEditsOfTheDocumentAndSendsItsEdits)
{
    const KesModelPtr model = leftKeyframedAt({1, 3});
    open(contextOf(model));
    // Taken from the view's own gizmos, not built anew, because the command is later checked to
    // carry this very object.
    const auto keyframe = keyframeAt(3);
    ASSERT_TRUE(keyframe);
    publish(withInterfaces(model, {KesInterface_EditKeyframeValue::interfaceWithKeyframe(keyframe)}));
    ASSERT_TRUE(view()->valueEditorPopover());
    // Kept to show further down that an edit of the document puts another request in its place.
    const auto request = view()->editValueInterface();
    ASSERT_TRUE(request);

    // Edits send command 64 with the keyframe and the value, continuous while tracking.
    for (const bool tracking : {true, false}) {
        // Each pass must send exactly one command of its own, with the same keyframe and value
        // whether tracking or not.
        bridge->sent.clear();
        view()->popoverDidChangeValueProvider(KesNumber::numberWithValue(42), tracking);
        ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ChangeKeyframeValues});
        const auto data = kes_cast<ns::Dictionary>(bridge->sent[0].data);
        ASSERT_TRUE(data);
        const auto keyframes = kes_cast<ns::Array>(data->objectForKey(QStringLiteral("keyframes")));
        ASSERT_TRUE(keyframes);
        ASSERT_EQ(keyframes->objects().size(), 1u);
        // Checks identity, not equality. The array holds base class pointers, so the keyframe is
        // cast to that base first to compare addresses of the same type.
        EXPECT_EQ(keyframes->objects()[0].get(), static_cast<const KesObject *>(keyframe.get()));
        const auto value = kes_cast<KesNumber>(data->objectForKey(QStringLiteral("newValue")));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->doubleValue(), 42);
    }
    // The gradient stop goes as command 102 with its index.
    bridge->sent.clear();
    view()->popoverDidUpdateSelectedGradientStop(2);
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ChangeSelectedGradientStop});
    EXPECT_EQ(kes_cast<ns::Number>(bridge->sent[0].data)->integerValue(), 2);

    // An edit of the same document keeps the popover on the equivalent request.
    const KesLayerNavigatorPtr layer = KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene()->navigatorToLayerWithName(QStringLiteral("L"));
    // Only "top" changes, so the keyframes on "left" at 1 and 3 s are still there and the request
    // for the one at 3 s has an equivalent in the new model. The edit returns a new model and
    // leaves the old one as it was.
    const KesModelPtr moved = kes_navigators::modelOf(layer->replaceWith(kes_timeline::with(layer->layer(), "top", KesNumber::numberWithValue(5))));
    ASSERT_NE(moved, model);
    // This context is given the model alone, without the edit interface. That the popover stays
    // open is therefore the view's doing: it carries its request over to the new model.
    publish(contextOf(moved));
    EXPECT_TRUE(view()->valueEditorPopover());
    ASSERT_TRUE(view()->editValueInterface());
    // The old request refers to a keyframe of the old model, so keeping it would not do; the new
    // one has to be valid for the moved model.
    EXPECT_NE(view()->editValueInterface(), request);
    EXPECT_TRUE(view()->editValueInterface()->isValidForModel(moved.get()));
    // A model of another identity closes it.
    publish(contextOf(leftKeyframedAt({1, 3})));
    EXPECT_FALSE(view()->valueEditorPopover());
    EXPECT_FALSE(view()->editValueInterface());
}

TEST_F(KesTimelineViewTest, ATypedPlayheadTimeSendsCommand65AndZoomsOutToShowIt)
{
    const KesModelPtr model = leftKeyframedAt({0, 3});
    open(contextOf(model));
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene();
    std::shared_ptr<const KesTimelinePlayheadSource> playhead;
    // As each failed cast resets the pointer, it ends as the first gizmo that can act as a
    // playhead source, or null.
    for (const KesInterfacePtr &gizmo : view()->timelineGizmos())
        if ((playhead = std::dynamic_pointer_cast<const KesTimelinePlayheadSource>(gizmo))) break;
    ASSERT_TRUE(playhead);
    publish(withInterfaces(model, {KesInterface_EditPlayheadTime::interfaceWithPlayhead(playhead)}));
    ASSERT_TRUE(view()->valueEditorPopover());

    // A time inside the visible span leaves the camera alone.
    const double zoom = view()->camera()->zoom();
    view()->popoverDidChangeValueProvider(KesNumber::numberWithValue(2), false);
    // Nothing has been cleared since open(), so this also shows that opening the view and its
    // popover sends no command.
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ChangeTime});
    const auto data = kes_cast<ns::Dictionary>(bridge->sent[0].data);
    EXPECT_EQ(kes_cast<ns::Number>(data->objectForKey(QStringLiteral("time")))->doubleValue(), 2);
    EXPECT_EQ(kes_cast<ns::String>(data->objectForKey(QStringLiteral("sceneName")))->text(), QStringLiteral("S"));
    // A running physics timer would mean that a camera movement has begun, even if the zoom had
    // not changed yet.
    EXPECT_FALSE(view()->camera()->hasPhysicsTimer());
    EXPECT_EQ(view()->camera()->zoom(), zoom);

    // One far outside zooms out, animated, until it shows.
    view()->popoverDidChangeValueProvider(KesNumber::numberWithValue(30), false);
    EXPECT_TRUE(view()->camera()->hasPhysicsTimer());
    // 240 steps of 1/60 s make 4 s, taken frame by frame so that the animation runs as it would on
    // screen.
    for (int i = 0; i < 240; ++i) advance(1.0 / 60);
    EXPECT_LT(view()->camera()->zoom(), zoom);
    // The small tolerance allows for an animation that comes to rest just short of its goal.
    EXPECT_GE(view()->visibleTimeInterval().max, 30 - 1e-3);
}

TEST_F(KesTimelineViewTest, SelectingALayerOnTheCanvasAddsThePairedLookOfItsBar)
{
    const KesModelPtr model = leftKeyframedAt({0, 1});
    open(contextOf(model));
    const KesLayerNavigatorPtr layer = KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene()->navigatorToLayerWithName(QStringLiteral("L"));
    const auto selection = KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(layer);
    // Asked directly with a selection made by hand, so the result does not depend on a canvas or
    // on a selection in the context.
    const auto added = view()->additionalInterfacesForInterface(selection);
    ASSERT_EQ(added.size(), 1u);
    const auto *paired = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(added[0].get());
    ASSERT_TRUE(paired);
    EXPECT_TRUE(paired->isPaired());
    // Any gizmo that is not a layer selection must add nothing, or unrelated handles would bring
    // extra bars.
    EXPECT_TRUE(view()->additionalInterfacesForInterface(KesTestGizmo::make(cg::Rect(0, 0, 1, 1))).empty());
}

// An edit whose result the timeline shows as before (a layer without
// animation moved, the same document again) paints nothing; every other
// paints. After each, what the timeline shows equals what a timeline opened
// on the result at once shows.
TEST_F(KesTimelineViewTest, AnEditThatChangesNothingTheTimelineShowsPaintsNothingAndEveryPictureIsAFreshTimelines)
{
    using kes_timeline::keys;
    using kes_timeline::with;
    // "L" keyframed on left at 0 and 1 s, "Plain" not animated.
    const KesModelPtr start = edited(kes_test_document::model({scene("S", {with(rect("L"), "left", keys({0, 1}, {0, 10})), rect("Plain", 60)})}));
    open(contextOf(start));
    KesModelPtr current = start;
    // Taken from the open view, so the contexts built below differ from it only in what a case
    // changes.
    KesModelSettingsPtr settings = view()->timelineContext()->settings();
    // Looks the layer up in the current model and stores the result there again, so the edits add
    // up from case to case.
    const auto replaced = [&](const char *name, const std::function<KesLayerPtr(const KesLayerPtr &)> &edit) {
        const KesLayerNavigatorPtr navigator = kes_navigators::navigatorTo(current, "S", name);
        current = kes_navigators::modelOf(navigator->replaceWith(edit(navigator->layer())));
    };
    const auto number = [](double value) { return KesNumber::numberWithValue(value); };
    // The order matters, since each edit works on the result of those before it. Moving "Plain"
    // paints nothing in the first two cases, but once it has been given its opacity keyframe,
    // moving it is expected to paint.
    const struct Case {
        const char *name;
        std::function<KesContextPtr()> edit;
        bool paints;
    } cases[] = {
        {"the plain layer moved", [&] { replaced("Plain", [&](const KesLayerPtr &l) { return with(l, "left", number(70)); }); return contextOf(current, settings); },
         false},
        {"moved again", [&] { replaced("Plain", [&](const KesLayerPtr &l) { return with(l, "top", number(7)); }); return contextOf(current, settings); },
         false},
        {"the same document in a new context", [&] { return contextOf(current, settings); }, false},
        {"the keyframed layer moved (all its keyframes with it)",
         [&] { replaced("L", [&](const KesLayerPtr &l) { return with(l, "left", keys({0, 1}, {5, 15})); }); return contextOf(current, settings); }, true},
        {"the plain layer given a keyframe",
         [&] { replaced("Plain", [&](const KesLayerPtr &l) { return with(l, "opacity", keys({0.5}, {1})); }); return contextOf(current, settings); }, true},
        {"the playhead moved", [&] { settings = settings->replacingTime(0.5, QStringLiteral("S")); return contextOf(current, settings); }, true},
        {"recording on", [&] { settings = settings->replacingRecordingMode(KesRecordingMode_Recording); return contextOf(current, settings); }, true},
        {"the layer that has a keyframe now moved on",
         [&] { replaced("Plain", [&](const KesLayerPtr &l) { return with(l, "top", number(9)); }); return contextOf(current, settings); }, true},
        {"the other layer moved while recording",
         [&] { replaced("L", [&](const KesLayerPtr &l) { return with(l, "top", number(3)); }); return contextOf(current, settings); }, true},
        {"back to the start", [&] { current = start; return contextOf(current, settings); }, true},
    };
    waitForAQuietTurn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fades and glides of the last change end first.
        advance(1);
        settle();
        // Made after the last change has settled and read before the pictures are taken: grab()
        // renders the widget and would add paints of its own.
        KesPaintCounter counter(*view());
        publish(c.edit());
        settle();
        EXPECT_EQ(counter.paints > 0, c.paints) << counter.paints << " paints";
        advance(1);
        settle();

        // Starts from the context the tested view ended with, so both timelines show the same
        // state and differ only in how they got there.
        auto freshBridge = std::make_shared<KesTestRecordingBridge>(view()->timelineContext());
        QWidget freshWindow;
        freshWindow.resize(window->size());
        // Declared after its window, so it is released first, while the widget its view was placed
        // in still exists.
        const auto fresh = KesAnimationTimelineController::timelineControllerWithContextBridge(freshBridge, nullptr);
        fresh->view()->setParent(&freshWindow);
        fresh->view()->setGeometry(0, 0, freshWindow.width(), freshWindow.height());
        freshWindow.show();
        settle();
        advance(1);
        settle();
        // A differing number of gizmos stops the case here, with a clearer message than two
        // pictures that do not match.
        ASSERT_EQ(fresh->timelineView()->timelineGizmos().size(), view()->timelineGizmos().size());
        EXPECT_TRUE(kesImagesMatch(view()->grab().toImage(), fresh->timelineView()->grab().toImage()));
    }
}

// A new keyframe value of one layer (a recorded move) paints that layer's
// rows again and no other's: the window then shows, where it painted the new
// value and elsewhere what it showed before, what a timeline opened on the
// result shows. An edit that reaches beyond the rows (the playhead moved)
// paints all of the timeline in view.
TEST_F(KesTimelineViewTest, ANewKeyframeValuePaintsItsLayersRowsAloneAndTheWindowShowsAFreshTimeline)
{
    using kes_timeline::keys;
    using kes_timeline::with;
    // Rows from the top: "B", "M", "A", each keyframed on left.
    const KesModelPtr start = edited(kes_test_document::model({scene(
        "S", {with(rect("A"), "left", keys({0, 0.5, 1}, {0, 10, 20})), with(rect("M", 30), "left", keys({0, 1}, {3, 4})),
              with(rect("B", 60), "left", keys({0, 1}, {5, 6}))})}));
    open(contextOf(start));
    KesModelPtr current = start;
    KesModelSettingsPtr settings = view()->timelineContext()->settings();
    const auto replaced = [&](const char *name, const std::function<KesLayerPtr(const KesLayerPtr &)> &edit) {
        const KesLayerNavigatorPtr navigator = kes_navigators::navigatorTo(current, "S", name);
        current = kes_navigators::modelOf(navigator->replaceWith(edit(navigator->layer())));
    };
    // The keyframe plates of a layer, in the view.
    const auto platesOf = [&](const QString &name) {
        QRegion plates;
        for (const KesInterfacePtr &gizmo : view()->timelineGizmos())
            if (const auto *keyframe = dynamic_cast<const KesGizmo_AnimationKeyframe *>(gizmo.get()))
                if (keyframe->layerNavigator()->layer()->name() == name) {
                    const cg::Rect r = keyframe->keyframeRectInViewSpaceInContext(view()->timelineContext().get(), view());
                    // The origin is cut to whole pixels and the size rounded up: a plate at x 3.7
                    // with width 10.2 becomes x 3 with width 11, which covers 3.7 to 13.9. Adding
                    // to the region unites the plates.
                    plates += QRect(int(r.origin.x), int(r.origin.y), int(std::ceil(r.size.width)), int(std::ceil(r.size.height)));
                }
        return plates;
    };
    // The paints' regions while it lives.
    struct PaintedRegion final : QObject {
        explicit PaintedRegion(QWidget &widget) : widget(&widget) { widget.installEventFilter(this); }
        ~PaintedRegion() override { widget->removeEventFilter(this); }
        // Sees each event before the widget does and collects the regions of the paints. Returning
        // false passes the event on; with true the view would never paint.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
        QWidget *widget;
        QRegion region;
    };
    const struct Case {
        // Not only a label: in the cases that are not painted wholly, the first letter picks the
        // edited layer below, "A" for A and anything else for B. A new case has to keep to that.
        const char *name;
        std::function<void()> edit;
        bool wholly;
    } cases[] = {
        {"A's middle keyframe given a new value", [&] { replaced("A", [](const KesLayerPtr &l) { return with(l, "left", keys({0, 0.5, 1}, {0, 77, 20})); }); },
         false},
        {"B's last keyframe given a new value", [&] { replaced("B", [](const KesLayerPtr &l) { return with(l, "left", keys({0, 1}, {5, 9})); }); }, false},
        {"the playhead moved", [&] { settings = settings->replacingTime(0.25, QStringLiteral("S")); }, true},
    };
    waitForAQuietTurn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        advance(1);
        settle();
        const QImage before = view()->grab().toImage();
        // Measured before the edit, which is enough because the edits change the keyframes' values
        // and not their times, so the plates stay where they are.
        const QRegion platesOfB = platesOf(QStringLiteral("B")), platesOfA = platesOf(QStringLiteral("A"));
        QRegion painted;
        {
            // Lives only for this block, so that the grabs further down, which paint the view too,
            // do not count as painted by the edit.
            PaintedRegion recorder(*view());
            c.edit();
            publish(contextOf(current, settings));
            settle();
            advance(1);
            settle();
            painted = recorder.region;
        }
        // Leaves out what the window cuts off. Rows beyond its edge are not painted, so without
        // this the checks on the edited layer could ask for too much.
        const QRegion inView = view()->visibleRegion();
        if (c.wholly) {
            EXPECT_EQ(painted.intersected(inView), inView);
        } else {
            const QRegion otherPlates = (c.name[0] == 'A' ? platesOfB : platesOfA).intersected(inView);
            const QRegion ownPlates = (c.name[0] == 'A' ? platesOfA : platesOfB).intersected(inView);
            // An empty region would make the last check of this branch pass without testing
            // anything.
            EXPECT_FALSE(ownPlates.isEmpty());
            EXPECT_FALSE(painted.isEmpty());
            EXPECT_TRUE(painted.intersected(otherPlates).isEmpty()) << "another layer's row painted again";
            EXPECT_EQ(painted.intersected(ownPlates), ownPlates) << "the edited layer's keyframes not all painted";
        }
        // What the window shows: the new paints over what it showed before.
        QImage shown = before;
        {
            QPainter painter(&shown);
            // Outside the painted region the old picture stays. If the view missed a place that
            // had to change, its old pixels remain here and the comparison below fails; a plain
            // grab would paint everything anew and hide the miss.
            painter.setClipRegion(painted);
            painter.drawImage(0, 0, view()->grab().toImage());
        }
        auto freshBridge = std::make_shared<KesTestRecordingBridge>(view()->timelineContext());
        QWidget freshWindow;
        freshWindow.resize(window->size());
        const auto fresh = KesAnimationTimelineController::timelineControllerWithContextBridge(freshBridge, nullptr);
        fresh->view()->setParent(&freshWindow);
        fresh->view()->setGeometry(0, 0, freshWindow.width(), freshWindow.height());
        freshWindow.show();
        settle();
        advance(1);
        settle();
        // In view: below it nothing is painted.
        const QRect seen = inView.boundingRect();
        const QImage expected = fresh->timelineView()->grab().toImage().copy(seen);
        shown = shown.copy(seen);
        // Guards the check after it: if the edit left the picture as it was, the old picture would
        // match as well and prove nothing about the painted region.
        EXPECT_FALSE(kesImagesMatch(before.copy(seen), expected)) << "the edit shows nothing new";
        EXPECT_TRUE(kesImagesMatch(shown, expected));
    }
}

TEST_F(KesTimelineViewTest, TheTransitionViewAsksTheMixerOncePerModelObject)
{
    // Comes before the view is opened, so that the factory is in place when the first gizmos are
    // asked for, and as the earlier local it also outlasts the controller.
    const KesInstalled<KesTransitionTimelineGizmoFactory>::Override factory(std::make_shared<KesTimelineTransitionGizmoFactory>());
    using namespace kes_navigators;
    // A magic move from "A" to "B" in which "Kept" moves.
    const auto table = buildsTable({{"Kept", KesBuildKind_Rebuild, "left", rebuildOver(0.2, 0.8)}});
    const KesModelPtr document = transitionModel({rect("Kept")}, {rect("Kept", 40)}, magicMoveWithBuilds(table));
    const KesModelPtr model = KesTransitionModelMixer::transitionModelWithModel(document, *contextOf(document));
    auto transition = open<KesTransitionTimelineController>(contextOf(model, KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Transition)));
    auto *transitionView = dynamic_cast<KesTransitionTimelineView *>(transition->timelineView());
    ASSERT_TRUE(transitionView);
    EXPECT_EQ(transitionView->originKind(), KesSystemEventOriginKind_TransitionEditor);
    // Opening the view may already have built gizmos, so the checks use the difference from this
    // count and not a fixed number.
    const int builds = transitionView->gizmoBuildCount();
    // Each call gets a context made for it alone, with the same model. An unchanged count shows
    // that the model object decides, not the context. The temporary context lives until the call
    // returns, which is as long as the raw pointer is needed.
    const auto first = transitionView->timelineGizmosForContext(contextOf(model).get());
    const auto again = transitionView->timelineGizmosForContext(contextOf(model).get());
    EXPECT_EQ(transitionView->gizmoBuildCount(), builds);
    EXPECT_EQ(first, again);
    // The same document mixed a second time gives a new model object. Though it comes from the
    // same input, it must cost one more build, as the cache goes by the object and not by its
    // content.
    const KesModelPtr remixed = KesTransitionModelMixer::transitionModelWithModel(document, *contextOf(document));
    ASSERT_NE(remixed, model);
    transitionView->timelineGizmosForContext(contextOf(remixed).get());
    EXPECT_EQ(transitionView->gizmoBuildCount(), builds + 1);
}

TEST_F(KesTimelineViewTest, TheSuperViewKeepsItsTopAtTheSuperviewsTopAndIsNeverLowerThan100)
{
    QWidget superview;
    superview.resize(300, 60);
    // Belongs to its parent, which deletes it at the end of the case; it must not be deleted here.
    auto *view = new KesTimelineSuperView(&superview);
    superview.show();
    EXPECT_EQ(view->geometry(), QRect(0, 0, 300, 100)); // 40 below the superview's bottom
    superview.resize(400, 250);
    // Lets events still pending from the resize run before the new frame is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 250));
    // The separator is the lowest line of the view, one high: 250 - 1 = 249.
    EXPECT_EQ(view->separatorFrame(), cg::Rect(0, 249, 400, 1));
}

} // namespace
