// The inspector's update decisions: coalescing, routing and the wait.

#include "KesTestDocument.h"
#include "KesTestProcessing.h"
#include "inspector/core/KesInspectorUpdateSchedule.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include <gtest/gtest.h>

using namespace kes_test_document;

// Drives the update schedule by hand, with no inspector behind it. A context change compares the
// old and new contexts, sets flags for what was replaced, and answers true when the caller has to
// queue an update; didUpdate clears the flags and the pending mark, so it must run before the next
// change can queue again. The other tests cover what a control's stream of values does while an
// update is pending, when two selections count as the same objects, and how long the wait before
// an update may be.
TEST(KesInspectorUpdateScheduleTest, ABurstOfChangesQueuesOneUpdate)
{
    const KesModelPtr first = model({scene("Home")});
    const KesContextPtr shown = KesTestContext(first);
    KesInspectorUpdateSchedule schedule;
    // Before anything was shown, the first change asks for everything.
    EXPECT_TRUE(schedule.contextDidChange(nullptr, *shown));
    EXPECT_TRUE(schedule.needsModelUpdate());
    EXPECT_TRUE(schedule.needsSettingsUpdate());
    schedule.didUpdate();

    // The settings object is carried over from the shown context, so the model is the one thing
    // replaced here.
    const KesContextPtr moved = KesTestContext(model({scene("Home"), scene("Card")}), shown->settings());
    EXPECT_TRUE(schedule.contextDidChange(shown.get(), *moved)) << "the first change queues";
    // The answer tells the caller whether to queue. A second true here would queue two updates for
    // one burst.
    EXPECT_FALSE(schedule.contextDidChange(shown.get(), *moved)) << "the second one only sets flags";
    EXPECT_TRUE(schedule.isUpdateAlreadyScheduled());
    schedule.didUpdate();
    EXPECT_FALSE(schedule.needsUpdate());
    EXPECT_FALSE(schedule.isUpdateAlreadyScheduled());
    EXPECT_TRUE(schedule.contextDidChange(shown.get(), *moved)) << "a change after the update queues again";
    schedule.didUpdate();

    // Only the settings object replaced: only its flag, and still something to rebuild.
    const KesContextPtr resettled = KesTestContext(first, KesTestSettings());
    // Guards the case itself: if both contexts shared one settings object, the checks below would
    // say nothing about replaced settings.
    ASSERT_NE(resettled->settings(), shown->settings());
    EXPECT_TRUE(schedule.contextDidChange(shown.get(), *resettled));
    EXPECT_FALSE(schedule.needsModelUpdate());
    EXPECT_TRUE(schedule.needsSettingsUpdate());
    EXPECT_TRUE(schedule.needsUpdate());
    schedule.didUpdate();

    // The very same objects: an update is queued but finds nothing to do.
    EXPECT_TRUE(schedule.contextDidChange(shown.get(), *shown->clone()));
    // Being queued and having work are separate: the change above answered true, yet no flag is
    // set because both contexts hold the same objects.
    EXPECT_FALSE(schedule.needsUpdate());
}

TEST(KesInspectorUpdateScheduleTest, AStreamGoesOnUnlessAnUpdateIsPending)
{
    struct Case {
        const char *name;
        bool pending;
        bool continuous;
        KesInspectorUpdateSchedule::Route route;
    };
    // A drag step can be lost because more steps follow it. A release is the last value of its
    // stream, so it must not be dropped and waits for the update instead.
    const Case cases[] = {
        {"nothing pending, a drag step", false, true, KesInspectorUpdateSchedule::Route::Process},
        {"nothing pending, a click", false, false, KesInspectorUpdateSchedule::Route::Process},
        {"pending, a drag step", true, true, KesInspectorUpdateSchedule::Route::Drop},
        {"pending, a release", true, false, KesInspectorUpdateSchedule::Route::UpdateFirst},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesInspectorUpdateSchedule schedule;
        // The answer is ignored here; the call serves to leave an update pending. Without it the
        // new schedule has nothing pending.
        if (c.pending) schedule.contextDidChange(nullptr, *KesTestContext(model({scene("Home")})));
        EXPECT_EQ(schedule.routeForStream(c.continuous), c.route);
    }
}

TEST(KesInspectorUpdateScheduleTest, TheSameObjectsAreTheSameByLogicalIdentityInOrder)
{
    const KesModelPtr document = model({scene("Home"), scene("Card")});
    const auto navigator = KesModelNavigator::navigatorWithModel(document);
    const KesObjectPtr home = navigator->navigatorToSceneWithName(QStringLiteral("Home"))->scene();
    const KesObjectPtr card = navigator->navigatorToSceneWithName(QStringLiteral("Card"))->scene();
    // A new version of the scene keeps its identity.
    const KesObjectPtr renamedHome = kes_cast<KesScene>(home)->replacingName(QStringLiteral("Start"));
    struct Case {
        const char *name;
        // Compared position by position, so the same two scenes in swapped order count as a
        // different selection.
        std::vector<KesObjectPtr> before, after;
        bool same;
    };
    const Case cases[] = {
        {"a new version", {home}, {renamedHome}, true},
        {"nothing both times", {}, {}, true},
        {"another object", {home}, {card}, false},
        {"another order", {home, card}, {card, home}, false},
        {"one more", {home}, {home, card}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesInspectorUpdateSchedule::inspectsSameObjects(c.before, c.after), c.same);
    }
}

TEST(KesInspectorUpdateScheduleTest, TheWaitLiesWithinATenthForAnyClock)
{
    // std::fmod keeps the sign of its first argument, so -0.05 would give -0.05 on its own; the
    // wait must still come out from 0 up to, but not including, 0.1.
    for (double t : {0.0, 0.05, 0.1, 1.0, 12345.678, 8.1e8, 8.19e8 + 0.3, 1e12, -0.05, -1e6, 1e30}) {
        SCOPED_TRACE(t);
        const double d = KesInspectorUpdateSchedule::delayForTime(t);
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 0.1);
    }
    // The remainder itself in single precision, not the time left to the next tenth.
    EXPECT_NEAR(KesInspectorUpdateSchedule::delayForTime(12.03), std::fmod(12.03f, 0.1f), 1e-7);
}
