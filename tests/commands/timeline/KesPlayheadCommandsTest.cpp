// The playhead, time and playback commands through the real processor: the
// four command events, the value editor a double click on a head asks for,
// and the drags of the animation, transition and driver playheads on a
// scripted stream with the timeline transformer.
#include "../KesCommandsTestSupport.h"
#include "KesTimelineFixtures.h"
#include "../../editor/KesTransitionMixing.h"

#include "editor/KesInterface_EditValueInTimeline.h"
#include "editor/KesInterface_Hint.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesTransitionModelMixer.h"
#include "navigators/KesTransitionTimelineGizmoFactory.h"
#include "platform/core/KesInstalled.h"
#include "timelines/core/builders/KesDriverGizmoBuilders.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/builders/KesTimelineTransitionGizmoFactory.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayhead.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayheadLine.h"
#include "timelines/core/gizmos/KesGizmo_HookRuler.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"
#include "timelines/core/gizmos/KesGizmo_Ruler.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayheadLine.h"
#include "timelines/core/layout/KesTimelineTransformer.h"

using namespace kes_commands_test;
using kes_timeline::keys;
using kes_timeline::with;

namespace {

// The stream holds just the one command event, so no pointer events follow it and the command has
// to finish its work on that event alone.
KesSystemEventStreamPtr transportCommand(long command, KesObjectPtr data)
{
    return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, std::move(data)));
}

// Keys are read as UTF-8. If a key is given twice, the later value replaces the earlier one.
ns::DictionaryPtr transportData(std::initializer_list<std::pair<const char *, KesObjectPtr>> pairs)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[key, value] : pairs) d->setObject(value, QString::fromUtf8(key));
    return d;
}

// "S" is edited: "Card" keyed at 1 and 2 s, "Badge" at 0.5 and 3 s.
KesModelPtr animatedDocument()
{
    // Badge spans 0.5 to 3 s and encloses Card, so Badge alone sets both ends of the scene's
    // animation. "T" has no layers and is there to show that a time change for "S" leaves other
    // scenes at 0.
    const KesModelPtr document = model({scene("S", {with(rect("Card"), "left", keys({1, 2}, {0, 100})), with(rect("Badge"), "opacity", keys({0.5, 3}, {0, 1}))}),
                                        scene("T")});
    return KesModelNavigator::navigatorWithModel(document)->editScene(document->scenes().front());
}

// "Boss" at left 30 drives "Dial"'s opacity, keyed at master values 0, 50 and 100.
KesModelPtr drivenDocument()
{
    // The key positions here are values of Boss's left, not seconds. The last two arguments name
    // the master layer and its attribute, so at left 30 Dial lies between its first two keyframes.
    const KesModelPtr document = model({scene("S", {rect("Boss", 30), with(rect("Dial"), "opacity", keys({0, 50, 100}, {0, 0.5, 1}, {}, {}, "Boss", "left"))})});
    return KesModelNavigator::navigatorWithModel(document)->editScene(document->scenes().front());
}

// Returns the first gizmo of type T in list order, or null when there is none. A null result is
// not caught here: pressOn would turn it into a press without a gizmo.
template <class T>
std::shared_ptr<const T> first(const std::vector<KesObjectPtr> &gizmos)
{
    for (const KesObjectPtr &g : gizmos)
        if (auto t = std::dynamic_pointer_cast<const T>(g)) return t;
    return nullptr;
}

// The list itself must not be null, since it is dereferenced straight away. An empty list gives
// false.
template <class T>
bool holds(const KesInterfaceArrayPtr &interfaces)
{
    for (const KesInterfacePtr &i : *interfaces)
        if (dynamic_cast<const T *>(i.get())) return true;
    return false;
}

// Runs presses, drags and releases through two transformers, one for timelines in seconds and one
// for the driver editor in master values. A test queues the drag and release first, then passes
// the stream from pressOn to process, which plays the whole gesture. Drags have to use the same
// transformer as the press, or the same number would land at another place.
class KesPlayheadCommandsTest : public KesCommandTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the two views get their sizes. The widths
        // matter to the tests, because a dragged playhead stops at the edge of the visible range.
        KesCommandTest::SetUp();
        // view x = 100 × t, 400 points wide: the visible times are 0 … 4 s.
        timeline->setSize({400, 200});
        // At one point per unit, 400 points show the master values 0 to 400, so a drag to -70 has
        // to stop at 0.
        driver->setSize({400, 100});
    }
    std::shared_ptr<KesTimelineTransformer> timeline = std::make_shared<KesTimelineTransformer>(0, 100);
    // Same class as the timeline's, but x stands for the master's value instead of a time, and the
    // vertical offset is the driver editor's own.
    std::shared_ptr<KesTimelineTransformer> driver = std::make_shared<KesTimelineTransformer>(0, 1, 0, KesTimelineTransformer::kDriverVerticalOffset);

    // A press at model (x, 1) on the gizmo, from an origin of the kind, through the transformer.
    KesSystemEventStreamPtr pressOn(const KesObjectPtr &gizmo, double x, KesSystemEventOriginKind kind, const std::shared_ptr<KesTimelineTransformer> &view,
                                    std::uint64_t clicks = 1, std::uint64_t modifiers = 0)
    {
        // Each press gets a new origin of the wanted kind, which takes over originGizmos as it
        // stands now. A test that needs gizmos there must fill the list before calling pressOn.
        pressOrigin = std::make_shared<KesTestOrigin>(kind);
        pressOrigin->gizmos = originGizmos;
        auto event = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, pressOrigin, view);
        // The position is given in model units, seconds or master values, and not in view points
        // as for the queued platform events below.
        event->setPointerPosition({x, 1, 0});
        event->setModifierKeysPressed(modifiers);
        event->setPointerPressCount(clicks);
        // A gizmo that is no pointer target becomes null in this cast, and the event then carries
        // no gizmo.
        event->setGizmo(std::dynamic_pointer_cast<const KesPointerTarget>(gizmo));
        return KesSystemEventStream::eventStreamWithCurrentEvent(event, view, nullptr);
    }
    void dragTo(double t, double x, const KesTimelineTransformer &view, std::uint64_t modifiers = 0)
    {
        // Events take the modifiers held when they are read.
        input->setModifierFlags(modifiers);
        // x is in model units and is converted by the view: 1.1 s becomes 110 points on the
        // timeline, and a master value of 42.4 stays 42.4 points on the driver. The held flags
        // above change at once and not at time t, so two queued drags with different modifiers
        // would both be read with the later ones.
        KesPlatformEvent e = kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, cg::Point(view.xFromTime(x), 28));
        e.modifierFlags = modifiers;
        source->addEvent(at(t), e);
    }
    void releaseAt(double t, double x, const KesTimelineTransformer &view)
    {
        // The release sets no modifiers of its own, so flags held since the last dragTo stay in
        // force while it is read.
        source->addEvent(at(t), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, cg::Point(view.xFromTime(x), 28), 1));
    }
    std::vector<double> publishedTimes() const
    {
        std::vector<double> times;
        for (const KesModelSettingsPtr &s : publishedSettings()) times.push_back(s->timeForSceneName(QStringLiteral("S")));
        return times;
    }
    std::shared_ptr<KesTestOrigin> pressOrigin;
    // Empty unless a test fills it. The driver test puts the hook's pointer targets here, and
    // pressOn hands them to the origin.
    std::vector<KesPointerTargetPtr> originGizmos;
};

} // namespace

TEST_F(KesPlayheadCommandsTest, CommandEventsChangeSettingsOrTheSceneLength)
{
    // before is the settings a case starts from. The "off" and "stop" cases need it, since they
    // would otherwise pass without any change. after looks at the settings once the command has
    // run.
    const struct {
        const char *name;
        long command;
        KesObjectPtr data;
        KesModelSettingsPtr before;
        std::function<bool(const KesModelSettings &)> after;
        const char *usageEvent; // null: none
    } cases[] = {
        {"time", KesCommand_ChangeTime, transportData({{"time", ns::num(2.5)}, {"sceneName", ns::String::string(QStringLiteral("S"))}}), nullptr,
         [](const KesModelSettings &s) { return s.timeForSceneName(QStringLiteral("S")) == 2.5 && s.timeForSceneName(QStringLiteral("T")) == 0; }, nullptr},
        {"recording on", KesCommand_ChangeRecordingMode, transportData({{"recordingMode", ns::num(1)}}), nullptr,
         [](const KesModelSettings &s) { return s.recordingMode() == KesRecordingMode_Recording; }, "change_recording_mode_with_command"},
        {"recording off", KesCommand_ChangeRecordingMode, transportData({{"recordingMode", ns::num(0)}}),
         KesModelSettings::modelSettings()->replacingRecordingMode(KesRecordingMode_Recording),
         [](const KesModelSettings &s) { return s.recordingMode() == KesRecordingMode_Basic; }, "change_recording_mode_with_command"},
        {"play", KesCommand_ChangeIsPlaying, ns::num(true), nullptr, [](const KesModelSettings &s) { return s.isPlaying(); }, "change_is_playing_with_command"},
        {"stop", KesCommand_ChangeIsPlaying, ns::num(false), KesModelSettings::modelSettings()->replacingIsPlaying(true),
         [](const KesModelSettings &s) { return !s.isPlaying(); }, "change_is_playing_with_command"},
    };
    const KesModelPtr document = animatedDocument();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(document, c.before);
        process(transportCommand(c.command, c.data));
        EXPECT_TRUE(c.after(*bridge->current->settings()));
        // This compares pointers, so it also fails if the command made a new model with equal
        // content. Time, recording and playback live in the settings and must add no model version
        // and no undo step.
        EXPECT_EQ(finalModel(), document);
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_EQ(usageEvents.names, c.usageEvent ? QStringList{QString::fromLatin1(c.usageEvent)} : QStringList{});
    }

    // The scene's whole animation, 0.5 … 3 s, stretched to 5 s: one step.
    startOn(document);
    process(transportCommand(KesCommand_ChangeSceneAnimationDuration, transportData({{"duration", ns::num(5.0)}})));
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Change Animation Duration")});
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("change_animation_duration")});
    EXPECT_NE(kes_timeline::timesOf(finalModel(), "Badge", "opacity"), (kes_timeline::Doubles{0.5, 3}));
    // The animation's end moves from 3 to 5 s, and Badge holds the last keyframe, so its last time
    // has to be 5.
    EXPECT_DOUBLE_EQ(kes_timeline::timesOf(finalModel(), "Badge", "opacity").back(), 5);

    // The scene is never opened for editing, so there is no scene navigator whose animation could
    // be stretched and the command asserts.
    const KesModelPtr unedited = model({scene("S")});
    startOn(unedited);
    EXPECT_KES_ASSERTION(process(transportCommand(KesCommand_ChangeSceneAnimationDuration, transportData({{"duration", ns::num(5.0)}}))),
                         "[editedSceneNavigator isKindOfClass: KesSceneNavigator.class]");
}

TEST_F(KesPlayheadCommandsTest, ADoubleClickOnAHeadAsksForItsValueEditor)
{
    const KesModelPtr animated = animatedDocument(), driven = drivenDocument();
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(animated)->navigatorToEditedScene();
    const KesLayerAttributeNavigatorPtr master = navigatorTo(driven, "S", "Boss")->navigatorToAttribute(QStringLiteral("left"));
    const struct {
        const char *name;
        KesModelPtr document;
        KesObjectPtr gizmo;
        KesSystemEventOriginKind kind;
        // These flags say which editor request is expected, one for the time or one for the
        // driver's value. With both false the double click is to be handled as an ordinary press
        // on the playhead.
        bool time, value;
    } cases[] = {
        {"timeline head", animated, KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(scene), KesSystemEventOriginKind_AnimationEditor, true, false},
        {"driver head", driven, KesGizmo_HookPlayhead::gizmoWithMasterHookNavigator(master), KesSystemEventOriginKind_HookEditor, false, true},
        {"timeline line", animated, KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(scene), KesSystemEventOriginKind_AnimationEditor, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(c.document);
        releaseAt(0.05, 1, c.kind == KesSystemEventOriginKind_HookEditor ? *driver : *timeline);
        // The final 2 is the press count that makes this a double click. The view follows the
        // origin kind, as it did for the release just queued.
        process(pressOn(c.gizmo, 1, c.kind, c.kind == KesSystemEventOriginKind_HookEditor ? driver : timeline, 2));
        EXPECT_EQ(holds<KesInterface_EditPlayheadTime>(finalInterfaces()), c.time);
        EXPECT_EQ(holds<KesInterface_EditPlayheadValue>(finalInterfaces()), c.value);
        // The editor request starts no drag; the line's second press does.
        const bool dragged = !usageEvents.names.isEmpty();
        // Whether a drag began is read from the usage log: a head that asked for its editor must
        // leave it empty, while the line, which asks for none, must have reported its move.
        EXPECT_EQ(dragged, !c.time && !c.value);
        EXPECT_TRUE(undoTitles().isEmpty());
    }
}

TEST_F(KesPlayheadCommandsTest, TheTimelinePlayheadFollowsSnapsAndStaysVisible)
{
    const KesModelPtr document = animatedDocument();
    const std::vector<KesInterfacePtr> list = animationTimelineGizmos(KesModelNavigator::navigatorWithModel(document)->navigatorToEditedScene());
    // The builder returns interfaces while first searches a list of objects, so the pointers are
    // copied into a vector of the wider type.
    const std::vector<KesObjectPtr> gizmos(list.begin(), list.end());
    // press and drag are pointer positions in seconds, pressed and dragged the times expected
    // after each. A press at -0.3 gives 0, and a drag to 6 ends at 4, the right edge of the view.
    // 1.5 is 50 points from Card's keyframes on both sides and stays, while 3.08 is 8 points from
    // the group's end and snaps to 3.
    const struct {
        const char *name;
        KesObjectPtr gizmo;
        double press, drag;
        std::uint64_t modifiers;
        double pressed, dragged;
        bool aligned;
    } cases[] = {
        {"ruler left of 0", first<KesGizmo_Ruler>(gizmos), -0.3, 1.1, 0, 0, 1, true},      // snaps to Card's keyframe at 1 s (10 points away)
        {"command held", first<KesGizmo_Ruler>(gizmos), -0.3, 1.1, kCommand, 0, 1.1, false},
        {"head past the right edge", first<KesGizmo_TimelinePlayhead>(gizmos), 0, 6, 0, 0, 4, false},
        {"line, far from magnets", first<KesGizmo_TimelinePlayheadLine>(gizmos), 0.2, 1.5, 0, 0.2, 1.5, false},
        {"edge of the scene group", first<KesGizmo_Ruler>(gizmos), 2, 3.08, 0, 2, 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock->setNow(start); // each case's drag moves after the stream's threshold time
        startOn(document);
        dragTo(0.3, c.drag, *timeline, c.modifiers);
        releaseAt(0.4, c.drag, *timeline);
        process(pressOn(c.gizmo, c.press, KesSystemEventOriginKind_AnimationEditor, timeline));
        const std::vector<KesModelSettingsPtr> settings = publishedSettings();
        // At least three settings are expected, for the press, the drag and the release. Only the
        // first and the last are compared in value; the first must already hold the pressed time,
        // before any drag is read.
        ASSERT_GE(settings.size(), 3u);
        EXPECT_DOUBLE_EQ(settings.front()->timeForSceneName(QStringLiteral("S")), c.pressed);
        EXPECT_NEAR(bridge->current->settings()->timeForSceneName(QStringLiteral("S")), c.dragged, 1e-9);
        // While dragging the run-loop type is 4, after it 0.
        bool dragging = false;
        for (const KesModelSettingsPtr &s : settings) dragging = dragging || s->runloopType() == 4;
        EXPECT_TRUE(dragging);
        EXPECT_EQ(bridge->current->settings()->runloopType(), 0);
        // The step's feedback: the hint and the highlighted head, and the aligned copies at a magnet.
        bool hinted = false, aligned = false;
        // All published lists are searched, because the final one no longer holds the hint.
        // Finding the feedback in one step is enough.
        for (const KesInterfaceArrayPtr &interfaces : publishedInterfaces())
            for (const KesInterfacePtr &i : *interfaces) {
                if (const auto *hint = dynamic_cast<const KesInterface_Hint *>(i.get()))
                    hinted = hinted || hint->attributedMessage().string() ==
                                           KesInterface_Hint::hintForMovePlayheadWithModifierKeys(0)->attributedMessage().string();
                if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(i.get())) aligned = aligned || keyframe->isAligned();
                // A group edge counts by being present at all, with no flag to check, unlike the
                // keyframe above. It is what the last case meets, since that drag snaps to the end
                // of the group at 3 s.
                if (dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(i.get())) aligned = true;
            }
        EXPECT_TRUE(hinted);
        EXPECT_EQ(aligned, c.aligned);
        EXPECT_FALSE(holds<KesInterface_Hint>(finalInterfaces()));
        EXPECT_EQ(finalModel(), document);
        EXPECT_TRUE(undoTitles().isEmpty());
        // The press and the drag together report one event, so the usage list counts gestures and
        // not steps.
        EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("move_playhead_in_timeline")});
    }

    // A click sets the pressed time and ends at run-loop type 0.
    clock->setNow(start);
    startOn(document);
    releaseAt(0.05, 2.345, *timeline);
    process(pressOn(first<KesGizmo_Ruler>(gizmos), 2.345, KesSystemEventOriginKind_AnimationEditor, timeline));
    // 2.345 lies 34.5 points from the nearest keyframe, at 2 s, and has to arrive unrounded. This
    // differs from the driver's playhead, which rounds to a step.
    EXPECT_DOUBLE_EQ(bridge->current->settings()->timeForSceneName(QStringLiteral("S")), 2.345);
    EXPECT_EQ(bridge->current->settings()->runloopType(), 0);

    // The driver editor's drag is not the timeline's: the origin kind decides.
    startOn(document);
    releaseAt(0.05, 1, *timeline);
    // The gizmo and the view are the timeline's and only the origin kind differs. The time must
    // stay 0 although the press lies at 1 s.
    process(pressOn(first<KesGizmo_Ruler>(gizmos), 1, KesSystemEventOriginKind_HookEditor, timeline));
    // (The press still reaches the driver editor's selection, which clears it.)
    EXPECT_FALSE(usageEvents.names.contains(QStringLiteral("move_playhead_in_timeline")));
    EXPECT_EQ(bridge->current->settings()->timeForSceneName(QStringLiteral("S")), 0);
}

TEST_F(KesPlayheadCommandsTest, TheTransitionPlayheadMovesTheEditedTransitionsTime)
{
    // The override is held in a named local so that it lasts to the end of the test. An unnamed
    // temporary would be gone before the gizmos are built below.
    const KesInstalled<KesTransitionTimelineGizmoFactory>::Override installed{std::make_shared<KesTimelineTransitionGizmoFactory>()};
    const KesModelPtr document = kes_navigators::mixed(kes_navigators::transitionModel({rect("Kept")}, {rect("Kept", 40)},
                                                                                     kes_navigators::magicMoveWithBuilds(kes_navigators::buildsTable({{"Kept", KesBuildKind_Rebuild, "left", kes_navigators::rebuildOver(0, 0.5)}}))));
    // The check stops the test here, since the expectation on the time reads the edited scene's
    // name through this pointer.
    ASSERT_TRUE(document->editedScene());
    const std::vector<KesObjectPtr> gizmos = KesTransitionModelMixer::gizmosForTransitionModel(document);
    startOn(document);
    dragTo(0.3, 0.25, *timeline);
    releaseAt(0.4, 0.25, *timeline);
    process(pressOn(first<KesGizmo_Ruler>(gizmos), 0.1, KesSystemEventOriginKind_TransitionEditor, timeline));
    // A transition's time is kept in the settings under the name of the edited scene, just like a
    // scene's own time, so no separate lookup is needed.
    EXPECT_NEAR(bridge->current->settings()->timeForSceneName(document->editedScene()->name()), 0.25, 1e-9);
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("move_playhead_in_transition_timeline")});
    EXPECT_TRUE(undoTitles().isEmpty());

    // A list without a playhead fails.
    startOn(model({scene("S")}));
    EXPECT_KES_ASSERTION(process(pressOn(first<KesGizmo_Ruler>(gizmos), 0.1, KesSystemEventOriginKind_AnimationEditor, timeline)), "playhead != nil");
}

TEST_F(KesPlayheadCommandsTest, TheDriverPlayheadChangesTheMastersValue)
{
    const KesModelPtr document = drivenDocument();
    const auto hooks = KesModelNavigator::navigatorWithModel(document)->navigatorToEditedScene()->hooksIncludingEmptyMasterHooks({});
    // Dial's opacity is the only driven attribute, so there has to be exactly one hook. The
    // assertion also guards the hooks[0] that follows.
    ASSERT_EQ(hooks.size(), 1u);
    const std::vector<KesInterfacePtr> list = gizmosForHook(KesModelNavigator::navigatorWithModel(document)->navigatorToEditedScene(), hooks[0], {});
    const std::vector<KesObjectPtr> gizmos(list.begin(), list.end());
    for (const KesInterfacePtr &g : list)
        if (auto target = std::dynamic_pointer_cast<const KesPointerTarget>(g)) originGizmos.push_back(target);
    // press and drag are master values, and left is what Boss must end at. 42.4 is 7.6 points from
    // the keyframe at 50 and snaps to it; with Command it is only rounded, to 42. The ruler takes
    // the pressed 200 as its start although Boss is at 30, and a move to 240.2 then gives 240.
    const struct {
        const char *name;
        KesObjectPtr gizmo;
        double press, drag;
        std::uint64_t modifiers;
        double left;
    } cases[] = {
        {"head, snapping to the keyframe at 50", first<KesGizmo_HookPlayhead>(gizmos), 30, 42.4, 0, 50},
        {"head, Command held, rounded to the step", first<KesGizmo_HookPlayhead>(gizmos), 30, 42.4, kCommand, 42},
        {"ruler starts at the pressed value", first<KesGizmo_HookRuler>(gizmos), 200, 240.2, kCommand, 240},
        {"line, stops at the visible edge", first<KesGizmo_HookPlayheadLine>(gizmos), 30, -70, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock->setNow(start);
        startOn(document);
        dragTo(0.3, c.drag, *driver, c.modifiers);
        releaseAt(0.4, c.drag, *driver);
        process(pressOn(c.gizmo, c.press, KesSystemEventOriginKind_HookEditor, driver));
        EXPECT_DOUBLE_EQ(numberOf(layerNamed(finalModel(), "Boss"), "left"), c.left);
        // Unlike a time, the master's value is part of the model, so this drag does leave an undo
        // step, and just one for the whole gesture.
        EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Change Driver Value")});
        EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("move_playhead_in_hook_timeline")});
        EXPECT_FALSE(holds<KesInterface_Hint>(finalInterfaces()));
    }

    // A click changes nothing; a periodic event repeats the step where the pointer rests.
    clock->setNow(start);
    startOn(document);
    releaseAt(0.05, 30, *driver);
    // The press is at 30, where Boss already is. The model must come back as the very same object,
    // not as an equal copy.
    process(pressOn(first<KesGizmo_HookRuler>(gizmos), 30, KesSystemEventOriginKind_HookEditor, driver));
    EXPECT_EQ(finalModel(), document);
    clock->setNow(start);
    startOn(document);
    // Command keeps the value from snapping to the keyframe at 50, so the pointer rests at 42.4
    // while the periodic event arrives between the drag and the release.
    dragTo(0.3, 42.4, *driver, kCommand);
    source->addEvent(at(0.35), kesPlatformEvent(KesPlatformEventType_Periodic));
    releaseAt(0.4, 42.4, *driver);
    process(pressOn(first<KesGizmo_HookPlayhead>(gizmos), 30, KesSystemEventOriginKind_HookEditor, driver));
    std::size_t steps = 0;
    KesModelPtr shown = document;
    // The comma makes this two steps: first add 1 if this model is another object than the one
    // before, then remember it. The periodic event counts although the pointer has not moved,
    // because its step publishes a new model object. The release must add none.
    for (const KesModelPtr &m : publishedModels()) steps += m != shown, shown = m;
    EXPECT_EQ(steps, 2u) << "one step for the drag, one for the periodic event";

    // A stale handle fails.
    startOn(drivenDocument());
    EXPECT_KES_ASSERTION(process(pressOn(first<KesGizmo_HookPlayhead>(gizmos), 30, KesSystemEventOriginKind_HookEditor, driver)),
                         "isValidForModel");
}
