/*
 * Tests the transitions between two named scenes, first alone and then inside a model. Alone, they
 * are checked for timing, texts, sharing equality, replaced names and stored form; an edit that
 * changes nothing must answer the receiver itself, so many checks compare raw pointers. Inside a
 * model, sharing equality turns into a rule: transitions that are equal for sharing must be one
 * object, and a renamed scene must reach the events that use it without splitting that object. The
 * helpers at the top build transitions from Home to Details unless told otherwise.
 */
#include "interaction/KesEffectTransition.h"

#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "interaction/KesInteractionRegistry.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "model/KesSceneDiff.h"

#include "KesTestModelCoding.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString home = QStringLiteral("Home");
const QString details = QStringLiteral("Details");

// Passing a null QString as the target gives a transition without a target, which the sharing and
// storage tests below use.
KesEffectTransitionPtr instant(const QString &from = home, const QString &to = details)
{
    return KesEffectTransition_Instant::transitionFromSceneNamed(from, to);
}

// Takes the style as a number so that loops and tables can count through the styles: 1 is PushUp
// and 5 is SlideFromTop.
std::shared_ptr<const KesEffectTransition_Snapshot> snapshot(long style, double duration = 0.3, const QString &to = details)
{
    return KesEffectTransition_Snapshot::transitionWithSourceSceneName(home, to, static_cast<KesTransitionSnapshotStyle>(style), duration);
}

KesScenePtr scene(const QString &name, double x) { return KesScene::sceneWithName(name, cg::Rect(x, 0, 100, 100), {}); }

} // namespace

TEST(KesEffectTransition, KindsTimingAndTexts)
{
    const auto jump = instant();
    EXPECT_EQ(jump->inspectorTitle(), QStringLiteral("Jump"));
    EXPECT_EQ(jump->transitionDescription(), QStringLiteral("Jump"));
    EXPECT_EQ(jump->inspectorDescription(), QStringLiteral("Home -> Details"));
    EXPECT_EQ(jump->navigatorClass(), QStringLiteral("KesEffectTransitionNavigator"));
    EXPECT_TRUE(jump->isTransition());
    EXPECT_FALSE(jump->canChangeDuration());
    EXPECT_EQ(jump->calculateTimeInterval().max, 0);
    // A jump has no duration to change, so the request for 2 seconds is ignored and the receiver
    // comes back.
    EXPECT_EQ(jump->changingDuration(2).get(), jump.get());
    EXPECT_TRUE(jump->allTransitiveValueProviders().empty());

    const auto fade = KesEffectTransition_Snapshot::transitionFromSceneNamed(home, details, KesTransitionSnapshotStyle_CrossFade);
    EXPECT_EQ(fade->duration(), 0.3);
    EXPECT_EQ(fade->calculateTimeInterval().min, 0);
    EXPECT_EQ(fade->calculateTimeInterval().max, 0.3);
    EXPECT_TRUE(fade->canChangeDuration());
    // 0.30005 is only 0.00005 away from 0.3, which counts as no change, so no new object is made.
    EXPECT_EQ(fade->changingDuration(0.30005).get(), fade.get());
    const auto longer = std::dynamic_pointer_cast<const KesEffectTransition_Snapshot>(fade->changingDuration(0.5));
    ASSERT_TRUE(longer);
    EXPECT_NE(longer.get(), fade.get());
    EXPECT_EQ(longer->duration(), 0.5);
    // Changing the duration must carry over the other values; style and target are compared to
    // catch a field that was dropped in the copy.
    EXPECT_EQ(longer->style(), KesTransitionSnapshotStyle_CrossFade);
    EXPECT_EQ(longer->targetSceneName(), details);
    EXPECT_KES_ASSERTION(fade->changingDuration(-0.1), "duration >= 0");
    // NaN fails the comparison duration >= 0 just as a negative number does, so one condition
    // keeps both out.
    EXPECT_KES_ASSERTION(snapshot(0, NAN), "duration >= 0");
    EXPECT_EQ(fade->replacingStyle(KesTransitionSnapshotStyle_CrossFade).get(), fade.get());
    EXPECT_EQ(fade->replacingStyle(KesTransitionSnapshotStyle_PushDown)->duration(), 0.3);

    const auto duplicate = std::dynamic_pointer_cast<const KesEffectTransition_Snapshot>(snapshot(5, 1.0)->duplicate());
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->style(), 5);
    EXPECT_EQ(duplicate->duration(), 1.0);
}

TEST(KesEffectTransition, TheNineSnapshotStyles)
{
    const char *const titles[] = {"Cross Fade", "Push ↑", "Push ↓", "Push ←", "Push →", "Slide In ↓", "Slide In ↑", "Slide In →", "Slide In ←"};
    const char *const names[] = {"CrossFade", "PushUp", "PushDown", "PushLeft", "PushRight", "SlideFromTop", "SlideFromBottom", "SlideFromLeft", "SlideFromRight"};
    // Style numbers run from 0 to 8 and index both tables, so the order of the two arrays must
    // follow the enum.
    for (long style = 0; style < 9; ++style) {
        EXPECT_EQ(snapshot(style)->inspectorTitle(), QString::fromUtf8(titles[style]));
        EXPECT_EQ(snapshot(style)->transitionDescription(), QString::fromUtf8(names[style]));
    }
    // For 9, the first number past the last style, the two functions differ: the description
    // answers a null string, while the title raises an assertion.
    EXPECT_TRUE(KesEffectTransition_Snapshot::transitionDescriptionForStyle(static_cast<KesTransitionSnapshotStyle>(9)).isNull());
    EXPECT_KES_ASSERTION(KesEffectTransition_Snapshot::inspectorTitleForStyle(static_cast<KesTransitionSnapshotStyle>(9)),
                         "style: Unexpected enum KesTransitionSnapshotStyle value of 9.");
}

TEST(KesEffectTransition, EqualForSharingByKindScenesAndStyle)
{
    // A pair of transitions and whether they may stand for each other; the name appears in the
    // trace when a check fails.
    struct Case {
        const char *name;
        KesEffectTransitionPtr a, b;
        bool equal;
    };
    // Duration plays no part in equality: 0.3 and 1.0 seconds with style 1 are equal, while styles
    // 1 and 2 are not. Two transitions without a target are unequal even though their fields
    // match.
    const Case cases[] = {
        {"one style, other durations", snapshot(1, 0.3), snapshot(1, 1.0), true},
        {"styles 1 and 2", snapshot(1), snapshot(2), false},
        {"instant and snapshot", instant(), snapshot(0), false},
        {"instant and magic move", instant(), KesEffectTransition_MagicMove::transitionFromSceneNamed(home, details), false},
        {"two instants", instant(), instant(), true},
        {"another target", instant(), instant(home, QStringLiteral("Other")), false},
        {"a missing target equals nothing", instant(home, QString()), instant(home, QString()), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a->isEqualForEffectInstanceSharing(*c.b), c.equal);
        // The free callback has to give the same answer as the method.
        EXPECT_EQ(KesIsEqualForEffectInstanceSharing(c.a.get(), c.b.get()), c.equal);
        // Hashes are compared only for equal pairs; unequal objects are free to have the same
        // hash, so nothing is demanded of them.
        if (c.equal) {
            EXPECT_EQ(c.a->hashForEffectInstanceSharing(), c.b->hashForEffectInstanceSharing());
        }
    }
}

TEST(KesEffectTransition, ReplacingNamesAnswersTheReceiverForEqualNames)
{
    const auto fade = snapshot(3, 0.7);
    // The name is put together at run time, so it shares no data with the constant; the receiver
    // comes back only if names are compared by their characters.
    EXPECT_EQ(fade->replacingTargetSceneName(QString::fromUtf8("Det") + QStringLiteral("ails")).get(), fade.get());
    EXPECT_EQ(fade->replacingSourceSceneName(home, details).get(), fade.get());
    const auto moved = std::dynamic_pointer_cast<const KesEffectTransition_Snapshot>(fade->replacingTargetSceneName(QStringLiteral("Other")));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->targetSceneName(), QStringLiteral("Other"));
    EXPECT_EQ(moved->sourceSceneName(), home);
    EXPECT_EQ(moved->style(), 3);
    EXPECT_EQ(moved->duration(), 0.7);
}

TEST(KesEffectTransition, FollowsRenamedScenesAndGoesWithADeletedOne)
{
    const KesSceneArray before = {scene(home, 0), scene(details, 200)};
    // The update requires an event as an argument; one built from empty parts is enough for the
    // cases here.
    const auto event = std::make_shared<const KesEvent>(KesEvent::Unchecked{}, KesEvent::Parts{});
    const auto fade = snapshot(4, 0.6);

    const KesSceneArray renamedTarget = {before[0], before[1]->replacingName(QStringLiteral("Info"))};
    // The diff pairs the old Details with the scene renamed from it, so the transition follows to
    // "Info" and keeps its source and its duration of 0.6.
    const auto updated = std::dynamic_pointer_cast<const KesEffectTransition_Snapshot>(
        fade->updatingForSceneDiff(*KesSceneDiff::diffFromOldScenes(before, renamedTarget), *event));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->targetSceneName(), QStringLiteral("Info"));
    EXPECT_EQ(updated->sourceSceneName(), home);
    EXPECT_EQ(updated->duration(), 0.6);

    // A diff without changes must answer the receiver, so that an unrelated edit does not replace
    // transitions.
    EXPECT_EQ(fade->updatingForSceneDiff(*KesSceneDiff::diffFromOldScenes(before, before), *event).get(), fade.get());
    // Here Home, the source, is gone; on the next line it is Details, the target. Losing either
    // end leaves no transition, and the result is null.
    EXPECT_FALSE(fade->updatingForSceneDiff(*KesSceneDiff::diffFromOldScenes(before, {before[1]}), *event));
    EXPECT_FALSE(instant()->updatingForSceneDiff(*KesSceneDiff::diffFromOldScenes(before, {before[0]}), *event));
}

TEST(KesEffectTransition, StoredFormsReadAsStored)
{
    KesRegisterInteractionClasses();
    for (const KesEffectTransitionPtr &transition : {instant(), KesEffectTransitionPtr(snapshot(8, 1.25)), instant(home, QString())}) {
        SCOPED_TRACE(transition->className().toStdString());
        const auto back = std::dynamic_pointer_cast<const KesEffectTransition>(KesTestExpectStableRoundTrip(transition));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->className(), transition->className());
        // Compares null with null because a missing target must not come back as an empty name,
        // which would be a different value.
        EXPECT_EQ(back->targetSceneName().isNull(), transition->targetSceneName().isNull());
        EXPECT_EQ(back->inspectorDescription(), transition->inspectorDescription());
    }

    // A stored negative duration is kept as stored; an unknown style cannot
    // be shown or played and is refused.
    KesError error;
    // The edit looks for the exact characters "duration":0.5, so the duration passed to snapshot
    // must match the text being replaced. Reading accepts -0.5, although creating a snapshot with
    // a negative duration raises an assertion.
    const auto negative = std::dynamic_pointer_cast<const KesEffectTransition_Snapshot>(
        KesTestDecodeEdited(snapshot(2, 0.5), [](QByteArray json) { return json.replace("\"duration\":0.5", "\"duration\":-0.5"); }, &error));
    ASSERT_TRUE(negative) << error.message.toStdString();
    EXPECT_EQ(negative->duration(), -0.5);
    EXPECT_FALSE(KesTestDecodeEdited(snapshot(2, 0.5), [](QByteArray json) { return json.replace("\"style\":2", "\"style\":11"); }, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("unknown style 11"))) << error.message.toStdString();
}

TEST(KesEffectTransition, TheModelReadsTransitionsThroughItsEffectInterface)
{
    const KesSceneArray scenes = {scene(home, 0), scene(details, 200), scene(QStringLiteral("Other"), 400)};
    // Wraps a transition in an event on Home without a cause, which is enough for the model to
    // read the effect.
    const auto event = [](const KesEffectTransitionPtr &t) -> KesModelEventSourcePtr { return KesEvent::eventWithSceneName(home, nullptr, t); };

    // Snapshots of one style between the same scenes must be one object, whatever their durations.
    EXPECT_KES_ASSERTION(KesModel::modelWithScenes(scenes, {event(snapshot(1, 0.3)), event(snapshot(1, 1.0))}), "should be merged");
    // Used twice below as the same pointer, which satisfies the rule that the two separate
    // snapshots above broke.
    const auto shared = snapshot(1, 0.3);
    // Four events with three different transitions: the shared PushUp twice, a PushDown and a
    // jump. The last two differ in style or kind, so they may stand beside the shared one between
    // the same scenes.
    const KesModelPtr model = KesModel::modelWithScenes(scenes, {event(shared), event(shared), event(snapshot(2)), event(instant())});
    // A transition joins its two scenes in one group; the third scene stands alone.
    EXPECT_EQ(model->sceneTransitionGroups().size(), 2u);
    EXPECT_EQ(model->events()[0]->transitionEffect()->transitionDescription(), QStringLiteral("PushUp"));
    EXPECT_EQ(model->events()[0]->transitionEffect()->calculateTimeInterval().max, 0.3);

    // A renamed target reaches every event of the shared transition as one new object.
    KesSceneArray renamed = model->scenes();
    // Index 1 is Details, the target of all four events.
    renamed[1] = renamed[1]->replacingName(QStringLiteral("Info"));
    const KesModelPtr after = model->replacingScenes(renamed);
    ASSERT_EQ(after->events().size(), 4u);
    // Both events must again point to one object. Updating them separately would leave two equal
    // transitions, which the model refuses.
    EXPECT_EQ(after->events()[0]->effect().get(), after->events()[1]->effect().get());
    EXPECT_NE(after->events()[0]->effect().get(), shared.get());
    EXPECT_EQ(after->events()[0]->effect()->targetSceneName(), QStringLiteral("Info"));
    // The jump in the last event is a different kind of transition, and its target must follow the
    // rename too.
    EXPECT_EQ(after->events()[3]->effect()->targetSceneName(), QStringLiteral("Info"));
}
