// The event selection and the inspector's twelve event edits through the
// real processor: one table of data, undo title, usage event and what the
// edited event then holds; the invariants; and the cable press.
#include "../KesCommandsTestSupport.h"
#include "KesEventFixtures.h"
#include "KesTestSupport.h"

#include "commands/events/KesAction_SelectEvent.h"
#include "handles/KesGizmo_SceneTransition.h"
#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesCauseTimer.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEvent.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"

using namespace kes_commands_test;

namespace {

// Wraps a literal as an object, so it can sit in a data dictionary beside numbers, events and
// causes. The text is read as UTF-8.
KesObjectPtr str(const char *text) { return ns::String::string(QString::fromUtf8(text)); }

// In "A": 0 a click on "Card" with a snapshot to "B", 1 a key down with a
// snapshot to "C", 2 a timer sending a command to the symbol "Button",
// 3 a command cause
// sending a notification, 4 a notification cause on "Button", 5 a
// scene-appeared cause.
KesModelPtr eventsDocument()
{
    using namespace kes_navigators;
    // The tests address these events by their position in this list, so a new event belongs at the
    // end: inserting one earlier would shift the indices in the tables below. Each scene is 320
    // wide and they start 400 apart, which leaves a gap of 80 between "A" and "B" for the cable to
    // cross, at x 320 to 400.
    return modelWithEvents({scene("A", {rect("Card"), symbolLayer("Button", "B")}), scene("B", {}, cg::Rect(400, 0, 320, 480)), scene("C", {}, cg::Rect(800, 0, 320, 480))},
                           {event("A", click("Card"), snapshot("A", "B")), event("A", KesCauseKeyboardDown::causeWithKey(u'a', 0), snapshot("A", "C")),
                            event("A", KesCauseTimer::timerWithDelay(1), KesEffectCommand::effectWithLayerName(qs("Button"), qs("stop"))),
                            event("A", KesCauseCommand::causeWithCommand(qs("go")), KesEffectNotification::effectWithNotification(qs("Done"))),
                            event("A", KesCauseNotification::causeWithLayerName(qs("Button"), qs("ping")), KesEffectDebugBeep::effect()),
                            event("A", KesCauseSceneAppeared::causeWithTrigger(0), KesEffectDebugBeep::effect())});
}

// Builds the payload of a command from key and value pairs. A key that is left out is simply
// absent, which is not the same input as a key holding ns::Null; the tests use both forms.
ns::DictionaryPtr dataWith(std::initializer_list<std::pair<const char *, KesObjectPtr>> pairs)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[key, value] : pairs) d->setObject(value, QString::fromUtf8(key));
    return d;
}

// The cast is unchecked, so the entry at the index must really be a KesEvent, as all those in
// eventsDocument are. The result shares ownership with the model's own entry, so comparing two of
// these pointers, or their causes and effects, compares identity and not content.
KesEventPtr eventOf(const KesModelPtr &model, std::size_t index) { return std::static_pointer_cast<const KesEvent>(model->events().at(index)); }

// The canvas as far as the event selection sees it: the cable of event 0
// from "A"'s right edge to "B"'s left edge, in whatever model the context holds.
class CableOrigin final : public KesSystemEventOrigin {
public:
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneEditor; }
    // The cable is built anew from the context's current model on each call, so its navigator
    // belongs to that model and not to one from before an edit.
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override { return {cableOf(context->model())}; }
    static KesPointerTargetPtr cableOf(const KesModelPtr &model)
    {
        // Both ports lie at y 100, on the facing edges of the two scenes: x 320 is the right edge
        // of the first, 0 + 320, and x 400 the left edge of the second. These rectangles repeat
        // the scene frames by hand and must follow them if the layout in eventsDocument changes.
        const KesCablePort from = KesCablePort::portWithScene(0, {320, 100}, KesCablePortSide_Right, cg::Rect(0, 0, 320, 480));
        const KesCablePort to = KesCablePort::portWithScene(1, {400, 100}, KesCablePortSide_Left, cg::Rect(400, 0, 320, 480));
        return KesGizmo_SceneTransition::gizmoWithEventNavigator(kes_navigators::eventNavigator(model, 0), from, to, 0, 1, false, 0, 0, false);
    }
};

class KesEventEditCommandsTest : public KesCommandTest {
protected:
    // Sends one command with its data through the processor as a stream holding a single event.
    // Call startOn first, since it sets the model the command works on.
    void run(long command, const KesObjectPtr &data)
    {
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, data)));
    }
};

} // namespace

// Each row starts from its own model, runs one command and then checks the undo title, the usage
// name and the content of the resulting model.
TEST_F(KesEventEditCommandsTest, EachInspectorEditIsOneStepWithItsTitleAndUsageEvent)
{
    const KesModelPtr document = eventsDocument();
    // The duration command carries only a number, with no event in its data, so the event to
    // change has to come from the selection. This model has event 0, a snapshot transition,
    // selected for that.
    const KesModelPtr transitionSelected = KesModelNavigator::navigatorWithModel(document)->selectEvents({document->events()[0]});
    // Hands out the document's own event as a plain object, the type that a command's data takes.
    const auto e = [&](std::size_t i) { return std::static_pointer_cast<const KesObject>(eventOf(document, i)); };
    const auto t = [&](std::size_t i) { return std::static_pointer_cast<const KesObject>(eventOf(transitionSelected, i)); };
    const struct {
        const char *name;
        KesModelPtr model;
        long command;
        KesObjectPtr data;
        const char *title, *usage;
        // Index, in the resulting model, of the event handed to holds. It must exist after the
        // edit too: the delete row removes event 5 of six and so names 0, which is still there.
        std::size_t edited;
        // Gets the whole resulting model as well as the edited event, because a deletion shows
        // only in the number of events.
        std::function<bool(const KesModel &, const KesEvent &)> holds;
    } cases[] = {
        {"81 delete", document, KesCommand_DeleteEvent, e(5), "Delete Event", "delete_event", 0,
         [](const KesModel &m, const KesEvent &) { return m.events().size() == 5; }},
        {"82 key", document, KesCommand_UpdateEventKey, dataWith({{"event", e(1)}, {"key", ns::num(long(u'z'))}, {"modifierKeys", ns::num(long(kShift))}}),
         "Update Event Key Stroke", "update_event_key_stroke", 1,
         [](const KesModel &, const KesEvent &ev) {
             // The checked cast makes a cause of another kind fail the row instead of being read
             // as the wrong type. Event 1 starts as "a" without modifiers, so both the key and the
             // modifiers have to change.
             const auto *key = dynamic_cast<const KesCauseKeyboard *>(ev.cause().get());
             return key && key->key() == u'z' && key->modifiers() == kShift;
         }},
        {"83 target", document, KesCommand_UpdateTargetScene, dataWith({{"event", e(0)}, {"sceneName", str("C")}}), "Change Event Target Scene",
         "change_event_target_scene", 0, [](const KesModel &, const KesEvent &ev) { return ev.effect()->targetSceneName() == QStringLiteral("C"); }},
        {"84 effect, layer given", document, KesCommand_ChangeEffectType,
         dataWith({{"event", e(0)}, {"effectClass", str("KesEffectCommand")}, {"layerName", str("Button")}}), "Change Event Effect", "change_event_effect", 0,
         [](const KesModel &, const KesEvent &ev) {
             // Event 0 starts with a snapshot effect, so this cast succeeds only if the effect was
             // replaced by one of the requested class.
             const auto *command = dynamic_cast<const KesEffectCommand *>(ev.effect().get());
             return command && command->layerName() == QStringLiteral("Button");
         }},
        {"84 effect, no layer and no style", document, KesCommand_ChangeEffectType,
         dataWith({{"event", e(2)}, {"effectClass", str("KesEffectTransition_Snapshot")}}), "Change Event Effect", "change_event_effect", 2,
         [](const KesModel &, const KesEvent &ev) {
             // The opposite direction: event 2 starts with a command effect and becomes a
             // snapshot. The data names no style, and the new effect must then have style 0.
             const auto *snap = dynamic_cast<const KesEffectTransition_Snapshot *>(ev.effect().get());
             return snap && snap->style() == 0;
         }},
        {"85 duration", transitionSelected, KesCommand_ChangeTransitionDuration, ns::num(1.25), "Change Effect", "change_transition_duration", 0,
         [](const KesModel &, const KesEvent &ev) { return static_cast<const KesEffectTransition_Snapshot &>(*ev.effect()).duration() == 1.25; }},
        {"85 negative duration counts as 0", transitionSelected, KesCommand_ChangeTransitionDuration, ns::num(-2.0), "Change Effect",
         "change_transition_duration", 0,
         [](const KesModel &, const KesEvent &ev) { return static_cast<const KesEffectTransition_Snapshot &>(*ev.effect()).duration() == 0; }},
        {"86 cause", document, KesCommand_ChangeCause,
         dataWith({{"cause", KesCauseTimer::timerWithDelay(3)}, {"navigator", KesModelNavigator::navigatorWithModel(document)->navigatorToEvent(eventOf(document, 0))}}),
         "Change Event Cause", "change_event_cause_with_command", 0,
         [](const KesModel &, const KesEvent &ev) { return dynamic_cast<const KesCauseTimer *>(ev.cause().get()) != nullptr; }},
        {"87 delay", document, KesCommand_UpdateEventDelay, dataWith({{"event", e(2)}, {"delay", ns::num(2.5)}}), "Update Event Delay", "update_event_Delay", 2,
         [](const KesModel &, const KesEvent &ev) { return static_cast<const KesCauseTimer &>(*ev.cause()).delay() == 2.5; }},
        {"89 command effect", document, KesCommand_UpdateCommandEffect,
         dataWith({{"event", e(2)}, {"layerName", str("Button")}, {"command", str("start")}}), "Change Send Command Event", "change_event_send_command", 2,
         [](const KesModel &, const KesEvent &ev) {
             // The unchecked cast relies on this edit keeping the class of the effect, since event
             // 2 has a command effect from the start. The command must go from "stop" to "start"
             // while the layer stays "Button".
             const auto &command = static_cast<const KesEffectCommand &>(*ev.effect());
             return command.layerName() == QStringLiteral("Button") && command.command() == QStringLiteral("start");
         }},
        {"90 notification effect", document, KesCommand_UpdateNotificationEffect, dataWith({{"event", e(3)}, {"notification", str("Finished")}}),
         "Change Send Notification Event", "change_event_send_notification", 3,
         [](const KesModel &, const KesEvent &ev) { return static_cast<const KesEffectNotification &>(*ev.effect()).notification() == QStringLiteral("Finished"); }},
        {"91 command cause", document, KesCommand_UpdateCommandCause, dataWith({{"event", e(3)}, {"command", str("run")}}), "Change Event Command",
         "change_event_command", 3, [](const KesModel &, const KesEvent &ev) { return static_cast<const KesCauseCommand &>(*ev.cause()).command() == QStringLiteral("run"); }},
        {"92 notification cause", document, KesCommand_UpdateNotificationCause, dataWith({{"event", e(4)}, {"notification", str("pong")}}),
         "Change Event Notification", "change_event_notification", 4,
         [](const KesModel &, const KesEvent &ev) { return static_cast<const KesCauseNotification &>(*ev.cause()).notification() == QStringLiteral("pong"); }},
        {"93 scene appeared", document, KesCommand_UpdateSceneAppearedCause, dataWith({{"event", e(5)}, {"trigger", ns::num(1L)}}), "Change Event Scene Appeared",
         "change_event_scene_appeared", 5, [](const KesModel &, const KesEvent &ev) { return static_cast<const KesCauseSceneAppeared &>(*ev.cause()).trigger() == 1; }},
    };
    (void)t;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting over for each row keeps the edits apart. The exact comparisons below need it,
        // because a title or usage name left from an earlier row would make the lists longer than
        // one.
        startOn(c.model);
        run(c.command, c.data);
        // Comparing the whole list, not just looking for the title, is what proves that the edit
        // made exactly one undo step.
        EXPECT_EQ(undoTitles(), QStringList{QString::fromLatin1(c.title)});
        EXPECT_EQ(usageEvents.names, QStringList{QString::fromLatin1(c.usage)});
        // Guards the lookup on the next line. A failed ASSERT leaves the whole test, so the rows
        // after it are not run, whereas a failed EXPECT lets them go on.
        ASSERT_LT(c.edited, finalModel()->events().size());
        EXPECT_TRUE(c.holds(*finalModel(), *eventOf(finalModel(), c.edited)));

    }
}

namespace {

// Scene "A" of the model after a layer edit, the other scenes as they were.
KesModelPtr withSceneA(const KesModelPtr &model, const std::function<KesLayerArray(KesLayerArray)> &edit)
{
    // This is a copy of the array, so replacing its first entry leaves the model passed in
    // untouched. Index 0 is "A" because eventsDocument lists that scene first.
    KesSceneArray scenes = model->scenes();
    const KesLayerPtr root = scenes[0]->rootLayer();
    // The change is rebuilt from the inside out: edited sublayers into a new root layer, that into
    // a new scene, and the scene into the array.
    scenes[0] = scenes[0]->replacingRootLayer(root->replacingSublayers(edit(root->sublayers())));
    // Events are not touched by hand here. Whatever happens to them after a layer edit comes from
    // this call, and that is what the test below observes.
    return model->replacingScenes(scenes);
}

} // namespace

TEST_F(KesEventEditCommandsTest, PickingNoLayerForASentCommandKeepsTheEventThroughLaterLayerEdits)
{
    const KesModelPtr document = eventsDocument();
    startOn(document);
    // The layer is given as an explicit null, not left out, and must come back as no layer name at
    // all rather than an empty one.
    run(KesCommand_UpdateCommandEffect, dataWith({{"event", eventOf(document, 2)}, {"layerName", ns::Null::null()}, {"command", str("stop")}}));
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Change Send Command Event")});
    const KesModelPtr edited = finalModel();
    ASSERT_EQ(edited->events().size(), document->events().size());
    const KesEventPtr sending = eventOf(edited, 2);
    // Compares pointers: the edit replaces the effect but must carry over the very same cause
    // object.
    EXPECT_EQ(sending->cause(), eventOf(document, 2)->cause());
    const auto *effect = dynamic_cast<const KesEffectCommand *>(sending->effect().get());
    // Stops the test here if the effect is of another kind, since the next lines dereference the
    // pointer.
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->layerName(), std::nullopt);
    EXPECT_EQ(effect->command(), QStringLiteral("stop"));

    // The other layers moved, then one renamed: the event stays as it is.
    const KesModelPtr moved = withSceneA(edited, [](KesLayerArray layers) {
        // Reversing swaps "Card" and "Button", so the positions change while the names stay the
        // same.
        std::reverse(layers.begin(), layers.end());
        return layers;
    });
    // Builds on the moved model, so the renamed one has been through both layer edits.
    const KesModelPtr renamed = withSceneA(moved, [](KesLayerArray layers) {
        // The loop variable must be a reference: the replaced layer is assigned through it into
        // the array that is returned.
        for (KesLayerPtr &l : layers)
            if (l->name() == QStringLiteral("Card")) l = l->replacingName(QStringLiteral("Photo"));
        return layers;
    });
    for (const KesModelPtr &model : {moved, renamed}) {
        ASSERT_EQ(model->events().size(), document->events().size());
        // Same effect object as before, so neither layer edit may drop the event or even rebuild
        // its effect.
        EXPECT_EQ(eventOf(model, 2)->effect(), sending->effect());
    }

    // An effect that names a layer still goes with that layer.
    const KesModelPtr buttonGone = withSceneA(document, [](KesLayerArray layers) {
        // Starts again from the original document, where event 2 still names "Button", and removes
        // just that layer.
        erase_if(layers, [](const KesLayerPtr &l) { return l->name() == QStringLiteral("Button"); });
        return layers;
    });
    // Event 2 is the only one in the document with a command effect, so finding none afterwards
    // means that it went with its layer. The loop does not check how many other events remain.
    for (const KesModelEventSourcePtr &e : buttonGone->events())
        EXPECT_FALSE(dynamic_cast<const KesEffectCommand *>(std::static_pointer_cast<const KesEvent>(e)->effect().get()));
}

// Commands whose data does not fit the event or the selection must stop at an assertion. Each row
// names the condition that is expected to fail.
TEST_F(KesEventEditCommandsTest, TheInspectorsPromisesAreInvariants)
{
    const KesModelPtr document = eventsDocument();
    // The mismatches come from the event indices: 3 sends a notification and is given the command
    // edit, 2 sends a command and is given the notification edit. The first row uses the document
    // without selecting any event.
    const struct {
        const char *name;
        long command;
        KesObjectPtr data;
        const char *failure;
    } cases[] = {
        {"85 without a selected transition", KesCommand_ChangeTransitionDuration, ns::num(1.0), "[transitionNavigator isKindOfClass: KesEffectTransitionNavigator.class]"},
        {"89 on a notification effect", KesCommand_UpdateCommandEffect, dataWith({{"event", eventOf(document, 3)}, {"command", str("x")}}),
         "[navigator.event.effect isKindOfClass: KesEffectCommand.class]"},
        {"90 on a command effect", KesCommand_UpdateNotificationEffect, dataWith({{"event", eventOf(document, 2)}, {"notification", str("x")}}),
         "[navigator.event.effect isKindOfClass: KesEffectNotification.class]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(document);
        EXPECT_KES_ASSERTION(run(c.command, c.data), c.failure);
    }
}

TEST_F(KesEventEditCommandsTest, APressOnACableSelectsItsEventAndEmptyCanvasClearsTheSelection)
{
    const KesModelPtr document = eventsDocument();
    // Event 1 is selected beforehand, so both rows have something to change: the cable must move
    // the selection to event 0, and the empty spot must clear it.
    const KesModelPtr selected = KesModelNavigator::navigatorWithModel(document)->selectEvents({document->events()[1]});
    const auto origin = std::make_shared<CableOrigin>();
    const struct {
        const char *name;
        KesModelPtr model;
        // The point (360, 100) is the middle of the cable, halfway between x 320 and 400. The
        // point (300, 460) lies inside the first scene, near its lower right corner.
        double x, y;
        std::optional<std::size_t> selects; // none: the selection is cleared
        const char *usage;
    } cases[] = {
        {"cable", selected, 360, 100, 0, "select_event"},
        {"empty part of a scene", selected, 300, 460, std::nullopt, "deselect_event"},
    };
    const auto pressAt = [&](const KesModelPtr &model, double x, double y) {
        // The selections further down the walk read on to the release.
        clock->setNow(start);
        // The release has to be in place before process is called, because the press is handled to
        // its end within that call.
        release(0.05, x, y);
        auto press = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, origin, transformer);
        press->setPointerPosition({x, y, 0});
        // Stands in for hit testing: y 100 gets the cable, y 460 gets no gizmo. A new row must
        // keep to this split at 200. The cable is made from the model the row started on, so its
        // event is one of that model's.
        if (y < 200) press->setGizmo(CableOrigin::cableOf(model));
        process(streamOf(press));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(c.model);
        pressAt(c.model, c.x, c.y);
        if (c.selects) {
            ASSERT_EQ(finalModel()->selectedEvents().size(), 1u);
            // Pointer comparison again: the selection must hold the model's own event, not an
            // equal copy.
            EXPECT_EQ(finalModel()->selectedEvents().front(), c.model->events()[*c.selects]);
        } else {
            EXPECT_TRUE(finalModel()->selectedEvents().empty());
        }
        // Selecting and deselecting change the model but must not leave an undo step.
        EXPECT_TRUE(undoTitles().isEmpty());
        // Looks for the name among those recorded instead of comparing the whole list, which
        // leaves room for names recorded by other actions. On failure the message prints them all.
        EXPECT_TRUE(usageEvents.names.contains(QString::fromLatin1(c.usage))) << usageEvents.names.join(QStringLiteral(", ")).toStdString();
    }

    // While a transition is edited a press on a cable changes nothing here
    // (alone: in the whole walk the scene selection ends the editing first).
    const KesModelPtr editing = KesModelNavigator::navigatorWithModel(document)->selectAndEditEvent(document->events()[1]);
    // The last argument limits the run to the select action alone.
    startOn(editing, nullptr, {&KesActionClassOf<KesAction_SelectEvent>()});
    pressAt(editing, 360, 100);
    EXPECT_FALSE(usageEvents.names.contains(QStringLiteral("select_event")));
    ASSERT_EQ(finalModel()->selectedEvents().size(), 1u);
    // The size is asserted first because front() on an empty selection would be invalid. Event 1
    // must still be the selected one.
    EXPECT_EQ(finalModel()->selectedEvents().front(), document->events()[1]);
}
