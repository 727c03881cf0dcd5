#include "KesSimulatorInteractorDoubles.h"

#include "interaction/KesCauseTimer.h"

namespace {

using namespace kes_simulator_test;


KesCausePtr timer(double delay, double period = 0) { return KesCauseTimer::timerWithDelay(delay, period); }
KesCausePtr appeared(long trigger) { return KesCauseSceneAppeared::causeWithTrigger(trigger); }

class KesSimulationInteractorTimersTest : public KesSimulatorTest {
protected:
    // The scene times of the evaluations that fired, for the given times.
    static std::vector<double> firings(KesSimulationInteractor &interactor, const std::vector<double> &times)
    {
        std::vector<double> fired;
        for (const double t : times)
            if (interactor.evaluateTimersForSceneTime(t)) fired.push_back(t);
        return fired;
    }
};

TEST_F(KesSimulationInteractorTimersTest, TimersFireOnTheFirstEvaluationPastTheirDueTime)
{
    struct Case {
        const char *what;
        KesCausePtr cause;
        std::vector<double> times, fired;
    };
    const double t1 = 0.5 + kTick;
    const Case cases[] = {
        {"delay 0: not at exactly 0", timer(0), {0, 0, kTick, 2 * kTick}, {kTick}},
        {"delay 1, no period: once", timer(1), {0.5, 1, 1 + kTick, 2, 5}, {1 + kTick}},
        // The next firing is due a period after the time of the last evaluation that fired.
        {"delay 0.5, period 1", timer(0.5, 1), {0.5, t1, t1 + 1, t1 + 1 + kTick, t1 + 2 + kTick, t1 + 2 + 2 * kTick}, {t1, t1 + 1 + kTick, t1 + 2 + 2 * kTick}},
        {"a negative period repeats never", timer(0.2, -1), {0.3, 0.6, 5}, {0.3}},
    };
    for (const Case &c : cases) {
        const FakeUnitPtr unit = FakeUnit::make(modelWithEvents({scene("A")}, {event("A", c.cause, note("fired"))}), "A");
        EXPECT_EQ(firings(*unit->interactor, c.times), c.fired) << c.what;
    }
}

TEST_F(KesSimulationInteractorTimersTest, EachTimerKeepsItsOwnTriggerTimeByIdentity)
{
    // Equal causes of two events: both fire, and each has its own entry.
    const KesCausePtr first = timer(0.5), second = timer(0.5);
    const FakeUnitPtr unit = FakeUnit::make(modelWithEvents({scene("A")}, {event("A", first, note("first")), event("A", second, note("second"))}), "A");
    EXPECT_TRUE(unit->interactor->evaluateTimersForSceneTime(0.6));
    EXPECT_EQ(sentNotifications(*unit->interactor), (QStringList{qs("first"), qs("second")}));
    EXPECT_EQ(unit->interactor->lastTriggerTimesForTimerCauses().size(), 2u);
    // A one-shot timer that has fired is marked as never due again.
    EXPECT_FALSE(unit->interactor->evaluateTimersForSceneTime(0.7));
    for (const auto &[cause, time] : unit->interactor->lastTriggerTimesForTimerCauses()) EXPECT_EQ(time, INFINITY);

    // The same scene object again keeps the trigger times; another one clears them, and so does reset.
    unit->show(qs("A"));
    EXPECT_EQ(unit->interactor->lastTriggerTimesForTimerCauses().size(), 2u);
    unit->show(QString(), scene("A"));
    EXPECT_TRUE(unit->interactor->lastTriggerTimesForTimerCauses().empty());
    EXPECT_TRUE(unit->interactor->evaluateTimersForSceneTime(0.6));
    unit->interactor->reset();
    EXPECT_TRUE(unit->interactor->lastTriggerTimesForTimerCauses().empty());
}

TEST_F(KesSimulationInteractorTimersTest, EveryScenePlayedStartsItsTimersAfresh)
{
    // A's one-shot timer at 1 s; a timer on B takes the prototype back to A.
    const KesModelPtr model = modelWithEvents({scene("A"), scene("B")},
                                              {event("A", timer(1), note("A timer")),
                                               event("A", timer(1.5), KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("B"))),
                                               event("B", timer(0.5), KesEffectTransition_Instant::transitionFromSceneNamed(qs("B"), qs("A")))});
    const KesSimulationUnitPtr unit = playing(model, "A");
    std::vector<double> fired; // absolute seconds since the start
    QStringList scenes;
    for (int tick = 1; tick <= 4.5 * 60; ++tick) {
        advance(unit, kTick);
        const auto before = unit->interactor().notificationsSent().size();
        unit->evaluateTimers();
        if (unit->interactor().notificationsSent().size() > before) fired.push_back(clock->now() - start);
        const QString shown = unit->runningScene()->name();
        if (scenes.isEmpty() || scenes.back() != shown) scenes << shown;
    }
    EXPECT_EQ(scenes, (QStringList{qs("A"), qs("B"), qs("A"), qs("B"), qs("A")}));
    // At the first tick past 1 s in each visit of A: the first at 61 ticks, the second 1 s after
    // A came back (A for 1.5 s, B for 0.5 s, each left on the first tick past its time).
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_GT(fired[0], 1 - 1e-9);
    EXPECT_LT(fired[0], 1 + 1.5 * kTick);
    EXPECT_GT(fired[1], 3.0);
    EXPECT_LT(fired[1], 3.2);
}

TEST_F(KesSimulationInteractorTimersTest, SceneAppearedEffectsRunAtTheirTransitionsStartAndEnd)
{
    const KesEventArray appearances = {event("B", appeared(KesCauseSceneAppearedTrigger_TransitionEnd), note("B end")),
                                       event("B", appeared(KesCauseSceneAppearedTrigger_TransitionStart), note("B start")),
                                       event("A", appeared(KesCauseSceneAppearedTrigger_TransitionStart), note("A start")),
                                       event("A", appeared(KesCauseSceneAppearedTrigger_TransitionEnd), note("A end"))};
    struct Case {
        const char *what;
        KesEffectPtr transition;
        int ticksBeforeTakeOver;
    };
    const Case cases[] = {
        {"instant", KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("B")), 0},
        {"snapshot of 0.3 s", snapshot("A", "B"), 17},
    };
    for (const Case &c : cases) {
        const KesSimulationUnitPtr unit = playing(modelWithEvents({scene("A"), scene("B")}, appearances), "A");
        // Starting the prototype runs neither of A's.
        advance(unit, kTick);
        EXPECT_FALSE(unit->processPendingSceneAppearance()) << c.what;
        unit->interactor().performEffects({c.transition});
        unit->runningState();
        for (int tick = 0; tick < c.ticksBeforeTakeOver; ++tick) {
            advance(unit, kTick);
            EXPECT_FALSE(unit->processPendingSceneAppearance()) << c.what << " tick " << tick;
            unit->runningState();
        }
        advance(unit, kTick + 1e-6);
        unit->runningState();
        EXPECT_TRUE(unit->processPendingSceneAppearance()) << c.what;
        EXPECT_EQ(unit->runningScene()->name(), qs("B")) << c.what;
        // Start effects first, each in event order.
        EXPECT_EQ(sentNotifications(unit->interactor()), (QStringList{qs("B start"), qs("B end")})) << c.what;
        EXPECT_EQ(unit->pendingSceneAppearEvent(), 0u) << c.what;
    }
}

TEST_F(KesSimulationInteractorTimersTest, CommandsGoDownAndNotificationsUpOneTickLater)
{
    // Home shows Button Scene in its symbol layer "Button" and Other Scene in "Other".
    const KesModelPtr model = modelWithEvents(
        {scene("Home", {rect("Card"), symbolLayer("Button", "Button Scene"), symbolLayer("Other", "Other Scene")}), scene("Button Scene"),
         scene("Other Scene")},
        {event("Button Scene", KesCauseCommand::causeWithCommand(qs("play")), note("button plays")),
         event("Button Scene", KesCauseCommand::causeWithCommand(qs("play")), KesEffectNotification::effectWithNotification(qs("Done"))),
         event("Button Scene", KesCauseCommand::causeWithCommand(qs("stop")), note("button stops")),
         event("Other Scene", KesCauseCommand::causeWithCommand(qs("play")), KesEffectNotification::effectWithNotification(qs("Done"))),
         event("Home", KesCauseNotification::causeWithLayerName(qs("Button"), qs("Done")), note("home hears Button")),
         event("Home", KesCauseNotification::causeWithLayerName(qs("Card"), qs("Done")), note("home hears Card"))});
    const FakeUnitPtr home = FakeUnit::make(model, "Home");
    const FakeUnitPtr button = FakeUnit::make(model, "Button Scene", "Button");
    const FakeUnitPtr other = FakeUnit::make(model, "Other Scene", "Other");
    home->adopt(button);
    home->adopt(other);

    // Sent twice in one tick, to a symbol and to a name no unit plays.
    home->interactor->performEffects({command("Button", "play"), command("Button", "play"), command("Nobody", "play"), command("Other", "stop")});
    EXPECT_TRUE(button->interactor->commandsReceived().empty());
    home->tick();
    // Received, matched once, interpreted in that same tick; its notification waits for the next.
    EXPECT_EQ(sentNotifications(*button->interactor), (QStringList{qs("button plays"), qs("Done")}));
    EXPECT_TRUE(sentNotifications(*home->interactor).empty());
    EXPECT_TRUE(sentNotifications(*other->interactor).empty());
    home->tick();
    // The notification comes from the layer "Button" only: the cause on "Card" of the same name stays still.
    EXPECT_EQ(sentNotifications(*home->interactor), QStringList{qs("home hears Button")});
    EXPECT_TRUE(button->interactor->notificationsSent().empty());

    // The same name from another symbol layer performs nothing; what the root sends reaches nobody.
    other->interactor->receiveCommandFromParent(qs("play"));
    home->interpretAll();
    home->tick();
    EXPECT_TRUE(home->interactor->notificationsReceived().empty());
    EXPECT_TRUE(sentNotifications(*home->interactor).empty());
}

TEST_F(KesSimulationInteractorTimersTest, ReceivedMessagesCountOnceUntilInterpretedOrDiscarded)
{
    const FakeUnitPtr unit = FakeUnit::make(messagesModel(), "Home");
    KesSimulationInteractor &interactor = *unit->interactor;
    interactor.receiveCommandFromParent(qs("play"));
    interactor.receiveCommandFromParent(qs("play"));
    interactor.receiveCommandFromParent(qs("stop"));
    interactor.receiveNotificationFromChildNamed(qs("Done"), qs("Button"));
    interactor.receiveNotificationFromChildNamed(qs("Done"), qs("Button"));
    interactor.receiveNotificationFromChildNamed(qs("Done"), qs("Other"));
    EXPECT_EQ(interactor.commandsReceived().size(), 2u);
    EXPECT_EQ(interactor.notificationsReceived().size(), 2u);
    EXPECT_TRUE(interactor.discardReceivedCommandsAndNotifications());
    EXPECT_TRUE(interactor.commandsReceived().empty());
    EXPECT_TRUE(interactor.notificationsReceived().empty());
    EXPECT_FALSE(interactor.discardReceivedCommandsAndNotifications());
    // Nothing sent, nothing to dispatch.
    EXPECT_FALSE(interactor.dispatchSentCommandsAndNotifications());
    EXPECT_FALSE(interactor.interpretReceivedCommandsAndNotifications());
    // A match answers YES.
    interactor.receiveNotificationFromChildNamed(qs("Done"), qs("Button"));
    KesBeepCounter beeps;
    EXPECT_TRUE(interactor.interpretReceivedCommandsAndNotifications());
    EXPECT_EQ(beeps.beeps, 1);
}

TEST_F(KesSimulationInteractorTimersTest, TheRootDiscardsWhatItReceivedDuringASnapshotTransition)
{
    // Notification causes need the symbol layer they name.
    const KesModelPtr model = modelWithEvents({scene("A", {symbolLayer("Button", "Inner")}), scene("B", {symbolLayer("Button", "Inner")}), scene("Inner")},
                                              {event("A", KesCauseNotification::causeWithLayerName(qs("Button"), qs("Done")), note("heard")),
                                                                         event("B", KesCauseNotification::causeWithLayerName(qs("Button"), qs("Done")), note("heard"))});
    const KesSimulationUnitPtr unit = playing(model, "A");
    unit->interactor().performEffects({snapshot("A", "B")});
    unit->runningState();
    advance(unit, kTick);
    unit->interactor().receiveNotificationFromChildNamed(qs("Done"), qs("Button"));
    unit->processCommandsAndNotifications();
    EXPECT_TRUE(unit->interactor().notificationsReceived().empty());
    EXPECT_TRUE(sentNotifications(unit->interactor()).empty());
    // Once events are on again, what arrives is interpreted; the root's own notification reaches nobody.
    advance(unit, 0.5);
    unit->runningState();
    unit->interactor().receiveNotificationFromChildNamed(qs("Done"), qs("Button"));
    EXPECT_TRUE(unit->processCommandsAndNotifications());
    EXPECT_EQ(sentNotifications(unit->interactor()), QStringList{qs("heard")});
    // Dispatched upward next tick, to the driver, which drops it.
    EXPECT_TRUE(unit->processCommandsAndNotifications());
    EXPECT_EQ(delegate->notifications, QStringList{qs("heard")});
}

TEST_F(KesSimulationInteractorTimersTest, NoTimerRunsWhileAMagicDragRuns)
{
    const KesModelPtr model = modelWithEvents({scene("A", {rect("Card", 0, 0, 50, 50)}), scene("B", {rect("Card", 100, 0, 50, 50)})},
                                              {event("A", on<KesCausePointerMagicDrag>("Card"), KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B"))),
                                               event("B", timer(0.2), note("B timer"))});
    const FakeUnitPtr unit = FakeUnit::make(model, "A");
    // The transition scene is named as its target, but is another object than the target scene.
    unit->transitionScene = scene("B", {rect("Card", 0, 0, 50, 50)});
    unit->travelEnd = {100, 0};
    unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 10, 10));
    ASSERT_TRUE(unit->interactor->isMagicDragActive());
    EXPECT_FALSE(unit->interactor->evaluateTimersForSceneTime(1));
    EXPECT_TRUE(unit->interactor->lastTriggerTimesForTimerCauses().empty());
    // Released at the end: B is shown as a new scene object, its timers count from 0.
    unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDragged, 110, 10));
    unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 110, 10));
    ASSERT_FALSE(unit->interactor->isMagicDragActive());
    EXPECT_FALSE(unit->interactor->evaluateTimersForSceneTime(0.1));
    EXPECT_TRUE(unit->interactor->evaluateTimersForSceneTime(0.25));
}

} // namespace
