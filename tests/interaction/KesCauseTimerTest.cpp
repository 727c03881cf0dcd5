/*
 * Covers the two causes that fire without the user: a timer with a delay and a period, and the
 * appearance of a scene with its trigger. A timer repeats when its period is above zero, and both
 * times are stored even when zero. A trigger is checked when it is replaced but accepted as it
 * comes when the cause is made, so that an unknown stored value survives.
 */
#include "interaction/KesCauseTimer.h"

#include "KesInteractionFixtures.h"
#include "KesTestSupport.h"

using namespace kes_test;

TEST(KesCauseTimer, FactoriesSetDelayAndPeriod)
{
    // The period doubles as the first delay: 2 gives a first firing after 2 seconds and then one
    // every 2 seconds.
    const KesCauseTimerPtr periodic = KesCauseTimer::timerWithPeriod(2);
    EXPECT_EQ(periodic->delay(), 2);
    EXPECT_EQ(periodic->period(), 2);
    EXPECT_TRUE(periodic->isRepeating());
    const KesCauseTimerPtr once = KesCauseTimer::timerWithDelay(1);
    EXPECT_EQ(once->period(), 0);
    EXPECT_FALSE(once->isRepeating());
    EXPECT_FALSE(KesCauseTimer::timerWithDelay(1, -1)->isRepeating());
    // NaN is neither zero nor negative, but it is not greater than zero either, so it must not
    // count as repeating.
    EXPECT_FALSE(KesCauseTimer::timerWithDelay(1, std::nan(""))->isRepeating());
    EXPECT_EQ(once->layerName(), QStringLiteral("Scene Background"));
    EXPECT_TRUE(once->isCompatibleWithScene(*scene("Empty", {})));
}

TEST(KesCauseTimer, DescribesDelayAndPeriodInSeconds)
{
    const QString description = KesCauseTimer::timerWithDelay(0.5, 0)->description();
    EXPECT_TRUE(description.contains(QStringLiteral("0.5s"))) << description.toStdString();
    // The text "0.5s" does not contain "0s", so this check can be met only by the period being
    // written out too.
    EXPECT_TRUE(description.contains(QStringLiteral("0s"))) << description.toStdString();
}

TEST(KesCauseTimer, StoredFormWritesBothTimes)
{
    const StoredForm s = storedForm(KesCauseTimer::timerWithDelay(0.5, 0));
    // The zero period is written as 0.0 and not left out, unlike the zero modifiers of a keyboard
    // cause.
    EXPECT_EQ(s.text, QByteArray(R"({"#c":"KesCauseTimer","#r":"id0","delay":0.5,"period":0.0})"));
    const auto read = kes_cast<KesCauseTimer>(s.readBack);
    ASSERT_TRUE(read) << s.error.message.toStdString();
    EXPECT_EQ(read->delay(), 0.5);
    EXPECT_EQ(s.textAgain, s.text);
}

TEST(KesCauseSceneAppeared, ReplacingTheTriggerTakesOnlyTheTwoTriggers)
{
    const KesCauseSceneAppearedPtr start = KesCauseSceneAppeared::causeWithTrigger(KesCauseSceneAppearedTrigger_TransitionStart);
    // The same trigger gives back the receiver, so no new cause arises when nothing changes.
    EXPECT_EQ(start->replacingTrigger(KesCauseSceneAppearedTrigger_TransitionStart), start);
    const KesCauseSceneAppearedPtr end = start->replacingTrigger(KesCauseSceneAppearedTrigger_TransitionEnd);
    EXPECT_NE(end, start);
    EXPECT_EQ(end->trigger(), KesCauseSceneAppearedTrigger_TransitionEnd);
    // The value 2 lies just past the two triggers and is refused here, while the factory below
    // takes a 7.
    EXPECT_KES_ASSERTION(start->replacingTrigger(2), "trigger == KesCauseSceneAppearedTrigger_TransitionStart");
    EXPECT_TRUE(start->description().contains(QStringLiteral("TransitionStart")));
    // A stored trigger of another value is kept as stored and shown as the end.
    EXPECT_TRUE(KesCauseSceneAppeared::causeWithTrigger(7)->description().contains(QStringLiteral("TransitionEnd")));
}

TEST(KesCauseSceneAppeared, StoredFormKeepsTheTrigger)
{
    const StoredForm s = storedForm(KesCauseSceneAppeared::causeWithTrigger(KesCauseSceneAppearedTrigger_TransitionEnd));
    // The trigger is stored as its number, so the values of the enum are part of the file format.
    EXPECT_EQ(s.text, QByteArray(R"({"#c":"KesCauseSceneAppeared","#r":"id0","trigger":1})"));
    const auto read = kes_cast<KesCauseSceneAppeared>(s.readBack);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->trigger(), 1);
    EXPECT_EQ(s.textAgain, s.text);
}
