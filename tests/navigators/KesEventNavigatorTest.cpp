/*
 * Checks the edits that event and effect navigators make: each answers a new model and leaves the
 * one it started from unchanged, so a test can branch several edits off the same navigator. The
 * edits differ in reach. A new duration goes to all events that share the transition object,
 * whereas a new target, class or style concerns one event, which then joins an equal transition
 * that another event already holds. Results are read by event index, so it matters that
 * retargeting moves an event to the end while the other edits leave it in place. To go on from a
 * result, a navigator must first be found again in the new model.
 */
#include "KesEventFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kes_navigators;

namespace {

const KesScenePtr home() { return scene("Home", {rect("Card"), layer(KesLayerKind_Symbol, "Button")}); }

// Events 0 and 1 hold one and the same snapshot object, not two equal ones, and the sharing tests
// depend on that; event 2 has a command effect. The order of the members matters: doc is built
// from shared, and the navigators from doc.
struct Navigators : ::testing::Test {
    KesEffectTransitionPtr shared = snapshot("Home", "Details", KesTransitionSnapshotStyle_PushUp, 1.2);
    KesModelPtr doc = modelWithEvents({home(), scene("Details"), scene("Other")},
                                      {event("Home", click("Card"), shared), event("Home", click("Button"), shared),
                                       event("Home", click("Scene Background"), command("Button", "go"))});
    KesEventNavigatorPtr first = eventNavigator(doc, 0);
    KesEventNavigatorPtr commandEvent = eventNavigator(doc, 2);
};

} // namespace

TEST_F(Navigators, NavigationAndRefinding)
{
    EXPECT_EQ(first->navigatedObject(), doc->events()[0]);
    EXPECT_TRUE(first->isEventNavigator());
    EXPECT_EQ(first->eventNavigatorOrNil(), first);
    EXPECT_TRUE(first->description().endsWith(QStringLiteral(">> MODEL >> Event")));
    EXPECT_EQ(commandEvent->navigatorToEffect(), nullptr) << "a command effect has no navigator";
    const auto transition = std::dynamic_pointer_cast<const KesEffectTransitionNavigator>(first->navigatorToEffect());
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->effect(), shared);
    // The effect navigator reaches the model through its event, so both answer the same model
    // navigator object.
    EXPECT_EQ(transition->navigatorToParentModel(), first->navigatorToModel());
    EXPECT_EQ(transition->index(), 0u);
    EXPECT_TRUE(transition->description().endsWith(QStringLiteral(">> Event >> EFFECT ") + shared->description()));
    EXPECT_EQ(first->navigatorToCause()->cause(), eventAt(doc, 0)->cause());
    // Both factories accept a general object and check its class when called, so a scene in place
    // of an event or effect fails at once.
    EXPECT_KES_ASSERTION(KesEventNavigator::navigatorWithEvent(doc->scenes()[0], nullptr), "Object must be of class KesEvent (is class KesScene).");
    EXPECT_KES_ASSERTION(KesEffectNavigator::navigatorWithEffect(doc->scenes()[0], first), "Can only navigate this class.");
}

TEST_F(Navigators, RefindingInNewerModels)
{
    // The cast is needed because changing a duration belongs to the transition navigator, while
    // the event hands out the general effect navigator.
    const KesModelPtr retimed = modelOf(std::static_pointer_cast<const KesEffectTransitionNavigator>(first->navigatorToEffect())->changeDuration(0.5));
    const auto again = std::dynamic_pointer_cast<const KesEventNavigator>(first->equivalentNavigatorWithNewRootObject(retimed));
    ASSERT_TRUE(again);
    // The edit has put a new event object into the model, and the navigator made for the old one
    // still finds it.
    EXPECT_EQ(again->event(), retimed->events()[0]);
    const auto effectAgain = std::dynamic_pointer_cast<const KesEffectTransitionNavigator>(first->navigatorToEffect()->equivalentNavigatorWithNewRootObject(retimed));
    ASSERT_TRUE(effectAgain);
    EXPECT_EQ(effectAgain->effect(), eventAt(retimed, 0)->effect());
    // With the same parent there is nothing to look up, so the navigator answers itself.
    EXPECT_EQ(first->equivalentNavigatorWithNewParent(first->parent()), first);

    const KesModelPtr deleted = KesModelNavigator::navigatorWithModel(doc)->deleteEvent(doc->events()[0]);
    // Position 0 is still taken, now by the former event 1, yet the answer is null: a navigator
    // looks for its own event and not for its place in the list.
    EXPECT_EQ(first->equivalentNavigatorWithNewRootObject(deleted), nullptr);
    EXPECT_EQ(first->navigatorToEffect()->equivalentNavigatorWithNewRootObject(deleted), nullptr);

    // Detached: its own event answers itself, another one a new detached navigator.
    const KesEventNavigatorPtr detached = KesEventNavigator::navigatorWithEvent(doc->events()[0], nullptr);
    EXPECT_EQ(detached->equivalentNavigatorWithNewRootObject(doc->events()[0]), detached);
    const auto other = std::dynamic_pointer_cast<const KesEventNavigator>(detached->equivalentNavigatorWithNewRootObject(doc->events()[1]));
    ASSERT_TRUE(other);
    // Without a parent the new root is the event itself, so the navigator simply turns to
    // whichever event it is given.
    EXPECT_EQ(other->event(), doc->events()[1]);
    EXPECT_EQ(other->parent(), nullptr);
    // Without a model the edit answers the new event itself.
    const auto replaced = kes_cast<KesEvent>(detached->replaceCause(click("Button")));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->cause()->layerName(), qs("Button"));
    // The cause is new, but the event keeps its id, even outside a model.
    EXPECT_EQ(replaced->redovovID()->description(), detached->event()->redovovID()->description());
}

TEST_F(Navigators, ADurationChangeReachesEverySharerAndARetargetLeavesThem)
{
    const auto transition = std::static_pointer_cast<const KesEffectTransitionNavigator>(first->navigatorToEffect());
    const KesModelPtr retimed = modelOf(transition->changeDuration(2));
    const auto longer = std::static_pointer_cast<const KesEffectTransition_Snapshot>(eventAt(retimed, 0)->effect());
    EXPECT_DOUBLE_EQ(longer->duration(), 2);
    // Both events hold the same new object, so the sharing outlasts the edit and a later change of
    // duration will again reach both.
    EXPECT_EQ(eventAt(retimed, 1)->effect(), longer);

    // Within 1e-4 the effect stays the same object.
    const KesModelPtr same = modelOf(transition->changeDuration(1.20005));
    // The difference is 1.20005 - 1.2 = 0.00005, which is less than 0.0001, so no new transition
    // is made.
    EXPECT_EQ(eventAt(same, 0)->effect(), shared);

    // Negative and NaN durations count as 0, where a snapshot would refuse them.
    for (const double typed : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
        const KesModelPtr clamped = modelOf(transition->changeDuration(typed));
        const auto zero = std::static_pointer_cast<const KesEffectTransition_Snapshot>(eventAt(clamped, 1)->effect());
        // Event 1 is read here although the edit was made through event 0, so this also shows that
        // the corrected duration reaches the other sharer.
        EXPECT_DOUBLE_EQ(zero->duration(), 0) << typed;
    }

    // Retargeting takes the event out and adds it again, so the old events 1 and 2 move up to 0
    // and 1 and the changed one ends at 2.
    const KesModelPtr retargeted = modelOf(first->changeTransitionEffectTargetSceneName(QStringLiteral("Other")));
    ASSERT_EQ(retargeted->events().size(), 3u);
    EXPECT_EQ(eventAt(retargeted, 0)->effect(), shared) << "the other sharer keeps the old instance";
    const KesEventPtr moved = eventAt(retargeted, 2);
    EXPECT_EQ(moved->redovovID()->description(), first->event()->redovovID()->description()) << "removed and added again at the end";
    const auto toOther = std::dynamic_pointer_cast<const KesEffectTransition_Snapshot>(moved->effect());
    ASSERT_TRUE(toOther);
    EXPECT_EQ(toOther->targetSceneName(), QStringLiteral("Other"));
    // A snapshot hands style and duration on to its successor; only the target scene differs.
    EXPECT_EQ(toOther->style(), KesTransitionSnapshotStyle_PushUp);
    EXPECT_DOUBLE_EQ(toOther->duration(), 1.2);
}

TEST_F(Navigators, RetargetingAMagicMoveStartsAFreshOneOrSharesAnother)
{
    // Two bare moves from the same scene to different targets. Event 0 gets the first one
    // stretched to 0.9 s, so that a timing carried over could be told from the default.
    const auto magic = KesEffectTransition_MagicMove::transitionFromSceneNamed(QStringLiteral("Home"), QStringLiteral("Details"));
    const auto toOther = KesEffectTransition_MagicMove::transitionFromSceneNamed(QStringLiteral("Home"), QStringLiteral("Other"));
    const KesModelPtr m = modelWithEvents({home(), scene("Details"), scene("Other"), scene("Third")},
                                          {event("Home", click("Card"), magic->changingDuration(0.9)), event("Home", click("Button"), toOther)});
    // The model's own instance: with the magic-move updater installed (once any test registers the navigators'
    // classes) the model holds the move with its builds derived, not the bare one made above.
    const KesEffectPtr held = eventAt(m, 1)->effect();
    const KesModelPtr retargeted = modelOf(eventNavigator(m, 0)->changeTransitionEffectTargetSceneName(QStringLiteral("Other")));
    // Index 1 is now the moved event: the former event 1 has gone up to 0, and both hold the one
    // instance.
    EXPECT_EQ(eventAt(retargeted, 1)->effect(), held) << "the instance another event already holds";

    // No event leads from Home to Third yet, so there is nothing to share and a new move is made.
    const KesModelPtr fresh = modelOf(eventNavigator(m, 0)->changeTransitionEffectTargetSceneName(QStringLiteral("Third")));
    const auto newMagic = std::dynamic_pointer_cast<const KesEffectTransition_MagicMove>(eventAt(fresh, 1)->effect());
    ASSERT_TRUE(newMagic);
    EXPECT_EQ(newMagic->targetSceneName(), QStringLiteral("Third"));
    EXPECT_NEAR(newMagic->calculateTimeInterval().max, 0.3, 1e-9) << "a fresh magic move: the old timing is not carried over";
    EXPECT_EQ(eventAt(fresh, 0)->effect(), held);

    // Event 2 of the fixture has a command effect, which has no target scene; the call requires a
    // transition and does not convert other effects.
    EXPECT_KES_ASSERTION(eventNavigator(doc, 2)->changeTransitionEffectTargetSceneName(QStringLiteral("Other")), "KesEffectTransition");
}

TEST_F(Navigators, ChangingTheEffectClass)
{
    // The current class (or style) gives an equal model: the same events.
    for (const auto &[className, index] : std::vector<std::pair<const char *, std::size_t>>{{"KesEffectCommand", 2}, {"KesEffectTransition_Snapshot", 0}}) {
        // The style passed is the one that the snapshot already has. The command keeps its text
        // "go" as well, where a newly made command effect would be called "Command 1".
        const KesModelPtr unchanged = modelOf(eventNavigator(doc, index)->changeEffectClass(qs(className), KesTransitionSnapshotStyle_PushUp, std::nullopt));
        EXPECT_TRUE(unchanged->isEqual(doc.get())) << className;
        // The stronger of the two checks: not merely equal events but the same event objects are
        // in the new model.
        EXPECT_EQ(unchanged->events(), doc->events()) << className;
    }

    // A snapshot of 1.2 s in style 1 to style 3 keeps its duration and scenes.
    const KesModelPtr restyled = modelOf(first->changeEffectClass(QStringLiteral("KesEffectTransition_Snapshot"), KesTransitionSnapshotStyle_PushLeft, {}));
    const auto pushLeft = std::static_pointer_cast<const KesEffectTransition_Snapshot>(eventAt(restyled, 0)->effect());
    EXPECT_EQ(pushLeft->style(), KesTransitionSnapshotStyle_PushLeft);
    EXPECT_DOUBLE_EQ(pushLeft->duration(), 1.2);
    EXPECT_EQ(pushLeft->sourceSceneName(), QStringLiteral("Home"));
    EXPECT_EQ(pushLeft->targetSceneName(), QStringLiteral("Details"));
    // Unlike a new duration, a new style cuts this event loose from the shared transition.
    EXPECT_EQ(eventAt(restyled, 1)->effect(), shared) << "the other sharer keeps the old style";
    // Now the second event switched to style 3 takes that very instance.
    const KesModelPtr joined = modelOf(eventNavigator(restyled, 1)->changeEffectClass(QStringLiteral("KesEffectTransition_Snapshot"),
                                                                                     KesTransitionSnapshotStyle_PushLeft, {}));
    // The second event was on its way to a snapshot of its own, but one with the same scenes and
    // style exists by now, so the two share an instance again.
    EXPECT_EQ(eventAt(joined, 1)->effect(), pushLeft);

    // Snapshot of 1.2 s to a magic move of 1.2 s; instant to snapshot 0.3 s; instant to magic move 0.3 s.
    const KesModelPtr magic = modelOf(first->changeEffectClass(QStringLiteral("KesEffectTransition_MagicMove"), {}, {}));
    // The length of a magic move is read as the end of its time interval. It is compared with a
    // tolerance because it comes out of a calculation.
    EXPECT_NEAR(eventAt(magic, 0)->effect()->calculateTimeInterval().max, 1.2, 1e-9);
    // An instant transition has no duration to keep, so the 1.2 s are lost at this step and both
    // conversions from it below start at the default of 0.3 s.
    const KesModelPtr instant = modelOf(first->changeEffectClass(QStringLiteral("KesEffectTransition_Instant"), {}, {}));
    ASSERT_TRUE(kes_isKind<KesEffectTransition_Instant>(eventAt(instant, 0)->effect().get()));
    const KesModelPtr snap = modelOf(eventNavigator(instant, 0)->changeEffectClass(QStringLiteral("KesEffectTransition_Snapshot"),
                                                                                  KesTransitionSnapshotStyle_SlideFromTop, {}));
    const auto fromInstant = std::static_pointer_cast<const KesEffectTransition_Snapshot>(eventAt(snap, 0)->effect());
    EXPECT_DOUBLE_EQ(fromInstant->duration(), 0.3);
    EXPECT_EQ(fromInstant->style(), KesTransitionSnapshotStyle_SlideFromTop);
    const KesModelPtr magicFromInstant = modelOf(eventNavigator(instant, 0)->changeEffectClass(QStringLiteral("KesEffectTransition_MagicMove"), {}, {}));
    EXPECT_NEAR(eventAt(magicFromInstant, 0)->effect()->calculateTimeInterval().max, 0.3, 1e-9);

    // A command effect switched to a transition goes to the first other scene.
    EXPECT_EQ(commandEvent->nameOfTargetSceneForChangingEffect(), QStringLiteral("Details"));
    const KesModelPtr commandToSnapshot = modelOf(commandEvent->changeEffectClass(QStringLiteral("KesEffectTransition_Snapshot"),
                                                                                 KesTransitionSnapshotStyle_PushUp, {}));
    // Nothing in this call names a duration, yet the result is the instance of 1.2 s: scenes and
    // style decide which transition is shared.
    EXPECT_EQ(eventAt(commandToSnapshot, 2)->effect(), shared) << "an equal transition of another event is shared";
    const KesModelPtr beep = modelOf(first->changeEffectClass(QStringLiteral("KesEffectDebugBeep"), {}, {}));
    EXPECT_TRUE(kes_isKind<KesEffectDebugBeep>(eventAt(beep, 0)->effect().get()));
    // Only the edited event changes its class; the other one goes on holding the snapshot.
    EXPECT_EQ(eventAt(beep, 1)->effect(), shared);
    const KesModelPtr toCommand = modelOf(first->changeEffectClass(QStringLiteral("KesEffectCommand"), {}, qs("Button")));
    const auto newCommand = std::static_pointer_cast<const KesEffectCommand>(eventAt(toCommand, 0)->effect());
    EXPECT_EQ(newCommand->layerName(), qs("Button"));
    // Only the layer was given, so the command text is a proposed name with the first free number.
    EXPECT_EQ(newCommand->command(), qs("Command 1"));
    const KesModelPtr toNotification = modelOf(first->changeEffectClass(QStringLiteral("KesEffectNotification"), {}, {}));
    EXPECT_EQ(std::static_pointer_cast<const KesEffectNotification>(eventAt(toNotification, 0)->effect())->notification(), qs("Notification 1"));
}

TEST_F(Navigators, AStoredNegativeSnapshotDurationIsTakenOverAsZero)
{
    // Stored durations are read as stored; a new transition made from one
    // takes no less than 0 (a snapshot refuses a negative duration).
    const auto stored = std::make_shared<const KesEffectTransition_Snapshot>(KesEffectTransition_Snapshot::Unchecked{}, qs("Home"), qs("Details"),
                                                                             KesTransitionSnapshotStyle_PushUp, -0.5);
    const KesModelPtr m = modelWithEvents({home(), scene("Details")}, {event("Home", click("Card"), stored)});
    // The style must differ from the stored one: with the same style the event would keep its
    // effect, and with it the duration of -0.5.
    const KesModelPtr restyled = modelOf(eventNavigator(m, 0)->changeEffectClass(qs("KesEffectTransition_Snapshot"), KesTransitionSnapshotStyle_PushDown, {}));
    const auto snap = std::static_pointer_cast<const KesEffectTransition_Snapshot>(eventAt(restyled, 0)->effect());
    EXPECT_EQ(snap->style(), KesTransitionSnapshotStyle_PushDown);
    EXPECT_DOUBLE_EQ(snap->duration(), 0);
    const KesModelPtr magic = modelOf(eventNavigator(m, 0)->changeEffectClass(qs("KesEffectTransition_MagicMove"), {}, {}));
    // The lower limit holds across classes: -0.5 becomes 0 for a magic move too, and does not fall
    // back to the default of 0.3.
    EXPECT_DOUBLE_EQ(eventAt(magic, 0)->effect()->calculateTimeInterval().max, 0);
}

TEST_F(Navigators, OneSceneHasNoTargetForANewTransition)
{
    const KesModelPtr single = modelWithEvents({home()}, {event("Home", click("Card"), command("Button", "go"))});
    // The answer is a null string, which tells "no other scene" apart from a name.
    EXPECT_TRUE(eventNavigator(single, 0)->nameOfTargetSceneForChangingEffect().isNull());
    // A transition without a target would make the model drop the event: the
    // event keeps its effect instead.
    for (const char *transition : {"KesEffectTransition_Snapshot", "KesEffectTransition_MagicMove", "KesEffectTransition_Instant"}) {
        const KesModelPtr kept = modelOf(eventNavigator(single, 0)->changeEffectClass(qs(transition), KesTransitionSnapshotStyle_PushUp, {}));
        ASSERT_EQ(kept->events().size(), 1u) << transition;
        // The event object itself is unchanged, so asking for an impossible transition costs
        // neither the event nor its command.
        EXPECT_EQ(kept->events()[0], single->events()[0]) << transition;
    }
    // Only transitions depend on a second scene; an effect without a target can still be chosen.
    EXPECT_TRUE(kes_isKind<KesEffectDebugBeep>(eventAt(eventNavigator(single, 0)->changeEffectClass(qs("KesEffectDebugBeep"), {}, {}), 0)->effect().get()));
}

TEST_F(Navigators, CommandAndNotificationEffects)
{
    // Without an effect a command effect is made; the same values keep the instance.
    const KesModelPtr added = KesModelNavigator::navigatorWithModel(doc)->addEventWithSceneName(qs("Home"));
    // The added event has no effect yet, so it is looked up as the empty event of its scene.
    const KesEventNavigatorPtr empty = KesModelNavigator::navigatorWithModel(added)->navigatorToEmptyEventWithSceneName(qs("Home"));
    const KesModelPtr withCause = modelOf(empty->replaceCause(click("Card")));
    // The navigator empty still belongs to the model without the cause. An edit through it would
    // start from there and lose the cause, so the event is first found again in the newer model.
    const auto completedNavigator = std::dynamic_pointer_cast<const KesEventNavigator>(empty->equivalentNavigatorWithNewRootObject(withCause));
    ASSERT_TRUE(completedNavigator);
    const KesModelPtr withEffect = modelOf(completedNavigator->changeEffectCommandLayerName(qs("Button"), qs("play")));
    // The model started with 3 events and the added one comes last, hence index 3.
    const auto made = std::dynamic_pointer_cast<const KesEffectCommand>(eventAt(withEffect, 3)->effect());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->layerName(), qs("Button"));
    EXPECT_EQ(made->command(), qs("play"));
    const KesModelPtr same = modelOf(commandEvent->changeEffectCommandLayerName(qs("Button"), qs("go")));
    // Setting the values that the effect already has keeps the effect object, so no needless
    // change spreads through the model.
    EXPECT_EQ(eventAt(same, 2)->effect(), eventAt(doc, 2)->effect());
    const KesModelPtr other = modelOf(commandEvent->changeEffectCommandLayerName(qs("Button"), qs("stop")));
    EXPECT_EQ(std::static_pointer_cast<const KesEffectCommand>(eventAt(other, 2)->effect())->command(), qs("stop"));
    // These edits fill in a missing effect or change one of their own class. An effect of another
    // class, here a transition, is refused and not overwritten; switching is left to
    // changeEffectClass.
    EXPECT_KES_ASSERTION(first->changeEffectCommandLayerName(qs("Button"), qs("go")), "KesEffectCommand");
    EXPECT_KES_ASSERTION(first->changeEffectNotification(qs("n")), "KesEffectNotification");

    // This starts again from the event with a cause and no effect: the command edit above went
    // into another model and left this navigator's event untouched.
    const KesModelPtr notified = modelOf(completedNavigator->changeEffectNotification(qs("Done")));
    EXPECT_EQ(std::static_pointer_cast<const KesEffectNotification>(eventAt(notified, 3)->effect())->notification(), qs("Done"));
}

TEST_F(Navigators, CauseChanges)
{
    // One event for each cause whose content can be edited. The beep is a mere filler that needs
    // neither a layer nor a second scene.
    const KesModelPtr m = modelWithEvents({home()}, {event("Home", KesCauseCommand::causeWithCommand(qs("go")), KesEffectDebugBeep::effect()),
                                                     event("Home", KesCauseNotification::causeWithLayerName(qs("Button"), qs("n")), KesEffectDebugBeep::effect()),
                                                     event("Home", KesCauseSceneAppeared::causeWithTrigger(0), KesEffectDebugBeep::effect())});
    EXPECT_EQ(std::static_pointer_cast<const KesCauseCommand>(eventAt(eventNavigator(m, 0)->changeCauseCommand(qs("stop")), 0)->cause())->command(), qs("stop"));
    EXPECT_EQ(std::static_pointer_cast<const KesCauseNotification>(eventAt(eventNavigator(m, 1)->changeCauseNotification(qs("m")), 1)->cause())->notification(),
              qs("m"));
    EXPECT_EQ(std::static_pointer_cast<const KesCauseSceneAppeared>(eventAt(eventNavigator(m, 2)->changeCauseSceneAppearedTrigger(1), 2)->cause())->trigger(), 1);
    // Each of these edits insists on its own class of cause, so event 2, which waits for a scene
    // appearance, cannot be given a command.
    EXPECT_KES_ASSERTION(eventNavigator(m, 2)->changeCauseCommand(qs("x")), "KesCauseCommand");
    EXPECT_KES_ASSERTION(eventNavigator(m, 0)->changeCauseNotification(qs("x")), "KesCauseNotification");
    EXPECT_KES_ASSERTION(eventNavigator(m, 0)->changeCauseSceneAppearedTrigger(1), "KesCauseSceneAppeared");

    const KesEventNavigatorPtr nav = eventNavigator(m, 0);
    for (const char *pointer : {"KesCausePointerClick", "KesCausePointerDoubleClick", "KesCausePointerSecondaryClick", "KesCausePointerDown",
                                "KesCausePointerUp", "KesCausePointerEnter", "KesCausePointerExit", "KesCausePointerMagicDrag"}) {
        // Each round starts from the same navigator, so every class is set on the original event
        // and not on the result of the round before.
        const KesCausePtr cause = eventAt(nav->setCause(qs(pointer), qs("Card")), 0)->cause();
        EXPECT_EQ(cause->className(), qs(pointer));
        EXPECT_EQ(cause->layerName(), qs("Card")) << pointer;
    }
    const auto key = std::dynamic_pointer_cast<const KesCauseKeyboardUp>(eventAt(nav->setCause(qs("KesCauseKeyboardUp"), {}), 0)->cause());
    ASSERT_TRUE(key);
    // The same default as in the list of causes for a scene: the space key without modifiers.
    EXPECT_EQ(key->key(), u' ');
    EXPECT_EQ(key->modifiers(), 0u);
    EXPECT_TRUE(kes_isKind<KesCauseKeyboardDown>(eventAt(nav->setCause(qs("KesCauseKeyboardDown"), {}), 0)->cause().get()));
    EXPECT_DOUBLE_EQ(std::static_pointer_cast<const KesCauseTimer>(eventAt(nav->setCause(qs("KesCauseTimer"), {}), 0)->cause())->delay(), 0);
    // The event being changed receives "go", which is no numbered name, so the proposal is number
    // 1.
    EXPECT_EQ(std::static_pointer_cast<const KesCauseCommand>(eventAt(nav->setCause(qs("KesCauseCommand"), {}), 0)->cause())->command(), qs("Command 1"));
    const auto note = std::static_pointer_cast<const KesCauseNotification>(eventAt(nav->setCause(qs("KesCauseNotification"), qs("Button")), 0)->cause());
    EXPECT_EQ(note->layerName(), qs("Button"));
    EXPECT_EQ(note->notification(), qs("Notification 1"));
    // A class name that the method does not handle fails with that name in its message, instead of
    // leaving the event as it was. An existing scene appearance can still have its trigger
    // changed, as above.
    EXPECT_KES_ASSERTION(nav->setCause(qs("KesCauseSceneAppeared"), {}), "This kind of cause is not handled: KesCauseSceneAppeared");
}

TEST_F(Navigators, TheBasicStyleOfASnapshot)
{
    const auto effect = first->navigatorToEffect();
    // This edit is called on the general effect navigator, without a cast to the transition
    // navigator, so the class of the effect has to be checked when it runs.
    const KesModelPtr restyled = modelOf(effect->changeTransitionBasicStyle(KesTransitionSnapshotStyle_SlideFromRight));
    EXPECT_EQ(std::static_pointer_cast<const KesEffectTransition_Snapshot>(eventAt(restyled, 0)->effect())->style(), KesTransitionSnapshotStyle_SlideFromRight);
    const KesModelPtr m = modelWithEvents({home(), scene("Details")}, {event("Home", click("Card"), KesEffectTransition_Instant::transitionFromSceneNamed(
                                                                                                         qs("Home"), qs("Details")))});
    // An instant transition is a transition too, but it has no style to replace, so the call fails
    // and names the class.
    EXPECT_KES_ASSERTION(eventNavigator(m, 0)->navigatorToEffect()->changeTransitionBasicStyle(KesTransitionSnapshotStyle_PushUp),
                         "Cannot replace style of this effect class KesEffectTransition_Instant");
}
