/*
 * Checks an interaction event as an immutable value: a replaced part gives another event under the
 * same redovovID, while a duplicate gets a new one. The builders below make an event from a scene
 * name, an effect and a cause, and a model from scenes and events. Events, causes and effects are
 * held by shared pointers, so EXPECT_EQ on them asks for the very same object, not for equal
 * contents. The stored-form tests register the interaction classes before they encode or decode,
 * and compare a second writing with the first.
 */
#include "interaction/KesEvent.h"

#include "KesInteractionFixtures.h"
#include "KesTestSupport.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesCauseTimer.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEffectDebug.h"
#include "interaction/KesEffectNull.h"
#include "model/KesModelStatistics.h"

using namespace kes_test;

namespace {
KesCausePtr click(const char *layerName = "Card") { return KesCausePointerClick::causeWithLayerName(QString::fromUtf8(layerName)); }

// The default argument is evaluated at each call, so every event made without a cause calls
// click() anew and reacts to the layer "Card".
KesEventPtr event(const char *scene, const KesEffectPtr &effect, const KesCausePtr &cause = click())
{
    return KesEvent::eventWithSceneName(QString::fromUtf8(scene), cause, effect);
}

// The iterator pair converts the KesEvent pointers one by one to the element type the model takes;
// eventsOf casts them back.
KesModelPtr model(const KesSceneArray &scenes, const KesEventArray &events) { return KesModel::modelWithScenes(scenes, {events.begin(), events.end()}); }
} // namespace

TEST(KesEvent, ReplacingTheSameValueAnswersTheEventAndAChangeKeepsItsIdentity)
{
    // Replacing answers the event itself when nothing changes, so callers can detect a change by
    // comparing pointers. The name is compared by its text, the cause and effect are passed back
    // as the same objects.
    const KesEventPtr e = event("Home", KesEffectNull::effect());
    EXPECT_EQ(e->replacingCause(e->cause()), e);
    EXPECT_EQ(e->replacingEffect(e->effect()), e);
    EXPECT_EQ(e->replacingSceneName(QStringLiteral("Home")), e) << "an equal name, another string";

    const KesEventPtr renamed = e->replacingSceneName(QStringLiteral("Start"));
    EXPECT_NE(renamed, e);
    EXPECT_EQ(renamed->redovovID(), e->redovovID());
    EXPECT_EQ(renamed->cause(), e->cause());
    const KesEventPtr beeping = e->replacingEffect(KesEffectDebugBeep::effect());
    EXPECT_EQ(beeping->redovovID(), e->redovovID());
    EXPECT_EQ(beeping->cause(), e->cause());
    // A clone is another object under the same redovovID, unlike the copies made by
    // duplicateEventsWhileMaintainingSharedEffects, which get new ones.
    EXPECT_NE(e->clone(), e);
    EXPECT_EQ(e->clone()->redovovID(), e->redovovID());
    // Even with the same scene name and the same effect object, a newly made event has an identity
    // of its own: redovovID is not derived from the contents.
    EXPECT_NE(event("Home", e->effect())->redovovID(), e->redovovID());
    // Events are equal only to themselves.
    EXPECT_FALSE(e->isEqual(e->clone().get()));
    EXPECT_EQ(e->causeDescription(), QStringLiteral("Click"));
    EXPECT_EQ(e->effectDescription(), QStringLiteral("Nothing"));
    EXPECT_EQ(KesEvent::navigatorClass(), QStringLiteral("KesEventNavigator"));
}

TEST(KesEvent, ATransitionMustLeaveTheEventsScene)
{
    // The event belongs to "Home" but the transition starts in "Details", so making the event must
    // fail an assertion. replacingEffect is held to the same rule, so no replacement can bring in
    // what construction refuses.
    EXPECT_KES_ASSERTION(event("Home", TestTransition::from("Details", "Home")), "sourceSceneName");
    const KesEventPtr e = event("Home", TestTransition::from("Home", "Details"));
    EXPECT_KES_ASSERTION(e->replacingEffect(TestTransition::from("Details", "Home")), "sourceSceneName");
    // Only the target differs here, so the source rule holds and the result is a changed event
    // under the old identity.
    const KesEventPtr other = e->replacingEffect(TestTransition::from("Home", "Settings"));
    EXPECT_NE(other, e);
    EXPECT_EQ(other->redovovID(), e->redovovID());
    EXPECT_EQ(e->effectDescription(), QStringLiteral("Home -> Details"));
}

TEST(KesEvent, SharedEffectsStaySharedThroughARenameOfTheirTargetScene)
{
    const KesEffectPtr shared = TestTransition::from("Home", "Details");
    // Both events hold one transition object and differ only in their cause, "Card" against
    // "Button".
    const KesModelPtr before = model({home(), scene("Details", {})}, {event("Home", shared), event("Home", shared, click("Button"))});
    const KesModelPtr after = before->replacingScenes({before->scenes()[0], before->scenes()[1]->replacingName(QStringLiteral("Info"))});
    const KesEventArray events = eventsOf(after);
    ASSERT_EQ(events.size(), 2u);
    // TestTransition makes a new object whenever an update changes one of its scene names.
    // Updating the two events independently would therefore leave two equal transitions; the
    // pointers must match, or a later edit of the effect could no longer treat them as shared.
    EXPECT_NE(events[0]->effect(), shared);
    EXPECT_EQ(events[0]->effect(), events[1]->effect());
    EXPECT_EQ(events[0]->effect()->targetSceneName(), QStringLiteral("Info"));
    EXPECT_EQ(events[0]->redovovID(), eventsOf(before)[0]->redovovID());
}

TEST(KesEvent, UpdatingFollowsScenesAndDropsWhatNoLongerApplies)
{
    const KesEventPtr e = event("Home", KesEffectNull::effect());
    const KesSceneArray scenes = {home(), scene("Details", {})};

    // A diff that changes nothing answers the very events.
    KesSharedUpdatedEffects none;
    // Old and new scenes are the same objects, so the event, its scene name and its effect have
    // nothing to follow.
    const auto same = KesSceneDiff::diffFromOldScenes(scenes, scenes);
    EXPECT_EQ(e->updatingEventForSceneDiff(*same, none), e);

    // The map carries effects already updated from one event to the next. What it holds is valid
    // for one diff only, which is why each update in this test starts with an empty map.
    KesSharedUpdatedEffects shared;
    const auto renamed = KesSceneDiff::diffFromOldScenes(scenes, {scenes[0]->replacingName(QStringLiteral("Start")), scenes[1]});
    const KesEventPtr moved = e->updatingEventForSceneDiff(*renamed, shared);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->sceneName(), QStringLiteral("Start"));
    EXPECT_EQ(moved->redovovID(), e->redovovID());
    // The key is the raw pointer of the old effect. The null effect names no scene, so the rename
    // leaves it as it is and it maps to itself.
    EXPECT_EQ(shared.at(e->effect().get()), e->effect()) << "the update is kept for events sharing the effect";

    KesSharedUpdatedEffects gone;
    // Without "Home" in the new scenes the event has no scene left. A null result means that it is
    // dropped.
    EXPECT_FALSE(e->updatingEventForSceneDiff(*KesSceneDiff::diffFromOldScenes(scenes, {scenes[1]}), gone));
    // The navigator's empty event keeps missing what it misses.
    const KesEventPtr empty = KesEvent::eventWithSceneName(QStringLiteral("Home"), nullptr, nullptr);
    KesSharedUpdatedEffects fresh;
    // Since null stands for a dropped event, a missing cause or effect must not be mistaken for
    // one that was lost in the update: the event survives the rename with both still null.
    const KesEventPtr emptyMoved = empty->updatingEventForSceneDiff(*renamed, fresh);
    ASSERT_TRUE(emptyMoved);
    EXPECT_FALSE(emptyMoved->cause());
    EXPECT_FALSE(emptyMoved->effect());
}

TEST(KesEvent, ListedForItsSceneAndTheLayerItsCauseNames)
{
    const KesScenePtr scene = home();
    const KesEventPtr e = event("Home", KesEffectNull::effect());
    EXPECT_TRUE(e->showsForObject(scene.get()));
    // The qualification is needed because the local variable scene hides the fixture function of
    // that name.
    EXPECT_FALSE(e->showsForObject(kes_test::scene("Details", {}).get()));
    // click() names "Card", so that layer lists the event and its sibling "Button" does not. An
    // object that is neither a scene nor a layer, such as the effect, never matches.
    EXPECT_TRUE(e->showsForObject(scene->layerWithName(QStringLiteral("Card")).get()));
    EXPECT_FALSE(e->showsForObject(scene->layerWithName(QStringLiteral("Button")).get()));
    EXPECT_FALSE(e->showsForObject(e->effect().get()));
    // A timer replaces the click here, so there is no layer name to match, and the root layer does
    // not stand in for its scene.
    EXPECT_FALSE(event("Home", KesEffectNull::effect(), KesCauseTimer::timerWithDelay(1))->showsForObject(scene->rootLayer().get()));
}

TEST(KesEvent, DuplicatesKeepSharedEffectsSharedAndNeverShareCauses)
{
    const KesEffectPtr shared = TestTransition::from("Home", "Details");
    // Two events share a transition and the third has its own effect, so the copies must show both
    // cases: one new transition for the pair, and a separate new effect for the third.
    const KesEventArray events = {event("Home", shared), event("Home", shared, click("Button")), event("Home", KesEffectDebugBeep::effect())};
    const KesEventArray copies = KesEvent::duplicateEventsWhileMaintainingSharedEffects(events);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0]->effect(), copies[1]->effect());
    EXPECT_NE(copies[0]->effect(), shared);
    EXPECT_EQ(copies[0]->effect()->targetSceneName(), QStringLiteral("Details"));
    EXPECT_NE(copies[2]->effect(), events[2]->effect());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(copies[i]->redovovID(), events[i]->redovovID());
        // Causes are copied for each event, even where the effect is shared; scene and layer names
        // carry over unchanged.
        EXPECT_NE(copies[i]->cause(), events[i]->cause());
        EXPECT_EQ(copies[i]->sceneName(), events[i]->sceneName());
        EXPECT_EQ(copies[i]->cause()->layerName(), events[i]->cause()->layerName());
    }
    EXPECT_NE(copies[0]->cause(), copies[1]->cause());
}

TEST(KesEvent, ValueProvidersAreCollectedOncePerEffect)
{
    const KesEffectPtr shared = KesEffectDebugBeep::effect();
    // Scenes come back in the order they are first met, and each effect counts once. Here "Home"
    // brings the beep and "Details" the null effect; the second "Home" event and "Other" bring the
    // beep again and add nothing, which leaves two entries.
    const auto byScene = KesEvent::allTransitiveValueProvidersForScenesForEvents(
        {event("Home", shared), event("Details", KesEffectNull::effect()), event("Home", shared), event("Other", shared)});
    // "Other" shares only an effect met before.
    ASSERT_EQ(byScene.size(), 2u);
    EXPECT_EQ(byScene[0].first, QStringLiteral("Home"));
    EXPECT_EQ(byScene[1].first, QStringLiteral("Details"));
}

TEST(KesEvent, StatisticsOfAnEventThatIsNoTransition)
{
    // Cause and effect are reported by class name. An effect that is no transition still fills the
    // transition fields, with a duration of 0 and "none".
    const KesEventStatistics s = KesEventStatistics::statisticsForEvent(*event("Home", KesEffectDebugBeep::effect()));
    EXPECT_EQ(s.cause, QStringLiteral("KesCausePointerClick"));
    EXPECT_EQ(s.effect, QStringLiteral("KesEffectDebugBeep"));
    EXPECT_EQ(s.transitionDuration, 0);
    EXPECT_EQ(s.transition, QStringLiteral("none"));
}

TEST(KesEvent, DescriptionNamesWhatIsMissing)
{
    const QString full = event("Home", KesEffectNull::effect())->description();
    EXPECT_TRUE(full.contains(QStringLiteral("\u201cHome\u201d"))) << full.toStdString();
    EXPECT_TRUE(full.contains(QStringLiteral("KesCausePointerClick")));
    // Construction accepts a null name, cause and effect, as the navigator's empty event needs.
    // The description must then write a placeholder for each and not follow the null pointers.
    const QString empty = KesEvent::eventWithSceneName(QString(), nullptr, nullptr)->description();
    for (const char *missing : {"<sceneName?>", "<cause?>", "<effect?>"}) EXPECT_TRUE(empty.contains(QString::fromUtf8(missing))) << missing;
}

TEST(KesEvent, StoredFormRefersToItsCauseAndEffect)
{
    const KesEventPtr e = event("Home", KesEffectCommand::effectWithLayerName(QStringLiteral("Button"), QStringLiteral("go")));
    KesRegisterInteractionClasses();
    KesError error;
    const std::vector<QByteArray> texts = kesEncodeStored(e, &error);
    // Each object becomes a text of its own: the event first, then its cause and its effect, which
    // the event names by the references id1 and id2. The comparison is byte for byte, so the order
    // of the fields counts too.
    ASSERT_EQ(texts.size(), 3u) << error.message.toStdString();
    EXPECT_EQ(texts[0], QByteArray(R"({"#c":"KesEvent","#r":"id0","redovovID":")") + e->redovovID()->stringRepresentation().toUtf8() +
                            QByteArray(R"(","cause":{"#r":"id1"},"sceneName":"Home","effect":{"#r":"id2"}})"));
    const auto read = kesDecodeFirst<KesEvent>(texts, &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    // Compared as text, so the check does not depend on both events holding one ID object.
    EXPECT_EQ(read->redovovID()->stringRepresentation(), e->redovovID()->stringRepresentation());
    EXPECT_EQ(read->sceneName(), QStringLiteral("Home"));
    ASSERT_TRUE(kes_cast<KesCausePointerClick>(read->cause()));
    ASSERT_TRUE(kes_cast<KesEffectCommand>(read->effect()));
    EXPECT_EQ(kesEncodeStored(read, &error), texts);
}

TEST(KesEvent, EventsSharingAnEffectReadBackSharingOneObject)
{
    const KesEffectPtr beep = KesEffectDebugBeep::effect();
    const KesModelPtr m = model({home()}, {event("Home", beep), event("Home", beep, click("Button"))});
    KesRegisterInteractionClasses();
    KesError error;
    const std::vector<QByteArray> texts = kesEncodeStored(m, &error);
    ASSERT_FALSE(texts.empty()) << error.message.toStdString();
    const auto read = kesDecodeFirst<KesModel>(texts, &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    const KesEventArray events = eventsOf(read);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(kes_cast<KesEffectDebugBeep>(events[0]->effect()));
    // Equal pointers show that both references were resolved to one decoded object; two separate
    // beeps would pass the class check above but not this one.
    EXPECT_EQ(events[0]->effect(), events[1]->effect());
    EXPECT_EQ(kesEncodeStored(read, &error), texts);
}

TEST(KesEvent, AStoredEventWithoutItsCauseOrEffectIsRefused)
{
    const QString cause = QStringLiteral(R"({"#c":"KesCauseTimer","#r":"c","delay":1.0,"period":0.0})");
    const QString effect = QStringLiteral(R"({"#c":"KesEffectNull","#r":"e"})");
    struct Case {
        const char *name;
        QStringList texts;
    };
    // Each case spoils one part of the event and supplies the texts its remaining references need.
    // In the last one the reference does resolve, but to a cause, and a wrong class is refused
    // with the same message as a missing effect.
    const Case cases[] = {
        {"no cause", {QStringLiteral(R"({"#c":"KesEvent","#r":"v","sceneName":"Home","effect":{"#r":"e"}})"), effect}},
        {"no effect", {QStringLiteral(R"({"#c":"KesEvent","#r":"v","cause":{"#r":"c"},"sceneName":"Home"})"), cause}},
        {"null effect", {QStringLiteral(R"({"#c":"KesEvent","#r":"v","cause":{"#r":"c"},"sceneName":"Home","effect":null})"), cause}},
        {"a cause as effect", {QStringLiteral(R"({"#c":"KesEvent","#r":"v","cause":{"#r":"c"},"sceneName":"Home","effect":{"#r":"c"}})"), cause}},
    };
    for (const Case &c : cases) {
        // A fresh error for each case, so a message left by the case before cannot satisfy the
        // check.
        KesError error;
        EXPECT_FALSE(decodeTexts(c.texts, &error)) << c.name;
        EXPECT_TRUE(error.message.contains(QStringLiteral("must have a cause and an effect"))) << c.name << ": " << error.message.toStdString();
    }
    // The counterpart: with both references in place the same texts decode, so the refusals above
    // come from the spoiled part and not from the cause or effect texts.
    KesError error;
    const ns::ArrayPtr whole = decodeTexts({QStringLiteral(R"({"#c":"KesEvent","#r":"v","cause":{"#r":"c"},"sceneName":"Home","effect":{"#r":"e"}})"), cause, effect}, &error);
    ASSERT_TRUE(whole) << error.message.toStdString();
}

TEST(KesEventAddingInfo, KeptWhileTheModelHasItsSceneAndTheCauseFits)
{
    const KesModelPtr m = model({home()}, {});
    const KesEventAddingInfoPtr info = KesEventAddingInfo::eventAddingInfoWithCause(click(), QStringLiteral("Home"), {1, 2, 0});
    EXPECT_EQ(info->updatingForModel(*m), info);
    // Null for two reasons: first "Home" is there but has lost the layer "Card" that the click
    // names, then the scene itself is missing.
    EXPECT_FALSE(info->updatingForModel(*model({removing(home(), "Card")}, {})));
    EXPECT_FALSE(info->updatingForModel(*model({scene("Details", {})}, {})));
    EXPECT_EQ(info->pointerPosition().y, 2);
}
