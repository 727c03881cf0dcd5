/*
 * Checks the arithmetic of time intervals, written as start and end, with the two special ones
 * kept apart. The empty seed is the neutral start for gathering a union, while null marks a
 * missing interval and spreads through unions and intersections. Retiming, containment, offsets,
 * dictionaries, texts and boxing are then checked on small numbers, using a comparison that allows
 * for rounding.
 */
#include "animation/KesTimeInterval.h"

#include "foundation/KesValueBoxing.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>

TEST(KesTimeInterval, SeedIsEmptyButNotNullAndLosesEveryUnion)
{
    EXPECT_TRUE(KesTimeIntervalIsEmpty(KesTimeIntervalEmptySeed));
    EXPECT_FALSE(KesTimeIntervalIsNull(KesTimeIntervalEmptySeed));
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalUnion(KesTimeIntervalEmptySeed, {0, 2}), {0, 2}));
    // Null wins over a real interval, whereas the seed gives way to it.
    EXPECT_TRUE(KesTimeIntervalIsNull(KesTimeIntervalUnion({0, 2}, KesTimeIntervalNull())));
    EXPECT_TRUE(KesTimeIntervalIsNull(KesTimeIntervalUnionWithTime(KesTimeIntervalNull(), 3)));
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalUnionWithTime(KesTimeIntervalEmptySeed, 3), {3, 3}));
    // A single instant has no length but still counts as an interval.
    EXPECT_FALSE(KesTimeIntervalIsEmpty({1, 1}));
}

TEST(KesTimeInterval, IntersectionTouchingAndDisjoint)
{
    // Intervals that share only an end meet in the instant 1; with a gap between them the answer
    // is null.
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalIntersection({0, 1}, {1, 3}), {1, 1}));
    EXPECT_TRUE(KesTimeIntervalIsNull(KesTimeIntervalIntersection({0, 1}, {2, 3})));
    EXPECT_TRUE(KesTimeIntervalIsNull(KesTimeIntervalIntersection({0, 1}, KesTimeIntervalNull())));
}

TEST(KesTimeInterval, RetimeMapsLinearlyAndCollapsedSpansLandOnTheNewSpan)
{
    // The start lies at 1 / 4 of the old span and the end at 2 / 4, which on a span of 2 gives 0.5
    // and 1.
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalRetime({1, 2}, {0, 4}, {0, 2}), {0.5, 1}));
    // An old span without length gives no ratio to map by, so the whole new span is the answer.
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalRetime({1, 2}, {0, 0}, {3, 5}), {3, 5}));
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalRetime({1, 2}, {0, 4}, {0.000001, 4}), {1, 2}));
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalRetime({-1, 5}, {0, 4}, {0, 2}), {-0.5, 2.5})); // extrapolated
}

TEST(KesTimeInterval, ContainmentOffsetAndOutsetUseTheTimeTolerance)
{
    // The end is stretched a little: 0.000005 past it still counts as inside, 0.00002 does not.
    EXPECT_TRUE(KesTimeIntervalContainsTime({0, 1}, 1.000005));
    EXPECT_FALSE(KesTimeIntervalContainsTime({0, 1}, 1.00002));
    EXPECT_FALSE(KesTimeIntervalContainsTime(KesTimeIntervalNull(), 0));
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalOffset({1, 2}, 0.000009), {1, 2}));
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalOffset({1, 2}, 1), {2, 3}));
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalOutset({1, 2}, 0.5), {0.5, 2.5}));
    // Null is not equal even to itself, much like NaN, so it has to be tested with
    // KesTimeIntervalIsNull.
    EXPECT_FALSE(KesTimeIntervalEqualToTimeInterval(KesTimeIntervalNull(), KesTimeIntervalNull()));
    EXPECT_TRUE(std::isnan(KesTimeIntervalDuration(KesTimeIntervalNull())));
}

TEST(KesTimeInterval, DictionaryAndTexts)
{
    const auto dict = KesTimeIntervalToDictionary({0.25, 3});
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalFromDictionary(dict.get()), {0.25, 3}));
    // A missing end is read as 0, so the result here ends before it starts.
    const auto onlyMin = ns::Dictionary::dictionaryWithPairs({{ns::String::string("min"), ns::Number::numberWithDouble(1.5)}});
    EXPECT_TRUE(kesAlmostEqual(KesTimeIntervalFromDictionary(onlyMin.get()), {1.5, 0}));
    EXPECT_EQ(NSStringFromKesTimeInterval({0, 0.3}), QStringLiteral("[0.000s, 0.300s]"));
    // Start is bit 1, End bit 2 and Middle bit 4, but the text runs in time order: 6 = 4 + 2 gives
    // Middle+End. The unknown bit 8 gives None.
    const std::pair<unsigned long, const char *> selections[] = {
        {0, "None"}, {8, "None"}, {1, "Start"}, {6, "Middle+End"}, {3, "Start+End"}, {7, "Start+Middle+End"}};
    for (const auto &[bits, text] : selections) EXPECT_EQ(NSStringFromKesTimeIntervalSelection(bits), QString(text)) << bits;
}

TEST(KesTimeInterval, BoxesAsAPlatformValue)
{
    const auto boxed = kes::valueWithKesTimeInterval(KesTimeInterval{0.5, 2});
    EXPECT_EQ(boxed->objCType(), QStringLiteral("{KesTimeInterval=dd}"));
    EXPECT_TRUE(kesAlmostEqual(kes::KesTimeIntervalValue<KesTimeInterval>(*boxed), {0.5, 2}));
}
