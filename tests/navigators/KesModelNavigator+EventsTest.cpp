/*
 * Checks how a model navigator adds, finds, selects, edits, replaces and deletes the events of a
 * document. A call on the navigator returns a new model and leaves the navigator's own model as it
 * was, so a test that goes on from a result builds a fresh navigator on it. Events are compared by
 * instance where the same object must survive, and by the text of their identifier where an event
 * may be rebuilt but must keep its identity. The fixture's three events sit at indices 0 to 2,
 * which puts an added one at index 3.
 */
#include "KesEventFixtures.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Home, Details and Other; two clicks in Home share one snapshot to Details.
struct Events : ::testing::Test {
    // Must stay declared before doc: members are initialized in declaration order, and doc hands
    // this one instance to two events.
    KesEffectTransitionPtr shared = snapshot("Home", "Details");
    KesModelPtr doc = modelWithEvents({scene("Home", {rect("Card"), rect("Logo")}), scene("Details"), scene("Other")},
                                      {event("Home", click("Card"), shared), event("Home", click("Logo"), shared),
                                       event("Details", click("Scene Background"), KesEffectDebugBeep::effect())});
    KesModelNavigatorPtr root = KesModelNavigator::navigatorWithModel(doc);
    // Taken out of doc rather than built anew, so the tests can pass them back as the model's own
    // instances and expect the same pointers.
    KesEventPtr card = eventAt(doc, 0), logo = eventAt(doc, 1), details = eventAt(doc, 2);
};

} // namespace

TEST_F(Events, TheTwoStepAddFindsTheEmptyEventFirstInTheList)
{
    const KesModelPtr once = root->addEventWithSceneName(QStringLiteral("Home"));
    ASSERT_EQ(once->events().size(), 4u);
    // The first step returns a model and no handle to the new event, so the second step has to
    // look it up by scene name in a navigator on that model.
    const KesEventNavigatorPtr empty = KesModelNavigator::navigatorWithModel(once)->navigatorToEmptyEventWithSceneName(QStringLiteral("Home"));
    EXPECT_EQ(empty->event(), once->events()[3]);
    EXPECT_EQ(empty->event()->sceneName(), QStringLiteral("Home"));
    EXPECT_EQ(empty->event()->cause(), nullptr);
    EXPECT_EQ(empty->event()->effect(), nullptr);

    // An older empty event of the same scene is found before a newer one.
    const KesModelPtr twice = KesModelNavigator::navigatorWithModel(once)->addEventWithSceneName(QStringLiteral("Home"));
    // Two empty events of Home now sit at indices 3 and 4; getting the same instance as before
    // shows that the search stops at index 3.
    EXPECT_EQ(KesModelNavigator::navigatorWithModel(twice)->navigatorToEmptyEventWithSceneName(QStringLiteral("Home"))->event(), empty->event());
    // The navigator root still holds doc, which has no empty event, so the search fails with an
    // assertion instead of returning null.
    EXPECT_KES_ASSERTION(root->navigatorToEmptyEventWithSceneName(QStringLiteral("Home")), "Event index is out of bounds");
    // Scene names are matched with regard to case: "home" does not find the empty event of "Home".
    EXPECT_KES_ASSERTION(KesModelNavigator::navigatorWithModel(once)->navigatorToEmptyEventWithSceneName(QStringLiteral("home")),
                         "Event index is out of bounds");

    // The second step completes the event through its navigator.
    const KesModelPtr completed = modelOf(empty->replaceCause(click("Card")));
    // Filling in the cause must not give the event a new identity, or references by identifier
    // would be lost.
    EXPECT_EQ(eventAt(completed, 3)->redovovID()->description(), empty->event()->redovovID()->description());
    EXPECT_EQ(eventAt(completed, 3)->cause()->className(), QStringLiteral("KesCausePointerClick"));
}

TEST_F(Events, AddingAndDeleting)
{
    // A complete event is stored as the given instance at the end of the list, unlike the two-step
    // way that starts from a scene name.
    const KesEventPtr extra = event("Other", click("Scene Background"), KesEffectDebugBeep::effect());
    const KesModelPtr added = root->addEvent(extra);
    ASSERT_EQ(added->events().size(), 4u);
    EXPECT_EQ(added->events().back(), extra);

    const KesModelPtr deleted = root->deleteEvent(logo);
    // The neighbours close the gap in their old order and stay the same instances.
    ASSERT_EQ(deleted->events().size(), 2u);
    EXPECT_EQ(deleted->events()[0], card);
    EXPECT_EQ(deleted->events()[1], details);

    const KesModelPtr selected = root->selectEvents({card, details});
    // The selection is part of the model, so the deletion has to run on a navigator over the model
    // that selectEvents returned.
    const KesModelPtr remaining = KesModelNavigator::navigatorWithModel(selected)->deleteSelectedEvents();
    ASSERT_EQ(remaining->events().size(), 1u);
    EXPECT_EQ(remaining->events()[0]->redovovID()->description(), logo->redovovID()->description());
    EXPECT_TRUE(remaining->selectedEvents().empty());

    // Deleting the edited event leaves nothing edited.
    const KesModelPtr edited = root->selectAndEditEvent(card);
    // The event is taken from the edited model, not from the fixture, so that it is the instance
    // this navigator holds.
    const KesModelPtr without = KesModelNavigator::navigatorWithModel(edited)->deleteEvent(edited->events()[0]);
    EXPECT_EQ(without->editedEvent(), nullptr);
    EXPECT_TRUE(without->selectedEvents().empty());
}

TEST_F(Events, SelectingAndEditing)
{
    // Details starts out both selected and edited, so the checks below can tell whether each of
    // the two states is kept or cleared.
    const KesModelPtr sceneSelected = root->selectAndEditScene(doc->scenes()[1], true);
    const KesModelNavigatorPtr nav = KesModelNavigator::navigatorWithModel(sceneSelected);

    // An empty set keeps the scenes; one event clears them.
    const KesModelPtr none = nav->selectEvents({});
    EXPECT_EQ(none->selectedScenes().size(), 1u);
    EXPECT_EQ(none->editedScene(), sceneSelected->scenes()[1]);
    EXPECT_TRUE(none->selectedEvents().empty());
    const KesModelPtr one = nav->selectEvents({sceneSelected->events()[2]});
    EXPECT_TRUE(one->selectedScenes().empty());
    EXPECT_EQ(one->editedScene(), nullptr);
    ASSERT_EQ(one->selectedEvents().size(), 1u);
    EXPECT_EQ(one->selectedEvents()[0], sceneSelected->events()[2]);

    // Editing an event selects it as well and drops the scene selection, just as selecting one
    // does.
    const KesModelPtr edited = nav->selectAndEditEvent(sceneSelected->events()[0]);
    EXPECT_TRUE(edited->selectedScenes().empty());
    EXPECT_EQ(edited->editedEvent(), sceneSelected->events()[0]);
    ASSERT_EQ(edited->selectedEvents().size(), 1u);
    const KesModelPtr stopped = KesModelNavigator::navigatorWithModel(edited)->stopEditingEvent();
    EXPECT_EQ(stopped->editedEvent(), nullptr);
    // Only the editing ends; the event stays selected.
    ASSERT_EQ(stopped->selectedEvents().size(), 1u);
    EXPECT_EQ(stopped->selectedEvents()[0], sceneSelected->events()[0]);
}

TEST_F(Events, ReplacingKeepsSharedEffectsShared)
{
    // A new duration keeps the transition equal for sharing: both events take it.
    const KesEffectTransitionPtr longer = shared->changingDuration(0.8);
    // The map names card alone, yet logo must change too, because both pointed to the same effect
    // instance. Without that step the two clicks would silently stop sharing their transition.
    const KesModelPtr retimed = root->replaceEventsWhileMaintainingEffectInstanceSharing({{card, card->replacingEffect(longer)}});
    EXPECT_EQ(eventAt(retimed, 0)->effect(), longer);
    EXPECT_EQ(eventAt(retimed, 1)->effect(), longer);
    // The second event gets the new effect but keeps its identifier.
    EXPECT_EQ(eventAt(retimed, 1)->redovovID()->description(), logo->redovovID()->description());

    // Another target takes only the replaced event out of the sharing.
    const KesEffectTransitionPtr elsewhere = shared->replacingTargetSceneName(QStringLiteral("Other"));
    const KesModelPtr retargeted = root->replaceEventsWhileMaintainingEffectInstanceSharing({{card, card->replacingEffect(elsewhere)}});
    EXPECT_EQ(eventAt(retargeted, 0)->effect(), elsewhere);
    // The check is by pointer: logo keeps the old instance, not an equal copy.
    EXPECT_EQ(eventAt(retargeted, 1)->effect(), shared);

    // Both sharers given one new instance keep sharing it.
    const KesModelPtr both = root->replaceEventsWhileMaintainingEffectInstanceSharing(
        {{card, card->replacingEffect(longer)}, {logo, logo->replacingCause(click("Card"))->replacingEffect(longer)}});
    EXPECT_EQ(eventAt(both, 0)->effect(), longer);
    EXPECT_EQ(eventAt(both, 1)->effect(), longer);
    // An event outside the map that shares nothing with the replaced ones stays the same instance.
    EXPECT_EQ(eventAt(both, 2), details);

    // Durations 0.8 and 0.9 give the former sharers two different effects. The call cannot tell
    // which one to share, so it asserts instead of choosing.
    EXPECT_KES_ASSERTION(root->replaceEventsWhileMaintainingEffectInstanceSharing(
                             {{card, card->replacingEffect(longer)}, {logo, logo->replacingEffect(shared->changingDuration(0.9))}}),
                         "Two KesEvents that previously shared the same KesEffect have different effects in newEventsForOldEvents dictionary.");
}

TEST_F(Events, KeysAndDelaysKeepTheirCauseClass)
{
    const KesEventPtr keyUp = event("Other", KesCauseKeyboardUp::causeWithKey(u'a', 0), KesEffectDebugBeep::effect());
    const KesEventPtr timer = event("Other", KesCauseTimer::timerWithPeriod(2), KesEffectDebugBeep::effect());
    const KesModelNavigatorPtr nav = KesModelNavigator::navigatorWithModel(root->addEvent(keyUp));
    // The key goes from a to b and the modifiers from 0 to 1 << 17, so a value left behind would
    // show.
    const KesModelPtr withKey = nav->updateEvent(keyUp, u'b', 1u << 17);
    const auto newKey = std::dynamic_pointer_cast<const KesCauseKeyboardUp>(eventAt(withKey, 3)->cause());
    ASSERT_TRUE(newKey);
    EXPECT_EQ(newKey->key(), u'b');
    EXPECT_EQ(newKey->modifiers(), 1u << 17);

    const KesModelNavigatorPtr timed = KesModelNavigator::navigatorWithModel(root->addEvent(timer));
    // The period of 2 is not carried over: the update puts in a timer made from the delay of 1.5
    // alone.
    const auto newTimer = std::dynamic_pointer_cast<const KesCauseTimer>(eventAt(timed->updateEventWithDelay(timer, 1.5), 3)->cause());
    ASSERT_TRUE(newTimer);
    EXPECT_DOUBLE_EQ(newTimer->delay(), 1.5);
    EXPECT_DOUBLE_EQ(newTimer->period(), 0) << "the new timer does not repeat";

    // A pointer click has neither a key nor a delay, so both updates must assert rather than turn
    // it into another kind of cause.
    EXPECT_KES_ASSERTION(root->updateEvent(card, u'b', 0), "");
    EXPECT_KES_ASSERTION(root->updateEventWithDelay(card, 1), "");
}

TEST_F(Events, NavigatorsToEvents)
{
    const KesEventNavigatorArray all = root->navigatorsToEvents();
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->event(), doc->events()[i]);
        // The parent is this very navigator, not another one on the same model.
        EXPECT_EQ(all[i]->parent(), root);
    }
    EXPECT_EQ(root->navigatorToEvent(logo)->event(), logo);
    EXPECT_EQ(root->navigatorToEventWithRedovovID(details->redovovID())->event(), details);
    // An unknown identifier is a normal outcome and gives null, while a wrong index or a foreign
    // event below counts as a caller's mistake and asserts.
    EXPECT_EQ(root->navigatorToEventWithRedovovID(KesRedovovID::random()), nullptr);
    // With three events the valid indices are 0 to 2, so 3 is the first one past the end.
    EXPECT_KES_ASSERTION(root->navigatorToEventWithIndex(3), "Event index is out of bounds");
    // A clone is another instance, and this lookup accepts only an event object that the model
    // itself holds.
    EXPECT_KES_ASSERTION(root->navigatorToEvent(card->clone()), "is in this model");
}
